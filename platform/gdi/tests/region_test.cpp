// Regions: combination, queries and the shapes regions are made from.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_support.h"
#include "win/errors.h"

using namespace gdi_test;

namespace {

// The region's pixels inside a box, as rows of '#' and '.'.
std::vector<std::string> pixels(HRGN r, int w, int h) {
    // Asks PtInRegion about one pixel at a time, so the result is indexed [y][x] and lines up with
    // the pictures written in the tests. Pixels outside (0,0)-(w,h) are not looked at.
    std::vector<std::string> out;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += PtInRegion(r, x, y) ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

// Rectangles compared as text show all four coordinates when an expectation fails.
std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Deletes its region at the end of the scope, also when an ASSERT leaves the test early. The
// conversion lets it be passed wherever an HRGN is wanted. One handle belongs in one Owned, since
// each destructor deletes what it holds.
struct Owned {
    HRGN h;
    explicit Owned(HRGN r) : h(r) {}
    ~Owned() { DeleteObject(h); }
    operator HRGN() const { return h; }
};

}  // namespace

TEST(Regions, CombineGivesDocumentedShapesAndTypes) {
    struct Case {
        int mode;
        int type;
        std::vector<std::string> picture;
    };
    // Two overlapping squares: (0,0)-(4,4) and (2,2)-(6,6).
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {"......", "......", "..##..", "..##..", "......", "......"}},
        {RGN_OR, COMPLEXREGION, {"####..", "####..", "######", "######", "..####", "..####"}},
        {RGN_XOR, COMPLEXREGION, {"####..", "####..", "##..##", "##..##", "..####", "..####"}},
        {RGN_DIFF, COMPLEXREGION, {"####..", "####..", "##....", "##....", "......", "......"}},
        {RGN_COPY, SIMPLEREGION, {"####..", "####..", "####..", "####..", "......", "......"}},
    };
    for (const Case& c : cases) {
        // CombineRgn writes into a region that already exists, so d is made first, empty. For
        // RGN_AND the squares share (2,2)-(4,4), which is columns 2 and 3 of rows 2 and 3 in the
        // picture.
        Owned a(CreateRectRgn(0, 0, 4, 4)), b(CreateRectRgn(2, 2, 6, 6)), d(CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
        EXPECT_EQ(pixels(d, 6, 6), c.picture) << "mode " << c.mode << rows(pixels(d, 6, 6));
    }
}

TEST(Regions, EmptyResultsAndDisjointPieces) {
    // d starts with a pixel in it, so an empty result shows that the old contents were replaced.
    Owned a(CreateRectRgn(0, 0, 2, 2)), b(CreateRectRgn(5, 5, 7, 7)), d(CreateRectRgn(0, 0, 1, 1));
    EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
    EXPECT_TRUE(IsRectEmpty(&box));
    EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(GetRgnBox(d, &box), COMPLEXREGION);
    // The box spans the gap between the pieces, from the corner of a to the far corner of b. The
    // array behind std::data lives until the end of the full expression, long enough for this call
    // but not for a stored pointer.
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{0, 0, 7, 7}})));
    // Subtracting a region from itself leaves nothing.
    EXPECT_EQ(CombineRgn(d, d, d, RGN_DIFF), NULLREGION);
}

