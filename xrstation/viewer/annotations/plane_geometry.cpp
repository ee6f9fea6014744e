/*
 * Turns, scales, shifts and hit-tests point arrays, changing them in place and keeping nothing
 * between calls. The polygon test first checks the bounds and then counts crossings through
 * SegmentsCross, which rests on side; rotation goes point by point through RotatePoint.
 */
#include "plane_geometry.h"

#include <cmath>
#include <cstdint>

namespace {

// A 32-bit product, wrapping as the stored outlines were computed.
std::int32_t mul32(long a, long b) {
    // Multiplied as unsigned because signed overflow is undefined in C++.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A point exactly on the line counts as -1, so the result is never 0.
int side(POINT a, POINT b, POINT c) {
    const std::int32_t l = mul32(b.x - a.x, c.y - a.y);
    const std::int32_t r = mul32(b.y - a.y, c.x - a.x);
    return l > r ? 1 : -1;
}

} // namespace

int GetVectorAngle(int x1, int y1, int x2, int y2) {
    int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) dx = dy = 1;
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // Taking off a quarter turn puts 0 straight down. Results run from about -2700 to 900, with
    // the jump at straight left; the vector (1, 1) gives -450.
    long double v = static_cast<long double>(a) - 1.5707963L;
    v = v * 57.3L;
    v = v * 10.0L;
    return static_cast<int>(std::trunc(v));
}

int RotatePoint(POINT* point, int cx, int cy, int angle) {
    const double r = angle / 573.0;
    // Both offsets are taken before the point is written, as each new coordinate needs the two old
    // ones. Truncation pulls points inward: one 10 right of the centre, turned by 900, lands 9
    // below it.
    const double dx = point->x - cx, dy = point->y - cy;
    const double c = std::cos(r), s = std::sin(r);
    const double cdx = c * dx, sdy = s * dy, sdx = s * dx, cdy = c * dy;
    point->x = cx + static_cast<LONG>(std::trunc(cdx - sdy));
    point->y = cy + static_cast<LONG>(std::trunc(sdx + cdy));
    return 1;
}

int RotatePolygon(POINT* points, int count, int cx, int cy, int angle) {
    if (count <= 0) return 1;
    for (int i = 0; i < count - 1; ++i) RotatePoint(&points[i], cx, cy, angle);
    // The last point given is overwritten, not turned, so the outline closes exactly.
    points[count - 1] = points[0];
    return 1;
}

void GetPolygonBounds(const POINT* points, int count, RECT* rect) {
    RECT r{32767, 32767, -32767, -32767};
    for (int i = 0; i < count; ++i) {
        if (points[i].x < r.left) r.left = points[i].x;
        if (points[i].y < r.top) r.top = points[i].y;
        if (points[i].x > r.right) r.right = points[i].x;
        if (points[i].y > r.bottom) r.bottom = points[i].y;
    }
    *rect = r;
}

int IsPointInBounds(const POINT* points, int count, int x, int y, const RECT* rect) {
    RECT r;
    if (rect)
        r = *rect;
    else
        GetPolygonBounds(points, count, &r);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? 1 : 0;
}

int SegmentsCross(POINT p1, POINT p2, POINT p3, POINT p4) {
    // They cross when each segment's ends lie on different sides of the other.
    return side(p1, p2, p3) * side(p1, p2, p4) <= 0 && side(p3, p4, p1) * side(p3, p4, p2) <= 0
               ? 1
               : 0;
}

int IsPointInPolygon(const POINT* points, int count, int x, int y, const RECT* rect) {
    if (count <= 0 || !IsPointInBounds(points, count, x, y, rect)) return 0;
    const POINT from{x, y}, to{32767, y};
    int crossings = 0;
    for (int i = 0; i + 1 < count; ++i)
        crossings += SegmentsCross(from, to, points[i], points[i + 1]);
    // If the last point already repeats the first, this edge is a single point and adds no
    // crossing.
    crossings += SegmentsCross(from, to, points[count - 1], points[0]);
    return crossings % 2;
}

int OffsetPoints(POINT* points, int count, int dx, int dy) {
    for (int i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return count > 0 ? 1 : 0;
}

int ScalePointsToRect(POINT* points, int count, const RECT* from, const RECT* to) {
    std::int32_t w = from->right - from->left, h = from->bottom - from->top;
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    const std::int32_t tw = to->right - to->left, th = to->bottom - to->top;
    for (int i = 0; i < count; ++i) {
        // Multiplied before dividing to keep precision: x = 30 from width 60 to 90 gives 90 * 30 /
        // 60 = 45.
        points[i].x = mul32(tw, points[i].x) / w;
        points[i].y = mul32(th, points[i].y) / h;
    }
    return count > 0 ? 1 : 0;
}
