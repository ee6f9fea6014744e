// Tone operations: histogram equalisation and auto-levels rewrite a display
// lookup table from the image's own levels; the image is not touched.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "dibkit/filters.h"
#include "locked_dib.h"

namespace dibkit {
namespace {

// trunc(count^(1/8)), exactly.
std::uint64_t eighth_root(std::uint64_t count) {
    const auto power8 = [](std::uint64_t v) {
        v *= v;
        v *= v;
        return v * v;
    };
    auto c = static_cast<std::uint64_t>(std::pow(static_cast<double>(count), 0.125));
    c = std::min<std::uint64_t>(c, 255);
    while (c > 0 && power8(c) > count) --c;
    while (c < 255 && power8(c + 1) <= count) ++c;
    return c;
}

std::int64_t isqrt(std::int64_t v) {
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (r > 0 && r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// Level counts of the rows [y0, y1) and columns [x0, x1).
std::array<std::uint64_t, 256> histogram(ConstImageView image, std::int64_t x0, std::int64_t x1,
                                         std::int64_t y0, std::int64_t y1) {
    std::array<std::uint64_t, 256> total{};
    if (x0 >= x1 || y0 >= y1) return total;
    // One partial histogram per byte of a word read, so that runs of equal
    // levels do not wait on one counter; flushed before any could wrap.
    std::array<std::array<std::uint32_t, 256>, 8> part{};
    std::uint64_t pending = 0;
    const auto flush = [&] {
        for (auto& p : part) {
            for (int v = 0; v < 256; ++v) total[v] += p[v];
            p.fill(0);
        }
        pending = 0;
    };
    const std::int64_t width = x1 - x0;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = image.row(y) + x0;
        std::int64_t x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t v;
            std::memcpy(&v, row + x, sizeof v);
            ++part[0][v & 255];
            ++part[1][(v >> 8) & 255];
            ++part[2][(v >> 16) & 255];
            ++part[3][(v >> 24) & 255];
            ++part[4][(v >> 32) & 255];
            ++part[5][(v >> 40) & 255];
            ++part[6][(v >> 48) & 255];
            ++part[7][v >> 56];
        }
        for (; x < width; ++x) ++part[0][row[x]];
        pending += static_cast<std::uint64_t>(width);
        if (pending >= (1u << 30)) flush();
    }
    flush();
    return total;
}

} // namespace

void equalize_lut(ConstImageView image, Lut table) noexcept {
    if (image.empty() || image.bytes_per_pixel != 1) return;
    const std::int64_t W = image.width, H = image.height;
    const auto levels = histogram(image, W / 12, W - W / 12, H / 12, H - H / 12);
    // Counts of the displayed levels, through the table as it stands.
    std::array<std::uint64_t, 256> count{};
    for (int v = 0; v < 256; ++v) count[table[v]] += levels[v];

    std::array<std::uint64_t, 256> weight{};
    std::uint64_t sum = 0;
    for (int k = 0; k < 255; ++k) { // level 255 takes no part
        weight[k] = eighth_root(count[k]);
        sum += weight[k];
    }
    if (sum == 0) return;
    std::array<std::uint8_t, 256> equalised{};
    std::uint64_t running = 0;
    for (int j = 0; j < 256; ++j) {
        equalised[j] = static_cast<std::uint8_t>(running * 255 / sum);
        running += weight[j];
    }
    for (auto& entry : table) entry = equalised[entry];
}

void auto_levels_lut(ConstImageView image, Lut table, std::optional<LevelRect> rect) noexcept {
    if (image.empty() || image.bytes_per_pixel != 1) return;
    const std::int64_t W = image.width, H = image.height;
    std::int64_t x_first = W / 24, x_last = W - W / 24 - 1;
    std::int64_t y_first = H / 24, y_last = H - H / 24 - 1;
    if (rect) {
        // Inclusive at both ends, never beyond the last row or column.
        x_first = std::max(x_first, rect->left);
        x_last = std::min({W - W / 24, rect->right, W - 1});
        y_first = std::max(y_first, rect->top);
        y_last = std::min({H - H / 24, rect->bottom, H - 1});
    }

    // The central disc: the smallest n with n^2 >= dx^2 + dy^2 must be below
    // W / 2, that is dx^2 + dy^2 <= (W / 2 - 1)^2.
    std::array<bool, 256> seen{};
    const std::int64_t radius = W / 2;
    if (radius >= 1) {
        const std::int64_t limit = (radius - 1) * (radius - 1);
        const std::int64_t cx = W / 2, cy = H / 2;
        for (std::int64_t y = y_first; y <= y_last; ++y) {
            const std::int64_t dy = y - cy;
            const std::int64_t room = limit - dy * dy;
            if (room < 0) continue;
            const std::int64_t reach = isqrt(room);
            const std::int64_t x0 = std::max(x_first, cx - reach);
            const std::int64_t x1 = std::min(x_last, cx + reach);
            const std::uint8_t* row = image.row(y);
            for (std::int64_t x = x0; x <= x1; ++x) seen[row[x]] = true;
        }
    }

    int lowest = 255, highest = 0;
    bool any = false;
    for (int v = 0; v < 256; ++v) {
        if (!seen[v]) continue;
        any = true;
        lowest = std::min<int>(lowest, table[v]);
        highest = std::max<int>(highest, table[v]);
    }
    // Nothing measured (an image narrower than 3 pixels, a rectangle outside
    // the disc): there is no range to stretch, so the table stays.
    if (!any) return;
    if (lowest == highest) {
        for (int i = 1; i < 255; ++i) table[i] = 128;
        return;
    }
    for (auto& entry : table) {
        const int v = entry;
        entry = v < lowest    ? 0
                : v > highest ? 255
                              : static_cast<std::uint8_t>((v - lowest) * 255 / (highest - lowest));
    }
}

} // namespace dibkit

using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;

BOOL EqualizeLut(HGLOBAL image, BYTE* table) {
    LockedDib dib(image);
    if (!table || !dib.is_image(kDepth8)) return 0;
    dibkit::equalize_lut(dib.view(), dibkit::Lut(table, 256));
    return 1;
}

BOOL AutoLevelsLut(HGLOBAL image, BYTE* table) {
    LockedDib dib(image);
    if (!table || !dib.is_image(kDepth8)) return 0;
    dibkit::auto_levels_lut(dib.view(), dibkit::Lut(table, 256));
    return 1;
}

BOOL AutoLevelsLutInRect(HGLOBAL image, BYTE* table, const RECT* rect) {
    if (!rect) return AutoLevelsLut(image, table);
    LockedDib dib(image);
    if (!table || !dib.is_image(kDepth8)) return 0;
    dibkit::auto_levels_lut(dib.view(), dibkit::Lut(table, 256),
                            dibkit::LevelRect{rect->left, rect->top, rect->right, rect->bottom});
    return 1;
}
