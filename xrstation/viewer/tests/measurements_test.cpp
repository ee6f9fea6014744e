// Segments added to a pane's record in image pixels, their lengths, and the
// physical size measurements are read in.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "measurements.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "viewer_fixture.h"
#include "viewer_layout.h"
#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// The table pairs perfect squares with their neighbours, because a root that is exact and one that
// must round up fail in different ways: 9 gives 3 while 10 gives 4.
TEST(CeilSqrt64, SmallestRootAtOrAbove) {
    // 65536 squared is 2^32, the first value that no longer fits 32 bits, so a sum of squares
    // narrowed on the way would show here.
    const std::uint64_t big = 65536ull * 65536ull;
    // A double holds 53 bits of mantissa, so (1 << 62) + 1 turns into 1 << 62 in floating point;
    // the last row passes only if the result is corrected in integers, to 2^31 + 1.
    const struct {
        std::uint64_t v, root;
    } cases[] = {{0, 0},
                 {1, 1},
                 {2, 2},
                 {8, 3},
                 {9, 3},
                 {10, 4},
                 {big, 65536},
                 {big + 1, 65537},
                 {1ull << 62, 1ull << 31},
                 {(1ull << 62) + 1, (1ull << 31) + 1}};
    for (const auto& c : cases) EXPECT_EQ(CeilSqrt64(c.v), c.root) << c.v;
}

// Fixture with an open viewer in fit mode. A test puts each list it gets from show_image into
// lists, and TearDown frees them.
class Measurements : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        open_viewer(400, 300);
        Context->fitToPane = 1;
    }
    // HorzBarNeeded is a global that a test may leave set, so it is reset here. The window goes
    // before the lists, since its panes still refer to their records, and the base class is torn
    // down last.
    void TearDown() override {
        HorzBarNeeded = 0;
        if (Context && IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        for (HGLOBAL list : lists) GlobalFree(list);
        ViewerTest::TearDown();
    }
    std::vector<HGLOBAL> lists;
};

