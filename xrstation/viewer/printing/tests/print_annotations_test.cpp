// Drawings printed over a radiograph: the mappings from the displayed image
// to the device rectangle as tables, every kind of object found on the kept
// page where the mapping puts it (upright, turned and mirrored), pens, texts
// and symbols at their printed sizes, implants, damaged lists and objects,
// and the page body that prints them (box 118, banding devices).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "annotation_blocks.h"
#include "annotation_list.h"
#include "drawing_blocks.h"
#include "pane_fixture.h"
#include "point_orientation.h"
#include "print_annotations.h"
#include "print_fixture.h"
#include "print_image.h"
#include "shared_gdi.h"
#include "program_state.h"
#include "viewer_fixture.h"
#include "win/mul_div.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"

using namespace print_test;
using namespace drawing_test;
using zw::printing::testing::Behaviour;

namespace {

constexpr COLORREF kImageGrey = RGB(96, 96, 96);
constexpr COLORREF kRed = RGB(255, 0, 0), kLime = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kFuchsia = RGB(255, 0, 255), kNavy = RGB(0, 0, 128), kAqua = RGB(0, 255, 255),
                   kOrange = RGB(255, 128, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);

TEST(PrintMapping, PointsScaleProductFirstIntoTheRectangle) {
    struct Case {
        RECT target;
        int width, height;
        POINT in, out;
    };
    const Case cases[] = {
        {{100, 300, 900, 940}, 200, 160, {0, 0}, {100, 300}},
        {{100, 300, 900, 940}, 200, 160, {200, 160}, {900, 940}},   // the far corner: the rectangle's
        {{100, 300, 900, 940}, 200, 160, {1, 1}, {104, 304}},       // larger than the image
        {{100, 300, 433, 500}, 200, 160, {3, 7}, {104, 308}},       // 333*3/200 = 4 (not 3*1 = 3)
        {{0, 0, 100, 80}, 1000, 800, {999, 799}, {99, 79}},         // smaller: truncated
        {{0, 0, 100, 80}, 1000, 800, {9, 9}, {0, 0}},
        {{50, 60, 150, 140}, 1000, 800, {-20, -20}, {48, 58}},      // -2 (towards zero), not -3
        {{10, 10, 4770, 6826}, 1600, 1200, {1599, 1199}, {4767, 6820}},
        {{0, 0, 4760, 6816}, 65535, 65535, {65535, 65535}, {4760, 6816}}, // no overflow
    };
    for (const Case& c : cases) {
        POINT p = c.in;
        ScaleAnnotationsToPrint(&c.target, c.width, c.height, &p);
        EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y << " in " << c.width;
        EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y << " in " << c.width;
        RECT r{c.in.x, c.in.y, c.in.x + 1, c.in.y};
        ScaleRectToPrint(&c.target, &r, c.width, c.height);
        EXPECT_EQ(r.left, c.out.x);
        EXPECT_EQ(r.top, c.out.y);
        EXPECT_EQ(r.bottom, c.out.y);
    }
    // A rectangle keeps the order of its edges (a turned one may come reversed).
    RECT r{50, 40, 10, 20};
    const RECT target{100, 300, 900, 940};
    ScaleRectToPrint(&target, &r, 200, 160);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 460);
    EXPECT_EQ(r.right, 140);
    EXPECT_EQ(r.bottom, 380);
    // An image of size 0 leaves the point alone.
    POINT p{5, 6};
    ScaleAnnotationsToPrint(&target, 0, 160, &p);
    EXPECT_EQ(p.x, 5);
}

