// The drag outlines' arithmetic: the moved rectangle held off the frame's
// sides, the resized one held at its minimum and off the sides, the angle of
// a point around the centre and the turn in whole degrees.
#include <gtest/gtest.h>

#include <cmath>

#include "selection_tracking.h"

namespace {

using namespace retoucher;

// SM_CXFRAME 3 and SM_CYFRAME 4 tell the left side's hold (2 x 3 + 1) from
// the margin everywhere else (2 x 4 + 1).
constexpr TrackBounds kBounds{{0, 0, 200, 150}, 3, 4};

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MoveTrack, KeepsItsSizeAndStaysOffTheSides) {
    const RECT r{50, 50, 90, 80};
    const struct {
        POINT at;
        RECT expected;
    } cases[] = {
        {{100, 100}, {95, 95, 135, 125}}, {{14, 14}, {9, 9, 49, 39}}, // at the margin: no hold yet
        {{13, 13}, {7, 9, 47, 39}}, // past it: the left side's hold differs
        {{-50, -50}, {7, 9, 47, 39}},     {{400, 400}, {151, 111, 191, 141}},
    };
    for (const auto& c : cases) {
        const RECT got = MovedTrackRect(r, {5, 5}, c.at, kBounds);
        EXPECT_TRUE(same(got, c.expected))
            << c.at.x << "," << c.at.y << " -> " << got.left << "," << got.top;
    }
}

TEST(ResizeTrack, EdgesAndCornersStopAtTheMinimumFromTheFixedEdge) {
    const RECT r{50, 50, 90, 80};
    // Minimum 27 x 19 given, so 33 x 25 kept.
    const struct {
        DWORD hit;
        POINT at;
        RECT expected;
    } cases[] = {
        {10, {80, 60}, {57, 50, 90, 80}},     {11, {60, 60}, {50, 50, 83, 80}},
        {12, {60, 79}, {50, 55, 90, 80}},     {15, {60, 51}, {50, 50, 90, 75}},
        {13, {89, 79}, {57, 55, 90, 80}},     {14, {51, 79}, {50, 55, 83, 80}},
        {16, {89, 51}, {57, 50, 90, 75}},     {17, {51, 51}, {50, 50, 83, 75}},
        {17, {120, 100}, {50, 50, 120, 100}}, {13, {20, 30}, {20, 30, 90, 80}},
        {17, {300, 300}, {50, 50, 191, 141}}, {13, {-10, -10}, {7, 9, 90, 80}},
    };
    for (const auto& c : cases) {
        const POINT press{c.hit == 10 || c.hit == 13 || c.hit == 16 ? r.left : r.right,
                          c.hit == 12 || c.hit == 13 || c.hit == 14 ? r.top : r.bottom};
        const POINT offset = ResizeOffset(r, c.hit, press);
        EXPECT_EQ(offset.x, 0);
        EXPECT_EQ(offset.y, 0);
        const RECT got = ResizedTrackRect(r, c.hit, offset, c.at, 27, 19, kBounds);
        EXPECT_TRUE(same(got, c.expected)) << "hit " << c.hit << " -> " << got.left << ","
                                           << got.top << "," << got.right << "," << got.bottom;
    }
    // Against the right side the fixed edge moves, so the minimum gives way.
    const RECT near_side{160, 50, 195, 80};
    const RECT got = ResizedTrackRect(near_side, 10, {0, 0}, {190, 60}, 27, 19, kBounds);
    EXPECT_TRUE(same(got, {162, 50, 191, 80}));
    // The press offset keeps the grip: a press 3 pixels inside the left edge.
    EXPECT_EQ(ResizeOffset(r, 10, {53, 60}).x, 3);
    EXPECT_EQ(ResizeOffset(r, 17, {88, 77}).y, -3);
}

TEST(RotateTrack, AnglesAroundTheCentreAndTurnsInDegrees) {
    const POINT c{100, 100};
    EXPECT_EQ(AngleAround(c, 100, 50), 1.5707963);
    EXPECT_EQ(AngleAround(c, 100, 150), -1.5707963);
    EXPECT_EQ(AngleAround(c, 100, 100), -1.5707963);
    EXPECT_DOUBLE_EQ(AngleAround(c, 150, 100), 0.0);
    EXPECT_DOUBLE_EQ(AngleAround(c, 50, 100), kPi);
    EXPECT_DOUBLE_EQ(AngleAround(c, 150, 50), std::atan(1.0));
    EXPECT_DOUBLE_EQ(AngleAround(c, 50, 150), std::atan(1.0) + kPi);

    auto turn = [&](POINT from, POINT to) {
        return TurnDegrees(AngleAround(c, to.x, to.y) - AngleAround(c, from.x, from.y));
    };
    // 20 degrees across the downward direction: the turn plus or minus 360.
    const POINT right_below{117, 198}, left_below{83, 198};
    EXPECT_EQ(turn(right_below, left_below), 340);
    EXPECT_EQ(turn(left_below, right_below), -340);
    EXPECT_EQ(turn({150, 100}, {100, 50}), 90) << "counter-clockwise is positive";
    EXPECT_EQ(turn({150, 100}, {100, 150}), -90);
    EXPECT_EQ(turn({150, 90}, {150, 90}), 0);
    EXPECT_EQ(TurnDegrees(30 * kPi / 180 - 1e-9), 29) << "truncated, not rounded";
}

TEST(RotateTrack, PointsTurnCounterClockwiseWithTruncation) {
    const struct {
        POINT p;
        double degrees;
        POINT expected;
    } cases[] = {
        // This pi falls a little short, so a quarter or half turn lands a
        // hair inside and truncation pulls it one pixel towards the centre.
        {{150, 100}, 90, {100, 51}}, {{150, 100}, -90, {100, 149}}, {{150, 100}, 180, {51, 100}},
        {{100, 50}, 90, {51, 100}},  {{110, 100}, 45, {107, 93}},   {{100, 100}, 33, {100, 100}},
    };
    for (const auto& c : cases) {
        const POINT got = RotatePointAbout(100, 100, c.p.x, c.p.y, c.degrees * kPi / 180);
        EXPECT_EQ(got.x, c.expected.x) << c.degrees;
        EXPECT_EQ(got.y, c.expected.y) << c.degrees;
    }
}

} // namespace
