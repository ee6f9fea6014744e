/*
 * Checks the reduction of 24-bit images to 8-bit ones through an ordered dither matrix. Each
 * channel is brought to a level from 0 to 3, and the pixel becomes the palette index 192 + 16 r +
 * 4 g + b. The tests compare whole images with dither_matrix, dither_level and dither_pixel, then
 * cover resizing during the dither and refused input.
 */
#include <gtest/gtest.h>

#include "dibkit/dib_toolkit.h"
#include "dibkit/palette_tables.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::grey_at;

// Takes red, green, blue, but fills the pixel in the DIB's byte order: blue, green, red.
Block flat_colour(int w, int h, BYTE red, BYTE green, BYTE blue) {
    return dibkit_test::rgb_image(w, h, [=](int, int) {
        return std::array<std::uint8_t, 3>{blue, green, red};
    });
}

// White is level 3 in all channels, 192 + 48 + 12 + 3 = 255, and black is plain 192. Neither
// depends on the position in the matrix.
TEST(DitherDib, WhiteAndBlackAreCubeCornersEverywhere) {
    Block white = flat_colour(16, 16, 255, 255, 255);
    Block black = flat_colour(16, 16, 0, 0, 0);
    Block w(DitherDib(white.get()));
    Block b(DitherDib(black.get()));
    ASSERT_TRUE(w);
    ASSERT_TRUE(b);
    for (BYTE v : dibkit_test::pixels(w.get())) ASSERT_EQ(v, 255);
    for (BYTE v : dibkit_test::pixels(b.get())) ASSERT_EQ(v, 192);
}

TEST(DitherDib, MidGreyFollowsTheMatrix) {
    // 128: level 192 (cube grey 234) where the matrix value is below 26,
    // else level 128 (cube grey 213).
    Block grey = flat_colour(19, 17, 128, 128, 128);
    // 128 is 2 x 51 + 26. A matrix value below 26 raises it to 3 x 51 = 153, whose top two bits
    // give 2 per channel: 192 + 42 = 234. Otherwise 2 x 51 = 102 gives 1 per channel: 192 + 21 =
    // 213. The 19 x 17 size passes 16 both ways, so the matrix has to repeat.
    Block d(DitherDib(grey.get()));
    ASSERT_TRUE(d);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ(grey_at(d.get(), x, y), dibkit::dither_matrix(x, y) < 26 ? 234 : 213)
                << x << "," << y;
    EXPECT_EQ(dibkit::dither_matrix(2, 6), 50);
    EXPECT_EQ(dibkit::dither_matrix(0, 1), 44); // rows of the matrix are x mod 16
}

TEST(DitherDib, KeepsEachChannelApart) {
    // Red 255, green 0, blue 255 at every position: r = 3, g = 0, b = 3.
    Block magenta = flat_colour(4, 4, 255, 0, 255);
    Block d(DitherDib(magenta.get()));
    EXPECT_EQ(grey_at(d.get(), 3, 2), 192 + 48 + 3);
    EXPECT_EQ(dibkit::dither_pixel(5, 9, 255, 0, 255), 192 + 48 + 3);
    EXPECT_EQ(dibkit::dither_level(0, 51), 0);  // 51 x 1 = 51: bits 6-7 clear
    EXPECT_EQ(dibkit::dither_level(0, 52), 64); // 0 < 1: (1 + 1) x 51 = 102
    // The remainder 1 is not below the matrix value 1, so 52 stays at 1 x 51 and the top bits
    // remain clear.
    EXPECT_EQ(dibkit::dither_level(1, 52), 0);
}

TEST(DitherResizeDib, PicksSourcePixelsThroughTheIndexMaps) {
    Block image = dibkit_test::rgb_image(2, 1, [](int x, int) {
        return x == 0 ? std::array<std::uint8_t, 3>{0, 0, 0}
                      : std::array<std::uint8_t, 3>{255, 255, 255};
    });
    // Stretching 2 columns to 4 gives the map 0, 0, 1, 1, and the single row serves all three
    // target rows.
    Block d(DitherResizeDib(image.get(), 4, 3));
    ASSERT_TRUE(d);
    EXPECT_EQ(GetDibWidth(d.get()), 4);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(grey_at(d.get(), 0, y), 192);
        EXPECT_EQ(grey_at(d.get(), 1, y), 192);
        EXPECT_EQ(grey_at(d.get(), 2, y), 255);
        EXPECT_EQ(grey_at(d.get(), 3, y), 255);
    }
}

TEST(DitherDib, RefusesGreyImagesNullAndEmptySizes) {
    Block grey = dibkit_test::grey_image(4, 4, [](int, int) { return BYTE(1); });
    Block colour = flat_colour(4, 4, 1, 2, 3);
    EXPECT_FALSE(DitherDib(grey.get()));
    EXPECT_FALSE(DitherDib(nullptr));
    EXPECT_FALSE(DitherResizeDib(colour.get(), 0, 4));
}

} // namespace
