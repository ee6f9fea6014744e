// Default handling of hit tests, cursors, non-client clicks, system
// commands and system keys.
#include <algorithm>

#include "activation.h"
#include "class_registry.h"
#include "def_window_proc.h"
#include "geometry.h"
#include "menus.h"
#include "messaging.h"
#include "move_size_loop.h"
#include "nc_layout.h"
#include "screen_metrics.h"
#include "scroll_bar_hooks.h"
#include "sound.h"
#include "thread_state.h"
#include "win/gdi.h"
#include "win/menu.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"

namespace zw::win {

namespace {

// An empty rectangle stands for a part the window does not have, so it must never be hit.
bool in(const RECT& r, POINT p) {
    return !rect_empty(r) && rect_contains(r, p);
}

// Sizing zones: the border, widened at the corners by a caption's height.
int size_hit(const FrameLayout& f, POINT p) {
    // With a caption metric of 19 and a border of 4 the corner zone is 23 pixels long. A point at
    // (2, 20) is then on the left border near the top and gives HTTOPLEFT, while (2, 30) gives
    // HTLEFT.
    int corner = system_metric(SM_CYCAPTION) + f.border;
    bool left = p.x < f.border, right = p.x >= f.window.right - f.border;
    bool top = p.y < f.border, bottom = p.y >= f.window.bottom - f.border;
    bool near_left = p.x < corner, near_right = p.x >= f.window.right - corner;
    bool near_top = p.y < corner, near_bottom = p.y >= f.window.bottom - corner;
    if (left || right) {
        if (near_top) return left ? HTTOPLEFT : HTTOPRIGHT;
        if (near_bottom) return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return left ? HTLEFT : HTRIGHT;
    }
    // The same corners reached along the top and bottom borders, so each corner zone is L-shaped:
    // (20, 2) gives HTTOPLEFT too.
    if (top || bottom) {
        if (near_left) return top ? HTTOPLEFT : HTBOTTOMLEFT;
        if (near_right) return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
        return top ? HTTOP : HTBOTTOM;
    }
    // default_nc_hit_test calls this only for points on the border, where one of the branches
    // above has already returned.
    return HTNOWHERE;
}

LPCSTR cursor_for_hit(int hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

// Presses a caption button: the button stays down while the mouse is on it;
// releasing it there runs the command.
void track_caption_button(Window* w, int hit, WPARAM command) {
    // Dispatched messages can destroy the window, so the handle is kept to check for that before w
    // is used at the end.
    HWND hwnd = w->handle;
    SetCapture(hwnd);
    MSG msg;
    bool inside = true;
    for (;;) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // The quit message is posted again for the outer loop, and the press runs no command.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if (msg.message == WM_MOUSEMOVE) {
            // The window itself is asked, so its own WM_NCHITTEST answer counts. Moving off the
            // button and back on before the release still runs the command.
            inside = send(w, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y)) == hit;
            continue;
        }
        // Escape cancels the press by making it look as if the pointer had left the button.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            inside = false;
            break;
        }
        // If something else took the capture, the press is abandoned without a command.
        if (GetCapture() != hwnd) return;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Capture is given up before the command goes out, since the command may start a loop of its
    // own or close the window.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (inside && find_window(hwnd))
        send(w, WM_SYSCOMMAND, command, MAKELPARAM(msg.pt.x, msg.pt.y));
}

// A press on a window's scroll bar: SC_HSCROLL or SC_VSCROLL with the hit
// code in the low bits, which DefWindowProc's WM_SYSCOMMAND tracks.
void send_scroll_command(Window* w, int hit, LPARAM lParam) {
    // System commands leave their low four bits free, so the hit code fits in there: SC_VSCROLL
    // (0xF070) with HTVSCROLL (7) is 0xF077. default_sys_command masks them off again.
    WPARAM command = hit == HTVSCROLL ? SC_VSCROLL | HTVSCROLL : SC_HSCROLL | HTHSCROLL;
    send(w, WM_SYSCOMMAND, command, lParam);
}

} // namespace

