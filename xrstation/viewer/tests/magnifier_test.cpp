// The zoom window, the round loupe, the bone density profile and the
// relief view. Of the first two: the region under the preview as a
// table, the lens geometry and its disc, the window's life over a pane
// (boxes, handle, adjustments given back to the record they came from, the
// print flag), the lens moving over a pane without a trace, and pictures of
// both at 8 and 32 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "bone_density.h"
#include "dibkit/dib_toolkit.h"
#include "loupe.h"
#include "loupe_lens.h"
#include "pane_fixture.h"
#include "call_log.h"
#include "dialog_utilities.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "relief_view.h"
#include "viewer_window.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer_fixture.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zoom_enlargement.h"
#include "zoom_window.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

struct RegionCase {
    const char* what;
    int factor, pw, ph, cx, cy, iw, ih;
    int left, top, width, height, dest_w, dest_h;
    int band_top, band_bottom, band_left, band_right;
};

TEST(ZoomRegion, FollowsTheFactorThePreviewAndTheImageEdges) {
    const RegionCase cases[] = {
        {"factor 1 is one to one", 1, 200, 100, 500, 400, 1000, 800, 400, 350, 200, 100, 200, 100, 0, 0, 0, 0},
        {"factor 2", 2, 200, 100, 500, 400, 1000, 800, 450, 375, 100, 50, 200, 100, 0, 0, 0, 0},
        {"factor 3 on 200 x 100", 3, 200, 100, 500, 400, 1000, 800, 467, 384, 66, 33, 198, 99, 0, 0, 0, 0},
        {"factor 4", 4, 200, 100, 500, 400, 1000, 800, 475, 388, 50, 25, 200, 100, 0, 0, 0, 0},
        {"odd preview", 3, 101, 77, 500, 400, 1000, 800, 484, 388, 33, 25, 99, 75, 0, 0, 0, 0},
        {"factor out of range counts as 4", 9, 200, 100, 500, 400, 1000, 800, 475, 388, 50, 25, 200, 100, 0, 0, 0, 0},
        {"half above", 2, 200, 100, 500, 0, 1000, 800, 450, 0, 100, 25, 200, 50, 25, 0, 0, 0},
        {"half below", 2, 200, 100, 500, 800, 1000, 800, 450, 775, 100, 25, 200, 50, 0, 25, 0, 0},
        {"half left", 2, 200, 100, 0, 400, 1000, 800, 0, 375, 50, 50, 100, 100, 0, 0, 50, 0},
        {"half right", 2, 200, 100, 1000, 400, 1000, 800, 950, 375, 50, 50, 100, 100, 0, 0, 0, 50},
        {"wholly beyond the right", 2, 200, 100, 1300, 400, 1000, 800, 1250, 375, 0, 50, 0, 100, 0, 0, 0, 100},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ZoomRegion r = ComputeZoomRegion(c.factor, c.pw, c.ph, c.cx, c.cy, c.iw, c.ih);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.destWidth, c.dest_w);
        EXPECT_EQ(r.destHeight, c.dest_h);
        EXPECT_EQ(r.bandTop, c.band_top);
        EXPECT_EQ(r.bandBottom, c.band_bottom);
        EXPECT_EQ(r.bandLeft, c.band_left);
        EXPECT_EQ(r.bandRight, c.band_right);
        EXPECT_EQ(r.offsetX, c.band_left * r.factor);
        EXPECT_EQ(r.offsetY, c.band_top * r.factor);
        EXPECT_EQ(r.bottomRow, c.ih - r.top - r.height);
    }
}