TEST(PrintMapping, AStoredPointLandsWhereEveryOrientationCodeShowsIt) {
    // Stored (30, 50) on an image displayed 200 x 160, printed into
    // (100, 300)-(900, 940): four device pixels per image pixel.
    const RECT target{100, 300, 900, 940};
    struct Case {
        int code;
        POINT displayed;
    };
    const Case cases[] = {
        {0, {30, 50}},   {1, {50, 130}},  {2, {170, 110}}, {3, {170, 50}},  {4, {150, 30}},
        {5, {150, 30}},  {6, {150, 130}}, {7, {50, 30}},   {8, {30, 110}},  {9, {30, 110}},
        {10, {50, 30}},  {11, {50, 30}},  {12, {50, 30}},  {13, {150, 130}}, {14, {150, 130}},
        {15, {150, 130}}, {16, {30, 50}}, {255, {30, 50}}, {256 + 3, {170, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(oriented(c.code, 200, 160, {30, 50}).x, c.displayed.x);
        EXPECT_EQ(oriented(c.code, 200, 160, {30, 50}).y, c.displayed.y);
        // Through the printing's own path: a one-point stroke's place.
        POINT p{30, 50};
        POINT q;
        OrientPoint(c.code, 200, 160, &p, &q);
        ScaleAnnotationsToPrint(&target, 200, 160, &q);
        EXPECT_EQ(q.x, 100 + 4 * c.displayed.x);
        EXPECT_EQ(q.y, 300 + 4 * c.displayed.y);
    }
}

bool colour_near(const zw::gdi::Surface& page, POINT p, COLORREF colour, int radius) {
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < page.width() && y < page.height() && page.pixel(x, y) == colour) return true;
    return false;
}

// The bounds of the pixels of one colour inside an area (empty: none).
RECT colour_bounds(const zw::gdi::Surface& page, RECT area, COLORREF colour, int* count = nullptr) {
    RECT b{};
    int n = 0;
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, page.height()); ++y)
        for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, page.width()); ++x) {
            if (page.pixel(x, y) != colour) continue;
            if (n++ == 0)
                b = RECT{x, y, x + 1, y + 1};
            else
                b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                         std::max<LONG>(b.bottom, y + 1)};
        }
    if (count) *count = n;
    return b;
}

class PrintedDrawings : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        CreateSharedGdiObjects(MainWindows.main); // the implants' pens
    }
    void TearDown() override {
        DeleteSharedGdiObjects();
        PrintTest::TearDown();
    }
    static constexpr int W = 200, H = 160;
    const RECT target{100, 300, 900, 940}; // 4 device pixels per image pixel

    // One page of the kept-pages device: the target filled as the image
    // would be, then the list printed over it.
    zw::gdi::Surface print(HGLOBAL list, int code, RECT where, int width = W, int height = H) {
        zw::printing::testing::reset();
        Behaviour b;
        b.keep_pages = true;
        HDC dc = printer_dc("Recorder", b);
        DOCINFOA info{sizeof(DOCINFOA), "RAD:drawings", nullptr, nullptr, 0};
        EXPECT_GT(StartDoc(dc, &info), 0);
        StartPage(dc);
        // Grey over the whole page, so that white is the texts' own.
        HBRUSH grey = CreateSolidBrush(kImageGrey);
        const RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        FillRect(dc, &page, grey);
        DeleteObject(grey);
        PrintAnnotationList(dc, &where, list, code, width, height);
        EndPage(dc);
        EndDoc(dc);
        DeleteDC(dc);
        auto pages = zw::printing::testing::pages("Recorder");
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() ? zw::gdi::Surface(1, 1, 32) : pages[0];
    }
    zw::gdi::Surface print(const std::vector<Bytes>& objects, int code) {
        HGLOBAL list = list_of(objects);
        zw::gdi::Surface page = print(list, code, target);
        FreeAnnotationList(list);
        return page;
    }
    POINT at(int code, POINT stored) const { return printed(target, W, H, oriented(code, W, H, stored)); }
    RECT area() const {
        RECT r = target;
        InflateRect(&r, 100, 100);
        return r;
    }
};

