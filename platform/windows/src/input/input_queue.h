// Turning raw mouse and keyboard events into window messages as the queue
// reaches them: the target window, hit testing, the mouse hook, mouse
// activation, WM_SETCURSOR, double clicks and the key state.
#pragma once

#include <optional>

#include "thread_state.h"

namespace zw::win {

std::optional<MSG> take_input(ThreadState& t, HWND filter, UINT min, UINT max, bool remove);
// Adds an event to the input of the thread that owns the windows
// (the calling thread) and updates the physical key and button state.
void queue_input(const InputEvent& e);

} // namespace zw::win
