// The zoom rectangle dragged on a pane (and shown on a card sensor's
// monitor), the implant-slice cursors, dragging records between panes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "acquisition.h"
#include "call_log.h"
#include "image_pane.h"
#include "implant_slices.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "sensor_binding.h"
#include "sensor_driver.h"
#include "settings_store.h"
#include "viewer_fixture.h"
#include "viewer_modes.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zoom_rect_tool.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// Shared base of the fixtures below: one pane in fit mode, with image lists that are freed after
// the test. Derived fixtures call its SetUp first and its TearDown after undoing their own state.
class MouseTools : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        open_viewer(400, 300);
        single = pane(200);
        Context->fitToPane = 1;
    }
    // Card mode and the driver entry are global and would reach the next test, the entry as a
    // pointer to this file's stub. The window is destroyed before the lists its panes refer to.
    void TearDown() override {
        CardModeOn = 0;
        SetDriverSlotEntry(DriverSlot::DisplayDIBImage, nullptr);
        if (Context && IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        for (HGLOBAL list : lists) GlobalFree(list);
        ViewerTest::TearDown();
    }
    // Returns the client area row by row, so pixel (x, y) is at y * width + x; the tests index it
    // with the width 400.
    std::vector<COLORREF> pixels() const {
        RECT c;
        GetClientRect(single, &c);
        std::vector<COLORREF> v;
        for (int y = 0; y < c.bottom; ++y)
            for (int x = 0; x < c.right; ++x) v.push_back(zw::test::window_pixel(single, x, y));
        return v;
    }
    // A nonzero argument asks for pane coordinates, zero for image pixels. With 1,600 image pixels
    // in a pane 400 wide, the second is four times the first.
    std::vector<long> zoom(int windowCoords) const {
        RECT r{};
        GetZoomRect(single, &r, windowCoords);
        return {r.left, r.top, r.right, r.bottom};
    }
    HWND single{};
    std::vector<HGLOBAL> lists;
};

// Tells whether a point is on the frame, three nested one-pixel rings just inside r. For {120, 85,
// 320, 235} the left side covers columns 120 to 122 and the right side 317 to 319, since right and
// bottom are exclusive.
bool on_outline(const RECT& r, int x, int y) {
    for (int i = 0; i < 3; ++i) {
        const int l = r.left + i, t = r.top + i, rr = r.right - 1 - i, b = r.bottom - 1 - i;
        if ((x == l || x == rr) && y >= t && y <= b) return true;
        if ((y == t || y == b) && x >= l && x <= rr) return true;
    }
    return false;
}

