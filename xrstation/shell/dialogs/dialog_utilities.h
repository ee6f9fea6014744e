// What every dialog of the program shares: the message handling that each
// dialog procedure hands its unhandled messages to, the dressing of a
// dialog's children, button faces from bitmap lists and the zoom effect.
#pragma once

#include "win/types.h"
#include "win/user.h"

// The dialog that was activated last; the main loop offers it every message
// first.
extern HWND ActiveDialog;

// Enables or disables the window only when its state differs; nothing for a
// null or dead window.
void SetWindowEnabled(HWND window, BOOL enable);

// Texture, own sizing frame, dragging by any point (unless "LockWin"),
// grip cursor on the caption, field colours; 0 for other messages.
INT_PTR CommonDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Every descendant gets `font`; edit fields the bold font and white and
// pale-yellow colours, combo boxes those colours; the list of an open combo
// box keeps its own font. 1.
int ApplyDialogFonts(HWND dialog, HFONT font);
void MakeToolWindow(HWND window);
void EnableParentNotify(HWND control);
int RemoveAllProps(HWND window);
int TrimSystemMenu(HWND window);

// The window size that keeps the client ratio n / d from a proposed size.
struct AspectFrame {
    unsigned extra_width;  // twice the sizing frame, or 0
    unsigned extra_height; // the same plus the caption
    unsigned current_width, current_height;
    unsigned screen_height;
};
void KeepAspect(const AspectFrame& frame, unsigned n, unsigned d, bool height_first,
                int& width, int& height);
// Adjusts the proposed placement of a window-position-changing message.
void KeepAspectOnSizing(HWND window, WINDOWPOS* proposed, unsigned n, unsigned d,
                        BOOL height_first);

// Loads the bitmap from the module and gives it to the button's face; the
// bitmap handed over, or null.
HBITMAP SetItemBitmap(HWND dialog, int item, int face, int bitmap_id, HINSTANCE module);
// The button bitmap list of the language library applied to the dialog;
// faces from `module`, or the bitmap library when null. 1.
int LoadButtonBitmaps(HWND dialog, int list_id, HINSTANCE module);

// Focus rectangles opening from (closing to) the window's middle when the
// "Effets" preference is on.
void ShowZoomEffect(HWND source, HWND window, BOOL closing);
// The pause between two steps of the effect: a busy loop calibrated once
// per run against the clock. Forget makes the next pause calibrate again.
void EffectPause();
int EffectPacingCount();
void ForgetEffectPacing();

// The modal dialog of the language library's template; its result.
INT_PTR RunDialog(HWND owner, DLGPROC procedure, int template_id, LPARAM ignored, LPARAM param);
