// The chart on a window: device hit tests and the areas asked to repaint,
// read from the window's update region on a 589 x 321 client (one chart
// unit per pixel, one pixel of margin).
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "chart_geometry.h"
#include "chart_mapping.h"

namespace dentchart {
namespace {

using chart_test::ChartTest;
using chart_test::create_chart_window;
using chart_test::update_box;
using chart_test::update_rects;
using chart_test::validate;

class ChartWindow : public ChartTest {};

// Device rectangle asked for one tooth: one chart unit left of it (two for
// quadrants 1 and 2) to two units right, at the 1-pixel margin.
RECT expected_tooth_area(int quadrant, int tooth, int top_shift = 0) {
    const RECT& r = tooth_record(quadrant, tooth).rect;
    const int left = (quadrant == 1 || quadrant == 2) ? r.left - 2 : r.left - 1;
    return {left + 1, r.top - top_shift + 1, r.right + 3, r.bottom + 1};
}

TEST_F(ChartWindow, ToothHitTestLeavesTheLowestUnitsOfUpperTeethAndTheGap) {
    HWND w = create_chart_window();
    // Device = chart unit + 1 on this client.
    EXPECT_TRUE(tooth_hit_test(w, 0, 0, 256, 1));
    EXPECT_TRUE(tooth_hit_test(w, 0, 0, 256, 154));   // chart y 153
    EXPECT_FALSE(tooth_hit_test(w, 0, 0, 256, 155));  // chart y 154: lowest 8 units
    EXPECT_FALSE(tooth_hit_test(w, 0, 0, 256, 162));
    EXPECT_FALSE(tooth_hit_test(w, 0, 0, 295, 50));   // right edge is outside
    EXPECT_TRUE(tooth_hit_test(w, 2, 0, 300, 169));   // chart y 168
    EXPECT_TRUE(tooth_hit_test(w, 2, 0, 300, 319));
    EXPECT_FALSE(tooth_hit_test(w, 2, 0, 300, 320));
    for (int y = 155; y < 169; ++y)
        for (int q = 0; q < 4; ++q)
            for (int t = 0; t < 8; ++t) EXPECT_FALSE(tooth_hit_test(w, q, t, 300, y)) << y;
    DestroyWindow(w);
}

TEST_F(ChartWindow, ToothHitTestFollowsTheWindowSize) {
    // Twice the size: chart (x, y) is device (1 + 2x, 1 + 2y) or so.
    HWND w = create_chart_window(2 * 587 + 2, 2 * 319 + 2);
    EXPECT_TRUE(tooth_hit_test(w, 1, 7, 1 + 2 * 540, 1 + 2 * 100));
    EXPECT_FALSE(tooth_hit_test(w, 1, 7, 1 + 2 * 540, 1 + 2 * 158));
    DestroyWindow(w);
}

TEST_F(ChartWindow, InvalidatingOneToothInBothLayouts) {
    HWND w = create_chart_window();
    invalidate_tooth(w, 0, 0, Layout::Full);
    EXPECT_EQ(update_box(w), expected_tooth_area(0, 0));
    validate(w);
    invalidate_tooth(w, 2, 3, Layout::Full);
    EXPECT_EQ(update_box(w), expected_tooth_area(2, 3));
    validate(w);
    // The short layout draws the lower jaw 50 units higher.
    invalidate_tooth(w, 3, 5, Layout::Short);
    EXPECT_EQ(update_box(w), expected_tooth_area(3, 5, 50));
    validate(w);
    invalidate_tooth(w, 1, 5, Layout::Short);
    EXPECT_EQ(update_box(w), expected_tooth_area(1, 5));
    DestroyWindow(w);
}

// The teeth a range walk asked to repaint, from the update region.
std::vector<RECT> areas_of(std::initializer_list<std::pair<int, int>> teeth) {
    std::vector<RECT> areas;
    for (auto [q, t] : teeth) areas.push_back(expected_tooth_area(q, t));
    return areas;
}

bool region_is_union_of(HWND w, const std::vector<RECT>& areas) {
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& a : areas) {
        HRGN r = CreateRectRgnIndirect(&a);
        CombineRgn(expected, expected, r, RGN_OR);
        DeleteObject(r);
    }
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w, got, FALSE);
    const bool same = EqualRgn(expected, got) != FALSE;
    DeleteObject(expected);
    DeleteObject(got);
    return same;
}

TEST_F(ChartWindow, RangeWalksRepaintEveryToothButTheFirst) {
    HWND w = create_chart_window();
    // Deciduous 55 is 15: the walk runs 14, 13.
    invalidate_tooth_range(w, 55, 13);
    EXPECT_TRUE(region_is_union_of(w, areas_of({{0, 3}, {0, 2}})));
    validate(w);
    // Across the midline of the upper jaw.
    invalidate_tooth_range(w, 13, 22);
    EXPECT_TRUE(region_is_union_of(w, areas_of({{0, 1}, {0, 0}, {1, 0}, {1, 1}})));
    validate(w);
    // One tooth: itself.
    invalidate_tooth_range(w, 36, 36);
    EXPECT_TRUE(region_is_union_of(w, areas_of({{2, 5}})));
    validate(w);
    // An end that is no tooth: only the start.
    invalidate_tooth_range(w, 24, 19);
    EXPECT_TRUE(region_is_union_of(w, areas_of({{1, 3}})));
    validate(w);
    // Upper and lower quadrants do not join: the walk jumps to the end.
    invalidate_tooth_range(w, 14, 34);
    EXPECT_TRUE(region_is_union_of(w, areas_of({{2, 3}})));
    validate(w);
    // Neither end a tooth: nothing.
    invalidate_tooth_range(w, 9, 9);
    EXPECT_TRUE(update_rects(w).empty());
    DestroyWindow(w);
}

TEST_F(ChartWindow, DeviceRectanglesUseTheFullMapping) {
    HWND w = create_chart_window();
    EXPECT_EQ(tooth_device_rect(w, 0, 0, Layout::Full), (RECT{256, 1, 295, 163}));
    // The short layout's side-view area: the bottom 50 units higher, still
    // converted with the full mapping.
    EXPECT_EQ(tooth_device_rect(w, 2, 0, Layout::Short), (RECT{296, 169, 319, 270}));
    DestroyWindow(w);
}

}  // namespace
}  // namespace dentchart