TEST_F(MouseTools, TheZoomRectangleIsDraggedOverTheWholeImageAndLeavesNothingBehind) {
    lists.push_back(show_image(
        single, grey_image(1600, 1200, [](int x, int y) { return (x / 7 + y / 5) & 255; })));
    StartZoomRect(single);
    // Pending paint messages are handled first, so that none of them falls between the reference
    // picture and the drag.
    zw::test::pump();
    EXPECT_EQ(zoom(1), (std::vector<long>{100, 75, 300, 225}));
    // The whole image as a fresh paint draws it, for comparison.
    std::vector<COLORREF> whole;
    {
        HDC dc = GetDC(single);
        // The reference is taken while the rectangle is still in place, but is painted without its
        // outline, so any later difference comes from the drag.
        PaintPaneContent(single, dc, true);
        ReleaseDC(single, dc);
        whole = pixels();
    }
    // The point is inside the rectangle, so the press picks it up; outside it would only toggle
    // the frame.
    PaneMouseDown(single, 0, MAKELPARAM(150, 100));
    EXPECT_EQ(int{Context->mouseTracking}, 1);
    for (int step = 1; step <= 5; ++step)
        PaneMouseMove(single, 0, MAKELPARAM(150 + 4 * step, 100 + 2 * step));
    // Five steps of 4 and 2 pixels add up to 20 and 10, which moves {100, 75, 300, 225} here
    // without changing its size.
    const RECT moved{120, 85, 320, 235};
    EXPECT_EQ(zoom(1), (std::vector<long>{120, 85, 320, 235}));
    // The whole image with only the last outline: the earlier ones erased.
    const std::vector<COLORREF> during = pixels();
    // Differences are sorted into those on the last outline and those elsewhere. A piece of an
    // earlier outline that was not erased counts as elsewhere.
    int outline_changed = 0, elsewhere_changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool differs = during[y * 400 + x] != whole[y * 400 + x];
            (on_outline(moved, x, y) ? outline_changed : elsewhere_changed) += differs;
        }
    // The frame has about 2,000 pixels; the bound is far lower because its colour may equal the
    // image in places.
    EXPECT_GT(outline_changed, 300);
    EXPECT_EQ(elsewhere_changed, 0);
    // Far to the bottom right: one pixel inside the client; the release
    // shows the image part under it.
    PaneMouseMove(single, 0, MAKELPARAM(2000, 2000));
    // The size stays 200 by 150 while the position is clamped: 399 - 200 = 199 and 299 - 150 =
    // 149.
    EXPECT_EQ(zoom(1), (std::vector<long>{199, 149, 399, 299}));
    PaneMouseUp(single, 0, MAKELPARAM(2000, 2000));
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    // The pane rectangle times four: 199 becomes 796 and 149 becomes 596.
    EXPECT_EQ(zoom(0), (std::vector<long>{796, 596, 1596, 1196}));
    zw::test::pump();
    const std::vector<COLORREF> released = pixels();
    // A full repaint serves as the reference: if the release had left part of an outline behind,
    // the two pictures would differ.
    InvalidateRect(single, nullptr, TRUE);
    zw::test::pump();
    EXPECT_EQ(released, pixels());
}

TEST_F(MouseTools, APressOutsideTheZoomRectangleTogglesItsFrame) {
    lists.push_back(show_image(single, grey_image(800, 600, [](int x, int) { return x & 255; })));
    StartZoomRect(single);
    ASSERT_EQ(IsZoomFrameShown(single), 1);
    // The frame starts out shown, so three presses outside give hidden, shown, hidden. Such a
    // press starts no tracking, and so the move and release after it leave the rectangle where it
    // was.
    for (int expected : {0, 1, 0}) {
        PaneMouseDown(single, 0, MAKELPARAM(20, 20));
        EXPECT_EQ(IsZoomFrameShown(single), expected);
        EXPECT_EQ(int{Context->mouseTracking}, 0);
        PaneMouseMove(single, 0, MAKELPARAM(60, 60));
        PaneMouseUp(single, 0, MAKELPARAM(60, 60));
        EXPECT_EQ(zoom(1), (std::vector<long>{100, 75, 300, 225}));
    }
    // A press inside shows it again.
    PaneMouseDown(single, 0, MAKELPARAM(200, 100));
    EXPECT_EQ(IsZoomFrameShown(single), 1);
    PaneMouseUp(single, 0, MAKELPARAM(200, 100));
}

// What the sensor driver's display entry was last given.
struct SensorMonitor {
    int calls = 0;
    DWORD slot = 0, zoom_on = 0, left = 0, top = 0;
};
// Global because the driver entry is a plain function pointer, which cannot carry a capture.
SensorMonitor g_monitor;

DWORD display_on_monitor(HGLOBAL, DWORD slot, DWORD zoom_on, DWORD left, DWORD top, const void*,
                         const BYTE*, DWORD) {
    // The old count is read before the assignment replaces the struct, so the calls add up until a
    // test resets it.
    g_monitor = {g_monitor.calls + 1, slot, zoom_on, left, top};
    return 1;
}

