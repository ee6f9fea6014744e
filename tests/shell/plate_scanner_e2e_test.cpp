// The phosphor-plate scanner through the real programs: the workstation
// configured for the scanner, the scanner's stand-in installed from a
// folder with blanks, the panel's grab (or panoramic) button pressed, two
// plates scanned in the scanner's window, and the radiographs stored.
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

// Command ids: press_and_scan() posts them to the acquisition panel as the parameter of
// WM_COMMAND.
constexpr int kGrabButton = 501;
constexpr int kPanoramicButton = 503;

// False while the folder doesn't exist yet: fs::is_empty() throws on a missing path, so
// is_directory() has to be asked first.
bool empty_folder(const fs::path& folder) {
    return fs::is_directory(folder) && fs::is_empty(folder);
}

// "<width> <height> <grey of the marker's long bar> <grey of the place the
// bar would be at mirrored>" of a stored file, the bar where the scanner's
// synthetic radiograph of `w` x `h` draws it (zwsensorsim::MarkerFor).
std::string marker_summary(const fs::path& file, int w, int h) {
    // For 600 x 800: x = 18 + 1 = 19 and y = 25 + 100 = 125; the mirrored place is x = 600 - 1 -
    // 19 = 580 on the same row. If the script fails, no numbers come back and the callers' width
    // and height stay 0, which fails their checks.
    const int x = w / 32 + 1, y = h / 32 + h / 8;
    return test_support::command_output(
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "i = Image.open(sys.argv[1]).convert('L'); w, h = i.size; "
        "print(w, h, i.getpixel((" + std::to_string(x) + ", " + std::to_string(y) + ")), "
        "i.getpixel((w - 1 - " + std::to_string(x) + ", " + std::to_string(y) + ")))\" '" +
        file.string() + "'");
}

class PlateScanner : public ViewerCase {
  protected:
    // The workstation set for the scanner (device type 16, or panoramic
    // type 6 beside the sensor) and the scanner's stand-in installed.
    void prepare_scanner(ProgramCase& c, bool panoramic) {
        prepare(c);
        const fs::path folder = c.root() / "drive_c" / "Program Files" / "Duerr";
        fs::create_directories(folder);
        // The zwsensorsim link must already be in the program folder: its target gives the folder
        // that also holds zwplatescan, and read_symlink() throws without it. create_symlink()
        // throws if VistaScan.exe exists, so call this once per case.
        fs::create_symlink(fs::read_symlink(c.program_folder() / "zwsensorsim").parent_path() /
                               "zwplatescan",
                           folder / "VistaScan.exe");
        // The intra-oral case replaces the whole of xray.cfg, while the panoramic one changes a
        // single setting and leaves the configured sensor as it is.
        if (!panoramic)
            std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
                << "[Radios]\r\nRVGMODEL=16\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
        else
            set_setting(c, "Radios", "DigiPan", "6");
        // The tests expect this size in the stored files and compute the marker's place from it,
        // so change the numbers together.
        std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWPLATE.INI")
            << "[PlateScan]\r\nWidth=600\r\nHeight=800\r\n";
        std::string out;
        ASSERT_EQ(c.run_build_tool("zwplatescan",
                                   {"install", "--program", "C:\\Program Files\\Duerr\\VistaScan.exe",
                                    "--types", panoramic ? "pano" : "intra"},
                                   &out),
                  0)
            << out;
    }
    // The button pressed, then `count` plates scanned once the scanner's
    // window is there.
    ::testing::AssertionResult press_and_scan(ProgramCase& c, int button, int count) {
        // The button's command is posted, not sent: the call returns without waiting for the
        // handler, leaving the test free to work the scanner meanwhile.
        const std::uint32_t panel = panel_of(c);
        if (panel == 0) return ::testing::AssertionFailure() << "no acquisition panel";
        if (c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(button)}) != 0)
            return ::testing::AssertionFailure() << "the button not pressed";
        int code = -1;
        std::string out;
        // The scan command is repeated until it first succeeds, with 1200 pauses of 50 ms, so at
        // least a minute, before giving up. Stopping at the first 0 keeps the plates from being
        // scanned twice.
        for (int tries = 0; tries < 1200 && code != 0; ++tries) {
            code = c.run_build_tool("zwplatescan", {"scan", "--count", std::to_string(count)}, &out);
            if (code != 0) usleep(50000);
        }
        if (code != 0) return ::testing::AssertionFailure() << "zwplatescan scan: " << code;
        return ::testing::AssertionSuccess();
    }
    fs::path images(const ProgramCase& c) const { return c.root() / "drive_c" / "VistaScan" / "Images"; }
    fs::path jobs(const ProgramCase& c) const { return c.root() / "drive_c" / "VistaScan" / "Jobs"; }
};

