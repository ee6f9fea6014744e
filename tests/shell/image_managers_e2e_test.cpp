// The radiograph manager through the real program: two radiographs stored,
// the command bar's manager button, one image marked for deletion and the
// other for the archive with the mouse and the keyboard, OK: the one file
// gone, the other a stub beside its archive copy. The image manager over
// two stills: one exported through the save dialog answered by script
// (Pillow reads the copy), the other deleted on OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/test_files.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;

class ImageManagers : public ViewerCase {
  protected:
    std::optional<zw::control::WindowInfo> manager(const ProgramCase& c,
                                                   const std::string& caption = "Radiograph manager") {
        for (int tries = 0; tries < 200; ++tries) {
            for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
                if (w.parent == 0 && w.visible && w.text == caption) return w;
            usleep(50000);
        }
        return std::nullopt;
    }
    void click(const ProgramCase& c, std::uint32_t window, int id) {
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(window), "-c", std::to_string(id), "click"}, &said), 0) << said;
        ASSERT_TRUE(idle(c));
    }
};

TEST_P(ImageManagers, MarkedImagesAreDeletedAndArchivedOnOk) {
    ProgramCase c("managers_" + std::to_string(GetParam()));
    prepare(c);
    fs::create_directories(c.root() / "drive_c" / "ARCH");
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary | std::ios::app) << "ARCHIVEPATH=C:\\ARCH\\\r\n";
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(expose(c, xray_folder(c) / "002.TIF"));
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u);
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", "114", "click"}, &said), 0) << said;
    const auto dialog = manager(c);
    ASSERT_TRUE(dialog) << "the radiograph manager";
    ASSERT_TRUE(idle(c));
    // The first item (selected at opening) to delete, the next one (Down
    // in the list) to archive.
    ASSERT_NO_FATAL_FAILURE(click(c, dialog->handle, 205));
    ASSERT_EQ(c.zwsend({"-w", std::to_string(dialog->handle), "-c", "101", "key", "DOWN"}), 0);
    ASSERT_TRUE(idle(c));
    ASSERT_NO_FATAL_FAILURE(click(c, dialog->handle, 204));
    ASSERT_NO_FATAL_FAILURE(click(c, dialog->handle, 1));

    const fs::path one = xray_folder(c) / "001.TIF", two = xray_folder(c) / "002.TIF";
    for (int tries = 0; tries < 100 && fs::exists(one) && fs::exists(two); ++tries) usleep(50000);
    ASSERT_NE(fs::exists(one), fs::exists(two)) << "exactly one radiograph deleted";
    const fs::path kept = fs::exists(one) ? one : two;
    // The archive copy: the patient's number in five digits, then the name.
    const std::string patient = xray_folder(c).filename().string();
    const fs::path copy = c.root() / "drive_c" / "ARCH" / "XRAY" /
                          (std::string(5 - patient.size(), '0') + patient + kept.filename().string());
    ASSERT_TRUE(fs::exists(copy)) << copy;
    EXPECT_LT(fs::file_size(kept), fs::file_size(copy)) << "the local file is the archive's stub";
    ASSERT_TRUE(idle(c));
    end(c);
}

TEST_P(ImageManagers, AStillIsExportedAndAnotherDeletedOnOk) {
    ProgramCase c("image_manager_" + std::to_string(GetParam()));
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    end(c);
    // Two stills in the patient's image folder, listed at the next opening.
    const fs::path stills = c.root() / "drive_c" / "ZENLAW" / "IMAGE" / "1";
    fs::create_directories(stills);
    for (const char* name : {"001.TIF", "002.TIF"}) fs::copy_file(xray_folder(c) / "001.TIF", stills / name);
    fs::create_directories(c.root() / "drive_c" / "OUT");
    ASSERT_NO_FATAL_FAILURE(start_with_patient(c));
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u);
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", "113", "click"}, &said), 0) << said;
    const auto dialog = manager(c, "Image manager");
    ASSERT_TRUE(dialog) << "the image manager";
    ASSERT_TRUE(idle(c));
    c.answer("common GetSaveFileName IDOK \"C:\\\\OUT\\\\still\"\n");
    ASSERT_NO_FATAL_FAILURE(click(c, dialog->handle, 210));
    const fs::path exported = c.root() / "drive_c" / "OUT" / "still.tif";
    for (int tries = 0; tries < 100 && !fs::exists(exported); ++tries) usleep(50000);
    radfiles::test::Decoded copy;
    ASSERT_TRUE(radfiles::test::pil_decode(exported, copy)) << "Pillow reads the exported still";
    EXPECT_GT(copy.width, 0u);
    ASSERT_NO_FATAL_FAILURE(click(c, dialog->handle, 205));
    ASSERT_NO_FATAL_FAILURE(click(c, dialog->handle, 1));
    for (int tries = 0; tries < 100 && fs::exists(stills / "001.TIF") && fs::exists(stills / "002.TIF"); ++tries)
        usleep(50000);
    EXPECT_NE(fs::exists(stills / "001.TIF"), fs::exists(stills / "002.TIF")) << "exactly one still deleted";
    ASSERT_TRUE(idle(c));
    end(c);
}

// The viewer's properties tool: the dialog answered by script with a new
// tooth (Universal 30, FDI 46) and Store; the pane's tooth caption follows.
TEST_P(ImageManagers, ThePropertiesToolMovesTheRadiographToAnotherTooth) {
    ProgramCase c("properties_" + std::to_string(GetParam()));
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane) << "the viewer's pane";
    const std::string before = control_text(c, pane->parent, 106);
    const std::uint32_t palette = tools_palette(c, pane->parent, 315);
    ASSERT_NE(palette, 0u) << "the tools palette with its properties button";
    c.answer("dialog #755 106=30 8 IDCANCEL\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(palette), "post", "WM_COMMAND", "315"}), 0);
    ASSERT_TRUE(idle(c));
    bool stored = false;
    for (const auto& box : c.shown()) stored |= box.kind == "Dialog" && box.name == "#755";
    EXPECT_TRUE(stored) << "the properties dialog";
    std::string after;
    for (int tries = 0; tries < 100 && (after = control_text(c, pane->parent, 106)) == before; ++tries) usleep(50000);
    EXPECT_NE(after.find("30"), std::string::npos) << "was " << before << ", now " << after;
    ASSERT_TRUE(idle(c));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageManagers, ::testing::Values(32), depth_name);

} // namespace