// With a card sensor the release of the zoom rectangle shows the zoomed
// part on the sensor's own monitor; the moves before it do not, nor does
// a release without the card.
TEST_F(MouseTools, TheZoomRectanglesReleaseShowsTheZoomedPartOnACardSensorsMonitor) {
    // The entry is handed over as void*, which drops its type. This check keeps the stub's
    // signature equal to the one it will be called with.
    static_assert(
        std::is_same_v<decltype(&display_on_monitor), sensor_driver::DisplayDIBImageProc>);
    SetDriverSlotEntry(DriverSlot::DisplayDIBImage, reinterpret_cast<void*>(&display_on_monitor));
    Context->lastImageSlot = 2;
    lists.push_back(show_image(single, grey_image(1600, 1200, [](int x, int) { return x & 255; })));
    StartZoomRect(single);
    zw::test::pump();
    for (const int card : {1, 0}) {
        CardModeOn = card;
        // Reset for each pass, so the count belongs to this gesture alone.
        g_monitor = {};
        PaneMouseDown(single, 0, MAKELPARAM(200, 150));
        // The drag of -40 and -20 takes the corner from (100,75) to (60,55), which is (240,220) in
        // image pixels.
        PaneMouseMove(single, MK_LBUTTON, MAKELPARAM(160, 130));
        EXPECT_EQ(g_monitor.calls, 0) << "moves stay on the pane";
        PaneMouseUp(single, 0, MAKELPARAM(160, 130));
        ASSERT_EQ(g_monitor.calls, card);
        if (!card) break;
        // The record's zoom, at the rectangle's image corner, on the slot
        // of the last image.
        const std::vector<long> image = zoom(0);
        // Left is 0 in a reset record, so a corner at 0 would let the comparison of left pass
        // without proving anything.
        EXPECT_NE(image[0], 0);
        EXPECT_EQ(g_monitor.slot, 2u);
        EXPECT_EQ(g_monitor.zoom_on, 1u);
        EXPECT_EQ(g_monitor.left, static_cast<DWORD>(image[0]));
        EXPECT_EQ(g_monitor.top, static_cast<DWORD>(image[1]));
    }
}

// Adds an 800 by 300 image, shown at half size in the 400 pixel pane. Each test turns its record
// into an implant record of the program it needs.
class ImplantSlices : public MouseTools {
  protected:
    void SetUp() override {
        MouseTools::SetUp();
        Context->displayMode = 0;
        ImplantSlicesOn = 1;
        list = show_image(single, grey_image(800, 300, [](int x, int) { return x & 255; }));
        // The list is also handed to the base fixture, which frees it; list itself owns nothing.
        lists.push_back(list);
    }
    void TearDown() override {
        ImplantSlicesOn = 0;
        MouseTools::TearDown();
    }
    // Order of the values: millimetres and pixels of the first cursor, then the same for the
    // second.
    std::vector<int> offsets() const {
        const RadioInfo r = read_record(list, 0);
        return {r.slice_offset_mm[0], r.slice_cursor_px[0], r.slice_offset_mm[1],
                r.slice_cursor_px[1]};
    }
    // A click without movement, at a height inside the slices.
    void press(int x) {
        PaneMouseDown(single, 0, MAKELPARAM(x, 150));
        PaneMouseUp(single, 0, MAKELPARAM(x, 150));
    }
    HGLOBAL list{};
};

