// Questions about the chart that need no window: which face or root lies
// under a point, tooth numbers along the arch, the short layout's
// rectangles.
#pragma once

#include "tooth_record.h"

namespace dentchart {

// Chart spaces: the full layout shows both views of every tooth; the short
// layout shows side views only, the lower jaw 50 units higher.
inline constexpr int kFullWidth = 587;
inline constexpr int kFullHeight = 319;
inline constexpr int kShortHeight = 269;
inline constexpr int kShortLowerShift = 50;
inline constexpr int kHighestState = 20;

// Face bit (0x01-0x20) under a logical point of the full layout, or 0.
int face_hit_test(int quadrant, int tooth, int x, int y);
// Root bit (0x80-0x400) under a logical point of the full layout, or 0.
int root_hit_test(int quadrant, int tooth, int x, int y);

// Two-digit tooth numbers: (quadrant + 1) * 10 + tooth + 1.
inline constexpr int tooth_number(int quadrant, int tooth) { return (quadrant + 1) * 10 + tooth + 1; }
// Quadrant digit 1-4 and unit 1-8.
inline constexpr bool valid_tooth_number(int number) {
    return number / 10 >= 1 && number / 10 <= 4 && number % 10 >= 1 && number % 10 <= 8;
}
// One step from `from` towards `to` along the arch.
int next_tooth_number(int from, int to);

// The tooth's rectangle as the short layout uses it: the upper jaw's bottom
// 24 lower, the lower jaw's top 24 higher and its bottom 50 higher.
RECT short_tooth_rect(int quadrant, int tooth);

}  // namespace dentchart
