// Mapping modes: logical to device conversion, origins and extents, and
// drawing and clipping that honour them.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

using namespace gdi_test;

// Each row is checked both ways with device = (logical - window origin) * viewport extent / window
// extent + viewport origin. In the fourth row x gives 10 * 1174 / 587 + 1 = 21 and y gives (60 -
// 50) * 638 / 319 + 1 = 21. In the flipped row y gives 30 * -10 / 10 + 100 = 70.
TEST(Mapping, ConversionsFollowOriginsAndExtents) {
    struct Case {
        int mode;
        POINT window_org, viewport_org;
        SIZE window_ext, viewport_ext;
        POINT logical, device;
    };
    const Case cases[] = {
        {MM_TEXT, {10, 20}, {0, 0}, {1, 1}, {1, 1}, {15, 25}, {5, 5}},
        {MM_TEXT, {0, 0}, {-3, 4}, {1, 1}, {1, 1}, {0, 0}, {-3, 4}},
        {MM_ANISOTROPIC, {0, 0}, {1, 1}, {587, 319}, {100, 50}, {587, 319}, {101, 51}},
        {MM_ANISOTROPIC, {0, 50}, {1, 1}, {587, 319}, {1174, 638}, {10, 60}, {21, 21}},
        // A flipped axis: y grows upwards.
        {MM_ANISOTROPIC, {0, 0}, {0, 100}, {10, 10}, {10, -10}, {3, 30}, {3, 70}},
    };
    for (const Case& c : cases) {
        MemoryDc m(4, 4);
        // The mode has to come before the extents, because MM_TEXT ignores attempts to set them
        // and a change of mode may reset them.
        SetMapMode(m, c.mode);
        SetWindowOrgEx(m, c.window_org.x, c.window_org.y, nullptr);
        SetViewportOrgEx(m, c.viewport_org.x, c.viewport_org.y, nullptr);
        SetWindowExtEx(m, c.window_ext.cx, c.window_ext.cy, nullptr);
        SetViewportExtEx(m, c.viewport_ext.cx, c.viewport_ext.cy, nullptr);
        POINT p = c.logical;
        LPtoDP(m, &p, 1);
        EXPECT_EQ(p.x, c.device.x);
        EXPECT_EQ(p.y, c.device.y);
        // Converting the device point back must give the logical point exactly, so the rows use
        // values that divide without a remainder.
        DPtoLP(m, &p, 1);
        EXPECT_EQ(p.x, c.logical.x);
        EXPECT_EQ(p.y, c.logical.y);
    }
}

TEST(Mapping, ExtentsAreFixedInTextModeAndIsotropicKeepsUnitsSquare) {
    MemoryDc m(4, 4);
    SIZE s;
    SetWindowExtEx(m, 50, 50, nullptr);  // ignored in MM_TEXT
    GetWindowExtEx(m, &s);
    EXPECT_EQ(s.cx, 1);
    SetMapMode(m, MM_ISOTROPIC);
    SetWindowExtEx(m, 100, 100, nullptr);
    // Against a window of 100 x 100 this asks for scales of 2 across and 0.5 down. Both axes must
    // use 0.5, so the width drops from 200 to 50.
    SetViewportExtEx(m, 200, 50, nullptr);
    GetViewportExtEx(m, &s);
    // The axis with the larger scale shrinks to the smaller one.
    EXPECT_EQ(s.cx, 50);
    EXPECT_EQ(s.cy, 50);
    // The scales asked for are 3 and 6 in size, so the height is cut to 300 and only its sign
    // survives.
    SetViewportExtEx(m, 300, -600, nullptr);
    GetViewportExtEx(m, &s);
    EXPECT_EQ(s.cx, 300);
    EXPECT_EQ(s.cy, -300);  // the sign stays
    // A window extent is a divisor in the conversion, so zero is refused.
    EXPECT_FALSE(SetWindowExtEx(m, 0, 10, nullptr));
}

