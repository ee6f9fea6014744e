/*
 * Picks the display backend on first use and forwards the queue's calls to it. Whichever call
 * reaches backend() first makes the choice, which then stays. present() also notes the time for
 * the calling thread, and present_if_due() compares against it.
 */
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "display.h"
#include "display_backend.h"

namespace zw::win::display {

namespace {

class Headless final : public Backend {
  public:
    const char* name() const override { return "headless"; }
};

std::unique_ptr<Backend>& slot() {
    // Never deleted, so the backend can still be used while other statics are destroyed at exit.
    static auto* b = new std::unique_ptr<Backend>;
    return *b;
}

// When the calling thread last presented (a thread shows its own windows).
thread_local std::chrono::steady_clock::time_point t_last_present{};
constexpr std::chrono::milliseconds kFrameTime{50};

std::unique_ptr<Backend> choose() {
    const char* env = std::getenv("ZENLA_DISPLAY");
    // A set ZENLA_DISPLAY decides alone: any value but "sdl" means headless, even when DISPLAY is
    // set.
    bool want_sdl = env ? std::strcmp(env, "sdl") == 0 : std::getenv("DISPLAY") != nullptr;
    if (want_sdl)
        if (auto sdl = make_sdl_backend()) return sdl;
    return std::make_unique<Headless>();
}

} // namespace

Backend& backend() {
    auto& b = slot();
    if (!b) b = choose();
    return *b;
}

void pump_events() {
    backend().pump_events();
}
bool ready_to_block() {
    return backend().ready_to_block();
}
void present() {
    t_last_present = std::chrono::steady_clock::now();
    backend().present();
}
void present_if_due() {
    if (std::chrono::steady_clock::now() - t_last_present >= kFrameTime) present();
}

} // namespace zw::win::display
