// The Visualix sensor (device type 7) and the Digora phosphor-plate scanner
// (type 8) through the real programs: the workstation, the plug-in and the
// device's server started from the program folder, the device driven from
// outside. The stored files are read back with Pillow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "device_road.h"
#include "digora_image.h"
#include "viewer_case.h"
#include "vix_image.h"
#include "zw/picture_test.h"
#include "zwsensorsim/radiograph.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using device_road::wait_for;

// The simulator's settings and the expected pictures both use this size, so the two sides agree.
// At width 120 a bitmap row already ends on a four-byte boundary and carries no padding.
constexpr int kSensorWidth = 120, kSensorHeight = 160;

// Every grey of a stored picture, top row first, as hexadecimal.
std::string grey_hex(const fs::path& file) {
    // convert('L') brings the file to one grey byte per pixel, and print separates width, height
    // and hex by single spaces and ends the line; dib_hex copies that form. The path stands in
    // single quotes for the shell, so it must not hold one itself.
    return test_support::command_output(
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "i = Image.open(sys.argv[1]).convert('L'); print(i.size[0], i.size[1], i.tobytes().hex())\" '" +
        file.string() + "'");
}

// The same line for a packed bitmap (bottom row first in memory).
std::string dib_hex(const std::vector<std::uint8_t>& dib, int width, int height) {
    // Bitmap rows are padded to a multiple of four bytes: width 120 stays 120, while 121 would
    // take 124. Without the rounding, later rows would be read shifted.
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    std::string hex = std::to_string(width) + " " + std::to_string(height) + " ";
    static const char digits[] = "0123456789abcdef";
    // Starts with the last row in memory, the picture's top one, to match the order Pillow gives.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            // The pixels follow a 40-byte header and a palette of 256 entries of four bytes, 1024
            // in all. The index is taken as the grey itself; 0xA7 becomes "a7".
            const std::uint8_t v = dib[40 + 1024 + std::size_t(y) * stride + x];
            hex += digits[v >> 4];
            hex += digits[v & 15];
        }
    // Python's print ends its line this way, and the two strings are compared whole.
    return hex + "\n";
}

// Looks up to 200 times with a 50 ms pause after each miss, so it gives up after at least 10
// seconds. The pane must be visible as well as present.
bool viewer_shows(const ProgramCase& c) {
    for (int tries = 0; tries < 200; ++tries) {
        const auto pane = find_window(c, "XPANEIMG", 200);
        if (pane && pane->visible) return true;
        usleep(50000);
    }
    return false;
}

class VisualixDigoraRoad : public ViewerCase {};

TEST_P(VisualixDigoraRoad, AVisualixExposureIsStoredSmoothedAndEqualised) {
    // The test parameter is part of the case name and of the reference pictures' names, so each
    // value has its own: visualix_32 and visualix_sensor_32.png for 32.
    ProgramCase c("visualix_" + std::to_string(GetParam()));
    c.link_into_program("visualixlink.DLL", "visualixlink.DLL");
    c.link_into_program("visualixlink.exe", "visualixlink.exe");
    prepare(c);
    // RVGMODEL carries the device type, 7 here and 8 in the Digora test. The settings files are
    // written before start_with_patient.
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=7\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "GENDEXGV.INI")
        << "[GXdriver]\r\nShowSensor=1\r\nSensor=1\r\n[Zenla]\r\nPositionX=300\r\nPositionY=2\r\n";
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "VISUALIXSIM.INI")
        << "[Sim]\r\nLogFile=C:\\VISUALIX.LOG\r\nWidth=" << kSensorWidth << "\r\nHeight=" << kSensorHeight
        << "\r\n";
    set_setting(c, "Radios", "arcsup", "0");
    start_with_patient(c);
    pick_upper_tooth(c);
    const auto sensor = find_window(c, "visualixlinkClass");
    // Stops the test here if the window is missing, since the dump that follows needs it.
    ASSERT_TRUE(sensor && sensor->visible) << "the floating sensor window";
    const fs::path got = zw::test::picture_dump_path("visualix_sensor_window");
    ASSERT_EQ(c.zwsend({"dump", "visualixlinkClass", got.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                                                   ("visualix_sensor_" + std::to_string(GetParam()) + ".png")));

    ASSERT_TRUE(device_road::send_until_accepted(c, "visualixlinkThunkClass", "sim expose"))
        << "the workstation armed the sensor";
    const fs::path stored = xray_folder(c) / "001.TIF";
    ASSERT_TRUE(wait_for(stored));
    // The expected picture starts from the same generator and size as the exposure.
    // ProcessSensorBlock then works on the vector in place, so a single differing grey in the
    // stored file fails the comparison.
    std::vector<std::uint8_t> expected = zwsensorsim::SyntheticRadiograph(kSensorWidth, kSensorHeight, 20);
    ASSERT_TRUE(visualixlink::ProcessSensorBlock(expected, true));
    EXPECT_EQ(grey_hex(stored), dib_hex(expected, kSensorWidth, kSensorHeight))
        << "the stored radiograph is the exposure smoothed and equalised";
    EXPECT_TRUE(viewer_shows(c)) << "the tooth window shows it";
    // The log is read only after the session has ended and the server's window is gone; read
    // earlier, it could lack the closing entry.
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, "visualixlinkThunkClass")) << "the server ends";
    const std::string log = read_text(c.root() / "drive_c" / "VISUALIX.LOG");
    EXPECT_NE(log.find("> GETGVGDIBITMAP"), std::string::npos) << log;
    EXPECT_NE(log.find("> VISUALIXCLOSE"), std::string::npos) << log;
}