TEST(Regions, QueriesOffsetAndEquality) {
    Owned r(CreateRectRgn(10, 20, 30, 40));
    EXPECT_TRUE(PtInRegion(r, 10, 20));
    EXPECT_FALSE(PtInRegion(r, 30, 20));  // right edge is outside
    EXPECT_FALSE(PtInRegion(r, 10, 40));  // bottom edge is outside
    // The first rectangle starts at x = 30, the excluded right edge, so it shares no pixel with
    // the region. The second shares exactly one, (29,39).
    RECT touching{30, 20, 35, 25}, inside{29, 39, 31, 41};
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_TRUE(RectInRegion(r, &inside));
    // Moves (10,20)-(30,40) to (0,0)-(20,20). The comparisons below rely on r staying there.
    EXPECT_EQ(OffsetRgn(r, -10, -20), SIMPLEREGION);
    Owned same(CreateRectRgn(0, 0, 20, 20));
    EXPECT_TRUE(EqualRgn(r, same));
    // Changes the region behind the same handle, so the Owned still holds the right one. One extra
    // row is enough to make the two unequal.
    EXPECT_TRUE(SetRectRgn(same, 0, 0, 20, 21));
    EXPECT_FALSE(EqualRgn(r, same));
    // Equal shapes built different ways compare equal.
    Owned left(CreateRectRgn(0, 0, 10, 20)), right(CreateRectRgn(10, 0, 20, 20)), joined(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(joined, left, right, RGN_OR);
    EXPECT_TRUE(EqualRgn(joined, r));
    // The halves meet at x = 10 and merge into a single rectangle; two rectangles kept side by
    // side would be reported as COMPLEXREGION.
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
}

TEST(Regions, PolygonFillModes) {
    // A pentagram: ALTERNATE leaves the centre out, WINDING fills it.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    // The outline goes round the centre twice. From (10,10) a ray to the right crosses two edges,
    // at about x = 13.2 and x = 16, both running downwards: an even count for ALTERNATE, a winding
    // number of 2 for WINDING. In the top point, at (10,3), it crosses one edge, so both modes
    // fill it.
    Owned alt(CreatePolygonRgn(star, 5, ALTERNATE)), wind(CreatePolygonRgn(star, 5, WINDING));
    EXPECT_FALSE(PtInRegion(alt, 10, 10));
    EXPECT_TRUE(PtInRegion(wind, 10, 10));
    EXPECT_TRUE(PtInRegion(alt, 10, 3));
    EXPECT_TRUE(PtInRegion(wind, 10, 3));
    // A rectangle given as a polygon covers the same pixels as the rectangle.
    const POINT square[] = {{2, 3}, {9, 3}, {9, 8}, {2, 8}};
    // The polygon leaves out its right and bottom edges as a rectangle does: columns 2 to 8, rows
    // 3 to 7.
    Owned poly(CreatePolygonRgn(square, 4, ALTERNATE)), rect(CreateRectRgn(2, 3, 9, 8));
    EXPECT_TRUE(EqualRgn(poly, rect));
}

TEST(Regions, EllipseAndRoundRectStayInsideTheirBox) {
    // Odd sizes give a true middle, column 4 and row 3, for the symmetry checks.
    Owned e(CreateEllipticRgn(0, 0, 9, 7));
    RECT box;
    GetRgnBox(e, &box);
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{0, 0, 9, 7}})));
    // Symmetric about both axes, one run per row, widest in the middle.
    auto p = pixels(e, 9, 7);
    for (int y = 0; y < 7; ++y) {
        std::string mirrored(p[static_cast<std::size_t>(y)].rbegin(), p[static_cast<std::size_t>(y)].rend());
        EXPECT_EQ(p[static_cast<std::size_t>(y)], mirrored);
        EXPECT_EQ(p[static_cast<std::size_t>(y)], p[static_cast<std::size_t>(6 - y)]);
        auto first = p[static_cast<std::size_t>(y)].find('#'), last = p[static_cast<std::size_t>(y)].rfind('#');
        // Must stop the test: with no ink in the row, the substr below would start at npos and
        // throw.
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(p[static_cast<std::size_t>(y)].substr(first, last - first + 1).find('.'), std::string::npos);
        // Only the upper half is compared with the row above; the mirror check already ties the
        // lower half to it.
        if (y > 0 && y <= 3) EXPECT_GE(last - first, p[static_cast<std::size_t>(y - 1)].rfind('#') - p[static_cast<std::size_t>(y - 1)].find('#'));
    }
    EXPECT_EQ(p[3], "#########");
    Owned rr(CreateRoundRectRgn(0, 0, 10, 6, 4, 4));
    EXPECT_EQ(pixels(rr, 10, 6), (std::vector<std::string>{
                                     ".########.",
                                     "##########",
                                     "##########",
                                     "##########",
                                     "##########",
                                     ".########.",
                                 }))
        << rows(pixels(rr, 10, 6));
}

TEST(Regions, BadHandlesFail) {
    Owned a(CreateRectRgn(0, 0, 1, 1));
    EXPECT_EQ(CombineRgn(HRGN(), a, a, RGN_OR), ERROR);
    // The handles are all valid here, so only the unknown mode can cause the failure.
    EXPECT_EQ(CombineRgn(a, a, a, 99), ERROR);
    EXPECT_EQ(OffsetRgn(HRGN(0x1234), 1, 1), ERROR);
    HBRUSH brush = CreateSolidBrush(0);
    // The value belongs to a live object, so the call has to check the object's kind and not just
    // that the handle exists.
    EXPECT_EQ(OffsetRgn(HRGN(brush.value), 1, 1), ERROR);  // a brush is not a region
    DeleteObject(brush);
}

