// The acquisition panel's import and panoramic buttons through the real
// program: the chosen file, or the panoramic library's exposure taken
// from outside, comes up in the viewer and is stored in the patient's
// radiograph folder with the source's pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "device_road.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using device_road::wait_for;
using device_road::panel_of;

constexpr int kImportButton = 120;
constexpr int kPanoramicButton = 503;

// "<width> <height> <grey at x=10,y=5> <grey at width-10,y=5>" of a stored file.
std::string pixel_summary(const fs::path& file) {
    return test_support::command_output(
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "i = Image.open(sys.argv[1]).convert('L'); w, h = i.size; "
        "print(w, h, i.getpixel((10, 5)), i.getpixel((w - 10, 5)))\" '" +
        file.string() + "'");
}

class SourcesRoad : public ViewerCase {};

TEST_P(SourcesRoad, AnImportedFileIsStoredForThePickedTooth) {
    ProgramCase c("sources_import_" + std::to_string(GetParam()));
    prepare(c);
    fs::create_directories(c.root() / "drive_c" / "IMPORTS");
    write_marked_bmp(c.root() / "drive_c" / "IMPORTS" / "MARKED.BMP");
    set_setting(c, "Radios", "arcsup", "0");
    start_with_patient(c);
    pick_upper_tooth(c);
    const std::uint32_t panel = panel_of(c);
    ASSERT_NE(panel, 0u);
    c.answer("common GetOpenFileName IDOK C:\\IMPORTS\\MARKED.BMP\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND",
                        std::to_string(kImportButton)}),
              0);
    ASSERT_TRUE(wait_for(xray_folder(c) / "001.TIF"));
    EXPECT_EQ(bright_quarter(xray_folder(c) / "001.TIF"), "TL");
    for (int tries = 0; tries < 1200; ++tries) {
        const auto pane = find_window(c, "XPANEIMG", 200);
        if (pane && pane->visible) break;
        usleep(50000);
    }
    const auto pane = find_window(c, "XPANEIMG", 200);
    EXPECT_TRUE(pane && pane->visible) << "the viewer came up";
    EXPECT_EQ(setting(c, "Import", "Import"), "C:\\IMPORTS");
    end(c);
}

// The panel's panoramic button pressed, then `text` sent to the unit's window
// of `window_class` until it answers 1 (the window comes up in its time).
::testing::AssertionResult press_panoramic_then_send(ProgramCase& c, const std::string& window_class,
                                                     const std::string& text) {
    const std::uint32_t panel = panel_of(c);
    if (panel == 0) return ::testing::AssertionFailure() << "no acquisition panel";
    if (c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND",
                  std::to_string(kPanoramicButton)}) != 0)
        return ::testing::AssertionFailure() << "the panoramic button not pressed";
    std::string answer;
    for (int tries = 0; tries < 1200 && answer != "1\n"; ++tries) {
        c.zwsend({"settext", window_class, text}, &answer);
        if (answer != "1\n") usleep(50000);
    }
    if (answer != "1\n") return ::testing::AssertionFailure() << window_class << " answered " << answer;
    return ::testing::AssertionSuccess();
}

TEST_P(SourcesRoad, APanoramicExposureFromTheUnitsLibraryIsStored) {
    ProgramCase c("sources_kvex_" + std::to_string(GetParam()));
    c.link_into_program("KVEX32.DLL", "KVEX32.DLL");
    prepare(c);
    set_setting(c, "Radios", "DigiPan", "5");
    start_with_patient(c);
    ASSERT_TRUE(press_panoramic_then_send(c, "Kvex32Expose", "expose"))
        << "the unit's exposure window took the exposure";
    const fs::path stored = xray_folder(c) / "001.JPG";
    ASSERT_TRUE(wait_for(stored));
    // The library's image: 1200 x 600, grey 40 at the left rising to 200.
    std::istringstream summary(pixel_summary(stored));
    int width = 0, height = 0, left = 0, right = 0;
    summary >> width >> height >> left >> right;
    EXPECT_EQ(width, 1200);
    EXPECT_EQ(height, 600);
    EXPECT_NEAR(left, 41, 3);
    EXPECT_NEAR(right, 198, 3);
    end(c);
}

TEST_P(SourcesRoad, ADigipanExposureThroughItsServerIsStored) {
    ProgramCase c("sources_digipan_" + std::to_string(GetParam()));
    c.link_into_program("trophypanolink.DLL", "trophypanolink.DLL");
    c.link_into_program("zwdgp16.exe", "zwdgp16.exe");
    prepare(c);
    set_setting(c, "Radios", "DigiPan", "1");
    start_with_patient(c);
    ASSERT_TRUE(press_panoramic_then_send(c, "DigipanSvrClass", "sim expose 3 P 0 2 1 72 10 14500 -7"))
        << "the server's acquisition window took the exposure";
    const fs::path stored = xray_folder(c) / "001.JPG";
    ASSERT_TRUE(wait_for(stored));
    // The server's image: 1000 x 480, a white marker at the top left, grey
    // rising from 30 to 220.
    std::istringstream summary(pixel_summary(stored));
    int width = 0, height = 0, left = 0, right = 0;
    summary >> width >> height >> left >> right;
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 480);
    EXPECT_NEAR(left, 255, 4);
    EXPECT_NEAR(right, 218, 4);
    const std::string log = read_text(c.root() / "drive_c" / "ZWDGP16.LOG");
    for (const char* command : {"XrayOpen", "XrayStartAcqPano", "GetPanoImage", "GetPanoExpoData"})
        EXPECT_NE(log.find(command), std::string::npos) << command << "\n" << log;
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, SourcesRoad, ::testing::Values(32), depth_name);

} // namespace
