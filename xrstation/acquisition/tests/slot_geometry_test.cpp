// The compare and Pentagon dialogs' lists and slots on two screens, with two
// font heights and two scroll-bar heights.
#include <gtest/gtest.h>

#include <tuple>

#include "slot_geometry.h"

namespace {

// A tuple compares with == and gtest prints its members on failure, so one check covers all four
// edges, in the order left, top, right, bottom.
std::tuple<int, int, int, int> t(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}
using Box = std::tuple<int, int, int, int>;

TEST(CompareGeometry, ListsAcrossTheTopSlotsBelowInTwoOrFour) {
    // The item height and scroll-bar height set the lists' depth: 132 + 17 + 2 = 151 puts the
    // first case's lists at 22 to 173. The lists begin 2 below the buttons and the slots 3 below
    // the lists.
    const struct {
        int w, h;
        SIZE letter;
        int button_bottom, scroll;
        Box radio, still;
        int item, radio_column;
        Box two[2], four[4];
    } cases[] = {
        {1024, 768, {8, 16}, 20, 17,
         {1, 22, 510, 173}, {513, 22, 1023, 173}, 132, 132,
         {{3, 176, 509, 765}, {513, 176, 1019, 765}},
         {{3, 176, 512, 468}, {515, 176, 1021, 468}, {3, 471, 512, 765}, {515, 471, 1021, 765}}},
        {1600, 1200, {7, 13}, 24, 21,
         {1, 26, 798, 175}, {801, 26, 1599, 175}, 126, 126,
         {{3, 178, 797, 1197}, {801, 178, 1595, 1197}},
         {{3, 178, 800, 685}, {803, 178, 1597, 685}, {3, 688, 800, 1197}, {803, 688, 1597, 1197}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const CompareGeometry g = CompareLayout(c.w, c.h, c.letter, c.button_bottom, c.scroll);
        EXPECT_EQ(t(g.radioList), c.radio);
        EXPECT_EQ(t(g.stillList), c.still);
        EXPECT_EQ(g.itemHeight, c.item) << "two letters and 100";
        EXPECT_EQ(g.radioColumn, c.radio_column);
        EXPECT_EQ(g.stillColumn, 142);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(t(g.two[i]), c.two[i]) << i;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(t(g.four[i]), c.four[i]) << i;
    }
}

// The slots run top, middle, bottom, left, right. Three heights and two gaps of 3 fill the space
// under the list: (768 - 156 - 9) / 3 = 201, and (1200 - 154 - 9) / 3 = 345 with the remainder
// dropped. The list's left edge fits three print-button widths plus 3: 3 x 60 + 3 = 183.
TEST(PentagonGeometry, FiveSlotsInACrossWithTheTruncatedRatio) {
    const struct {
        int w, h, letter;
        RECT print;
        int scroll;
        Box list;
        int item;
        Box slots[5];
    } cases[] = {
        // e = 201: 201 x 1.333 = 267 (4/3 would give 268).
        {1024, 768, 16, {2, 2, 62, 26}, 17, {183, 5, 1024, 156}, 132,
         {{379, 159, 646, 360}, {379, 363, 646, 564}, {379, 567, 646, 768},
          {109, 363, 376, 564}, {649, 363, 916, 564}}},
        // e = 345: 459 (4/3 would give 460).
        {1600, 1200, 13, {2, 2, 72, 28}, 21, {213, 5, 1600, 154}, 126,
         {{571, 157, 1030, 502}, {571, 505, 1030, 850}, {571, 853, 1030, 1198},
          {109, 505, 568, 850}, {1033, 505, 1492, 850}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const PentagonGeometry g = PentagonSlotLayout(c.w, c.h, c.letter, c.print, c.scroll);
        EXPECT_EQ(t(g.stillList), c.list);
        EXPECT_EQ(g.itemHeight, c.item);
        // The index is printed as 1101 to 1105, so a failure names the slot by that number.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(t(g.slots[i]), c.slots[i]) << "slot " << 1101 + i;
    }
}

} // namespace
