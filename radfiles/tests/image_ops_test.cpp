/*
 * Checks four operations on byte images small enough to work out by hand. TurnHalf and
 * BrightnessStretch change the pixels in place, while TurnQuarterClockwise and ResamplePixels
 * return a new array, empty for the unusable input tried here. The expected bytes also fix what
 * happens to row padding: the quarter turn carries it along, resampling skips it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image_ops.h"

namespace radfiles {
namespace {

using Bytes = std::vector<std::uint8_t>;

// With 3 rows the middle one has no partner but must still be reversed: 3, 4 becomes 4, 3.
TEST(TurnHalf, ExchangesAndReversesRows) {
    struct Case {
        std::size_t height;
        Bytes before, after; // rows of 2 bytes
    };
    const Case cases[] = {
        {4, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
        {3, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
        {1, {1, 2}, {2, 1}},
    };
    for (const Case& c : cases) {
        Bytes p = c.before;
        TurnHalf(p, 2, c.height);
        EXPECT_EQ(p, c.after) << c.height << " rows";
    }
}

TEST(TurnQuarterClockwise, PaddingColumnsBecomeRows) {
    // 6 x 2: source rows of 8 bytes; result 8 rows of 4 bytes.
    const Bytes src = {1, 2, 3, 4,  5,  6,  0xA, 0xB, //
                       7, 8, 9, 10, 11, 12, 0xC, 0xD};
    Bytes out = TurnQuarterClockwise(src, 6, 2);
    ASSERT_EQ(out.size(), 8u * 4);
    // Each result row is a source column read upwards, 7 then 1, padded from 2 bytes to 4.
    const Bytes expected = {7,  1, 0, 0, 8,  2, 0, 0, 9,   3,   0, 0, 10,  4,   0, 0,
                            11, 5, 0, 0, 12, 6, 0, 0, 0xC, 0xA, 0, 0, 0xD, 0xB, 0, 0};
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(TurnQuarterClockwise(Bytes(4), 6, 2).empty()) << "source smaller than its size";
}

TEST(BrightnessStretch, MaximumInsideMarginsBecomes255) {
    // 8 x 4, margins of 1 row and 2 columns: the centre holds at most 128.
    Bytes p(32, 64);
    p[1 * 8 + 3] = 128;
    p[0] = 200;  // in the margin: ignored for the maximum, capped after
    p[31] = 100; // in the margin
    // The factor is 255 / 128, rounded down: 64 gives 127, 100 gives 199, and 200 would give 398,
    // so it is capped.
    BrightnessStretch(p, 8, 8, 4, 1, 2);
    EXPECT_EQ(p[1 * 8 + 3], 255);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[31], 199);
    EXPECT_EQ(p[5], 127);

    Bytes dark(16, 0);
    BrightnessStretch(dark, 4, 4, 4, 1, 1);
    EXPECT_EQ(dark, Bytes(16, 0)) << "an all-black centre counts as 255";
    Bytes empty_centre = {10, 20, 30, 40};
    BrightnessStretch(empty_centre, 4, 4, 1, 1, 0);
    EXPECT_EQ(empty_centre, (Bytes{10, 20, 30, 40})) << "no rows inside the margins";
}

TEST(ResamplePixels, NearestNeighbourOverPaddedRows) {
    // 3 x 2 source, rows 4 bytes apart.
    const Bytes src = {1, 2, 3, 99, 4, 5, 6, 99};
    EXPECT_EQ(ResamplePixels(src, 3, 2, 6, 4),
              (Bytes{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
    // Columns come from x * 3 / 2, so 0 and 1.
    EXPECT_EQ(ResamplePixels(src, 3, 2, 2, 1), (Bytes{1, 2}));
    EXPECT_TRUE(ResamplePixels(src, 3, 2, 0, 5).empty());
}

} // namespace
} // namespace radfiles
