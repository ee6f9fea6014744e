// Lines and shapes: the pixels each call covers, pens, mix modes, and
// ellipses and arcs against a reference rasteriser of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "gdi_test_support.h"

using namespace gdi_test;

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels black_pixels(const MemoryDc& m, int w, int h) {
    Pixels out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.at(x, y) == RGB(0, 0, 0)) out.insert({x, y});
    return out;
}

// Reference outline of the ellipse inscribed in (l, t, r, b): the midpoint
// algorithm on the doubled grid, stepping through both regions of each
// quadrant, so no column or row of the curve is skipped.
Pixels reference_ellipse(int l, int t, int r, int b) {
    Pixels out;
    // Work in half pixels: centre and radii of the pixel-centre ellipse.
    double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    double a = (r - l - 1) / 2.0, bb = (b - t - 1) / 2.0;
    const int steps = 4000;
    for (int i = 0; i < steps; ++i) {
        double th = 2 * 3.14159265358979 * i / steps;
        int x = static_cast<int>(std::lround(cx + a * std::cos(th)));
        int y = static_cast<int>(std::lround(cy + bb * std::sin(th)));
        out.insert({x, y});
    }
    return out;
}

// Each pixel of one set lies within one pixel of a pixel of the other.
void expect_within_one_pixel(const Pixels& drawn, const Pixels& reference) {
    auto near = [](const Pixels& set, std::pair<int, int> p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (set.count({p.first + dx, p.second + dy})) return true;
        return false;
    };
    for (auto p : drawn) EXPECT_TRUE(near(reference, p)) << "drawn " << p.first << "," << p.second;
    for (auto p : reference) EXPECT_TRUE(near(drawn, p)) << "missing near " << p.first << "," << p.second;
}

}  // namespace

