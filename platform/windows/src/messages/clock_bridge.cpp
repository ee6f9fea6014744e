/*
 * Forwards the windowing layer's clock calls to zw::clock, except for ticks, which asks
 * GetTickCount. Switching back to the real clock ignores start_ms.
 */
#include "clock_bridge.h"

#include "win/time.h"
#include "zw/clock.h"

namespace zw::win::clock {

std::uint64_t now_ms() {
    return zw::clock::now_ms();
}
DWORD ticks() {
    return GetTickCount();
}
bool is_manual() {
    return zw::clock::is_manual();
}
void advance_to(std::uint64_t t) {
    zw::clock::advance_to(t);
}

void use_manual(bool manual, std::uint64_t start_ms) {
    if (manual)
        zw::clock::use_manual(start_ms);
    else
        zw::clock::use_real();
}

} // namespace zw::win::clock
