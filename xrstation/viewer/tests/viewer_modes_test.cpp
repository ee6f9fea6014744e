// Switching the viewer's display modes on its template: the record follows
// the target pane, a portrait radiograph is turned for the bitewings and
// back with its measurements, a panoramic record is never taken by a
// bitewing pane, two panoramics are compared stacked.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "settings_store.h"
#include "viewer_fixture.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// Opens the viewer in single fit mode. Tests put images into panes, switch modes and then ask
// which pane holds which record list.
class ViewerModes : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        viewer = open_viewer(400, 300);
        Context->fitToPane = 1;
        Context->singleModeFit = 1;
        // Placements saved by other tests are emptied, so that a position read later was written
        // by the test itself.
        for (const char* s :
             {"Radios", "RadiosH", "PanoPos", "PanoPoV", "CompPos", "CompPosPano", "BitWPos"})
            WriteSetting(s, nullptr, nullptr);
    }
    // The viewer goes before the record lists its panes refer to. PanoramicComparison is a global
    // and would carry over into the next test.
    void TearDown() override {
        if (Context) {
            Context->displayMode = 0;
            if (IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        }
        PanoramicComparison = 0;
        for (HGLOBAL list : lists) GlobalFree(list);
        ViewerTest::TearDown();
    }
    // Returns the record list, so that a test can follow the same handle from pane to pane. The
    // grey level is the column's low byte: column 300 has level 44.
    HGLOBAL show(int id, int width, int height, bool panoramic = false) {
        lists.push_back(
            show_image(pane(id), grey_image(width, height, [](int x, int) { return x & 255; })));
        if (panoramic) edit_record(lists.back(), 0, [](RadioInfo& r) { r.panoramic = 1; });
        return lists.back();
    }
    // Stays 0 x 0 when GetDibSize writes nothing, which then fails the comparison instead of
    // reading unset values.
    static std::pair<int, int> size_of(HGLOBAL dib) {
        LONG w = 0, h = 0;
        WORD bits = 0;
        GetDibSize(dib, &w, &h, &bits);
        return {w, h};
    }
    HWND viewer{};
    std::vector<HGLOBAL> lists;
};

TEST_F(ViewerModes, APortraitRadiographIsTurnedForTheBitewingsAndBackWithItsMeasurements) {
    HGLOBAL list = show(200, 300, 400);
    const MeasureSegment original{10, 20, 100, 50, 95};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof original);
    std::memcpy(GlobalLock(block), &original, sizeof original);
    GlobalUnlock(block);
    // The record keeps the block's handle, so the test can read the segment through block after
    // each turn.
    edit_record(list, 0, [&](RadioInfo& r) {
        r.segments = block.value;
        r.has_segments = 1;
        r.segment_count = 1;
    });

    SetViewerMode(viewer, 2);
    EXPECT_EQ(int{Context->displayMode}, 2);
    HGLOBAL shown;
    int index;
    ASSERT_TRUE(GetPaneRecord(pane(801), &shown, &index));
    // The same list has moved, not a copy, and pane 200 has given it up.
    EXPECT_EQ(shown, list);
    EXPECT_FALSE(GetPaneRecord(pane(200), &shown, &index));
    EXPECT_EQ(size_of(GetPaneDib(pane(801))), std::make_pair(400, 300));
    EXPECT_EQ(IsTurnedForBitewing(list, 0), 1);
    // In the 300 wide image a point (x, y) goes to (y, 300 - x): (10, 20) becomes (20, 290) and
    // (100, 50) becomes (50, 200).
    EXPECT_EQ(first_segment(block), (std::vector<long>{20, 290, 50, 200}));
    EXPECT_TRUE(IsWindowVisible(pane(804)));
    EXPECT_FALSE(IsWindowVisible(pane(200)));
    EXPECT_EQ(std::int32_t{Context->fitToPane}, 1);

    SetViewerMode(viewer, 0);
    ASSERT_TRUE(GetPaneRecord(pane(200), &shown, &index));
    EXPECT_EQ(size_of(GetPaneDib(pane(200))), std::make_pair(300, 400));
    EXPECT_EQ(IsTurnedForBitewing(list, 0), 0);
    // The way back takes (x, y) to (300 - y, x), so (20, 290) is (10, 20) again, with nothing lost
    // to rounding.
    EXPECT_EQ(first_segment(block), (std::vector<long>{10, 20, 100, 50}));
    EXPECT_TRUE(IsWindowVisible(pane(200)));
    EXPECT_FALSE(IsWindowVisible(pane(801)));
}