TEST_F(Measurements, SegmentsAreAppendedInImagePixelsWithTheirLength) {
    HWND single = pane(200);
    RECT client{};
    GetClientRect(single, &client);
    // The expected numbers below rest on this width: 800 image pixels across 400 client pixels
    // make a factor of 2.
    ASSERT_EQ(client.right, 400);
    // No scroll ranges: the client is the whole image.
    SetScrollRange(single, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(single, SB_VERT, 0, 0, FALSE);
    // Without a record there is nowhere to append, and the call reports length 0.
    EXPECT_EQ(AddMeasureSegment(single, &client, 0, 0, 30, 40), 0); // no record yet

    lists.push_back(show_image(single, grey_image(800, 600, [](int, int) { return 0; })));
    EXPECT_EQ(AddMeasureSegment(single, &client, 0, 0, 30, 40), 100); // (0,0)-(60,80)
    EXPECT_EQ(AddMeasureSegment(single, &client, 10, 10, 11, 11), 3); // 2 x 2: ceil(sqrt 8)
    const RadioInfo r = read_record(lists.back(), 0);
    // EXPECT_EQ takes its arguments by reference, so the record's fields are copied into plain
    // locals first; that works for packed fields too.
    const std::int16_t count = r.segment_count;
    const std::uint32_t flag = r.has_segments, block = r.segments;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(first_segment(HGLOBAL(block)), (std::vector<long>{0, 0, 60, 80}));
    MeasureSegment second;
    // The block is an array of MeasureSegment without a header, so the second one starts exactly
    // one struct size in.
    std::memcpy(&second, static_cast<std::uint8_t*>(GlobalLock(HGLOBAL(block))) + sizeof second,
                sizeof second);
    // The lock is given back before the next segments are appended to the same block.
    GlobalUnlock(HGLOBAL(block));
    const std::int32_t x1 = second.x1, x2 = second.x2;
    const std::uint16_t length = second.length;
    EXPECT_EQ(x1, 20);
    EXPECT_EQ(x2, 22);
    EXPECT_EQ(length, 3);

    // The horizontal span counts only while its bar is needed.
    SetScrollRange(single, SB_HORZ, 0, 400, FALSE);
    // With the bar not needed, the span of 400 set above is ignored: 800 / 400 = 2, so 100 client
    // pixels give 200.
    HorzBarNeeded = 0;
    EXPECT_EQ(AddMeasureSegment(single, &client, 0, 0, 100, 0), 200);
    // Now the image is taken to cover client plus span, 400 + 400 = 800 pixels, so the factor is 1
    // and the same drag gives 100.
    HorzBarNeeded = 1;
    EXPECT_EQ(AddMeasureSegment(single, &client, 0, 0, 100, 0), 100);
    // The record only holds a handle to the segment block, so the block must be freed while the
    // record still exists; TearDown frees just the list.
    FreeMeasurements(single);
}

TEST_F(Measurements, ThePhysicalSizeIsWorkedOutOnceAndFollowsTheImagesTurn) {
    // A record without a working image has no size to derive, and the result is 0.
    RadioInfo none{};
    EXPECT_EQ(EnsurePhysicalSize(&none), 0);

    // 10,000 pixels per metre: 1,000 pixels are 100 mm.
    HGLOBAL dib = grey_image(1000, 500, [](int, int) { return 0; });
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    // The result is in tenths of a millimetre: 1,000 pixels / 10,000 per metre = 0.1 m, which
    // reads as 1000, and 500 pixels as 500.
    header->biXPelsPerMeter = header->biYPelsPerMeter = 10000;
    GlobalUnlock(dib);
    RadioInfo r{};
    r.working_image = dib.value;
    EXPECT_EQ(EnsurePhysicalSize(&r), 1000);
    EXPECT_EQ(std::int32_t{r.physical_height}, 500);

    // Turned a quarter: the cached sizes swap.
    HGLOBAL turned = RotateDibCounterClockwise(dib);
    // The same record is kept on purpose. It still carries 1000 by 500 from the first call, while
    // its image is now 500 wide and 1000 high.
    r.working_image = turned.value;
    EXPECT_EQ(EnsurePhysicalSize(&r), 500);
    EXPECT_EQ(std::int32_t{r.physical_height}, 1000);
    GlobalFree(dib);
    GlobalFree(turned);

    // Without a resolution: the calibration table.
    WriteSetting("CCD", "512X768", nullptr);
    HGLOBAL plain = grey_image(768, 512, [](int, int) { return 0; });
    // A fresh record, because r already has a size and would not reach the table. The expected 300
    // stands for 30.0 mm.
    RadioInfo t{};
    t.working_image = plain.value;
    EXPECT_EQ(EnsurePhysicalSize(&t), 300);
    GlobalFree(plain);
}

} // namespace

