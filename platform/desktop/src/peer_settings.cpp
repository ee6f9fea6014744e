/*
 * Holds the hung timeout and derives the other two waits from it at each call, so a change counts
 * at once.
 */
#include "peer_settings.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace zw::desktop {

namespace {

std::uint32_t initial_hung_timeout() {
    if (const char* v = std::getenv("ZENLA_HUNG_TIMEOUT_MS")) {
        char* end = nullptr;
        unsigned long ms = std::strtoul(v, &end, 10);
        // "5000ms", an empty value and an overflowing number all fail here and leave the default.
        if (end && *end == 0 && ms >= 10 && ms <= 3600000) return static_cast<std::uint32_t>(ms);
    }
    return 30000;
}

std::atomic<std::uint32_t>& hung() {
    static std::atomic<std::uint32_t> value{initial_hung_timeout()};
    return value;
}

} // namespace

std::uint32_t hung_timeout_ms() {
    return hung().load();
}

void set_hung_timeout_ms(std::uint32_t ms) {
    hung().store(std::max<std::uint32_t>(ms, 10));
}

std::uint32_t keep_alive_interval_ms() {
    // A timeout of 30000 gives 1000, 1500 gives 500, and 10 gives 10.
    return std::clamp<std::uint32_t>(hung_timeout_ms() / 3, 10, 1000);
}

std::uint32_t silence_limit_ms() {
    // Longer than any receiver's keep-alive interval, whatever its own setting.
    return hung_timeout_ms() + 3000;
}

} // namespace zw::desktop
