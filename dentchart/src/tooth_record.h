// The tooth table: one static record per tooth with its rectangle and its
// shapes, in chart units of the full layout (587 x 319). The shapes are
// generated at build time (tools/make_chart_shapes.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win/types.h"

namespace dentchart {

// A polygon or polyline of the vertex data; a count of 0 means absent.
struct PolyRef {
    const POINT* points;
    std::uint16_t count;

    std::span<const POINT> span() const { return {points, count}; }
    bool present() const { return count != 0; }
};

// A chain of up to 12 polylines stored one after another: each entry is
// `next`, `count` and `count` points; the next entry starts `next` points
// after this entry's first point; `next` = 0 marks the last entry and a
// `count` of 0 ends the chain at once.
using LineList = const std::int32_t*;

// Face and root bits, the same in drawing and hit testing.
enum : int {
    kFaceMesial = 0x01,
    kFaceLingual = 0x02,  // occlusal view only
    kFaceDistal = 0x04,
    kFaceVestibular = 0x08,
    kFaceBiting = 0x10,
    kFaceNeck = 0x20,  // side view only
    kRoot1 = 0x80,
    kRoot2 = 0x100,
    kRoot3 = 0x200,
    kRoot4 = 0x400,
};

// View bits of the drawing calls.
enum : int { kOcclusalView = 0x01, kSideView = 0x02 };

struct ToothRecord {
    RECT rect;
    PolyRef occlusalOutline;
    PolyRef sideOutline;
    LineList sideLines;
    LineList occlusalLines;
    PolyRef roots[4];          // 0x80, 0x100, 0x200, 0x400
    PolyRef occlusalFaces[5];  // 0x10, 0x01, 0x08, 0x04, 0x02
    PolyRef sideFaces[5];      // 0x01, 0x10, 0x04, 0x08, 0x20
    PolyRef canals[4];
    POINT rootMarks[4];
    PolyRef capOutline;
    PolyRef hookBand;
    const POINT* hookArmA;  // 4 points, null for the third molars
    const POINT* hookArmB;  // 4 points
    POINT implantAnchor;    // (0, 0) = none
    POINT postAnchor;       // (0, 0) = none
    PolyRef halfCanals[4];
    PolyRef socketLine;
    LineList gumTicks;
    PolyRef gumLine;
    POINT screwAnchors[4];  // (0, 0) = none
};

inline constexpr int kQuadrants = 4;
inline constexpr int kTeethPerQuadrant = 8;
inline constexpr int kTeeth = kQuadrants * kTeethPerQuadrant;

// Whether quadrant and tooth name a tooth of the table (0-3, 0-7).
inline constexpr bool valid_tooth(int quadrant, int tooth) {
    return quadrant >= 0 && quadrant < kQuadrants && tooth >= 0 && tooth < kTeethPerQuadrant;
}

inline constexpr bool upper_jaw(int quadrant) { return quadrant == 0 || quadrant == 1; }

// The record of a tooth; quadrant and tooth must be valid.
const ToothRecord& tooth_record(int quadrant, int tooth);

// Calls draw(std::span<const POINT>) for every polyline of a line list (at
// most 12), each copied out of the list's words.
template <class F>
void for_each_line(LineList list, F&& draw) {
    if (!list) return;
    std::vector<POINT> points;
    for (int entry = 0; entry < 12; ++entry) {
        const std::int32_t next = list[0];
        const std::int32_t count = list[1];
        if (count <= 0) return;
        points.resize(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) points[i] = POINT{list[2 + 2 * i], list[3 + 2 * i]};
        draw(std::span<const POINT>(points));
        if (next == 0) return;
        list += 2 + 2 * next;
    }
}

}  // namespace dentchart
