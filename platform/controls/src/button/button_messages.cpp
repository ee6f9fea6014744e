// The BUTTON window procedure: states, clicks by mouse and keyboard, the
// check and radio logic and the notifications.
#include "button_control.h"
#include "common/state_table.h"
#include "win/dialog.h"

namespace zw::controls {

namespace {

// Turns window messages into button behaviour: button_window_proc finds the window's ButtonState
// in this table and passes it to a helper that updates the state bits, repaints and notifies the
// parent. Mouse and space bar presses both go through set_pushed and end in clicked, which changes
// the check mark before it sends BN_CLICKED. Sent messages and notifications can run code that
// destroys the window, and its state entry is erased at WM_NCDESTROY. Helpers therefore copy the
// handle first and test IsWindow before they touch the state again.
StateTable<ButtonState>& states() {
    // Allocated once and not deleted, so the table still exists for messages that arrive during
    // static destruction.
    static auto* t = new StateTable<ButtonState>;
    return *t;
}

ButtonState& state_of(HWND hwnd) {
    return states().ensure(hwnd);
}

// Decides who gets BN_HILITE, BN_UNHILITE and BN_DOUBLECLICKED. BN_CLICKED does not depend on it,
// and the focus notifications test BS_NOTIFY alone.
bool notifies(const ButtonState& s) {
    UINT t = s.type();
    return (s.style() & BS_NOTIFY) || t == BS_OWNERDRAW || t == BS_USERBUTTON || is_radio_type(t);
}

// Owner-drawn buttons are redrawn at once with the action that changed;
// the others repaint with the next WM_PAINT.
void redraw(ButtonState& s, UINT action) {
    if (s.type() == BS_OWNERDRAW) {
        // Nothing is lost by skipping a hidden button: WM_PAINT draws it whole with ODA_DRAWENTIRE
        // later.
        if (!IsWindowVisible(s.hwnd)) return;
        ClientDc dc(s.hwnd);
        if (dc.dc()) paint_button(s, dc.dc(), action);
        return;
    }
    InvalidateRect(s.hwnd, nullptr, FALSE);
}

// Tells the dialog manager how to treat the button. check_in_group also relies on the
// DLGC_RADIOBUTTON bit to recognise radio buttons among the group's controls.
LRESULT dialog_code(const ButtonState& s) {
    switch (s.type()) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

void set_pushed(ButtonState& s, bool pushed) {
    bool was = (s.state & BST_PUSHED) != 0;
    // Mouse moves call this repeatedly during a drag; the early return limits notifications and
    // redraws to real changes.
    if (was == pushed) return;
    s.state = pushed ? (s.state | BST_PUSHED) : (s.state & ~BST_PUSHED);
    HWND hwnd = s.hwnd;
    if (notifies(s)) notify_parent(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
    if (IsWindow(hwnd)) redraw(s, ODA_SELECT);
}

// The other automatic radio buttons of the group are unchecked; the
// checked one becomes the group's tab stop.
void check_in_group(ButtonState& s) {
    HWND self = s.hwnd;
    HWND parent = GetParent(self);
    if (!parent) return;
    HWND c = self;
    // The walk normally ends when it comes back to the starting button; the counter stops it if
    // the group never leads back there.
    for (int guard = 0; guard < 1000; ++guard) {
        c = GetNextDlgGroupItem(parent, c, FALSE);
        if (!c || c == self) break;
        if ((SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) == 0) continue;
        // Manual BS_RADIOBUTTON controls also report DLGC_RADIOBUTTON, but their check state
        // belongs to the program, so they are left alone.
        if ((GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
            SetWindowLong(c, GWL_STYLE, GetWindowLong(c, GWL_STYLE) & ~WS_TABSTOP);
        }
    }
}

void clicked(ButtonState& s) {
    HWND hwnd = s.hwnd;
    UINT t = s.type();
    if (t == BS_AUTOCHECKBOX) {
        // The new state is sent as a message rather than written directly, so a subclassed window
        // procedure sees it too.
        SendMessage(hwnd, BM_SETCHECK, (s.state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (t == BS_AUTO3STATE) {
        // The cycle is unchecked, checked, indeterminate, then unchecked again.
        UINT next = (s.state & BST_CHECKED)         ? BST_INDETERMINATE
                    : (s.state & BST_INDETERMINATE) ? BST_UNCHECKED
                                                    : BST_CHECKED;
        SendMessage(hwnd, BM_SETCHECK, next, 0);
    } else if (t == BS_AUTORADIOBUTTON) {
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if (IsWindow(hwnd)) check_in_group(s);
    }
    // Sent last, so a parent that answers with BM_GETCHECK reads the new state.
    if (IsWindow(hwnd)) notify_parent(hwnd, BN_CLICKED);
}

bool inside(HWND hwnd, LPARAM lParam) {
    POINT p = lparam_point(lParam);
    RECT r = client_rect(hwnd);
    // PtInRect excludes the right and bottom edges: in a client area 75 wide, x = 74 is inside and
    // x = 75 is not.
    return PtInRect(&r, p) != 0;
}

LRESULT on_button_down(ButtonState& s) {
    HWND hwnd = s.hwnd;
    // Taking the focus sends messages that may destroy the window, hence the check before capture
    // is taken.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return 0;
    SetCapture(hwnd);
    s.tracking = true;
    set_pushed(s, true);
    return 0;
}

LRESULT on_button_up(ButtonState& s, LPARAM lParam) {
    if (!s.tracking) return 0;
    // Cleared before ReleaseCapture, so the resulting WM_CAPTURECHANGED does not treat this
    // release as a cancelled press.
    s.tracking = false;
    HWND hwnd = s.hwnd;
    bool hit = inside(hwnd, lParam);
    ReleaseCapture();
    if (!IsWindow(hwnd)) return 0;
    set_pushed(s, false);
    if (hit && IsWindow(hwnd)) clicked(s);
    return 0;
}

LRESULT on_set_check(ButtonState& s, WPARAM check) {
    UINT t = s.type();
    if (!is_check_type(t) && !is_radio_type(t)) return 0;
    UINT value = static_cast<UINT>(check) & (BST_CHECKED | BST_INDETERMINATE);
    // Only three-state types can hold the indeterminate value; for the others it becomes a plain
    // check.
    if (value == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) value = BST_CHECKED;
    UINT old = s.state & (BST_CHECKED | BST_INDETERMINATE);
    s.state = (s.state & ~(BST_CHECKED | BST_INDETERMINATE)) | value;
    // Counterpart of check_in_group, which takes WS_TABSTOP away from the other buttons, so Tab
    // enters the group at the checked one.
    if (t == BS_AUTORADIOBUTTON && value)
        SetWindowLong(s.hwnd, GWL_STYLE, GetWindowLong(s.hwnd, GWL_STYLE) | WS_TABSTOP);
    if (old != value) redraw(s, ODA_SELECT);
    return 0;
}

LRESULT on_key(ButtonState& s, UINT message, WPARAM vk, LPARAM lParam) {
    HWND hwnd = s.hwnd;
    if (s.type() == BS_GROUPBOX) return DefWindowProc(hwnd, message, vk, lParam);
    if (message == WM_KEYDOWN && vk == VK_SPACE) {
        // Bit 30 is set when the key was already down, so auto-repeat does not start a new press.
        if (!(lParam & (1 << 30))) {
            s.space_down = true;
            set_pushed(s, true);
        }
        return 0;
    }
    if (message == WM_KEYUP && vk == VK_SPACE) {
        // A click needs both the key press seen here and a button that is still pushed; losing the
        // focus in between clears both.
        if (s.space_down && (s.state & BST_PUSHED)) {
            s.space_down = false;
            set_pushed(s, false);
            if (IsWindow(hwnd)) clicked(s);
        }
        s.space_down = false;
        return 0;
    }
    return DefWindowProc(hwnd, message, vk, lParam);
}

// '+' and '=' check an automatic check box, '-' clears it.
LRESULT on_char(ButtonState& s, WPARAM ch) {
    UINT t = s.type();
    if (t != BS_AUTOCHECKBOX && t != BS_AUTO3STATE) return 0;
    if (ch == '+' || ch == '=') {
        if (!(s.state & BST_CHECKED)) clicked(s);
    } else if (ch == '-') {
        if (s.state & (BST_CHECKED | BST_INDETERMINATE)) {
            // Sets the state directly because clicked would advance a checked three-state box to
            // indeterminate instead of clearing it.
            SendMessage(s.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
            if (IsWindow(s.hwnd)) notify_parent(s.hwnd, BN_CLICKED);
        }
    }
    return 0;
}

LRESULT on_focus(ButtonState& s, bool gained) {
    HWND hwnd = s.hwnd;
    if (gained) {
        s.state |= BST_FOCUS;
    } else {
        s.state &= ~BST_FOCUS;
        // Losing the focus abandons a press in progress, by key or mouse: the button pops up
        // without a click.
        s.space_down = false;
        if (s.tracking) {
            s.tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        set_pushed(s, false);
    }
    if (!IsWindow(hwnd)) return 0;
    if (s.style() & BS_NOTIFY) notify_parent(hwnd, gained ? BN_SETFOCUS : BN_KILLFOCUS);
    if (IsWindow(hwnd)) redraw(s, ODA_FOCUS);
    return 0;
}

LRESULT on_click_message(ButtonState& s) {
    HWND hwnd = s.hwnd;
    if (!IsWindowEnabled(hwnd)) return 0;
    RECT r = client_rect(hwnd);
    // Plays a real press and release at the centre, (37, 11) for a 75 by 23 button, so focus,
    // notifications and check logic run as for a user. An empty client area contains no point, so
    // no click follows.
    LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, centre);
    return 0;
}

LRESULT on_set_style(ButtonState& s, WPARAM style, LPARAM redraw_now) {
    LONG st = GetWindowLong(s.hwnd, GWL_STYLE);
    // Only the low word, which holds the button styles, is replaced; window styles such as
    // WS_DISABLED in the high word survive.
    SetWindowLong(s.hwnd, GWL_STYLE, (st & 0xFFFF0000) | LOWORD(style));
    if (redraw_now) redraw(s, ODA_DRAWENTIRE);
    return 0;
}

LRESULT on_set_image(ButtonState& s, WPARAM type, LPARAM image) {
    if (type != IMAGE_BITMAP && type != IMAGE_ICON) return 0;
    // The previous handle goes back to the caller and is not deleted here.
    LRESULT old = static_cast<LRESULT>(s.image);
    s.image = static_cast<ULONG_PTR>(image);
    s.image_type = static_cast<UINT>(type);
    redraw(s, ODA_DRAWENTIRE);
    return old;
}

} // namespace

DWORD ButtonState::style() const {
    return style_of(hwnd);
}

bool is_check_type(UINT t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool is_radio_type(UINT t) {
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}
bool is_push_type(UINT t) {
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON;
}

LRESULT CALLBACK button_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before state_of, which would otherwise create an entry again for a window that is
    // going away.
    if (message == WM_NCDESTROY) {
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ButtonState& s = state_of(hwnd);
    switch (message) {
    case WM_GETDLGCODE:
        return dialog_code(s);
    case WM_NCHITTEST:
        // Lets the mouse reach the controls that a group box surrounds.
        if (s.type() == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids flicker; the paint code fills what it
        // needs.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint_button(s, ps.dc(), ODA_DRAWENTIRE);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (s.type() == BS_GROUPBOX) return 0;
        // Without these notifications, the second click of a fast pair counts as another ordinary
        // press.
        if (notifies(s)) {
            notify_parent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        return on_button_down(s);
    case WM_LBUTTONDOWN:
        return s.type() == BS_GROUPBOX ? 0 : on_button_down(s);
    case WM_MOUSEMOVE:
        // Dragging off the button releases its look and dragging back presses it again, while
        // tracking stays on.
        if (s.tracking) set_pushed(s, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        return on_button_up(s, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press is cancelled without a click.
        if (s.tracking) {
            s.tracking = false;
            set_pushed(s, false);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        return on_key(s, message, wParam, lParam);
    case WM_CHAR:
        return on_char(s, wParam);
    case WM_SETFOCUS:
        return on_focus(s, true);
    case WM_KILLFOCUS:
        return on_focus(s, false);
    case WM_ENABLE:
        redraw(s, ODA_DRAWENTIRE);
        return 0;
    case WM_SETTEXT: {
        // The default procedure has to store the text first, since painting reads it back from the
        // window.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        redraw(s, ODA_DRAWENTIRE);
        return r;
    }
    case WM_SETFONT:
        s.font = HFONT(static_cast<std::uint32_t>(wParam));
        if (lParam) redraw(s, ODA_DRAWENTIRE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(s.font.value);
    case BM_GETCHECK:
        return s.state & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK:
        return on_set_check(s, wParam);
    case BM_GETSTATE:
        return s.state;
    case BM_SETSTATE:
        // Changes only the pushed look; no click follows.
        set_pushed(s, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return on_set_style(s, wParam, lParam);
    case BM_CLICK:
        return on_click_message(s);
    case BM_GETIMAGE:
        return static_cast<UINT>(wParam) == s.image_type ? static_cast<LRESULT>(s.image) : 0;
    case BM_SETIMAGE:
        return on_set_image(s, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls
