// TrackMouseEvent: WM_MOUSELEAVE when the mouse leaves the tracked window,
// WM_MOUSEHOVER when it rests on it for the hover time.
#pragma once

#include <cstdint>
#include <optional>

#include "thread_state.h"

namespace zw::win {

// A mouse message about to go to `target` (hit: HTCLIENT or another code).
void track_mouse_move(ThreadState& t, HWND target, int hit, POINT screen);
// Posts WM_MOUSEHOVER when the hover time has passed.
void tracking_tick(ThreadState& t);
std::optional<std::uint64_t> next_hover_due(const ThreadState& t);

} // namespace zw::win