TEST_F(ImplantSlices, GeometryPerLayoutAndOnlyForImplantPrograms) {
    const struct {
        int program, layout;
        // Bounds are pairs of left and right edges in image pixels, halved on the pane. For
        // program 15, 316 to 616 becomes 158 to 308, so the width is 150 and the centre 233. For
        // program 11 in layout 1 the second cursor uses the third pair: 352 to 512 gives width 80
        // and centre 216, where the second pair would give 128.
        std::vector<int> bounds;
        std::vector<int> geometry; // width1, width2, centre1, centre2; empty: none
    } cases[] = {
        {11, 0, {}, {188, 196, 94, 294}},
        {15, 0, {0, 300, 316, 616}, {150, 150, 75, 233}},
        {16, 1, {}, {100, 100, 50, 250}},
        {11, 1, {0, 160, 176, 336, 352, 512, 0, 0}, {80, 80, 40, 216}},
        {11, 2, {}, {}},
        {12, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "program " << c.program << " layout " << c.layout);
        make_implant_record(list, c.program, c.layout, c.bounds);
        EXPECT_EQ(HasImplantSlices(single), c.geometry.empty() ? 0 : 1);
        if (c.geometry.empty()) continue;
        int w1 = 0, w2 = 0, c1 = 0, c2 = 0;
        ASSERT_EQ(GetImplantSliceGeometry(single, &w1, &w2, &c1, &c2), 1);
        EXPECT_EQ((std::vector<int>{w1, w2, c1, c2}), c.geometry);
    }
    // Only in single fit mode with the box checked.
    make_implant_record(list, 11, 0);
    Context->fitToPane = 0;
    EXPECT_EQ(HasImplantSlices(single), 0);
    // Fit mode is restored so that the unchecked box alone decides the next result.
    Context->fitToPane = 1;
    ImplantSlicesOn = 0;
    EXPECT_EQ(HasImplantSlices(single), 0);
}

TEST_F(ImplantSlices, PressesStepByAMillimetreAndDragsRoundHalfAwayFromZero) {
    make_implant_record(list, 11, 0); // centres 94 and 294, half widths 94 and 98
    // Each press left of the cursor takes off one millimetre, and the eleventh changes nothing.
    // The scale is 8/3 pixels per millimetre, and a step's pixel value is cut toward zero: -10 mm
    // is -26.67 and gives -26.
    for (int i = 0; i < 11; ++i) press(10);
    EXPECT_EQ(offsets(), (std::vector<int>{-10, -26, 0, 0})) << "stops at -10 mm";
    press(120);
    EXPECT_EQ(offsets(), (std::vector<int>{-9, -24, 0, 0}));
    // These fall in the second slice: two steps right and one left leave 1 mm, or 2 pixels after
    // cutting 2.67. The first cursor keeps its values.
    press(304);
    press(304);
    press(290);
    EXPECT_EQ(offsets(), (std::vector<int>{-9, -24, 1, 2}));
    EXPECT_EQ(int{Context->mouseTracking}, 0);

    // The first cursor's handle, at 94 - 24, picks it up.
    PaneMouseDown(single, 0, MAKELPARAM(71, 150));
    // The first cursor counts as 1 here although its values are stored at index 0; -1 means that
    // none is held.
    EXPECT_EQ(DraggedSlice, 1);
    EXPECT_EQ(int{Context->mouseTracking}, 1);
    // The pointer's distance from the centre at 94 is divided by 8/3: x 98 is 4 pixels, 1.5 mm,
    // rounded to 2. The pixel value stays where the pointer is, so it is 4 here, while 2 mm by
    // presses would be cut to 5. At the limit of 10 mm it is 26 again. The first slice ends at
    // 188, so x 300 is ignored.
    const struct {
        int x, mm, px;
    } moves[] = {
        {98, 2, 4},    // 1.5 mm
        {90, -2, -4},  // -1.5 mm
        {95, 0, 1},    // 0.375 mm
        {174, 10, 26}, // 30 mm: clamped
        {300, 10, 26}, // outside the slice: no change
    };
    for (const auto& m : moves) {
        PaneMouseMove(single, 0, MAKELPARAM(m.x, 150));
        EXPECT_EQ(offsets(), (std::vector<int>{m.mm, m.px, 1, 2})) << "x " << m.x;
    }
    PaneMouseUp(single, 0, MAKELPARAM(300, 150));
    EXPECT_EQ(DraggedSlice, -1);
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    // Moves after the release drag nothing.
    PaneMouseMove(single, 0, MAKELPARAM(98, 150));
    EXPECT_EQ(offsets(), (std::vector<int>{10, 26, 1, 2}));
}

