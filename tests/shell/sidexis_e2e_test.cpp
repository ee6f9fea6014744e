// The Sidexis devices through the real programs: device type 9 (the panel's
// grab) and panoramic type 3 (a "SIDEXIS.EXE" present), both through the
// host program and the zwsdx.dll stand-in, whose acquisition window comes up
// over the workstation and is answered from outside. The stored files are
// read back with Pillow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
constexpr char kUnitClass[] = "ZwSdxSimClass";
constexpr char kHostClass[] = "sidexishostClass";

constexpr int kGrabButton = 501;
constexpr int kPanoramicButton = 503;
constexpr char kAcquireClass[] = "ZwSdxAcquireClass";

// The owner of the top-level window of class `name` captioned `title` (0
// when there is none), read from zwsend's list: handle, parent, owner,
// class, ...
std::string owner_of(ProgramCase& c, const std::string& title, const std::string& name) {
    std::string listed;
    if (c.zwsend({"-t", title, "list", name}, &listed) != 0) return "0";
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string handle, parent, owner, window_class;
        std::getline(fields, handle, '\t');
        std::getline(fields, parent, '\t');
        std::getline(fields, owner, '\t');
        std::getline(fields, window_class, '\t');
        if (window_class == name && parent == "0") return owner;
    }
    return "0";
}

// The stand-in's acquisition window captioned `title`, waited for.
bool acquisition_shown(ProgramCase& c, const std::string& title) {
    for (int tries = 0; tries < 1200; ++tries) {
        std::string out;
        if (c.zwsend({"-t", title, "text", kAcquireClass}, &out) == 0) return true;
        usleep(50000);
    }
    return false;
}

// The host program copied into the case's program folder, looking for the
// libraries it is linked against there only (its search path to the build
// folder blanked out), and the zwsdx.dll the case links in taken away.
bool install_host_alone(const ProgramCase& c) {
    const fs::path build = fs::read_symlink(c.program_folder() / "libzwcore.so").parent_path();
    const fs::path host = c.program_folder() / "sidexishost.exe";
    fs::remove(host);
    std::ifstream in(build / "sidexishost.exe", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string search = "$ORIGIN:" + build.string();
    const auto at = bytes.find(search);
    if (at == std::string::npos) return false;
    bytes.replace(at + 8, build.string().size(), "/" + std::string(build.string().size() - 1, 'x'));
    std::ofstream(host, std::ios::binary) << bytes;
    fs::permissions(host, fs::perms::owner_all, fs::perm_options::add);
    fs::remove(c.program_folder() / "zwsdx.dll");
    return true;
}

class SidexisRoad : public ViewerCase {
  protected:
    void install_sidexis(ProgramCase& c, const char* plugin) {
        c.link_into_program(plugin, plugin);
        c.link_into_program("sidexishost.exe", "sidexishost.exe");
        c.link_into_program("zwsdx.dll", "zwsdx.dll");
    }
    fs::path unit_log(const ProgramCase& c) const { return c.root() / "drive_c" / "ZWSDX.LOG"; }
    void unit_settings(const ProgramCase& c) {
        std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWSDXSIM.INI") << "[Sim]\r\nLogFile=C:\\ZWSDX.LOG\r\n";
    }
    // Device type 9, the upper tooth picked, the panel's grab pressed: the
    // stand-in's acquisition window waits over the workstation.
    void grab_upper_tooth(ProgramCase& c) {
        install_sidexis(c, "sidexislink.DLL");
        prepare(c);
        std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
            << "[Radios]\r\nRVGMODEL=9\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
        unit_settings(c);
        set_setting(c, "Radios", "arcsup", "0");
        start_with_patient(c);
        pick_upper_tooth(c);
        const std::uint32_t panel = panel_of(c);
        ASSERT_NE(panel, 0u);
        ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(kGrabButton)}),
                  0);
        ASSERT_TRUE(acquisition_shown(c, "SIDEXIS - Acquisition")) << read_text(unit_log(c));
    }
};

TEST_P(SidexisRoad, AGrabIsStoredForThePickedTooth) {
    ProgramCase c("sidexis_intra_" + std::to_string(GetParam()));
    ASSERT_NO_FATAL_FAILURE(grab_upper_tooth(c));
    // Owned by the workstation's acquisition panel, in the other process.
    EXPECT_EQ(owner_of(c, "SIDEXIS - Acquisition", kAcquireClass), std::to_string(panel_of(c)));
    const fs::path got = zw::test::picture_dump_path("sidexis_acquire_screen");
    ASSERT_EQ(c.zwsend({"-t", "SIDEXIS - Acquisition", "screen", kAcquireClass, got.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(
        got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / ("sidexis_acquire_" + std::to_string(GetParam()) + ".png")));
    ASSERT_TRUE(device_road::send_until_accepted(c, kUnitClass, "sim expose"));
    const fs::path stored = xray_folder(c) / "001.TIF";
    ASSERT_TRUE(wait_for(stored)) << read_text(unit_log(c));
    // The 320 x 240 image is stored upright (the panel's orientation), a
    // quarter turned anticlockwise: the synthetic radiograph's marker, whose
    // long bar runs down the left side (x 10-14, y 7-66), lies along the
    // bottom on the left, not on the right.
    std::istringstream summary(size_and_grey(stored, 36, 307));
    int width = 0, height = 0, marker = 0;
    summary >> width >> height >> marker;
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
    EXPECT_GE(marker, 200) << "the marker's long bar in its place";
    std::istringstream mirrored(size_and_grey(stored, 203, 307));
    int other = 255;
    mirrored >> width >> height >> other;
    EXPECT_LT(other, 200) << "no marker at the mirrored place";
    for (int tries = 0; tries < 200; ++tries) {
        const auto pane = find_window(c, "XPANEIMG", 200);
        if (pane && pane->visible) break;
        usleep(50000);
    }
    const auto pane = find_window(c, "XPANEIMG", 200);
    EXPECT_TRUE(pane && pane->visible) << "the tooth window came up";
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, kHostClass)) << "the host ends with the workstation";
    const std::string log = read_text(unit_log(c));
    EXPECT_NE(log.find("ZWSDX_Uninitialize"), std::string::npos) << log;
}

