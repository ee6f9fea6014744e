/*
 * Wraps the window and drawing calls that dialogs make on their items, addressed by dialog and
 * item number. Most routines look the item up first and do nothing, or return zero, when it is
 * absent. The placing routines read window rectangles in the dialog's client coordinates and move
 * the item without changing its size or stacking. The drawing helpers put back what they select or
 * change in a device context, apart from the background colour that TexturedStaticColour leaves
 * for the control.
 */
#include "dialog_items.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "amounts.h"
#include "control_library_calls.h"
#include "dialog_utilities.h"
#include "frame_drawing.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/commdlg.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/keyboard_state.h"
#include "win/scroll_bar.h"

namespace {

constexpr int kMostFixedText = 1023;

// The item's window rectangle in the dialog's client coordinates.
bool rect_in_dialog(HWND dialog, int item, RECT& r) {
    HWND w = GetDlgItem(dialog, item);
    if (!w) return false;
    GetWindowRect(w, &r);
    // A null source window stands for the screen, and the rectangle is converted as its two corner
    // points.
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
    return true;
}

void move_to(HWND dialog, int item, int x, int y) {
    if (HWND w = GetDlgItem(dialog, item))
        SetWindowPos(w, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The mask keeps the index in 0 to 15, so 17 reads slot 1 and -1 reads slot 15.
COLORREF shared_colour(int index) {
    return SharedGdi.colours[index & 15];
}

} // namespace

BOOL MoveItem(HWND dialog, int item, HWND insert_after, int x, int y, int width, int height,
              UINT flags) {
    HWND w = GetDlgItem(dialog, item);
    return w ? SetWindowPos(w, insert_after, x, y, width, height, flags) : FALSE;
}

void GetItemScreenRect(HWND dialog, int item, RECT* rect) {
    if (HWND w = GetDlgItem(dialog, item)) GetWindowRect(w, rect);
}

void GetItemRectInParent(HWND dialog, int item, RECT* rect) {
    if (!IsWindow(dialog)) return;
    RECT r;
    // The result goes through a local so that the caller's rectangle is left alone when the item
    // is missing.
    if (rect_in_dialog(dialog, item, r)) *rect = r;
}

void GetItemClientRect(HWND dialog, int item, RECT* rect) {
    if (HWND w = GetDlgItem(dialog, item)) GetClientRect(w, rect);
}

// The item keeps its top and lands one pixel inside the reference's left edge: a reference at 20
// puts it at 21.
void AlignItemLeft(HWND dialog, int reference, int item) {
    RECT ref, r;
    if (rect_in_dialog(dialog, reference, ref) && rect_in_dialog(dialog, item, r))
        move_to(dialog, item, ref.left + 1, r.top);
}

// Only the horizontal place changes; PlaceItemBeside also takes over the reference's top.
void PlaceItemRightOf(HWND dialog, int reference, int item) {
    RECT ref, r;
    if (rect_in_dialog(dialog, reference, ref) && rect_in_dialog(dialog, item, r))
        move_to(dialog, item, ref.right, r.top);
}

void PlaceItemBelow(HWND dialog, int reference, int item) {
    RECT ref;
    if (rect_in_dialog(dialog, reference, ref)) move_to(dialog, item, ref.left, ref.bottom);
}

void PlaceItemBeside(HWND dialog, int reference, int item) {
    RECT ref;
    if (rect_in_dialog(dialog, reference, ref)) move_to(dialog, item, ref.right, ref.top);
}

void MoveItemVertically(HWND dialog, int item, int y) {
    RECT r;
    if (!rect_in_dialog(dialog, item, r)) return;
    // An item 23 high with y = 200 gets its top at 177, so its bottom is at 200; y = -40 puts its
    // top at 40.
    int top = y > 0 ? y - (r.bottom - r.top) : -y;
    move_to(dialog, item, r.left, top);
}

void RedrawItem(HWND dialog, int item) {
    if (HWND w = GetDlgItem(dialog, item)) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
}

void RedrawItemArea(HWND dialog, int item) {
    HWND w = GetDlgItem(dialog, item);
    if (!w) return;
    RECT r;
    GetClientRect(w, &r);
    MapWindowPoints(w, dialog, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(dialog, &r, TRUE);
    // The dialog repaints the area at once, and only then is the item invalidated, so that the
    // item is drawn over the fresh background.
    UpdateWindow(dialog);
    InvalidateRect(w, nullptr, TRUE);
}

BOOL InvalidateWindow(HWND window) {
    return InvalidateRect(window, nullptr, TRUE);
}

void InvalidateItem(HWND dialog, int item) {
    if (HWND w = GetDlgItem(dialog, item)) InvalidateWindow(w);
}

void EnableItem(HWND dialog, int item, BOOL enable) {
    if (HWND w = GetDlgItem(dialog, item)) SetWindowEnabled(w, enable);
}

void ShowItem(HWND dialog, int item, int show) {
    if (HWND w = GetDlgItem(dialog, item)) ShowWindow(w, show);
}

BOOL IsItemEnabled(HWND dialog, int item) {
    HWND w = GetDlgItem(dialog, item);
    return w && IsWindowEnabled(w);
}

// IsWindowVisible also looks at the parents, so an item counts as hidden while its dialog is.
BOOL IsItemVisible(HWND dialog, int item) {
    HWND w = GetDlgItem(dialog, item);
    return w && IsWindowVisible(w);
}

int ItemExists(HWND dialog, int item) {
    HWND w = GetDlgItem(dialog, item);
    return w && IsWindow(w) ? 1 : 0;
}

BOOL SetItemProp(HWND dialog, int item, LPCSTR name, HANDLE value) {
    HWND w = GetDlgItem(dialog, item);
    return w ? SetProp(w, name, value) : FALSE;
}

HANDLE RemoveItemProp(HWND dialog, int item, LPCSTR name) {
    HWND w = GetDlgItem(dialog, item);
    return w ? RemoveProp(w, name) : HANDLE();
}

int SetItemScrollPos(HWND dialog, int item, int position, BOOL redraw) {
    HWND w = GetDlgItem(dialog, item);
    return w ? SetScrollPos(w, SB_CTL, position, redraw) : 0;
}

std::string ItemText(HWND dialog, int item, int max_chars) {
    // One more character than asked for leaves room for the terminator, which the resize then
    // drops along with the unused part.
    std::string text(static_cast<std::size_t>(max_chars) + 1, '\0');
    const int n = GetDlgItemText(dialog, item, text.data(), max_chars + 1);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

// The field gets no terminator and must have room for the clamped length. With length 5, an item
// text of "ab", a tab and "c" gives "ab c" plus one blank, and the result is 4.
WORD GetItemFixedText(HWND dialog, int item, char* field, int length) {
    int m = std::clamp(length, 0, kMostFixedText);
    std::memset(field, ' ', static_cast<std::size_t>(m));
    char text[kMostFixedText + 1] = "";
    GetDlgItemText(dialog, item, text, sizeof text);
    text[m] = '\0';
    int k = static_cast<int>(std::strlen(text));
    for (int i = 0; i < k; ++i)
        if (static_cast<unsigned char>(text[i]) < ' ') text[i] = ' ';
    std::memcpy(field, text, static_cast<std::size_t>(std::min(k, m)));
    return static_cast<WORD>(std::min(k, m));
}

void SetItemFixedText(HWND dialog, int item, const char* field, int length) {
    int m = std::clamp(length, 0, kMostFixedText);
    // strnlen lets the field come without a terminator and stops at one that comes early. The item
    // then shows the text padded with blanks to the full length: "ab" with length 5 is set with
    // three blanks after it.
    std::string text(field, strnlen(field, static_cast<std::size_t>(m)));
    text.resize(static_cast<std::size_t>(m), ' ');
    SetDlgItemText(dialog, item, text.c_str());
}

void SetItemByteSize(HWND dialog, int item, LPSTR text, double bytes) {
    std::string shown = ByteSizeText(bytes);
    // At most 64 bytes are copied, and the next line ends a text that was too long for a
    // terminator to fit.
    std::memcpy(text, shown.c_str(), std::min<std::size_t>(shown.size() + 1, 64));
    text[63] = '\0';
    SetItemFixedText(dialog, item, text, static_cast<int>(std::strlen(text)));
}

void FocusItem(HWND dialog, int item) {
    if (HWND w = GetDlgItem(dialog, item)) SetFocus(w);
}

void SetItemFont(HWND dialog, int item, int font_index) {
    SendDlgItemMessage(dialog, item, WM_SETFONT, SharedFontHandle(font_index).value, FALSE);
}

void LimitItemText(HWND dialog, int item, int limit) {
    SendDlgItemMessage(dialog, item, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void LimitComboText(HWND dialog, int item, int limit) {
    SendDlgItemMessage(dialog, item, CB_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

// A key message does not say whether Control is down; the receiver reads that from the key state,
// which is therefore changed around the two messages. They are sent, not posted, so that they are
// handled before the state is put back. The state belongs to the calling thread, so the window
// should be one of that thread's.
int SendCtrlKey(HWND window, UINT virtual_key) {
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE control = keys[VK_CONTROL];
    // The high bit of a key's byte marks it as down.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessage(window, WM_KEYDOWN, virtual_key, 1);
    // Bits 30 and 31 say that the key was down and is being released; the low word is a repeat
    // count of 1.
    SendMessage(window, WM_KEYUP, virtual_key, static_cast<LPARAM>(0xC0000001u));
    // The state is read again so that changes made while the messages were handled survive; only
    // Control returns to its earlier value.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control;
    SetKeyboardState(keys);
    return 1;
}

int DrawShadowText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format, int colour,
                   int shadow) {
    COLORREF old_colour = SetTextColor(dc, shared_colour(shadow));
    // The shadow is drawn in a copy, so the caller's rectangle is not shifted.
    RECT moved = *rect;
    OffsetRect(&moved, 1, 1);
    DrawText(dc, text, length, &moved, format);
    // The text must be drawn second and with a transparent background, or its background would
    // cover the shadow.
    int old_mode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, shared_colour(colour));
    int result = DrawText(dc, text, length, rect, format);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
    return result;
}

void DrawRaisedClientFrame(HWND window, HDC dc) {
    RECT r;
    GetClientRect(window, &r);
    // The client rectangle ends one past its last pixel: with a width of 100, right becomes 99,
    // the last visible column.
    r.right -= 1;
    r.bottom -= 1;
    DrawFrame3DPens(dc, &r, kButtonHighlight, kButtonShadow);
}

DWORD GetWindowCharSize(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, "H", 1, &size);
    // The old font goes back before the context is released, so that the caller's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // A character 16 high and 7 wide gives 0x00100007.
    return static_cast<DWORD>(size.cy) << 16 | static_cast<WORD>(size.cx);
}

DWORD GetDcCharSize(HDC dc, HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, "M", 1, &size);
    SelectObject(dc, old);
    return static_cast<DWORD>(size.cy) << 16 | static_cast<WORD>(size.cx);
}

HBITMAP CaptureScreenRect(const RECT* rect) {
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) return HBITMAP();
    HDC screen = GetDC(HWND());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    // Either creation may fail alone, so each object is released only if it exists, and the screen
    // context in any case.
    if (!memory || !bitmap) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        ReleaseDC(HWND(), screen);
        return HBITMAP();
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, width, height};
    // The copy below may cover only part of the bitmap, whose contents are undefined until
    // something is drawn in it.
    FillRect(memory, &all, SharedBrush(kGrey));
    // A rectangle 100 wide starting at 1870 on a screen of 1920 has 50 columns copied; the other
    // 50 stay grey.
    int visible_width = std::min(width, GetSystemMetrics(SM_CXSCREEN) - rect->left);
    int visible_height = std::min(height, GetSystemMetrics(SM_CYSCREEN) - rect->top);
    if (visible_width > 0 && visible_height > 0)
        BitBlt(memory, 0, 0, visible_width, visible_height, screen, rect->left, rect->top, SRCCOPY);
    // The bitmap must leave the memory context before it is handed over, since a bitmap can be
    // selected into only one context at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(HWND(), screen);
    return bitmap;
}

int DragBitmapInWindow(HWND window, HBITMAP bitmap, POINT* position, int dx, int dy) {
    return DragBitmapOverWindow(window, bitmap, position, dx, dy);
}

BOOL PaintDialogTexture(HWND dialog, HDC dc, int dialog_number) {
    return FillDlgWithTexture(dialog, dc, dialog_number);
}

void EndDialogTexture(HWND dialog) {
    EndDlgTexture(dialog);
}

INT_PTR TexturedStaticColour(HWND dialog, HDC dc, HWND control, int dialog_number) {
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    // Icons leave here with just the background colour set, and FALSE tells the dialog manager to
    // use its default brush.
    if ((GetWindowLong(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return FALSE;
    // The dialog clips its children out of its own painting: the texture
    // goes under the control at the control's place.
    POINT offset{0, 0};
    MapWindowPoints(control, dialog, &offset, 1);
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    // Moving the origin makes the control's corner stand for its place in the dialog. For a
    // control at (30, 40) and an origin of 0, the texture's point (30, 40) falls on the control's
    // first pixel, so the pattern continues without a seam.
    SetWindowOrgEx(dc, origin.x + offset.x, origin.y + offset.y, nullptr);
    PaintDialogTexture(dialog, dc, dialog_number);
    // The control draws its own text in this context afterwards and needs its origin back.
    SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    // A hollow brush paints nothing, so the control's erasing does not wipe out the texture.
    return static_cast<INT_PTR>(GetStockObject(HOLLOW_BRUSH).value);
}

int PickColour(HWND owner, COLORREF* colour) {
    // The array lives only for this call, so custom colours the user defines are not kept for the
    // next one.
    COLORREF custom[16];
    std::fill(std::begin(custom), std::end(custom), *colour);
    CHOOSECOLOR choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = *colour;
    choose.lpCustColors = custom;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    // On a cancel or an error the caller's colour is not touched.
    if (!ChooseColor(&choose)) return 0;
    *colour = choose.rgbResult;
    return 1;
}
