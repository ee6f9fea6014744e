// The intra-oral settings dialog "DIDAPICONFDLG" (ordinal 30) driven by
// script: its state from ZWDIDAPI.INI, what OK and Cancel write, pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "config_dialog_fixture.h"
#include "configparser_view.h"
#include "sensor_driver.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

constexpr char kIni[] = "ZWDIDAPI.INI";

std::string ini_path() {
    return devkit_test::WindowsFolderFile(kIni);
}

// Reads the file with a parser other than the profile calls that wrote it, and returns the whole
// section, so an unexpected key shows up too.
std::map<std::string, std::string> intraoral_section() {
    return test_support::configparser_section(*zw::to_linux_path(ini_path()), "INTRAORAL");
}

class IntraSettingsDialog : public devkit_test::ConfigDialogTest<sensor_driver::ConfigDialogProc> {
  protected:
    void SetUp() override {
        // Without a file every setting starts at its default, and a test can tell from the file's
        // existence whether anything was written.
        DeleteFile(ini_path().c_str());
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("planmecaintralink.DLL", sensor_driver::kConfigDialog));
        ASSERT_EQ(GetProcAddress(module, "DIDAPICONFIGDLGPROC"), GetProcAddress(module, MAKEINTRESOURCE(31)));
        // Two failed lookups would also compare equal above, so one of them is checked for being
        // there.
        ASSERT_TRUE(GetProcAddress(module, MAKEINTRESOURCE(31)));
    }
};

// The field order is the order of the values in the expected rows and in read_checks.
struct Checks {
    bool calibration, normal, medium, high, show, equalize;
    bool operator==(const Checks&) const = default;
};

Checks read_checks(HWND d) {
    auto on = [&](int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; };
    // The ids are written out as numbers, so a changed id in the plug-in makes the test fail
    // instead of following along.
    return {on(100), on(101), on(102), on(103), on(127), on(128)};
}

TEST_F(IntraSettingsDialog, ShowsTheStoredSettings) {
    // The first row has no keys and shows the defaults: calibration on, High, the rest off. The
    // third stores 5 for calibration, since a value other than 0 counts as on. The last two lie on
    // either side of the resolution range, 7 and 0, and both show Normal.
    const struct {
        const char *resolution, *calibration, *equalize, *show;
        Checks expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {true, false, false, true, false, false}},
        {"2", "0", "1", "1", {false, false, true, false, true, true}},
        {"1", "5", "0", "0", {true, true, false, false, false, false}},
        {"7", "1", "0", "1", {true, true, false, false, true, false}}, // outside 1..3: Normal
        {"0", "1", "0", "0", {true, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution ? c.resolution : "(none)");
        // A null key removes the whole section, so nothing is carried over from the previous row.
        // A null value below likewise leaves its key absent.
        WritePrivateProfileString("INTRAORAL", nullptr, nullptr, kIni);
        WritePrivateProfileString("INTRAORAL", "Resolution", c.resolution, kIni);
        WritePrivateProfileString("INTRAORAL", "ApplCalibration", c.calibration, kIni);
        WritePrivateProfileString("INTRAORAL", "Equalize", c.equalize, kIni);
        WritePrivateProfileString("INTRAORAL", "ShowSensor", c.show, kIni);
        Checks seen{};
        // The states are read while the dialog is open; it is then closed with Cancel, whose
        // result is 0.
        EXPECT_EQ(show([&](HWND d) { seen = read_checks(d); }, IDCANCEL), 0u);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(IntraSettingsDialog, OkWritesTheFourKeysCancelWritesNothing) {
    // Both boxes are changed away from their defaults first, so a write on Cancel would have
    // something to store.
    EXPECT_EQ(show([](HWND d) {
                  CheckDlgButton(d, 100, BST_UNCHECKED);
                  CheckDlgButton(d, 128, BST_CHECKED);
              },
                   IDCANCEL),
              0u);
    EXPECT_EQ(GetFileAttributes(ini_path().c_str()), INVALID_FILE_ATTRIBUTES) << "Cancel writes nothing";

    EXPECT_EQ(show([](HWND d) {
                  CheckDlgButton(d, 100, BST_UNCHECKED);
                  CheckRadioButton(d, 101, 103, 102);
                  CheckDlgButton(d, 127, BST_CHECKED);
                  CheckDlgButton(d, 128, BST_CHECKED);
              },
                   IDOK),
              1u);
    const std::map<std::string, std::string> expected = {
        {"Resolution", "2"}, {"ApplCalibration", "0"}, {"Equalize", "1"}, {"ShowSensor", "1"}};
    // Comparing whole maps checks the four values and also that there is no fifth key.
    EXPECT_EQ(intraoral_section(), expected);

    // No radio button checked at all reads as Normal.
    EXPECT_EQ(show([](HWND d) {
                  // CheckRadioButton would leave one button checked, so each is cleared singly.
                  for (int id : {101, 102, 103}) CheckDlgButton(d, id, BST_UNCHECKED);
                  CheckDlgButton(d, 127, BST_UNCHECKED);
              },
                   IDOK),
              1u);
    EXPECT_EQ(intraoral_section().at("Resolution"), "1");
    EXPECT_EQ(intraoral_section().at("ShowSensor"), "0");
}

// The dialog filled from settings, under the test font, at 32 and 8 bits.
TEST_F(IntraSettingsDialog, Pictures) {
    // Calibration and the show flag are left at their defaults, so the picture has calibration,
    // Medium and equalisation checked.
    WritePrivateProfileString("INTRAORAL", "Resolution", "2", kIni);
    WritePrivateProfileString("INTRAORAL", "Equalize", "1", kIni);
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "not shown";
        // The comparison runs inside the open dialog. Its result starts out as a failure, so a
        // dialog that never appears cannot pass.
        show(
            [&](HWND d) {
                matched = zw::test::window_matches(
                    d, std::filesystem::path(ZW_PLANMECAINTRALINK_TEST_DIR) / "expected" /
                           ("settings_dialog_" + std::to_string(bits) + ".png"));
            },
            IDCANCEL);
        EXPECT_TRUE(matched);
    }
    // The font choice lasts beyond this test, so it is put back for the ones that follow.
    zw::gdi::use_test_font(false);
}

} // namespace
