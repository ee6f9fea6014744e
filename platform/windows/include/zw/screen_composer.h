// What the display hardware lays over the windows at composition, such as a
// video overlay: a lower layer than the one that produces it, so the
// producer registers itself here. The composer is called at every
// composition of the headless screen, and for each top-level window the SDL
// backend shows, with the surface that shows `area` of the screen (its pixel
// (0, 0) stands for the area's top-left corner).
#pragma once

#include <functional>
#include <memory>

#include "win/types.h"

namespace zw::gdi {
class Surface;
}

namespace zw::win {

using ScreenComposer = std::function<void(zw::gdi::Surface& target, const RECT& area)>;

// One composer per process; an empty function removes it.
void set_screen_composer(ScreenComposer composer);
// What the composer shows changed: the screen is composed and shown again.
void screen_composer_changed();

// The screen's pixels for direct reading or writing (a primary surface
// lock), brought up to date with the windows like a screen DC. After
// writing, call screen_pixels_written().
std::shared_ptr<zw::gdi::Surface> screen_pixels(bool writes);
void screen_pixels_written();

} // namespace zw::win