TEST(Loupe, SideSourceRegionAndDisc) {
    struct SideCase {
        int w, h;
        bool small;
        int factor, side;
    };
    const SideCase sides[] = {
        {600, 450, false, 6, 74}, // 75 is odd: 74, a 75-pixel bitmap
        {600, 450, false, 3, 150}, {601, 451, false, 4, 112}, {600, 450, false, 0, 74},
        {600, 450, false, 11, 74}, {240, 300, true, 6, 80}, {10, 10, false, 10, 0},
    };
    for (const SideCase& c : sides)
        EXPECT_EQ(LoupeSide(c.w, c.h, c.small, c.factor), c.side) << c.w << "x" << c.h << " f" << c.factor;

    // Inside: a 75-pixel region centred on (100, 80) of a 400 x 300 image.
    LoupeSource s = LoupeSourceRegion(100, 80, 75, 400, 300);
    EXPECT_EQ(s.left, 63);
    EXPECT_EQ(s.top, 43);
    EXPECT_EQ(s.bottomRow, 300 - 43 - 75);
    EXPECT_FALSE(s.outside);
    EXPECT_FALSE(s.partial);
    EXPECT_TRUE(LoupeSourceRegion(5, 80, 75, 400, 300).partial);
    EXPECT_FALSE(LoupeSourceRegion(5, 80, 75, 400, 300).outside);
    EXPECT_TRUE(LoupeSourceRegion(-100, 80, 75, 400, 300).outside);
    EXPECT_TRUE(LoupeSourceRegion(440, 80, 75, 400, 300).outside);
    EXPECT_TRUE(LoupeSourceRegion(100, 400, 75, 400, 300).outside);
    EXPECT_TRUE(LoupeSourceRegion(100, -80, 75, 400, 300).outside);

    // The disc of a 9-pixel lens: radius 4, inside while dx^2 + dy^2 <= 9.
    const char* rows[] = {".........", "....#....", "..#####..", "..#####..", ".#######.",
                          "..#####..", "..#####..", "....#....", "........."};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(InsideLoupeDisc(x, y, 9, 9), rows[y][x] == '#') << x << "," << y;
}

TEST(Relief, BarWidthRowStepMarginAndBarHeights) {
    struct Case {
        int width;
        bool panoramic;
        int bar, step, margin;
    };
    const Case cases[] = {{150, false, 2, 1, 10}, {200, false, 2, 1, 10}, {201, false, 1, 2, 10},
                          {640, false, 1, 2, 10}, {80, false, 2, 1, 5},   {2800, true, 1, 2, 0}};
    for (const Case& c : cases) {
        const ReliefLayout l = ComputeReliefLayout(c.width, c.panoramic);
        EXPECT_EQ(l.barWidth, c.bar) << c.width;
        EXPECT_EQ(l.rowStep, c.step) << c.width;
        EXPECT_EQ(l.margin, c.margin) << c.width;
    }
    EXPECT_EQ(ReliefBarHeight(255), 127);
    EXPECT_EQ(ReliefBarHeight(1), 0);
    EXPECT_EQ(ReliefBarHeight(128), 64);
}

TEST(Density, SampleLineWalksFromAfterTheStartToTheEnd) {
    // A 30 x 20 image whose pixel is x + 10 * y (rows from the top).
    std::vector<std::uint8_t> pixels(32 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) pixels[(19 - y) * 32 + x] = static_cast<std::uint8_t>(x + 10 * y);
    struct Case {
        const char* what;
        int x1, y1, x2, y2, count;
        std::vector<std::pair<int, int>> first_last;
    };
    const Case cases[] = {
        {"horizontal 10 to 20", 10, 5, 20, 5, 10, {{11, 5}, {20, 5}}},
        {"right to left", 20, 5, 10, 5, 10, {{19, 5}, {10, 5}}},
        {"vertical", 3, 2, 3, 12, 10, {{3, 3}, {3, 12}}},
        {"steep", 0, 0, 3, 12, 12, {{0, 1}, {3, 12}}},
        {"shallow", 0, 0, 12, 3, 12, {{1, 0}, {12, 3}}},
        {"one point", 7, 7, 7, 7, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DensitySample> out(40);
        EXPECT_EQ(SampleLine(c.x1, c.y1, c.x2, c.y2, 30, 20, pixels.data(), &out), c.count);
        if (c.count == 0) continue;
        EXPECT_EQ(out[0].x, c.first_last[0].first);
        EXPECT_EQ(out[0].y, c.first_last[0].second);
        const DensitySample& last = out[static_cast<std::size_t>(c.count - 1)];
        EXPECT_EQ(last.x, c.first_last[1].first);
        EXPECT_EQ(last.y, c.first_last[1].second);
        EXPECT_EQ(last.grey, last.x + 10 * last.y);
    }
    // The walk stops at the end of the block it is given.
    std::vector<DensitySample> two(2);
    EXPECT_EQ(SampleLine(0, 0, 29, 19, 30, 20, pixels.data(), &two), 29);
    EXPECT_EQ(two.size(), 2u);
    // Points beyond the image read 0.
    std::vector<DensitySample> out(40);
    SampleLine(25, 5, 35, 5, 30, 20, pixels.data(), &out);
    EXPECT_EQ(out[9].grey, 0);
    // The full diagonal of a 1000 x 800 image has 999 steps.
    EXPECT_EQ(SampleLine(0, 0, 999, 799, 1000, 800, nullptr, nullptr), 999);
}

HGLOBAL radiograph(int width, int height) {
    return grey_image(width, height, [=](int x, int y) { return (x * 3 + y * 2) % 200 + 30; });
}

class Magnifier : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        start(GetParam());
        CreateSharedGdiObjects(MainWindows.main);
        viewer = open_viewer(400, 300);
        single = pane(200);
        SetPaneProp(single, pane_props::kActive, 1);
        Context->fitToPane = 1;
        list = show_image(single, radiograph(800, 600));
        SetActiveWindow(viewer);
    }
    void TearDown() override {
        if (Context && Context->zoomWindow && IsWindow(Context->zoomWindow))
            DestroyWindow(Context->zoomWindow);
        if (IsWindow(viewer)) DestroyWindow(viewer);
        if (list) GlobalFree(list);
        DeleteSharedGdiObjects();
        ViewerTest::TearDown();
    }
    HWND open_zoom() {
        ToggleZoomWindow(viewer, 1);
        zw::test::pump();
        return Context->zoomWindow;
    }
    HWND viewer{}, single{};
    HGLOBAL list{};
};

