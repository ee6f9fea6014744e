/*
 * Drags a window by its caption or its edges in a nested message loop that returns only when the
 * drag is over. Each mouse move builds a new rectangle from the starting one, offers it to the
 * window in screen coordinates as WM_MOVING or WM_SIZING, and applies whatever the window left in
 * it. Mouse capture keeps the moves coming and is also a stop signal: once another window takes
 * it, the loop ends.
 */
#include "move_size_loop.h"

#include <algorithm>

#include "geometry.h"
#include "messaging.h"
#include "thread_state.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"

namespace zw::win {

namespace {

// Which edges a size hit code moves.
struct Edges {
    bool left = false, top = false, right = false, bottom = false;
};

// A code that is no sizing edge moves nothing, so proposed() then returns the start rectangle
// unchanged.
Edges edges_of(int hit) {
    switch (hit) {
    case HTLEFT:
        return {true, false, false, false};
    case HTRIGHT:
        return {false, false, true, false};
    case HTTOP:
        return {false, true, false, false};
    case HTBOTTOM:
        return {false, false, false, true};
    case HTTOPLEFT:
        return {true, true, false, false};
    case HTTOPRIGHT:
        return {false, true, true, false};
    case HTBOTTOMLEFT:
        return {true, false, false, true};
    case HTBOTTOMRIGHT:
        return {false, false, true, true};
    default:
        return {};
    }
}

// Both series of codes run in the same order, so one offset converts them: HTLEFT (10) gives
// WMSZ_LEFT (1) and HTBOTTOMRIGHT (17) gives WMSZ_BOTTOMRIGHT (8).
WPARAM sizing_edge(int hit) {
    return static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT);
}

RECT proposed(const RECT& start, int hit, int dx, int dy, const MINMAXINFO& mmi) {
    RECT r = start;
    if (hit == HTCAPTION) return rect_offset(r, dx, dy);
    Edges e = edges_of(hit);
    // The opposite edge stays put and the track sizes limit this one. With left 100, right 400 and
    // a minimum width of 120, a dx of 250 asks for 350 but is held at 280.
    if (e.left)
        r.left = std::clamp<LONG>(start.left + dx, start.right - mmi.ptMaxTrackSize.x,
                                  start.right - mmi.ptMinTrackSize.x);
    if (e.right)
        r.right = std::clamp<LONG>(start.right + dx, start.left + mmi.ptMinTrackSize.x,
                                   start.left + mmi.ptMaxTrackSize.x);
    if (e.top)
        r.top = std::clamp<LONG>(start.top + dy, start.bottom - mmi.ptMaxTrackSize.y,
                                 start.bottom - mmi.ptMinTrackSize.y);
    if (e.bottom)
        r.bottom = std::clamp<LONG>(start.bottom + dy, start.top + mmi.ptMinTrackSize.y,
                                    start.top + mmi.ptMaxTrackSize.y);
    return r;
}

// WM_MOVING and WM_SIZING work in screen coordinates.
RECT to_screen(Window* w, RECT r) {
    if (w->parent && w->parent != desktop()) {
        POINT o = client_origin(w->parent);
        r = rect_offset(r, o.x, o.y);
    }
    return r;
}
RECT from_screen(Window* w, RECT r) {
    if (w->parent && w->parent != desktop()) {
        POINT o = client_origin(w->parent);
        r = rect_offset(r, -o.x, -o.y);
    }
    return r;
}

} // namespace

void run_move_size_loop(Window* w, int hit, POINT start_pt) {
    HWND hwnd = w->handle;
    if ((w->style & WS_MAXIMIZE) || (hit != HTCAPTION && !(w->style & WS_THICKFRAME))) return;
    send(w, WM_ENTERSIZEMOVE, 0, 0);
    // The handler may have destroyed the window, so the saved handle is looked up before w is used
    // again.
    if (!find_window(hwnd)) return;
    RECT start = w->rect;
    MINMAXINFO mmi = min_max_info(w);
    SetCapture(hwnd);
    ThreadState& t = this_thread();
    ++t.modal_loops;
    MSG msg;
    bool done = false;
    while (!done && find_window(hwnd) && GetCapture() == hwnd) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // GetMessage has consumed WM_QUIT; posting it again lets the outer message loop end
            // too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            RECT r = to_screen(
                w, proposed(start, hit, msg.pt.x - start_pt.x, msg.pt.y - start_pt.y, mmi));
            if (hit == HTCAPTION)
                send(w, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            else
                send(w, WM_SIZING, sizing_edge(hit), reinterpret_cast<LPARAM>(&r));
            // This leaves only the switch; the loop condition then finds the window gone and
            // stops.
            if (!find_window(hwnd)) break;
            // The handler may have edited r, for instance to snap it, so the result is read back
            // from there.
            r = from_screen(w, r);
            set_window_pos(w, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE | (hit == HTCAPTION ? SWP_NOSIZE : 0));
            break;
        }
        case WM_LBUTTONUP:
            done = true;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                // Escape puts back both position and size, while Return keeps what the last move
                // applied.
                set_window_pos(w, HWND(), start.left, start.top, start.right - start.left,
                               start.bottom - start.top, SWP_NOZORDER | SWP_NOACTIVATE);
                done = true;
            } else if (msg.wParam == VK_RETURN) {
                done = true;
            }
            break;
        // These are dropped so that clicks and typing don't reach a window in mid-drag.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            break;
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    --t.modal_loops;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (find_window(hwnd)) send(w, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace zw::win
