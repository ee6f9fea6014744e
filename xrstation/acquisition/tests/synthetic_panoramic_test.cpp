// The synthetic panoramic the units' stand-ins expose: the marker sits at
// the top left of the bitmap (its last row, rows being bottom-up), the
// grey rises from left to right, the teeth are brighter than around them.
#include <gtest/gtest.h>

#include "packed_dib.h"
#include "synthetic_panoramic.h"
#include "win/memory.h"

namespace {

using synthetic_radiographs::PanoramicLook;

TEST(SyntheticPanoramic, MarkerGradientAndTeethWhereTheyBelong) {
    const PanoramicLook look{.width = 400, .height = 200, .left = 30, .right = 220, .marker = 16};
    HGLOBAL dib = synthetic_radiographs::SyntheticPanoramicBlock(look);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    ASSERT_TRUE(packed_dib::is_valid(*h, GlobalSize(dib)));
    EXPECT_EQ(h->biWidth, 400);
    EXPECT_EQ(h->biHeight, 200) << "bottom-up";
    const auto pixel = [&](int x, int y) { return packed_dib::bits(h)[(199 - y) * 400 + x]; };
    EXPECT_EQ(pixel(0, 0), 255) << "the marker, top left";
    EXPECT_EQ(pixel(15, 15), 255);
    EXPECT_EQ(pixel(16, 5), 30 + 190 * 16 / 399);
    EXPECT_NE(pixel(0, 199), 255) << "nothing at the bottom left";
    EXPECT_EQ(pixel(399, 5), 220);
    const int centre = static_cast<int>(synthetic_radiographs::TeethCentre(look, 205));
    EXPECT_GT(pixel(205, centre), pixel(205, 5) + 30) << "a tooth";
    EXPECT_LT(pixel(204, centre), pixel(204, 5)) << "the gap before it";
    GlobalUnlock(dib);
    GlobalFree(dib);

    const auto plain = synthetic_radiographs::SyntheticPanoramic({.width = 8, .height = 4, .marker = 0, .teeth = false});
    EXPECT_EQ(plain[0], 30);
    EXPECT_EQ(plain[7], 220);
}

} // namespace
