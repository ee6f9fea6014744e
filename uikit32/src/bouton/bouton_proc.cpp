// BoutonWndFn: the messages of the suite's button, each to a small handler.
#include "aspects.h"
#include "bouton.h"
#include "class_names.h"
#include "control_procs.h"
#include "library_paths.h"
#include "library_state.h"
#include "round_frame.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

// The window that lost the focus to a button most recently.
HWND previous_focus{};

// True only when every bit of the mask is set, so a mask of two bits with one of them set gives
// false.
bool has_state(HWND w, LONG bits) {
    return (BoutonState(w) & bits) == bits;
}

// The clear mask is applied after the set mask, so a bit named in both ends up cleared. Nothing is
// repainted here; callers do that once the state is complete.
void change_state(HWND w, LONG set, LONG clear) {
    SetBoutonState(w, (BoutonState(w) | set) & ~clear);
}

void show_cursor(WORD id) {
    SetCursor(LoadCursor(LibraryModule, MAKEINTRESOURCE(id)));
}

bool shift_down() {
    return GetKeyState(VK_SHIFT) < 0;
}

// Tells the dialog manager which keys the button keeps. Radio types ask for all keys, so the
// arrows reach on_key_down instead of moving the focus by the dialog's own rules. Push types ask
// for none and only report whether they are the default button.
LRESULT dialog_code(HWND w) {
    LONG type = BoutonType(w);
    if (IsPushType(type))
        return DLGC_BUTTON |
               (has_state(w, kStateDefault) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_WANTALLKEYS | DLGC_WANTTAB;
    return DLGC_BUTTON | DLGC_WANTTAB;
}

// The click of a released press or Space: the automatic types change their
// check first.
void toggle_or_claim(HWND w) {
    LONG type = BoutonType(w);
    if (type == kTypeAutoCheck) {
        SetBoutonState(w, BoutonState(w) ^ kStateChecked);
    } else if (type == kTypeAutoRadio && !has_state(w, kStateChecked)) {
        ClaimRadioCheck(w);
    }
}

// The click that arrives as a message. Unlike toggle_or_claim it changes the check by sending
// BM_SETCHECK, and an automatic radio button takes wp as its new check, which is why BM_CLICK
// passes 1.
void on_bouton_click(HWND w, WPARAM wp) {
    LONG type = BoutonType(w);
    if (type == kTypeAutoRadio && !has_state(w, kStateChecked)) {
        ClaimRadioCheck(w);
        SendMessage(w, BM_SETCHECK, wp, 0);
    } else if (type == kTypeAutoCheck) {
        SendMessage(w, BM_SETCHECK, has_state(w, kStateChecked) ? 0 : 1, 0);
    }
    // Comes after the check has changed, so a parent that asks for BM_GETCHECK in reply reads the
    // new value.
    ClickNotify(w);
}

// For an automatic radio button an arrow moves check and focus together to the neighbour in the
// dialog group and reports a click on it. Other types only step the focus.
void arrow_move(HWND w, bool backwards) {
    if (BoutonType(w) != kTypeAutoRadio) {
        PostFocusStep(w, backwards);
        return;
    }
    HWND dialog = GetParent(w);
    HWND next = dialog ? GetNextDlgGroupItem(dialog, w, backwards ? TRUE : FALSE) : HWND{};
    // GetNextDlgGroupItem can return w itself when the group has no other candidate. The class is
    // tested before the type because BoutonType reads style bits that mean something else in other
    // window classes.
    if (!next || next == w || UpperClassName(next) != "BOUTON" ||
        BoutonType(next) != kTypeAutoRadio)
        return;
    UncheckGroup(next);
    SendMessage(next, BM_SETCHECK, 1, 0);
    SetFocus(next);
    // Sent in the name of next, not of w. The dialog cannot be null here, since next would then be
    // null too and the method would have returned.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(next), BN_CLICKED),
                static_cast<LPARAM>(next.value));
}

