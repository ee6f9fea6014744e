// The device configuration dialog through the real program: the suite's
// "/CFG" opens it over the demonstration's installation (device type 15),
// a scripted user chooses the QRN540 entry and confirms; the workstation
// writes this computer's configuration file, binds the new plug-in (the
// test sensor under "QRNBRIDGE2.DLL"), which arms the simulator, and an
// exposure is stored as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

constexpr DWORD kExitWait = 20000;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The configuration files the program folder holds, but the demonstration's.
std::vector<fs::path> own_config_files(const ProgramCase& c) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(c.program_folder()))
        if (e.path().extension() == ".cfg" && e.path().filename() != "xray.cfg")
            files.push_back(e.path());
    return files;
}

// Sends a control command to the simulator until it takes it (the sensor is
// armed by the workstation's poll), at most 5 s; its last answer.
std::string to_simulator(const ProgramCase& c, const std::string& command) {
    std::string answer;
    for (int tries = 0; tries < 600 && answer != "1\n"; ++tries) {
        if (c.zwsend({"settext", "ZwSensorSimClass", command}, &answer) != 0) answer.clear();
        if (answer != "1\n") usleep(50000);
    }
    return answer;
}

TEST(DeviceConfigE2e, ChoosingTheQrnSensorWritesTheFileAndBindsItsPlugIn) {
    ProgramCase c("device_config");
    c.link_into_program("zwsensorsim", "zwsensorsim");
    ASSERT_TRUE(c.install(true));
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWSENSOR.INI")
        << "[Sensor]\r\nLogFile=C:\\sim.log\r\nWidth=200\r\nHeight=240\r\nReadoutMs=50\r\n";
    const fs::path log = c.root() / "drive_c" / "sim.log";
    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    EXPECT_TRUE(own_config_files(c).empty());
    const std::size_t before = read_file(log).size();

    // The archive folders must exist too (the installation's are on A:);
    // a dialog that stays up is cancelled rather than left waiting.
    c.answer("dialog #143 114=\"7 - QRN540 & Vantor-X/Panorel-X\" 202=\"C:\\\\ZENLAW\\\\\" "
             "210=\"C:\\\\ZENLAW\\\\\" 8 IDCANCEL\n");
    std::string out;
    ASSERT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", "/CFG"}, &out), 0);
    ASSERT_TRUE(c.idle());

    const auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "Dialog");
    EXPECT_EQ(shown[0].name, "#143");
    EXPECT_EQ(shown[0].answer, "1") << "confirmed";

    const auto files = own_config_files(c);
    ASSERT_EQ(files.size(), 1u) << "this computer's file";
    const std::string written = read_file(files[0]);
    EXPECT_NE(written.find("\r\nRVGMODEL=12\r\nRVGPC=1\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nPATH=C:\\ZENLAW\\\r\n"), std::string::npos) << written;
    EXPECT_EQ(read_file(c.program_folder() / "xray.cfg"),
              "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n")
        << "the demonstration's file is left alone";

    // The former plug-in closed its simulator; the new one armed one again.
    std::string after;
    for (int tries = 0; tries < 600; ++tries) {
        after = read_file(log).substr(before);
        if (after.find("> StartRVGAcquiry") != std::string::npos) break;
        usleep(50000);
    }
    const std::size_t close = after.find("> XrayClose");
    const std::size_t arm = after.find("> InitRVGAcquiry", close == std::string::npos ? 0 : close);
    EXPECT_NE(close, std::string::npos) << after;
    EXPECT_NE(arm, std::string::npos) << after;
    EXPECT_NE(after.find("> StartRVGAcquiry", arm), std::string::npos) << after;

    // An exposure for a new patient is stored as before.
    ASSERT_EQ(
        c.zwsend({"settext", "XrstationLinkWndClass", "/P:778,CONFIG,Anne,,12/03/1960,Mrs"}, &out),
        0);
    ASSERT_TRUE(c.idle());
    const fs::path stored = c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1" / "001.TIF";
    ASSERT_EQ(to_simulator(c, "sim expose"), "1\n") << "the new plug-in armed the sensor";
    for (int tries = 0; tries < 200 && read_file(stored).size() < 8; ++tries) usleep(50000);
    EXPECT_EQ(read_file(stored).substr(0, 4), std::string("II*\0", 4)) << "a TIFF was stored";

    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
}

} // namespace
