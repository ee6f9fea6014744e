// The RVG-THD card through the real programs: the workstation set for
// device type 6 at "IORVGPC" with the card model attached to its ports, an
// exposure sent from outside with thdcardctl, and the radiograph stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command_output.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;

class ThdCard : public ViewerCase {};

TEST_P(ThdCard, AnExposureFromOutsideIsStored) {
    ProgramCase c("thd_card_" + std::to_string(GetParam()));
    prepare(c);
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=6\r\nRVGPC=1\r\nIORVGPC=3E0\r\nPATH=C:\\ZENLAW\\\r\n";
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "PORTS.INI", std::ios::binary)
        << "[Ports]\r\ncard=3E3,2,thdcard.DLL\r\n";
    start_with_patient(c);
    int code = -1;
    std::string out;
    for (int tries = 0; tries < 600 && code != 0; ++tries) {
        code = c.run_build_tool("thdcardctl", {"expose"}, &out);
        if (code != 0) usleep(50000);
    }
    ASSERT_EQ(code, 0) << out;
    const fs::path stored = xray_folder(c) / "001.TIF";
    for (int tries = 0; tries < 1200 && !fs::exists(stored); ++tries) usleep(50000);
    ASSERT_TRUE(fs::exists(stored));
    const std::string info = test_support::command_output("tiffinfo '" + stored.string() + "'");
    EXPECT_NE(info.find("Image Width: 512 Image Length: 768"), std::string::npos) << info;
    ASSERT_EQ(c.run_build_tool("thdcardctl", {"log"}, &out), 0);
    EXPECT_NE(out.find("cmd 17\ncmd 112\ncmd 34\ncmd 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("exposure\ncmd 90\n"), std::string::npos) << out;
    ASSERT_TRUE(idle(c));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ThdCard, ::testing::Values(32), depth_name);

} // namespace
