// The camera settings panel (template 763): a strip of "Bouton" buttons
// for lamp, automatic switch-off, focus, mirror and white balance. On NT
// systems a borderless layered strip on the capture window's caption, on
// others a small captioned tool window that remembers its place. There is
// none with the USB camera.
#pragma once

#include "win/types.h"

namespace camcapture {

inline constexpr int kSettingsPanelTemplate = 763;

// Window words of the control library's buttons that the layered strip
// clears (byte offsets): the border flag, the hover flag and the hover
// image.
inline constexpr int kBoutonBorderWord = 20, kBoutonHoverWord = 28, kBoutonHoverImageWord = 32;

// Shows (creating it when there is none) or destroys the panel; whether a
// panel exists.
bool ShowSettingsPanel(HWND capture_dialog, bool show);

// The panel's buttons follow the settings: lamp, automatic focus, mirror
// and the white-balance radio group.
void SyncSettingsPanelButtons();

// Calls "SetLayeredWindowAttributes" of "User32", looked up at each call;
// 0 when it is missing.
BOOL SetLayeredAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);

// Width in pixels of a window's title text in its window device context.
int CaptionTextWidth(HWND window);

// "SetZenlaButtonBitmap" of "uikit32.dll", loaded by name for the call;
// whether the export was found.
bool SetButtonBitmapByName(HWND button, HBITMAP bitmap, int which);

}  // namespace camcapture
