// The application palette's bands, the false-colour scale, the colour cube
// index, the gamma bar and the contrast and brightness tables.
#include <algorithm>
#include <array>

#include "dibkit/palette_tables.h"

namespace dibkit {
namespace {

// Truncation keeps both ends exact for i in 0..63: 1 gives 4, 32 gives 129 and 63 gives 255.
constexpr BYTE grey_level(int i) {
    return static_cast<BYTE>(i * 255 / 63);
}

// The casts keep only the low byte, so callers must pass components already within 0..255.
constexpr PALETTEENTRY entry(int red, int green, int blue, BYTE flags = 0) {
    return {static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue), flags};
}

// Positions count from 1 and the array from 0, so position p lies at index p - 1; both gamma
// lookups below use the same shift.
constexpr std::array<std::int16_t, kGammaPositions> make_gamma_steps() {
    std::array<std::int16_t, kGammaPositions> steps{};
    for (int p = 1; p <= kGammaPositions; ++p)
        steps[static_cast<std::size_t>(p - 1)] = gamma_step_value(p);
    return steps;
}
constexpr auto kGammaSteps = make_gamma_steps();
static_assert(kGammaSteps[192] == 785);

} // namespace

void build_app_palette(std::span<PALETTEENTRY, 256> palette, bool video_card_type0) noexcept {
    for (int i = 0; i < 64; ++i) {
        // Both grey ramps hold the same levels, but only entries 0..63 carry the reserved flag,
        // which build_palette_animation also sets on its 64 entries.
        const int g = grey_level(i);
        palette[i] = entry(g, g, g, kPaletteReserved | kPaletteNoCollapse);
        palette[128 + i] = entry(g, g, g);
    }
    for (int i = 0; i < 16; ++i) {
        // s runs from 0 to 255 in steps of 17. The four stretches join into one scale: black to
        // red, on to (170, 255, 0), on to (0, 128, 255), then to white.
        const int s = 17 * i;
        palette[64 + i] = entry(s, 0, 0);
        palette[80 + i] = entry(255 - s / 3, s, 0);
        palette[96 + i] = entry(2 * (255 - s) / 3, 255 - s / 2, s);
        palette[112 + i] = entry(s, (255 - s) / 2 + s, 255);
    }
    const std::array<int, 4> levels = {0, video_card_type0 ? 127 : 128, 192, 255};
    // Red is the highest base-4 digit and blue the lowest: r = 3, g = 0, b = 0 lands at entry 240
    // as (255, 0, 0).
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b)
                palette[192 + 16 * r + 4 * g + b] = entry(levels[r], levels[g], levels[b]);
}

std::span<const PALETTEENTRY, 64> palette_band(std::span<const PALETTEENTRY, 256> palette,
                                               int band) noexcept {
    // Palette order puts band 3 (static grey) before band 2 (colour cube).
    static constexpr std::array<std::size_t, 4> first = {0, 64, 192, 128};
    // A band outside 0..3 is clamped, not refused. The result is a view into palette, so it lasts
    // no longer than that storage.
    return palette.subspan(first[static_cast<std::size_t>(std::clamp(band, 0, 3))]).first<64>();
}

void build_false_colour_rgb(std::span<RGBQUAD, 256> table) noexcept {
    const auto rgb = [](int red, int green, int blue) {
        return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red),
                       0};
    };
    for (int i = 0; i < 64; ++i) {
        // The limit matters only at i = 63, where 4 * 63 + 4 = 256 would become 0 in a BYTE.
        const int a = std::min(4 * i + 4, 255);
        table[i] = rgb(a, i, i);
        table[64 + i] = rgb(255 - a / 2, a, 64);
        table[128 + i] = rgb((255 - a) / 2, 255 - a / 2, a);
        table[192 + i] = rgb(a, (255 - a) / 2 + a, 255);
    }
}

void build_cube_index(std::span<std::uint8_t, 256> index) noexcept {
    constexpr auto table = cube_index_table();
    std::copy(table.begin(), table.end(), index.begin());
}

void build_palette_animation(std::span<PALETTEENTRY, 64> animated,
                             std::span<const std::uint8_t, 256> lut,
                             std::span<const PALETTEENTRY, 256> palette,
                             bool false_colour) noexcept {
    const auto band = palette_band(palette, false_colour ? 1 : 0);
    for (int k = 0; k < 64; ++k) {
        // Every fourth table entry is read and its level scaled down to a band index: for k = 10,
        // lut[40] = 200 picks band entry 50.
        PALETTEENTRY e = band[lut[static_cast<std::size_t>(4 * k)] / 4];
        e.peFlags = kPaletteReserved;
        animated[k] = e;
    }
}

void build_gamma_step_table(std::span<std::int16_t, kGammaPositions> steps) noexcept {
    std::copy(kGammaSteps.begin(), kGammaSteps.end(), steps.begin());
}

} // namespace dibkit

// The adjustments come from image records on disk; 64-bit arithmetic gives
// the usual results in range and defined ones for any stored value.
BOOL ContrastBrightnessLut(BYTE* table, int a, int b) {
    if (!table) return 1;
    const std::int64_t scale = std::int64_t{a} + 50;
    // Level 150 comes out as b + 50 whatever a is, so a turns the line around that point. With a =
    // b = 100 the table is unchanged; with a = 130, b = 100, level 200 becomes 240 - 30 = 210.
    const std::int64_t shift = std::int64_t{b} - a;
    for (int i = 0; i < 256; ++i)
        table[i] =
            static_cast<BYTE>(std::clamp<std::int64_t>(table[i] * scale / 150 + shift, 0, 255));
    return 1;
}

BOOL AdjustLut(BYTE* table, BOOL boost, BOOL negative, int contrast, int brightness) {
    if (!table) return 1;
    if (boost) {
        const std::int64_t k = contrast / 25 + 6;
        // The offset is the level that maps to 0, times the slope. With contrast and brightness 0,
        // k is 6 and the offset 780, so 130 gives 0, 150 gives 120 and 173 or more gives 255.
        const std::int64_t offset = k * (130 - std::int64_t{brightness} * 8 / 3);
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<BYTE>(std::clamp<std::int64_t>(table[i] * k - offset, 0, 255));
    } else {
        // contrast + 100 and brightness + 100, kept from wrapping
        const auto shifted = [](int v) {
            return static_cast<int>(
                std::clamp<std::int64_t>(std::int64_t{v} + 100, INT32_MIN, INT32_MAX));
        };
        ContrastBrightnessLut(table, shifted(contrast), shifted(brightness));
    }
    // Inverting comes last, so it mirrors the adjusted and clamped levels rather than the incoming
    // ones.
    if (negative)
        for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(255 - table[i]);
    return 1;
}

int GammaFromStep(int position) {
    if (position < 1) return 100;
    return dibkit::kGammaSteps[static_cast<std::size_t>(
        std::min(position, dibkit::kGammaPositions) - 1)];
}

int StepFromGamma(int gamma) {
    // Only an exact match counts, and the lowest position wins if a value repeats. A gamma not in
    // the table gives position 100.
    for (int p = 1; p <= dibkit::kGammaPositions; ++p)
        if (dibkit::kGammaSteps[static_cast<std::size_t>(p - 1)] == gamma) return p;
    return 100;
}
