// The card's configuration dialog "VIXCONFDLG" (ordinal 30) driven by
// script: its lists from GENDEXGV.INI, the check box that writes at once,
// what OK writes (read back by python3's configparser), pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "config_dialog_fixture.h"
#include "configparser_view.h"
#include "sensor_driver.h"
#include "win/combo_box.h"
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

constexpr char kIni[] = "GENDEXGV.INI";

std::string ini_path() {
    return devkit_test::WindowsFolderFile(kIni);
}

std::map<std::string, std::string> driver_section() {
    return test_support::configparser_section(*zw::to_linux_path(ini_path()), "GXdriver");
}

class VixDialog : public devkit_test::ConfigDialogTest<sensor_driver::ConfigDialogProc> {
  protected:
    void SetUp() override {
        // Without the file, the dialog starts from the defaults, and a later look at the section
        // shows just what the dialog or the test wrote.
        DeleteFile(ini_path().c_str());
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("visualixlink.DLL", sensor_driver::kConfigDialog));
    }
};

// CB_GETCURSEL gives a negative number when nothing is selected. That becomes "(none)", which a
// test can expect like an entry's text.
std::string selected(HWND d, int id) {
    const auto index = SendDlgItemMessage(d, id, CB_GETCURSEL, 0, 0);
    if (index < 0) return "(none)";
    char text[32] = {};
    SendDlgItemMessage(d, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// CB_SETCURSEL selects silently, so the CBN_SELCHANGE that a user's choice would cause is sent
// afterwards; without it the dialog would not learn of the change.
void choose(HWND d, int id, int index) {
    SendDlgItemMessage(d, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}

TEST_F(VixDialog, ListsShowTheStoredValues) {
    const struct {
        const char *mem, *port, *irq, *time;
        std::string memory, io, interrupt, integration;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "D700", "320", "10", "500"},
        {"0xC0", "0x200", "15", "900", "C000", "200", "15", "900"},
        {"0xEF", "0x3F8", "12", "100", "EF00", "3F8", "12", "100"},
        {"0xD7", "0x3F4", "13", "550", "D700", "(none)", "10", "(none)"}, // valid but not a step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memory + " " + c.io);
        // The section is emptied for each case. A null value in the first case deletes a key that
        // is already absent, so that row tests the defaults.
        WritePrivateProfileString("GXdriver", nullptr, nullptr, kIni);
        WritePrivateProfileString("GXdriver", "membase", c.mem, kIni);
        WritePrivateProfileString("GXdriver", "portbase", c.port, kIni);
        WritePrivateProfileString("GXdriver", "irq", c.irq, kIni);
        WritePrivateProfileString("GXdriver", "integrationtime", c.time, kIni);
        std::string seen[4];
        int counts[4] = {};
        // Both start as the opposite of what is expected, so the checks fail if the script never
        // runs.
        bool test_button = true, irq_shown = false;
        EXPECT_EQ(show(
                      [&](HWND d) {
                          // The order of the ids follows seen and counts: memory, port, interrupt,
                          // time.
                          const int ids[4] = {144, 115, 114, 117};
                          for (int i = 0; i < 4; ++i) {
                              seen[i] = selected(d, ids[i]);
                              counts[i] = static_cast<int>(SendDlgItemMessage(d, ids[i], CB_GETCOUNT, 0, 0));
                          }
                          test_button = GetDlgItem(d, 200) != HWND{};
                          irq_shown = IsWindowVisible(GetDlgItem(d, 114));
                      },
                      IDCANCEL),
                  0u);
        EXPECT_EQ(seen[0], c.memory);
        EXPECT_EQ(seen[1], c.io);
        EXPECT_EQ(seen[2], c.interrupt);
        EXPECT_EQ(seen[3], c.integration);
        // The counts follow from the ranges: 192..239 gives 48 memory segments, 512..1016 in steps
        // of 8 gives 64 ports, and 100..900 in steps of 100 gives 9 times.
        EXPECT_EQ(counts[0], 48);
        EXPECT_EQ(counts[1], 64);
        EXPECT_EQ(counts[2], 6);
        EXPECT_EQ(counts[3], 9);
        EXPECT_FALSE(test_button) << "the template's Test button is removed";
        EXPECT_TRUE(irq_shown) << "the card version word stays 0";
    }
}

TEST_F(VixDialog, TheShowSensorBoxWritesAtOnceAndOkWritesEverything) {
    EXPECT_EQ(show(
                  [](HWND d) {
                      // CheckDlgButton sets the mark without a notification, so the WM_COMMAND
                      // that makes the dialog write is sent by hand.
                      CheckDlgButton(d, 121, BST_CHECKED);
                      SendMessage(d, WM_COMMAND, 121, 0);
                  },
                  IDCANCEL),
              0u);
    EXPECT_EQ(driver_section(), (std::map<std::string, std::string>{{"ShowSensor", "1"}}))
        << "121 is written at once, even when cancelled";

    EXPECT_EQ(show(
                  [](HWND d) {
                      // The indices are the last steps of their lists except the first: memory 192
                      // + 0 = 0xC0, port 512 + 63 * 8 = 1016 = 0x3F8, time 100 + 8 * 100 = 900.
                      choose(d, 144, 0);  // C000
                      choose(d, 115, 63); // 3F8
                      choose(d, 114, 5);  // 15
                      choose(d, 117, 8);  // 900
                      CheckDlgButton(d, 116, BST_UNCHECKED);
                  },
                  IDOK),
              1u);
    // Seven keys, with no position among them. ShowSensor is still 1 from the cancelled dialog
    // above, and Sensor was not touched.
    const std::map<std::string, std::string> expected = {
        {"integrationtime", "900"}, {"irq", "15"}, {"membase", "0xC0"}, {"portbase", "0x3F8"},
        {"Filters", "0"},           {"Sensor", "1"}, {"ShowSensor", "1"}};
    EXPECT_EQ(driver_section(), expected);
}

// A "portbase" of 0x3F4 is valid but not a step of the list: no selection,
// and OK computes 504, which validation replaces by 800.
TEST_F(VixDialog, APortbaseBetweenTheStepsBecomesTheDefaultThroughOk) {
    // With no selection the index is -1, and 512 - 1 * 8 = 504 lies just below the allowed range.
    // 800 is then written as 0x320.
    WritePrivateProfileString("GXdriver", "portbase", "0x3F4", kIni);
    WritePrivateProfileString("GXdriver", "irq", "13", kIni);
    EXPECT_EQ(show([](HWND) {}, IDOK), 1u);
    const auto section = driver_section();
    EXPECT_EQ(section.at("portbase"), "0x320");
    EXPECT_EQ(section.at("irq"), "10");
    EXPECT_EQ(section.at("membase"), "0xD7");
    EXPECT_EQ(GetPrivateProfileInt("GXdriver", "portbase", 0, kIni), 800u) << "read back from 0x%X";
}

// The dialog with its switch diagrams (memory D700, I/O 320, then other
// choices repainting both), under the test font, at 32 and 8 bits.
TEST_F(VixDialog, Pictures) {
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult first = ::testing::AssertionFailure() << "not shown";
        ::testing::AssertionResult second = first;
        // The comparisons run inside the script, while the dialog exists, and their results are
        // checked after it has closed. Both begin as "not shown", so a dialog that never opened
        // fails the test.
        show(
            [&](HWND d) {
                first = zw::test::window_matches(d, std::filesystem::path(ZW_VISUALIXLINK_TEST_DIR) / "expected" /
                                                        ("vixconfdlg_" + std::to_string(bits) + ".png"));
                // Index 10 is 192 + 10 = 202 = 0xCA and index 1 is 512 + 8 = 520 = 0x208. The
                // repaint has to finish before the second picture is compared.
                choose(d, 144, 10); // CA00
                choose(d, 115, 1);  // 208
                zw::test::paint_all();
                second = zw::test::window_matches(d, std::filesystem::path(ZW_VISUALIXLINK_TEST_DIR) /
                                                         "expected" /
                                                         ("vixconfdlg_changed_" + std::to_string(bits) + ".png"));
            },
            IDCANCEL);
        EXPECT_TRUE(first);
        EXPECT_TRUE(second);
    }
    zw::gdi::use_test_font(false);
}

} // namespace