class PaneDrag : public MouseTools {
  protected:
    void SetUp() override {
        // The order matters: stored placements are cleared before mode 2 is entered, so that the
        // tests can count on the record starting in pane 801.
        MouseTools::SetUp();
        for (const char* section : {"Radios", "RadiosH", "BitWPos"})
            WriteSetting(section, nullptr, nullptr);
        list = show_image(single, grey_image(400, 300, [](int x, int) { return x & 255; }));
        lists.push_back(list);
        thumbnail = grey_image(160, 120, [](int, int y) { return y; });
        // The record keeps only the handle. The fixture still owns the thumbnail and frees it
        // itself, after the base TearDown has destroyed the panes.
        edit_record(list, 0, [&](RadioInfo& r) { r.thumbnail = thumbnail.value; });
        SetViewerMode(Context->viewerWindow, 2);
        zw::test::pump();
    }
    void TearDown() override {
        if (Context) Context->displayMode = 0;
        MouseTools::TearDown();
        GlobalFree(thumbnail);
    }
    // Screen coordinates, as the queued mouse input needs them, not client coordinates.
    static POINT centre_of(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The outputs are read only if a record was found, so they need no initial value. The index
    // must be 0 because the list's first record is the one being dragged.
    static bool shows(HWND pane, HGLOBAL list) {
        HGLOBAL shown;
        int index;
        return GetPaneRecord(pane, &shown, &index) && shown == list && index == 0;
    }
    // Starts at pane 801, so it suits only a record that is still there. The input is merely
    // queued, and the pump makes the panes handle it.
    void drag_to(POINT to) {
        const POINT from = centre_of(pane(801));
        zw::test::queue_drag(from.x, from.y, to.x, to.y, 6);
        zw::test::pump();
    }
    HGLOBAL list{}, thumbnail{};
};

TEST_F(PaneDrag, ARecordDraggedToAnotherPaneMovesThereWithTheActiveMark) {
    ASSERT_TRUE(shows(pane(801), list));
    ActivatePane(pane(801));
    drag_to(centre_of(pane(802)));
    EXPECT_FALSE(shows(pane(801), list));
    EXPECT_TRUE(shows(pane(802), list));
    EXPECT_EQ(GetPaneProp(pane(802), pane_props::kActive), 1u);
    EXPECT_EQ(GetPaneProp(pane(801), pane_props::kActive), 0u);
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    // Capture has to be given up along with the drag, or pane 801 would go on receiving mouse
    // input meant for other windows.
    EXPECT_NE(GetCapture(), pane(801));

    // Dropped beside every pane: the record stays.
    RECT viewer;
    GetWindowRect(Context->viewerWindow, &viewer);
    // The record now lives in pane 802, so the drag is queued by hand instead of through drag_to.
    const POINT from = centre_of(pane(802));
    zw::test::queue_drag(from.x, from.y, viewer.right + 30, viewer.bottom + 30, 6);
    zw::test::pump();
    EXPECT_TRUE(shows(pane(802), list));
}

TEST_F(PaneDrag, ARecordDroppedOnTheToothBrowserOnlyLeavesItsPane) {
    RECT viewer;
    GetWindowRect(Context->viewerWindow, &viewer);
    // A plain window stands in for the browser, 10 pixels right of the viewer so that it covers
    // none of the panes.
    Context->toothBrowserWindow =
        make_window("BrowserStandin", DefWindowProc, viewer.right + 10, viewer.top, 120, 120);
    drag_to(centre_of(Context->toothBrowserWindow));
    for (int id : {801, 802, 803, 804}) EXPECT_FALSE(shows(pane(id), list)) << id;
    // The bitewing placement is kept for the next time.
    char placement[64] = "";
    // SetUp cleared this section, so a text found here was written during this test.
    EXPECT_GT(ReadSettingString("BitWPos", "Position", placement, sizeof placement), 0);
    DestroyWindow(Context->toothBrowserWindow);
    // The handle is cleared because the context outlives the window, and TearDown still runs with
    // that context.
    Context->toothBrowserWindow = HWND();
}

// Records the observed calls as text, so that a test can see which tool was handed a mouse event.
class HandOffs : public MouseTools {
  protected:
    void SetUp() override {
        MouseTools::SetUp();
        SetCallObserver([this](std::string_view c) { calls.emplace_back(c); });
        lists.push_back(
            show_image(single, grey_image(800, 600, [](int x, int) { return x & 255; })));
        SetScrollRange(single, SB_HORZ, 0, 0, FALSE);
        SetScrollRange(single, SB_VERT, 0, 0, FALSE);
    }
    void TearDown() override {
        // Removed first, because the observer writes into this fixture's calls and must not run
        // once the fixture is gone.
        SetCallObserver(nullptr);
        AnnotationMode = 0;
        SetLoupeOn(0);
        if (DensityWindow) DestroyWindow(DensityWindow);
        DensityWindow = HWND();
        MouseTools::TearDown();
    }
    // Plays one press, move and release and returns, in order, just the calls that belong to the
    // three tools; other observed calls are dropped.
    std::vector<std::string> gesture(POINT from, POINT to) {
        calls.clear();
        PaneMouseDown(single, 0, MAKELPARAM(from.x, from.y));
        PaneMouseMove(single, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        PaneMouseUp(single, 0, MAKELPARAM(to.x, to.y));
        std::vector<std::string> tools;
        // rfind with position 0 can match only at the start, which makes it a prefix test; the
        // names are followed by coordinates.
        for (const std::string& c : calls)
            if (c.rfind("Annotation", 0) == 0 || c.rfind("Density", 0) == 0 ||
                c.rfind("ShowLoupe", 0) == 0 || c == "RemoveLoupe" || c == "ResetDensitySamples")
                tools.push_back(c);
        return tools;
    }
    std::vector<std::string> calls;
};

TEST_F(HandOffs, TheFirstToolOnTakesThePressItsMovesAndItsRelease) {
    using V = std::vector<std::string>;
    AnnotationMode = 1;
    // The pane is 400 by 300, so (500,-20) is clamped to (399,0) for the move as well as the
    // release.
    EXPECT_EQ(
        gesture({50, 60}, {500, -20}),
        (V{"AnnotationMouseDown 50,60", "AnnotationMouseMove 399,0", "AnnotationMouseUp 399,0"}))
        << "moves and release clamped into the pane";
    // Switched off so that the lens gets its turn with the presses that follow.
    AnnotationMode = 0;

    SetLoupeOn(1);
    PaneMouseDown(single, 0, MAKELPARAM(200, 150));
    EXPECT_EQ(int{Context->mouseTracking}, 1) << "the lens takes the press";
    PaneMouseMove(single, MK_LBUTTON, MAKELPARAM(210, 150));
    PaneMouseUp(single, 0, MAKELPARAM(210, 150));
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    // A lens of a sixth of 300 pixels would cross the edge: not shown.
    PaneMouseDown(single, 0, MAKELPARAM(20, 150));
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    PaneMouseUp(single, 0, MAKELPARAM(30, 150));
    SetLoupeOn(0);

    // The density tool, open, gets every move; a press on a pane that was
    // not the active one discards its profile first.
    DensityWindow = make_window("DensityStandin", DefWindowProc, 600, 0, 50, 50);
    SetPaneProp(single, pane_props::kActive, 0);
    // Both tools are on at once here; an empty list from the gesture shows that annotation is not
    // asked at all.
    AnnotationMode = 1; // the density tool comes first
    EXPECT_EQ(gesture({50, 60}, {70, 80}), V{}) << "the annotation tool gets nothing";
    EXPECT_EQ(int{Context->mouseTracking}, 0) << "the density tool took the press and the release";
    calls.clear();
    // A move without a press before it. The list is checked unfiltered here, so no observed call
    // of any kind is allowed.
    PaneMouseMove(single, 0, MAKELPARAM(90, 90));
    EXPECT_TRUE(calls.empty());
}

} // namespace
