// The chart's geometry without a window: the polygon test, face and root hit
// tests on the tooth table, tooth numbers along the arch, the short layout's
// rectangles, the gradient's bands and the tilt transform.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "chart_fixture.h"
#include "win/memory.h"
#include "chart_geometry.h"
#include "gradient.h"
#include "polygon_test.h"
#include "tilt.h"
#include "tooth_record.h"

namespace dentchart {
namespace {

TEST(PointInPolygon, BoundingBoxRightAndBottomEdgesAreOutside) {
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // The box is half open, as rectangles are in GDI: 9 is inside and 10 is not, so shapes that
    // share an edge do not both claim its points.
    EXPECT_EQ(point_in_polygon(square, 5, 5, 5), 1);
    EXPECT_EQ(point_in_polygon(square, 5, 9, 9), 1);
    EXPECT_EQ(point_in_polygon(square, 5, 10, 5), 0);
    EXPECT_EQ(point_in_polygon(square, 5, 5, 10), 0);
    EXPECT_EQ(point_in_polygon(square, 5, -1, 5), 0);
}

TEST(PointInPolygon, NoPointsContainNothingAndNotchesAreOutside) {
    // With a count of 0 there is nothing to read, so a null pointer is accepted; the cast gives it
    // the type of a point array.
    EXPECT_EQ(point_in_polygon(static_cast<const POINT*>(nullptr), 0, 0, 0), 0);
    const POINT one[] = {{3, 3}};
    // Even the point itself is not contained, since a box without width or height has no inside
    // once its right and bottom edges are left out.
    EXPECT_EQ(point_in_polygon(one, 1, 3, 3), 0);
    // A U shape: the notch between its arms is outside.
    const POINT u[] = {{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The arms cover x from 0 to 4 and from 6 to 10 above y 6, so (5, 2) lies inside the bounding
    // box but outside the shape, while (5, 8) is in the base. This array does not repeat its first
    // point, unlike the square above, so both forms must work.
    EXPECT_EQ(point_in_polygon(u, 8, 5, 2), 0);
    EXPECT_EQ(point_in_polygon(u, 8, 2, 2), 1);
    EXPECT_EQ(point_in_polygon(u, 8, 8, 2), 1);
    EXPECT_EQ(point_in_polygon(u, 8, 5, 8), 1);
}

// Roots present per tooth index, upper and lower jaw (bits 0x80 << i).
constexpr int kUpperRoots[8] = {0x80, 0x80, 0x80, 0x480, 0x80, 0x380, 0x380, 0x180};
// Read the masks as sets: 0x180 is roots 1 and 2, 0x380 roots 1 to 3, 0x480 roots 1 and 4, and
// 0x780 all four.
constexpr int kLowerRoots[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x780, 0x780, 0x180};
// The half canals differ from the roots at index 3 of the upper jaw, which has root 4 but no half
// canal for it, and at indexes 5 and 6 of the lower jaw, where roots 3 and 4 have none.
constexpr int kUpperHalfCanals[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x380, 0x380, 0x180};
constexpr int kLowerHalfCanals[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x180, 0x180, 0x180};

// Turns the four slots into a mask by position, so slots 0 and 3 give 0x80 | 0x400 = 0x480. The
// parameter is a reference to an array of exactly four, which makes a table of another size fail
// to compile.
int bits_of(const PolyRef (&refs)[4]) {
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (refs[i].present()) bits |= kRoot1 << i;
    return bits;
}

// A point counts as set when both coordinates are nonzero. An anchor placed on x 0 or y 0 would
// therefore read as absent.
int anchored_bits(const POINT (&points)[4]) {
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (points[i].x && points[i].y) bits |= kRoot1 << i;
    return bits;
}

TEST(ToothTable, RootsCanalsAndAnchorsFollowTheAnatomy) {
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            SCOPED_TRACE(testing::Message() << "quadrant " << q << " tooth " << t);
            const ToothRecord& r = tooth_record(q, t);
            const int roots = upper_jaw(q) ? kUpperRoots[t] : kLowerRoots[t];
            const int halves = upper_jaw(q) ? kUpperHalfCanals[t] : kLowerHalfCanals[t];
            // Slot i stands for the same root in each of these arrays. Canals and root marks must
            // be there for exactly the roots that exist, and screw anchors for exactly the half
            // canals, so a change to one array has to be made in its partner too.
            EXPECT_EQ(bits_of(r.roots), roots);
            EXPECT_EQ(bits_of(r.canals), roots);
            EXPECT_EQ(anchored_bits(r.rootMarks), roots);
            EXPECT_EQ(bits_of(r.halfCanals), halves);
            EXPECT_EQ(anchored_bits(r.screwAnchors), halves);
            // Arm A is null for the last tooth of each quadrant and for no other, so code that
            // draws it has to allow for null; arm B is there for every tooth.
            EXPECT_EQ(r.hookArmA == nullptr, t == 7);
            EXPECT_NE(r.hookArmB, nullptr);
            for (const PolyRef& f : r.occlusalFaces) EXPECT_TRUE(f.present());
            for (const PolyRef& f : r.sideFaces) EXPECT_TRUE(f.present());
        }
}

TEST(ToothTable, RectanglesOfTheChart) {
    // Quadrants 0 and 3 number their teeth from the middle to the left, 1 and 2 to the right.
    // Upper teeth end at 162 and lower ones start at 168, which leaves the six rows that the hit
    // tests below expect to be empty. Right edges are exclusive, so a tooth ending at 295 and one
    // starting there do not overlap.
    EXPECT_EQ(tooth_record(0, 0).rect, (RECT{255, 0, 294, 162}));
    EXPECT_EQ(tooth_record(1, 7).rect, (RECT{533, 0, 574, 162}));
    EXPECT_EQ(tooth_record(2, 0).rect, (RECT{295, 168, 318, 319}));
    EXPECT_EQ(tooth_record(3, 7).rect, (RECT{2, 168, 62, 318}));
    EXPECT_EQ(tooth_record(3, 0).rect, (RECT{272, 168, 295, 319}));
}

// Every point of a tooth's rectangle: the occlusal view answers only its
// faces, the side view only its own, and every face and every present root
// is reachable.
TEST(HitTests, EachViewAnswersItsOwnFacesAndEveryRootIsReachable) {
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            SCOPED_TRACE(testing::Message() << "quadrant " << q << " tooth " << t);
            const ToothRecord& r = tooth_record(q, t);
            // Each mask collects every answer seen over the rectangle. Comparing it for equality
            // at the end shows both that each expected bit can be hit and that no other bit turns
            // up.
            int occlusal = 0, side = 0, roots = 0;
            for (int y = r.rect.top; y < r.rect.bottom; ++y)
                for (int x = r.rect.left; x < r.rect.right; ++x) {
                    const int face = face_hit_test(q, t, x, y);
                    // The outline of the occlusal view decides which mask an answer belongs to, so
                    // a face that answered in the wrong view would put its bit in the wrong mask.
                    if (point_in_polygon(r.occlusalOutline.points, r.occlusalOutline.count, x, y))
                        occlusal |= face;
                    else
                        side |= face;
                    roots |= root_hit_test(q, t, x, y);
                }
            // The views differ in two bits: 0x02 appears in the occlusal view alone and 0x20 in
            // the side view alone. The other four bits, 0x1D, are common to both.
            EXPECT_EQ(occlusal, 0x1F);
            EXPECT_EQ(side, 0x3D);
            EXPECT_EQ(roots, upper_jaw(q) ? kUpperRoots[t] : kLowerRoots[t]);
        }
    // The first tooth starts at x 255, so the chart's corner is far outside it.
    EXPECT_EQ(face_hit_test(0, 0, 0, 0), 0);
    EXPECT_EQ(root_hit_test(0, 0, 0, 0), 0);
    // Points in the gap between the jaws belong to no face and no root.
    for (int x = 0; x < kFullWidth; ++x)
        for (int y = 162; y < 168; ++y)
            for (int q = 0; q < 4; ++q)
                for (int t = 0; t < 8; ++t) ASSERT_EQ(face_hit_test(q, t, x, y) | root_hit_test(q, t, x, y), 0);
}

TEST(HitTests, FrontRootsWinOverTheRootsBehindThem) {
    // Root 1 of the upper first premolar lies in front of root 4: a point in
    // both answers root 1.
    const ToothRecord& r = tooth_record(1, 3);
    // The mark of root 1 serves as the probe. The ASSERT below first makes sure that it also lies
    // inside root 4, since otherwise the answer would say nothing about which root wins.
    const POINT m = r.rootMarks[0];
    ASSERT_TRUE(point_in_polygon(r.roots[3].points, r.roots[3].count, m.x, m.y));
    EXPECT_EQ(root_hit_test(1, 3, m.x, m.y), kRoot1);
}

TEST(ToothNumbers, OneStepAlongTheArch) {
    struct Case {
        int from, to, next;
    };
    // The tens digit is the quadrant and the unit counts from the midline. Within a jaw the step
    // goes towards the target: 17 to 27 first comes down to 16, 11 crosses to 21, and 13 to 16
    // goes up to 14. A target in the other jaw is reached at once, as with 14 to 34, and equal
    // numbers stay put.
    const Case cases[] = {
        {11, 21, 21}, {21, 11, 11}, {31, 41, 41}, {17, 27, 16}, {14, 34, 34}, {18, 18, 18},
        {13, 16, 14}, {16, 13, 15}, {24, 14, 23}, {41, 33, 31}, {48, 38, 47}, {12, 19, 13},
        {19, 12, 18}, {18, 19, 19},  // past unit 8 the step lands on the end
    };
    for (const Case& c : cases) EXPECT_EQ(next_tooth_number(c.from, c.to), c.next) << c.from << " -> " << c.to;
}

TEST(ToothNumbers, WalksCrossTheMidlineOnlyWithinAJaw) {
    auto walk = [](int from, int to) {
        // The list leaves out the start and includes the end. The limit of 40 stops a walk that
        // never arrives; a jaw has 16 teeth, so a correct walk takes at most 15 steps.
        std::vector<int> steps;
        while (from != to && steps.size() < 40) steps.push_back(from = next_tooth_number(from, to));
        return steps;
    };
    EXPECT_EQ(walk(13, 22), (std::vector<int>{12, 11, 21, 22}));
    EXPECT_EQ(walk(46, 33), (std::vector<int>{45, 44, 43, 42, 41, 31, 32, 33}));
    EXPECT_EQ(walk(15, 35), (std::vector<int>{35}));
}

TEST(ShortLayout, ToothRectangles) {
    // Against the full layout the upper bottom edge moves from 162 to 186 and the lower top edge
    // from 168 to 144, 24 units each. The lower bottom edge moves up by 50, from 319 to 269 here
    // and from 318 to 268 for the last tooth of quadrant 3.
    EXPECT_EQ(short_tooth_rect(0, 0), (RECT{255, 0, 294, 186}));
    EXPECT_EQ(short_tooth_rect(2, 0), (RECT{295, 144, 318, 269}));
    EXPECT_EQ(short_tooth_rect(3, 7), (RECT{2, 144, 62, 268}));
}

TEST(Gradient, BandWidths) {
    // 162 pixels from 0xDCDCE0 to 0xC0C0C8: components change by 24, 28
    // and 28, so bands are 163 / 28 = 5 pixels wide.
    EXPECT_EQ(gradient_band_width(162, 0xDCDCE0, 0xC0C0C8), 5);
    // The direction of the change does not matter: the largest difference is 28 either way, and
    // 163 / 28 is cut to 5.
    EXPECT_EQ(gradient_band_width(162, 0xC0C0C8, 0xDCDCE0), 5);
    // No change at all: one band.
    EXPECT_EQ(gradient_band_width(40, 0x808080, 0x808080), 40);
    // A change larger than the length: bands of one pixel.
    EXPECT_EQ(gradient_band_width(100, 0x000000, 0x0000FF), 1);
    // Never 256 bands or more.
    EXPECT_EQ(gradient_band_width(1000, 0x000000, 0x0000FF), 3);
    // The same quotient around its steps, with a difference of 255: 255 / 255 and 257 / 255 both
    // give 1, and 511 / 255 gives 2.
    EXPECT_EQ(gradient_band_width(254, 0x000000, 0xFFFFFF), 1);
    EXPECT_EQ(gradient_band_width(256, 0x000000, 0xFFFFFF), 1);
    EXPECT_EQ(gradient_band_width(510, 0x000000, 0xFFFFFF), 2);
}

TEST(Gradient, BandColoursRunFromTheStartTowardsTheEnd) {
    // Band 0 keeps the start colour because 28 * 1 / 162 truncates to 0. In band 32 the factor is
    // 1 + 5 * 32 = 161, so the components move by 23, 27 and 27 and stop one short. In the last
    // check 0xF0 moves by 15 * 4 / 2 = 30 to 270, which without the cut would wrap round to 14.
    EXPECT_EQ(gradient_band_colour(0, 5, 162, 0xDCDCE0, 0xC0C0C8), COLORREF(0xDCDCE0));
    // Band k: each component moves by d * (1 + 5k) / 162, truncated: the
    // first component (-24) not yet in band 1, the others (-28) by one.
    EXPECT_EQ(gradient_band_colour(1, 5, 162, 0xDCDCE0, 0xC0C0C8), COLORREF(0xDBDBE0));
    // The last band stops one step short of the end colour.
    EXPECT_EQ(gradient_band_colour(32, 5, 162, 0xDCDCE0, 0xC0C0C8), COLORREF(0xC1C1C9));
    // Past the end the value is cut at 255.
    EXPECT_EQ(gradient_band_colour(3, 1, 2, 0x0000F0, 0x0000FF) & 0xFF, 0xFFu);
}

struct TiltCase {
    int quadrant, tooth, kind, variant;
    // A point before and after the transform, in chart units.
    POINT in, out;
};

// Values worked out from the transform's table for one point per tooth,
// every row of the table (kind, variant, quadrant) at least once.
constexpr TiltCase kTiltCases[] = {
        {0, 5, 1, 0, {110, 80}, {111, 82}},
        {0, 5, 2, 0, {110, 80}, {111, 81}},
        {0, 5, 3, 0, {110, 80}, {111, 81}},
        {0, 5, 1, 1, {110, 80}, {110, 88}},
        {0, 5, 1, 2, {110, 80}, {110, 72}},
        {0, 5, 2, 1, {110, 80}, {111, 85}},
        {0, 5, 3, 5, {110, 80}, {111, 72}},
        {0, 5, 0, 1, {110, 80}, {110, 86}},
        {0, 5, 0, 3, {110, 80}, {110, 68}},
        {1, 5, 1, 0, {470, 80}, {471, 82}},
        {1, 5, 2, 0, {470, 80}, {470, 81}},
        {1, 5, 3, 0, {470, 80}, {470, 81}},
        {1, 5, 1, 1, {470, 80}, {471, 88}},
        {1, 5, 1, 2, {470, 80}, {471, 72}},
        {1, 5, 2, 1, {470, 80}, {470, 85}},
        {1, 5, 3, 5, {470, 80}, {470, 72}},
        {1, 5, 0, 1, {470, 80}, {470, 86}},
        {1, 5, 0, 3, {470, 80}, {470, 68}},
        {2, 5, 1, 0, {452, 248}, {449, 244}},
        {2, 5, 2, 0, {452, 248}, {452, 244}},
        {2, 5, 3, 0, {452, 248}, {452, 244}},
        {2, 5, 1, 1, {452, 248}, {449, 238}},
        {2, 5, 1, 2, {452, 248}, {449, 257}},
        {2, 5, 2, 1, {452, 248}, {451, 241}},
        {2, 5, 3, 5, {452, 248}, {451, 258}},
        {2, 5, 0, 1, {452, 248}, {452, 238}},
        {2, 5, 0, 3, {452, 248}, {452, 256}},
        {3, 5, 1, 0, {125, 248}, {130, 244}},
        {3, 5, 2, 0, {125, 248}, {127, 244}},
        {3, 5, 3, 0, {125, 248}, {127, 244}},
        {3, 5, 1, 1, {125, 248}, {129, 238}},
        {3, 5, 1, 2, {125, 248}, {129, 257}},
        {3, 5, 2, 1, {125, 248}, {127, 241}},
        {3, 5, 3, 5, {125, 248}, {127, 258}},
        {3, 5, 0, 1, {125, 248}, {125, 238}},
        {3, 5, 0, 3, {125, 248}, {125, 256}},
        {2, 0, 1, 0, {311, 248}, {311, 244}},
        {2, 0, 2, 0, {311, 248}, {312, 244}},
        {2, 0, 3, 0, {311, 248}, {312, 244}},
        {2, 0, 1, 1, {311, 248}, {311, 238}},
        {2, 0, 1, 2, {311, 248}, {311, 257}},
        {2, 0, 2, 1, {311, 248}, {310, 241}},
        {2, 0, 3, 5, {311, 248}, {310, 258}},
        {2, 0, 0, 1, {311, 248}, {311, 238}},
        {2, 0, 0, 3, {311, 248}, {311, 256}},
        {3, 7, 1, 0, {18, 248}, {20, 244}},
        {3, 7, 2, 0, {18, 248}, {23, 244}},
        {3, 7, 3, 0, {18, 248}, {23, 244}},
        {3, 7, 1, 1, {18, 248}, {20, 238}},
        {3, 7, 1, 2, {18, 248}, {20, 257}},
        {3, 7, 2, 1, {18, 248}, {21, 241}},
        {3, 7, 3, 5, {18, 248}, {21, 258}},
        {3, 7, 0, 1, {18, 248}, {18, 238}},
        {3, 7, 0, 3, {18, 248}, {18, 256}},
        {1, 0, 1, 0, {311, 80}, {312, 82}},
        {1, 0, 2, 0, {311, 80}, {311, 81}},
        {1, 0, 3, 0, {311, 80}, {311, 81}},
        {1, 0, 1, 1, {311, 80}, {311, 88}},
        {1, 0, 1, 2, {311, 80}, {311, 72}},
        {1, 0, 2, 1, {311, 80}, {311, 85}},
        {1, 0, 3, 5, {311, 80}, {311, 72}},
        {1, 0, 0, 1, {311, 80}, {311, 86}},
        {1, 0, 0, 3, {311, 80}, {311, 68}},
};

// The shift in x depends on the tooth as well as the quadrant: under kind 1, variant 0 in quadrant
// 2, tooth 5 moves from 452 to 449 while tooth 0 stays at 311, and both go from y 248 to 244.
TEST(Tilt, EveryRowOfTheTransform) {
    for (const TiltCase& c : kTiltCases) {
        const POINT p = tilt_point(c.quadrant, c.tooth, Tilt{c.kind, c.variant}, c.in);
        EXPECT_EQ(p.x, c.out.x) << "quadrant " << c.quadrant << " tooth " << c.tooth << " kind " << c.kind
                                << " variant " << c.variant;
        EXPECT_EQ(p.y, c.out.y) << "quadrant " << c.quadrant << " tooth " << c.tooth << " kind " << c.kind
                                << " variant " << c.variant;
    }
    const POINT p{123, 45};
    // The default tilt leaves a point alone. Kind 0 by itself is not enough for that: with variant
    // 1 it takes (110, 80) to (110, 86).
    const POINT same = tilt_point(0, 0, Tilt{}, p);
    EXPECT_EQ(same.x, p.x);
    EXPECT_EQ(same.y, p.y);
}

TEST(Tilt, CopiesAreFreedAndTheIdentityMakesNone) {
    const std::size_t blocks = zw::global_block_count();
    const POINT points[] = {{100, 20}, {110, 30}};
    {
        const TiltedPoints same(0, 5, Tilt{}, points);
        // The identity hands back the caller's own array, so those points must outlive the object
        // and no memory is taken.
        EXPECT_EQ(same.data(), points);
        EXPECT_EQ(zw::global_block_count(), blocks);
        const TiltedPoints moved(0, 5, Tilt{1, 0}, points);
        EXPECT_NE(moved.data(), points);
        EXPECT_EQ(moved.count(), 2);
        // The second point is compared with the single-point transform, which shows that the copy
        // goes past its first element and uses the same rule.
        const POINT expected = tilt_point(0, 5, Tilt{1, 0}, points[1]);
        EXPECT_EQ(moved.data()[1].x, expected.x);
        EXPECT_EQ(moved.data()[1].y, expected.y);
        // The moved copy holds one global block for as long as the object lives. The inner scope
        // ends both objects before the final count, which must be back at the start value.
        EXPECT_EQ(zw::global_block_count(), blocks + 1);
    }
    EXPECT_EQ(zw::global_block_count(), blocks);
}

}  // namespace
}  // namespace dentchart
