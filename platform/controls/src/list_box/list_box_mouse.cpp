// Clicks, drags and double clicks in a list box.
#include <algorithm>

#include "list_box_control.h"

namespace zw::controls {

namespace {

// Multiple mode moves the caret first and then flips only the pressed item; other selections stay.
// The default branch covers Single and None and ignores both modifier keys.
void press(ListBoxState& s, int index, WPARAM keys) {
    bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    switch (s.model.mode) {
    case ListModel::Mode::Multiple:
        move_caret(s, index);
        s.model.set_selected(index, !s.model.selected(index));
        draw_item_now(s, index, ODA_SELECT);
        break;
    case ListModel::Mode::Extended:
        select_by_user(s, index, shift, ctrl);
        // Ctrl alone toggles, so the flag is flipped on top of what select_by_user did. With Shift
        // also down the press is a range selection and nothing is flipped.
        if (ctrl && !shift) {
            s.model.set_selected(index, !s.model.selected(index));
            draw_item_now(s, index, ODA_SELECT);
        }
        break;
    default:
        select_by_user(s, index, false, false);
        break;
    }
}

// Dragging past the top or bottom edge reaches the next hidden item.
int drag_target(ListBoxState& s, POINT p, int index) {
    RECT client = client_rect(s.hwnd);
    if (s.multicolumn()) return index;
    if (p.y < client.top) return std::max(0, s.model.top - 1);
    // With top 10 and a page of 5 the target is item 15; in a list of 12 items it is capped at 11.
    if (p.y >= client.bottom) return std::min(s.model.count() - 1, s.model.top + page_size(s));
    return index;
}

} // namespace

LRESULT on_mouse(ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = s.hwnd;
    POINT p = lparam_point(lParam);
    bool outside = false;
    int index = item_from_point(s, p, &outside);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A combo box's list leaves the focus with the combo box.
        HWND focus_to = s.combo ? s.combo : hwnd;
        if (GetFocus() != focus_to && !(s.combo && IsChild(s.combo, GetFocus()))) SetFocus(focus_to);
        // SetFocus sends its messages before returning, and a handler may destroy the list, so the
        // handle is tested before the press goes on.
        if (!IsWindow(hwnd)) return 0;
        if (s.model.count() > 0) press(s, index, wParam);
        s.tracking = true;
        SetCapture(hwnd);
        // The press above runs first, so the owner hears of the double click after the selection
        // has been updated.
        if (message == WM_LBUTTONDBLCLK && (s.style() & LBS_NOTIFY) && s.model.count() > 0)
            list_notify(s, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!s.tracking || s.model.count() == 0) return 0;
        int target = drag_target(s, p, index);
        // Comparing the target with the current item keeps small mouse moves within one item from
        // selecting it again. An extended list compares with the caret instead and passes shift as
        // true, so a drag acts like a Shift click. Multiple mode ignores drags.
        if (s.model.mode == ListModel::Mode::Single && target != s.model.current())
            select_by_user(s, target, false, false);
        else if (s.model.mode == ListModel::Mode::Extended && target != s.model.caret)
            select_by_user(s, target, true, (wParam & MK_CONTROL) != 0);
        return 0;
    }
    case WM_LBUTTONUP:
        if (!s.tracking) return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this function
        // before it returns.
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        if (IsWindow(hwnd) && (s.style() & LBS_NOTIFY)) list_notify(s, LBN_SELCHANGE);
        return 0;
    // Losing the capture ends the drag without notifying the owner; a later button up then returns
    // early.
    case WM_CAPTURECHANGED:
        s.tracking = false;
        return 0;
    default:
        return 0;
    }
}

} // namespace zw::controls