TEST_P(Magnifier, TheZoomWindowOpensWithItsBoxesAndHandleAndClosesClean) {
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom && IsWindow(zoom));
    EXPECT_EQ(SendMessage(GetDlgItem(zoom, zoom_items::kFactorBar), TBM_GETPOS, 0, 0), 2);
    EXPECT_TRUE(GetDlgItem(zoom, zoom_items::kLocalProcessing));
    EXPECT_EQ(IsDlgButtonChecked(zoom, zoom_items::kLockAspect), BST_CHECKED);
    const HWND handle = HWND(GetPaneProp(zoom, zoom_items::kHandleProperty));
    ASSERT_TRUE(handle && IsWindow(handle));
    RECT z{}, h{};
    GetWindowRect(zoom, &z);
    GetWindowRect(handle, &h);
    EXPECT_EQ(h.top, z.bottom) << "the handle hangs under the window";
    EXPECT_EQ(h.bottom - h.top, (z.bottom - z.top) * 3 / 4);

    EXPECT_EQ(IsLocalProcessingOn(), 0);
    CheckDlgButton(zoom, zoom_items::kLocalProcessing, BST_CHECKED);
    EXPECT_EQ(IsLocalProcessingOn(), 1);

    // The print flag is set only while 116 runs; the print itself is not
    // the window's (no printer here).
    EXPECT_EQ(int{Context->printFromZoomWindow}, 0);

    ToggleZoomWindow(viewer, 0);
    EXPECT_FALSE(IsWindow(zoom));
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(HWND(Context->zoomWindow), HWND());
    EXPECT_EQ(IsLocalProcessingOn(), 0);
    // A second opening registers the handle's class again.
    EXPECT_TRUE(open_zoom());
}

TEST_P(Magnifier, OpeningTakesTheFilterOffAndPlacesTheWindowByThePane) {
    StandinPalette& palette = open_palette();
    SetImageAdjustments(list, 0, 5, 6, 0x10 | 0x02, 100);
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    ASSERT_EQ(palette.commands.size(), 1u);
    EXPECT_EQ(palette.commands[0].second, WPARAM(309)) << "the filter is taken off";
    RECT p{}, z{}, close{};
    GetWindowRect(single, &p);
    GetWindowRect(zoom, &z);
    GetWindowRect(GetDlgItem(zoom, zoom_items::kClose), &close);
    const int larger = std::max(p.right - p.left, p.bottom - p.top);
    const int smaller = std::min(p.right - p.left, p.bottom - p.top);
    const int width = larger / 2 + 2 * GetSystemMetrics(SM_CXFRAME);
    const int height = smaller / 2 + (close.bottom - close.top) + 2 * GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(z.right - z.left, width);
    EXPECT_EQ(z.bottom - z.top, height);
    EXPECT_EQ(z.left, p.left + width / 2);
    EXPECT_EQ(z.top, p.top + height / 2);
    ToggleZoomWindow(viewer, 0);
    int c = 0, b = 0, f = 0, g = 0;
    GetImageAdjustments(list, 0, &c, &b, &f, &g);
    EXPECT_EQ(f, 0x02) << "the filter stays off after closing";
    EXPECT_EQ(c, 5);
    DestroyWindow(palette.window);
}

