// Logical to device coordinates: the window and viewport origins and
// extents of a DC, as the mapping modes set them.
#pragma once

#include <cstdint>

#include "dc.h"

namespace zw::gdi {

// a * b / c rounded half away from zero, in 64-bit arithmetic.
constexpr long long scale_round(long long a, long long b, long long c) {
    // A zero divisor yields 0 instead of a division fault, so callers that need a usable scale
    // must keep their extents non-zero.
    if (c == 0) return 0;
    // The product of two 32-bit values fits; wider arguments must be small enough not to overflow
    // 64 bits.
    long long n = a * b;
    bool negative = (n < 0) != (c < 0);
    long long an = n < 0 ? -n : n, ac = c < 0 ? -c : c;
    // Works on magnitudes, so both signs round alike: 7 / 2 becomes (7 + 1) / 2 = 4, and -7 / 2
    // becomes -4.
    long long q = (an + ac / 2) / ac;
    return negative ? -q : q;
}

// Extents need only equal each other, so 100 over 100 counts as well as 1 over 1. Equal non-zero
// origins would also cancel out, but they give false here.
inline bool mapping_is_identity(const DcState& st) {
    return st.window_org.x == 0 && st.window_org.y == 0 && st.viewport_org.x == 0 && st.viewport_org.y == 0 &&
           st.window_ext.cx == st.viewport_ext.cx && st.window_ext.cy == st.viewport_ext.cy;
}

// With window origin 10 and extent 1000, and viewport origin 20 and extent 500, x = 110 gives 100
// * 500 / 1000 + 20 = 70.
inline int x_to_device(const DcState& st, long long x) {
    return static_cast<int>(scale_round(x - st.window_org.x, st.viewport_ext.cx, st.window_ext.cx) + st.viewport_org.x);
}
inline int y_to_device(const DcState& st, long long y) {
    return static_cast<int>(scale_round(y - st.window_org.y, st.viewport_ext.cy, st.window_ext.cy) + st.viewport_org.y);
}
inline POINT to_device(const DcState& st, POINT p) { return POINT{x_to_device(st, p.x), y_to_device(st, p.y)}; }
// The inverse of to_device() with the extents swapped, so here the viewport extent is the divisor.
inline POINT to_logical(const DcState& st, POINT p) {
    return POINT{static_cast<LONG>(scale_round(p.x - st.viewport_org.x, st.window_ext.cx, st.viewport_ext.cx) + st.window_org.x),
                 static_cast<LONG>(scale_round(p.y - st.viewport_org.y, st.window_ext.cy, st.viewport_ext.cy) + st.window_org.y)};
}
// A rectangle's corners to device units, normalised.
inline RECT rect_to_device(const DcState& st, const RECT& r) {
    POINT a = to_device(st, POINT{r.left, r.top});
    POINT b = to_device(st, POINT{r.right, r.bottom});
    return normalized(RECT{a.x, a.y, b.x, b.y});
}
// Corners are converted separately and then put in order, because a negative extent swaps top with
// bottom or left with right.
inline RECT rect_to_logical(const DcState& st, const RECT& r) {
    POINT a = to_logical(st, POINT{r.left, r.top});
    POINT b = to_logical(st, POINT{r.right, r.bottom});
    return normalized(RECT{a.x, a.y, b.x, b.y});
}
// Lengths (pen widths, font heights) along x and y.
inline int length_x_to_device(const DcState& st, int length) {
    // Origins play no part in a length, and the sign is dropped so that a flipped axis still gives
    // a positive size. A short length can round to 0.
    long long v = scale_round(length, st.viewport_ext.cx, st.window_ext.cx);
    return static_cast<int>(v < 0 ? -v : v);
}
inline int length_y_to_device(const DcState& st, int length) {
    long long v = scale_round(length, st.viewport_ext.cy, st.window_ext.cy);
    return static_cast<int>(v < 0 ? -v : v);
}
inline int length_x_to_logical(const DcState& st, int length) {
    long long v = scale_round(length, st.window_ext.cx, st.viewport_ext.cx);
    return static_cast<int>(v < 0 ? -v : v);
}
inline int length_y_to_logical(const DcState& st, int length) {
    long long v = scale_round(length, st.window_ext.cy, st.viewport_ext.cy);
    return static_cast<int>(v < 0 ? -v : v);
}

}  // namespace zw::gdi
