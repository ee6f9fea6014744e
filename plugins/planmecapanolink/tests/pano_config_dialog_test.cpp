// The panoramic settings dialog "PANOCONFIG" (ZWDGPF30) driven by script:
// its state from ZWDIDAPI.INI, the arrows beside the fields, what OK and
// Cancel write, pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "config_dialog_fixture.h"
#include "configparser_view.h"
#include "pano_config_dialog.h"
#include "pano_driver.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

// The bare name serves the profile functions, which find it in the Windows folder; calls that work
// on the file itself need the full path from ini_path.
constexpr char kIni[] = "ZWDIDAPI.INI";

std::string ini_path() {
    return devkit_test::WindowsFolderFile(kIni);
}

// Reads the file by its Linux path and not through the profile functions, so the tests see what
// was really written to it.
std::map<std::string, std::string> pano_section() {
    return test_support::configparser_section(*zw::to_linux_path(ini_path()), "PANO");
}

std::string text_of(HWND d, int id) {
    char text[64] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
}

// One click on a field's up (+1) or down (-1) arrow, as the scroll bar
// reports it.
void arrow(HWND d, int scroll_bar, int step) {
    // SendMessage returns after the dialog has handled the click, so a test can read the new text
    // at once.
    HWND bar = GetDlgItem(d, scroll_bar);
    SendMessage(d, WM_VSCROLL, static_cast<WPARAM>(step > 0 ? SB_LINEUP : SB_LINEDOWN),
                static_cast<LPARAM>(bar.value));
}

class PanoSettingsDialog : public devkit_test::ConfigDialogTest<pano_driver::ConfigDialogProc> {
  protected:
    void SetUp() override {
        // Each test starts without a file, so a key that it does not write itself has its default.
        DeleteFile(ini_path().c_str());
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("planmecapanolink.DLL", pano_driver::kConfigDialog));
        // The fixture loads the entry by ordinal; the name has to lead to the same address.
        ASSERT_EQ(GetProcAddress(module, "ZWDGPF30"), reinterpret_cast<FARPROC>(dialog));
    }
};

TEST_F(PanoSettingsDialog, ShowsTheStoredSettings) {
    // Every value here differs from the default of its key, so a key that was not read would show
    // up in the comparison.
    const std::map<std::string, const char*> stored = {
        {"Resolution", "2"}, {"ApplCalibration", "0"}, {"NegatePano", "1"}, {"Voltage", "66"},
        {"Intensity", "8"},  {"Exposition", "16000"},  {"Equalize", "1"},   {"FlipVertical", "1"}};
    for (const auto& [key, value] : stored) WritePrivateProfileString("PANO", key.c_str(), value, kIni);
    // The controls exist only while the dialog is open, so the script copies their state out and
    // the comparison follows after the dialog has closed.
    std::map<int, bool> checks;
    std::map<int, std::string> fields;
    EXPECT_EQ(show([&](HWND d) {
                  for (int id : {100, 101, 102, 103, 104, 105, 128})
                      checks[id] = IsDlgButtonChecked(d, id) == BST_CHECKED;
                  for (int id : {121, 123, 126}) fields[id] = text_of(d, id);
              },
                   IDCANCEL),
              0u);
    // Of the radio buttons 101 to 103 only 102 is on, from the stored resolution 2.
    const std::map<int, bool> expected_checks = {{100, false}, {101, false}, {102, true}, {103, false},
                                                 {104, true},  {105, true},  {128, true}};
    EXPECT_EQ(checks, expected_checks);
    const std::map<int, std::string> expected_fields = {{121, "66"}, {123, "8"}, {126, "16000"}};
    EXPECT_EQ(fields, expected_fields);

    // Nothing stored: the plug-in's defaults (High, calibration, zeros).
    DeleteFile(ini_path().c_str());
    // The same maps are filled again, each id being overwritten, so nothing from the first dialog
    // remains in them.
    EXPECT_EQ(show([&](HWND d) {
                  for (int id : {100, 101, 102, 103, 104, 105, 128})
                      checks[id] = IsDlgButtonChecked(d, id) == BST_CHECKED;
                  for (int id : {121, 123, 126}) fields[id] = text_of(d, id);
              },
                   IDCANCEL),
              0u);
    // Button 103 is on because a missing Resolution reads as 3.
    EXPECT_EQ(checks, (std::map<int, bool>{{100, true}, {101, false}, {102, false}, {103, true},
                                           {104, false}, {105, false}, {128, false}}));
    EXPECT_EQ(fields, (std::map<int, std::string>{{121, "0"}, {123, "0"}, {126, "0"}}));
}

TEST(PanoFieldArrows, StepWithinTheFieldsRange) {
    // The sum is made first and clamped afterwards: "80" + 1 is 81 and goes back to 80, an empty
    // text gives 1 and is raised to 50, and "abc" - 1 is -1 and becomes 4. The twenty nines are
    // cut to sixteen characters, limited to INT_MAX, stepped and then held at 32000.
    const struct {
        const char* text;
        int step, low, high, expected;
    } cases[] = {
        {"80", 1, 50, 80, 80},    {"80", -1, 50, 80, 79},     {"", 1, 50, 80, 50},
        {"50", -1, 50, 80, 50},   {"12", 1, 4, 12, 12},       {"0", -1, 0, 32000, 0},
        {"31999", 1, 0, 32000, 32000}, {"66kV", 1, 50, 80, 67}, {"abc", -1, 4, 12, 4},
        {"99999999999999999999", 1, 0, 32000, 32000},
    };
    for (const auto& c : cases) {
        // Names the text and the step of the case in a failure message.
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.step));
        EXPECT_EQ(planmecapanolink::SteppedValue(c.text, c.step, c.low, c.high), c.expected);
    }
}

