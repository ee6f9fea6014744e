// Resizing a surface keeps the pixels that stay inside and zeroes the new
// ones, whether the surface is relaid in its own buffer or moved to a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "zw/gdi_surface.h"

namespace {

using zw::gdi::Surface;

// Every byte of row y, column x (stride included) numbered from its place.
void number_bytes(Surface& s) {
    for (int y = 0; y < s.height(); ++y)
        for (std::size_t x = 0; x < s.stride(); ++x)
            s.row(y)[x] = static_cast<std::uint8_t>(1 + (y * 31 + x) % 251);
}

TEST(SurfaceResize, KeepsInsidePixelsAndZeroesTheRest) {
    struct Case {
        int bits;
        std::vector<std::pair<int, int>> sizes; // from the first, resized through the rest
    };
    const Case cases[] = {
        {32, {{40, 30}, {41, 30}, {40, 30}}},        // the viewer's nudge and back
        {32, {{40, 30}, {39, 31}, {40, 29}}},        // narrower and taller, then the reverse
        {8, {{37, 20}, {36, 20}, {37, 21}, {5, 3}}}, // padded rows, then far smaller
        {1, {{70, 10}, {65, 12}, {90, 8}}},
        {32, {{10, 10}, {0, 10}, {10, 10}}},          // empty on the way
    };
    for (const Case& c : cases) {
        Surface s(c.sizes[0].first, c.sizes[0].second, c.bits);
        number_bytes(s);
        for (std::size_t i = 1; i < c.sizes.size(); ++i) {
            const Surface before = s;
            const auto [w, h] = c.sizes[i];
            s.resize(w, h);
            ASSERT_EQ(s.width(), w);
            ASSERT_EQ(s.height(), h);
            const Surface fresh(w, h, c.bits);
            ASSERT_EQ(s.stride(), fresh.stride());
            const std::size_t kept = std::min(s.stride(), before.stride());
            for (int y = 0; y < h; ++y)
                for (std::size_t x = 0; x < s.stride(); ++x) {
                    const bool inside = y < before.height() && x < kept;
                    ASSERT_EQ(s.row(y)[x], inside ? before.row(y)[x] : 0)
                        << c.bits << " bits, step " << i << ", row " << y << ", byte " << x;
                }
            ASSERT_EQ(s.pixels().size(), s.stride() * std::size_t(h));
            if (h > 0 && s.stride() > 0) ASSERT_EQ(s.pixels().data(), s.row(0));
            number_bytes(s);
        }
    }
}

} // namespace
