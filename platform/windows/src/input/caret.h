// The caret: one per thread, blinking by XOR on the platform clock.
#pragma once

#include <cstdint>
#include <optional>

#include "thread_state.h"

namespace zw::win {

void caret_tick(ThreadState& t);
std::optional<std::uint64_t> next_caret_blink(const ThreadState& t);
void forget_caret_window(HWND hwnd);
void hide_caret_for_paint(HWND hwnd);
void show_caret_after_paint(HWND hwnd);

} // namespace zw::win