TEST(Mapping, ChangingTheModeKeepsTheOrigins) {
    MemoryDc m(4, 4);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowOrgEx(m, 7, 8, nullptr);
    SetViewportOrgEx(m, 1, 2, nullptr);
    SetWindowExtEx(m, 3, 3, nullptr);
    // Going back to MM_TEXT resets the extents to 1 but leaves both origins as they were set.
    SetMapMode(m, MM_TEXT);
    POINT w, v;
    SIZE e;
    GetWindowOrgEx(m, &w);
    GetViewportOrgEx(m, &v);
    GetWindowExtEx(m, &e);
    EXPECT_EQ(w.x, 7);
    EXPECT_EQ(w.y, 8);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(e.cx, 1);
    // The last argument receives the origin from before the move, so w.x is still 7 while the
    // window origin becomes (10, 0).
    OffsetWindowOrgEx(m, 3, -8, &w);
    EXPECT_EQ(w.x, 7);
    // This brings the viewport origin from (1, 2) to (0, 0). With the window origin at (10, 0),
    // the logical point (10, 0) then lands on device (0, 0).
    OffsetViewportOrgEx(m, -1, -2, nullptr);
    POINT p{10, 0};
    LPtoDP(m, &p, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(Mapping, MetricModesMeasureTheDevice) {
    reset_graphics();
    MemoryDc m(4, 4);
    SetMapMode(m, MM_LOMETRIC);
    SIZE w, v;
    GetWindowExtEx(m, &w);
    GetViewportExtEx(m, &v);
    // HORZSIZE is in whole millimetres and MM_LOMETRIC counts tenths, hence the factor of ten.
    EXPECT_EQ(w.cx, GetDeviceCaps(m, HORZSIZE) * 10);
    EXPECT_EQ(v.cx, GetDeviceCaps(m, HORZRES));
    EXPECT_LT(v.cy, 0);  // y grows upwards
    // 254 tenths of a millimetre are an inch: 96 pixels.
    POINT p{254, -254};
    LPtoDP(m, &p, 1);
    // The scale comes from a screen size rounded to whole millimetres, so the result may be a
    // pixel off.
    EXPECT_NEAR(p.x, 96, 1);
    EXPECT_NEAR(p.y, 96, 1);
}

TEST(Mapping, DrawingAndClippingHonourAShiftedOrigin) {
    MemoryDc m(10, 8);
    SetWindowOrgEx(m, 100, 200, nullptr);
    // Subtracting the origin (100, 200) gives device columns 1 to 3 and rows 1 to 2, as the right
    // and bottom edges are not filled.
    RECT r{101, 201, 104, 203};
    FillRect(m, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveToEx(m, 100, 206, nullptr);
    // LineTo leaves out its end point, so 100 to 110 paints exactly the ten columns of the bitmap.
    LineTo(m, 110, 206);
    EXPECT_EQ(m.picture(ink()), (std::vector<std::string>{
                                    "..........",
                                    ".###......",
                                    ".###......",
                                    "..........",
                                    "..........",
                                    "..........",
                                    "##########",
                                    "..........",
                                }))
        << rows(m.picture(ink()));
    // Clip rectangles are logical too, and GetClipBox answers in logical units.
    IntersectClipRect(m, 105, 200, 108, 210);
    RECT box;
    EXPECT_EQ(GetClipBox(m, &box), SIMPLEREGION);
    // The clip was asked to reach 210, but the bitmap has 8 rows starting at logical 200, so the
    // box ends at 208. std::data on a braced list points at a temporary RECT that lives until the
    // statement ends.
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{105, 200, 108, 208}})));
    PatBlt(m, 100, 200, 10, 1, BLACKNESS);
    EXPECT_EQ(m.picture(ink(), 0, 0, 10, 1)[0], ".....###..");
    EXPECT_TRUE(PtVisible(m, 106, 203));
    EXPECT_FALSE(PtVisible(m, 101, 203));
    // The probe's right edge, 105, is exclusive and the clip begins at 105, so the two touch
    // without overlapping.
    RECT probe{100, 200, 105, 208};
    EXPECT_FALSE(RectVisible(m, &probe));
    // Cutting column 106 out of 105 to 107 leaves two separate strips, which a single rectangle
    // cannot describe.
    ExcludeClipRect(m, 106, 200, 107, 210);
    EXPECT_EQ(GetClipBox(m, &box), COMPLEXREGION);
    // A null region removes the clip altogether, so the box grows back to the whole bitmap.
    SelectClipRgn(m, HRGN());
    EXPECT_EQ(GetClipBox(m, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{100, 200, 110, 208}})));
}

TEST(Mapping, ScaledMappingScalesShapesAndPens) {
    MemoryDc m(12, 12);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowExtEx(m, 1, 1, nullptr);
    SetViewportExtEx(m, 3, 3, nullptr);
    // With three pixels to a unit, the rectangle covers device pixels 3 to 8 on both axes; 2 and 9
    // are the first ones outside.
    RECT r{1, 1, 3, 3};
    FillRect(m, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m.at(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(m.at(8, 8), RGB(0, 0, 0));
    EXPECT_EQ(m.at(9, 9), RGB(255, 255, 255));
    EXPECT_EQ(m.at(2, 2), RGB(255, 255, 255));
    // A one-unit pen is three pixels wide here; a zero-width pen stays one.
    HPEN one = CreatePen(PS_SOLID, 1, 0);
    SelectObject(m, one);
    MoveToEx(m, 0, 3, nullptr);
    LineTo(m, 4, 3);
    int thick = 0;
    // Column 10 lies right of the rectangle but under the line, which runs to device x 12, so only
    // the pen's pixels are counted.
    for (int y = 0; y < 12; ++y) thick += m.at(10, y) == RGB(0, 0, 0);
    EXPECT_EQ(thick, 3);
    // The pen must leave the DC before it can be deleted.
    SelectObject(m, GetStockObject(BLACK_PEN));
    DeleteObject(one);
}
