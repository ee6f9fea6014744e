#include <gtest/gtest.h>

#include <vector>

#include "dibkit/dib_toolkit.h"
#include "dibkit/pixel_ops.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::grey_at;
using dibkit_test::pixels;
using Bytes = std::vector<std::uint8_t>;

// Pixel (x, y) holds 10 y + x + 1: every pixel names where it came from.
Block labelled(int w, int h) {
    return dibkit_test::grey_image(w, h, [](int x, int y) { return BYTE(10 * y + x + 1); });
}

TEST(CropScaleDib, ScalesTheRectangleByNearestNeighbour) {
    Block image = labelled(4, 4);
    Block out(CropScaleDib(image.get(), 1, 2, 2, 2, 4, 3));
    ASSERT_TRUE(out);
    // Columns 1,1,2,2 (stretch 2 -> 4); rows 2,3,3 (stretch 2 -> 3: 0, 1, 1).
    EXPECT_EQ(pixels(out.get()), (Bytes{22, 22, 23, 23, 32, 32, 33, 33, 32, 32, 33, 33}));
    Block shrunk(CropScaleDib(image.get(), 0, 0, 4, 4, 2, 2));
    EXPECT_EQ(pixels(shrunk.get()), (Bytes{1, 3, 21, 23})); // columns and rows 0, 2
}

TEST(CropScaleDib, ClampsTheRectangleIntoTheImage) {
    Block image = labelled(4, 4);
    struct Case {
        LONG x, y, w, h;
        Bytes expected; // 2 x 2 target
    };
    const Case cases[] = {
        {-3, -3, 2, 2, {1, 2, 11, 12}}, // negative start becomes 0
        {3, 3, 5, 5, {34, 34, 34, 34}}, // size cut at the image's end
        {9, 0, 2, 2, {2, 3, 12, 13}},   // start beyond the width: width - w - 1
        {9, 0, 6, 2, {1, 3, 11, 13}},   // ... which would be negative: 0
    };
    for (const auto& c : cases) {
        Block out(CropScaleDib(image.get(), c.x, c.y, c.w, c.h, 2, 2));
        ASSERT_TRUE(out);
        EXPECT_EQ(pixels(out.get()), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(CropScaleDib, FillsTargetsWiderThanTheOldMapLimit) {
    Block image = labelled(3, 1);
    Block wide(CropScaleDib(image.get(), 0, 0, 3, 1, 9000, 1));
    ASSERT_TRUE(wide);
    // Stretch 3 -> 9000: floor((2 * 2 * k + 8999) / (2 * 8999)).
    for (int k : {0, 2249, 2250, 6749, 6750, 8191, 8192, 8999})
        EXPECT_EQ(grey_at(wide.get(), k, 0), 1 + (4 * k + 8999) / 17998) << k;

    Block colour = dibkit_test::rgb_image(3, 1, [](int x, int) {
        return std::array<std::uint8_t, 3>{BYTE(x), BYTE(x + 10), BYTE(x + 20)};
    });
    Block tall(CropScaleDib(colour.get(), 0, 0, 3, 1, 2, 9000));
    ASSERT_TRUE(tall);
    EXPECT_EQ(dibkit_test::rgb_at(tall.get(), 1, 8999), (std::array<std::uint8_t, 3>{1, 11, 21}));
}

TEST(CropScaleDibPartial, LeavesTheOutsidePartAtZero) {
    Block image = labelled(30, 4);
    // Ten columns left of the image, 20 wide, into 40 target columns.
    Block out(CropScaleDibPartial(image.get(), -10, 0, 20, 4, 40, 4));
    ASSERT_TRUE(out);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(grey_at(out.get(), x, y), 0) << x;
        for (int x = 20; x < 40; ++x)
            ASSERT_EQ(grey_at(out.get(), x, y), 10 * y + (x - 20) / 2 + 1) << x;
    }
}

TEST(CropScaleDibPartial, RefusesRectanglesWhollyOutside) {
    Block image = labelled(8, 8);
    EXPECT_FALSE(CropScaleDibPartial(image.get(), -5, 0, 4, 4, 4, 4)); // ends before column 0
    EXPECT_FALSE(CropScaleDibPartial(image.get(), 0, -9, 4, 4, 4, 4));
    EXPECT_FALSE(
        CropScaleDibPartial(image.get(), 8, 0, 4, 4, 4, 4)); // starts after the last column
    EXPECT_FALSE(CropScaleDibPartial(image.get(), 0, 8, 4, 4, 4, 4));
    EXPECT_TRUE(Block(CropScaleDibPartial(image.get(), 7, 7, 4, 4, 4, 4)));
}

TEST(VisibleRects, GivesTheVisiblePartAndItsPlaceInTheTarget) {
    RECT source, target;
    // 10 x 10 image, rectangle from (-4, 6) of 8 x 8 into 16 x 16.
    ASSERT_EQ(VisibleRects(10, 10, -4, 6, 8, 8, 16, 16, &source, &target), 1);
    EXPECT_EQ(source.left, 0);
    EXPECT_EQ(source.right, 3);
    EXPECT_EQ(source.top, 6);
    EXPECT_EQ(source.bottom, 9);
    EXPECT_EQ(target.left, 8);   // 4 x 16 / 8
    EXPECT_EQ(target.right, 15); // x + w = 4, inside: tw - 1
    EXPECT_EQ(target.top, 0);
    EXPECT_EQ(target.bottom, 8); // 16 x (10 - 6) / 8, one beyond the visible part: cut by the crop
    EXPECT_EQ(VisibleRects(10, 10, 0, 0, 0, 8, 16, 16, &source, &target), 0);
}

TEST(CropScaleRows, WritesOnlyTheTargetRectangle) {
    dibkit_test::Buffer source =
        dibkit_test::grey_buffer(4, 4, [](int x, int y) { return BYTE(10 * y + x + 1); });
    dibkit_test::Buffer target(6, 3, 1);
    ASSERT_TRUE(dibkit::crop_scale_rows(source.view, {0, 0, 2, 2}, target.view, {3, 1, 5, 5}));
    // Target columns 3..5 and rows 1..2 only (cut at the target's edges).
    const Bytes expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 0, 0, 0, 11, 12, 12};
    Bytes got;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) got.push_back(target.at(x, y));
    EXPECT_EQ(got, expected);
}

} // namespace
