// plugprobe on the test sensor's four names, and a session through it with
// the simulator as a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "peer_process.h"
#include "server_fixture.h"
#include "zw/bmp_file.h"

namespace {

using zw::desktop::test::PeerProcess;
using namespace devkit::test;

// Reads until the process has no more lines, so a later wait() only has to collect the exit code.
std::vector<std::string> output_of(PeerProcess& p) {
    std::vector<std::string> lines;
    while (auto line = p.line()) lines.push_back(*line);
    return lines;
}

class PlugprobeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::attach_linked_modules();
        // A simulator left over from another test would otherwise be found by its window class and
        // answer in place of the one under test.
        CloseSimulators();
    }
    void TearDown() override {
        CloseSimulators();
        ClearSensorSettings();
    }
};

TEST_F(PlugprobeTest, ListsTheSameOrdinalsUnderEveryName) {
    for (const char* name : {"QRNBRIDGE3.DLL", "QRNBRIDGE2.DLL", "ZWVIST32.DLL", "RVG.DLL"}) {
        PeerProcess probe({name}, {}, "plugprobe");
        EXPECT_EQ(output_of(probe), std::vector<std::string>{"ordinals: 2 3 4 5 6 7 10 14 18 30 34"})
            << name;
        EXPECT_EQ(probe.wait(), 0) << name;
    }
}

TEST_F(PlugprobeTest, ASessionShowsTheResultsAsTheWorkstationReadsThem) {
    // The settings are stored before the simulator starts. With a readout of 0 ms the image is
    // ready at the first poll, so the session needs no pause between exposing and ordinal 6.
    SetSensorSetting("ReadoutMs", "0");
    SetSensorSetting("Width", "64");
    SetSensorSetting("Height", "48");
    PeerProcess simulator({}, {}, "zwsensorsim");
    // The probe's settext steps address the simulator by window class, so the window has to exist
    // before the probe starts.
    ASSERT_TRUE(WaitForWindow(kSimulatorClass));
    // The process id in the name keeps simultaneous runs from writing the same file.
    const auto bmp = std::filesystem::temp_directory_path() /
                     ("plugprobe_" + std::to_string(simulator.pid()) + ".bmp");

    // Nine steps follow the library name, each giving one output line. The injected failure hits
    // only the first ordinal 4; the second one arms.
    PeerProcess probe({"--bmp", bmp.string(), "RVG.DLL", "2",
                       "settext:ZwSensorSimClass:sim fail init", "4", "4", "5",
                       "settext:ZwSensorSimClass:sim expose --level 140", "6", "10", "34"},
                      {}, "plugprobe");
    const auto lines = output_of(probe);
    EXPECT_EQ(probe.wait(), 0);
    // Header, 256 palette entries of 4 bytes, then the pixels: 40 + 1024 + 3072 = 4136. A width of
    // 64 is a multiple of 4, so the rows carry no padding.
    const std::string image_size = std::to_string(40 + 1024 + 64 * 48);
    const std::vector<std::string> expected_start{
        "2 -> 0x00000001",          "settext ZwSensorSimClass -> 1",
        "4 -> 0x0000FFFE",          "4 -> 0x00000001",
        "5 -> 0x00000001 (i16 1)",  "settext ZwSensorSimClass -> 1",
        "6 -> 0xFFFFFFFF (i16 -1)",
    };
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), expected_start);
    // The handle value differs from run to run, so only the text around it is compared.
    EXPECT_TRUE(lines[7].starts_with("10 -> 0x")) << lines[7];
    EXPECT_TRUE(lines[7].ends_with("(image 64x48, 8 bits, " + image_size + " bytes)")) << lines[7];
    EXPECT_EQ(lines[8], "34 -> 0x00000001 (level byte 140)");

    std::ifstream in(bmp, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    const auto read = zw::gdi::bmp::read_bmp(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.dib.size(), 40u + 1024 + 64 * 48);
    std::filesystem::remove(bmp);

    // Unloading the plug-in closed the simulator.
    EXPECT_EQ(simulator.wait(), 0);
}

TEST_F(PlugprobeTest, BadCommandLinesAndMissingLibraries) {
    // The exit codes tell the failures apart: 1 for a bad command line, 2 for a library that can't
    // be loaded, 3 for an ordinal that is not exported.
    PeerProcess usage({"RVG.DLL", "two"}, {}, "plugprobe");
    EXPECT_EQ(usage.wait(), 1);
    PeerProcess missing({"NOSUCH.DLL"}, {}, "plugprobe");
    EXPECT_EQ(missing.wait(), 2);
    PeerProcess not_exported({"RVG.DLL", "9"}, {}, "plugprobe");
    EXPECT_EQ(output_of(not_exported), std::vector<std::string>{"9 -> not exported"});
    EXPECT_EQ(not_exported.wait(), 3);
}

} // namespace
