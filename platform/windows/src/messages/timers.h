// Window and thread timers on the platform clock. A timer produces WM_TIMER
// only when the queue has nothing else and it is due, and it counts again
// from the moment its WM_TIMER is taken: a timer never has more than one
// WM_TIMER pending.
#pragma once

#include <cstdint>
#include <optional>

#include "thread_state.h"

namespace zw::win {

std::optional<MSG> take_due_timer(ThreadState& t, HWND filter, bool remove);
std::optional<std::uint64_t> next_timer_due(const ThreadState& t);
// A window's timers end with it.
void kill_window_timers(HWND hwnd);
// DispatchMessage runs a timer's callback only while the timer exists.
bool timer_callback_valid(HWND hwnd, UINT_PTR id, TIMERPROC proc);

} // namespace zw::win
