// The overlay's row loops against the conversion and the colour-key rule
// they stand for, written out pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "overlay_rows.h"

namespace {

using zw::ddraw::lay_row;
using zw::ddraw::lay_row_columns;
using zw::ddraw::yuv_row_to_rgb;

std::uint32_t byte_of(int v) {
    return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// BT.601 video range: R = (298 (Y - 16) + 409 (V - 128) + 128) >> 8 and so on.
std::uint32_t reference_rgb(int y, int u, int v) {
    const int l = 298 * (y - 16) + 128;
    return byte_of((l + 409 * (v - 128)) >> 8) << 16 |
           byte_of((l - 100 * (u - 128) - 208 * (v - 128)) >> 8) << 8 |
           byte_of((l + 516 * (u - 128)) >> 8);
}

// Every luma with every chroma pair, in both byte orders.
TEST(OverlayRows, EveryYuvSampleConvertsAsTheFormulaSays) {
    constexpr int kPairs = 256 * 256; // (luma, luma + 1) per chroma
    for (bool uyvy : {false, true}) {
        SCOPED_TRACE(uyvy ? "UYVY" : "YUY2");
        std::vector<std::uint8_t> row(static_cast<std::size_t>(kPairs) * 4);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(kPairs) * 2);
        int mismatches = 0;
        for (int y = 0; y < 256; ++y) {
            for (int i = 0; i < kPairs; ++i) {
                const int u = i >> 8, v = i & 0xFF, y1 = (y + i) & 0xFF;
                std::uint8_t* p = row.data() + 4 * i;
                if (uyvy) {
                    p[0] = static_cast<std::uint8_t>(u), p[1] = static_cast<std::uint8_t>(y);
                    p[2] = static_cast<std::uint8_t>(v), p[3] = static_cast<std::uint8_t>(y1);
                } else {
                    p[0] = static_cast<std::uint8_t>(y), p[1] = static_cast<std::uint8_t>(u);
                    p[2] = static_cast<std::uint8_t>(y1), p[3] = static_cast<std::uint8_t>(v);
                }
            }
            yuv_row_to_rgb(row.data(), 0, kPairs * 2, uyvy, out.data());
            for (int i = 0; i < kPairs && mismatches < 5; ++i) {
                const int u = i >> 8, v = i & 0xFF, y1 = (y + i) & 0xFF;
                if (out[2 * i] != reference_rgb(y, u, v) ||
                    out[2 * i + 1] != reference_rgb(y1, u, v)) {
                    ADD_FAILURE() << "y " << y << " u " << u << " v " << v;
                    ++mismatches;
                }
            }
        }
    }
}

// An odd first column converts its whole pair; nothing past the pair that
// holds the last column is written.
TEST(OverlayRows, ColumnsAreConvertedByWholePairs) {
    const std::vector<std::uint8_t> row = {16, 128, 235, 128, 81, 90, 145, 240, 41, 240, 41, 110};
    for (auto [first, end, written_from, written_to] :
         {std::array{0, 6, 0, 6}, std::array{1, 4, 0, 4}, std::array{3, 5, 2, 6}}) {
        std::vector<std::uint32_t> out(8, 0xDEADBEEF);
        yuv_row_to_rgb(row.data(), first, end, false, out.data());
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(c);
            if (c < written_from || c >= written_to) {
                EXPECT_EQ(out[c], 0xDEADBEEFu);
                continue;
            }
            const std::uint8_t* pair = row.data() + (c & ~1) * 2;
            EXPECT_EQ(out[c], reference_rgb(pair[(c & 1) * 2], pair[1], pair[3]));
        }
    }
}

// The overlay shows where the screen shows a colour of the key range (the
// byte above the colour left aside); everywhere when not keyed.
TEST(OverlayRows, TheOverlayShowsOnlyOnTheKeyColour) {
    const std::vector<std::uint32_t> screen = {0x00FF00FF, 0xAAFF00FF, 0x00FF00FE, 0x00FF0100,
                                               0x00000000, 0x00FF0000, 0x00FF00FF};
    const std::vector<std::uint32_t> overlay = {1, 2, 3, 4, 5, 6, 7};
    const std::vector<int> columns = {6, 5, 5, 3, 2, 1, 0};
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "not keyed");
        std::vector<std::uint32_t> straight = screen, gathered = screen;
        const int n = static_cast<int>(screen.size());
        lay_row(straight.data(), overlay.data(), n, keyed, 0xFF00FE, 0xFF0100);
        lay_row_columns(gathered.data(), overlay.data(), columns.data(), n, keyed, 0xFF00FE,
                        0xFF0100);
        for (int x = 0; x < n; ++x) {
            const std::uint32_t here = screen[x] & 0xFFFFFF;
            const bool shows = !keyed || (here >= 0xFF00FE && here <= 0xFF0100);
            EXPECT_EQ(straight[x], shows ? overlay[x] : screen[x]) << x;
            EXPECT_EQ(gathered[x], shows ? overlay[columns[x]] : screen[x]) << x;
        }
    }
}

} // namespace