void on_key_down(HWND w, WPARAM key, LPARAM lp) {
    if (!IsWindowEnabled(w)) return;
    bool tab_radio = IsTabLook(w);
    switch (key) {
    case VK_TAB:
        PostFocusStep(w, shift_down());
        return;
    case VK_SPACE:
        // Holding Space repeats WM_KEYDOWN; the test of kStatePushed lets only the first one
        // change the state and repaint. kStateTracking keeps Space from adding a second press to
        // one the mouse has begun.
        if (!has_state(w, kStatePushed) && !has_state(w, kStateTracking)) {
            change_state(w, kStatePushed, 0);
            RepaintBouton(w);
        }
        return;
    case VK_LEFT:
    case VK_RIGHT:
        arrow_move(w, key == VK_LEFT);
        return;
    case VK_UP:
    case VK_DOWN:
        // In the tab look, Up and Down leave the row of buttons while Left and Right still move
        // along it. Without that look all four arrows move the check.
        if (tab_radio)
            PostFocusStep(w, key == VK_UP);
        else
            arrow_move(w, key == VK_UP);
        return;
    default:
        if (HWND parent = GetParent(w)) PostMessage(parent, WM_KEYDOWN, key, lp);
    }
}

LRESULT on_key_up(HWND w, UINT m, WPARAM key, LPARAM lp) {
    if (key != VK_SPACE) return DefWindowProc(w, m, key, lp);
    // on_kill_focus clears kStatePushed, so a Space released after the focus went away and came
    // back makes no click.
    if (IsWindowEnabled(w) && has_state(w, kStatePushed)) {
        change_state(w, 0, kStatePushed);
        toggle_or_claim(w);
        RepaintBouton(w);
        ClickNotify(w);
    }
    return 0;
}

void on_button_down(HWND w) {
    // The state bits are set before SetFocus because gaining the focus repaints at once through
    // on_set_focus, and that paint should already find the press.
    change_state(w, kStateInside | kStateTracking, 0);
    SetFocus(w);
    SetCapture(w);
    RepaintBouton(w);
    show_cursor(kCursorHandPressed);
}

void on_mouse_move(HWND w, LPARAM lp) {
    if (!has_state(w, kStateTracking)) return;
    RECT client{};
    GetClientRect(w, &client);
    // The coordinates are signed: under capture the pointer can be left of or above the button. A
    // low word of 0xFFFB must read as -5, not as 65531, or the hit test would go wrong.
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    bool inside = PtInRect(&client, p);
    // Repaints only when the pointer crosses the edge, not on every move.
    if (inside == has_state(w, kStateInside)) return;
    change_state(w, inside ? kStateInside : 0, inside ? 0 : kStateInside);
    RepaintBouton(w);
}

void on_button_up(HWND w, LPARAM lp) {
    change_state(w, 0, kStateInside);
    // A release whose press did not start on this button changes nothing more and makes no click.
    if (!has_state(w, kStateTracking)) return;
    show_cursor(kCursorHand);
    change_state(w, 0, kStatePushed | kStateTracking);
    if (GetCapture() == w) ReleaseCapture();
    RECT client{};
    GetClientRect(w, &client);
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    if (PtInRect(&client, p)) {
        toggle_or_claim(w);
        RepaintBouton(w);
        ClickNotify(w);
        return;
    }
    // The window that had the focus gets it back, if it is still there.
    if (previous_focus && IsWindow(previous_focus)) SetFocus(previous_focus);
    // If the window just focused is another button, its on_set_focus has stored w here during the
    // SetFocus call. Clearing afterwards drops that value as well.
    previous_focus = nullptr;
    RepaintBouton(w);
}

void on_right_button(HWND w, LPARAM lp) {
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    HWND parent = GetParent(w);
    HWND target = parent ? parent : w;
    // WM_PARENTNOTIFY carries a point in the client coordinates of the parent, so the point is
    // converted from the button's own first.
    if (parent) MapWindowPoints(w, parent, &p, 1);
    SendMessage(target, WM_PARENTNOTIFY, MAKEWPARAM(WM_RBUTTONDOWN, 0), MAKELPARAM(p.x, p.y));
}

void on_hover(HWND w, bool enter) {
    if (!BackgroundsOn) return;
    bool hover_bitmap = BoutonBitmap(w, kWordHoverBitmap) != HBITMAP{};
    // A skin frame without a hover bitmap has no hover state. With a hover bitmap, kStateInside
    // follows the pointer too, even when no button is pressed.
    if (GetAspectBoutonFrame(w) && !hover_bitmap) return;
    SetBoutonWord(w, kWordHover, enter ? 1 : 0);
    if (hover_bitmap) change_state(w, enter ? kStateInside : 0, enter ? 0 : kStateInside);
    RepaintBouton(w);
}

