/*
 * Keeps the mouse cursor's state for the process and turns simulated input into queued events.
 * Position, shape, show count and clip rectangle are shared by all threads, while the capture
 * belongs to the calling thread. move_cursor is the one place that writes the position, so the
 * limits hold for every change. SetCursorPos, mouse_event and keybd_event do not write it
 * themselves: they stamp an InputEvent with the clock and queue it. DragDetect runs its own
 * message loop on top of the capture.
 */
#include <algorithm>

#include "clock_bridge.h"
#include "cursor_state.h"
#include "geometry.h"
#include "input_queue.h"
#include "messaging.h"
#include "screen_metrics.h"
#include "thread_state.h"
#include "win/errors.h"
#include "win/input.h"
#include "win/paint.h"
#include "window_table.h"

namespace zw::win {

namespace {

POINT g_pos{0, 0};
HCURSOR g_cursor;
int g_show_count = 0;
bool g_clipped = false;
RECT g_clip{};
UINT g_double_click_ms = 500;
bool g_swapped = false;

} // namespace

POINT cursor_position() {
    return g_pos;
}

void move_cursor(POINT p) {
    // The right and bottom edges are exclusive: on a screen 640 wide, x = 700 becomes 639.
    // std::max keeps the upper bound from falling below the lower one when the rectangle is empty,
    // which std::clamp does not allow.
    RECT limit = g_clipped ? g_clip : screen_rect();
    p.x = std::clamp<LONG>(p.x, limit.left, std::max(limit.left, limit.right - 1));
    p.y = std::clamp<LONG>(p.y, limit.top, std::max(limit.top, limit.bottom - 1));
    g_pos = p;
}

HCURSOR current_cursor() {
    return g_cursor;
}
int cursor_show_count() {
    return g_show_count;
}
UINT double_click_time() {
    return g_double_click_ms;
}

} // namespace zw::win

using namespace zw::win;

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    return old;
}

HCURSOR GetCursor() {
    return g_cursor;
}

int ShowCursor(BOOL show) {
    // A counter, not a switch: starting from 0, two hides give -2, and two shows are needed to get
    // back to 0. The new count is returned.
    return show ? ++g_show_count : --g_show_count;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = g_pos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // As on the target system, the move reaches the window under the cursor.
    InputEvent e{InputEvent::Kind::MouseMove};
    e.pt = {x, y};
    e.time = clock::ticks();
    queue_input(e);
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    if (!rect) {
        g_clipped = false;
    } else {
        RECT screen = screen_rect();
        // Cut down to the screen, so a larger rectangle cannot let the cursor leave it.
        g_clip = {std::max(rect->left, screen.left), std::max(rect->top, screen.top),
                  std::min(rect->right, screen.right), std::min(rect->bottom, screen.bottom)};
        g_clipped = true;
        // Run after the clip is in force, to pull a cursor that is now outside back in at once.
        move_cursor(g_pos);
    }
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    *rect = g_clipped ? g_clip : screen_rect();
    return TRUE;
}

UINT GetDoubleClickTime() {
    return g_double_click_ms;
}

BOOL SetDoubleClickTime(UINT ms) {
    g_double_click_ms = ms ? ms : 500;
    return TRUE;
}

BOOL SwapMouseButton(BOOL swap) {
    bool old = g_swapped;
    g_swapped = swap != 0;
    return old ? TRUE : FALSE;
}

HWND SetCapture(HWND hwnd) {
    ThreadState& t = this_thread();
    HWND old = find_window(t.capture) ? t.capture : HWND();
    Window* w = hwnd ? checked_window(hwnd) : nullptr;
    if (hwnd && !w) return HWND();
    if (old == hwnd) return old;
    // Stored before WM_CAPTURECHANGED is sent, so GetCapture in that handler already gives the new
    // window. A null handle gets this far too and gives the capture up.
    t.capture = hwnd;
    if (Window* o = find_window(old))
        send(o, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd.value));
    return old;
}