TEST_P(PlateScanner, TwoPlatesBecomeTwoRadiographsOfThePatient) {
    ProgramCase c("plate_scan_" + std::to_string(GetParam()));
    prepare_scanner(c, false);
    start_with_patient(c);
    ASSERT_TRUE(press_and_scan(c, kGrabButton, 2));
    const fs::path first = xray_folder(c) / "001.TIF", second = xray_folder(c) / "002.TIF";
    ASSERT_TRUE(wait_for(first));
    ASSERT_TRUE(wait_for(second));
    for (const fs::path& file : {first, second}) {
        const std::string info = test_support::command_output("tiffinfo '" + file.string() + "'");
        EXPECT_NE(info.find("Image Width: 600 Image Length: 800"), std::string::npos) << info;
        EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
    }
    // A picture stored flipped left to right would have the bright bar at x = 580 instead of 19,
    // failing both grey checks.
    std::istringstream summary(marker_summary(first, 600, 800));
    int width = 0, height = 0, bar = 0, mirrored = 0;
    summary >> width >> height >> bar >> mirrored;
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 800);
    EXPECT_GE(bar, 250) << "the marker's long bar in its place";
    EXPECT_LT(mirrored, 250);
    // The radiographs can be there before the scanner's folders are cleared, so both are polled
    // until they are empty at the same time.
    for (int tries = 0; tries < 1200 && !(empty_folder(images(c)) && empty_folder(jobs(c))); ++tries)
        usleep(50000);
    EXPECT_TRUE(empty_folder(images(c))) << "the results taken in are removed";
    EXPECT_TRUE(empty_folder(jobs(c))) << "the job is removed";
    ASSERT_TRUE(idle(c));
    const auto all = windows_of(c);
    ASSERT_TRUE(all);
    // A visible top-level window still disabled here would mean that the lock held during the scan
    // was not released.
    for (const auto& w : *all)
        if (w.visible && w.parent == 0) EXPECT_TRUE(w.enabled) << w.class_name << " unlocked";
    EXPECT_TRUE(c.shown().empty());
    end(c);
}

TEST_P(PlateScanner, AnExtraOralPlateIsStoredAsAPanoramic) {
    ProgramCase c("plate_pano_" + std::to_string(GetParam()));
    prepare_scanner(c, true);
    start_with_patient(c);
    ASSERT_TRUE(press_and_scan(c, kPanoramicButton, 1));
    const fs::path stored = xray_folder(c) / "001.JPG";
    ASSERT_TRUE(wait_for(stored));
    // JPEG is lossy and can shift a grey slightly; the limit here is 240, against 250 for the TIFF
    // files.
    std::istringstream summary(marker_summary(stored, 600, 800));
    int width = 0, height = 0, bar = 0, mirrored = 0;
    summary >> width >> height >> bar >> mirrored;
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 800);
    EXPECT_GE(bar, 240) << "the marker's long bar in its place";
    EXPECT_LT(mirrored, 240);
    for (int tries = 0; tries < 1200; ++tries) {
        const auto pane = find_window(c, "XPANEIMG", 200);
        if (pane && pane->visible) break;
        usleep(50000);
    }
    // Looked up again because the loop's pane is gone with its scope; the ASSERT guards the use of
    // its parent below.
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer shows it";
    ASSERT_TRUE(idle(c));
    // The viewer as the user sees it, kept in the case's folder.
    EXPECT_EQ(c.zwsend({"-w", std::to_string(pane->parent), "dump",
                        (c.root() / "viewer.png").string()}),
              0);
    // The picture is only checked to exist, not compared with an expected one.
    EXPECT_TRUE(fs::exists(c.root() / "viewer.png"));
    EXPECT_TRUE(c.shown().empty());
    end(c);
}

// A single run with parameter 32, which also ends the case names, as in "plate_scan_32".
INSTANTIATE_TEST_SUITE_P(Depths, PlateScanner, ::testing::Values(32), depth_name);

} // namespace