TEST(Regions, RegionDataListsTheRectanglesAfterASizeQuery) {
    // An L: a tall bar (0,0)-(4,10) and a foot (4,6)-(10,10).
    Owned l(CreateRectRgn(0, 0, 4, 10)), foot(CreateRectRgn(4, 6, 10, 10));
    // The union is kept as horizontal bands, not as the two rectangles it came from: rows 0 to 5
    // are 4 wide, rows 6 to 9 are 10 wide.
    ASSERT_EQ(CombineRgn(l, l, foot, RGN_OR), COMPLEXREGION);
    const DWORD needed = GetRegionData(l, 0, nullptr);
    ASSERT_EQ(needed, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));

    // A vector of RECT gives storage aligned for the structure. With a 32-byte header and 16-byte
    // rectangles, needed is 64, and the five elements make 80 bytes, exactly the needed + 16
    // passed below.
    std::vector<RECT> storage(needed / sizeof(RECT) + 1);
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    // Cleared so that an error left by an earlier call cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GetRegionData(l, needed - 1, data), 0u) << "a buffer too small fails";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(GetRegionData(l, needed + 16, data), needed) << "the bytes used, not the buffer's size";
    EXPECT_EQ(data->rdh.dwSize, sizeof(RGNDATAHEADER));
    EXPECT_EQ(data->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
    EXPECT_EQ(data->rdh.nCount, 2u);
    EXPECT_EQ(data->rdh.nRgnSize, 2 * sizeof(RECT));
    EXPECT_EQ(rect_text(data->rdh.rcBound), "0,0,10,10");
    // Points into storage, so the rebuilding loop has to run before the buffer is filled again for
    // the empty region.
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    EXPECT_EQ(rect_text(rects[0]), "0,0,4,6");  // top to bottom, left to right
    EXPECT_EQ(rect_text(rects[1]), "0,6,10,10");

    // The rectangles make the region again.
    Owned rebuilt(CreateRectRgn(0, 0, 0, 0));
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        Owned part(CreateRectRgnIndirect(&rects[i]));
        CombineRgn(rebuilt, rebuilt, part, RGN_OR);
    }
    EXPECT_TRUE(EqualRgn(rebuilt, l));

    Owned empty(CreateRectRgn(3, 3, 3, 3));
    // No rectangles follow, so only the header is written, and the bounds are zeros and not the
    // 3,3,3,3 it was made with.
    ASSERT_EQ(GetRegionData(empty, needed, data), sizeof(RGNDATAHEADER));
    EXPECT_EQ(data->rdh.nCount, 0u);
    EXPECT_EQ(rect_text(data->rdh.rcBound), "0,0,0,0");

    SetLastError(0);
    EXPECT_EQ(GetRegionData(HRGN(0x1234), needed, data), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Rectangles, ArithmeticFollowsTheReference) {
    RECT r;
    const RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, far{20, 20, 30, 30}, empty{3, 3, 3, 8};
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{5, 5, 10, 10}})));
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(UnionRect(&r, &a, &far));
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{0, 0, 30, 30}})));
    // Taking in the empty rectangle's corner would have given (3,3)-(15,15).
    EXPECT_TRUE(UnionRect(&r, &empty, &b));  // an empty rectangle adds nothing
    EXPECT_TRUE(EqualRect(&r, &b));
    // SubtractRect shrinks only when the cut spans a whole side.
    const RECT top_band{-1, -1, 11, 4}, middle{2, 2, 4, 4};
    // The band covers the full width of a, so rows 0 to 3 go and one rectangle remains. Cutting
    // out middle would leave a hole, which no single RECT can hold, so a comes back whole.
    EXPECT_TRUE(SubtractRect(&r, &a, &top_band));
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{0, 4, 10, 10}})));
    EXPECT_TRUE(SubtractRect(&r, &a, &middle));
    EXPECT_TRUE(EqualRect(&r, &a));
    EXPECT_FALSE(SubtractRect(&r, &a, std::data({RECT{-5, -5, 20, 20}})));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    r = a;
    InflateRect(&r, 2, -1);
    OffsetRect(&r, 1, 1);
    // Inflating gives (-2,1)-(12,9), because a negative amount shrinks that axis; the offset then
    // adds 1 to every side.
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{-1, 2, 13, 10}})));
}
