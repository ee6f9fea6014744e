// The Sidexis settings dialog 101 (ordinal 30) driven by script: the folder
// it shows and whether it says SIDEXIS is missing, on drives of the test
// root; what OK and Cancel store in .\zwsdx.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "sensor_driver.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/drive_control.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;

constexpr char kIni[] = ".\\zwsdx.ini";

// The default "(none)" cannot be taken for a folder, so a missing key can be told from a stored
// one.
std::string stored_path() {
    char text[300] = "";
    GetPrivateProfileString("SIDEXIS", "Path", "(none)", text, sizeof text, kIni);
    return text;
}

// The drive must be mapped before the call, since the converted path is used directly. Two bytes
// of content are enough: the search for SIDEXIS.EXE looks at the file's attributes, not at what is
// in it.
void make_file(const std::string& windows_path) {
    const fs::path file = *zw::to_linux_path(windows_path);
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "MZ";
}

// What one showing of the dialog displayed before the test changed it: the text of edit 101 and
// whether text 105 was visible.
struct Shown {
    std::string folder;
    bool missing_text = false;
};

// Gives each test empty drives D, E and F under a temporary folder and a settings file without a
// SIDEXIS section.
class SidexisSettingsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static, so the controls library is loaded once and stays loaded from one test to the
        // next.
        static const HMODULE controls = LoadLibrary("uikit32.DLL");
        ASSERT_TRUE(controls);
        // A null key deletes the whole section, and with it a path left by an earlier test.
        WritePrivateProfileString("SIDEXIS", nullptr, nullptr, kIni);
        // The process number keeps test runs at the same time out of each other's folders.
        drives = fs::temp_directory_path() / ("sdxdrives_" + std::to_string(getpid()));
        for (char letter : {'D', 'E', 'F'}) {
            fs::remove_all(drives / std::string(1, letter));
            zw::drives::set(letter, {.folder = drives / std::string(1, letter)});
        }
    }
    // The order matters: the plug-in may have been loaded from drive D, so it is freed before the
    // drives are unmapped, and their folders are deleted last.
    void TearDown() override {
        zw::test::on_dialog_shown({});
        if (module) FreeLibrary(module);
        for (char letter : {'D', 'E', 'F'}) zw::drives::remove(letter);
        fs::remove_all(drives);
    }
    void load(const char* file) {
        module = LoadLibrary(file);
        ASSERT_TRUE(module) << file;
        dialog = reinterpret_cast<sensor_driver::ConfigDialogProc>(
            GetProcAddress(module, MAKEINTRESOURCE(sensor_driver::kConfigDialog)));
        ASSERT_TRUE(dialog);
        ASSERT_EQ(GetProcAddress(module, "SdxConfigDlg"), reinterpret_cast<FARPROC>(dialog));
    }
    // Shows the dialog, reads it, lets `act` change it, then presses `button`.
    DWORD show(Shown& shown, int button, const std::function<void(HWND)>& act = {}) {
        // The hook has to be set before the call, because `dialog` returns only after a button has
        // ended it.
        zw::test::on_dialog_shown([&](HWND d) {
            zw::test::paint_all();
            char text[300] = "";
            GetDlgItemText(d, 101, text, sizeof text);
            shown.folder = text;
            shown.missing_text = IsWindowVisible(GetDlgItem(d, 105));
            if (act) act(d);
            // Posted rather than sent, so that the button is handled after the hook has returned.
            PostMessage(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
            return true;
        });
        const DWORD result = dialog(HWND{});
        // The hook refers to this call's arguments and must not outlive them.
        zw::test::on_dialog_shown({});
        return result;
    }
    fs::path drives;
    HMODULE module{};
    sensor_driver::ConfigDialogProc dialog{};
};

