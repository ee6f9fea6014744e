/*
 * Answers point and numbering questions from the tooth records and plain arithmetic. The hit tests
 * try a record's polygons in a fixed order and the first match wins, so that order decides where
 * faces overlap. Quadrant and tooth go straight into the record lookup, so callers check them
 * first.
 */
#include "chart_geometry.h"

#include "polygon_test.h"

namespace dentchart {
namespace {

bool inside(const PolyRef& p, int x, int y) {
    return p.present() && point_in_polygon(p.points, p.count, x, y) != 0;
}

}  // namespace

int face_hit_test(int quadrant, int tooth, int x, int y) {
    const ToothRecord& r = tooth_record(quadrant, tooth);
    // A point inside the occlusal outline but in none of its faces answers 0 without trying the
    // side view.
    if (inside(r.occlusalOutline, x, y)) {
        static constexpr int kBits[5] = {kFaceBiting, kFaceMesial, kFaceVestibular, kFaceDistal, kFaceLingual};
        for (int i = 0; i < 5; ++i)
            if (inside(r.occlusalFaces[i], x, y)) return kBits[i];
        return 0;
    }
    if (inside(r.sideOutline, x, y)) {
        // Stored as mesial, biting, distal, outer, neck; tested biting first.
        static constexpr int kOrder[5] = {1, 0, 3, 2, 4};
        static constexpr int kBits[5] = {kFaceMesial, kFaceBiting, kFaceDistal, kFaceVestibular, kFaceNeck};
        for (int i : kOrder)
            if (inside(r.sideFaces[i], x, y)) return kBits[i];
    }
    return 0;
}

int root_hit_test(int quadrant, int tooth, int x, int y) {
    const ToothRecord& r = tooth_record(quadrant, tooth);
    for (int i = 0; i < 4; ++i)
        if (inside(r.roots[i], x, y)) return kRoot1 << i;
    return 0;
}

int next_tooth_number(int from, int to) {
    if (from == to) return to;
    const int q = from / 10, u = from % 10;
    const int q_to = to / 10, u_to = to % 10;
    if (q == q_to) {
        // From 13 towards 11 this gives 12; a unit leaving 1-8 takes the target's unit instead.
        int next = from < to ? u + 1 : u - 1;
        if (next > 8 || next < 1) next = u_to;
        return q * 10 + next;
    }
    // Only quadrants 1-2 and 3-4 meet at the midline.
    auto joined = [](int a, int b) {
        if (a < 1 || a > 4 || b < 1 || b > 4) return true;
        return (a <= 2) == (b <= 2);
    };
    // Jaws that do not meet are jumped between directly: 11 towards 31 gives 31. From 12 towards
    // 22 the steps are 11, 21, 22.
    if (!joined(q, q_to)) return to;
    if (u > 1) return q * 10 + u - 1;
    int crossed = from < to ? q + 1 : q - 1;
    if (crossed > 4) crossed = 4;
    return crossed * 10 + 1;
}

RECT short_tooth_rect(int quadrant, int tooth) {
    RECT r = tooth_record(quadrant, tooth).rect;
    if (upper_jaw(quadrant)) {
        r.bottom += 24;
    } else {
        r.top -= 24;
        r.bottom -= kShortLowerShift;
    }
    return r;
}

}  // namespace dentchart
