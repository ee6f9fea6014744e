// Display backends: where top-level windows' surfaces are shown and where
// input comes from. The headless backend keeps a virtual screen in memory
// (composed on demand); the SDL backend shows each top-level window as its
// own borderless window.
#pragma once

#include <memory>

namespace zw::win::display {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual void pump_events() {}
    virtual bool needs_polling() const { return false; }
    virtual void present() {}
};

// The active backend: chosen from ZENLA_DISPLAY (headless|sdl) on first use,
// headless when unset and there is no DISPLAY.
Backend& backend();
std::unique_ptr<Backend> make_sdl_backend(); // nullptr when SDL cannot start

// Composes the visible top-level windows onto the screen surface.
void compose_screen();

} // namespace zw::win::display