TEST_F(PrintedDrawings, EveryKindLandsWhereTheMappingPutsItUnderEveryCode) {
    const std::vector<Bytes> objects = {
        stroke({{20, 20}, {60, 20}, {60, 50}}, 3, kRed),
        box(annotation::kLine, 80, 20, 140, 20, 3, kLime),
        box(annotation::kRectangle, 20, 80, 70, 130, 3, kBlue),
        box(annotation::kEllipse, 90, 80, 140, 130, 3, kFuchsia),
        text(100, 60, "Ab", kNavy),
        symbol(232, 110, 130, 30, 10, kAqua),
    };
    struct Probe {
        POINT stored;
        COLORREF colour;
        const char* what;
    };
    const Probe probes[] = {
        {{40, 20}, kRed, "stroke, first segment"},   {{60, 35}, kRed, "stroke, second segment"},
        {{110, 20}, kLime, "line"},                   {{45, 80}, kBlue, "rectangle, first edge"},
        {{70, 105}, kBlue, "rectangle, second edge"}, {{115, 130}, kFuchsia, "ellipse, far side"},
        {{90, 105}, kFuchsia, "ellipse, near side"},
    };
    for (int code : {0, 1, 4, 2, 3, 8, 9, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const zw::gdi::Surface page = print(objects, code);
        for (const Probe& p : probes) EXPECT_TRUE(colour_near(page, at(code, p.stored), p.colour, 2)) << p.what;
        // A point inside the rectangle keeps the image's grey (null brush).
        EXPECT_EQ(page.pixel(at(code, {45, 105}).x, at(code, {45, 105}).y), kImageGrey);

        // The text from its oriented corner, navy on white, not turned.
        const POINT t = at(code, {100, 60});
        int navy = 0;
        const RECT text_box = colour_bounds(page, RECT{t.x, t.y, t.x + 80, t.y + 60}, kNavy, &navy);
        EXPECT_GT(navy, 20);
        EXPECT_EQ(page.pixel(t.x, t.y), kWhite);
        EXPECT_LT(text_box.right - text_box.left, 60) << "not turned";

        // The symbol centred in the rectangle of its stored size from the
        // smaller oriented corner.
        const POINT a = oriented(code, W, H, {110, 130}), b = oriented(code, W, H, {140, 140});
        const POINT corner = printed(target, W, H, {std::min(a.x, b.x), std::min(a.y, b.y)});
        const POINT centre{corner.x + 4 * 30 / 2, corner.y + 4 * 10 / 2};
        int aqua = 0;
        const RECT glyph = colour_bounds(page, RECT{centre.x - 90, centre.y - 90, centre.x + 90, centre.y + 90},
                                         kAqua, &aqua);
        ASSERT_GT(aqua, 50);
        EXPECT_NEAR((glyph.left + glyph.right) / 2, centre.x, 4);
        EXPECT_NEAR((glyph.top + glyph.bottom) / 2, centre.y, 4);
    }
}

TEST_F(PrintedDrawings, PensKeepTheirDevicePixelWidth) {
    for (int pen : {1, 3, 5}) {
        SCOPED_TRACE(pen);
        const zw::gdi::Surface page = print({box(annotation::kLine, 20, 40, 180, 40, pen, kLime)}, 0);
        const POINT mid = at(0, {100, 40});
        int lime = 0;
        const RECT column = colour_bounds(page, RECT{mid.x, mid.y - 20, mid.x + 1, mid.y + 20}, kLime, &lime);
        EXPECT_EQ(lime, pen) << "one image pixel covers 4 device pixels";
        EXPECT_LE(column.top, mid.y);
        EXPECT_GE(column.bottom, mid.y + 1);
    }
    // A rectangle's frame lies inside its edges.
    const zw::gdi::Surface page = print({box(annotation::kRectangle, 20, 40, 180, 120, 5, kBlue)}, 0);
    const POINT top = at(0, {100, 40});
    int blue = 0;
    const RECT edge = colour_bounds(page, RECT{top.x, top.y - 10, top.x + 1, top.y + 10}, kBlue, &blue);
    EXPECT_EQ(blue, 5);
    EXPECT_EQ(edge.top, top.y);
}

TEST_F(PrintedDrawings, OnlyLinesOfFourDataWordsAndStrokesWithPointsPrint) {
    for (int count : {0, 2, 3, 5, 8}) {
        const zw::gdi::Surface page = print({box(annotation::kLine, 20, 40, 180, 40, 3, kLime, count)}, 0);
        int lime = 0;
        colour_bounds(page, area(), kLime, &lime);
        EXPECT_EQ(lime, 0) << count;
    }
    Bytes empty = stroke({}, 3, kRed);
    const zw::gdi::Surface page = print({empty, box(annotation::kLine, 20, 40, 180, 40, 3, kLime)}, 0);
    int red = 0, lime = 0;
    colour_bounds(page, area(), kRed, &red);
    colour_bounds(page, area(), kLime, &lime);
    EXPECT_EQ(red, 0);
    EXPECT_GT(lime, 0) << "the next object still prints";
}

TEST_F(PrintedDrawings, TextsPrintAtNinePointsOnWhiteBrokenOnlyAtTheirLineBreaks) {
    // 300 dpi: 9 points is 37 device pixels; the font is 35 pixels high.
    const int p = MulDiv(9, 300, 72);
    int heights[2] = {};
    int i = 0;
    for (const RECT where : {RECT{100, 300, 900, 940}, RECT{100, 300, 300, 460}}) {
        SCOPED_TRACE(where.right);
        HGLOBAL list = list_of({text(20, 20, "Ab", kNavy)});
        const zw::gdi::Surface page = print(list, 0, where);
        FreeAnnotationList(list);
        const POINT t = printed(where, W, H, {20, 20});
        RECT white_box = colour_bounds(page, RECT{t.x - 2, t.y - 2, t.x + 200, t.y + 100}, kWhite);
        EXPECT_EQ(white_box.left, t.x);
        EXPECT_EQ(white_box.top, t.y);
        heights[i++] = white_box.bottom - white_box.top;
    }
    EXPECT_EQ(heights[0], heights[1]) << "whatever the image's scale";
    EXPECT_GE(heights[0], p - 4);
    EXPECT_LE(heights[0], p + 4);

    // Words on a narrow printed image stay on one line; a line break makes two.
    const RECT narrow{100, 300, 300, 460};
    HGLOBAL list = list_of({text(10, 20, "one two three four five", kNavy), text(10, 140, "one\ntwo", kNavy)});
    const zw::gdi::Surface page = print(list, 0, narrow);
    FreeAnnotationList(list);
    const POINT first = printed(narrow, W, H, {10, 20}), second = printed(narrow, W, H, {10, 140});
    const RECT one = colour_bounds(page, RECT{first.x, first.y, first.x + 1200, first.y + 2 * p}, kWhite);
    const RECT two = colour_bounds(page, RECT{second.x, second.y, second.x + 1200, second.y + 3 * p}, kWhite);
    EXPECT_EQ(one.bottom - one.top, heights[0]);
    EXPECT_GT(one.right, narrow.right) << "not wrapped to the image";
    EXPECT_EQ(two.bottom - two.top, 2 * heights[0]);

    // The answer is the line height + 1.
    HDC dc = CreateCompatibleDC(HDC());
    Behaviour b;
    HDC printer = printer_dc("Recorder", b);
    const int answer = PrintAnnotationText(printer, POINT{0, 0}, "Ab", 2, kNavy);
    EXPECT_EQ(answer, heights[0] + 1);
    DeleteDC(printer);
    DeleteDC(dc);
}

TEST_F(PrintedDrawings, ASymbolKeepsItsStoredSizeThroughAQuarterTurn) {
    // Stored 30 x 10 at (40, 40); under code 4 the displayed corners are
    // (W - 40, 40) and (W - 50, 70): the rectangle is (150, 40)-(180, 50),
    // 30 x 10 still, not 10 x 30 from (150, 40).
    const zw::gdi::Surface page = print({symbol(232, 40, 40, 30, 10, kAqua)}, 4);
    const POINT corner = printed(target, W, H, {150, 40});
    int aqua = 0;
    const RECT glyph = colour_bounds(page, area(), kAqua, &aqua);
    ASSERT_GT(aqua, 50);
    EXPECT_NEAR((glyph.left + glyph.right) / 2, corner.x + 60, 4);
    EXPECT_NEAR((glyph.top + glyph.bottom) / 2, corner.y + 20, 4);
    // The glyph's cell is twice the icon height, whatever the rectangle.
    EXPECT_GT(glyph.bottom - glyph.top, 40) << "taller than its 40-pixel rectangle: not clipped";
}

// The quarter of the implant's 20 x 40 box its one polygon fills
// (upright: the top left), by orientation code.
struct Quarter {
    int code;
    int left, top; // in the box, displayed
};

TEST_F(PrintedDrawings, ImplantsPrintMirroredWithTheImageAndNotUnderAQuarterTurn) {
    const Bytes object = implant(60, 50, 20, 40, kOrange, {quad(0, 0, 10, 20)}, 1);
    const Quarter quarters[] = {{0, 0, 0}, {2, 10, 20}, {3, 10, 0}, {8, 0, 20}, {9, 0, 20}};
    for (const Quarter& q : quarters) {
        SCOPED_TRACE(q.code);
        const zw::gdi::Surface page = print({object}, q.code);
        const POINT centre = oriented(q.code, W, H, {60, 50});
        const POINT box{centre.x - 10, centre.y - 20};
        const POINT filled = printed(target, W, H, {box.x + q.left + 5, box.y + q.top + 10});
        const POINT empty = printed(target, W, H, {box.x + (10 - q.left) + 5, box.y + (20 - q.top) + 10});
        EXPECT_EQ(page.pixel(filled.x, filled.y), kOrange);
        EXPECT_EQ(page.pixel(empty.x, empty.y), kImageGrey);
        // Outlined by the grey shared pen on the quarter's edge.
        const POINT edge = printed(target, W, H, {box.x + q.left, box.y + q.top + 10});
        EXPECT_TRUE(colour_near(page, edge, kGrey, 1));
    }
    for (int code : {1, 4, 5, 6, 7, 10}) {
        const zw::gdi::Surface page = print({object}, code);
        int orange = 0;
        colour_bounds(page, area(), kOrange, &orange);
        EXPECT_EQ(orange, 0) << code;
    }
    // The stored object is not changed by printing.
    HGLOBAL list = list_of({object});
    print(list, 3, target);
    annotation::ListView view(list);
    annotation::ObjectView stored(view.object(1));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::vector<std::uint8_t>(stored.data(), stored.data() + stored.length()), object);
    FreeAnnotationList(list);
}

