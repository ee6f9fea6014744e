// The viewer as it shows its records at 8 and 32 bits, against checked-in
// pictures: one radiograph, two compared, four bitewings; and the grey
// wedge lying and standing.
#include <string>
#include <vector>

#include "app_palette.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer_modes.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/window.h"
#include "window_fixture.h"
#include "window_shapes.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// A landscape radiograph: a gradient with a bright band whose place tells
// the records apart.
HGLOBAL band_image(int width, int height, int band) {
    // The ramp stays below the band: at 600 x 400 its brightest pixel is 30 + 119 + 39 = 188,
    // against 235. The band returns every 200 columns, so band 0 covers columns 0 to 39, 200 to
    // 239 and 400 to 439. Only bands 0 to 4 ever match.
    return grey_image(width, height, [=](int x, int y) {
        const int level = 30 + 120 * x / width + 40 * y / height;
        return (x / 40) % 5 == band ? 235 : level;
    });
}

// The parameter is the colour depth. It is passed to open() and also ends the name of the expected
// picture, so each depth is compared with pictures of its own.
class ViewerPictures : public ViewerWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        open(GetParam());
        CreateSharedGdiObjects(MainWindows.main);
        SetWindowPos(viewer, HWND(), 0, 0, 520, 420, SWP_NOZORDER);
    }
    void TearDown() override {
        // The panes let go of their records before the lists below are freed, because the lists
        // belong to this fixture and not to the viewer. The guards cover a SetUp that failed
        // before there was a window.
        if (Context && IsWindow(viewer))
            for (int id : pane_ids::kAll) SetPaneRecord(GetDlgItem(viewer, id), HGLOBAL(1), 0);
        for (HGLOBAL list : lists) {
            // The record holds its image only as a number, so freeing the list alone would leak
            // the pixels.
            edit_record(list, 0, [](RadioInfo& r) {
                if (r.working_image) GlobalFree(HGLOBAL(r.working_image));
                r.working_image = 0;
            });
            GlobalFree(list);
        }
        ViewerWindowTest::TearDown();
        // Comes after the base TearDown, which closes the viewer, so no viewer window is left to
        // paint with the deleted objects.
        DeleteSharedGdiObjects();
    }
    void show(int id, HGLOBAL image) {
        // The list is kept in the fixture because the pane shows it until TearDown, long after
        // this call returns.
        lists.push_back(record_list(1, [&](RadioInfo& r, int) { r.working_image = image.value; }));
        SetPaneRecord(GetDlgItem(viewer, id), lists.back(), 0);
    }
    ::testing::AssertionResult matches(HWND window, const std::string& scene) {
        // Everything is invalidated and erased, children included, and the paint messages are run
        // before the comparison, so nothing from an earlier scene stays in the picture. The scene
        // "viewer_single" at 8 bits is compared with viewer_single_8bits.png.
        RedrawWindow(window, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        zw::test::pump();
        const std::string name = scene + "_" + std::to_string(GetParam()) + "bits.png";
        return zw::test::window_matches(window,
                                        std::string(ZW_VIEWER_TEST_DIR) + "/expected/" + name);
    }
    std::vector<HGLOBAL> lists;
};

TEST_P(ViewerPictures, OneRadiographTwoComparedAndFourBitewings) {
    show(pane_ids::kSingle, band_image(600, 400, 0));
    SetViewerMode(viewer, 0);
    // Sized after the mode change, so the picture has these dimensions whatever the switch did to
    // the window.
    SetWindowPos(viewer, HWND(), 0, 0, 520, 420, SWP_NOZORDER);
    EXPECT_TRUE(matches(viewer, "viewer_single"));

    SetViewerMode(viewer, 1);
    // Only the second pane is filled. The band 0 record given to the single pane above stays in
    // place.
    show(pane_ids::kCompareSecond, band_image(600, 400, 2));
    SetWindowPos(viewer, HWND(), 0, 0, 620, 300, SWP_NOZORDER);
    EXPECT_TRUE(matches(viewer, "viewer_comparison"));

    SetViewerMode(viewer, 2);
    show(802, band_image(600, 400, 1));
    show(803, band_image(600, 400, 3));
    show(804, band_image(600, 400, 4));
    SetWindowPos(viewer, HWND(), 0, 0, 620, 460, SWP_NOZORDER);
    EXPECT_TRUE(matches(viewer, "viewer_bitewings"));
}

TEST_P(ViewerPictures, GreyWedgeLyingAndStanding) {
    for (const auto& [name, width, height] : std::vector<std::tuple<std::string, int, int>>{
             {"wedge_lying", 256, 32}, {"wedge_standing", 32, 192}}) {
        HWND wedge = CreateWindowEx(0, Context->greyWedgeClass, "", WS_POPUP | WS_VISIBLE, 10, 10,
                                    width, height, HWND(), HMENU(), Modules.program, nullptr);
        ASSERT_TRUE(wedge);
        EXPECT_TRUE(matches(wedge, name));
        // The animated half follows the display table; the static half stays.
        UpdateDisplayLut(wedge, 0x02, 0, 0, 100);
        EXPECT_TRUE(matches(wedge, name + "_negative"));
        // Puts the table's flag back before the next wedge, whose first picture must not be a
        // negative.
        UpdateDisplayLut(wedge, 0, 0, 0, 100);
        DestroyWindow(wedge);
    }
}

TEST_P(ViewerPictures, PaletteAndCommandBarInEachShape) {
    show(pane_ids::kSingle, band_image(600, 400, 0));
    HWND palette = Context->paletteWindow;
    HWND bar = OpenCommandBar(1, ToolWindowParent);
    ASSERT_TRUE(palette);
    ASSERT_TRUE(bar);
    ShowWindow(bar, SW_SHOW);
    // The boxes and radios as a fitted single view with the backdrop shows them.
    CheckDlgButton(palette, 103, BST_CHECKED);
    CheckDlgButton(palette, 121, BST_CHECKED);
    CheckDlgButton(palette, 320, BST_UNCHECKED);
    CheckRadioButton(palette, 107, 109, 107);
    const std::vector<std::tuple<HWND, int, std::string>> shapes = {
        {palette, 775, "palette_narrow"}, {palette, 773, "palette_middle"},
        {palette, 774, "palette_wide"},   {bar, 760, "bar_narrow"},
        {bar, 761, "bar_middle"},         {bar, 759, "bar_wide"}};
    // Each shape gives one picture, and each palette shape a second, adjusted one: nine in all at
    // each depth.
    for (const auto& [window, shape, name] : shapes) {
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        ASSERT_TRUE(GetShapeRect(window, shape, &w, &h));
        SetWindowPos(window, HWND_TOP, 0, 0, w, h, SWP_NOMOVE);
        SetActiveWindow(window);
        // Without a focused control, no caret or focus rectangle can get into the picture.
        SetFocus(HWND());
        EXPECT_TRUE(matches(window, name));
        if (window != palette) continue;
        // Adjusted: "C<contrast><tab>L<brightness>", the tab expanded and the
        // brightness whole beside the close button.
        ShowContrastBrightness(palette, -12, 25);
        EXPECT_TRUE(matches(window, name + "_adjusted"));
        // Back to zero, or the next palette shape would start its plain picture with the adjusted
        // text.
        ShowContrastBrightness(palette, 0, 0);
    }
    DestroyWindow(bar);
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewerPictures, ::testing::Values(8, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