TEST_P(VisualixDigoraRoad, ADigoraPlateIsStoredThroughItsGreyWindow) {
    ProgramCase c("digora_" + std::to_string(GetParam()));
    c.link_into_program("phosphorlink.DLL", "phosphorlink.DLL");
    c.link_into_program("Dsi16Svr.exe", "Dsi16Svr.exe");
    prepare(c);
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=8\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
    std::ofstream(c.program_folder() / "digora.ini") << "[Zenla]\r\nPositionX=300\r\nPositionY=2\r\n";
    // The plug-in names its folder to the server, another process: the
    // program folder lies in a drive both see, as an installation's does.
    std::ofstream(c.root() / "drives.ini", std::ios::app)
        << "\r\n[Drive D]\r\nFolder=" << c.program_folder().string() << "\r\nType=fixed\r\n";
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "DIGORASIM.INI")
        << "[Sim]\r\nLogFile=C:\\DIGORA.LOG\r\nWidth=" << kSensorWidth << "\r\nHeight=" << kSensorHeight
        << "\r\n";
    set_setting(c, "Radios", "arcsup", "0");
    start_with_patient(c);
    pick_upper_tooth(c);
    // The workstation asked for a readout: the status window says so.
    std::optional<zw::control::WindowInfo> status;
    // Up to 400 looks with 50 ms between them, at least 20 seconds. On running out, status keeps
    // the last answer, so the checks below can report the text that was there instead.
    for (int tries = 0; tries < 400; ++tries) {
        status = find_window(c, "phosphorlink");
        // The two escaped bytes are é in UTF-8. The second escape ends by itself because the r
        // after it is no hexadecimal digit.
        if (status && status->text == "Ins\xC3\xA9rer la plaque") break;
        usleep(50000);
    }
    // Also protects the next line, which reads through the optional.
    ASSERT_TRUE(status && status->visible) << "the status window";
    EXPECT_EQ(status->text, "Ins\xC3\xA9rer la plaque");
    const fs::path got = zw::test::picture_dump_path("digora_status_window");
    ASSERT_EQ(c.zwsend({"dump", "phosphorlink", got.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                                                   ("digora_status_" + std::to_string(GetParam()) + ".png")));

    // The bounds 40 and 200 must be the same ones given to BuildGreyWindowLut below, or the
    // expected picture differs from the stored one.
    ASSERT_TRUE(device_road::send_until_accepted(c, "DigoraSvrClass", "sim plate --window 40 200"));
    const fs::path stored = xray_folder(c) / "001.TIF";
    ASSERT_TRUE(wait_for(stored));
    std::vector<std::uint8_t> expected = zwsensorsim::SyntheticRadiograph(kSensorWidth, kSensorHeight, 40);
    ASSERT_TRUE(phosphorlink::ApplyGreyLut(expected, phosphorlink::BuildGreyWindowLut(40, 200)));
    EXPECT_EQ(grey_hex(stored), dib_hex(expected, kSensorWidth, kSensorHeight))
        << "the stored radiograph is the plate through its grey window";
    EXPECT_FALSE(fs::exists(c.program_folder() / "digora.bmp")) << "the plate's file is deleted";
    EXPECT_TRUE(viewer_shows(c)) << "the tooth window shows it";

    // The status window follows the scanner's state.
    ASSERT_TRUE(device_road::send_until_accepted(c, "DigoraSvrClass", "sim stick 10"));
    // The text is polled because the window belongs to another process than the scanner's server
    // and may change some time after the command was accepted.
    for (int tries = 0; tries < 400; ++tries) {
        status = find_window(c, "phosphorlink");
        if (status && status->text == "Effacement de la plaque") break;
        usleep(50000);
    }
    // A failure here does not stop the test, so the programs are still ended and the log still
    // checked.
    EXPECT_TRUE(status && status->text == "Effacement de la plaque");
    // The scanner is still in state 10 when the session ends, which is why the log must show a
    // cancel as well as the terminate.
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, "DigoraSvrClass")) << "the server ends";
    const std::string log = read_text(c.root() / "drive_c" / "DIGORA.LOG");
    EXPECT_NE(log.find("> dsdCancel"), std::string::npos) << "closed in state 10: cancelled\n" << log;
    EXPECT_NE(log.find("> dsdTerminate"), std::string::npos) << log;
}

// One depth, 32, so each test above runs once.
INSTANTIATE_TEST_SUITE_P(Depths, VisualixDigoraRoad, ::testing::Values(32), depth_name);

} // namespace