TEST_F(ViewerModes, TheSingleModesFitSettingSurvivesBothMultiPaneModes) {
    // Differs from the 1 that SetUp put into singleModeFit, so the switch has to pick up the
    // current value.
    Context->fitToPane = 0;
    show(200, 640, 480);
    SetViewerMode(viewer, 1);
    EXPECT_EQ(std::int32_t{Context->fitToPane}, 1);
    // Going from one multi-pane mode to the other must not store their 1 over the single mode's 0.
    SetViewerMode(viewer, 2);
    SetViewerMode(viewer, 0);
    EXPECT_EQ(std::int32_t{Context->fitToPane}, 0);
}

// Pane 200 keeps its list although it is hidden, so a hidden pane can still hold a record.
TEST_F(ViewerModes, BitewingsLeaveAPanoramicRecordInTheHiddenPane) {
    HGLOBAL list = show(200, 2000, 1000, true);
    SetViewerMode(viewer, 2);
    HGLOBAL shown;
    int index;
    EXPECT_FALSE(GetPaneRecord(pane(801), &shown, &index));
    ASSERT_TRUE(GetPaneRecord(pane(200), &shown, &index));
    EXPECT_EQ(shown, list);
    EXPECT_FALSE(IsWindowVisible(pane(200)));
}

TEST_F(ViewerModes, TwoPanoramicsAreComparedStacked) {
    show(200, 2000, 1000, true);
    SetViewerMode(viewer, 1);
    show(191, 2000, 1000, true);
    // The same mode is set again because the pair is complete only now; the switch before it had
    // one panoramic.
    SetViewerMode(viewer, 1);
    EXPECT_EQ(PanoramicComparison, 1);
    RECT first{}, second{}, texts{};
    GetWindowRect(pane(190), &first);
    GetWindowRect(pane(191), &second);
    GetWindowRect(GetDlgItem(viewer, 280), &texts);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.bottom + 1);
    EXPECT_EQ(texts.top, second.bottom); // the second caption row below
    char text[64] = "";
    // No mode is passed: the section follows from the current mode and PanoramicComparison.
    SaveCurrentViewerPos();
    EXPECT_TRUE(ReadSettingString("CompPosPano", "Position", text, sizeof text));
}

} // namespace

