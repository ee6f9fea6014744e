// The camera settings file beside the library and the hardware file.
#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <map>

#include "camera_settings.h"
#include "camera_test_support.h"
#include "configparser_view.h"
#include "library_state.h"
#include "win/modules.h"
#include "win/profile.h"

namespace camcapture {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camtest::fresh_installation(zw::video::Installation::Vfw);
        module_ = camtest::load_library_copy("C:\\CAM");
        ASSERT_TRUE(module_);
        camtest::reset_library_state(module_);
        std::filesystem::remove(camtest::linux_path(kVucam));
    }
    void TearDown() override {
        camtest::reset_library_state(nullptr);
        if (module_) FreeLibrary(module_);
    }
    // The full path matters: the profile functions look for a bare file name in the Windows
    // directory.
    void write(const char* key, const char* value) { WritePrivateProfileString("Zenla", key, value, kVucam); }
    static constexpr const char* kVucam = "C:\\CAM\\Vucam.ini";
    HMODULE module_{};
};

TEST_F(SettingsTest, WrittenFileIsReadBackByConfigparser) {
    VucamSettings& s = settings();
    s.CamNum = 7;  // written as 1
    s.Gain = 20;   // out of range: 8
    s.Shutter = 3;
    s.Reglages = 1;
    s.AutoFocus = 0;
    s.Light = 2;
    s.Mirror = 0;
    s.AutoLightOff = 4;
    s.SettingsPanelRect = {10, 20, 310, 420};
    s.LastFormatX = 640;
    s.LastFormatY = 480;
    ASSERT_EQ(WriteVucamSettings(), 1);
    const auto values = test_support::configparser_section(camtest::linux_path(kVucam), "Zenla");
    const std::map<std::string, std::string> expected{
        {"CamNum", "1"},    {"Gain", "8"},  {"Shutter", "3"},          {"Reglages", "1"},
        {"AutoFocus", "0"}, {"Lamp", "1"},  {"Light", "2"},            {"Mirror", "0"},
        {"Interlace", "0"}, {"PedalSensibility", "4"}, {"AutoLightOff", "4"}, {"Pos Reglages", "10, 20, 310, 420"},
        {"LastFormatX", "640"}, {"LastFormatY", "480"}};
    // Comparing the whole map also catches keys that should not have been written.
    EXPECT_EQ(values, expected);
    EXPECT_EQ(s.Gain, 8) << "clamped in memory too";

    // Wipes the values in memory, so that those checked below can only come from the file.
    settings() = VucamSettings{};
    ReadVucamSettings();
    EXPECT_EQ(settings().CamNum, 1);
    EXPECT_EQ(settings().Light, 2);
    EXPECT_EQ(settings().AutoLightOff, 4);
    EXPECT_EQ(settings().SettingsPanelRect.right, 310);
    EXPECT_EQ(settings().LastFormatY, 480);
}

TEST_F(SettingsTest, ReadKeepsHeldValuesAndForcesTheFixedOnes) {
    VucamSettings& s = settings();
    s.Light = 1;
    s.SettingsPanelRect = {1, 2, 3, 4};
    s.LastFormatX = 320;
    s.Lamp = 0;
    write("Gain", "20");
    write("Shutter", "-1");
    write("PedalSensibility", "6");
    write("Interlace", "1");
    // Just two of the four numbers are given, with uneven spaces. They replace left and top, while
    // right and bottom keep the 3 and 4 held in memory.
    write("Pos Reglages", " 50,  60");
    ReadVucamSettings();
    EXPECT_EQ(s.Light, 1) << "missing key keeps the held value";
    EXPECT_EQ(s.Gain, 8);
    EXPECT_EQ(s.Shutter, 0);
    EXPECT_EQ(s.PedalSensibility, 4);
    EXPECT_EQ(s.Interlace, 0);
    EXPECT_EQ(s.Lamp, 1);
    EXPECT_EQ(s.SettingsPanelRect.left, 50);
    EXPECT_EQ(s.SettingsPanelRect.top, 60);
    EXPECT_EQ(s.SettingsPanelRect.right, 3);
    EXPECT_EQ(s.SettingsPanelRect.bottom, 4);
    EXPECT_EQ(s.LastFormatX, 0) << "read with default 0, not the held value";
    WriteVucamSettings();
    // The default of -1 would come back as a huge unsigned number, so a missing key can't pass for
    // a corrected one.
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "Gain", -1, kVucam), 8u);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "PedalSensibility", -1, kVucam), 4u);
}

