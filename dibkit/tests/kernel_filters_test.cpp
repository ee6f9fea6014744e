/*
 * Checks two neighbourhood filters that overwrite a grey image, RingSharpenDib and ReliefDib.
 * Expected values are computed from the generating pattern and not from the image, so a filter
 * that read its own results would differ. The border that a filter leaves alone is checked along
 * with the filtered part. ReliefDib has two modes, chosen by the simulated Control key, which the
 * fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "test_images.h"
#include "win/keyboard_state.h"

namespace {

using dibkit_test::Block;
using dibkit_test::grey_at;

// A pure function of the position, so the unfiltered value of any pixel can be had again after the
// image has been overwritten.
BYTE pattern(int x, int y) {
    return dibkit_test::noise(x, y, 3);
}

// Ring: rows c -/+ 2 at columns x - 4, x - 3, x, x + 3, x + 4; rows c - 1,
// c, c + 1 at columns x - 4 and x + 4.
int ring_value(int x, int c) {
    // There are 16 samples, 10 in the outer rows and 6 at the sides, each divided by 8 before it
    // is added. The order matters: at a flat 100 each gives 12, the sum is 192 and the result (400
    // - 192) / 2 = 104, whereas dividing the sum would give 200 and leave 100.
    int ring = 0;
    for (int dy : {-2, 2})
        for (int dx : {-4, -3, 0, 3, 4}) ring += pattern(x + dx, c + dy) >> 3;
    for (int dy : {-1, 0, 1})
        for (int dx : {-4, 4}) ring += pattern(x + dx, c + dy) >> 3;
    return std::clamp((4 * pattern(x, c) - ring) / 2, 0, 255);
}

TEST(RingSharpenDib, SharpensFromTheUnfilteredValues) {
    for (const auto& [w, h] : {std::pair{12, 12}, std::pair{9, 9}, std::pair{30, 17}}) {
        Block image = dibkit_test::grey_image(w, h, pattern);
        ASSERT_EQ(RingSharpenDib(image.get()), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The filtered rows are not centred: five rows stay untouched at the start and
                // three at the end. The 9 x 9 image has a single filtered pixel, (4, 5).
                const bool inside = y >= 5 && y <= h - 4 && x >= 4 && x <= w - 5;
                ASSERT_EQ(grey_at(image.get(), x, y), inside ? ring_value(x, y) : pattern(x, y))
                    << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(RingSharpenDib, FlatLevelGainsWhatTheRingLoses) {
    Block flat = dibkit_test::grey_image(8, 10, [](int, int) { return BYTE(100); });
    ASSERT_EQ(RingSharpenDib(flat.get()), 1);
    // Columns 4 .. W - 5: none in 8 columns; column 4 alone in 9, where rows
    // 5 and 6 become (400 - 16 x 12) / 2 = 104.
    for (BYTE v : dibkit_test::pixels(flat.get())) EXPECT_EQ(v, 100);
    Block wider = dibkit_test::grey_image(9, 10, [](int, int) { return BYTE(100); });
    RingSharpenDib(wider.get());
    EXPECT_EQ(grey_at(wider.get(), 4, 5), 104);
    EXPECT_EQ(grey_at(wider.get(), 4, 6), 104);
    EXPECT_EQ(grey_at(wider.get(), 4, 4), 100);
    EXPECT_EQ(grey_at(wider.get(), 4, 7), 100);
}

class ReliefDibTest : public ::testing::Test {
  protected:
    // The key state outlives a test, so a Control key left down would change the mode of the next
    // one.
    void TearDown() override { zw::reset_keyboard_state(); }
};

TEST_F(ReliefDibTest, FlatImageShowsThePictureOrMiddleGrey) {
    for (bool ctrl : {false, true}) {
        zw::set_key_down(VK_CONTROL, ctrl);
        Block flat = dibkit_test::grey_image(8, 8, [](int, int) { return BYTE(100); });
        ASSERT_EQ(ReliefDib(flat.get()), 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool row_done = y >= 1 && y <= 5;
                // In a flat image the two weighted samples cancel, 4 x 100 - 4 x 100. What remains
                // is the added part: 128 with Control, otherwise a neighbouring pixel, here 100.
                // In the rows that are done, columns 0 and 1 have no pixel two to the left and
                // become 0.
                const int expected = !row_done ? 100 : x < 2 ? 0 : ctrl ? 128 : 100;
                ASSERT_EQ(grey_at(flat.get(), x, y), expected) << ctrl << " at " << x << "," << y;
            }
    }
}

TEST_F(ReliefDibTest, EmbossesFromTheUnfilteredValues) {
    for (bool ctrl : {false, true}) {
        zw::set_key_down(VK_CONTROL, ctrl);
        Block image = dibkit_test::grey_image(8, 8, pattern);
        ASSERT_EQ(ReliefDib(image.get()), 1);
        for (int y = 1; y <= 5; ++y)
            for (int x = 2; x < 8; ++x) {
                // The difference is taken against the pixel two columns left and two rows further
                // on, so row 5 reads row 7, the last of the 8. Without Control the pixel at (x -
                // 1, y + 1) takes the place of 128. Clamping comes after the full sum.
                const int v =
                    ctrl ? 4 * pattern(x, y) - 4 * pattern(x - 2, y + 2) + 128
                         : pattern(x - 1, y + 1) + 4 * pattern(x, y) - 4 * pattern(x - 2, y + 2);
                ASSERT_EQ(grey_at(image.get(), x, y), std::clamp(v, 0, 255))
                    << ctrl << " at " << x << "," << y;
            }
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(grey_at(image.get(), x, 0), pattern(x, 0));
            EXPECT_EQ(grey_at(image.get(), x, 6), pattern(x, 6));
            EXPECT_EQ(grey_at(image.get(), x, 7), pattern(x, 7));
        }
    }
}

// With two columns no pixel has a neighbour two to the left. The call still returns 1, and the
// columns keep their 100 instead of becoming 0 as in wider images.
TEST_F(ReliefDibTest, LeavesImagesTooNarrowForTheKernel) {
    Block narrow = dibkit_test::grey_image(2, 8, [](int, int) { return BYTE(100); });
    ASSERT_EQ(ReliefDib(narrow.get()), 1);
    for (BYTE v : dibkit_test::pixels(narrow.get())) EXPECT_EQ(v, 100);
}

} // namespace
