// What programs draw on the whole screen (GetDC(NULL)) stays above the
// windows until those windows are drawn again. The screen surface holds the
// last composition; drawings on it are found by comparing it with the
// windows alone as last composed, kept with a mask, and laid over every
// later composition. A window DC handed out clears the drawings over that
// window at the next composition.
#include <algorithm>
#include <cstring>
#include <vector>

#include "display_backend.h"
#include "surfaces.h"
#include "zw/gdi_surface.h"

namespace zw::win::display {

namespace {

struct Drawings {
    bool tracking = false; // a screen DC was used: keep the windows' composition
    bool drawn = false;    // drawn on since the last composition
    bool any = false;      // some drawing shows
    std::unique_ptr<zw::gdi::Surface> windows; // the windows alone, as last composed
    std::unique_ptr<zw::gdi::Surface> pixels;  // the drawings' pixels
    std::vector<std::uint8_t> mask;            // 1 where a drawing shows
    std::vector<RECT> redrawn;                 // windows drawn again since, on the screen
};

Drawings& state() {
    static auto* d = new Drawings;
    return *d;
}

bool same_shape(const zw::gdi::Surface& a, const zw::gdi::Surface& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           a.bits_per_pixel() == b.bits_per_pixel();
}

// Takes the pixels where the screen differs from the windows as drawings.
void capture(const zw::gdi::Surface& screen, Drawings& d) {
    const int bytes = screen.bits_per_pixel() / 8, w = screen.width();
    d.any = false;
    for (int y = 0; y < screen.height(); ++y) {
        const std::uint8_t* s = screen.row(y);
        const std::uint8_t* base = d.windows->row(y);
        std::uint8_t* m = d.mask.data() + static_cast<std::size_t>(y) * w;
        if (std::memcmp(s, base, static_cast<std::size_t>(w) * bytes) == 0) {
            std::fill_n(m, w, std::uint8_t{0});
            continue;
        }
        std::uint8_t* keep = d.pixels->row(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t at = static_cast<std::size_t>(x) * bytes;
            m[x] = std::memcmp(s + at, base + at, bytes) != 0;
            if (m[x]) {
                std::memcpy(keep + at, s + at, bytes);
                d.any = true;
            }
        }
    }
}

void clear_redrawn(int width, int height, Drawings& d) {
    for (const RECT& r : d.redrawn) {
        int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.right, width);
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
            if (x0 < x1)
                std::fill(d.mask.begin() + y * width + x0, d.mask.begin() + y * width + x1, 0);
    }
    d.redrawn.clear();
    d.any = std::find(d.mask.begin(), d.mask.end(), 1) != d.mask.end();
}

} // namespace

void before_composition(const zw::gdi::Surface& screen) {
    Drawings& d = state();
    if (!d.tracking) return;
    if (!d.windows || !same_shape(*d.windows, screen)) {
        d.any = d.drawn = false;
        d.redrawn.clear();
        return;
    }
    if (d.drawn) capture(screen, d);
    d.drawn = false;
    if (d.any) clear_redrawn(screen.width(), screen.height(), d);
    d.redrawn.clear();
}

void after_composition(zw::gdi::Surface& screen) {
    Drawings& d = state();
    if (!d.tracking) return;
    if (!d.windows || !same_shape(*d.windows, screen)) {
        d.windows = std::make_unique<zw::gdi::Surface>(screen);
        d.pixels = std::make_unique<zw::gdi::Surface>(screen.width(), screen.height(),
                                                      screen.bits_per_pixel());
        d.mask.assign(static_cast<std::size_t>(screen.width()) * screen.height(), 0);
        d.any = false;
        return;
    }
    *d.windows = screen;
    if (!d.any) return;
    lay_drawings_over(screen, RECT{0, 0, screen.width(), screen.height()}, 0, 0);
}

void lay_drawings_over(zw::gdi::Surface& target, const RECT& area, int target_x, int target_y) {
    Drawings& d = state();
    if (!d.any || !d.pixels || target.bits_per_pixel() != d.pixels->bits_per_pixel()) return;
    const int bytes = target.bits_per_pixel() / 8, w = d.pixels->width();
    int x0 = std::max<int>(area.left, 0), x1 = std::min<int>(area.right, w);
    int y0 = std::max<int>(area.top, 0), y1 = std::min<int>(area.bottom, d.pixels->height());
    for (int y = y0; y < y1; ++y) {
        int ty = y - area.top + target_y;
        if (ty < 0 || ty >= target.height()) continue;
        const std::uint8_t* m = d.mask.data() + static_cast<std::size_t>(y) * w;
        for (int x = x0; x < x1; ++x) {
            int tx = x - area.left + target_x;
            if (!m[x] || tx < 0 || tx >= target.width()) continue;
            std::memcpy(target.row(ty) + static_cast<std::size_t>(tx) * bytes,
                        d.pixels->row(y) + static_cast<std::size_t>(x) * bytes, bytes);
        }
    }
}

bool screen_drawings_shown() {
    return state().any || state().drawn;
}

void screen_dc_used(bool writes) {
    Drawings& d = state();
    bool first = !d.tracking;
    d.tracking = true;
    // Reads and drawings start from the windows as they are now.
    if (first || composition_stale()) compose_screen();
    if (writes) d.drawn = true;
}

void window_drawn_again(const RECT& on_screen) {
    Drawings& d = state();
    if (d.tracking && (d.any || d.drawn)) d.redrawn.push_back(on_screen);
}

void forget_screen_drawings() {
    Drawings& d = state();
    d.any = d.drawn = false;
    d.redrawn.clear();
    std::fill(d.mask.begin(), d.mask.end(), 0);
    mark_screen_dirty();
}

} // namespace zw::win::display
