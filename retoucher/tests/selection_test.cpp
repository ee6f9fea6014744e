// The floating selection's pure steps on synthetic images: the lasso's
// crossings, bounds, mask and image; the frame's rectangles and hit codes;
// and the two pixel routines, as exact bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "floating_selection.h"
#include "selection_frame.h"
#include "selection_lists.h"
#include "selection_render.h"
#include "win/paint.h"
#include "win/system_info.h"

namespace {

using namespace retoucher;
using rtest::Block;
using Spans = std::vector<std::pair<LONG, LONG>>;

// The rows are indexed by image row. A span's second number is exclusive: in the rectangle test
// {2, 8} shows in the mask as six columns, 2 to 7. A crossing without a partner yields no span, so
// a row can hold crossings and still give an empty result here.
Spans spans_of(const CrossingLists& lists, LONG row) {
    Spans out;
    ForEachSpan(lists.rows[static_cast<std::size_t>(row)],
                [&](LONG a, LONG b) { out.emplace_back(a, b); });
    return out;
}

// A 24-bit mask as text, top row first: '#' inside, '.' outside.
std::vector<std::string> picture(HGLOBAL mask) {
    DibLock m(mask);
    std::vector<std::string> out;
    for (LONG y = 0; y < m.height(); ++y) {
        std::string row;
        // Pixels are stored blue, green, red, so offset 2 is the red byte. Only that byte is
        // tested, and zero counts as inside, which is why masks built by hand must use black for
        // inside and white for outside.
        for (LONG x = 0; x < m.width(); ++x) row += m.row(y)[x * 3 + 2] == 0 ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

// Twice the system's sizing border on each axis is the handle size when one image pixel is one
// screen pixel. It is read at run time, so expected positions are written in terms of it and not
// as fixed numbers.
SIZE handle_at_one() {
    return SIZE{2 * GetSystemMetrics(SM_CXFRAME), 2 * GetSystemMetrics(SM_CYFRAME)};
}

// A lasso over a numbered image of w x h, through the given points; the
// last point is the release.
class Lasso : public ::testing::Test {
  protected:
    // The first point goes to LassoBegin, the last to LassoClose and those between to LassoExtend,
    // so at least two points are needed and two alone make no extend call. Because the release
    // point is not joined to the point before it, a shape that needs that last edge must list its
    // final corner twice.
    void run(LONG w, LONG h, const std::vector<POINT>& points) {
        image_.h = rtest::numbered(w, h);
        const RECT bounds{0, 0, w, h};
        LassoBegin(s_, image_.h, bounds, points.front());
        for (std::size_t i = 1; i + 1 < points.size(); ++i) LassoExtend(s_, bounds, points[i]);
        LassoClose(s_, image_.h, bounds, points.back(), handle_at_one());
    }
    void TearDown() override { FreeSelection(s_); }
    // The copy exists once the lasso has been closed, so this may be called only after run().
    const CrossingLists& lists() const { return *s_.crossingListsCopy; }

    RetouchState s_{};
    Block image_;
};

TEST_F(Lasso, RectangleGivesItsBoundsSpansMaskAndPixels) {
    run(12, 10, {{2, 2}, {8, 2}, {8, 6}, {2, 6}, {2, 6}});
    EXPECT_EQ(s_.selFloating, 1);
    // The rectangle leaves one blank pixel around the spans. They cover columns 2 to 7 on rows 3
    // to 6, so left is 2 - 1 = 1, top is 3 - 1 = 2, right is 8 + 1 = 9 and bottom is 6 + 1 = 7.
    // The mask is therefore 8 wide and 5 high, with an empty first row.
    EXPECT_TRUE(EqualRect(&s_.selRect, std::array{RECT{1, 2, 9, 7}}.data()));
    EXPECT_EQ(s_.crossingLists, nullptr) << "only the copy is kept while floating";
    for (LONG row = 3; row <= 6; ++row) EXPECT_EQ(spans_of(lists(), row), (Spans{{2, 8}})) << row;
    // The top edge runs along row 2 without entering it from another row, so it adds no crossing
    // and the row stays outside.
    EXPECT_TRUE(spans_of(lists(), 2).empty());
    EXPECT_EQ(picture(s_.selMask), (std::vector<std::string>{"........", ".######.", ".######.",
                                                             ".######.", ".######."}));
    // The selection holds the image's pixels inside, black outside.
    const std::vector<int> n = rtest::numbers(s_.selImage);
    EXPECT_EQ(n[0], 0);
    // The picture is 8 wide, so index 8 + 1 is its row 1, column 1. With the rectangle's corner at
    // (1, 2) that is image pixel (2, 3), the first one inside. Index 8 + 7 below is the blank last
    // column of the same row.
    EXPECT_EQ(n[8 + 1], 3 * 10 + 2 + 1);
    EXPECT_EQ(n[8 + 7], 0);
    // Both snapshots and the unadjusted copies start as the shown pictures.
    for (HGLOBAL copy : {s_.selImageOriginal, s_.resizeBase.image, s_.rotateBase.image})
        EXPECT_EQ(rtest::bytes(copy), rtest::bytes(s_.selImage));
    EXPECT_EQ(rtest::bytes(s_.selMaskOriginal), rtest::bytes(s_.selMask));
    EXPECT_EQ(s_.selSaturation, 50);
    EXPECT_EQ(s_.resizeBase.outlineCount, s_.outlinePointCount);
}

TEST_F(Lasso, OverlappingLoopsLeaveTheirOverlapOutside) {
    // Two squares in one stroke, joined by a diagonal that the closing line
    // runs back along.
    run(16, 16,
        {{2, 2},
         {10, 2},
         {10, 10},
         {2, 10},
         {2, 2},
         {6, 6},
         {14, 6},
         {14, 14},
         {6, 14},
         {6, 6},
         {6, 6}});
    // The diagonal and the closing line both cross this row at column 4 and cancel each other. If
    // both crossings stayed, the span would be split there instead of running unbroken from 2 to
    // 10.
    EXPECT_EQ(spans_of(lists(), 4), (Spans{{2, 10}}));
    // Both squares cover row 8, so its crossings in order are 2, 6, 10 and 14. Pairing them in
    // turn gives 2 to 6 and 10 to 14, and leaves the shared columns 6 to 9 outside.
    EXPECT_EQ(spans_of(lists(), 8), (Spans{{2, 6}, {10, 14}}));
    EXPECT_EQ(spans_of(lists(), 12), (Spans{{6, 14}}));
    EXPECT_TRUE(EqualRect(&s_.selRect, std::array{RECT{1, 2, 15, 15}}.data()));
}

TEST_F(Lasso, ClosingLineRunsFromTheReleasePointToTheFirstPoint) {
    run(16, 12, {{2, 2}, {10, 2}, {10, 8}, {4, 8}});
    // (10, 8) to (4, 8) is not traced; (4, 8) to (2, 2) is.
    for (const POINT& p : *s_.outlinePoints) EXPECT_FALSE(p.x == 4 && p.y == 8);
    EXPECT_EQ(s_.outlinePoints->back().x, 2);
    EXPECT_EQ(s_.outlinePoints->back().y, 2);
    // The closing line moves two columns over six rows. On rows 3 to 8 its exact positions are
    // 2.33, 2.67, 3, 3.33, 3.67 and 4, and the expected left ends are these rounded up: 3 for the
    // first three rows, 4 for the rest.
    for (LONG row : {3, 4, 5}) EXPECT_EQ(spans_of(lists(), row), (Spans{{3, 10}})) << row;
    for (LONG row : {6, 7, 8}) EXPECT_EQ(spans_of(lists(), row), (Spans{{4, 10}})) << row;
}

TEST_F(Lasso, AnOddCountOfCrossingsLeavesTheLastOneUnpaired) {
    run(16, 12, {{2, 2}, {10, 2}, {10, 8}, {4, 4}});
    EXPECT_EQ(spans_of(lists(), 3), (Spans{{3, 10}}));
    EXPECT_EQ(spans_of(lists(), 4), (Spans{{4, 10}}));
    // The stroke from (10, 8) to the release at (4, 4) is not traced, and the closing line covers
    // only rows 4 to 2. Rows 5 to 8 are thus crossed by the right edge at column 10 alone, and a
    // lone crossing must not fill the rest of the row.
    for (LONG row : {5, 6, 7, 8}) {
        EXPECT_EQ(lists().rows[static_cast<std::size_t>(row)].size(), 1u);
        EXPECT_TRUE(spans_of(lists(), row).empty());
    }
    const auto mask = picture(s_.selMask);
    // The picture starts one row above the first span, at image row 2, so mask row 3 is image row
    // 5, the first with a lone crossing. The width of 9 comes from the spans with their margin:
    // columns 2 to 10.
    for (std::size_t y = 3; y < mask.size(); ++y) EXPECT_EQ(mask[y], std::string(9, '.')) << y;
}

TEST_F(Lasso, PointsPastTheBordersAreHeldOnePixelInside) {
    run(20, 14, {{-5, -5}, {100, -3}, {100, 100}, {-7, 100}});
    for (const POINT& p : *s_.outlinePoints) {
        EXPECT_GE(p.x, 1);
        EXPECT_LE(p.x, 18);
        EXPECT_GE(p.y, 1);
        EXPECT_LE(p.y, 12);
    }
    // Holding the outline within 1 to 18 and 1 to 12 leaves room for the blank margin. The left
    // side becomes 1 - 1 = 0 and the right 18 + 1 = 19, so the rectangle still fits the 20 by 14
    // image.
    EXPECT_TRUE(EqualRect(&s_.selRect, std::array{RECT{0, 1, 19, 13}}.data()));
}

// Lassos that enclose nothing: the selection floats with an empty rectangle
// and no pictures, so presses outside a frame stay ignored until a drop.
TEST_F(Lasso, EnclosingNothingStillFloats) {
    const std::vector<std::vector<POINT>> cases = {
        {{5, 5}, {5, 5}},                           // a press without moving
        {{2, 2}, {10, 2}, {10, 3}, {2, 3}, {2, 3}}, // two pixels high
        {{2, 2}, {2, 10}, {2, 2}, {2, 2}},          // back along itself
    };
    for (const auto& points : cases) {
        run(16, 12, points);
        EXPECT_EQ(s_.selFloating, 1);
        EXPECT_TRUE(IsRectEmpty(&s_.selRect));
        EXPECT_EQ(s_.selImage, nullptr);
        EXPECT_TRUE(IsRectEmpty(&s_.innerFrameRect));
        // The fixture's state is used again by the next case, so this selection has to be released
        // before run() starts another. The one made after the loop is left to TearDown.
        FreeSelection(s_);
    }
    run(16, 12, {{5, 5}, {5, 5}});
    // Press and release fall on the same pixel, so the closing line adds nothing and the outline
    // holds just the pressed point.
    EXPECT_EQ(s_.outlinePointCount, 1);
}

TEST(SelectionLists, SegmentsLongerThanSixteenBitsAreTracedWhole) {
    Outline outline;
    CrossingLists* lists = NewCrossingLists(4);
    // The segment takes 40000 steps to the left, more than a signed 16-bit counter can hold. Each
    // step adds one point and the starting point is not added, hence 40000 points ending exactly
    // on (1, 2).
    AddOutlineSegment(outline, lists, POINT{40001, 1}, POINT{1, 2});
    ASSERT_EQ(outline.size(), 40000u);
    EXPECT_EQ(outline.back().x, 1);
    EXPECT_EQ(outline.back().y, 2);
    EXPECT_EQ(lists->rows[2], (std::vector<LONG>{2}));
    // Columns at the row end marker or beyond are never recorded.
    ToggleCrossing(lists, 32766, 0, 32767, 1);
    EXPECT_TRUE(lists->rows[1].empty());
    FreeCrossingLists(lists);
    // Freeing also clears the caller's pointer, so it cannot be used by mistake afterwards.
    EXPECT_EQ(lists, nullptr);
}

// --- The frame --------------------------------------------------------------

struct Expected {
    DWORD code;
    RECT r;
};

// The rectangles are worked out here from the outer frame o and the handle size W by H, apart from
// the layout code. Buttons are two handles long, lying along the top and bottom and standing at
// the sides. The two sides are not mirror images: the left column starts at L but the right one
// ends at R - 1, and the gaps differ too, so no entry can be derived by reflecting another.
std::vector<Expected> frame_table(const RECT& o, LONG W, LONG H) {
    const LONG L = o.left, T = o.top, R = o.right, B = o.bottom;
    return {
        {kHitTopLeft, {L, T, L + W, T + H}},
        {kHitDrop, {L + W + 2, T, L + 3 * W + 2, T + H}},
        {kHitStamp, {L + 3 * W + 4, T, L + 5 * W + 4, T + H}},
        {kHitMirror, {R - 5 * W - 3, T, R - 3 * W - 3, T + H}},
        {kHitFlip, {R - 3 * W - 2, T, R - W - 2, T + H}},
        {kHitTopRight, {R - W - 1, T, R - 1, T + H}},
        {kHitBrightnessMinus, {L, T + H + 1, L + W, T + 3 * H + 1}},
        {kHitBrightnessPlus, {L, T + 3 * H + 2, L + W, T + 5 * H + 2}},
        {kHitHuePlus, {L, B - 5 * H - 2, L + W, B - 3 * H - 2}},
        {kHitHueMinus, {L, B - 3 * H - 1, L + W, B - H - 1}},
        {kHitBottomLeft, {L, B - H, L + W, B}},
        {kHitRotate, {R - W - 1, T + H + 1, R - 1, T + 3 * H + 1}},
        {kHitContrastMinus, {R - W - 1, B - 5 * H - 3, R - 1, B - 3 * H - 3}},
        {kHitContrastPlus, {R - W - 1, B - 3 * H - 2, R - 1, B - H - 2}},
        {kHitBottomRight, {R - W - 1, B - H, R - 1, B}},
        {kHitSaturationMinus, {L + W + 1, B - H - 1, L + 3 * W + 1, B - 1}},
        {kHitSaturationPlus, {L + 3 * W + 2, B - H - 1, L + 5 * W + 2, B - 1}},
        {kHitWhiteningMinus, {R - 5 * W - 2, B - H - 1, R - 3 * W - 2, B - 1}},
        {kHitWhiteningPlus, {R - 3 * W - 2, B - H - 1, R - W - 2, B - 1}},
    };
}

RetouchState framed(const RECT& sel, SIZE handle) {
    RetouchState s{};
    s.selRect = sel;
    LayoutFrame(s, handle);
    return s;
}

TEST(SelectionFrame, NineteenRectanglesAtOneToOneHalfAndDoubleZoom) {
    const LONG cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
    const RECT sel{40, 30, 240, 190};
    // The margin is two borders and one more pixel on every side. With a border of 4, for example,
    // the frame would run from 40 - 8 - 1 = 31 to 240 + 8 + 1 = 249. It is the same for all three
    // handle sizes below.
    const RECT outer{40 - 2 * cx - 1, 30 - 2 * cy - 1, 240 + 2 * cx + 1, 190 + 2 * cy + 1};
    // The margin is in image pixels; handles are device pixels converted.
    for (const SIZE handle : {SIZE{2 * cx, 2 * cy}, SIZE{4 * cx, 4 * cy}, SIZE{cx, cy}}) {
        const RetouchState s = framed(sel, handle);
        EXPECT_TRUE(EqualRect(&s.outerFrameRect, &outer));
        EXPECT_TRUE(EqualRect(&s.innerFrameRect, &sel));
        const auto table = frame_table(outer, handle.cx, handle.cy);
        // A button added to kFrameButtons without an entry in frame_table stops the test here, and
        // the lookup by code below catches an entry that has no button.
        ASSERT_EQ(table.size(), std::size(kFrameButtons));
        for (const Expected& e : table) {
            const FrameButton* b = nullptr;
            for (const FrameButton& f : kFrameButtons)
                if (f.code == e.code) b = &f;
            ASSERT_NE(b, nullptr) << e.code;
            EXPECT_TRUE(EqualRect(&(s.*b->rect), &e.r))
                << "code " << e.code << " at W " << handle.cx;
        }
    }
}

TEST(SelectionFrame, HitCodesFollowWhatIsDrawn) {
    const SIZE one = handle_at_one();
    const LONG W = one.cx, H = one.cy;
    const RECT sel{40, 30, 240, 190};
    const RetouchState s = framed(sel, one);
    const RECT& o = s.outerFrameRect;
    struct Case {
        LONG x, y;
        DWORD code;
    };
    // The points sit on the exact edges where one answer changes to another. The top band, for
    // instance, still includes row sel.top + H and the inside begins one row lower, while at the
    // bottom the band begins at sel.bottom - H itself. The last point lies in both the left and
    // the bottom band, and the left one wins.
    const Case cases[] = {
        {o.right, 100, kHitNone}, // the right and bottom edges are outside
        {100, o.bottom, kHitNone},
        {o.left - 1, 100, kHitNone},
        {o.left, o.top, kHitTopLeft}, // handles over the bands
        {o.right - 2, o.bottom - 1, kHitBottomRight},
        {o.left + 3 * W + 4, o.top, kHitStamp}, // buttons over the bands
        {o.right - W - 1, o.top + H + 1, kHitRotate},
        {o.left + W + 1, o.bottom - 2, kHitSaturationMinus},
        {140, o.top + 1, kHitTop},
        {140, sel.top + H, kHitTop},
        {140, sel.top + H + 1, kHitInside},
        {140, sel.bottom - H - 1, kHitInside},
        {140, sel.bottom - H, kHitBottom},
        {sel.left + W, 100, kHitLeft},
        {sel.right - W, 100, kHitRight},
        // Left of the selection near the bottom-left corner, clear of the
        // handle and the buttons: the left band.
        {o.left + W, o.bottom - H, kHitLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameHitTest(s, one, c.x, c.y), c.code) << c.x << "," << c.y;

    // Shown at half size, handles grow in image pixels and buttons reach
    // into the selection; the hit test follows them there.
    const SIZE half{2 * W, 2 * H};
    const RetouchState h = framed(sel, half);
    // With doubled handles the left column runs from sel.left - W - 1 to sel.left + W - 1, so a
    // point two pixels into the selection is covered by a button as long as W is at least 4.
    const LONG inside_x = sel.left + 2;
    EXPECT_LT(h.brightnessMinusButtonRect.left, inside_x);
    EXPECT_GT(h.brightnessMinusButtonRect.right, inside_x);
    EXPECT_EQ(FrameHitTest(h, half, inside_x, h.brightnessMinusButtonRect.top + 1),
              kHitBrightnessMinus);
    // Without a frame every point is outside.
    EXPECT_EQ(FrameHitTest(RetouchState{}, one, 0, 0), kHitNone);
}

// --- Rendering --------------------------------------------------------------

using Rgb = std::array<int, 3>;

// The colours repeat in reading order across row ends. Two colours on an odd width therefore make
// a checkerboard, since row 1 of a 5-wide picture starts at index 5, the second colour; on an even
// width they make vertical stripes. The list must not be empty, because its size is the divisor.
HGLOBAL filled(LONG w, LONG h, const std::vector<Rgb>& pixels) {
    HGLOBAL dib = DibCreate(w, h, 24);
    DibLock d(dib);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const Rgb& c = pixels[static_cast<std::size_t>(y * w + x) % pixels.size()];
            BYTE* p = d.row(y) + x * 3;
            // Rgb lists red first while the bitmap stores blue first, so the order is reversed
            // here.
            p[0] = static_cast<BYTE>(c[2]);
            p[1] = static_cast<BYTE>(c[1]);
            p[2] = static_cast<BYTE>(c[0]);
        }
    return dib;
}

Rgb pixel(HGLOBAL dib, LONG x, LONG y) {
    COLORREF c = 0;
    DibGetPixel(dib, x, y, &c);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

constexpr Rgb kIn{0, 0, 0}, kOut{255, 255, 255};

TEST(SelectionRender, NeutralLevelsCopyTheInsideAndKeepTheOutside) {
    Block src(filled(5, 3, {{10, 20, 30}, {200, 100, 50}, {7, 250, 128}, {0, 1, 2}}));
    Block mask(filled(5, 3, {kIn, kOut}));
    Block dst(filled(5, 3, {{9, 9, 9}}));
    Block dmask(DibCreate(5, 3, 24));
    // The levels 0, 0, 50, 0, 0 are the neutral set: any difference between source and result
    // inside the mask would be an error of copying, not an adjustment.
    RenderSelection(src.h, dst.h, mask.h, dmask.h, 0, 0, 50, 0, 0);
    EXPECT_EQ(rtest::bytes(dmask.h), rtest::bytes(mask.h));
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 5; ++x) {
            // The running index is even where the mask pattern gave kIn. The other pixels must
            // still hold the 9, 9, 9 that the destination was filled with, which shows that the
            // outside is left unwritten.
            const bool inside = (y * 5 + x) % 2 == 0;
            EXPECT_EQ(pixel(dst.h, x, y), inside ? pixel(src.h, x, y) : (Rgb{9, 9, 9})) << x << y;
        }
}

TEST(SelectionRender, WhiteningLiftsGreenAndBlueOfBrightPixels) {
    Block src(filled(2, 1, {{200, 180, 120}, {255, 255, 255}}));
    Block mask(filled(2, 1, {kIn}));
    // With no destination given, the result is written back into the source, which is why the
    // checks read src. One pass lifts green from 180 to 199 and blue from 120 to 177 and leaves
    // red at 200.
    RenderSelection(src.h, 0, mask.h, 0, 0, 0, 50, 0, 1);
    EXPECT_EQ(pixel(src.h, 0, 0), (Rgb{200, 199, 177}));
    EXPECT_EQ(pixel(src.h, 1, 0), (Rgb{255, 255, 255}));
    // Passes repeat; many passes drive a bright pixel towards white.
    BYTE g = 180, b = 120;
    // Green and blue are changed in place while red is only read. Both end above 240, so the red
    // value of 200 is not a ceiling for them.
    WhitenPixel(200, g, b, 100000);
    EXPECT_GT(g, 240);
    EXPECT_GT(b, 240);
}

TEST(SelectionRender, DoubleSizeRepeatsEachPixelInTwoByTwoBlocks) {
    Block src(filled(2, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
    Block mask(filled(2, 2, {kIn, kOut, kOut, kIn}));
    Block dst(DibCreate(4, 4, 24)), dmask(DibCreate(4, 4, 24));
    RenderSelection(src.h, dst.h, mask.h, dmask.h, 0, 0, 50, 0, 0);
    EXPECT_EQ(picture(dmask.h), (std::vector<std::string>{"##..", "##..", "..##", "..##"}));
    // Only the two quadrants inside the mask are compared. Destination pixel (3, 2), for instance,
    // must equal source pixel (1, 1).
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            if ((x / 2) == (y / 2)) EXPECT_EQ(pixel(dst.h, x, y), pixel(src.h, x / 2, y / 2));
}

TEST(SelectionRender, SpansOntoTheBaseRectangleGiveTheBaseBackAndExtraSpansStayOut) {
    RetouchState s{};
    Block image(rtest::numbered(16, 12));
    const RECT bounds{0, 0, 16, 12};
    LassoBegin(s, image.h, bounds, POINT{2, 2});
    for (const POINT p : {POINT{12, 2}, POINT{12, 9}, POINT{2, 9}}) LassoExtend(s, bounds, p);
    LassoClose(s, image.h, bounds, POINT{2, 9}, handle_at_one());
    const RECT base = s.resizeBase.rect;
    const LONG w = base.right - base.left, h = base.bottom - base.top;
    Block dst(DibCreate(w, h, 24)), dmask(DibCreate(w, h, 24));
    // The same rectangle and equal lists are given for target and base, so every column maps to
    // itself and the result has to match the base byte for byte.
    ResampleSpans(s.resizeBase.image, dst.h, s.resizeBase.mask, dmask.h, base, *s.crossingListsCopy,
                  base, *s.resizeBase.lists);
    EXPECT_EQ(rtest::bytes(dst.h), rtest::bytes(s.resizeBase.image));
    EXPECT_EQ(rtest::bytes(dmask.h), rtest::bytes(s.resizeBase.mask));

    // A second span on a row whose base row has one stays outside.
    CrossingLists* more = CopyCrossingLists(s.crossingListsCopy);
    // The base row has the single span 2 to 12. Spans are matched in order, so 3 to 5 takes its
    // pixels from that one, and 7 to 10 finds no partner. The edit is made on a copy so that the
    // selection's own lists stay as they were.
    more->rows[5] = {3, 5, 7, 10};
    Block dst2(DibCreate(w, h, 24)), dmask2(DibCreate(w, h, 24));
    ResampleSpans(s.resizeBase.image, dst2.h, s.resizeBase.mask, dmask2.h, base, *more, base,
                  *s.resizeBase.lists);
    const std::string row5 = picture(dmask2.h)[5 - base.top];
    // The base rectangle starts at column 1 and row 2, so image row 5 is mask row 3, and columns 3
    // and 4 appear at positions 2 and 3.
    EXPECT_EQ(row5, std::string("..##........").substr(0, static_cast<std::size_t>(w)));
    FreeCrossingLists(more);
    FreeSelection(s);
}

// Each span takes the columns of its base span by the truncated real
// formula, shrunk or stretched, whatever the two widths.
TEST(SelectionRender, SpansTakeTheirBaseColumnsByTheTruncatedRatio) {
    const RECT base{0, 0, 200, 8};
    Block image(rtest::numbered(200, 8)), mask(filled(200, 8, {kIn}));
    CrossingLists* from = NewCrossingLists(8);
    CrossingLists* to = NewCrossingLists(8);
    // Each entry is the base span followed by the target span, and entry i is used on row i + 1.
    // Between them they stretch, shrink, keep the width and cover a span one pixel wide.
    const std::pair<LONG, LONG> cases[][2] = {
        {{10, 17}, {3, 190}},  {{5, 190}, {20, 27}}, {{40, 41}, {60, 61}},
        {{30, 97}, {31, 130}}, {{2, 199}, {2, 199}}, {{7, 150}, {9, 100}},
    };
    for (std::size_t row = 1; row <= std::size(cases); ++row) {
        const auto& [b, c] = cases[row - 1];
        from->rows[row] = {b.first, b.second};
        to->rows[row] = {c.first, c.second};
    }
    Block dst(DibCreate(200, 8, 24)), dmask(DibCreate(200, 8, 24));
    ResampleSpans(image.h, dst.h, mask.h, dmask.h, base, *to, base, *from);
    for (std::size_t row = 1; row <= std::size(cases); ++row) {
        const auto& [b, c] = cases[row - 1];
        const auto y = static_cast<LONG>(row);
        for (LONG x = c.first; x < c.second; ++x) {
            const double run = c.second - 1 - c.first;
            // First column maps to first and last to last. Stretching {10, 17} to {3, 190} gives
            // run = 186 and a base run of 6: x = 33 gives 10 + 30 * 6 / 186 = 10.97, cut to 10,
            // and x = 34 gives exactly 11. Multiplying before dividing keeps such whole results
            // exact. A one-pixel target has run = 0 and takes the base span's first column, which
            // avoids dividing by zero.
            const LONG column =
                run == 0 ? b.first
                         : static_cast<LONG>(b.first +
                                             (x - c.first) *
                                                 static_cast<double>(b.second - 1 - b.first) / run);
            ASSERT_EQ(pixel(dst.h, x, y), pixel(image.h, column, y)) << "row " << row << " x " << x;
        }
    }
    FreeCrossingLists(from);
    FreeCrossingLists(to);
}

} // namespace
