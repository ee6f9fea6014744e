// Sending messages to window procedures and taking messages from queues.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "thread_state.h"
#include "window_object.h"

namespace zw::win {

// Sends to a window of any thread of the process (another thread's window
// runs the message on its own thread while this one waits and serves
// what is sent to it meanwhile).
LRESULT send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a call on the thread that owns the window (the caller waits and
// serves what is sent to it meanwhile); 0 without a window.
LRESULT run_on_window_thread(Window* w, std::function<LRESULT()> task);
// The same on a thread named by its id; false when the layer knows no such thread.
bool run_on_thread(DWORD thread_id, std::function<LRESULT()> task, LRESULT* result = nullptr);
// Calls a procedure for a window of this thread, with the call hooks.
LRESULT call_procedure(Window* w, WNDPROC proc, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the messages other threads sent to this one.
void serve_incoming_sends(ThreadState& t);

// Puts a message in a thread's posted queue.
bool post_to_thread(ThreadState& t, const MSG& msg);

// The next message for the filters, or none. `remove` as PM_REMOVE.
bool peek(MSG* out, HWND filter, UINT min, UINT max, bool remove);
// Blocks until something may have arrived for this thread (or, on a test
// clock, moves the clock to the next due time).
void wait_for_messages(ThreadState& t);

// Message-range filter test as GetMessage applies it (0, 0 = everything).
inline bool in_range(UINT message, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

// The window filter (HWND)-1: only messages without a window.
inline constexpr HWND kThreadOnly = HWND(0xFFFFFFFFu);

// Window filter test as GetMessage applies it (0 = every window; a window
// takes the messages of its children too).
inline bool hwnd_matches(HWND filter, HWND hwnd) {
    if (!filter) return true;
    if (filter == kThreadOnly) return !hwnd;
    return filter == hwnd || IsChild(filter, hwnd);
}

} // namespace zw::win