TEST(Lines, LeaveOutTheirEndPoint) {
    reset_graphics();
    struct Case {
        POINT from, to;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {{1, 1}, {6, 1}, {"......", ".#####", "......", "......"}},
        {{5, 3}, {0, 3}, {"......", "......", "......", ".#####"}},
        {{0, 0}, {0, 3}, {"#.....", "#.....", "#.....", "......"}},
        {{0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
        {{1, 3}, {4, 0}, {"......", "...#..", "..#...", ".#...."}},
        {{2, 2}, {2, 2}, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        MemoryDc m(6, 4);
        MoveToEx(m, c.from.x, c.from.y, nullptr);
        LineTo(m, c.to.x, c.to.y);
        EXPECT_EQ(m.picture(ink()), c.picture) << rows(m.picture(ink()));
        POINT p;
        GetCurrentPositionEx(m, &p);
        EXPECT_EQ(p.x, c.to.x);
        EXPECT_EQ(p.y, c.to.y);
    }
}

TEST(Lines, ShallowLinesStepOncePerColumn) {
    MemoryDc m(12, 4);
    MoveToEx(m, 0, 0, nullptr);
    LineTo(m, 10, 3);
    Pixels p = black_pixels(m, 12, 4);
    EXPECT_EQ(p.size(), 10u);
    std::set<int> columns;
    for (auto [x, y] : p) {
        columns.insert(x);
        // Within half a pixel of the true line.
        EXPECT_LE(std::fabs(y - x * 0.3), 0.5 + 1e-9) << x;
    }
    EXPECT_EQ(columns.size(), 10u);
}

TEST(Lines, PolylineDrawsJointsOnceSoXorKeepsThem) {
    MemoryDc m(6, 6);
    SetROP2(m, R2_XORPEN);
    SelectObject(m, GetStockObject(WHITE_PEN));
    const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    Polyline(m, pts, 4);
    EXPECT_EQ(m.picture(ink()), (std::vector<std::string>{
                                    "#####.",
                                    "....#.",
                                    "....#.",
                                    "....#.",
                                    ".####.",
                                    "......",
                                }))
        << rows(m.picture(ink()));
}

TEST(Lines, DashedPenAndGapsFollowTheBackgroundMode) {
    MemoryDc m(30, 2);
    HPEN dot = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    SelectObject(m, dot);
    SetBkColor(m, RGB(255, 0, 0));
    MoveToEx(m, 0, 0, nullptr);
    LineTo(m, 12, 0);
    SetBkMode(m, TRANSPARENT);
    MoveToEx(m, 0, 1, nullptr);
    LineTo(m, 12, 1);
    std::map<COLORREF, char> legend{{RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}};
    EXPECT_EQ(m.picture(legend, 0, 0, 13, 2), (std::vector<std::string>{"###rrr###rrr.", "###...###...."}));
    SelectObject(m, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

TEST(Lines, WidePenCoversItsWidthAndRoundsItsEnds) {
    MemoryDc m(14, 7);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(m, wide);
    MoveToEx(m, 3, 3, nullptr);
    LineTo(m, 10, 3);
    SelectObject(m, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    auto p = m.picture(ink());
    // Three rows thick, both ends included and one pixel beyond.
    EXPECT_EQ(p[2].substr(2, 10), "##########");
    EXPECT_EQ(p[3].substr(2, 10), "##########");
    EXPECT_EQ(p[4].substr(2, 10), "##########");
    EXPECT_EQ(p[1], "..............");
    EXPECT_EQ(p[5], "..............");
}

TEST(Shapes, RectangleExcludesRightAndBottomEdges) {
    struct Case {
        int pen_style, pen_width;
        bool null_brush;
        std::vector<std::string> picture;
    };
    // Rectangle(1, 1, 7, 6) with a red brush ('r').
    const Case cases[] = {
        {PS_SOLID, 1, false, {"........", ".######.", ".#rrrr#.", ".#rrrr#.", ".#rrrr#.", ".######.", "........"}},
        {PS_SOLID, 1, true, {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........"}},
        // Without a pen the filled area is one pixel smaller right and below.
        {PS_NULL, 1, false, {"........", ".rrrrr..", ".rrrrr..", ".rrrrr..", ".rrrrr..", "........", "........"}},
        // An inside-frame pen stays within the box.
        {PS_INSIDEFRAME, 2, false, {"........", ".######.", ".######.", ".##rr##.", ".######.", ".######.", "........"}},
        // A centred wide pen spreads to both sides of the outline.
        {PS_SOLID, 3, false, {"########", "########", "########", "###..###", "########", "########", "########"}},
    };
    for (const Case& c : cases) {
        MemoryDc m(8, 7);
        HPEN pen = CreatePen(c.pen_style, c.pen_width, RGB(0, 0, 0));
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        SelectObject(m, pen);
        SelectObject(m, c.null_brush ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : brush);
        Rectangle(m, 1, 1, 7, 6);
        std::map<COLORREF, char> legend{{RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}};
        if (c.pen_style == PS_SOLID && c.pen_width == 3) legend[RGB(255, 0, 0)] = '.';
        EXPECT_EQ(m.picture(legend), c.picture) << c.pen_style << "/" << c.pen_width << rows(m.picture(legend));
        SelectObject(m, GetStockObject(BLACK_PEN));
        SelectObject(m, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
    }
}

TEST(Shapes, XorRubberBandsVanishWhenDrawnTwice) {
    MemoryDc m(20, 20);
    m.fill(RGB(0, 128, 255));
    auto before = m.surface()->pixels();
    std::vector<std::uint8_t> saved(before.begin(), before.end());
    SetROP2(m, R2_NOT);
    SelectObject(m, GetStockObject(NULL_BRUSH));
    for (int pass = 0; pass < 2; ++pass) {
        Rectangle(m, 2, 3, 15, 11);
        Ellipse(m, 1, 1, 19, 17);
        MoveToEx(m, 0, 19, nullptr);
        LineTo(m, 19, 0);
        if (pass == 0) EXPECT_NE(m.at(2, 3), RGB(0, 128, 255));
    }
    auto after = m.surface()->pixels();
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), after.begin()));
    EXPECT_EQ(m.at(2, 3), RGB(0, 128, 255));
}

TEST(Shapes, EllipseMatchesReferenceWithinOnePixel) {
    const RECT boxes[] = {{0, 0, 40, 40}, {2, 3, 33, 18}, {5, 1, 12, 30}, {0, 0, 7, 6}};
    for (const RECT& b : boxes) {
        MemoryDc m(45, 45);
        SelectObject(m, GetStockObject(NULL_BRUSH));
        Ellipse(m, b.left, b.top, b.right, b.bottom);
        Pixels drawn = black_pixels(m, 45, 45);
        expect_within_one_pixel(drawn, reference_ellipse(b.left, b.top, b.right, b.bottom));
        // Nothing outside the box, and the box is touched on all four sides.
        int minx = 99, miny = 99, maxx = -1, maxy = -1;
        for (auto [x, y] : drawn) {
            minx = std::min(minx, x);
            miny = std::min(miny, y);
            maxx = std::max(maxx, x);
            maxy = std::max(maxy, y);
        }
        EXPECT_EQ(minx, b.left);
        EXPECT_EQ(miny, b.top);
        EXPECT_EQ(maxx, b.right - 1);
        EXPECT_EQ(maxy, b.bottom - 1);
    }
}

TEST(Shapes, FilledEllipseHasNoHolesAndAThinOutline) {
    MemoryDc m(30, 20);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(m, red);
    Ellipse(m, 0, 0, 30, 20);
    // Every row is outline, fill, outline: no white inside.
    for (int y = 0; y < 20; ++y) {
        std::string row;
        for (int x = 0; x < 30; ++x) {
            COLORREF c = m.at(x, y);
            row += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 0, 0) ? 'r' : '.';
        }
        auto first = row.find_first_not_of('.'), last = row.find_last_not_of('.');
        ASSERT_NE(first, std::string::npos) << y;
        EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << row;
        EXPECT_EQ(row[first], '#');
        EXPECT_EQ(row[last], '#');
    }
    EXPECT_EQ(m.at(15, 10), RGB(255, 0, 0));
    SelectObject(m, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Shapes, ArcsFollowTheirRadialsCounterClockwise) {
    reset_graphics();
    // The upper half of a circle: from the radial to the right round to the
    // radial to the left, counter-clockwise.
    MemoryDc m(41, 41);
    Arc(m, 0, 0, 41, 41, 40, 20, 0, 20);
    Pixels drawn = black_pixels(m, 41, 41);
    Pixels reference;
    for (auto p : reference_ellipse(0, 0, 41, 41))
        if (p.second <= 20) reference.insert(p);
    expect_within_one_pixel(drawn, reference);
    for (auto [x, y] : drawn) EXPECT_LE(y, 21);

    // Clockwise the other half is drawn.
    MemoryDc cw(41, 41);
    SetArcDirection(cw, AD_CLOCKWISE);
    Arc(cw, 0, 0, 41, 41, 40, 20, 0, 20);
    for (auto [x, y] : black_pixels(cw, 41, 41)) EXPECT_GE(y, 19);
}

TEST(Shapes, PieAndChordFillTheirPart) {
    MemoryDc pie(41, 41), chord(41, 41);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(pie, red);
    SelectObject(chord, red);
    // A quarter: from the top radial to the left one.
    Pie(pie, 0, 0, 41, 41, 20, 0, 0, 20);
    Chord(chord, 0, 0, 41, 41, 20, 0, 0, 20);
    EXPECT_EQ(pie.at(10, 10), RGB(255, 0, 0));   // inside the upper-left quarter
    EXPECT_EQ(pie.at(30, 10), RGB(255, 255, 255));  // other quarters untouched
    EXPECT_EQ(pie.at(10, 30), RGB(255, 255, 255));
    EXPECT_EQ(pie.at(20, 10), RGB(0, 0, 0));     // the radial to the top
    EXPECT_EQ(pie.at(10, 20), RGB(0, 0, 0));     // the radial to the left
    EXPECT_EQ(chord.at(5, 8), RGB(255, 0, 0));   // between arc and chord
    EXPECT_EQ(chord.at(14, 14), RGB(255, 255, 255));  // beyond the chord
    EXPECT_EQ(chord.at(10, 10), RGB(0, 0, 0));   // on the chord
    SelectObject(pie, GetStockObject(WHITE_BRUSH));
    SelectObject(chord, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Shapes, PolygonFillModeDecidesTheStarsCentre) {
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        MemoryDc m(21, 21);
        SelectObject(m, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(m, mode);
        Polygon(m, star, 5);
        EXPECT_EQ(m.at(10, 10) == RGB(0, 0, 0), mode == WINDING);
        EXPECT_EQ(m.at(10, 3), RGB(0, 0, 0));
        // The outline reaches every vertex.
        for (const POINT& p : star) EXPECT_EQ(m.at(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    }
}

// A polygon's fill meets its outline: filled without a pen and outlined over
// it, nothing of the background shows between the two (gap) and nothing of
// the fill lies outside the outline (spill); filled under its own pen it
// gives the same pixels. Diagonal edges of every slope, concave and
// self-crossing shapes, both fill modes.
TEST(Shapes, PolygonFillMeetsItsOutline) {
    struct Case {
        const char* name;
        std::vector<POINT> points;
        int mode;
    };
    const Case cases[] = {
        {"steep triangle", {{3, 2}, {9, 37}, {26, 30}}, ALTERNATE},
        {"shallow triangle", {{2, 5}, {37, 11}, {8, 20}}, ALTERNATE},
        {"tooth", {{12, 2}, {27, 4}, {33, 16}, {29, 35}, {20, 28}, {11, 36}, {5, 18}}, ALTERNATE},
        {"star alternate", {{20, 1}, {32, 38}, {1, 14}, {38, 14}, {8, 38}}, ALTERNATE},
        {"star winding", {{20, 1}, {32, 38}, {1, 14}, {38, 14}, {8, 38}}, WINDING},
    };
    const COLORREF outside = RGB(0, 0, 0), fill = RGB(255, 255, 255), edge = RGB(255, 0, 0);
    HPEN red = CreatePen(PS_SOLID, 1, edge);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    constexpr int kSize = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.points.size());
        std::vector<POINT> closed = c.points;
        closed.push_back(c.points.front());

        MemoryDc layered(kSize, kSize);
        layered.fill(outside);
        SetPolyFillMode(layered, c.mode);
        SelectObject(layered, white);
        SelectObject(layered, GetStockObject(NULL_PEN));
        Polygon(layered, c.points.data(), n);
        SelectObject(layered, red);
        Polyline(layered, closed.data(), n + 1);

        MemoryDc at_once(kSize, kSize);
        at_once.fill(outside);
        SetPolyFillMode(at_once, c.mode);
        SelectObject(at_once, white);
        SelectObject(at_once, red);
        Polygon(at_once, c.points.data(), n);

        // What the background reaches from the border without crossing the
        // outline is outside; the fill never lies there.
        std::vector<bool> reached(kSize * kSize, false);
        std::vector<std::pair<int, int>> todo;
        for (int i = 0; i < kSize; ++i)
            for (auto p : {std::pair{i, 0}, {i, kSize - 1}, {0, i}, {kSize - 1, i}}) todo.push_back(p);
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            if (x < 0 || y < 0 || x >= kSize || y >= kSize || reached[y * kSize + x]) continue;
            if (layered.at(x, y) == edge) continue;
            reached[y * kSize + x] = true;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) todo.push_back({x + dx, y + dy});
        }
        int spill = 0, gap = 0, differ = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                COLORREF p = layered.at(x, y);
                if (p == fill && reached[y * kSize + x]) ++spill;
                // Background beside the fill: a hole in the fill shows
                // background only where the fill mode leaves one.
                if (p == outside && !reached[y * kSize + x]) {
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < kSize && v < kSize && layered.at(u, v) == fill) {
                            ++gap;
                            break;
                        }
                    }
                }
                if (p != at_once.at(x, y)) ++differ;
            }
        EXPECT_EQ(spill, 0);
        EXPECT_EQ(gap, 0);
        EXPECT_EQ(differ, 0);
        // The star's centre: a hole with ALTERNATE, filled with WINDING.
        if (std::string(c.name).rfind("star", 0) == 0)
            EXPECT_EQ(layered.at(20, 18) == fill, c.mode == WINDING);
    }
    DeleteObject(red);
}

TEST(Shapes, RoundRectStaysInItsBoxWithRoundedCorners) {
    MemoryDc m(12, 8);
    SelectObject(m, GetStockObject(NULL_BRUSH));
    RoundRect(m, 0, 0, 12, 8, 6, 6);
    auto p = m.picture(ink());
    EXPECT_EQ(p[0][0], '.');
    EXPECT_EQ(p[0][11], '.');
    EXPECT_EQ(p[7][0], '.');
    EXPECT_EQ(p[7][11], '.');
    EXPECT_EQ(p[0].substr(3, 6), "######");
    EXPECT_EQ(p[7].substr(3, 6), "######");
    EXPECT_EQ(p[4][0], '#');
    EXPECT_EQ(p[4][11], '#');
    EXPECT_EQ(p[4].substr(1, 10), "..........");
}

TEST(Pixels, SetAndGetHonourTheClip) {
    MemoryDc m(4, 4);
    EXPECT_EQ(SetPixel(m, 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(m, 1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(m, 4, 0), CLR_INVALID);
    IntersectClipRect(m, 0, 0, 1, 1);
    EXPECT_EQ(SetPixel(m, 2, 2, 0), static_cast<COLORREF>(-1));
    EXPECT_EQ(GetPixel(m, 1, 1), CLR_INVALID);
}
