// The fitted image a pane keeps between redraws: whichever of its inputs
// changes (the record, the pane's size, contrast, brightness, gamma, a
// filter, a turn, the zoom, pixels changed in place), the next redraw
// shows what a drawing without anything kept shows, and not what the pane
// showed before.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image_pane.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "pane_geometry.h"
#include "pane_tools.h"
#include "radio_info.h"
#include "resampled_regions.h"
#include "viewer_window.h"
#include "win/bitmap_types.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/window.h"
#include "window_fixture.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// The phase adds 17 to the level modulo 256, so images of different small phases differ at every
// pixel: pixel (0, 0) is 0 in phase 0 and 17 in phase 1.
HGLOBAL wavy_image(int width, int height, int phase) {
    return grey_image(width, height, [=](int x, int y) {
        return (x * 3 + y * 5 + phase * 17 + ((x / 16) ^ (y / 16)) * 9) & 255;
    });
}

// show() hands the pane a new one-record list, painted() reads back what the pane draws, and
// painted_afresh() does the same after dropping what was kept. A stale kept image therefore shows
// as a difference between the last two.
class FittedImage : public ViewerWindowTest {
  protected:
    void SetUp() override {
        open(32);
        Context->fitToPane = 1;
        pane = GetActivePane();
    }
    void TearDown() override {
        HGLOBAL list;
        int index;
        if (IsWindow(pane) && GetPaneRecord(pane, &list, &index)) {
            if (HGLOBAL u = GetRecordUnfilteredDib(list, index)) GlobalFree(u);
            if (HGLOBAL d = GetRecordDib(list, index)) GlobalFree(d);
            // The handles are cleared once their blocks are freed, because the pane still refers
            // to this record until the next call.
            edit_record(list, index, [](RadioInfo& r) { r.working_image = r.unfiltered_copy = 0; });
            // The pane has to let go of the list before the loop below frees it.
            SetPaneRecord(pane, HGLOBAL(1), 0);
        }
        for (HGLOBAL l : lists) GlobalFree(l);
        ForgetResampledRegions();
        ViewerWindowTest::TearDown();
    }
    void show(HGLOBAL image) {
        lists.push_back(record_list(1, [&](RadioInfo& r, int) {
            r.working_image = image.value;
            r.gamma = 100;
        }));
        // The list is pushed first, since list() and adjust() take the last one as the list on
        // show.
        SetPaneRecord(pane, lists.back(), 0);
    }
    HGLOBAL list() const { return lists.back(); }

    // The pane's content painted into a 32-bit memory bitmap of its size.
    std::vector<std::uint32_t> painted() const {
        RECT client;
        GetClientRect(pane, &client);
        HDC screen = GetDC(HWND());
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        PaintPaneContent(pane, dc, false);
        // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes
        // back first.
        SelectObject(dc, previous);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, client.bottom, 1, 32, BI_RGB,
                          0, 0, 0, 0, 0};
        // At 32 bits a row needs no padding, so width times height values hold the image. A pane
        // of another size gives a vector of another length, which compares unequal.
        std::vector<std::uint32_t> pixels(std::size_t(client.right) * client.bottom);
        GetDIBits(dc, bitmap, 0, UINT(client.bottom), pixels.data(), &info, DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(HWND(), screen);
        return pixels;
    }
    // What a drawing from nothing kept shows.
    std::vector<std::uint32_t> painted_afresh() const {
        ForgetResampledRegions();
        return painted();
    }
    // Gamma comes before the flags here, but after them in SetImageAdjustments.
    void adjust(int contrast, int brightness, int gamma, int flags = 0) {
        SetImageAdjustments(list(), 0, contrast, brightness, flags, gamma);
    }

    HWND pane{};
    std::vector<HGLOBAL> lists;
};

TEST_F(FittedImage, EveryInputChangedRedrawsWithTheNewResult) {
    show(wavy_image(640, 480, 0));
    // The cases run in order and build on each other: brightness changes with contrast already at
    // 40, and gamma with both set, so each of these steps differs from the one before in a single
    // value.
    const struct {
        std::string input;
        std::function<void()> change;
    } cases[] = {
        {"record", [this] { show(wavy_image(640, 480, 1)); }},
        {"same record, pixels changed in place",
         [this] {
             // The pixels follow the header and 256 colour entries of 4 bytes. The handle stays
             // the same, so nothing but the bytes tells the change.
             auto* bits = static_cast<std::uint8_t*>(GlobalLock(GetRecordDib(list(), 0))) +
                          sizeof(BITMAPINFOHEADER) + 1024;
             // 640 is a multiple of 4, so rows have no padding and this whitens the first 40 rows
             // in storage.
             for (int i = 0; i < 640 * 40; ++i) bits[i] = 255;
             GlobalUnlock(GetRecordDib(list(), 0));
         }},
        {"pane size", [this] { SetWindowPos(pane, HWND(), 0, 0, 300, 200,
                                                         SWP_NOMOVE | SWP_NOZORDER); }},
        {"contrast", [this] { adjust(40, 0, 100); }},
        {"brightness", [this] { adjust(40, -30, 100); }},
        {"gamma", [this] { adjust(40, -30, 160); }},
        {"filter", [this] { RunImageTool(viewer, Context->paletteWindow, 123); }},
        {"turn", [this] { RunImageTool(viewer, Context->paletteWindow, 110); }},
        {"zoom",
         [this] {
             StartZoomRect(pane);
             const RECT region{100, 80, 260, 200};
             SetZoomRect(pane, &region, 0);
         }},
        {"zoom moved",
         [this] {
             // The same 160 x 120 size as before, moved by 40 and 20, so position alone has to
             // count as a change.
             const RECT region{140, 100, 300, 220};
             SetZoomRect(pane, &region, 0);
         }},
    };
    std::vector<std::uint32_t> before = painted();
    EXPECT_EQ(before, painted()) << "a redraw with nothing changed";
    for (const auto& c : cases) {
        c.change();
        // The ordinary redraw must come before painted_afresh(), which would drop a stale image
        // and hide the error.
        const std::vector<std::uint32_t> after = painted();
        EXPECT_NE(after, before) << c.input << ": the change is seen";
        EXPECT_EQ(after, painted_afresh()) << c.input << ": as drawn from nothing kept";
        before = after;
    }
}

} // namespace
