// Selecting with the mouse: click, shift-click, drag (scrolling at the
// edges) and double click for a word.
#include <algorithm>

#include "edit_control.h"

namespace zw::controls {

namespace {

// A drag outside the text scrolls towards the pointer.
void scroll_towards(EditState& s, POINT p) {
    // A single-line edit scrolls sideways only, so a pointer above or below it changes nothing
    // here.
    if (s.multiline()) {
        if (p.y < s.format.top)
            scroll_lines(s, -1);
        else if (p.y >= s.format.bottom)
            scroll_lines(s, 1);
    }
    // Kept at 1 or more, so that a zero character width still scrolls.
    int step = std::max(1, s.metrics.average_width);
    if (p.x < s.format.left && s.x_offset > 0)
        scroll_pixels(s, -step);
    else if (p.x >= s.format.right)
        scroll_pixels(s, step);
}

// Scrolling comes before placing the caret, because the caret's pixel position depends on
// first_line and x_offset.
void select_to(EditState& s, std::size_t pos, bool extend) {
    s.text.move_caret(pos, extend);
    scroll_to_caret(s);
    place_caret(s);
    invalidate(s);
}

} // namespace

LRESULT on_mouse(EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = s.hwnd;
    POINT p = lparam_point(lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus runs focus handlers before it returns, and these may destroy the window or move
        // the focus on. The local hwnd lets this test run without touching the state.
        if (!IsWindow(hwnd) || GetFocus() != hwnd) return 0;
        bool extend = (wParam & MK_SHIFT) != 0;
        select_to(s, position_at(s, p), extend);
        s.tracking = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) return 0;
        WordRange w = word_at(s.text.text(), position_at(s, p));
        s.text.select(w.start, w.end);
        scroll_to_caret(s);
        place_caret(s);
        invalidate(s);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (!s.tracking) return 0;
        // Scrolls first, so that position_at reads the pointer against the new offsets and the
        // selection grows with each move outside the text.
        scroll_towards(s, p);
        select_to(s, position_at(s, p), true);
        return 0;
    case WM_LBUTTONUP:
        if (s.tracking) {
            s.tracking = false;
            // Releasing sends WM_CAPTURECHANGED at once, which finds tracking already cleared. A
            // capture held by another window is left alone.
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        s.tracking = false;
        return 0;
    default:
        return 0;
    }
}

} // namespace zw::controls
