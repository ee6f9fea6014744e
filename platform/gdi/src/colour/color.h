// Colour values inside the graphics layer. Surfaces hold 0x00RRGGBB ("rgb")
// in their 32-bit pixels; the interface speaks COLORREF (0x00BBGGRR, with
// the PALETTEINDEX / PALETTERGB flags in the top byte).
#pragma once

#include <cstdint>
#include <span>

#include "win/types.h"

namespace zw::gdi {

inline constexpr COLORREF CLR_INVALID_VALUE = 0xFFFFFFFF;

constexpr std::uint32_t colorref_to_rgb(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF rgb_to_colorref(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
constexpr std::uint32_t entry_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

constexpr bool is_palette_index(COLORREF c) { return (c >> 24) == 0x01; }
constexpr bool is_palette_rgb(COLORREF c) { return (c >> 24) == 0x02; }

// Squared distance between two rgb values, for nearest-colour searches.
constexpr int rgb_distance(std::uint32_t a, std::uint32_t b) {
    int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The index of the value in `table` nearest `rgb` (the first of equals; 0
// for an empty table).
inline int nearest_rgb_index(std::span<const std::uint32_t> table, std::uint32_t rgb) {
    int best = 0, best_d = 1 << 30;
    for (std::size_t i = 0; i < table.size(); ++i) {
        int d = rgb_distance(rgb, table[i]);
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

// Black or white for a colour drawn on a monochrome surface: the nearer one
// by luminance.
constexpr int mono_of_rgb(std::uint32_t rgb) {
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1 : 0;
}

}  // namespace zw::gdi
