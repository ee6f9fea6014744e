// Exact checks of the drawing: the post and implant shapes at their anchors,
// the short layout's shift of the lower jaw, the gradient's bands in device
// pixels and the ground ring's one-pixel frame.
#include <gtest/gtest.h>

#include <vector>

#include "chart_fixture.h"
#include "chart_mapping.h"
#include "dentchart/chart_library.h"
#include "gradient.h"
#include "win/memory.h"
#include "tooth_record.h"
#include "tooth_state.h"

namespace dentchart {
namespace {

using chart_test::ChartTest;
using chart_test::LoadedLibrary;
using chart_test::MemorySurface;

class ChartDrawing : public ChartTest {};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMetal = RGB(120, 120, 140);

using Shape = std::vector<POINT>;

// The shapes as the chart's drawing rules state them, offsets from the
// anchor.
const std::vector<Shape> kUpperFrontPost = {
    {{0, 34}, {15, 34}, {15, 36}, {0, 36}, {0, 34}},   {{2, 49}, {2, 36}, {13, 36}, {13, 49}, {2, 49}},
    {{5, 20}, {5, 34}, {10, 34}, {10, 20}, {5, 20}},   {{6, 10}, {5, 20}, {10, 20}, {9, 10}, {6, 10}},
    {{6, 0}, {6, 10}, {9, 10}, {9, 0}, {6, 0}}};
const std::vector<Shape> kLowerFrontPost = {
    {{2, 13}, {2, 0}, {13, 0}, {13, 13}, {2, 13}},     {{0, 13}, {14, 13}, {14, 15}, {0, 15}, {0, 13}},
    {{5, 15}, {5, 30}, {10, 30}, {10, 15}, {5, 15}},   {{5, 30}, {6, 40}, {9, 40}, {10, 30}, {5, 30}},
    {{6, 40}, {6, 51}, {9, 51}, {9, 40}, {6, 40}}};
const std::vector<Shape> kUpperMolarPost = {{{15, 16}, {20, 16}, {19, 0}, {16, 0}},
                                            {{2, 16}, {7, 16}, {6, 0}, {3, 0}},
                                            {{0, 18}, {22, 18}, {22, 16}, {0, 16}},
                                            {{5, 30}, {1, 18}, {21, 18}, {17, 30}}};
const std::vector<Shape> kLowerMolarPost = {{{19, 14}, {24, 14}, {23, 30}, {20, 30}},
                                            {{2, 14}, {7, 14}, {6, 30}, {3, 30}},
                                            {{0, 14}, {28, 14}, {28, 12}, {0, 12}},
                                            {{4, 12}, {9, 0}, {19, 0}, {24, 12}}};

std::vector<Shape> implant(bool upper) {
    const int s = upper ? -1 : 1;
    std::vector<Shape> shapes = {{{2, 0}, {13, 0}, {15, 16 * s}, {0, 16 * s}, {2, 0}},
                                 {{2, 51 * s}, {2, 16 * s}, {13, 16 * s}, {13, 51 * s}, {2, 51 * s}},
                                 {{2, 51 * s}, {4, 57 * s}, {11, 57 * s}, {13, 51 * s}, {2, 51 * s}}};
    for (int y : {49, 44, 39, 34, 29, 24, 19}) {
        const int Y = y * s;
        shapes.push_back({{1, Y}, {14, Y - 3}, {14, Y - 1}, {1, Y + 2}, {1, Y}});
    }
    return shapes;
}

// Draws the shapes at the anchor as plain polygons: the floor the element
// must match pixel for pixel.
void draw_shapes(HDC dc, POINT anchor, const std::vector<Shape>& shapes, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    for (Shape s : shapes) {
        for (POINT& p : s) p = {p.x + anchor.x, p.y + anchor.y};
        Polygon(dc, s.data(), static_cast<int>(s.size()));
    }
    SelectObject(dc, old);
    DeleteObject(brush);
}

TEST_F(ChartDrawing, PostsAndImplantsAreTheStatedShapesAtTheirAnchors) {
    struct Case {
        int quadrant, tooth, state;
        std::vector<Shape> shapes;
    };
    const Case cases[] = {
        {0, 0, kStatePost, kUpperFrontPost},  {1, 4, kStatePost, kUpperFrontPost},
        {2, 3, kStatePost, kLowerFrontPost},  {1, 6, kStatePost, kUpperMolarPost},
        {0, 7, kStatePost, kUpperMolarPost},  {3, 5, kStatePost, kLowerMolarPost},
        {1, 2, kStateImplant, implant(true)}, {2, 6, kStateImplant, implant(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quadrant " << c.quadrant << " tooth " << c.tooth);
        // One chart unit per pixel, no margin.
        MemorySurface drawn(32, 600, 330), expected(32, 600, 330);
        ElementRequest r;
        r.quadrant = c.quadrant;
        r.tooth = c.tooth;
        r.state = c.state;
        r.colour = kMetal;
        draw_tooth_state_element(drawn, r);
        const ToothRecord& t = tooth_record(c.quadrant, c.tooth);
        draw_shapes(expected, c.state == kStatePost ? t.postAnchor : t.implantAnchor, c.shapes, kMetal);
        EXPECT_GT(drawn.count_not(kWhite), 100);
        EXPECT_TRUE(drawn.same_pixels(expected));
    }
}

TEST_F(ChartDrawing, TiltedPiecesWithoutMemoryAreDrawnUntilted) {
    for (int q : {0, 3}) {
        SCOPED_TRACE(q);
        MemorySurface tilted(32, 600, 330), plain(32, 600, 330), starved(32, 600, 330);
        ElementRequest r;
        r.quadrant = q;
        r.tooth = 5;
        r.state = kStateCrownAndRoot;
        r.colour = kMetal;
        draw_tooth_state_element(plain, r);
        r.tilt = Tilt{1, 0};
        draw_tooth_state_element(tilted, r);
        const std::size_t blocks = zw::global_block_count();
        zw::fail_next_global_allocs(1000);
        draw_tooth_state_element(starved, r);
        zw::fail_next_global_allocs(0);
        EXPECT_EQ(zw::global_block_count(), blocks);
        EXPECT_FALSE(tilted.same_pixels(plain));
        EXPECT_TRUE(starved.same_pixels(plain));
    }
}

TEST_F(ChartDrawing, ShortLayoutShiftsTheLowerSideViewOnlyWhenItIsShownAlone) {
    LoadedLibrary lib;
    auto full = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothState);
    auto short_layout = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateShort);
    struct Case {
        int quadrant;
        DWORD views;
        bool shifted;
    };
    for (const Case c : {Case{2, 2, true}, Case{3, 2, true}, Case{2, 3, false}, Case{1, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "quadrant " << c.quadrant << " views " << c.views);
        MemorySurface got(32, 600, 330), want(32, 600, 330);
        EXPECT_NE(short_layout(got, c.quadrant, 4, kStateCrownAndRoot, 0, kMetal, c.views, FALSE), 0);
        POINT origin{-1, -1};
        GetWindowOrgEx(got, &origin);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        if (c.shifted) SetWindowOrgEx(want, 0, 50, nullptr);
        full(want, c.quadrant, 4, kStateCrownAndRoot, 0, kMetal, c.views, FALSE);
        EXPECT_TRUE(got.same_pixels(want));
    }
}

// Rows of column x (from top) where the colour differs from the row above.
std::vector<int> changes_down(const MemorySurface& s, int x, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top + 1; y < bottom; ++y)
        if (s.pixel(x, y) != s.pixel(x, y - 1)) rows.push_back(y);
    return rows;
}

TEST_F(ChartDrawing, GradientBandsAreCountedInDevicePixels) {
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        // One unit per pixel: 162 pixels in bands of 5 (neighbouring bands
        // may share a colour).
        MemorySurface one(bits, 20, 162);
        fill_gradient_bands(one, RECT{0, 0, 20, 162}, 0xDCDCE0, 0xC0C0C8, true);
        std::vector<int> changes = changes_down(one, 10, 0, 162);
        EXPECT_GE(changes.size(), 25u);
        for (int y : changes) EXPECT_EQ(y % 5, 0) << y;
        EXPECT_EQ(one.pixel(10, 0), COLORREF(0xDCDCE0));
        EXPECT_EQ(one.pixel(10, 161), COLORREF(0xC1C1C9));

        // The selected cell of an upper tooth on a chart twice as large:
        // 324 pixels from device row 1 (the cell exactly, not moved by the
        // viewport origin), so bands of 325 / 28 = 11; the mapping is kept.
        MemorySurface two(bits, 2 * 587 + 2, 2 * 319 + 2);
        set_chart_mapping(two, 2 * 587 + 2, 2 * 319 + 2, Layout::Full);
        paint_tooth_cell(two, 0, 0, true);
        EXPECT_EQ(two.pixel(2 * 270, 0), kWhite);
        EXPECT_EQ(two.pixel(2 * 270, 1), COLORREF(0xDCDCE0));
        changes = changes_down(two, 2 * 270, 1, 1 + 324);
        EXPECT_GE(changes.size(), 20u);
        for (int y : changes) EXPECT_EQ((y - 1) % 11, 0) << y;
        EXPECT_EQ(GetMapMode(two), MM_ANISOTROPIC);
        SIZE extent{};
        GetWindowExtEx(two, &extent);
        EXPECT_EQ(extent.cx, 587);
        EXPECT_EQ(extent.cy, 319);
        POINT origin{};
        GetViewportOrgEx(two, &origin);
        EXPECT_EQ(origin.x, 1);
        EXPECT_EQ(origin.y, 1);
        // The lower jaw runs from dark to light.
        paint_tooth_cell(two, 2, 0, true);
        EXPECT_EQ(two.pixel(2 * 300, 2 * 168 + 2), COLORREF(0xC0C0C8));
    }
    // A palette screen fills the selected cell with the button face.
    MemorySurface eight(8, 589, 321);
    set_chart_mapping(eight, 589, 321, Layout::Full);
    paint_tooth_cell(eight, 0, 0, true);
    EXPECT_TRUE(changes_down(eight, 270, 1, 163).empty());
    EXPECT_EQ(eight.pixel(270, 50), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ChartDrawing, TheGroundRingIsFramedOneDevicePixelWide) {
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const int w = scale * 587 + 2, h = scale * 319 + 2;
        MemorySurface s(32, w, h, RGB(0, 0, 255));
        set_chart_mapping(s, w, h, Layout::Full);
        ElementRequest r;
        r.quadrant = 1;
        r.tooth = 6;
        r.state = kStateGround;
        r.colour = RGB(255, 0, 0);
        r.views = kSideView;
        draw_tooth_state_element(s, r);
        // Up the middle of the tooth from the gap: background, one grey
        // pixel, the red ring above the biting edge, one grey pixel, the
        // cleared crown.
        const RECT& t = tooth_record(1, 6).rect;
        const int x = 1 + scale * (t.left + t.right) / 2;
        std::vector<COLORREF> colours;
        std::vector<int> lengths;
        for (int y = 1 + scale * 140; y > 1 + scale * 100; --y) {
            const COLORREF c = s.pixel(x, y);
            if (colours.empty() || colours.back() != c) {
                colours.push_back(c);
                lengths.push_back(0);
            }
            ++lengths.back();
        }
        ASSERT_GE(colours.size(), 5u);
        EXPECT_EQ(colours[1], COLORREF(0xC0C0C0));
        EXPECT_EQ(lengths[1], 1);
        EXPECT_EQ(colours[2], RGB(255, 0, 0));
        EXPECT_EQ(colours[3], COLORREF(0xC0C0C0));
        EXPECT_EQ(lengths[3], 1);
        EXPECT_EQ(colours[4], kWhite);
    }
}

}  // namespace
}  // namespace dentchart
