/*
 * Keeps one process-wide callback that paints over composed surfaces, and marks the screen dirty
 * when it changes so that the next present shows the result.
 */
#include "zw/screen_composer.h"

#include <mutex>
#include <utility>

#include "display_backend.h"
#include "surfaces.h"
#include "zw/gdi_surface.h"

namespace zw::win {
namespace {

std::mutex g_lock;
ScreenComposer g_composer;

} // namespace

void set_screen_composer(ScreenComposer composer) {
    {
        std::lock_guard lock(g_lock);
        g_composer = std::move(composer);
    }
    mark_screen_dirty();
}

void screen_composer_changed() {
    mark_screen_dirty();
}

std::shared_ptr<zw::gdi::Surface> screen_pixels(bool writes) {
    // Goes first because it may compose the screen, which can replace the surface returned below.
    display::screen_dc_used(writes);
    return zw::gdi::screen_surface();
}

void screen_pixels_written() {
    mark_screen_shown_changed();
}

namespace display {

void run_screen_composer(zw::gdi::Surface& target, const RECT& area) {
    ScreenComposer composer;
    {
        // Copied so that the callback runs without the lock; it could otherwise deadlock by
        // calling set_screen_composer.
        std::lock_guard lock(g_lock);
        composer = g_composer;
    }
    if (composer) composer(target, area);
}

bool screen_composer_set() {
    std::lock_guard lock(g_lock);
    return static_cast<bool>(g_composer);
}

} // namespace display
} // namespace zw::win