BOOL ReleaseCapture() {
    ThreadState& t = this_thread();
    HWND old = t.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and the calls do not recurse.
    t.capture = HWND();
    if (Window* o = find_window(old)) send(o, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND h = this_thread().capture;
    return find_window(h) ? h : HWND();
}

// The extra 1 makes up for the exclusive right and bottom edges: with a drag width of 4 around x =
// 100, the rectangle runs from 96 to 105, so 96 to 104 still count as no drag.
BOOL DragDetect(HWND hwnd, POINT point) {
    // Waits (in its own loop) until the mouse leaves the drag rectangle or
    // the button comes up.
    RECT drag{point.x - system_metric(SM_CXDRAG), point.y - system_metric(SM_CYDRAG),
              point.x + system_metric(SM_CXDRAG) + 1, point.y + system_metric(SM_CYDRAG) + 1};
    // With the capture set, moves outside the window keep arriving here, which the test for
    // leaving the rectangle depends on.
    SetCapture(hwnd);
    MSG msg;
    BOOL result = FALSE;
    for (;;) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // GetMessage has consumed the WM_QUIT; it is posted again with its exit code so that
            // the caller's loop ends as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            if (!rect_contains(drag, msg.pt)) {
                result = TRUE;
                break;
            }
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            break;
        } else if (msg.message != WM_LBUTTONDOWN) {
            // Other messages are dispatched as usual, so painting and timers go on during the
            // wait. Mouse moves and button presses are swallowed.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    ReleaseCapture();
    return result;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
    InputEvent e{(flags & KEYEVENTF_KEYUP) ? InputEvent::Kind::KeyUp : InputEvent::Kind::KeyDown};
    e.vk = vk;
    e.scan = scan;
    e.extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
    e.time = clock::ticks();
    queue_input(e);
}

// One call may carry a move and several button changes. The move is queued first, then one event
// for each button flag that is set.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR) {
    POINT p = cursor_position();
    if (flags & MOUSEEVENTF_MOVE) {
        // The product is formed in 64 bits, as 65535 times a large screen size would overflow 32.
        // On a screen 640 wide, 32768 maps to 320 and 65535 to 639.
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            // Absolute positions are normalised to 0..65535 across the screen.
            p = {static_cast<LONG>(static_cast<long long>(dx) * screen_width() / 65536),
                 static_cast<LONG>(static_cast<long long>(dy) * screen_height() / 65536)};
        } else {
            // Relative steps arrive as unsigned values; the cast turns 0xFFFFFFFF back into -1, a
            // step to the left.
            p.x += static_cast<LONG>(dx);
            p.y += static_cast<LONG>(dy);
        }
        InputEvent e{InputEvent::Kind::MouseMove};
        e.pt = p;
        e.time = clock::ticks();
        queue_input(e);
    }
    struct Bit {
        DWORD flag;
        InputEvent::Kind kind;
        int button;
    };
    // Each button's press stands before its release, so a call with both flags queues a click in
    // the right order.
    for (Bit b : {Bit{MOUSEEVENTF_LEFTDOWN, InputEvent::Kind::ButtonDown, 0},
                  Bit{MOUSEEVENTF_LEFTUP, InputEvent::Kind::ButtonUp, 0},
                  Bit{MOUSEEVENTF_RIGHTDOWN, InputEvent::Kind::ButtonDown, 1},
                  Bit{MOUSEEVENTF_RIGHTUP, InputEvent::Kind::ButtonUp, 1},
                  Bit{MOUSEEVENTF_MIDDLEDOWN, InputEvent::Kind::ButtonDown, 2},
                  Bit{MOUSEEVENTF_MIDDLEUP, InputEvent::Kind::ButtonUp, 2}}) {
        if (!(flags & b.flag)) continue;
        InputEvent e{b.kind};
        e.pt = cursor_position();
        e.button = b.button;
        e.time = clock::ticks();
        queue_input(e);
    }
}