TEST_P(Magnifier, MakeZoomDibCoversTheRegionUnderThePreview) {
    EXPECT_EQ(MakeZoomDib(), HGLOBAL()) << "none without the window";
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    const HWND preview = GetDlgItem(zoom, zoom_items::kPreview);
    RECT client{};
    GetClientRect(preview, &client);
    // Centre of the preview over the pane's middle: wholly inside the image.
    RECT pane_rect{};
    GetWindowRect(single, &pane_rect);
    RECT pw{};
    GetWindowRect(preview, &pw);
    RECT zw{};
    GetWindowRect(zoom, &zw);
    const int dx = (pane_rect.left + pane_rect.right) / 2 - (pw.left + pw.right) / 2;
    const int dy = (pane_rect.top + pane_rect.bottom) / 2 - (pw.top + pw.bottom) / 2;
    SetWindowPos(zoom, HWND(), zw.left + dx, zw.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const HGLOBAL dib = MakeZoomDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(GetDibWidth(dib), client.right / 2 * 2);
    EXPECT_EQ(GetDibHeight(dib), client.bottom / 2 * 2);
    GlobalFree(dib);
}

// Moves the zoom window so that its preview's centre lies over the pane's.
void centre_preview_over(HWND zoom, HWND pane) {
    RECT pane_rect{}, pw{}, zw{};
    GetWindowRect(pane, &pane_rect);
    GetWindowRect(GetDlgItem(zoom, zoom_items::kPreview), &pw);
    GetWindowRect(zoom, &zw);
    const int dx = (pane_rect.left + pane_rect.right) / 2 - (pw.left + pw.right) / 2;
    const int dy = (pane_rect.top + pane_rect.bottom) / 2 - (pw.top + pw.bottom) / 2;
    SetWindowPos(zoom, HWND(), zw.left + dx, zw.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The preview shows the region under it (as MakeZoomDib makes it) through
// the record's table without its gamma: contrast and brightness or the
// boost curve, the negative, and the equalisation of the magnified region
// when box 102 is checked; in the unmarked pane's band.
TEST_P(Magnifier, ThePreviewShowsTheRegionThroughTheTableWithoutGamma) {
    SetPaneProp(single, pane_props::kActive, 0);
    struct TableCase {
        const char* what;
        int contrast, brightness, flags;
        bool equalise;
    };
    const TableCase cases[] = {
        {"contrast and brightness", 30, -20, 0, false},
        {"negative", 0, 10, 0x02, false},
        {"boost", 10, 5, 0x08, false},
        {"equalised region", 0, 0, 0, true},
    };
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    SendDlgItemMessage(zoom, zoom_items::kFactorBar, TBM_SETPOS, TRUE, 1);
    centre_preview_over(zoom, single);
    const HWND preview = GetDlgItem(zoom, zoom_items::kPreview);
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Gamma 150 would show if it were applied.
        SetImageAdjustments(list, 0, c.contrast, c.brightness, c.flags, 150);
        CheckDlgButton(zoom, zoom_items::kEqualise, c.equalise ? BST_CHECKED : BST_UNCHECKED);
        RefreshZoomPreview();
        UpdateWindow(zoom);
        const HGLOBAL region = MakeZoomDib();
        ASSERT_TRUE(region);
        std::array<BYTE, 256> table;
        for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
        if (c.equalise) EqualizeLut(region, table.data());
        AdjustLut(table.data(), (c.flags & 0x08) != 0, (c.flags & 0x02) != 0, c.contrast, c.brightness);
        const int w = GetDibWidth(region), h = GetDibHeight(region);
        const std::vector<std::uint8_t> bytes = block_bytes(region);
        const std::uint8_t* bits = bytes.data() + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
        const std::size_t stride = static_cast<std::size_t>((w + 3) & ~3);
        GlobalFree(region);
        const HDC dc = GetDC(preview);
        int wrong = 0, checked = 0;
        // Inside the static's black frame.
        for (int y = 1; y < h - 1; y += 3)
            for (int x = 1; x < w - 1; x += 3) {
                const int v = bits[static_cast<std::size_t>(h - 1 - y) * stride + static_cast<std::size_t>(x)];
                const int t = table[static_cast<std::size_t>(v)];
                const COLORREF want = GetParam() == 8 ? palette_colour(t * 64 / 256 + 128) : grey(t);
                ++checked;
                if (GetPixel(dc, x, y) != want && wrong++ == 0)
                    ADD_FAILURE() << "first at " << x << "," << y << " of " << w << "x" << h << ": "
                                  << std::hex << GetPixel(dc, x, y) << " not " << want;
            }
        ReleaseDC(preview, dc);
        EXPECT_GT(checked, 1000);
        EXPECT_EQ(wrong, 0);
    }
    ToggleZoomWindow(viewer, 0);
}

// Every pixel of the window's client area, row by row.
std::vector<COLORREF> client_pixels(HWND window) {
    RECT c{};
    GetClientRect(window, &c);
    std::vector<COLORREF> out;
    const HDC dc = GetDC(window);
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return out;
}

// A drag of the handle repaints only the preview, from the enlargement kept
// since the last move: the window then shows what a full repaint from a
// fresh enlargement draws, the static's frame and the controls included.
TEST_P(Magnifier, TheHandleDraggedLeavesTheWindowAsAFullRepaintDrawsIt) {
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    const HWND handle = HWND(GetPaneProp(zoom, zoom_items::kHandleProperty));
    ASSERT_TRUE(handle);
    for (int factor : {2, 4}) {
        SCOPED_TRACE(factor);
        SendDlgItemMessage(zoom, zoom_items::kFactorBar, TBM_SETPOS, TRUE, factor);
        centre_preview_over(zoom, single);
        InvalidateRect(zoom, nullptr, TRUE);
        zw::test::pump();
        SetCapture(handle);
        for (const POINT d : {POINT{3, 2}, POINT{5, 4}, POINT{-2, -3}, POINT{1, 0}, POINT{60, -45},
                              POINT{-4, 3}}) {
            RECT h{};
            GetWindowRect(handle, &h);
            SetWindowPos(handle, HWND(), h.left + d.x, h.top + d.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE);
            const std::vector<COLORREF> dragged = client_pixels(zoom);
            ForgetZoomEnlargement();
            InvalidateRect(zoom, nullptr, TRUE);
            zw::test::pump();
            const std::vector<COLORREF> repainted = client_pixels(zoom);
            ASSERT_EQ(dragged.size(), repainted.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < dragged.size(); ++i) differ += dragged[i] != repainted[i];
            EXPECT_EQ(differ, 0u) << "after a move by " << d.x << "," << d.y;
        }
        ReleaseCapture();
    }
    ToggleZoomWindow(viewer, 0);
}

// With the lock on, a drag of the bottom border keeps the height dragged
// and adapts the width; a drag of a side keeps the width. The proportion is
// the image's with item 2 and the frame added, as KeepAspectOnSizing keeps it.
TEST_P(Magnifier, TheAspectLockFollowsTheBorderDragged) {
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    ASSERT_EQ(IsDlgButtonChecked(zoom, zoom_items::kLockAspect), BST_CHECKED);
    RECT close{};
    GetWindowRect(GetDlgItem(zoom, zoom_items::kClose), &close);
    const unsigned num = static_cast<unsigned>(close.right - close.left + 800 + 2 * GetSystemMetrics(SM_CXFRAME));
    const unsigned den = static_cast<unsigned>(close.bottom - close.top + 600 + 2 * GetSystemMetrics(SM_CYFRAME));
    RECT z{};
    struct DragCase {
        const char* what;
        WPARAM hit;
        int grow_w, grow_h;
        bool height_first;
    };
    for (const DragCase& d : {DragCase{"bottom border", HTBOTTOM, 0, 60, true},
                              DragCase{"right border", HTRIGHT, 80, 0, false}}) {
        SCOPED_TRACE(d.what);
        GetWindowRect(zoom, &z);
        // A drag of the border through the window's own sizing loop.
        const POINT from{d.hit == HTBOTTOM ? (z.left + z.right) / 2 : z.right - 1,
                         d.hit == HTBOTTOM ? z.bottom - 1 : (z.top + z.bottom) / 2};
        WINDOWPOS want{zoom, HWND(), z.left, z.top, z.right - z.left + d.grow_w,
                       z.bottom - z.top + d.grow_h, 0};
        KeepAspectOnSizing(zoom, &want, num, den, d.height_first);
        ASSERT_EQ(SendMessage(zoom, WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)), LRESULT(d.hit));
        zw::test::drag(from.x, from.y, from.x + d.grow_w, from.y + d.grow_h);
        RECT r{};
        GetWindowRect(zoom, &r);
        EXPECT_EQ(r.right - r.left, want.cx);
        EXPECT_EQ(r.bottom - r.top, want.cy);
        if (d.height_first) {
            EXPECT_EQ(r.bottom - r.top, z.bottom - z.top + d.grow_h) << "the dragged height stays";
            EXPECT_NE(r.right - r.left, z.right - z.left) << "the width follows";
        } else {
            EXPECT_EQ(r.right - r.left, z.right - z.left + d.grow_w) << "the dragged width stays";
            EXPECT_NE(r.bottom - r.top, z.bottom - z.top) << "the height follows";
        }
    }
    ToggleZoomWindow(viewer, 0);
}

// The print flag is 1 only while command 116 prints (here the status
// layout's print, which logs its call).
TEST_P(Magnifier, ThePrintFlagIsSetOnlyWhileThePrintCommandRuns) {
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    const auto mode = Context->displayMode;
    Context->displayMode = 4;
    std::vector<int> seen;
    SetCallObserver([&](std::string_view call) {
        if (call == "PrintStatus") seen.push_back(Context->printFromZoomWindow);
    });
    EXPECT_EQ(Context->printFromZoomWindow, 0);
    SendMessage(zoom, WM_COMMAND, zoom_items::kPrint, 0);
    SetCallObserver({});
    Context->displayMode = mode;
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(Context->printFromZoomWindow, 0);
    ToggleZoomWindow(viewer, 0);
}

TEST_P(Magnifier, ClosingGivesTheAdjustmentsBackToTheirOwnRecordOnly) {
    SetImageAdjustments(list, 0, 10, 20, 0x02, 120);
    ASSERT_TRUE(open_zoom());
    SetImageAdjustments(list, 0, 50, 60, 0x08, 80);
    // Another radiograph is shown meanwhile.
    const HGLOBAL other = show_image(single, radiograph(800, 600));
    SetImageAdjustments(other, 0, 1, 2, 0x08, 90);
    ToggleZoomWindow(viewer, 0);
    int c = 0, b = 0, f = 0, g = 0;
    GetImageAdjustments(list, 0, &c, &b, &f, &g);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(f, 0x02);
    EXPECT_EQ(g, 120);
    GetImageAdjustments(other, 0, &c, &b, &f, &g);
    EXPECT_EQ(c, 1) << "the other record keeps its own";
    EXPECT_EQ(b, 2);
    EXPECT_EQ(f, 0x08);
    EXPECT_EQ(g, 90);
    SetPaneRecord(single, HGLOBAL(), 0);
    GlobalFree(other);
}

void cursor_to(HWND pane, int x, int y) {
    POINT p{x, y};
    ClientToScreen(pane, &p);
    SetCursorPos(p.x, p.y);
}

std::vector<COLORREF> pane_pixels(HWND pane) {
    const HDC dc = GetWindowDC(pane);
    RECT r{};
    GetWindowRect(pane, &r);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom - r.top; y += 3)
        for (int x = 0; x < r.right - r.left; x += 3) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(pane, dc);
    return pixels;
}

