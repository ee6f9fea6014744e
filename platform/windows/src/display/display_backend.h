// Display backends: where top-level windows' surfaces are shown and where
// input comes from. The headless backend keeps a virtual screen in memory
// (composed on demand); the SDL backend shows each top-level window as its
// own borderless window.
#pragma once

#include <memory>

#include "win/types.h"

namespace zw::gdi {
class Surface;
}

namespace zw::win::display {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual void pump_events() {}
    // Called by a thread about to block for messages: false when events of
    // the display already wait (the thread looks at its queue again); else
    // the backend sees to waking the thread when its events arrive.
    virtual bool ready_to_block() { return true; }
    virtual void present() {}
};

// The active backend: chosen from ZENLA_DISPLAY (headless|sdl) on first use,
// headless when unset and there is no DISPLAY.
Backend& backend();
std::unique_ptr<Backend> make_sdl_backend(); // nullptr when SDL cannot start

// Composes the visible top-level windows onto the screen surface, with
// what was drawn on the screen itself above them.
void compose_screen();

// Drawings on the whole screen (GetDC(NULL)), kept above the windows until
// those windows are drawn again. Composition calls the first two around
// laying the windows on the screen.
void before_composition(const zw::gdi::Surface& screen);
void after_composition(zw::gdi::Surface& screen);
// Copies the drawings inside `area` (screen coordinates) onto `target`,
// whose pixel (target_x, target_y) stands for the area's top-left corner.
void lay_drawings_over(zw::gdi::Surface& target, const RECT& area, int target_x, int target_y);
// Some drawing shows, or the screen was drawn on since the last composition.
bool screen_drawings_shown();
// A screen DC is about to draw (`writes`) or be read.
void screen_dc_used(bool writes);
// A window DC was handed out for this part of the screen: drawings there go
// at the next composition.
void window_drawn_again(const RECT& on_screen);
// Drops every drawing (tests start from a clean screen).
void forget_screen_drawings();

// The registered screen composer (zw/screen_composer.h) over `target`,
// which shows `area` of the screen.
void run_screen_composer(zw::gdi::Surface& target, const RECT& area);
bool screen_composer_set();

} // namespace zw::win::display
