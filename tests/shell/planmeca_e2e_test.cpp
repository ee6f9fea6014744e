// The Planmeca devices through the real programs: device type 13 (the
// intra-oral plug-in with its floating sensor window) and panoramic type 4
// (the panoramic plug-in and the host's preview "WAITPANO"), both through
// the host program and the DIDAPI.DLL stand-in, whose unit the test drives
// from outside. The stored files are read back with Pillow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "device_road.h"
#include "viewer_case.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using device_road::size_and_grey;
using device_road::wait_for;
using device_road::panel_of;
constexpr char kUnitClass[] = "DidapiSimClass";
constexpr char kHostClass[] = "DidApiSvrClass";

constexpr int kPanoramicButton = 503;

class PlanmecaRoad : public ViewerCase {
  protected:
    void install_planmeca(ProgramCase& c, const char* plugin) {
        c.link_into_program(plugin, plugin);
        c.link_into_program("planmecahost.exe", "planmecahost.exe");
        c.link_into_program("DIDAPI.DLL", "DIDAPI.DLL");
    }
    fs::path unit_log(const ProgramCase& c) const { return c.root() / "drive_c" / "DIDAPI.LOG"; }
    void unit_settings(const ProgramCase& c, const std::string& more = {}) {
        std::ofstream(c.root() / "drive_c" / "WINDOWS" / "DIDAPISIM.INI")
            << "[Sim]\r\nLogFile=C:\\DIDAPI.LOG\r\n" << more;
    }
};

TEST_P(PlanmecaRoad, AnIntraOralExposureIsStoredForThePickedTooth) {
    ProgramCase c("planmeca_intra_" + std::to_string(GetParam()));
    install_planmeca(c, "planmecaintralink.DLL");
    prepare(c);
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=13\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWDIDAPI.INI")
        << "[INTRAORAL]\r\nShowSensor=1\r\nSensor=1\r\n";
    // A sensor wider than tall: the host hands its image over turned upright.
    unit_settings(c, "[Intra]\r\nWidth=500\r\nHeight=400\r\n");
    set_setting(c, "Radios", "arcsup", "0");
    start_with_patient(c);
    pick_upper_tooth(c);
    const auto sensor = find_window(c, "ZWDIDAPIClass");
    ASSERT_TRUE(sensor && sensor->visible) << "the floating sensor window";
    ASSERT_TRUE(device_road::send_until_accepted(c, kUnitClass, "sim expose")) << "the host armed the sensor";
    const fs::path stored = xray_folder(c) / "001.TIF";
    ASSERT_TRUE(wait_for(stored));
    // The synthetic radiograph's marker, a bright bar down the left side of
    // the 500 x 400 sensor image (x 15-21, y 12-111), lies along the top on
    // the right once turned a quarter clockwise.
    std::istringstream summary(size_and_grey(stored, 340, 18));
    int width = 0, height = 0, marker = 0;
    summary >> width >> height >> marker;
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 500);
    EXPECT_GE(marker, 200) << "the marker turned, the sensor's negative inverted";
    for (int tries = 0; tries < 200; ++tries) {
        const auto pane = find_window(c, "XPANEIMG", 200);
        if (pane && pane->visible) break;
        usleep(50000);
    }
    const auto pane = find_window(c, "XPANEIMG", 200);
    EXPECT_TRUE(pane && pane->visible) << "the viewer came up";
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, kHostClass)) << "the host ends with the workstation";
    const std::string log = read_text(unit_log(c));
    EXPECT_NE(log.find("DIDAPI_exit"), std::string::npos) << log;
}

TEST_P(PlanmecaRoad, APanoramicSweepIsStoredWithItsExposure) {
    ProgramCase c("planmeca_pano_" + std::to_string(GetParam()));
    install_planmeca(c, "planmecapanolink.DLL");
    prepare(c);
    unit_settings(c, "[Pano]\r\nWidth=960\r\nHeight=480\r\n");
    set_setting(c, "Radios", "DigiPan", "4");
    start_with_patient(c);
    const std::uint32_t panel = panel_of(c);
    ASSERT_NE(panel, 0u);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND",
                        std::to_string(kPanoramicButton)}),
              0);
    // The unit waits for the rays under "WAITPANO", over the workstation.
    bool waiting = false;
    for (int tries = 0; tries < 400 && !waiting; ++tries) {
        waiting = read_text(unit_log(c)).find("DIDAPI_get_device_status() -> 7") != std::string::npos;
        if (!waiting) usleep(50000);
    }
    ASSERT_TRUE(waiting) << read_text(unit_log(c));
    // The host's dialog is owned by the workstation's main window.
    std::string listed;
    ASSERT_EQ(c.zwsend({"-t", " PLANMECA Panoramique:", "list", "#32770"}, &listed), 0);
    const auto main_window = find_window(c, "ZENLA");
    ASSERT_TRUE(main_window);
    bool owned = false;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
        // handle, parent, owner, class, id, ...
        std::istringstream fields(line);
        std::string handle, parent, owner, window_class;
        std::getline(fields, handle, '\t');
        std::getline(fields, parent, '\t');
        std::getline(fields, owner, '\t');
        std::getline(fields, window_class, '\t');
        if (window_class == "#32770" && parent == "0") owned = owner == std::to_string(main_window->handle);
    }
    EXPECT_TRUE(owned) << listed << "main " << main_window->handle;
    const fs::path got = zw::test::picture_dump_path("planmeca_waitpano_screen");
    ASSERT_EQ(c.zwsend({"-t", " PLANMECA Panoramique:", "screen", "#32770", got.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(
        got, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                 ("planmeca_waitpano_" + std::to_string(GetParam()) + ".png")));
    ASSERT_TRUE(device_road::send_until_accepted(c, kUnitClass, "sim sweep --rate 40"));
    const fs::path stored = xray_folder(c) / "001.JPG";
    ASSERT_TRUE(wait_for(stored));
    std::istringstream summary(size_and_grey(stored, 10, 5));
    int width = 0, height = 0, grey = 0;
    summary >> width >> height >> grey;
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 480);
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, kHostClass)) << "no host left";
}

INSTANTIATE_TEST_SUITE_P(Depths, PlanmecaRoad, ::testing::Values(32), depth_name);

} // namespace