TEST_P(Magnifier, TheLensMovesWithoutATraceAndTheReleaseGivesThePaneBack) {
    UpdateWindow(single);
    zw::test::pump();
    const std::vector<COLORREF> before = pane_pixels(single);
    cursor_to(single, 200, 150);
    ASSERT_EQ(ShowLoupe(single, WM_LBUTTONDOWN), 1);
    EXPECT_NE(pane_pixels(single), before) << "the lens is drawn";
    for (POINT p : {POINT{204, 152}, POINT{260, 150}, POINT{150, 100}}) {
        cursor_to(single, p.x, p.y);
        EXPECT_EQ(ShowLoupe(single, WM_MOUSEMOVE), 1);
    }
    EXPECT_EQ(ShowLoupe(single, WM_LBUTTONUP), 1);
    EXPECT_EQ(pane_pixels(single), before);
}

// Through the pane's own mouse handling: a press held in loupe mode shows
// the lens once the press is handled, also when the press brings the
// viewer back to the front from another window (the viewer's activation
// repaints the pane: that repaint must not come over the lens), and the
// release gives the pane back.
TEST_P(Magnifier, APressInLoupeModeShowsTheLensUntilTheRelease) {
    POINT at{150, 120};
    ClientToScreen(single, &at);
    zw::test::click(at.x, at.y); // the pane marked as the clicked one
    UpdateWindow(single);
    zw::test::pump();
    const std::vector<COLORREF> before = pane_pixels(single);
    SetLoupeOn(1);
    // Another window active, as a click on the tools palette leaves it.
    const HWND other = make_window("LoupeOtherWindow", DefWindowProc, 600, 400, 80, 60);
    SetActiveWindow(other);
    zw::test::advance(2000); // not a double click
    zw::test::pump();
    zw::test::mouse_down(at.x, at.y);
    zw::test::pump();
    EXPECT_NE(pane_pixels(single), before) << "the lens is shown";
    EXPECT_TRUE(SpriteWindowDc(single)) << "the sprite stands on the pane";
    zw::test::mouse_up(at.x, at.y);
    zw::test::pump();
    SetLoupeOn(0);
    EXPECT_EQ(pane_pixels(single), before);
    DestroyWindow(other);
}

