// A saved selection's mask traced into the outline that places it: the walk
// round a square, the drop point held so the mask stays inside the image,
// the first of two areas, and masks the walk refuses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "library_placement.h"

namespace rtest {
namespace {

using namespace retoucher;

// A 24-bit mask from rows of text, top row first: '#' inside.
HGLOBAL mask_of(const std::vector<std::string>& rows) {
    const auto w = static_cast<LONG>(rows[0].size()), h = static_cast<LONG>(rows.size());
    HGLOBAL dib = DibCreate(w, h, 24);
    DibLock d(dib);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) std::fill_n(d.row(y) + x * 3, 3, rows[y][x] == '#' ? 0 : 255);
    return dib;
}

std::vector<std::pair<LONG, LONG>> pairs(const std::vector<POINT>& points) {
    std::vector<std::pair<LONG, LONG>> out;
    for (const POINT& p : points) out.emplace_back(p.x, p.y);
    return out;
}

TEST(Placement, ASquareIsWalkedDownTheLeftAlongTheBottomUpTheRightAndBack) {
    Block mask(mask_of({".....", ".###.", ".###.", ".###.", "....."}));
    POINT first{};
    ASSERT_TRUE(FindFirstInsidePixel(mask.h, first));
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(first.y, 3) << "stored rows count from the bottom";
    // Dropped at (50, 40) on a 100 x 80 image: the mask's top-left at (48, 38).
    const auto got = pairs(TraceDroppedOutline(mask.h, {100, 80}, {50, 40}));
    const std::vector<std::pair<LONG, LONG>> expected = {
        {49, 39}, {49, 40}, {49, 41}, {50, 41}, {51, 41}, {51, 40}, {51, 39}, {50, 39}, {49, 39}};
    EXPECT_EQ(got, expected);
}

TEST(Placement, TheDropPointIsHeldSoTheMaskStaysInsideTheImage) {
    Block mask(mask_of({"###", "###", "###"}));
    const struct {
        POINT drop;
        POINT top_left;
    } cases[] = {
        {{0, 0}, {1, 1}},     {{-30, -5}, {1, 1}},  {{1, 1}, {1, 1}},
        {{2, 2}, {1, 1}},     {{3, 3}, {2, 2}},     {{50, 40}, {49, 39}},
        {{98, 78}, {97, 77}}, {{99, 79}, {98, 78}}, {{500, 500}, {98, 78}},
    };
    for (const auto& c : cases) {
        const auto points = TraceDroppedOutline(mask.h, {101, 81}, c.drop);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front().x, c.top_left.x) << c.drop.x << "," << c.drop.y;
        EXPECT_EQ(points.front().y, c.top_left.y) << c.drop.x << "," << c.drop.y;
    }
}

TEST(Placement, OnlyTheAreaMetFirstIsPlacedAndLonePixelsFail) {
    // The area reaching highest comes first even though it lies to the right.
    Block two(mask_of({"....##", "....##", "##....", "##...."}));
    const auto got = pairs(TraceDroppedOutline(two.h, {100, 80}, {10, 10}));
    const std::vector<std::pair<LONG, LONG>> expected = {
        {11, 8}, {11, 9}, {12, 9}, {12, 8}, {11, 8}};
    EXPECT_EQ(got, expected);

    const struct {
        const char* name;
        std::vector<std::string> rows;
    } refused[] = {
        {"one pixel", {"...", ".#.", "..."}},
        {"nothing inside", {"...", "..."}},
    };
    for (const auto& c : refused) {
        Block mask(mask_of(c.rows));
        EXPECT_TRUE(TraceDroppedOutline(mask.h, {100, 80}, {10, 10}).empty()) << c.name;
    }
    EXPECT_TRUE(TraceDroppedOutline(nullptr, {100, 80}, {10, 10}).empty());
    // A diagonal line of pixels is walked there and back.
    Block line(mask_of({"#..", ".#.", "..#"}));
    EXPECT_EQ(TraceDroppedOutline(line.h, {100, 80}, {10, 10}).size(), 5u);
}

} // namespace
} // namespace rtest
