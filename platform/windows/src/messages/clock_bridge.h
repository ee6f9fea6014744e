// The platform clock as the windowing layer uses it: timers, the caret,
// double clicks and waits all read it, and a test that steps it moves each
// due time into the past in turn.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace zw::win::clock {

// Milliseconds on the platform clock, never wrapping.
std::uint64_t now_ms();
// The same instant as GetTickCount reports it (wraps at 2^32).
DWORD ticks();
// True when tests drive the clock by hand.
bool is_manual();
// Manual clock only: moves the clock forward to `t` (never back).
void advance_to(std::uint64_t t);
// Test support: switch to a hand-driven clock starting at `start_ms`, or
// back to the real one.
void use_manual(bool manual, std::uint64_t start_ms);

} // namespace zw::win::clock
