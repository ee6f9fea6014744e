// The drop-down list: opening and closing it, the mouse while it is down,
// and the keys of the combo box.
#include <algorithm>

#include "combo_box_control.h"
#include "win/edit.h"
#include "win/list_box.h"

namespace zw::controls {

namespace {

void notify(ComboState& s, int code) {
    notify_parent(s.hwnd, code);
}

// The list's client point under a screen point, and whether it is inside.
bool in_list(const ComboState& s, POINT screen, POINT* client) {
    // A hidden list reports no hit and leaves `client` as the caller set it. For a visible list
    // the point is written even when it lies outside, so on_dropped_mouse can tell which edge the
    // pointer has passed.
    if (!s.list || !IsWindowVisible(s.list)) return false;
    POINT p = screen;
    ScreenToClient(s.list, &p);
    if (client) *client = p;
    RECT r = client_rect(s.list);
    return PtInRect(&r, p) != 0;
}

int item_at(const ComboState& s, POINT client) {
    // LB_ITEMFROMPOINT answers with the nearest item even for a point outside the client area and
    // flags that case in the high word. It is turned into -1, which highlight() ignores.
    LRESULT r = SendMessage(s.list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    if (HIWORD(r)) return -1;
    return static_cast<int>(LOWORD(r));
}

// Moves only the list's own selection. The field text, `committed` and the owner stay untouched,
// which is what lets close_up undo a highlight on Cancel.
void highlight(ComboState& s, int index) {
    if (index < 0 || index == current(s)) return;
    SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int count(const ComboState& s) {
    return s.list ? static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0)) : 0;
}

} // namespace

// Carries a choice into the list, then the field, then the owner. The owner hears only of a user's
// choice that differs from `committed`: with committed 2, choosing 2 again is silent and choosing
// 3 sends CBN_SELCHANGE.
void select(ComboState& s, int index, bool by_user) {
    HWND hwnd = s.hwnd;
    SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    show_selection_text(s);
    if (!by_user || index == s.committed) return;
    // Recorded before the notifications, so a handler that selects the same index again does not
    // cause a second round of them.
    s.committed = index;
    if (s.kind() == CBS_SIMPLE) notify(s, CBN_SELENDOK);
    // The owner may destroy the combo box in a handler, and its state goes with it. The copied
    // handle is therefore tested before `s` is used again.
    if (IsWindow(hwnd)) notify(s, CBN_SELCHANGE);
}

void drop_down(ComboState& s, bool by_mouse) {
    if (s.dropped || s.kind() == CBS_SIMPLE || !s.list) return;
    HWND hwnd = s.hwnd;
    // Sent before the list is read, so an owner that fills the list in this handler has its items
    // searched, measured and shown.
    notify(s, CBN_DROPDOWN);
    if (!IsWindow(hwnd)) return;
    // The selection that a later Cancel returns to. It is taken before the typed text moves the
    // selection below.
    s.committed = current(s);
    // A typed text finds its item.
    if (s.edit && s.has_strings()) {
        std::string t = window_text(s.edit);
        // An empty string would match the first item as a prefix, so it is not searched for. Index
        // -1 starts the search at the top of the list.
        int found = t.empty() ? -1
                              : static_cast<int>(SendMessage(s.list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                             reinterpret_cast<LPARAM>(t.c_str())));
        if (found >= 0) SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // The list is at least as wide as the combo box: 120 with a dropped width of 200 gives 200,
    // and with a dropped width of 0 gives 120.
    int w = std::max<int>(width(wr), s.dropped_width);
    int h = std::max(s.list_height, 8);
    // On an 800 by 600 screen, a combo box from y 560 to 580 with a list 100 high would end at
    // 680, so the list opens at 460. A list 200 wide starting at x 700 is moved to 600.
    int x = wr.left, y = wr.bottom;
    // Above the combo box when the screen has no room below it.
    if (y + h > GetSystemMetrics(SM_CYSCREEN) && wr.top - h >= 0) y = wr.top - h;
    // Moved left to end at the screen's right edge, never past its left one.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
    SetWindowPos(s.list, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    int sel = current(s);
    if (sel >= 0) SendMessage(s.list, LB_SETTOPINDEX, static_cast<WPARAM>(sel), 0);
    s.dropped = true;
    s.changed_by_keys = false;
    s.pressed_in_list = false;
    s.moved_into_list = false;
    if (GetFocus() != hwnd && !(s.edit && GetFocus() == s.edit)) SetFocus(s.edit ? s.edit : hwnd);
    s.tracking = true;
    s.button_down = by_mouse;
    // With the capture, mouse messages from outside the combo box, including those over the popup
    // list, reach its window procedure and so on_dropped_mouse.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void close_up(ComboState& s, CloseHow how) {
    if (!s.dropped) return;
    HWND hwnd = s.hwnd;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED back to this
    // window, whose handler would start a second, cancelling close if `dropped` were still set.
    s.dropped = false;
    s.tracking = false;
    s.button_down = false;
    ShowWindow(s.list, SW_HIDE);
    if (GetCapture() == hwnd) ReleaseCapture();
    // Read before the owner is notified, since its handlers may change the list's selection.
    int chosen = current(s);
    if (how == CloseHow::Ok) {
        notify(s, CBN_SELENDOK);
    } else {
        // What the mouse only pointed at is forgotten.
        if (!s.changed_by_keys) SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.committed), 0);
        notify(s, CBN_SELENDCANCEL);
    }
    if (!IsWindow(hwnd)) return;
    notify(s, CBN_CLOSEUP);
    if (!IsWindow(hwnd)) return;
    if (how == CloseHow::Ok && chosen >= 0) {
        // CBN_SELCHANGE, if the choice is new, thus follows CBN_SELENDOK and CBN_CLOSEUP.
        select(s, chosen, true);
    } else {
        show_selection_text(s);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT on_dropped_mouse(ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT screen = lparam_point(lParam);
    // The capture delivers points in the combo box's client coordinates. They go through screen
    // coordinates to reach those of the list, which is a separate window.
    ClientToScreen(s.hwnd, &screen);
    POINT in{};
    bool inside = in_list(s, screen, &in);
    switch (message) {
    case WM_MOUSEMOVE: {
        bool held = (wParam & MK_LBUTTON) != 0;
        if (inside) {
            if (held) s.moved_into_list = true;
            highlight(s, item_at(s, in));
        } else if (held && s.moved_into_list) {
            // Dragging past the list's ends scrolls it.
            RECT r = client_rect(s.list);
            int top = static_cast<int>(SendMessage(s.list, LB_GETTOPINDEX, 0, 0));
            if (in.y < r.top && top > 0) {
                SendMessage(s.list, LB_SETTOPINDEX, static_cast<WPARAM>(top - 1), 0);
                highlight(s, top - 1);
            }
        }
        POINT combo = lparam_point(lParam);
        RECT b = button_rect(s);
        // The drop button looks pressed only while the mouse button is held over it, and no longer
        // once the drag has entered the list.
        bool on_button = PtInRect(&b, combo) && held && !s.moved_into_list;
        if (on_button != s.button_down) {
            s.button_down = on_button;
            InvalidateRect(s.hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (inside) {
            s.pressed_in_list = true;
            highlight(s, item_at(s, in));
            return 0;
        }
        // A click on the combo box itself or anywhere else closes the list.
        close_up(s, CloseHow::Cancel);
        return 0;
    case WM_LBUTTONUP:
        if (s.button_down) {
            s.button_down = false;
            InvalidateRect(s.hwnd, nullptr, FALSE);
        }
        // The release that ends the opening click has neither flag set and leaves the list open. A
        // choice needs a press inside the list or a drag into it.
        if (inside && (s.pressed_in_list || s.moved_into_list)) {
            // Must precede close_up, which takes the list's current selection as the choice.
            highlight(s, item_at(s, in));
            close_up(s, CloseHow::Ok);
        }
        return 0;
    default:
        return 0;
    }
}

// Returns true when the key is used up. On false the caller gives it its ordinary handling.
bool on_combo_key(ComboState& s, WPARAM vk) {
    bool alt = key_down(VK_MENU);
    if ((vk == VK_F4 && !s.extended_ui) || (alt && (vk == VK_DOWN || vk == VK_UP)) ||
        (s.extended_ui && vk == VK_DOWN && !s.dropped)) {
        if (s.kind() == CBS_SIMPLE) return false;
        if (s.dropped)
            close_up(s, CloseHow::Ok);
        else
            drop_down(s, false);
        return true;
    }
    if (s.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        close_up(s, vk == VK_RETURN ? CloseHow::Ok : CloseHow::Cancel);
        return true;
    }
    int n = count(s);
    int sel = current(s);
    int page = 1;
    if (s.list) {
        RECT r = client_rect(s.list);
        // At least 1, because the height is a divisor on the next line.
        int item = std::max(1, static_cast<int>(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0)));
        // A page keeps one item of overlap: a list 96 high with items of 16 shows 6 and moves by
        // 5.
        page = std::max(1, height(r) / item - 1);
    }
    int target;
    switch (vk) {
    case VK_UP: target = sel < 0 ? 0 : sel - 1; break;
    case VK_DOWN: target = sel < 0 ? 0 : sel + 1; break;
    case VK_PRIOR: target = sel - page; break;
    case VK_NEXT: target = sel + page; break;
    case VK_HOME:
    case VK_END:
        // In the edit field Home and End move the caret.
        if (s.edit) return false;
        target = vk == VK_HOME ? 0 : n - 1;
        break;
    default:
        return false;
    }
    // The key still counts as handled in an empty list. Leaving here also keeps std::clamp from
    // getting an upper bound of -1, below its lower one.
    if (n == 0) return true;
    target = std::clamp(target, 0, n - 1);
    // select() reports a key's choice to the owner at once, so a later Cancel must not take it
    // back.
    if (s.dropped) s.changed_by_keys = true;
    select(s, target, true);
    if (s.dropped) SendMessage(s.list, LB_SETCARETINDEX, static_cast<WPARAM>(target), FALSE);
    return true;
}

bool combo_takes_key(HWND combo, WPARAM vk) {
    ComboState* s = find_combo(combo);
    // False for a handle without combo state.
    return s && on_combo_key(*s, vk);
}

bool combo_is_dropped(HWND combo) {
    ComboState* s = find_combo(combo);
    return s && s->dropped;
}

} // namespace zw::controls
