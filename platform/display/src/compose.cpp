// Composition of the virtual screen: the desktop colour, then every visible
// top-level window's surface from the bottom of the z-order up, honouring
// layered windows' constant alpha and colour key.
#include <algorithm>

#include "display_backend.h"
#include "geometry.h"
#include "screen_metrics.h"
#include "surfaces.h"
#include "win/gdi.h"
#include "win/window.h"
#include "window_table.h"
#include "zw/gdi_surface.h"

namespace zw::win::display {

namespace {

// COLORREF keeps red in the low byte, while a 32-bit surface pixel keeps it in bits 16 to 23, so
// red and blue change places: RGB(255, 128, 0), held as 0x0080FF, gives 0xFF8000.
std::uint32_t to_pixel(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Mixes each channel by itself; the 127 rounds to nearest, so alpha 0 gives dst and 255 gives src
// exactly. With s 200, d 100 and alpha 128: (25600 + 12700 + 127) / 255 = 150.
std::uint32_t blend(std::uint32_t src, std::uint32_t dst, unsigned alpha) {
    auto mix = [&](int shift) {
        unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

// The system palette entry closest to a colour (8-bit screens).
std::uint8_t nearest_index(COLORREF c) {
    auto palette = zw::gdi::system_palette();
    int best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        long dr = palette[i].peRed - GetRValue(c), dg = palette[i].peGreen - GetGValue(c),
             db = palette[i].peBlue - GetBValue(c);
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie; an empty palette leaves index 0.
        if (best_distance < 0 || d < best_distance) {
            best_distance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::shared_ptr<zw::gdi::Surface> screen_of_current_size() {
    auto screen = zw::gdi::screen_surface();
    int w = screen_width(), h = screen_height(), bits = screen_bits_per_pixel() == 8 ? 8 : 32;
    if (!screen || screen->width() != w || screen->height() != h ||
        screen->bits_per_pixel() != bits) {
        screen = std::make_shared<zw::gdi::Surface>(w, h, bits);
        zw::gdi::set_screen_surface(screen);
    }
    return screen;
}

void draw_window(zw::gdi::Surface& screen, Window* w) {
    const zw::gdi::Surface& src = *w->surface;
    RECT r = window_rect_on_screen(w);
    // Until layered_set is true, a WS_EX_LAYERED window is painted opaque, without key or alpha.
    bool layered = (w->ex_style & WS_EX_LAYERED) && w->layered_set;
    bool keyed = layered && (w->layered_flags & LWA_COLORKEY);
    unsigned alpha = layered && (w->layered_flags & LWA_ALPHA) ? w->layered_alpha : 255;
    std::uint32_t key = to_pixel(w->layered_key);
    // Clips to the screen, the window rectangle and the surface, whose size may differ from the
    // rectangle's. With left -10, right 90, a 100-wide surface and a 640-wide screen, x0 is 0 and
    // x1 is 90, and reading starts at source column 10.
    int x0 = std::max<int>(r.left, 0), y0 = std::max<int>(r.top, 0);
    int x1 = std::min<int>(
        {static_cast<int>(r.right), screen.width(), static_cast<int>(r.left) + src.width()});
    int y1 = std::min<int>(
        {static_cast<int>(r.bottom), screen.height(), static_cast<int>(r.top) + src.height()});
    if (x0 >= x1 || y0 >= y1) return;
    if (screen.bits_per_pixel() == 8 || src.bits_per_pixel() == 8) {
        for (int y = y0; y < y1; ++y)
            std::copy_n(src.row(y - r.top) + (x0 - r.left), x1 - x0, screen.row(y) + x0);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(src.row(y - r.top)) + (x0 - r.left);
        auto* d = reinterpret_cast<std::uint32_t*>(screen.row(y)) + x0;
        if (!layered) {
            std::copy_n(s, x1 - x0, d);
            continue;
        }
        for (int x = 0; x < x1 - x0; ++x) {
            // The top byte is dropped so that it can't spoil the comparison with key, whose top
            // byte is zero.
            std::uint32_t p = s[x] & 0xFFFFFF;
            if (keyed && p == key) continue;
            d[x] = alpha == 255 ? p : blend(p, d[x] & 0xFFFFFF, alpha);
        }
    }
}

} // namespace

void compose_screen() {
    auto screen = screen_of_current_size();
    // Must run before the fill: it finds screen drawings by comparing the old pixels with the last
    // composition, and the fill wipes them.
    before_composition(*screen);
    if (screen->bits_per_pixel() == 8) {
        std::fill(screen->pixels().begin(), screen->pixels().end(),
                  nearest_index(GetSysColor(COLOR_BACKGROUND)));
    } else {
        std::uint32_t back = to_pixel(GetSysColor(COLOR_BACKGROUND));
        for (int y = 0; y < screen->height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(screen->row(y));
            std::fill(row, row + screen->width(), back);
        }
    }
    Window* d = desktop();
    // The children list runs topmost first, so painting it backwards lets upper windows cover
    // lower ones.
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
        Window* w = *it;
        if (w->visible_flag() && w->surface && !w->destroying) draw_window(*screen, w);
    }
    // Runs before after_composition copies the screen, so the composer's output counts as part of
    // the windows and isn't later taken for a drawing.
    run_screen_composer(*screen, RECT{0, 0, screen->width(), screen->height()});
    after_composition(*screen);
    clear_composition_stale();
}

} // namespace zw::win::display