namespace {

TEST_F(ViewerModes, TheWindowIsSizedToItsImages) {
    const int c = CaptionStripHeight(viewer);
    const int bar_w = GetSystemMetrics(SM_CXVSCROLL);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    // The frame and caption bar around the client area: the pane below the
    // caption strip gets the image's size (and 2 pixels of width).
    RECT outer{}, inner{};
    GetWindowRect(viewer, &outer);
    GetClientRect(viewer, &inner);
    // What the frame and caption bar add to the client area, used below to turn client sizes into
    // outer ones and the screen height into a client height.
    const int nw = (outer.right - outer.left) - inner.right;
    const int nh = (outer.bottom - outer.top) - inner.bottom;
    auto client_size = [&] {
        RECT r{};
        GetClientRect(viewer, &r);
        return std::make_pair(static_cast<int>(r.right), static_cast<int>(r.bottom));
    };
    const struct {
        const char* what;
        int mode, fit, width, height;
        int ew, eh;
    } cases[] = {
        {"fit mode", 0, 1, 600, 400, 602, 400 + c},
        {"real size, all shown", 0, 0, 600, 400, 602, 400 + c},
        // Higher than the screen: cut to it, and one vertical bar wider.
        {"real size, higher than shown", 0, 0, 500, sh + 200, 502 + bar_w, sh - nh},
        {"small image as 384 x 480", 0, 1, 200, 200, 386, 480 + c},
        {"bitewings: half the rows", 2, 1, 640, 480, 322, 240 + c},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Back to one size before each case. The first two expect the same result, so the second
        // could otherwise pass without any resizing.
        SetWindowPos(viewer, HWND(), 0, 0, 300, 300, SWP_NOZORDER);
        Context->displayMode = static_cast<std::uint16_t>(k.mode);
        Context->fitToPane = k.fit;
        show(k.mode == 2 ? 801 : 200, k.width, k.height);
        FitViewerToImage(viewer, k.mode, 0);
        EXPECT_EQ(client_size(), std::make_pair(k.ew, k.eh));
    }
    // Turned: the client area turns a quarter, the caption strip on top.
    Context->displayMode = 0;
    // The client is 500 x 300, which leaves a pane of 500 x (300 - c). Turned, the pane is (300 -
    // c) x 500, and the strip adds c to the height again.
    SetWindowPos(viewer, HWND(), 0, 0, 500 + nw, 300 + nh, SWP_NOZORDER);
    FitViewerToImage(viewer, 0, 1);
    EXPECT_EQ(client_size(), std::make_pair(300 - c, 500 + c));
}

TEST_F(ViewerModes, TheComparisonImageShiftsToTheRightPane) {
    Context->displayMode = 1;
    HGLOBAL left = show(190, 640, 480);
    // The right pane starts occupied, so the shift has to replace a record and not merely fill an
    // empty pane.
    show(191, 500, 400);
    ShiftComparisonImage();
    HGLOBAL shown;
    int index;
    ASSERT_TRUE(GetPaneRecord(pane(191), &shown, &index));
    EXPECT_EQ(shown, left);
    EXPECT_FALSE(GetPaneRecord(pane(190), &shown, &index));
    // Nothing to shift from an empty left pane.
    ShiftComparisonImage();
    ASSERT_TRUE(GetPaneRecord(pane(191), &shown, &index));
    EXPECT_EQ(shown, left);
}

} // namespace

namespace {

TEST_F(ViewerModes, PaneFromPointFindsTheShownPaneOrTheBrowser) {
    show(200, 640, 480);
    SetViewerMode(viewer, 1);
    RECT second{}, first{};
    GetWindowRect(pane(191), &second);
    GetWindowRect(pane(190), &first);
    // Three pixels inside the pane's corner, clear of its edge.
    const int sx = second.left + 3, sy = second.top + 3;
    EXPECT_EQ(PaneFromPoint(sx, sy, 0), pane(191));
    EXPECT_EQ(PaneFromPoint(first.left + 3, first.top + 3, 0), pane(190));
    // Off the panes (the caption strip), nothing.
    EXPECT_EQ(PaneFromPoint(first.left + 3, first.top - 2, 0), HWND());
    // Modes 4 and 7: the window under the point.
    Context->displayMode = 7;
    EXPECT_EQ(PaneFromPoint(sx, sy, 0), WindowFromPoint(POINT{sx, sy}));
    // Back to a mode that looks for panes: in mode 7 the last check below would get the child
    // window instead of nothing.
    Context->displayMode = 1;

    // The tooth browser, only when allowed, also through its children.
    HWND browser = make_window("BrowserStandin", DefWindowProc, 700, 500, 60, 60);
    HWND child = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, browser,
                                HMENU(), GetModuleHandle(nullptr), nullptr);
    Context->toothBrowserWindow = browser;
    RECT on_child{};
    GetWindowRect(child, &on_child);
    // The point lies on the child, yet the browser itself is returned. With 0 as the last argument
    // the same point gives nothing.
    EXPECT_EQ(PaneFromPoint(on_child.left + 2, on_child.top + 2, 1), browser);
    EXPECT_EQ(PaneFromPoint(on_child.left + 2, on_child.top + 2, 0), HWND());
    // Cleared before the window is destroyed, so that the context doesn't keep a dead handle. The
    // child goes with its parent.
    Context->toothBrowserWindow = HWND();
    DestroyWindow(browser);
}

} // namespace
