// Drawings over a pane at 8 and 32 bits under the test font, against
// checked-in pictures: every kind with one selected, on a mirrored and on a
// turned image, in the skin's frame; and the palette.
#include <string>

#include "annotation_list.h"
#include "annotation_paint.h"
#include "annotation_state.h"
#include "annotation_tools.h"
#include "pane_fixture.h"
#include "pane_tools.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer_fixture.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// Paints drawings in a viewer pane and compares the window with checked-in pictures, once per
// colour depth given as the test parameter. SetUp creates the GDI objects and the symbol font and
// opens the windows before anything is drawn; show() then puts a gradient image in the pane and
// adds one drawing of each kind, and matches() repaints and compares. The lists made by show() are
// kept until TearDown, which frees their drawings, images and list blocks.
class AnnotationPictures : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        start(GetParam());
        CreateSharedGdiObjects(MainWindows.main);
        AnnotationTools = {};
        viewer = open_viewer(400, 300);
        single = pane(200);
        Context->fitToPane = 1;
        StandinPalette& tools = open_palette();
        CheckDlgButton(tools.window, 320, BST_CHECKED);
        CreateScreenSymbolFont();
    }
    void TearDown() override {
        CancelAnnotationMode();
        if (IsWindow(viewer)) DestroyWindow(viewer);
        if (IsWindow(Context->paletteWindow)) DestroyWindow(Context->paletteWindow);
        for (HGLOBAL l : lists) {
            // The record is read out first, since its drawings and image are known through the
            // list block that is freed last.
            const RadioInfo r = read_record(l, 0);
            FreeAnnotationList(HGLOBAL(r.annotations));
            GlobalFree(HGLOBAL(r.working_image));
            GlobalFree(l);
        }
        AnnotationTools = {};
        ViewerTest::TearDown();
    }
    void show(int w, int h, int orientation) {
        lists.push_back(show_image(single, grey_image(w, h, [=](int x, int y) {
            return 60 + (x * 120 / w) + (y * 60 / h);
        })));
        // Drawn on the image as it came, then the image turned or mirrored.
        edit_record(lists.back(), 0, [&](RadioInfo& r) {
            // The code is set after drawing: the add functions convert with the code in force, so
            // setting it first would cancel out in the picture. Here the coordinates stay as drawn
            // and the painter has to apply the code; at width 400, code 3 shows x 100 at 300.
            draw(r, w, h);
            r.orientation = static_cast<std::uint8_t>(orientation);
        });
    }
    // One drawing of every kind, in stored-image pixels spread over the image.
    static void draw(RadioInfo& r, int w, int h) {
        // Positions are percentages: (60, 10) is pixel (240, 30) at 400 x 300.
        auto at = [&](int px, int py) { return POINT{px * w / 100, py * h / 100}; };
        AnnotationTools.pen_width = 3;
        AnnotationTools.tool = annotation::kStroke;
        AnnotationTools.colour = 12;
        AddAnnotationObject(r);
        // Twenty-one points in a zigzag: y steps through 10, 13, 16 and 19 percent and falls back.
        for (int i = 0; i <= 20; ++i) {
            const POINT p = at(5 + i * 2, 10 + (i % 4) * 3);
            AppendAnnotationPoint(r, p.x, p.y);
        }
        AnnotationTools.tool = annotation::kLine;
        AnnotationTools.colour = 14;
        AddAnnotationObject(r);
        AppendAnnotationPoint(r, at(60, 10).x, at(60, 10).y);
        AppendAnnotationPoint(r, at(95, 40).x, at(95, 40).y);
        AnnotationTools.tool = annotation::kRectangle;
        AnnotationTools.colour = 10;
        AddBoxObject(at(10, 40).x, at(10, 40).y, at(40, 70).x, at(40, 70).y, r);
        AnnotationTools.tool = annotation::kEllipse;
        AnnotationTools.colour = 9;
        AnnotationTools.pen_width = 1;
        AddBoxObject(at(55, 50).x, at(55, 50).y, at(90, 80).x, at(90, 80).y, r);
        AnnotationTools.tool = annotation::kText;
        AnnotationTools.colour = 0;
        AddTextString("Carie", at(12, 80).x, at(12, 80).y, r);
        AnnotationTools.colour = 13;
        AddSymbolObject(232, at(45, 20).x, at(45, 20).y, 32, 32, r);
    }
    ::testing::AssertionResult matches(HWND window, const std::string& scene) {
        // Invalidating just marks the window for repainting, so the messages are pumped before it
        // is compared.
        InvalidateRect(window, nullptr, TRUE);
        zw::test::pump();
        const std::string name = scene + "_" + std::to_string(GetParam()) + "bits.png";
        return zw::test::window_matches(window, std::string(ZW_VIEWER_TEST_DIR) +
                                                    "/../annotations/tests/expected/" + name);
    }
    HWND viewer{}, single{};
    std::vector<HGLOBAL> lists;
};

TEST_P(AnnotationPictures, EveryKindWithOneSelected) {
    show(400, 300, 0);
    // Object 3 is the rectangle, by the order in draw().
    AnnotationTools.selected = 3;
    EXPECT_TRUE(matches(single, "annotations_all"));
}

TEST_P(AnnotationPictures, DrawingsFollowAMirroredAndATurnedImage) {
    show(400, 300, 3);
    EXPECT_TRUE(matches(single, "annotations_mirrored"));
    show(400, 300, 1);
    EXPECT_TRUE(matches(single, "annotations_turned"));
}

TEST_P(AnnotationPictures, ASmallImageInTheSkinsFrame) {
    // Frame and image have the same size, so the drawings are shifted by (100, 20) but not scaled.
    Context->smallImageFrame = {100, 20, 300, 270};
    show(200, 250, 0);
    EXPECT_TRUE(matches(single, "annotations_skin"));
}

TEST_P(AnnotationPictures, ThePalette) {
    // The call has to come first, as it fills in AnnotationTools.palette with the window to
    // compare.
    ASSERT_EQ(ShowAnnotationPalette(viewer, 1), 1);
    EXPECT_TRUE(matches(AnnotationTools.palette, "annotation_palette"));
}

INSTANTIATE_TEST_SUITE_P(Depths, AnnotationPictures, ::testing::Values(32, 8),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