TEST_F(SettingsTest, UsbBackendNeverShowsThePanelAndHardwareFileTurnsThePedalOff) {
    write("Reglages", "1");
    library().UsbBackendSelected = true;
    ReadVucamSettings();
    // The file says 1, but the USB backend forces 0 in memory, and the next write carries that 0
    // into the file.
    EXPECT_EQ(settings().Reglages, 0);
    WriteVucamSettings();
    char text[8];
    GetPrivateProfileString("Zenla", "Reglages", "", text, sizeof text, kVucam);
    EXPECT_STREQ(text, "0");

    // No probe runs in this fixture, so the hardware file path is set by hand. Board type 20 turns
    // the pedal off and 21 leaves it on.
    std::strcpy(library().HardwareIniPath, "C:\\CAM\\TKCAP.INI");
    WritePrivateProfileString("Option", "PCI_BOARD_TYPE", "20", "C:\\CAM\\TKCAP.INI");
    WritePrivateProfileString("Option", "DIGICAM_ON_SVIDEO_EXT", "1", "C:\\CAM\\TKCAP.INI");
    ReadVucamSettings();
    EXPECT_FALSE(settings().PedalFeatureOn);
    EXPECT_EQ(settings().DIGICAM_ON_SVIDEO_EXT, 1);
    WritePrivateProfileString("Option", "PCI_BOARD_TYPE", "21", "C:\\CAM\\TKCAP.INI");
    ReadVucamSettings();
    EXPECT_TRUE(settings().PedalFeatureOn);
}

TEST_F(SettingsTest, LibraryFolderNearTheLongestPathGivesNoSettingsFile) {
    // A folder whose library path still fits (257 characters), but not
    // "Vucam.ini" beside it (261 and the terminator).
    std::string folder = "C:";
    // Five parts of 50 characters after "C:" make 252; the resize takes one off to reach exactly
    // 251.
    for (int i = 0; i < 5; ++i) folder += "\\" + std::string(49, 'd');
    folder.resize(251);
    const auto linux_folder = camtest::linux_path(folder);
    std::filesystem::create_directories(linux_folder);
    std::filesystem::copy_file(camtest::linux_path("C:\\CAM\\camcapture.DLL"), linux_folder / "C.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    HMODULE far_module = LoadLibrary((folder + "\\C.DLL").c_str());
    ASSERT_TRUE(far_module) << GetLastError();
    camtest::reset_library_state(far_module);
    char path[kPathRoom];
    // Filled with a non-zero byte, so the empty string checked below must have been written by the
    // call.
    std::memset(path, 'x', sizeof path);
    EXPECT_FALSE(GetVucamPath(path, sizeof path));
    EXPECT_EQ(path[0], 0);
    settings().Light = 2;
    // Without a usable path, reading and writing still return 1; the held values stay and no file
    // appears.
    EXPECT_EQ(ReadVucamSettings(), 1);
    EXPECT_EQ(settings().Light, 2);
    EXPECT_EQ(WriteVucamSettings(), 1);
    EXPECT_FALSE(std::filesystem::exists(linux_folder / "Vucam.ini"));
    // A buffer too small for the path gets nothing either.
    camtest::reset_library_state(module_);
    // "C:\CAM\Vucam.ini" needs 17 bytes with its terminator.
    char small[12];
    EXPECT_FALSE(GetVucamPath(small, sizeof small));
    // Unloaded only now that the library state points at module_ again.
    FreeLibrary(far_module);
}

}  // namespace
}  // namespace camcapture
