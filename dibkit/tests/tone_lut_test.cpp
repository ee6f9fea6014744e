#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "dibkit/filters.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using Table = std::array<BYTE, 256>;

Table identity() {
    Table t;
    std::iota(t.begin(), t.end(), 0);
    return t;
}

TEST(EqualizeLut, FlatImageSplitsTheTableAtItsLevel) {
    Block flat = dibkit_test::grey_image(30, 20, [](int, int) { return BYTE(100); });
    Table t = identity();
    ASSERT_EQ(EqualizeLut(flat.get(), t.data()), 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i <= 100 ? 0 : 255) << i;
}

TEST(EqualizeLut, CentralAreaAllWhiteLeavesTheTable) {
    // Only the border (outside the central 10/12) holds other levels.
    Block image = dibkit_test::grey_image(
        24, 24, [](int x, int y) { return BYTE(x < 2 || y < 2 || x >= 22 || y >= 22 ? 7 : 255); });
    Table t = identity();
    EqualizeLut(image.get(), t.data());
    EXPECT_EQ(t, identity());
}

// Central area of a 24 x 24 image: rows and columns 2..21, 400 pixels; 256
// at level 50 (2^8: weight 2) and 144 at level 150 (weight 1); sum 3.
Block two_levels() {
    return dibkit_test::grey_image(24, 24, [](int x, int y) {
        if (x < 2 || y < 2 || x >= 22 || y >= 22) return BYTE(250); // not counted
        const int k = (y - 2) * 20 + (x - 2);
        return BYTE(k < 256 ? 50 : 150);
    });
}

TEST(EqualizeLut, WeighsLevelsByTheEighthRootOfTheirCounts) {
    Block image = two_levels();
    Table t = identity();
    EqualizeLut(image.get(), t.data());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i <= 50 ? 0 : i <= 150 ? 170 : 255) << i;

    // Counted through the table as it stands: a negative table sees levels
    // 205 (weight 2) and 105 (weight 1), then composes.
    Table negative;
    for (int i = 0; i < 256; ++i) negative[i] = BYTE(255 - i);
    EqualizeLut(image.get(), negative.data());
    EXPECT_EQ(negative[0], 255);  // E(255)
    EXPECT_EQ(negative[50], 85);  // E(205) = 1 x 255 / 3
    EXPECT_EQ(negative[149], 85); // E(106)
    EXPECT_EQ(negative[150], 0);  // E(105)
    EXPECT_EQ(negative[255], 0);
}

TEST(AutoLevelsLut, FlatImageSetsTheMiddleEntries) {
    Block flat = dibkit_test::grey_image(30, 20, [](int, int) { return BYTE(100); });
    Table t = identity();
    ASSERT_EQ(AutoLevelsLut(flat.get(), t.data()), 1);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    for (int i = 1; i < 255; ++i) ASSERT_EQ(t[i], 128);
}

// 48 x 48: disc of radius 24 around (24, 24), (dx, dy) inside when
// dx^2 + dy^2 <= 23^2. Inside: a checkerboard of 60 and 180; outside: 0 and
// 250; one marker just inside and one just outside.
Block disc_image(BYTE inside_marker) {
    return dibkit_test::grey_image(48, 48, [=](int x, int y) {
        if (x == 40 && y == 40) return inside_marker; // 16^2 + 16^2 = 512: inside
        if (x == 40 && y == 41) return BYTE(5);       // 16^2 + 17^2 = 545: outside
        const int d = (x - 24) * (x - 24) + (y - 24) * (y - 24);
        if (d > 23 * 23) return BYTE(x % 2 ? 0 : 250);
        return BYTE((x + y) % 2 ? 60 : 180);
    });
}

TEST(AutoLevelsLut, StretchesTheRangeMeasuredInTheCentralDisc) {
    Block image = disc_image(BYTE(100));
    Table t = identity();
    AutoLevelsLut(image.get(), t.data());
    // Lowest 60, highest 180.
    EXPECT_EQ(t[59], 0);
    EXPECT_EQ(t[60], 0);
    EXPECT_EQ(t[120], 127); // 60 x 255 / 120
    EXPECT_EQ(t[180], 255);
    EXPECT_EQ(t[181], 255);

    Block low = disc_image(BYTE(10));
    Table u = identity();
    AutoLevelsLut(low.get(), u.data());
    EXPECT_EQ(u[9], 0);
    EXPECT_EQ(u[10], 0);
    EXPECT_EQ(u[95], 127); // 85 x 255 / 170
}

TEST(AutoLevelsLutInRect, MeasuresOnlyInsideTheRectangle) {
    Block image = disc_image(BYTE(10));
    const RECT rect{20, 20, 39, 39}; // leaves out (40, 40)
    Table t = identity();
    ASSERT_EQ(AutoLevelsLutInRect(image.get(), t.data(), &rect), 1);
    EXPECT_EQ(t[60], 0);
    EXPECT_EQ(t[120], 127);
    EXPECT_EQ(t[180], 255);

    const RECT including{20, 20, 40, 40}; // inclusive edges take (40, 40)
    Table u = identity();
    AutoLevelsLutInRect(image.get(), u.data(), &including);
    EXPECT_EQ(u[10], 0);
    EXPECT_EQ(u[95], 127);
}

TEST(AutoLevelsLut, LeavesTheTableWhenNothingIsMeasured) {
    Block narrow = dibkit_test::grey_image(1, 40, [](int, int y) { return BYTE(y); });
    Table t = identity();
    AutoLevelsLut(narrow.get(), t.data());
    EXPECT_EQ(t, identity());
}

TEST(ToneLuts, RefuseOtherDepthsAndNull) {
    Block colour = dibkit_test::rgb_image(10, 10, [](int, int) {
        return std::array<std::uint8_t, 3>{1, 2, 3};
    });
    Table t = identity();
    EXPECT_EQ(EqualizeLut(colour.get(), t.data()), 0);
    EXPECT_EQ(AutoLevelsLut(nullptr, t.data()), 0);
    EXPECT_EQ(t, identity());
}

} // namespace