TEST_F(PrintedDrawings, BlackAndGreyImplantsAreOutlinedInWhite) {
    for (COLORREF fill : {RGB(0, 0, 0), kGrey, kOrange}) {
        const zw::gdi::Surface page = print({implant(60, 50, 20, 40, fill, {quad(0, 0, 10, 20)}, 1)}, 0);
        const POINT edge = printed(target, W, H, {50, 40});
        const POINT inside = printed(target, W, H, {55, 40});
        EXPECT_EQ(page.pixel(inside.x, inside.y), fill);
        const COLORREF pen = fill == kOrange ? kGrey : kWhite;
        EXPECT_TRUE(colour_near(page, edge, pen, 1)) << std::hex << fill;
    }
}

TEST_F(PrintedDrawings, ImplantPolygonsWithBadCountsAreSteppedOverAndOverlongCountsStop) {
    // Polygon 1 counts 200 points (held), polygon 2 counts 0: both stepped
    // over; polygon 3, the top left quarter, still in place under every
    // code that shows implants.
    std::vector<POINT> many(200, POINT{0, 0});
    const Bytes stepped = implant(60, 50, 20, 40, kOrange, {{200, many}, {0, {}}, quad(0, 0, 10, 20)}, 3);
    for (int code : {0, 3}) {
        const zw::gdi::Surface page = print({stepped}, code);
        const POINT centre = oriented(code, W, H, {60, 50});
        const int left = code == 3 ? 10 : 0;
        const POINT filled = printed(target, W, H, {centre.x - 10 + left + 5, centre.y - 20 + 10});
        EXPECT_EQ(page.pixel(filled.x, filled.y), kOrange) << code;
    }

    // The count at +154 says 1000 and the second polygon 100 points, with
    // only 10 held: the first prints, the walk stops there.
    std::vector<POINT> ten(10, POINT{20, 40});
    const Bytes overlong = implant(60, 50, 20, 40, kOrange, {quad(0, 0, 10, 20), {100, ten}}, 1000);
    zw::gdi::Surface page = print({overlong}, 0);
    EXPECT_EQ(page.pixel(at(0, {55, 40}).x, at(0, {55, 40}).y), kOrange);

    // A polygon beyond the object's size field is not read, even when the
    // block holds it.
    Bytes cut = implant(60, 50, 20, 40, kOrange, {quad(0, 0, 10, 20), quad(10, 20, 20, 40)}, 2);
    const std::uint32_t short_size = std::uint32_t(annotation::kImplantObjectSize + 48);
    std::memcpy(cut.data(), &short_size, 4);
    page = print({cut}, 0);
    EXPECT_EQ(page.pixel(at(0, {55, 40}).x, at(0, {55, 40}).y), kOrange);
    EXPECT_EQ(page.pixel(at(0, {65, 60}).x, at(0, {65, 60}).y), kImageGrey);
}