TEST_F(SidexisSettingsDialog, TheFolderItShows) {
    // The plug-in loaded from drive D: names D:\SIDEXIS\ when nothing is stored.
    const fs::path own = fs::read_symlink(fs::canonical("/proc/self/exe").parent_path() / "sidexislink.DLL");
    fs::create_directories(*zw::to_linux_path("D:\\ZENLA"));
    fs::create_symlink(own, *zw::to_linux_path("D:\\ZENLA\\sidexislink.DLL"));
    load("D:\\ZENLA\\sidexislink.DLL");
    struct Case {
        const char* what;
        const char* stored;     // nullptr: nothing stored
        const char* installed;  // SIDEXIS.EXE made there first, or nullptr
        const char* folder;
        bool missing_text;
    };
    const Case cases[] = {
        {"nothing stored, missing", nullptr, nullptr, "D:\\SIDEXIS\\", true},
        {"nothing stored, present", nullptr, "D:\\SIDEXIS\\SIDEXIS.EXE", "D:\\SIDEXIS\\", false},
        {"stored without its backslash", "E:\\Imaging", "E:\\Imaging\\SIDEXIS.EXE", "E:\\Imaging\\", false},
        {"stored with it, missing", "E:\\Other\\", nullptr, "E:\\Other\\", true},
        {"a folder named like the program", "E:\\SIDEXIS.EXE\\", nullptr, "E:\\SIDEXIS.EXE\\", true},
    };
    for (const Case& c : cases) {
        // A null value deletes the key, which gives the cases with nothing stored.
        WritePrivateProfileString("SIDEXIS", "Path", c.stored, kIni);
        if (c.installed) make_file(c.installed);
        // Puts a directory where the program would be; PathExists turns it down by its attribute,
        // so the missing text still shows.
        if (std::string(c.folder) == "E:\\SIDEXIS.EXE\\") fs::create_directories(*zw::to_linux_path("E:\\SIDEXIS.EXE\\SIDEXIS.EXE"));
        Shown shown;
        EXPECT_EQ(show(shown, IDCANCEL), 0u) << c.what;
        EXPECT_EQ(shown.folder, c.folder) << c.what;
        EXPECT_EQ(shown.missing_text, c.missing_text) << c.what;
        EXPECT_EQ(stored_path(), c.stored ? c.stored : "(none)") << "Cancel stores nothing: " << c.what;
    }
}

TEST_F(SidexisSettingsDialog, WhatOKStores) {
    load("sidexislink.DLL");
    Shown shown;
    EXPECT_EQ(show(shown, IDOK, [](HWND d) { SetDlgItemText(d, 101, "F:\\SDX"); }), 1u);
    EXPECT_EQ(stored_path(), "F:\\SDX\\");
    EXPECT_EQ(show(shown, IDOK, [](HWND d) { SetDlgItemText(d, 101, "F:\\Other\\"); }), 1u);
    EXPECT_EQ(stored_path(), "F:\\Other\\") << "no second backslash";
    // `shown` was read before the edit was changed, so it holds what the first OK stored and not
    // F:\Other\.
    EXPECT_EQ(shown.folder, "F:\\SDX\\");
    // An emptied edit stores the folder found as when nothing is stored.
    WritePrivateProfileString("SIDEXIS", "Path", nullptr, kIni);
    EXPECT_EQ(show(shown, IDOK, [](HWND d) { SetDlgItemText(d, 101, ""); }), 1u);
    EXPECT_EQ(stored_path(), shown.folder);
    // The drive letter is left out of the comparison, since it depends on where the tests run.
    EXPECT_EQ(stored_path().substr(1), ":\\SIDEXIS\\");
}

// The dialog as it shows with nothing stored and SIDEXIS missing (text 105
// shown) under the test font, at 32 and 8 bits.
TEST_F(SidexisSettingsDialog, Pictures) {
    load("sidexislink.DLL");
    WritePrivateProfileString("SIDEXIS", "Path", "E:\\Imaging\\", kIni);
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "not shown";
        Shown shown;
        // The picture is compared inside the hook, while the window is up. `matched` starts as a
        // failure, so a dialog that is never shown fails the test.
        show(shown, IDCANCEL, [&](HWND d) {
            matched = zw::test::window_matches(
                d, fs::path(ZW_SIDEXISLINK_TEST_DIR) / "expected" / ("settings_dialog_" + std::to_string(bits) + ".png"));
        });
        EXPECT_TRUE(matched);
    }
    zw::gdi::use_test_font(false);
}

} // namespace
