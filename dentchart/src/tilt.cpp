/*
 * Moves a tooth's outline points, in chart units, to where they lie when the tooth leans or is
 * displaced. One function maps a single point from the tooth's rectangle, jaw and tilt; the class
 * applies it to a whole outline and keeps the result in a global memory block for its own
 * lifetime.
 */
#include "tilt.h"

#include <algorithm>

#include "tooth_record.h"

namespace dentchart {

POINT tilt_point(int quadrant, int tooth, Tilt tilt, POINT p) {
    if (tilt.none()) return p;
    const RECT& r = tooth_record(quadrant, tooth).rect;
    const int L = r.left, T = r.top, H = r.bottom - r.top;
    const int W = r.right - r.left + 2;
    const int s = W / 6, k = W - s, th = W / 3;
    const int dy = p.y - T;
    // Distances from the left edge shrink to k / W: for W 62, k is 52 and a point 31 units in
    // moves to 26.
    const int dx = (p.x - L) * k / W;
    // The lean comes from these two shifts, opposite in direction down the tooth. For W 60 and H
    // 120, `up` goes from 0 at the top to 20 at the bottom and `down` from 20 to 0.
    const int up = dy * W / (3 * H);
    const int down = (H - dy) * W / (3 * H);
    const int y29 = T + dy * 29 / 32;
    const bool variant1 = tilt.variant == 1;
    // Offsets of the lower teeth: wider for the molars.
    const int a = (tooth == 5 || tooth == 6) ? -8 : tooth == 7 ? -4 : -2;
    const int b = (tooth == 5 || tooth == 6) ? 9 : tooth == 7 ? 6 : 3;
    const int c = (tooth == 5 || tooth == 6) ? 8 : tooth == 7 ? 6 : 2;
    const int q = quadrant;

    if (tilt.kind == 0) {
        // Displaced without leaning: y scaled from the absolute coordinate.
        if (q <= 1) return {p.x, variant1 ? H / 10 + p.y * 28 / 32 : -(H / 40) + p.y * 29 / 32};
        return {p.x, variant1 ? H / 7 + p.y * 28 / 32 : 9 * H / 34 + p.y * 28 / 32};
    }
    if (tilt.kind == 1 && tilt.variant == 0) {
        switch (q) {
        case 0: return {L + dx + up - s + 4, y29 + H / 16};
        case 1: return {L + dx + down - s + 4, y29 + H / 16};
        case 2: return {L + dx + th + a - down, y29 + H / 28 - 1};
        default: return {L + dx + s + b - up, y29 + H / 28 - 1};
        }
    }
    if (tilt.variant == 0) {  // kinds 2 and 3
        switch (q) {
        case 0: return {L + dx + down - 3, y29 + H / 12 - 4};
        case 1: return {L + dx + up - s + 3, y29 + H / 12 - 4};
        case 2: return {L + dx + s - up + 4, y29 + 4};
        default: return {L + dx + th - down - 3, y29 + 4};
        }
    }
    // Variant 0 has returned above for every kind, so `variant1` here separates 1 from the other
    // non-zero variants.
    if (tilt.kind == 1) {
        const int upper_y = y29 + (variant1 ? H / 8 - 4 : 0);
        const int lower_y = y29 + (variant1 ? 4 - H / 22 : H / 8 - 1);
        switch (q) {
        case 0: return {L + dx + up - s + 3, upper_y};
        case 1: return {L + dx + down - 3, upper_y};
        case 2: return {L + dx + th + a - down, lower_y};
        default: return {L + dx + s + c - up, lower_y};
        }
    }
    // Kinds 2 and 3 with a variant.
    const int upper_y = y29 + (variant1 ? H / 12 : 0);
    const int lower_y = y29 + (variant1 ? 4 - H / 44 : H / 8);
    // Kinds 2 and 3 lean against kind 1: each quadrant uses `down` where kind 1 uses `up`, and the
    // reverse.
    switch (q) {
    case 0: return {L + dx + down - W / 12, upper_y};
    case 1: return {L + dx + up + W / 12 - s, upper_y};
    case 2: return {L + dx + s + W / 12 - up, lower_y};
    default: return {L + dx + th - down - W / 12, lower_y};
    }
}

TiltedPoints::TiltedPoints(int quadrant, int tooth, Tilt tilt, std::span<const POINT> points) : view_(points) {
    // The view starts on the caller's points and stays there without a tilt or when memory fails,
    // so those points must outlive this object.
    if (tilt.none() || points.empty()) return;
    block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, points.size() * sizeof(POINT));
    if (!block_) return;
    auto* copy = static_cast<POINT*>(GlobalLock(block_));
    if (!copy) {
        GlobalFree(block_);
        block_ = nullptr;
        return;
    }
    std::transform(points.begin(), points.end(), copy,
                   [&](POINT p) { return tilt_point(quadrant, tooth, tilt, p); });
    // Switched only once the copy is complete; the block stays locked until the destructor, which
    // keeps the pointer valid.
    view_ = {copy, points.size()};
}

TiltedPoints::~TiltedPoints() {
    if (!block_) return;
    GlobalUnlock(block_);
    GlobalFree(block_);
}

}  // namespace dentchart
