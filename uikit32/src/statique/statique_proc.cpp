// StatiqueWndFn: creation (colours, caption picture, line sizes), the focus
// passed on, clicks let through, and the colour exports.
#include <string>

#include "aspects.h"
#include "caption_resources.h"
#include "caption_text.h"
#include "control_procs.h"
#include "round_frame.h"
#include "statique.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/user.h"

namespace uikit32 {
namespace {

void set_word(HWND w, int offset, DWORD value) {
    SetWindowLong(w, offset, static_cast<LONG>(value));
}

// Looks for the mark anywhere in the first 511 characters, since text may stand before the picture
// part.
bool caption_has(HWND w, std::string_view mark) {
    char text[512] = {};
    GetWindowText(w, text, sizeof text);
    return std::string_view(text).find(mark) != std::string_view::npos;
}

// A bitmap goes before an icon: "ICO:" is looked at only when there is no "BMP:" or when its
// bitmap did not load.
void take_caption_picture(HWND w) {
    if (caption_has(w, kBmpMark)) {
        HBITMAP bitmap = LoadCaptionBitmaps(w, 0, FALSE);
        LoadCaptionBitmaps(w, 0, TRUE);
        // From here on the control owns the bitmap, and WM_DESTROY deletes it.
        set_word(w, kStatBitmap, bitmap.value);
        if (bitmap) return;
    }
    if (!caption_has(w, kIcoMark)) return;
    // The caption is read before and after the load. If LoadCaptionIcon has changed it, the second
    // call with TRUE is left out.
    char before[512] = {};
    GetWindowText(w, before, sizeof before);
    HICON icon = LoadCaptionIcon(w, FALSE);
    set_word(w, kStatIcon, icon.value);
    char after[512] = {};
    GetWindowText(w, after, sizeof after);
    if (std::string_view(before) == after) LoadCaptionIcon(w, TRUE); // no "^" text
}

void on_create(HWND w) {
    set_word(w, kStatBackground, GetSysColor(COLOR_BTNFACE));
    set_word(w, kStatLight, GetSysColor(COLOR_BTNHIGHLIGHT));
    set_word(w, kStatDark, GetSysColor(COLOR_BTNSHADOW));
    set_word(w, kStatText, GetAspectFondTextColor(w));
    set_word(w, kStatTextShadow, GetSysColor(COLOR_WINDOW));
    // Both picture words are cleared before the caption is read, because take_caption_picture
    // writes a word only when it finds the mark for it.
    set_word(w, kStatBitmap, 0);
    set_word(w, kStatIcon, 0);
    take_caption_picture(w);
    LONG style = GetWindowLong(w, GWL_STYLE);
    LONG kind = style & kStatKindMask;
    if (style & kStatGroup) {
        // Makes Windows paint the siblings beneath first; the frame's unpainted inside then shows
        // them.
        SetWindowLong(w, GWL_EXSTYLE, GetWindowLong(w, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    } else if (kind == kStatHLine || kind == kStatVLine) {
        RECT r{};
        GetWindowRect(w, &r);
        // Only the thickness is forced: a horizontal line laid out as 120 by 10 becomes 120 by 2
        // and keeps its place.
        int width = kind == kStatVLine ? 2 : r.right - r.left;
        int height = kind == kStatVLine ? r.bottom - r.top : 2;
        SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Arrow keys step like Tab. The flag means backwards, and a negative GetKeyState means that Shift
// is held down.
void on_key(HWND w, WPARAM key) {
    switch (key) {
    case VK_TAB:
        PostFocusStep(w, GetKeyState(VK_SHIFT) < 0);
        break;
    case VK_LEFT:
    case VK_UP:
        PostFocusStep(w, true);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        PostFocusStep(w, false);
        break;
    default:
        break; // swallowed
    }
}

void on_paint(HWND w) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(w, &ps);
    PaintStatique(w, dc);
    EndPaint(w, &ps);
}

} // namespace

// The offset is not checked, so pass only one of the kStat colour offsets; the result is always
// TRUE.
BOOL SetStatColour(HWND w, int offset, COLORREF colour) {
    set_word(w, offset, colour);
    InvalidateRect(w, nullptr, TRUE);
    return TRUE;
}

COLORREF StatColour(HWND w, int offset) {
    return static_cast<COLORREF>(GetWindowLong(w, offset));
}

LRESULT StatiqueWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_CREATE:
        on_create(w);
        return 0;
    case WM_DESTROY: {
        HBITMAP bitmap{static_cast<DWORD>(GetWindowLong(w, kStatBitmap))};
        if (bitmap) DeleteObject(bitmap);
        // Cleared so that nothing finds the deleted handle in the word afterwards.
        set_word(w, kStatBitmap, 0);
        return DefWindowProc(w, m, wp, lp);
    }
    // The control never keeps the focus but sends it one step forwards.
    case WM_SETFOCUS:
        PostFocusStep(w, false);
        return 0;
    case WM_ENABLE:
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        // The text has to be stored before the repaint reads it. The picture stays as it was, as
        // the caption is searched for one only in WM_CREATE.
        LRESULT r = DefWindowProc(w, m, wp, lp);
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        return r;
    }
    case WM_PAINT:
        on_paint(w);
        return 0;
    // Reports the background as erased, because PaintStatique fills it itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        // Only the handle is kept; the font stays the property of whoever sent it.
        set_word(w, kStatFont, static_cast<DWORD>(wp));
        if (lp) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(static_cast<DWORD>(GetWindowLong(w, kStatFont)));
    case WM_NCHITTEST:
        // Lets the mouse through to the window beneath in the same thread.
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_KEYDOWN:
        on_key(w, wp);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt combinations go to the parent, which can then act on them although this control
        // received them.
        if (HWND parent = GetParent(w)) SendMessage(parent, m, wp, lp);
        return 1;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

} // namespace uikit32

// This and the next four exports differ only in the word they set, and each repaints the control.
// With skins on, COLOR_BTNFACE as background hands the choice back to the skin.
BOOL WINAPI SetBKStatColor(HWND s, COLORREF c) {
    return uikit32::SetStatColour(s, uikit32::kStatBackground, c);
}
BOOL WINAPI SetLTStatColor(HWND s, COLORREF c) {
    return uikit32::SetStatColour(s, uikit32::kStatLight, c);
}
BOOL WINAPI SetDKStatColor(HWND s, COLORREF c) {
    return uikit32::SetStatColour(s, uikit32::kStatDark, c);
}
BOOL WINAPI SetTexteStatColor(HWND s, COLORREF c) {
    return uikit32::SetStatColour(s, uikit32::kStatText, c);
}
BOOL WINAPI SetOmbTexteStatColor(HWND s, COLORREF c) {
    return uikit32::SetStatColour(s, uikit32::kStatTextShadow, c);
}