TEST_F(PrintedDrawings, AStrokeReadsNoPointBeyondItsObject) {
    // Counts 16,383 points; the size field holds three and the block ten
    // (the rest leading to the far corner).
    Bytes b = stroke({{20, 20}, {60, 20}, {60, 50}, {180, 150}, {180, 150}, {180, 150}, {180, 150}, {180, 150},
                      {180, 150}, {180, 150}},
                     3, kRed);
    const std::uint16_t count = 0x7FFE;
    std::memcpy(b.data() + 16, &count, 2);
    const std::uint32_t size = 18 + 3 * 4;
    std::memcpy(b.data(), &size, 4);
    const zw::gdi::Surface page = print({b}, 0);
    EXPECT_TRUE(colour_near(page, at(0, {60, 35}), kRed, 2));
    EXPECT_FALSE(colour_near(page, at(0, {120, 100}), kRed, 4));
}

TEST_F(PrintedDrawings, DamagedListsAndObjectsPrintWhatCanBeReadAndNothingElse) {
    const Bytes line = box(annotation::kLine, 20, 40, 180, 40, 3, kLime);
    // A count far beyond the handles held, a null handle, a handle of no
    // block, an object whose size field is below its header and a rectangle
    // cut short: only the line prints.
    Bytes small_size = box(annotation::kRectangle, 20, 80, 70, 130, 3, kBlue);
    const std::uint32_t tiny = 10;
    std::memcpy(small_size.data(), &tiny, 4);
    Bytes short_box = box(annotation::kEllipse, 20, 80, 70, 130, 3, kFuchsia);
    short_box.resize(22);
    const std::uint32_t short_size = 22;
    std::memcpy(short_box.data(), &short_size, 4);
    HGLOBAL list = list_of({line, small_size, short_box, text(10, 10, "", kNavy)});
    {
        auto* p = static_cast<std::uint8_t*>(GlobalLock(list));
        const std::int32_t count = 1000;
        std::memcpy(p, &count, 4);
        GlobalUnlock(list);
    }
    HGLOBAL grown = GlobalReAlloc(list, 4 + 4 * 6, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_TRUE(grown);
    list = grown;
    {
        auto* p = static_cast<std::uint8_t*>(GlobalLock(list));
        const std::uint32_t bogus = 0x7FFF1234;
        std::memcpy(p + 4 + 4 * 5, &bogus, 4);
        GlobalUnlock(list);
    }
    const zw::gdi::Surface page = print(list, 0, target);
    int lime = 0, blue = 0, fuchsia = 0, navy = 0;
    colour_bounds(page, area(), kLime, &lime);
    colour_bounds(page, area(), kBlue, &blue);
    colour_bounds(page, area(), kFuchsia, &fuchsia);
    colour_bounds(page, area(), kNavy, &navy);
    EXPECT_GT(lime, 0);
    EXPECT_EQ(blue + fuchsia + navy, 0);
    {
        // Free the list's real objects only.
        auto* p = static_cast<std::uint8_t*>(GlobalLock(list));
        std::memset(p + 4 + 4 * 4, 0, 8);
        const std::int32_t count = 4;
        std::memcpy(p, &count, 4);
        GlobalUnlock(list);
    }
    FreeAnnotationList(list);

    // A list block too short for its count, no list, an image of size 0:
    // an untouched page.
    HGLOBAL two_bytes = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2);
    for (HGLOBAL l : {two_bytes, HGLOBAL()}) {
        const zw::gdi::Surface empty = print(l, 0, target);
        int grey = 0;
        colour_bounds(empty, area(), kImageGrey, &grey);
        EXPECT_EQ(grey, (area().right - area().left) * (area().bottom - area().top));
    }
    GlobalFree(two_bytes);
    HGLOBAL lines = list_of({line});
    for (auto [width, height] : {std::pair{0, H}, std::pair{W, 0}}) {
        const zw::gdi::Surface empty = print(lines, 0, target, width, height);
        int n = 0;
        colour_bounds(empty, area(), kLime, &n);
        EXPECT_EQ(n, 0);
    }
    FreeAnnotationList(lines);
}

