// DispatchMessage and TranslateMessage.
#include <cstring>

#include "messaging.h"
#include "painting.h"
#include "timers.h"
#include "win/errors.h"
#include "win/input.h"
#include "win/keyboard_state.h"
#include "window_table.h"

using namespace zw::win;

// A timer message with a callback goes to that callback, even without a window. Other messages go
// to their window's procedure, and those without a window return 0.
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // Only a live timer's callback runs (the message may be stale).
        if (timer_callback_valid(msg->hwnd, msg->wParam, proc))
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    Window* w = checked_window(msg->hwnd);
    if (!w) return 0;
    // A window's procedure runs on the thread that owns the window, so a message for another
    // thread's window is refused.
    if (w->thread_id != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (msg->message == WM_PAINT) {
        // The handler may destroy its own window. The hold covers the record during the call, and
        // the lookup afterwards decides whether there is still a window to finish painting for.
        auto keep = hold(w);
        w->began_paint = false;
        LRESULT r = call_procedure(w, w->proc, WM_PAINT, msg->wParam, msg->lParam);
        if (find_window(msg->hwnd)) after_paint_dispatch(w);
        return r;
    }
    return call_procedure(w, w->proc, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    bool sys = msg->message == WM_SYSKEYDOWN;
    BYTE state[256];
    GetKeyboardState(state);
    if (sys) {
        // Alt+key gives the key's own character as WM_SYSCHAR.
        state[VK_MENU] = state[VK_LMENU] = state[VK_RMENU] = 0;
    }
    WORD chars[2]{};
    UINT scan = (static_cast<DWORD>(msg->lParam) >> 16) & 0xFF;
    int n = ToAscii(static_cast<UINT>(msg->wParam), scan, state, chars, 0);
    if (n == 0) return FALSE;
    ThreadState& t = this_thread();
    // A negative count means a dead key, such as an accent waiting for its letter.
    if (n < 0) {
        post_to_thread(t, MSG{msg->hwnd, static_cast<UINT>(sys ? WM_SYSDEADCHAR : WM_DEADCHAR),
                              chars[0] & 0xFFu, msg->lParam, msg->time, msg->pt});
        return TRUE;
    }
    // Two characters come back when a dead key does not combine with the next key. peek looks at
    // posted messages before input, so they arrive ahead of the following key.
    for (int i = 0; i < n; ++i)
        post_to_thread(t, MSG{msg->hwnd, static_cast<UINT>(sys ? WM_SYSCHAR : WM_CHAR),
                              chars[i] & 0xFFu, msg->lParam, msg->time, msg->pt});
    return TRUE;
}
