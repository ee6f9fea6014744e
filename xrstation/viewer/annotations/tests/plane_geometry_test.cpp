// Plane geometry on point arrays: the angle unit's truncations, turning,
// bounds, and the crossing rule of the polygon test at its edge values.
#include <gtest/gtest.h>

#include <vector>

#include "plane_geometry.h"

namespace {

TEST(PlaneGeometry, VectorAnglesByDirectionAndTheZeroVector) {
    struct Case {
        int dx, dy, angle;
    } cases[] = {
        {0, 5, 0},      // down
        {5, 0, -900},   // right
        {-5, 0, 900},   // left
        {0, -5, -1800}, // up
        {0, 0, -450},   // zero vector: taken as (1, 1)
        {1, 1, -450},
        {-1, -1, -2250},
        {1, -1, -1350},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetVectorAngle(10, 20, 10 + c.dx, 20 + c.dy), c.angle) << c.dx << "," << c.dy;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const int a = GetVectorAngle(0, 0, dx, dy);
            EXPECT_GE(a, -2700);
            EXPECT_LE(a, 900);
        }
}

TEST(PlaneGeometry, RotationTruncatesAndThePolygonStaysClosed) {
    POINT p{10, 0};
    EXPECT_EQ(RotatePoint(&p, 0, 0, 900), 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 9); // 9.99999993 truncated
    POINT q{110, 50};
    RotatePoint(&q, 100, 50, 0);
    EXPECT_EQ(q.x, 110);
    EXPECT_EQ(q.y, 50);

    std::vector<POINT> square{{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {99, 99}};
    EXPECT_EQ(RotatePolygon(square.data(), 5, 0, 0, 900), 1);
    EXPECT_EQ(square[0].x, 0);
    EXPECT_EQ(square[0].y, 9);
    EXPECT_EQ(square[4].x, square[0].x);
    EXPECT_EQ(square[4].y, square[0].y);
}

TEST(PlaneGeometry, BoundsExcludeRightAndBottomAndEmptyIsInverted) {
    RECT r;
    GetPolygonBounds(nullptr, 0, &r);
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.top, 32767);
    EXPECT_EQ(r.right, -32767);
    EXPECT_EQ(r.bottom, -32767);
    const POINT pts[] = {{2, 3}, {8, -1}, {5, 9}};
    GetPolygonBounds(pts, 3, &r);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, 8);
    EXPECT_EQ(r.bottom, 9);
    EXPECT_EQ(IsPointInBounds(pts, 3, 2, -1, nullptr), 1);
    EXPECT_EQ(IsPointInBounds(pts, 3, 8, 0, nullptr), 0);
    EXPECT_EQ(IsPointInBounds(pts, 3, 3, 9, nullptr), 0);
    const RECT given{0, 0, 1, 1};
    EXPECT_EQ(IsPointInBounds(pts, 3, 0, 0, &given), 1);
    EXPECT_EQ(IsPointInBounds(pts, 3, 3, 3, &given), 0);
}

TEST(PlaneGeometry, PointInPolygonByCrossingParity) {
    // A closed square 0..10.
    const POINT sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    struct Case {
        int x, y, inside;
    } cases[] = {
        {5, 5, 1},
        {10, 5, 0}, // right edge of the bounds
        {5, 10, 0}, // bottom edge
        {-1, 5, 0},
        {0, 5, 0}, // on the left edge: the ray meets both uprights
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInPolygon(sq, 5, c.x, c.y, nullptr), c.inside) << c.x << "," << c.y;
    // A triangle with a vertex level with the point: collinear counts as -1
    // in both side tests, so the ray through the apex meets both edges there.
    const POINT tri[] = {{5, 0}, {10, 10}, {0, 10}, {5, 0}};
    const RECT big{0, 0, 11, 11};
    EXPECT_EQ(IsPointInPolygon(tri, 4, 2, 0, &big), 0);
    EXPECT_EQ(IsPointInPolygon(tri, 4, 5, 5, &big), 1);
}

TEST(PlaneGeometry, SegmentCrossingCountsCollinearAsOneSide) {
    EXPECT_EQ(SegmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}), 1);
    EXPECT_EQ(SegmentsCross({0, 0}, {10, 0}, {0, 5}, {10, 5}), 0);
    // Collinear, overlapping: every side is -1, products 1 > 0: no crossing.
    EXPECT_EQ(SegmentsCross({0, 0}, {10, 0}, {5, 0}, {15, 0}), 0);
    // Touching at an end: that side is collinear (-1), the other +1.
    EXPECT_EQ(SegmentsCross({0, 0}, {10, 0}, {5, 0}, {5, 5}), 1);
}

TEST(PlaneGeometry, OffsetAndScaleWithNonPositiveSizes) {
    POINT pts[] = {{3, -7}, {10, 20}};
    EXPECT_EQ(OffsetPoints(pts, 0, 1, 1), 0);
    EXPECT_EQ(OffsetPoints(pts, 2, 1, -1), 1);
    EXPECT_EQ(pts[0].x, 4);
    EXPECT_EQ(pts[0].y, -8);
    const RECT from{100, 100, 103, 104}, to{50, 50, 60, 60};
    EXPECT_EQ(ScalePointsToRect(pts, 2, &from, &to), 1);
    EXPECT_EQ(pts[0].x, 13);  // 10 * 4 / 3 truncated
    EXPECT_EQ(pts[0].y, -20); // 10 * -8 / 4
    EXPECT_EQ(pts[1].x, 36);  // 10 * 11 / 3
    POINT one[] = {{-7, 7}};
    const RECT empty{5, 5, 5, 0}, unit{0, 0, 2, 2};
    ScalePointsToRect(one, 1, &empty, &unit); // w and h taken as 1
    EXPECT_EQ(one[0].x, -14);
    EXPECT_EQ(one[0].y, 14);
    POINT neg[] = {{-7, 0}};
    const RECT three{0, 0, 3, 3}, two{0, 0, 2, 2};
    ScalePointsToRect(neg, 1, &three, &two);
    EXPECT_EQ(neg[0].x, -4); // -14 / 3 toward zero
}

} // namespace
