// How long a process of the desktop waits for another one.
#pragma once

#include <cstdint>

namespace zw::desktop {

// A receiver that has not looked at its messages for this long while a
// send waits for it counts as hung: the send returns 0. 30 seconds unless
// the environment variable ZENLA_HUNG_TIMEOUT_MS (or a test) says otherwise.
std::uint32_t hung_timeout_ms();
void set_hung_timeout_ms(std::uint32_t ms);

// How often a receiver tells a waiting sender that it still looks at its
// messages, and how long a sender waits without hearing anything (a process
// that is stopped answers nothing at all).
std::uint32_t keep_alive_interval_ms();
std::uint32_t silence_limit_ms();

} // namespace zw::desktop
