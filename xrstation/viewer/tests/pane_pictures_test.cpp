// What an image pane shows at 8 and 32 bits, against checked-in pictures:
// empty panes, a large radiograph fitted and scrolled, a 240-pixel image in
// the skin's frame and filling its pane, an 80-pixel image in its skin with
// the four last images, the zoom rectangle with its dotted frame, measured
// segments with their labels and a chain total, and the implant slices.
#include <cmath>
#include <string>

#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

constexpr int kPaneWidth = 380, kPaneHeight = 450;

// A radiograph of any size: a soft gradient, a bright crown with a darker
// canal, and a filling at full white, scaled to the image.
HGLOBAL radiograph(int width, int height) {
    return grey_image(width, height, [=](int x, int y) {
        const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
        const double dx = (u - 0.5) / 0.25, dy = (v - 0.45) / 0.35;
        int level = 40 + static_cast<int>(60 * u + 40 * v);
        if (dx * dx + dy * dy < 1) level = 170 + static_cast<int>(40 * (1 - dx * dx - dy * dy));
        if (std::abs(u - 0.5) < 0.02 && v < 0.6) level = 90;
        if (u > 0.4 && u < 0.6 && v > 0.75 && v < 0.85) level = 255;
        return level;
    });
}

class PanePictures : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        start(GetParam());
        CreateSharedGdiObjects(MainWindows.main); // the frames' pens and brushes
        viewer = open_viewer(kPaneWidth, kPaneHeight);
        single = pane(200);
        Context->fitToPane = 1;
        SetActiveWindow(viewer);
    }
    void TearDown() override {
        if (IsWindow(viewer)) DestroyWindow(viewer);
        for (HGLOBAL list : lists) GlobalFree(list);
        DeleteSharedGdiObjects();
        ViewerTest::TearDown();
    }
    void size_pane(int width, int height) {
        SetWindowPos(single, HWND(), 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    HGLOBAL show(HGLOBAL image, int level = 0) {
        HGLOBAL list = show_image(single, image);
        edit_record(list, 0, [&](RadioInfo& r) { r.level = static_cast<std::uint8_t>(level); });
        lists.push_back(list);
        return list;
    }
    ::testing::AssertionResult matches(const std::string& scene) {
        InvalidateRect(single, nullptr, TRUE);
        zw::test::pump();
        const std::string name = scene + "_" + std::to_string(GetParam()) + "bits.png";
        return zw::test::window_matches(single,
                                        std::string(ZW_VIEWER_TEST_DIR) + "/expected/" + name);
    }
    HWND viewer{}, single{};
    std::vector<HGLOBAL> lists;
};

TEST_P(PanePictures, EmptyPanesAndTheActiveOutline) {
    size_pane(200, 150);
    EXPECT_TRUE(matches("pane_empty"));
    SetPaneProp(single, pane_props::kActive, 1);
    EXPECT_TRUE(matches("pane_empty_active"));
}

TEST_P(PanePictures, ALargeRadiographFittedAndScrolledWithItsLevelBar) {
    size_pane(400, 300);
    show(radiograph(1600, 1200), 150);
    EXPECT_TRUE(matches("pane_fitted"));
    Context->fitToPane = 0;
    RECT client;
    GetClientRect(single, &client);
    SetScrollRange(single, SB_HORZ, 0, 1600 - client.right, FALSE);
    SetScrollRange(single, SB_VERT, 0, 1200 - client.bottom, FALSE);
    SetScrollPos(single, SB_HORZ, 600, FALSE);
    SetScrollPos(single, SB_VERT, 300, FALSE);
    EXPECT_TRUE(matches("pane_scrolled"));
}

TEST_P(PanePictures, A240PixelImageInItsFrameThenFillingThePane) {
    show(radiograph(240, 300));
    EXPECT_TRUE(matches("pane_small_framed"));
    Context->displayMode = 1;
    size_pane(320, 400);
    EXPECT_TRUE(matches("pane_small_filling"));
}

TEST_P(PanePictures, An80PixelImageInTheSkinWithTheFourLastImages) {
    HGLOBAL thumbs[4];
    for (int i = 0; i < 4; ++i) {
        thumbs[i] = grey_image(80, 100, [=](int x, int y) { return 40 + 50 * i + (x + y) % 20; });
        Context->lastImageThumbs[i] = thumbs[i];
    }
    show(radiograph(80, 100));
    EXPECT_TRUE(matches("pane_skin"));
    // A thumbnail freed meanwhile draws nothing.
    GlobalFree(thumbs[2]);
    EXPECT_TRUE(matches("pane_skin_stale_thumbnail"));
    for (int i : {0, 1, 3}) GlobalFree(thumbs[i]);
}

TEST_P(PanePictures, TheZoomRectangleEnlargedWithItsDottedFrame) {
    size_pane(400, 300);
    show(radiograph(1600, 1200), 150);
    StartZoomRect(single);
    EXPECT_TRUE(matches("pane_zoom"));
}

TEST_P(PanePictures, MeasuredSegmentsWithTheirLabelsAndAChainTotal) {
    size_pane(400, 300);
    HGLOBAL list = show(radiograph(800, 600), 150);
    edit_record(list, 0, [](RadioInfo& r) { // one pane pixel is 0.2 mm
        r.physical_width = 800;
        r.physical_height = 600;
    });
    SetMeasureMode(single, 1);
    // Fitted: nothing to scroll.
    SetScrollRange(single, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(single, SB_VERT, 0, 0, FALSE);
    auto measure = [&](int x1, int y1, int x2, int y2) {
        PaneMouseDown(single, 0, MAKELPARAM(x1, y1));
        PaneMouseMove(single, 0, MAKELPARAM((x1 + x2) / 2, (y1 + y2) / 2));
        PaneMouseMove(single, 0, MAKELPARAM(x2, y2));
        PaneMouseUp(single, 0, MAKELPARAM(x2, y2));
    };
    // A chain of three, each starting where the previous one ended, and one alone.
    measure(40, 60, 160, 60);
    measure(161, 61, 161, 200);
    measure(162, 201, 300, 250);
    measure(250, 40, 360, 120);
    EXPECT_TRUE(matches("pane_measurements"));
    FreeMeasurements(single);
}

TEST_P(PanePictures, TheImplantSliceOverlay) {
    size_pane(400, 300);
    HGLOBAL list = show(radiograph(800, 600), 150);
    make_implant_record(list, 11, 0); // slices centred at 94 and 294
    ImplantSlicesOn = 1;
    auto press = [&](int x) {
        PaneMouseDown(single, 0, MAKELPARAM(x, 150));
        PaneMouseUp(single, 0, MAKELPARAM(x, 150));
    };
    for (int i = 0; i < 3; ++i) press(10);
    for (int i = 0; i < 5; ++i) press(330);
    EXPECT_TRUE(matches("pane_implant_slices"));
    ImplantSlicesOn = 0;
}

INSTANTIATE_TEST_SUITE_P(Depths, PanePictures, ::testing::Values(8, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
