// Drawings through the real program: annotation mode turned on from the
// tools palette over a 640 x 480 exposure, a stroke, a rectangle and a
// text drawn with the mouse and the keyboard, saved with the palette's save
// button; after a restart the tooth's radiograph shows them again. New
// drawings given up on leaving (question 31022 answered Yes) leave the
// stored ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "viewer_case.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using radfiles::test::Decoded;

// Writes the test picture as tiles of 40 by 40 pixels, so that 640 x 480 gives 16 columns and 12
// rows.
void write_tiles(const ProgramCase& c, int width, int height) {
    write_grey_bmp(c.root() / "drive_c" / "marked.bmp", width, height, [](int x, int y) {
        const int tx = x / 40, ty = y / 40;
        // The greys run from 40 to 200 in steps of 20, which fits a byte: at x = 85, y = 40, tx is
        // 2 and ty is 1, (14 + 3) % 9 is 8, and the grey is 200. A step of 7 across or 3 down is
        // no multiple of 9, so tiles that share a side differ in grey.
        return static_cast<std::uint8_t>(40 + ((tx * 7 + ty * 3) % 9) * 20);
    });
}

// Window lookups, input and dumps shared by both tests. The helpers check with EXPECT, since
// ASSERT does not compile in a function that returns a value; a failed step is therefore recorded
// and the test goes on, and the tests themselves assert what later steps depend on.
class ViewerAnnotations : public ViewerCase {
  protected:
    // Each call lists the windows anew, so the result is a snapshot of that moment. It is empty
    // when the list could not be had as well as when no such control exists.
    std::optional<zw::control::WindowInfo> child(const ProgramCase& c, std::uint32_t parent,
                                                 int id) {
        if (const auto windows = windows_of(c))
            for (const auto& w : *windows)
                if (w.parent == parent && w.id == id) return w;
        return std::nullopt;
    }
    // Matches the whole caption and skips hidden windows; 0 stands for not found, which the tests
    // also use to see that a palette has closed.
    std::uint32_t top_level(const ProgramCase& c, const std::string& text) {
        if (const auto windows = windows_of(c))
            for (const auto& w : *windows)
                if (w.parent == 0 && w.visible && w.text == text) return w.handle;
        return 0;
    }
    // Waits for the program to be idle after the input, so that the next lookup or dump sees its
    // effect.
    void send(const ProgramCase& c, const std::vector<std::string>& args) {
        std::string said;
        EXPECT_EQ(c.zwsend(args, &said), 0) << said;
        EXPECT_TRUE(c.idle());
    }
    // The point is relative to the window whose handle is given; a control is clicked through its
    // own handle, without the -c option.
    void click_at(const ProgramCase& c, std::uint32_t window, int x, int y) {
        send(c, {"-w", std::to_string(window), "click", std::to_string(x), std::to_string(y)});
    }
    // The picture stays on disk under its name, and picture_matches later finds it by the same
    // name, so a name must not be used again within a case before that comparison.
    Decoded dump(const ProgramCase& c, std::uint32_t window, const std::string& name) {
        Decoded d;
        const auto got = zw::test::picture_dump_path(name);
        EXPECT_EQ(c.zwsend({"-w", std::to_string(window), "dump", got.string()}), 0);
        EXPECT_TRUE(radfiles::test::pil_decode(got, d)) << "the dump";
        return d;
    }
    // The parameter of the suite, 32 or 8, as text: it keeps the cases and the expected pictures
    // of the two depths apart.
    std::string bits() const { return std::to_string(GetParam()); }
};

// The same pixels inside a margin: the pane's frame, green while it is the
// active one, is left out.
bool same_inside(const Decoded& a, const Decoded& b, int margin = 3) {
    // Pictures of different size count as different; the check also keeps the index below valid
    // for both.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return false;
    // Here x counts bytes, three to a pixel: with a width of 100 and a margin of 3 it runs from 9
    // to 290, the pixels 3 to 96. The casts keep the limits signed, so a picture smaller than its
    // margins gives no rounds instead of a huge limit.
    for (int y = margin; y < static_cast<int>(a.height) - margin; ++y)
        for (int x = margin * 3; x < (static_cast<int>(a.width) - margin) * 3; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.width * 3 + x;
            if (a.pixels[i] != b.pixels[i]) return false;
        }
    return true;
}