TEST_F(PanoSettingsDialog, ArrowsKeepTheFieldsInRange) {
    // The keys are field ids; an id with a further digit, such as 1210 or 1261, holds a later
    // reading of the same field.
    std::map<int, std::string> seen;
    int focused_id = 0;
    show(
        [&](HWND d) {
            SetDlgItemText(d, 121, "80");
            arrow(d, 120, +1);
            seen[121] = text_of(d, 121);
            // An empty field counts as 0, so one click up gives 1, which the lower limit raises to
            // 50.
            SetDlgItemText(d, 121, "");
            arrow(d, 120, +1);
            seen[1210] = text_of(d, 121);
            SetDlgItemText(d, 123, "4");
            arrow(d, 122, -1);
            seen[123] = text_of(d, 123);
            SetDlgItemText(d, 126, "32000");
            arrow(d, 124, +1);
            seen[126] = text_of(d, 126);
            // Goes on from the 32000 left by the click before, so the field must now show 31999.
            arrow(d, 124, -1);
            seen[1260] = text_of(d, 126);
            // The focus has to be read inside the script, before the dialog closes and its fields
            // are gone.
            focused_id = GetDlgCtrlID(GetFocus());
            // Other scroll codes do nothing.
            SendMessage(d, WM_VSCROLL, SB_THUMBTRACK, static_cast<LPARAM>(GetDlgItem(d, 124).value));
            // Must still be 31999, since a thumb movement is neither a line up nor a line down.
            seen[1261] = text_of(d, 126);
        },
        IDCANCEL);
    const std::map<int, std::string> expected = {{121, "80"},    {1210, "50"},   {123, "4"},
                                                 {126, "32000"}, {1260, "31999"}, {1261, "31999"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(focused_id, 126) << "the field beside the arrows takes the focus";
}

TEST_F(PanoSettingsDialog, OkWritesTheEightKeysAsTypedCancelWritesNothing) {
    show([](HWND d) { SetDlgItemText(d, 126, "40000"); }, IDCANCEL);
    // SetUp deleted the file, so its absence shows that Cancel did not even create it.
    EXPECT_EQ(GetFileAttributes(ini_path().c_str()), INVALID_FILE_ATTRIBUTES) << "Cancel writes nothing";

    EXPECT_EQ(show([](HWND d) {
                  SetDlgItemText(d, 121, "72");
                  SetDlgItemText(d, 123, "10");
                  // 40000 lies above the 32000 at which the arrows stop; saving does not apply
                  // that limit.
                  SetDlgItemText(d, 126, "40000");
                  // The first two ids are the group and the third is the button to select, so this
                  // chooses Normal and clears the other two.
                  CheckRadioButton(d, 101, 103, 101);
                  CheckDlgButton(d, 100, BST_UNCHECKED);
                  CheckDlgButton(d, 104, BST_CHECKED);
                  CheckDlgButton(d, 128, BST_CHECKED);
              },
                   IDOK),
              1u);
    // FlipVertical was not touched by the script: its 0 is the default that went into the check
    // box and came back out on OK.
    const std::map<std::string, std::string> expected = {
        {"Resolution", "1"}, {"ApplCalibration", "0"}, {"Voltage", "72"},   {"Intensity", "10"},
        {"Exposition", "40000"}, {"NegatePano", "1"},  {"Equalize", "1"}, {"FlipVertical", "0"}};
    EXPECT_EQ(pano_section(), expected) << "a typed 40000 is kept as typed";

    // A stored resolution outside 1..3 reads as Normal and is written back as 1.
    WritePrivateProfileString("PANO", "Resolution", "9", kIni);
    // The script leaves the resolution alone, so the 1 checked below comes from reading 9 as
    // Normal and saving that button.
    EXPECT_EQ(show([](HWND d) { SetDlgItemText(d, 121, ""); }, IDOK), 1u);
    EXPECT_EQ(pano_section().at("Resolution"), "1");
    EXPECT_EQ(pano_section().at("Voltage"), "0") << "an empty field reads as 0";
}

TEST_F(PanoSettingsDialog, Pictures) {
    // Only these four keys are stored; the other controls appear in the pictures with their
    // defaults, among them High and calibration.
    WritePrivateProfileString("PANO", "Voltage", "66", kIni);
    WritePrivateProfileString("PANO", "Intensity", "8", kIni);
    WritePrivateProfileString("PANO", "Exposition", "16000", kIni);
    WritePrivateProfileString("PANO", "Equalize", "1", kIni);
    // Switched on before the first dialog is drawn and off again after the loop, so that later
    // tests do not draw with the test font.
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // The screen is set up before the dialog opens, and each colour depth has its own expected
        // picture.
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "not shown";
        // The result starts as a failure, so the test also fails when the script is never run.
        show(
            [&](HWND d) {
                matched = zw::test::window_matches(
                    d, std::filesystem::path(ZW_PLANMECAPANOLINK_TEST_DIR) / "expected" /
                           ("settings_dialog_" + std::to_string(bits) + ".png"));
            },
            IDCANCEL);
        EXPECT_TRUE(matched);
    }
    zw::gdi::use_test_font(false);
}

} // namespace