LRESULT default_nc_hit_test(Window* w, POINT screen) {
    RECT wr = window_rect_on_screen(w);
    if (!rect_contains(wr, screen)) return HTNOWHERE;
    // The layout's rectangles are relative to the window's top-left corner, so the point is moved
    // to match.
    POINT p{screen.x - wr.left, screen.y - wr.top};
    // A minimized window is caption all over, so it can be dragged from anywhere.
    if (w->style & WS_MINIMIZE) return HTCAPTION;
    FrameLayout f = frame_layout(w);
    // The client area is tested before the border, so where the two overlap the client area wins.
    if (rect_contains(f.client, p)) return HTCLIENT;
    if (f.border > 0 && (p.x < f.border || p.y < f.border || p.x >= f.window.right - f.border ||
                         p.y >= f.window.bottom - f.border)) {
        if (f.sizing) return size_hit(f, p);
        return HTBORDER;
    }
    if (in(f.caption, p)) {
        // The icon and buttons lie inside the caption, so they must be tested before it is
        // reported as such.
        if (in(f.sys_icon, p)) return HTSYSMENU;
        if (in(f.close_button, p)) return HTCLOSE;
        if (in(f.max_button, p)) return HTMAXBUTTON;
        if (in(f.min_button, p)) return HTMINBUTTON;
        return HTCAPTION;
    }
    if (in(f.menu_bar, p)) return HTMENU;
    if (in(f.vscroll, p)) return HTVSCROLL;
    if (in(f.hscroll, p)) return HTHSCROLL;
    if (in(f.grow_box, p)) return HTGROWBOX;
    // What is left over, such as the line under the caption or a client edge, counts as a plain
    // border.
    return HTBORDER;
}