TEST_F(PrintedDrawings, TheDeviceContextIsGivenBack) {
    Behaviour b;
    HDC dc = printer_dc("Recorder", b);
    DOCINFOA info{sizeof(DOCINFOA), "RAD:state", nullptr, nullptr, 0};
    StartDoc(dc, &info);
    StartPage(dc);
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH),
                  font = GetCurrentObject(dc, OBJ_FONT);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_XORPEN);
    HGLOBAL list = list_of({stroke({{20, 20}, {60, 20}}, 3, kRed), box(annotation::kLine, 80, 20, 140, 20, 3, kLime),
                            box(annotation::kRectangle, 20, 80, 70, 130, 3, kBlue),
                            box(annotation::kEllipse, 90, 80, 140, 130, 3, kFuchsia), text(100, 60, "Ab", kNavy),
                            symbol(232, 110, 130, 30, 10, kAqua),
                            implant(60, 50, 20, 40, kOrange, {quad(0, 0, 10, 20)}, 1)});
    PrintAnnotationList(dc, &target, list, 0, W, H);
    FreeAnnotationList(list);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    EndPage(dc);
    AbortDoc(dc);
    DeleteDC(dc);
}

// The page body of a single radiograph: drawings over the image when box
// 118 is checked and a record is given; none on a banding device.
// Level 96 of the test images' own colour table.
constexpr COLORREF kPrintedLevel = RGB(48, 96, 159);

