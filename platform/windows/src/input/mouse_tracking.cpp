/*
 * Keeps one tracking request per thread and turns it into leave and hover messages.
 * TrackMouseEvent stores the request in the ThreadState, track_mouse_move ends it or restarts the
 * hover time as the mouse moves, and tracking_tick posts the hover message once hover_due has
 * passed. A null hwnd means that nothing is tracked, so a request is dropped by assigning an empty
 * MouseTracking.
 */
#include "mouse_tracking.h"

#include <cstdlib>

#include "clock_bridge.h"
#include "cursor_state.h"
#include "geometry.h"
#include "messaging.h"
#include "win/input.h"
#include "window_table.h"

namespace zw::win {

namespace {

constexpr DWORD kDefaultHoverMs = 400;
constexpr int kHoverSlop = 2; // half of the 4 x 4 hover rectangle
constexpr UINT kNcMouseLeave = 0x02A2;
constexpr UINT kNcMouseHover = 0x02A0;

MouseTracking& tracking(ThreadState& t) {
    return t.tracking;
}

void post_leave(ThreadState& t) {
    MouseTracking& m = tracking(t);
    // A request for hover alone ends without a message. The state is cleared either way, so a
    // request reports at most one leave.
    if (m.flags & TME_LEAVE)
        post_to_thread(
            t, MSG{m.hwnd,
                   (m.flags & TME_NONCLIENT) ? kNcMouseLeave : static_cast<UINT>(WM_MOUSELEAVE), 0,
                   0, clock::ticks(), cursor_position()});
    m = MouseTracking{};
}

} // namespace

void track_mouse_move(ThreadState& t, HWND target, int hit, POINT screen) {
    MouseTracking& m = tracking(t);
    if (!m.hwnd) return;
    // Client tracking also ends when the mouse enters the window's own frame, and non-client
    // tracking when it enters the client area.
    bool inside =
        target == m.hwnd && ((m.flags & TME_NONCLIENT) ? hit != HTCLIENT : hit == HTCLIENT);
    if (!inside) {
        post_leave(t);
        return;
    }
    // hover_pt is an anchor, not the last position. Drifting one pixel at a time leaves it alone
    // for two pixels, and the third restarts the hover time.
    if (std::abs(screen.x - m.hover_pt.x) > kHoverSlop ||
        std::abs(screen.y - m.hover_pt.y) > kHoverSlop) {
        m.hover_pt = screen;
        m.hover_due = clock::now_ms() + m.hover_ms;
    }
}

void tracking_tick(ThreadState& t) {
    MouseTracking& m = tracking(t);
    if (!m.hwnd || !(m.flags & TME_HOVER) || clock::now_ms() < m.hover_due) return;
    Window* w = find_window(m.hwnd);
    if (!w) {
        m = MouseTracking{};
        return;
    }
    POINT p = cursor_position();
    LPARAM lp;
    if (m.flags & TME_NONCLIENT) {
        // A non-client hover carries screen coordinates, a client hover coordinates relative to
        // the client area.
        lp = MAKELPARAM(p.x, p.y);
    } else {
        POINT o = client_origin(w);
        lp = MAKELPARAM(p.x - o.x, p.y - o.y);
    }
    post_to_thread(
        t, MSG{m.hwnd, (m.flags & TME_NONCLIENT) ? kNcMouseHover : static_cast<UINT>(WM_MOUSEHOVER),
               0, lp, clock::ticks(), p});
    // Hover fires once per request, while a leave still asked for keeps the request alive.
    m.flags &= ~static_cast<DWORD>(TME_HOVER);
    if (!(m.flags & TME_LEAVE)) m = MouseTracking{};
}

std::optional<std::uint64_t> next_hover_due(const ThreadState& t) {
    if (!t.tracking.hwnd || !(t.tracking.flags & TME_HOVER)) return std::nullopt;
    return t.tracking.hover_due;
}

} // namespace zw::win

using namespace zw::win;

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT event) {
    if (!event || event->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
    ThreadState& t = this_thread();
    MouseTracking& m = t.tracking;
    if (event->dwFlags & TME_QUERY) {
        event->dwFlags = m.hwnd ? m.flags : 0;
        event->hwndTrack = m.hwnd;
        event->dwHoverTime = m.hover_ms;
        return TRUE;
    }
    if (event->dwFlags & TME_CANCEL) {
        // Cancelling for a window that is not tracked changes nothing and still succeeds.
        if (m.hwnd == event->hwndTrack) {
            m.flags &= ~(event->dwFlags & (TME_LEAVE | TME_HOVER));
            if (!(m.flags & (TME_LEAVE | TME_HOVER))) m = MouseTracking{};
        }
        return TRUE;
    }
    Window* w = checked_window(event->hwndTrack);
    if (!w) return FALSE;
    // A request for another window replaces the old one without a leave message. For the same
    // window the flags add up, so asking for hover after leave keeps both.
    if (m.hwnd && m.hwnd != event->hwndTrack) m = MouseTracking{};
    m.hwnd = event->hwndTrack;
    m.flags |= event->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT);
    m.hover_ms = event->dwHoverTime == HOVER_DEFAULT || event->dwHoverTime == 0
                     ? kDefaultHoverMs
                     : event->dwHoverTime;
    m.hover_pt = cursor_position();
    m.hover_due = clock::now_ms() + m.hover_ms;
    // A window the mouse is not over hears at once that it left.
    POINT p = cursor_position();
    RECT r = (m.flags & TME_NONCLIENT) ? window_rect_on_screen(w) : client_rect_on_screen(w);
    if (!rect_contains(r, p)) post_leave(t);
    return TRUE;
}
