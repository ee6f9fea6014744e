// Which painter draws a BOUTON, and the focus blink.
#include <algorithm>

#include "bouton.h"
#include "bouton_paint_common.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

// Both the cursor and the window rectangle are in screen coordinates, so no mapping is needed.
bool cursor_over(HWND w) {
    POINT p{};
    GetCursorPos(&p);
    RECT r{};
    GetWindowRect(w, &r);
    return PtInRect(&r, p);
}

// The rectangle the blink draws, or empty for none.
RECT blink_rect(HWND w, HDC dc) {
    LONG type = BoutonType(w);
    LONG style = GetWindowLong(w, GWL_STYLE);
    RECT c = ClientRect(w);
    if (IsPushType(type)) {
        RECT t = PushTextRect(w, dc);
        // Empty when the button shows only a bitmap or has no caption; the blink then follows the
        // client edge, 4 pixels in.
        if (IsRectEmpty(&t)) {
            InflateRect(&c, -4, -4);
            return c;
        }
        InflateRect(&t, -1, -1);
        return t;
    }
    // Tabs draw their own focus rectangle in PaintTabButton.
    if (IsTabLook(w)) return RECT{};
    if (style & kStyleBitmapAndText) return RECT{c.left + 1, c.top + 1, c.right - 2, c.bottom - 2};
    // Must stay the same sum as in check_layout, or the blink would not sit inside the text panel.
    int side = std::max(GetSystemMetrics(SM_CXHSCROLL), 20);
    side = std::min(side, static_cast<int>(c.bottom - c.top));
    bool box_right = style & kStyleTextLeft;
    RECT text = box_right ? RECT{c.left, c.top, c.right - side, c.bottom}
                          : RECT{c.left + side, c.top, c.right, c.bottom};
    InflateRect(&text, -2, -2);
    if (style & kStyleFlat) {
        if (box_right)
            text.right += 4;
        else
            text.left -= 4;
    }
    return text;
}

} // namespace

// The push-like style is tested before the tab look, so a button with both is drawn as a toggle.
void PaintBouton(HWND w, HDC dc) {
    LONG type = BoutonType(w);
    LONG style = GetWindowLong(w, GWL_STYLE);
    if (IsPushType(type))
        PaintPushButton(w, dc);
    else if (type != kTypeCheck && type != kTypeAutoCheck && !IsRadioType(type))
        return; // other values draw nothing
    else if (style & kStyleBitmapAndText)
        PaintPushLike(w, dc);
    else if (IsTabLook(w))
        PaintTabButton(w, dc);
    else
        PaintCheckButton(w, dc);
}

// DrawFocusRect inverts pixels, so a second call with the same rectangle erases the first. Nothing
// is toggled while the cursor is over the button.
void BlinkFocus(HWND w) {
    if (cursor_over(w)) return;
    HDC dc = GetDC(w);
    RECT r = blink_rect(w, dc);
    if (!IsRectEmpty(&r)) DrawFocusRect(dc, &r);
    ReleaseDC(w, dc);
}

} // namespace uikit32
