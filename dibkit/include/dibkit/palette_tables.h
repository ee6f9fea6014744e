// Table arithmetic of the application palette and the display lookup table:
// the palette's four bands, the false-colour scale, the colour cube index,
// the gamma bar's step table, the contrast and brightness tables, and the
// ordered dither of 24-bit images onto the colour cube.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/types.h"

namespace dibkit {

// Palette entry flags (peFlags).
inline constexpr BYTE kPaletteReserved = 0x01;   // animated entry
inline constexpr BYTE kPaletteNoCollapse = 0x04; // kept apart from system colours

// Palette order: 0-63 animated grey (band 0), 64-127 false colour (band 1),
// 128-191 static grey (band 3), 192-255 colour cube (band 2). The cube's
// second level is 127 instead of 128 while video card 0 is bound.
void build_app_palette(std::span<PALETTEENTRY, 256> palette, bool video_card_type0) noexcept;
// Band k (0..3) of the palette, 64 entries.
std::span<const PALETTEENTRY, 64> palette_band(std::span<const PALETTEENTRY, 256> palette,
                                               int band) noexcept;

// The false-colour scale used instead of band 1 on screens of more than 8
// bits per pixel, as colour-table entries.
void build_false_colour_rgb(std::span<RGBQUAD, 256> table) noexcept;

// Indexed by r | g << 3 | b << 6 (2-bit cube levels): the palette entry
// 192 + 16r + 4g + b. Other bytes are 0.
constexpr std::array<std::uint8_t, 256> cube_index_table() {
    std::array<std::uint8_t, 256> index{};
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b)
                index[static_cast<std::size_t>(r | g << 3 | b << 6)] =
                    static_cast<std::uint8_t>(192 + 16 * r + 4 * g + b);
    return index;
}
void build_cube_index(std::span<std::uint8_t, 256> index) noexcept;

// The animated band's 64 colours for a display table: entry k takes the
// colour of entry lut[4k] / 4 of band 0 (grey) or band 1 (false colour).
void build_palette_animation(std::span<PALETTEENTRY, 64> animated,
                             std::span<const std::uint8_t, 256> lut,
                             std::span<const PALETTEENTRY, 256> palette,
                             bool false_colour) noexcept;

// Gamma bar: 193 positions, 1..193.
inline constexpr int kGammaPositions = 193;
constexpr std::int16_t gamma_step_value(int position) {
    return static_cast<std::int16_t>(
        position <= 102 ? position : 7 * (position - 101) * (position - 101) / 100 + position);
}
void build_gamma_step_table(std::span<std::int16_t, kGammaPositions> steps) noexcept;

// Ordered dither: the 16 x 16 threshold matrix (values 0..50) and the
// threshold table giving a 2-bit cube level in bits 6 and 7.
std::uint8_t dither_matrix(int x, int y) noexcept;
constexpr std::uint8_t dither_level(int threshold, int value) {
    return static_cast<std::uint8_t>(((value / 51 + (threshold < value % 51 ? 1 : 0)) * 51) & 0xC0);
}
// The palette entry for a pixel at (x, y), storage order.
std::uint8_t dither_pixel(int x, int y, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) noexcept;

} // namespace dibkit

// Contrast and brightness (-100..100) or the boost curve, then the negative,
// applied to a 256-entry table in place; returns 1.
BOOL AdjustLut(BYTE* table, BOOL boost, BOOL negative, int contrast, int brightness);
// The linear step: v -> trunc(v (a + 50) / 150) + b - a, clamped; returns 1.
BOOL ContrastBrightnessLut(BYTE* table, int a, int b);
// Gamma in hundredths for a bar position, and the position of a gamma.
int GammaFromStep(int position);
int StepFromGamma(int gamma);

// A new 8-bit image of palette indices dithered from a 24-bit image, at its
// size or at a new size (nearest neighbour). None for an empty image, a size
// <= 0 or a failed allocation.
HGLOBAL DitherDib(HGLOBAL image);
HGLOBAL DitherResizeDib(HGLOBAL image, LONG width, LONG height);
