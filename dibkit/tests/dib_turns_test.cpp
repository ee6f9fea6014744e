/*
 * Checks quarter turns, mirroring, flipping and the half turn, on whole DIBs and on bare pixel
 * buffers. Rows are stored bottom-up, so the expected lists start with the bottom row of the
 * picture. Quarter turns return a new block with width and height exchanged, while MirrorDib,
 * FlipDib and RotateDibHalf change the block they are given and return a status. Small pictures
 * are compared with written-out results, larger ones with a coordinate formula or with a second
 * route to the same picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "dibkit/pixel_ops.h"
#include "packed_dib.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::grey_at;
using dibkit_test::pixels;
using Bytes = std::vector<std::uint8_t>;

// Storage rows of a 3 x 2 picture: row 0 (bottom) 1 2 3, row 1 (top) 4 5 6.
// The picture's top-left pixel is 4.
Block three_by_two() {
    // The values run from 1 to 6, none repeated, so a misplaced pixel can be traced to its source.
    return dibkit_test::grey_image(3, 2, [](int x, int y) { return BYTE(1 + x + 3 * y); });
}

// Seen from the top, the picture 4 5 6 over 1 2 3 becomes 1 4 over 2 5 over 3 6. Listed from the
// bottom row up, that is 3 6, 2 5, 1 4, and the former top-left 4 lands at column 1 of row 2.
TEST(QuarterTurn, ClockwiseMovesTheTopLeftToTheTopRight) {
    Block source = three_by_two();
    Block turned(RotateDibClockwise(source.get()));
    ASSERT_TRUE(turned);
    EXPECT_EQ(GetDibWidth(turned.get()), 2);
    EXPECT_EQ(GetDibHeight(turned.get()), 3);
    EXPECT_EQ(pixels(turned.get()), (Bytes{3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(grey_at(turned.get(), 1, 2), 4); // top-right
    EXPECT_TRUE(dibkit_test::padding_is_zero(turned.get()));
}

TEST(QuarterTurn, CounterClockwiseMovesTheTopLeftToTheBottomLeft) {
    Block source = three_by_two();
    Block turned(RotateDibCounterClockwise(source.get()));
    ASSERT_TRUE(turned);
    EXPECT_EQ(pixels(turned.get()), (Bytes{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(grey_at(turned.get(), 0, 0), 4);

    // The three bytes of a pixel differ by one (40, 41, 42), so the list shows both that pixels
    // move as units and that their byte order is kept.
    Block colour = dibkit_test::rgb_image(3, 2, [](int x, int y) {
        const auto v = BYTE(10 * (1 + x + 3 * y));
        return std::array<std::uint8_t, 3>{v, BYTE(v + 1), BYTE(v + 2)};
    });
    Block turned_colour(RotateDibCounterClockwise(colour.get()));
    ASSERT_TRUE(turned_colour);
    EXPECT_EQ(pixels(turned_colour.get()),
              (Bytes{40, 41, 42, 10, 11, 12, 50, 51, 52, 20, 21, 22, 60, 61, 62, 30, 31, 32}));
    EXPECT_FALSE(RotateDibClockwise(colour.get())); // clockwise takes 8-bit images only
}

TEST(QuarterTurn, KeepsResolutionAndColourTable) {
    RGBQUAD table[256] = {};
    table[7] = RGBQUAD{9, 8, 7, 0};
    Block source(NewGreyDib(3, 5, table));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(source.get()));
    h->biXPelsPerMeter = 100;
    h->biYPelsPerMeter = 200;
    GlobalUnlock(source.get());
    // Both turns run before the first pass of the loop, since the list is built in full. Each
    // handle then goes into a Block inside the loop.
    for (HGLOBAL turned :
         {RotateDibClockwise(source.get()), RotateDibCounterClockwise(source.get())}) {
        Block owner(turned);
        const auto* t = static_cast<const BITMAPINFOHEADER*>(GlobalLock(turned));
        EXPECT_EQ(t->biWidth, 5);
        EXPECT_EQ(t->biXPelsPerMeter, 100); // not exchanged
        EXPECT_EQ(t->biYPelsPerMeter, 200);
        EXPECT_EQ(packed_dib::colors(t)[7].rgbRed, 7);
        GlobalUnlock(turned);
    }
}

// The 8 x 8 transposes and the ragged edges against the definition, pixel
// by pixel, over sizes around the block size.
TEST(QuarterTurn, MatchesTheDefinitionAtEverySize) {
    // The sizes cover a single pixel, one-pixel strips, exact multiples of 8, sides one above or
    // below 8, and larger sides with a remainder, such as 70 = 8 x 8 + 6 and 67 = 8 x 8 + 3.
    const std::pair<int, int> sizes[] = {{1, 1},   {1, 13}, {13, 1},  {8, 8},  {9, 7},
                                         {16, 24}, {17, 9}, {70, 67}, {3, 130}};
    for (const auto& [w, h] : sizes) {
        for (int bytes : {1, 3}) {
            dibkit_test::Buffer src(w, h, bytes);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < bytes; ++c) src.at(x, y, c) = dibkit_test::noise(x, y, c);
            // The targets are h wide and w high. At this level the clockwise turn also takes
            // 3-byte pixels, which RotateDibClockwise refuses.
            dibkit_test::Buffer cw(h, w, bytes), ccw(h, w, bytes);
            dibkit::rotate_clockwise(src.view, cw.view);
            dibkit::rotate_counter_clockwise(src.view, ccw.view);
            for (int r = 0; r < w; ++r)
                for (int k = 0; k < h; ++k)
                    for (int c = 0; c < bytes; ++c) {
                        // Target row r comes from one source column, counted from the right for
                        // clockwise and from the left for counter-clockwise. In the 3 x 2 picture,
                        // clockwise target (1, 2) reads source (3 - 1 - 2, 1) = (0, 1), the 4;
                        // counter-clockwise target (0, 0) reads (0, 2 - 1 - 0), the same pixel.
                        ASSERT_EQ(cw.at(k, r, c), src.at(w - 1 - r, k, c))
                            << w << "x" << h << " at " << k << "," << r;
                        ASSERT_EQ(ccw.at(k, r, c), src.at(r, h - 1 - k, c))
                            << w << "x" << h << " at " << k << "," << r;
                    }
        }
    }
}

// Rows of 7 grey pixels fill 8 bytes, and rows of 5 colour pixels fill 15 of 16. Reversing the
// full stored row would bring the padding to the front, so the reversal has to stop at the last
// pixel. For colour, pixels change places but keep their inner byte order: 4 14 24 comes first,
// not 24 14 4.
TEST(Mirror, ReversesPixelsAndKeepsPadding) {
    Block grey = dibkit_test::grey_image(7, 2, [](int x, int y) { return BYTE(10 * y + x + 1); });
    ASSERT_EQ(MirrorDib(grey.get()), 1);
    EXPECT_EQ(pixels(grey.get()), (Bytes{7, 6, 5, 4, 3, 2, 1, 17, 16, 15, 14, 13, 12, 11}));
    EXPECT_TRUE(dibkit_test::padding_is_zero(grey.get()));

    Block colour = dibkit_test::rgb_image(5, 1, [](int x, int) {
        return std::array<std::uint8_t, 3>{BYTE(x), BYTE(10 + x), BYTE(20 + x)};
    });
    ASSERT_EQ(MirrorDib(colour.get()), 1);
    EXPECT_EQ(pixels(colour.get()), (Bytes{4, 14, 24, 3, 13, 23, 2, 12, 22, 1, 11, 21, 0, 10, 20}));
    EXPECT_TRUE(dibkit_test::padding_is_zero(colour.get()));
}

TEST(Mirror, ReverseBytesHandlesEveryLength) {
    // The lengths include nothing at all, a lone byte, odd counts whose middle byte stays put, and
    // values just around 16 and 32. None exceeds 256, so a byte can hold its own index.
    for (UINT n : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 100u}) {
        Bytes b(n);
        for (UINT i = 0; i < n; ++i) b[i] = BYTE(i);
        ReverseBytes(b.data(), n);
        for (UINT i = 0; i < n; ++i) ASSERT_EQ(b[i], n - 1 - i) << n;
    }
}

// With three rows, the outer two change places and the middle one, 10 11, stays. Pixels within a
// row keep their order.
TEST(Flip, ExchangesRowsWhole) {
    Block grey = dibkit_test::grey_image(2, 3, [](int x, int y) { return BYTE(10 * y + x); });
    ASSERT_EQ(FlipDib(grey.get()), 1);
    EXPECT_EQ(pixels(grey.get()), (Bytes{20, 21, 10, 11, 0, 1}));
}

TEST(HalfTurn, EqualsTwoQuarterTurns) {
    Block grey =
        dibkit_test::grey_image(13, 6, [](int x, int y) { return dibkit_test::noise(x, y); });
    // The quarter turns must be made first, because RotateDibHalf overwrites its input.
    Block once(RotateDibClockwise(grey.get()));
    Block twice(RotateDibClockwise(once.get()));
    ASSERT_EQ(RotateDibHalf(grey.get()), 1);
    EXPECT_EQ(pixels(grey.get()), pixels(twice.get()));

    Block colour = dibkit_test::rgb_image(5, 3, [](int x, int y) {
        return std::array<std::uint8_t, 3>{dibkit_test::noise(x, y, 1), dibkit_test::noise(x, y, 2),
                                           dibkit_test::noise(x, y, 3)};
    });
    // Colour goes counter-clockwise, as the clockwise DIB function takes 8-bit images only; two
    // quarter turns in either direction make the same half turn.
    Block c1(RotateDibCounterClockwise(colour.get()));
    Block c2(RotateDibCounterClockwise(c1.get()));
    ASSERT_EQ(RotateDibHalf(colour.get()), 1);
    EXPECT_EQ(pixels(colour.get()), pixels(c2.get()));
}

} // namespace