TEST_P(SidexisRoad, ACancelledGrabStoresNothing) {
    ProgramCase c("sidexis_cancel_" + std::to_string(GetParam()));
    ASSERT_NO_FATAL_FAILURE(grab_upper_tooth(c));
    ASSERT_TRUE(device_road::send_until_accepted(c, kUnitClass, "sim cancel"));
    // The library's acquisition ends without an image.
    bool ended = false;
    for (int tries = 0; tries < 400 && !ended; ++tries) {
        const std::string log = read_text(unit_log(c));
        const auto acquire = log.find("ZWSDX_Acquire(");
        ended = acquire != std::string::npos && log.find(") -> 0", acquire) != std::string::npos;
        if (!ended) usleep(50000);
    }
    ASSERT_TRUE(ended) << read_text(unit_log(c));
    ASSERT_TRUE(idle(c));
    EXPECT_FALSE(fs::exists(xray_folder(c) / "001.TIF"));
    EXPECT_TRUE(c.shown().empty());
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, kHostClass)) << "no host left";
}

TEST_P(SidexisRoad, APanoramicIsStoredAsJpeg) {
    ProgramCase c("sidexis_pano_" + std::to_string(GetParam()));
    install_sidexis(c, "sidexispanolink.DLL");
    prepare(c);
    fs::create_directories(c.root() / "drive_c" / "SIDEXIS");
    std::ofstream(c.root() / "drive_c" / "SIDEXIS" / "SIDEXIS.EXE") << "x";
    unit_settings(c);
    set_setting(c, "Radios", "DigiPan", "3");
    start_with_patient(c);
    const std::uint32_t panel = panel_of(c);
    ASSERT_NE(panel, 0u);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(kPanoramicButton)}), 0);
    ASSERT_TRUE(acquisition_shown(c, "SIDEXIS - Panoramique")) << read_text(unit_log(c));
    const std::string owner = owner_of(c, "SIDEXIS - Panoramique", kAcquireClass);
    const auto all = windows_of(c);
    ASSERT_TRUE(all);
    bool owned = false;
    for (const auto& w : *all) owned = owned || std::to_string(w.handle) == owner;
    EXPECT_TRUE(owned) << "owned by a window of the workstation: " << owner;
    ASSERT_TRUE(device_road::send_until_accepted(c, kUnitClass, "sim expose"));
    const fs::path stored = xray_folder(c) / "001.JPG";
    ASSERT_TRUE(wait_for(stored)) << read_text(unit_log(c));
    std::istringstream summary(size_and_grey(stored, 11, 40));
    int width = 0, height = 0, grey = 0;
    summary >> width >> height >> grey;
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, kHostClass)) << "no host left";
}

// The host program without the bridge library cannot start: the plug-in
// says so in a box, the grab gives no image, the workstation goes on and no
// host is left behind.
TEST_P(SidexisRoad, AHostWithoutTheBridgeLibraryFailsClearly) {
    ProgramCase c("sidexis_nolib_" + std::to_string(GetParam()));
    c.link_into_program("sidexislink.DLL", "sidexislink.DLL");
    prepare(c);
    ASSERT_TRUE(install_host_alone(c));
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=9\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
    // The plug-in connects as the workstation starts: the host's start
    // fails at once with the loader's word on the missing library, and the
    // plug-in tells it in a box.
    suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    bool told = false;
    for (int tries = 0; tries < 1200 && !told; ++tries) {
        for (const auto& box : c.shown()) told = told || box.text == "Erreur lancement serveur Sidexis";
        if (!told) usleep(50000);
    }
    ASSERT_TRUE(told) << "the failed start is told";
    EXPECT_NE(read_text(c.root() / "stderr.txt").find("zwsdx.dll"), std::string::npos);
    ASSERT_TRUE(started(c)) << "the workstation goes on";
    std::string out;
    ASSERT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", "/P:777,ROAD,Anne,,12/03/1960,Mrs"}, &out), 0);
    ASSERT_TRUE(idle(c));
    pick_upper_tooth(c);
    // The grab gives no image, and the workstation stays.
    const std::uint32_t panel = panel_of(c);
    ASSERT_NE(panel, 0u);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(kGrabButton)}), 0);
    ASSERT_TRUE(idle(c));
    EXPECT_FALSE(c.wait_exit(0));
    EXPECT_FALSE(fs::exists(xray_folder(c) / "001.TIF"));
    EXPECT_TRUE(device_road::window_class_gone(c, kHostClass));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, SidexisRoad, ::testing::Values(32), depth_name);

} // namespace