class PrintedRadiograph : public PrintTest {
  protected:
    void TearDown() override {
        Context->printAnnotations = 0;
        PrintTest::TearDown();
    }
    // Prints the record's working image through PrintDibJob; the page and
    // the rectangle the image filled.
    zw::gdi::Surface print(const char* device, HGLOBAL records, bool with_record, RECT* image_rect, int band = 0) {
        zw::printing::testing::reset();
        Behaviour b;
        b.keep_pages = true;
        b.band_height = band;
        HDC dc = printer_dc(device, b);
        const RadioInfo r = viewer_test::read_record(records, 0);
        const PrintedRecord record{records, 0};
        *image_rect = RECT{100, 300, 900, 940};
        EXPECT_EQ(PrintDibJob(dc, HGLOBAL(r.working_image), image_rect, "RAD:drawn", "Dupont", nullptr, nullptr,
                              nullptr, nullptr, with_record ? &record : nullptr),
                  0);
        auto pages = zw::printing::testing::pages(device);
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() ? zw::gdi::Surface(1, 1, 32) : pages[0];
    }
};

TEST_F(PrintedRadiograph, Box118PrintsTheRecordsDrawingsOverTheImage) {
    HGLOBAL records = record_with(200, 160, 0,
                                  list_of({box(annotation::kLine, 20, 40, 180, 40, 3, kLime),
                                           implant(60, 100, 20, 40, kOrange, {quad(0, 0, 20, 40)}, 1)}));
    struct Case {
        int flag;
        bool with_record;
        const char* device;
        int band;
        bool drawn;
    };
    const Case cases[] = {
        {1, true, "Recorder", 0, true},
        {0, true, "Recorder", 0, false},
        {1, false, "Recorder", 0, false},
        {1, true, "Bander", 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " flag " << c.flag << " record " << c.with_record);
        Context->printAnnotations = c.flag;
        RECT image{};
        const zw::gdi::Surface page = print(c.device, records, c.with_record, &image, c.band);
        EXPECT_GT(image.top, 300) << "below the captions";
        const POINT line = printed(image, 200, 160, {100, 40});
        const POINT body = printed(image, 200, 160, {60, 100});
        EXPECT_EQ(colour_near(page, line, kLime, 2), c.drawn);
        EXPECT_EQ(page.pixel(body.x, body.y) == kOrange, c.drawn);
        EXPECT_EQ(page.pixel(body.x, body.y + 200), kPrintedLevel) << "the image printed";
    }
    free_record(records);
}