namespace {

// Pixels of one colour inside a rectangle of the bitmap.
int count_colour(const ScreenBitmap& b, RECT r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += b.at(x, y) == colour;
    return n;
}

TEST_F(Measurements, SegmentsAreDrawnWithLabelsAndChainsWithATotal) {
    HWND single = pane(200);
    SetScrollRange(single, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(single, SB_VERT, 0, 0, FALSE);
    lists.push_back(show_image(single, grey_image(400, 300, [](int, int) { return 0; })));
    // One image pixel is 0.1 mm.
    edit_record(lists.back(), 0, [](RadioInfo& r) {
        // 400 tenths of a millimetre over 400 pixels, so the 100 pixel segment below must be
        // labelled 10 mm.
        r.physical_width = 400;
        r.physical_height = 300;
    });
    RECT client{0, 0, 400, 300};
    const COLORREF green = SharedGdi.colours[10], red = SharedGdi.colours[12],
                   yellow = SharedGdi.colours[14];
    {
        AddMeasureSegment(single, &client, 10, 50, 110, 50);
        ScreenBitmap b(400, 300, RGB(0, 0, 64));
        DrawMeasurements(single, b.dc(), &client, 400, 300);
        // Both probes lie on the line but outside the label, which sits around its middle at x =
        // 60.
        EXPECT_EQ(b.at(30, 50), green);
        EXPECT_EQ(b.at(100, 50), green);
        EXPECT_GT(count_colour(b, RECT{40, 35, 90, 70}, red), 10);   // "10mm" at the middle
        EXPECT_EQ(count_colour(b, RECT{0, 0, 400, 300}, yellow), 0); // no chain
    }
    // Two more, each starting within 4 pixels of the previous end: one chain.
    AddMeasureSegment(single, &client, 113, 52, 113, 152);
    AddMeasureSegment(single, &client, 110, 150, 210, 150);
    ScreenBitmap b(400, 300, RGB(0, 0, 64));
    DrawMeasurements(single, b.dc(), &client, 400, 300);
    EXPECT_GT(count_colour(b, RECT{0, 35, 60, 70}, yellow), 10); // total at the first point
    // The total appears once, at the start of the chain near (10,50), and not again at the later
    // segments.
    EXPECT_EQ(count_colour(b, RECT{100, 0, 400, 300}, yellow), 0);
    EXPECT_EQ(b.at(113, 70), green);
    FreeMeasurements(single);
}

TEST_F(Measurements, ADamagedSegmentFarBeyondThePaneIsDrawnWhereItCrossesIt) {
    HWND single = pane(200);
    SetScrollRange(single, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(single, SB_VERT, 0, 0, FALSE);
    lists.push_back(show_image(single, grey_image(400, 300, [](int, int) { return 0; })));
    // The ends are 4,000,000,000 apart, more than a signed 32-bit integer holds, so a plain x2 -
    // x1 in that type would overflow. 65535 is the largest value an unsigned 16-bit length can
    // take.
    const MeasureSegment far{-2000000000, 50, 2000000000, 50, 65535};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof far);
    std::memcpy(GlobalLock(block), &far, sizeof far);
    GlobalUnlock(block);
    edit_record(lists.back(), 0, [&](RadioInfo& r) {
        // Handle, flag and count have to agree for the segment to be found. The record takes over
        // the block, which FreeMeasurements releases at the end.
        r.segments = block.value;
        r.has_segments = 1;
        r.segment_count = 1;
        r.physical_width = 400;
        r.physical_height = 300;
    });
    RECT client{0, 0, 400, 300};
    ScreenBitmap b(400, 300, RGB(0, 0, 64));
    DrawMeasurements(single, b.dc(), &client, 400, 300);
    EXPECT_EQ(b.at(150, 50), SharedGdi.colours[10]);
    EXPECT_EQ(b.at(395, 50), SharedGdi.colours[10]);
    FreeMeasurements(single);
}

TEST_F(Measurements, NoSegmentsDrawNothing) {
    HWND single = pane(200);
    lists.push_back(show_image(single, grey_image(400, 300, [](int, int) { return 0; })));
    ScreenBitmap b(40, 30, RGB(0, 0, 64));
    RECT client{0, 0, 40, 30};
    // The bitmap must keep its ground colour in all 1,200 pixels, so neither a line nor a label
    // may be drawn.
    DrawMeasurements(single, b.dc(), &client, 400, 300);
    EXPECT_EQ(count_colour(b, client, RGB(0, 0, 64)), 40 * 30);
}

} // namespace

namespace {

// The limit applies to each axis by itself: 17,0 opens the dialog, but 16,16 does not, although
// that segment is over 22 pixels long. The last case shows that length alone is not enough without
// the right button.
TEST_F(Measurements, ARightButtonSegmentOfMoreThan16PixelsOpensTheCalibration) {
    HWND single = pane(200);
    SetScrollRange(single, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(single, SB_VERT, 0, 0, FALSE);
    lists.push_back(show_image(single, grey_image(400, 300, [](int, int) { return 0; })));
    SetMeasureMode(single, 1);
    int opened = 0;
    zw::test::on_dialog_shown([&](HWND dialog) {
        ++opened;
        // The cancel is posted so that the dialog handles it in its own message loop and closes;
        // otherwise the release that opened it would not return.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    const struct {
        int dx, dy, right, opens;
    } cases[] = {{17, 0, 1, 1}, {16, 0, 1, 0}, {0, 17, 1, 1}, {16, 16, 1, 0}, {30, 0, 0, 0}};
    int segments = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy << " right " << k.right);
        opened = 0;
        PaneMouseDown(single, 0, MAKELPARAM(50, 60));
        PaneMouseMove(single, 0, MAKELPARAM(50 + k.dx, 60 + k.dy));
        PaneMouseUp(single, k.right, MAKELPARAM(50 + k.dx, 60 + k.dy));
        EXPECT_EQ(opened, k.opens);
        EXPECT_EQ(int{Context->mouseTracking}, 0);
        // Each gesture adds a segment, also when its calibration was opened and cancelled, so five
        // are expected in the end.
        ++segments;
    }
    // The hook refers to the local opened, so it has to be removed before the test returns.
    zw::test::on_dialog_shown(nullptr);
    const RadioInfo r = read_record(lists.back(), 0);
    const std::int16_t count = r.segment_count;
    EXPECT_EQ(count, segments);
    // The end is one pixel beyond the release point.
    EXPECT_EQ(first_segment(HGLOBAL(std::uint32_t{r.segments})),
              (std::vector<long>{50, 60, 68, 61}));
    // A press and release on the same point adds nothing.
    PaneMouseDown(single, 0, MAKELPARAM(80, 80));
    PaneMouseUp(single, 0, MAKELPARAM(80, 80));
    EXPECT_EQ(std::int16_t{read_record(lists.back(), 0).segment_count}, segments);
    FreeMeasurements(single);
}

} // namespace

namespace {

TEST_F(Measurements, DraggingPansTheImageWithinItsSpan) {
    HWND single = pane(200);
    lists.push_back(show_image(single, grey_image(1600, 1200, [](int x, int) { return x & 255; })));
    Context->fitToPane = 0;
    // The ranges depend on the fit setting, so they are worked out again after it is switched off.
    SetViewerScrollRanges(Context->viewerWindow);
    const int span_x = GetScrollSpan(single, SB_HORZ), span_y = GetScrollSpan(single, SB_VERT);
    // The spans must be wide enough that a scroll of 8 is not itself a clamped value.
    ASSERT_GT(span_x, 100);
    PaneMouseDown(single, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(int{Context->mouseTracking}, 1);
    PaneMouseMove(single, 0, MAKELPARAM(92, 100)); // 8 pixels to the left: content follows
    EXPECT_EQ(GetScrollPos(single, SB_HORZ), 8);
    EXPECT_EQ(GetScrollPos(single, SB_VERT), 0);
    PaneMouseMove(single, 0, MAKELPARAM(100, 110)); // back, and down: clamped at 0
    EXPECT_EQ(GetScrollPos(single, SB_HORZ), 0);
    EXPECT_EQ(GetScrollPos(single, SB_VERT), 0);
    // The coordinates travel as 16-bit halves of the LPARAM and must be read back signed; -3000
    // read unsigned is 62536 and would pan the other way.
    PaneMouseMove(single, 0, MAKELPARAM(-3000, -3000)); // far: clamped at the spans
    EXPECT_EQ(GetScrollPos(single, SB_HORZ), span_x);
    EXPECT_EQ(GetScrollPos(single, SB_VERT), span_y);
    PaneMouseUp(single, 0, MAKELPARAM(-3000, -3000));
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    // If the drag were still followed, this jump of 3,000 pixels would move the position back from
    // the span.
    PaneMouseMove(single, 0, MAKELPARAM(0, 0)); // not tracked any more
    EXPECT_EQ(GetScrollPos(single, SB_HORZ), span_x);
}

} // namespace