void on_set_focus(HWND w, WPARAM wp) {
    previous_focus = HWND{static_cast<DWORD>(wp)};
    RepaintBouton(w);
    // The control id serves as timer id, and on_kill_focus must pass the same one to stop it. With
    // no callback the ticks arrive as WM_TIMER and go to BlinkFocus.
    SetTimer(w, static_cast<UINT_PTR>(GetDlgCtrlID(w)), GetCaretBlinkTime(), nullptr);
}

void on_kill_focus(HWND w) {
    KillTimer(w, static_cast<UINT_PTR>(GetDlgCtrlID(w)));
    // kStateTracking is left set, so a mouse release that follows still passes the test in
    // on_button_up and gives the capture back.
    change_state(w, 0, kStatePushed | kStateInside);
    RepaintBouton(w);
}

void on_set_check(HWND w, WPARAM wp) {
    SetBoutonCheck(w, wp != 0);
}

void on_set_state(HWND w, LONG bit, bool on) {
    LONG state = BoutonState(w);
    LONG next = on ? (state | bit) : (state & ~bit);
    SetBoutonState(w, next);
    if (next != state) RepaintBouton(w);
}

void on_paint(HWND w) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(w, &ps);
    PaintBouton(w, dc);
    EndPaint(w, &ps);
}

} // namespace

// Nothing is erased first, and UpdateWindow makes WM_PAINT run before this returns. State must
// therefore be stored before the call.
void RepaintBouton(HWND w) {
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
}

LRESULT BoutonWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_NCCREATE:
        return BoutonNcCreate(w, m, wp, lp);
    case WM_CREATE:
        BoutonCreate(w);
        return 0;
    case WM_DESTROY:
        BoutonDestroy(w);
        return DefWindowProc(w, m, wp, lp);
    case WM_PAINT:
        on_paint(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text or enabled state, so it has to run before the
        // repaint that shows it.
        LRESULT r = DefWindowProc(w, m, wp, lp);
        RepaintBouton(w);
        return r;
    }
    case WM_SETFONT:
        SetBoutonWord(w, kWordFont, static_cast<LONG>(wp));
        if (lp) RepaintBouton(w);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(static_cast<DWORD>(BoutonWord(w, kWordFont)));
    case WM_GETDLGCODE:
        return dialog_code(w);
    case BM_GETCHECK:
        return has_state(w, kStateChecked) ? 1 : 0;
    case BM_SETCHECK:
        on_set_check(w, wp);
        return 0;
    case BM_GETSTATE:
        return has_state(w, kStateChecked) ? BST_CHECKED : 0;
    case BM_SETSTATE:
        on_set_state(w, kStatePushed, wp != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the default bit follows the requested style; the type held in the window style
        // stays as it was created.
        on_set_state(w, kStateDefault, wp == BS_DEFPUSHBUTTON);
        return 0;
    case BM_BOUTONCLICK:
    case BM_BOUTONCLICK_OLD:
        on_bouton_click(w, wp);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(w)) on_bouton_click(w, 1);
        return 0;
    case WM_SETFOCUS:
        on_set_focus(w, wp);
        return 0;
    case WM_KILLFOCUS:
        on_kill_focus(w);
        return 0;
    case WM_TIMER:
        BlinkFocus(w);
        return 0;
    case WM_KEYDOWN:
        on_key_down(w, wp, lp);
        return 0;
    case WM_KEYUP:
        return on_key_up(w, m, wp, lp);
    case WM_SYSKEYDOWN:
        return IsWindowEnabled(w) ? DefWindowProc(w, m, wp, lp) : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        on_button_down(w);
        return 0;
    case WM_MOUSEMOVE:
        on_mouse_move(w, lp);
        return 0;
    case WM_LBUTTONUP:
        on_button_up(w, lp);
        return 0;
    case WM_RBUTTONDOWN:
        on_right_button(w, lp);
        return 0;
    case WM_HOVERENTER:
    case WM_HOVERLEAVE:
        on_hover(w, m == WM_HOVERENTER);
        return 0;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

} // namespace uikit32