TEST_F(PrintedRadiograph, ARecordWithoutDrawingsOrWorkingImagePrintsItsImageAlone) {
    Context->printAnnotations = 1;
    HGLOBAL bare = record_with(200, 160, 0, HGLOBAL());
    RECT image{};
    zw::gdi::Surface page = print("Recorder", bare, true, &image);
    EXPECT_EQ(page.pixel((image.left + image.right) / 2, (image.top + image.bottom) / 2), kPrintedLevel);
    free_record(bare);

    // The working image gone (its record not loaded): no size, no drawings.
    HGLOBAL records = record_with(200, 160, 0, list_of({box(annotation::kLine, 20, 40, 180, 40, 3, kLime)}));
    const RadioInfo r = viewer_test::read_record(records, 0);
    HGLOBAL printed_image = HGLOBAL(r.working_image);
    viewer_test::edit_record(records, 0, [](RadioInfo& x) { x.working_image = 0; });
    zw::printing::testing::reset();
    Behaviour b;
    b.keep_pages = true;
    HDC dc = printer_dc("Recorder", b);
    const PrintedRecord record{records, 0};
    image = RECT{100, 300, 900, 940};
    EXPECT_EQ(PrintDibJob(dc, printed_image, &image, "RAD:bare", nullptr, nullptr, nullptr, nullptr, nullptr, &record),
              0);
    page = zw::printing::testing::pages("Recorder").at(0);
    int lime = 0;
    colour_bounds(page, image, kLime, &lime);
    EXPECT_EQ(lime, 0);
    GlobalFree(printed_image);
    free_record(records);
}

} // namespace

namespace {

// A zoom rectangle's cut printed enlarged: the drawings follow the cut and
// stay inside the printed image.
TEST_F(PrintedDrawings, ThePartOfAnImagePrintedEnlargedCarriesItsPartOfTheDrawings) {
    HGLOBAL records = record_with(W, H, 0,
                                  list_of({box(annotation::kLine, 20, 40, 180, 40, 3, kLime),
                                           box(annotation::kLine, 20, 150, 180, 150, 3, kRed)}));
    zw::printing::testing::reset();
    Behaviour b;
    b.keep_pages = true;
    HDC dc = printer_dc("Recorder", b);
    DOCINFOA info{sizeof(DOCINFOA), "RAD:zoomed", nullptr, nullptr, 0};
    StartDoc(dc, &info);
    StartPage(dc);
    // The part (100, 20)-(200, 100) into 800 x 640: 8 device pixels a pixel.
    const PrintedRecord record{records, 0, RECT{100, 20, 200, 100}};
    PrintAnnotations(dc, &target, &record);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    const zw::gdi::Surface page = zw::printing::testing::pages("Recorder").at(0);
    free_record(records);
    const int y = 300 + (40 - 20) * 8;
    int lime = 0, red = 0;
    const RECT line = colour_bounds(page, RECT{0, 0, 1200, 1200}, kLime, &lime);
    colour_bounds(page, RECT{0, 0, 1200, 1200}, kRed, &red);
    EXPECT_EQ(line.left, target.left) << "clipped at the printed image's edge";
    EXPECT_EQ(line.right, 100 + (180 - 100) * 8 + 2);
    EXPECT_LE(line.top, y);
    EXPECT_GT(line.bottom, y);
    EXPECT_EQ(red, 0) << "below the part: not printed";
}

} // namespace