TEST_P(ViewerAnnotations, DrawingsSavedInTheRadiographShowAfterARestart) {
    ProgramCase c("viewer_annotations_" + bits());
    prepare(c);
    set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    set_setting(c, "XrayDessin", "Position", "0, 900, 10, 1020, 300");
    write_tiles(c, 640, 480);
    first_exposure(c);
    close_tooth_browser(c);
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer came up";
    const std::uint32_t viewer = pane->parent;
    const std::uint32_t tools = tools_palette(c, viewer, 322);
    ASSERT_NE(tools, 0u) << "the tools palette";
    send(c, {"-w", std::to_string(tools), "-c", "322", "click"});
    const std::uint32_t drawing = top_level(c, "Drawing");
    ASSERT_NE(drawing, 0u) << "the annotation palette";
    const auto list = child(c, drawing, 101);
    ASSERT_TRUE(list) << "its tool list";
    // Every point on the pane is a fraction of this size, also after the restart, where
    // same_inside accepts only a pane of the same size.
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    const int lw = list->right - list->left;
    // The pane before any drawing, against which the drawn one must differ.
    const Decoded plain = dump(c, pane->handle, "viewer_annotations_plain");

    const auto colours = child(c, drawing, 102);
    ASSERT_TRUE(colours) << "its colours";
    click_at(c, colours->handle, (colours->right - colours->left) * 7 / 8, 4); // red
    // No tool is clicked before this drag: the stroke relies on the tool that is current when the
    // palette opens.
    send(c, {"-w", std::to_string(pane->handle), "drag", std::to_string(w / 4),
             std::to_string(h / 4), std::to_string(w / 2), std::to_string(h / 3)});
    // The list has three columns, so 5/6 of its width is the middle of the third and 1/2 the
    // middle of the second: 75 and 45 for a width of 90.
    click_at(c, list->handle, lw * 5 / 6, 10); // rectangle: third column, first row
    send(c, {"-w", std::to_string(pane->handle), "drag", std::to_string(w / 2),
             std::to_string(h / 2), std::to_string(w * 3 / 4), std::to_string(h * 3 / 4)});
    click_at(c, list->handle, lw / 2, 44); // text: second column, second row
    // The click opens an edit control that is a child of the viewer, not of the pane, hence the
    // parent in the lookups of 600.
    click_at(c, pane->handle, w / 8, h * 2 / 3);
    ASSERT_TRUE(child(c, viewer, 600)) << "the text edit";
    send(c, {"-w", std::to_string(viewer), "-c", "600", "type", "Carie"});
    // A click elsewhere on the pane ends the typing and removes the edit; it has to come before
    // the save for the text to be among the drawings.
    click_at(c, pane->handle, w * 7 / 8, h / 8);
    EXPECT_FALSE(child(c, viewer, 600)) << "the text stored";
    send(c, {"-w", std::to_string(drawing), "-c", "8", "click"});
    const std::string name = "viewer_annotations_" + bits();
    // Used twice: compared with the expected picture now, and kept in memory as the measure for
    // the pane after the restart.
    const Decoded drawn = dump(c, pane->handle, name);
    EXPECT_NE(drawn.pixels, plain.pixels) << "the drawings show";
    EXPECT_TRUE(zw::test::picture_matches(zw::test::picture_dump_path(name),
                                          fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")));
    end(c);

    // After a restart the tooth's radiograph window opens it in the viewer;
    // the tools palette's box 320 shows its drawings.
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_TRUE(open_tooth_radiograph(c));
    // The restarted program has new windows, so the pane and the palettes are looked up again; the
    // handles from before the restart no longer apply.
    const auto again = find_window(c, "XPANEIMG", 200);
    close_tooth_browser(c);
    const std::uint32_t tools2 = tools_palette(c, again->parent, 320);
    ASSERT_NE(tools2, 0u);
    send(c, {"-w", std::to_string(tools2), "-c", "320", "click"});
    EXPECT_TRUE(same_inside(dump(c, again->handle, name + "_again"), drawn))
        << "the stored drawings as they were drawn";

    // New drawings given up on leaving: the stored ones stay.
    send(c, {"-w", std::to_string(tools2), "-c", "322", "click"});
    const std::uint32_t drawing2 = top_level(c, "Drawing");
    ASSERT_NE(drawing2, 0u);
    send(c, {"-w", std::to_string(again->handle), "drag", std::to_string(w / 8),
             std::to_string(h / 8), std::to_string(w / 3), std::to_string(h / 2)});
    // The answer is laid ready before the close is posted, because the question comes up while the
    // palette is closing.
    c.answer("box IDYES");
    send(c, {"-w", std::to_string(drawing2), "post", "WM_CLOSE"});
    EXPECT_EQ(top_level(c, "Drawing"), 0u) << "the palette closed";
    // Either wording of the question will do; the boxes shown are searched for both.
    bool asked = false;
    for (const auto& box : c.shown()) asked = asked || box.text.find("given up") != std::string::npos ||
                                              box.text.find("give them up") != std::string::npos;
    EXPECT_TRUE(asked) << "question 31022";
    // Compared with the saved drawings and not with the plain pane: only the new stroke may be
    // gone.
    EXPECT_TRUE(same_inside(dump(c, again->handle, name + "_given_up"), drawn));
    end(c);
}

// Implants: a model folder beside the program, the palette's "Implants"
// button, a click on the pane lays an implant of the folder's model, a drag
// by its lower third turns it; saved, it shows at its place and angle after
// a restart.
TEST_P(ViewerAnnotations, AnImplantPlacedAndTurnedShowsAfterARestart) {
    ProgramCase c("viewer_implants_" + bits());
    prepare(c);
    set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    set_setting(c, "XrayDessin", "Position", "0, 820, 10, 940, 300");
    // The folder and its model are in place before the exposure brings up the viewer.
    const fs::path models = c.program_folder() / "implants models";
    fs::create_directories(models);
    {
        // The block closes the stream, so the whole file is on disk before the program goes on;
        // binary mode keeps the line ends as written.
        std::ofstream model(models / "Vis.INI", std::ios::binary);
        // Short and thin, so that it lies well inside a small sensor's image.
        model << "[Vis.INI]\r\nNAME=Vis test\r\nNUMBER=0\r\nNBPOLY=3\r\n"
                 "HEIGHTMIN=30\r\nHEIGHTMAX=50\r\nDIAMETERMIN=20\r\nDIAMETERMAX=30\r\n"
                 "POLY1=5,0,3,0,14,0,16,16,1,16,3,0\r\n"
                 "POLY2=5,0,1,51,1,16,16,16,16,51,1,51\r\n"
                 "POLY3=5,0,1,51,5,57,12,57,16,51,1,51\r\n";
    }
    write_tiles(c, 640, 480);
    first_exposure(c);
    close_tooth_browser(c);
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer came up";
    const std::uint32_t tools = tools_palette(c, pane->parent, 322);
    ASSERT_NE(tools, 0u) << "the tools palette";
    send(c, {"-w", std::to_string(tools), "-c", "322", "click"});
    const std::uint32_t drawing = top_level(c, "Drawing");
    ASSERT_NE(drawing, 0u) << "the annotation palette";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    const Decoded plain = dump(c, pane->handle, "viewer_implants_plain");
    const auto colours = child(c, drawing, 102);
    ASSERT_TRUE(colours) << "its colours";
    click_at(c, colours->handle, (colours->right - colours->left) * 7 / 8, 4); // red

    send(c, {"-w", std::to_string(drawing), "-c", "1000", "click"});
    const std::uint32_t implants = top_level(c, "Implants");
    ASSERT_NE(implants, 0u) << "the implant window";
    const auto names = child(c, implants, 112);
    ASSERT_TRUE(names) << "its model list";
    // The list shows the NAME entry of the model and not its file name, Vis.
    EXPECT_EQ(names->text, "Vis test") << "the folder's model, not the built-in ones";

    click_at(c, pane->handle, w / 2, h / 2);
    const Decoded placed = dump(c, pane->handle, "viewer_implants_placed");
    // The implant's extent: where the pane changed.
    int top = h, bottom = -1;
    // The three outer pixels are skipped, as in same_inside, so a change of the frame's colour
    // does not count. Without any change top stays h and bottom stays -1.
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * placed.width + x) * 3;
            // Two of the three bytes are enough: a grey has equal bytes, so a colour whose first
            // two differ must change at least one of them.
            if (placed.pixels[i] != plain.pixels[i] || placed.pixels[i + 1] != plain.pixels[i + 1]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // Fatal, because the drag below is worked out from this extent: with top 100 and bottom 180 it
    // starts at y = 170, inside the lower third, which begins near 153.
    ASSERT_GT(bottom, top) << "the implant shows";
    // The implant reaches both above and below the clicked point, so it lies around the click and
    // does not hang from it.
    EXPECT_LT(top, h / 2);
    EXPECT_GT(bottom, h / 2);
    // Its lower third taken and drawn to the right of its centre.
    send(c, {"-w", std::to_string(pane->handle), "drag", std::to_string(w / 2),
             std::to_string(bottom - (bottom - top) / 8), std::to_string(w / 2 + 120), std::to_string(h / 2)});
    send(c, {"-w", std::to_string(drawing), "-c", "8", "click"});
    const std::string name = "viewer_implants_" + bits();
    // Dumped after the turn and the save; it must differ from the implant as first placed, and the
    // pane after the restart must equal it.
    const Decoded turned = dump(c, pane->handle, name);
    EXPECT_NE(turned.pixels, placed.pixels) << "the implant turned";
    EXPECT_TRUE(zw::test::picture_matches(zw::test::picture_dump_path(name),
                                          fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")));
    end(c);

    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_TRUE(open_tooth_radiograph(c));
    const auto again = find_window(c, "XPANEIMG", 200);
    close_tooth_browser(c);
    const std::uint32_t tools2 = tools_palette(c, again->parent, 320);
    ASSERT_NE(tools2, 0u);
    send(c, {"-w", std::to_string(tools2), "-c", "320", "click"});
    EXPECT_TRUE(same_inside(dump(c, again->handle, name + "_again"), turned))
        << "the stored implant at its place and angle";
    end(c);
}

// Both tests run once at each depth.
INSTANTIATE_TEST_SUITE_P(Depths, ViewerAnnotations, ::testing::Values(32, 8), depth_name);

} // namespace
