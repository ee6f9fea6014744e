// Small routines on the items of a dialog: placing, enabling, showing and
// redrawing them, their properties, fonts, limits and fixed-width texts;
// and a few drawing helpers the dialogs share. Unless stated, an item that
// does not exist makes the call do nothing.
#pragma once

#include <string>

#include "win/types.h"
#include "win/user.h"

BOOL MoveItem(HWND dialog, int item, HWND insert_after, int x, int y, int width, int height,
              UINT flags);
void GetItemScreenRect(HWND dialog, int item, RECT* rect);
// In the dialog's client coordinates; unchanged when either is no window.
void GetItemRectInParent(HWND dialog, int item, RECT* rect);
void GetItemClientRect(HWND dialog, int item, RECT* rect);
void AlignItemLeft(HWND dialog, int reference, int item);
void PlaceItemRightOf(HWND dialog, int reference, int item);
void PlaceItemBelow(HWND dialog, int reference, int item);
void PlaceItemBeside(HWND dialog, int reference, int item);
// y > 0: the bottom edge to y; y < 0: the top edge to -y; 0: the top to 0.
void MoveItemVertically(HWND dialog, int item, int y);
void RedrawItem(HWND dialog, int item);
void RedrawItemArea(HWND dialog, int item);
BOOL InvalidateWindow(HWND window);
void InvalidateItem(HWND dialog, int item);
void EnableItem(HWND dialog, int item, BOOL enable);
void ShowItem(HWND dialog, int item, int show);
BOOL IsItemEnabled(HWND dialog, int item);
BOOL IsItemVisible(HWND dialog, int item);
int ItemExists(HWND dialog, int item);
BOOL SetItemProp(HWND dialog, int item, LPCSTR name, HANDLE value);
HANDLE RemoveItemProp(HWND dialog, int item, LPCSTR name);
int SetItemScrollPos(HWND dialog, int item, int position, BOOL redraw);
// The item's text, at most `max_chars` characters.
std::string ItemText(HWND dialog, int item, int max_chars = 255);
// The item's text into a blank-padded field of `length` (at most 1023)
// characters, control characters as blanks; the characters taken.
WORD GetItemFixedText(HWND dialog, int item, char* field, int length);
// The first `length` (at most 1023) characters of a field as the item's text.
void SetItemFixedText(HWND dialog, int item, const char* field, int length);

// The byte count as "n octets", "w,d Ko " or "w,d Mo " into `text` (64
// characters) and shown in the item.
void SetItemByteSize(HWND dialog, int item, LPSTR text, double bytes);
void FocusItem(HWND dialog, int item);
// A shared font (by slot), without an immediate redraw.
void SetItemFont(HWND dialog, int item, int font_index);
void LimitItemText(HWND dialog, int item, int limit);
void LimitComboText(HWND dialog, int item, int limit);
// Key down and up for the key with Control marked as pressed; 1.
int SendCtrlKey(HWND window, UINT virtual_key);

// The text in shared colour `colour` over its shadow in `shadow` one pixel
// right and down; the second draw's result.
int DrawShadowText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format, int colour,
                   int shadow);
void DrawRaisedClientFrame(HWND window, HDC dc);
// Size of "H" in the font on the window's device context, of "M" on the
// given one: height in the high word, width in the low word.
DWORD GetWindowCharSize(HWND window, HFONT font);
DWORD GetDcCharSize(HDC dc, HFONT font);
// A new bitmap of the screen rectangle; what lies beyond the screen is
// shared grey. Null on failure; the caller deletes it.
HBITMAP CaptureScreenRect(const RECT* rect);
int DragBitmapInWindow(HWND window, HBITMAP bitmap, POINT* position, int dx, int dy);
BOOL PaintDialogTexture(HWND dialog, HDC dc, int dialog_number);
void EndDialogTexture(HWND dialog);
// WM_CTLCOLORSTATIC of a textured dialog: the texture painted under the
// static control, which then draws its text transparently (an icon keeps
// its background); the brush to answer.
INT_PTR TexturedStaticColour(HWND dialog, HDC dc, HWND control, int dialog_number);
// The colour chooser opened in full on the colour, its 16 custom colours
// set to it; 1 and the colour on OK, 0 on cancel.
int PickColour(HWND owner, COLORREF* colour);
