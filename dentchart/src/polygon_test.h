// Whether a point lies in a polygon, by counting the polygon's edges that a
// horizontal ray from the point crosses. Written for any point type with
// integer members x and y, so that the build-time shape generator checks its
// shapes with exactly the test the library answers clicks with.
#pragma once

#include <cstdint>

namespace dentchart {

// +1 when R lies to the positive side of P->Q, -1 otherwise (collinear
// points included).
template <class P>
int orientation_sign(const P& p, const P& q, const P& r) {
    const std::int64_t a = std::int64_t{q.x - p.x} * (r.y - p.y);
    const std::int64_t b = std::int64_t{q.y - p.y} * (r.x - p.x);
    return a > b ? 1 : -1;
}

template <class P>
bool segments_cross(const P& a, const P& b, const P& c, const P& d) {
    return orientation_sign(a, b, c) * orientation_sign(a, b, d) <= 0 &&
           orientation_sign(c, d, a) * orientation_sign(c, d, b) <= 0;
}

// 1 when (x, y) is inside the polygon of `count` points, else 0. The point
// must first lie in the points' bounding box, whose right and bottom edges
// are outside it; a polygon of no points contains nothing.
template <class P>
int point_in_polygon(const P* points, int count, int x, int y) {
    std::int64_t left = 2147483647, top = 2147483647, right = -2147483647, bottom = -2147483647;
    for (int i = 0; i < count; ++i) {
        if (points[i].x < left) left = points[i].x;
        if (points[i].x > right) right = points[i].x;
        if (points[i].y < top) top = points[i].y;
        if (points[i].y > bottom) bottom = points[i].y;
    }
    if (x < left || x >= right || y < top || y >= bottom) return 0;
    const P from{x, y};
    const P to{32767, y};
    int crossings = 0;
    for (int i = 0; i + 1 < count; ++i)
        if (segments_cross(from, to, points[i], points[i + 1])) ++crossings;
    if (segments_cross(from, to, points[count - 1], points[0])) ++crossings;
    return crossings % 2;
}

}  // namespace dentchart