LRESULT default_set_cursor(Window* w, HWND target, int hit, UINT mouse_message) {
    // The parent is asked before the child sets anything. If its handler is this one as well, the
    // question climbs on until a window answers TRUE or a top-level window is reached.
    if (w->is_child() && w->parent && w->parent != desktop()) {
        if (send(w->parent, WM_SETCURSOR, static_cast<WPARAM>(target.value),
                 MAKELPARAM(hit, mouse_message)))
            return TRUE;
    }
    if (hit == HTERROR) {
        bool press = mouse_message == WM_LBUTTONDOWN || mouse_message == WM_RBUTTONDOWN ||
                     mouse_message == WM_MBUTTONDOWN;
        if (press) {
            beep(0);
            // A click on a window a modal popup disabled brings the popup forward.
            Window* top = top_level_of(w);
            // GetLastActivePopup returns the window itself when it has no popup, hence the
            // comparison with top.
            if (Window* popup = find_window(GetLastActivePopup(top->handle));
                popup && popup != top && popup->enabled())
                SetActiveWindow(popup->handle);
        }
        return FALSE;
    }
    if (hit == HTCLIENT) {
        // Without a class cursor the answer is FALSE, which tells the sender that no cursor was
        // set here.
        if (w->cls && w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    SetCursor(LoadCursor(HINSTANCE(), cursor_for_hit(hit)));
    return TRUE;
}

LRESULT default_sys_command(Window* w, WPARAM command, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The low four bits carry a hit code or a sizing edge, so they are masked off before
    // comparing.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        if (w->cls && (w->cls->style & CS_NOCLOSE)) return 0;
        // WM_CLOSE is sent instead of destroying the window, so its procedure can still refuse or
        // ask first.
        send(w, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE:
        show_window(w, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        show_window(w, SW_SHOWMAXIMIZED);
        return 0;
    case SC_RESTORE:
        show_window(w, SW_RESTORE);
        return 0;
    case SC_MOVE:
        run_move_size_loop(w, HTCAPTION, pt);
        return 0;
    case SC_SIZE: {
        int edge = static_cast<int>(command & 0x000F);
        // Edges 1 to 8 turn back into HTLEFT to HTBOTTOMRIGHT, the reverse of what
        // default_nc_button did. A bare SC_SIZE has edge 0 and starts nothing.
        if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT)
            run_move_size_loop(w, edge - WMSZ_LEFT + HTLEFT, pt);
        return 0;
    }
    case SC_HSCROLL:
    case SC_VSCROLL:
        track_scroll_bar(w, (command & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, pt);
        return 0;
    case SC_MOUSEMENU:
    case SC_KEYMENU:
        track_system_menu(w);
        return 0;
    default:
        return 0;
    }
}

LRESULT default_nc_button(Window* w, UINT message, WPARAM hit_code, LPARAM lParam) {
    int hit = static_cast<int>(hit_code);
    Window* top = top_level_of(w);
    switch (message) {
    case WM_NCLBUTTONDOWN:
        // Activation comes before the action, so a drag or button press works on a window already
        // in front. A disabled top-level window is left as it is.
        if (top && top != desktop() && find_window(this_thread().active) != top && top->enabled())
            SetActiveWindow(top->handle);
        // The actions go through WM_SYSCOMMAND instead of being called directly, so the window can
        // handle or block them.
        if (hit == HTCAPTION) {
            send(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
            // HTBOTTOMRIGHT (17) becomes SC_SIZE with 8 in its low bits.
            send(w, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), lParam);
        } else if (hit == HTSYSMENU) {
            send(w, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
        } else if (hit == HTHSCROLL || hit == HTVSCROLL) {
            send_scroll_command(w, hit, lParam);
        } else if (hit == HTCLOSE) {
            track_caption_button(w, hit, SC_CLOSE);
        } else if (hit == HTMINBUTTON && (w->style & WS_MINIMIZEBOX)) {
            track_caption_button(w, hit, SC_MINIMIZE);
        } else if (hit == HTMAXBUTTON && (w->style & WS_MAXIMIZEBOX)) {
            track_caption_button(w, hit, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption toggles: a maximized or minimized window is restored,
        // another one is maximized.
        if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            send(w, WM_SYSCOMMAND,
                 (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (hit == HTSYSMENU)
            send(w, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (hit == HTHSCROLL || hit == HTVSCROLL)
            send_scroll_command(w, hit, lParam); // a second press on a bar is a press too
        return 0;
    case WM_NCRBUTTONUP:
        if (hit == HTCAPTION || hit == HTSYSMENU)
            send(w, WM_CONTEXTMENU, static_cast<WPARAM>(w->handle.value), lParam);
        return 0;
    default:
        return 0;
    }
}

namespace {

// An Alt+letter that opens nothing: the top-level window hears of it as a
// character of its window menu and answers what to do (0: a beep).
void offer_menu_char(Window* top, unsigned char character) {
    if (!top || top == desktop()) {
        beep(0);
        return;
    }
    // The handle outlives the window, which the WM_MENUCHAR handler may destroy.
    HWND handle = top->handle;
    HMENU menu = GetSystemMenu(handle, FALSE);
    LRESULT answer = send(top, WM_MENUCHAR, MAKEWPARAM(character, MF_SYSMENU), (LPARAM)menu);
    // The high word of the answer says what to do; the low word is the position of the chosen
    // item, not its command id.
    switch (HIWORD(answer)) {
    case MNC_EXECUTE: {
        // GetMenuItemID gives -1 for an item that opens a submenu or does not exist, and then
        // nothing is sent.
        UINT id = menu ? GetMenuItemID(menu, LOWORD(answer)) : UINT(-1);
        if (id != UINT(-1) && find_window(handle)) SendMessage(handle, WM_SYSCOMMAND, id, 0);
        return;
    }
    case MNC_CLOSE:
    case MNC_SELECT:
        // No menu is open to close or to move in.
        return;
    default:
        beep(0);
        return;
    }
}

} // namespace

LRESULT default_key(Window* w, UINT message, WPARAM vk, LPARAM lParam) {
    Window* top = top_level_of(w);
    // Bit 29 is the context code, set while Alt is held. F10 alone also arrives as WM_SYSKEYDOWN,
    // but with the bit clear.
    bool alt = (lParam >> 29) & 1;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (vk == VK_F4 && alt) {
            // The command goes to the top-level window, so Alt+F4 pressed in a child control
            // closes the whole window.
            if (top) send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        // Windows here have no menu bar to enter with a lone Alt or F10.
        return 0;
    case WM_SYSCHAR:
        // For WM_SYSCHAR, vk holds a character, not a virtual key. Alt+Space opens the system
        // menu; Return, Escape and Tab are left out so they cause no beep.
        if (vk == ' ' && top)
            send(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        else if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB)
            offer_menu_char(top, static_cast<unsigned char>(vk));
        return 0;
    default:
        return 0;
    }
}

} // namespace zw::win