::testing::AssertionResult matches(HWND window, const std::string& scene, int bits) {
    const std::string name = scene + "_" + std::to_string(bits) + "bits.png";
    return zw::test::window_matches(window, std::string(ZW_VIEWER_TEST_DIR) + "/expected/" + name);
}

TEST_P(Magnifier, PicturesOfTheZoomWindowWithItsHandleAndOfTheLens) {
    const HWND zoom = open_zoom();
    ASSERT_TRUE(zoom);
    // The preview half off the image's top edge: the light grey band.
    RECT pane_rect{}, pw{}, zw{};
    GetWindowRect(single, &pane_rect);
    GetWindowRect(GetDlgItem(zoom, zoom_items::kPreview), &pw);
    GetWindowRect(zoom, &zw);
    SetWindowPos(zoom, HWND(), zw.left + (pane_rect.left + 120) - (pw.left + pw.right) / 2,
                 zw.top + pane_rect.top - (pw.top + pw.bottom) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    InvalidateRect(zoom, nullptr, TRUE);
    zw::test::pump();
    EXPECT_TRUE(matches(zoom, "zoom_window_top_edge", GetParam()));
    const HWND handle = HWND(GetPaneProp(zoom, zoom_items::kHandleProperty));
    EXPECT_TRUE(matches(handle, "zoom_handle", GetParam()));
    ToggleZoomWindow(viewer, 0);

    // An unmarked pane: its own grey band, in which the stretch shows at 8 bits too.
    SetPaneProp(single, pane_props::kActive, 0);
    InvalidateRect(single, nullptr, TRUE);
    zw::test::pump();
    cursor_to(single, 150, 120);
    ASSERT_EQ(ShowLoupe(single, WM_LBUTTONDOWN), 1);
    EXPECT_TRUE(matches(single, "loupe_on_pane", GetParam()));
    ShowLoupe(single, WM_LBUTTONUP);
}

TEST_P(Magnifier, TheReliefDrawsAndAKeyReleaseClosesIt) {
    const HGLOBAL small = show_image(single, grey_image(120, 160, [](int x, int y) {
        const int dx = x - 60, dy = y - 80;
        return dx * dx + dy * dy < 1600 ? 230 : 40 + (x + y) % 60;
    }));
    const HWND relief = ShowReliefView(viewer);
    ASSERT_TRUE(relief);
    UpdateWindow(relief);
    zw::test::pump();
    EXPECT_TRUE(matches(relief, "relief_small_image", GetParam()));
    EXPECT_EQ(GetCapture(), relief);
    SendMessage(relief, WM_KEYUP, 'A', 0);
    zw::test::pump();
    EXPECT_FALSE(IsWindow(relief));
    EXPECT_EQ(HWND(Context->reliefWindow), HWND());
    EXPECT_NE(GetCapture(), relief);
    SetPaneRecord(single, HGLOBAL(), 0);
    GlobalFree(small);
}

TEST_P(Magnifier, AQueuedClickStopsTheReliefDrawing) {
    const HWND relief = ShowReliefView(viewer);
    ASSERT_TRUE(relief);
    // A click waits in the queue: the first row's pump takes the press and
    // the drawing stops; the release then closes the popup.
    zw::test::queue_click(400, 300);
    UpdateWindow(relief);
    zw::test::pump();
    EXPECT_FALSE(IsWindow(relief));
    EXPECT_EQ(HWND(Context->reliefWindow), HWND());
}

TEST_P(Magnifier, TheDensityPopupOpensOnlyForImagesAbove260BothWays) {
    for (auto [w, h, opens] : {std::tuple{260, 400, false}, std::tuple{400, 260, false},
                               std::tuple{261, 261, true}}) {
        const HGLOBAL l = show_image(single, radiograph(w, h));
        EXPECT_EQ(OpenBoneDensityWindow(viewer) != 0, opens) << w << "x" << h;
        CloseBoneDensityWindow();
        SetPaneRecord(single, HGLOBAL(), 0);
        GlobalFree(l);
    }
}

// The density tool's mapping follows the pane's drawing: fitted, the image
// is stretched over the client; at real size it is drawn from the scroll
// position on, also when it is smaller than the pane (not stretched then).
TEST_P(Magnifier, TheDensityMappingFollowsThePanesDrawing) {
    RECT client{};
    GetClientRect(single, &client);
    struct MapCase {
        const char* what;
        bool fit;
        int w, h, hpos, vpos;
        POINT image, window;
    };
    const MapCase cases[] = {
        {"real size, smaller than the pane", false, 300, 280, 0, 0, {100, 50}, {100, 50}},
        {"real size, scrolled", false, 800, 600, 40, 30, {100, 50}, {60, 20}},
        {"fitted", true, 800, 600, 0, 0, {400, 300}, {client.right / 2, client.bottom / 2}},
        {"fitted, smaller than the pane", true, 300, 280, 0, 0, {150, 140},
         {client.right / 2, client.bottom / 2}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        Context->fitToPane = c.fit ? 1 : 0;
        const HGLOBAL l = show_image(single, radiograph(c.w, c.h));
        const HGLOBAL dib = GetPaneDib(single);
        const int hmax = c.fit ? 0 : std::max(0, c.w - static_cast<int>(client.right));
        const int vmax = c.fit ? 0 : std::max(0, c.h - static_cast<int>(client.bottom));
        SetScrollRange(single, SB_HORZ, 0, hmax, FALSE);
        SetScrollRange(single, SB_VERT, 0, vmax, FALSE);
        SetScrollPos(single, SB_HORZ, c.hpos, FALSE);
        SetScrollPos(single, SB_VERT, c.vpos, FALSE);
        const POINT w = ImageToScrolledWindowPoint(single, c.image, dib);
        EXPECT_EQ(w.x, c.window.x);
        EXPECT_EQ(w.y, c.window.y);
        // And as the pane's own mapping has it.
        POINT drawn = c.image;
        ImageToWindowPoint(single, c.w, c.h, &drawn);
        EXPECT_EQ(w.x, drawn.x);
        EXPECT_EQ(w.y, drawn.y);
        const POINT back = ScrolledWindowToImagePoint(single, c.window, dib);
        EXPECT_EQ(back.x, c.image.x);
        EXPECT_EQ(back.y, c.image.y);
        SetScrollPos(single, SB_HORZ, 0, FALSE);
        SetScrollPos(single, SB_VERT, 0, FALSE);
        SetPaneRecord(single, HGLOBAL(), 0);
        GlobalFree(l);
    }
}

TEST_P(Magnifier, ASegmentBeyondTheImageIsKeptOnItAndTheRightClickCloses) {
    // At real size a 200 x 150 image leaves most of the 400 x 300 pane empty.
    Context->fitToPane = 0;
    const HGLOBAL small = show_image(single, radiograph(300, 280));
    ASSERT_EQ(OpenBoneDensityWindow(viewer), 1);
    const HWND popup = DensityWindow;
    PaneMouseDown(single, 0, MAKELPARAM(10, 10));
    PaneMouseMove(single, MK_LBUTTON, MAKELPARAM(390, 295));
    PaneMouseUp(single, 0, MAKELPARAM(390, 295));
    EXPECT_EQ(DensityCursorNow(), 0);
    const DensitySegment s = DensitySegmentNow();
    EXPECT_LE(s.end.x, 299);
    EXPECT_LE(s.end.y, 279);
    EXPECT_LE(s.start.x, s.end.x);
    UpdateWindow(popup);
    zw::test::pump();
    const auto& samples = DensitySamplesNow();
    ASSERT_FALSE(samples.empty());
    for (const DensitySample& d : samples) {
        EXPECT_LT(d.x, 300);
        EXPECT_LT(d.y, 280);
    }
    EXPECT_TRUE(matches(popup, "density_popup", GetParam()));
    InvalidateRect(single, nullptr, TRUE);
    zw::test::pump();
    EXPECT_TRUE(matches(single, "density_line", GetParam()));

    // A press near the segment keeps it; the cursor follows on the major axis.
    PaneMouseDown(single, 0, MAKELPARAM(20, 19));
    EXPECT_EQ(DensityCursorNow(), 0) << "the segment is kept";
    PaneMouseMove(single, MK_LBUTTON, MAKELPARAM(100, 19));
    EXPECT_GT(DensityCursorNow(), 0);
    PaneMouseUp(single, 0, MAKELPARAM(100, 19));

    SendMessage(popup, WM_RBUTTONDOWN, 0, 0);
    zw::test::pump();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(DensityWindow, HWND());
    EXPECT_EQ(DensityCursorNow(), -1);
    SetPaneRecord(single, HGLOBAL(), 0);
    GlobalFree(small);
}

INSTANTIATE_TEST_SUITE_P(Depths, Magnifier, ::testing::Values(8, 32));

} // namespace
