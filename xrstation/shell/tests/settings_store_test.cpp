// The workstation settings file: which file, how keys are rewritten and
// read, and how window placements are saved and brought back on screen.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_state.h"
#include "settings_store.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace {

// The profile calls take a bare file name, so this gives the tests the real file behind it on the
// Linux side, to delete it or to see whether it exists.
std::filesystem::path settings_file(const char* name) {
    return *zw::to_linux_path(std::string("C:\\WINDOWS\\") + name);
}

// Each test begins as workstation 1 with neither settings file present, so a key the test did not
// write is really absent. Windows made through window() belong to the fixture, which destroys them
// in TearDown; a test must not destroy them itself.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkstationNumber = 1;
        // remove() returns false for a file that is not there, so a first run needs no special
        // case.
        std::filesystem::remove(settings_file("ZENLA01.INI"));
        std::filesystem::remove(settings_file("ZENLA07.INI"));
    }
    void TearDown() override {
        for (HWND w : windows_) DestroyWindow(w);
        zw::test::reset();
    }

    // A top-level window at (10, 20)-(310, 420), with or without a sizing frame.
    HWND window(bool sizing) {
        // The class is registered once for the whole process, because registering the same name a
        // second time would fail. The result is kept in the static and checked again at every
        // call.
        static bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "PlacementTest";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        // The sizing frame is the one difference between the two kinds of window, and the restore
        // cases below depend on it: without it a stored size is not applied.
        DWORD style = WS_POPUP | WS_CAPTION | (sizing ? WS_THICKFRAME : 0);
        HWND w = CreateWindowEx(0, "PlacementTest", "", style, 10, 20, 300, 400, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        windows_.push_back(w);
        return w;
    }

    static RECT rect_of(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }

    std::vector<HWND> windows_;
};

TEST_F(SettingsStore, WorkstationZeroUsesTheFileOfWorkstationOneAndKeepsOne) {
    WorkstationNumber = 0;
    // Written by the profile call and not by WriteSetting, so that the file name comes from the
    // test and the read alone has to turn 0 into workstation 1.
    WritePrivateProfileString("Opt", "Zoom", "3", "ZENLA01.INI");
    EXPECT_EQ(ReadSettingInt("Opt", "Zoom"), 3);
    EXPECT_EQ(WorkstationNumber, 1);
}

TEST_F(SettingsStore, WorkstationSevenUsesItsOwnFile) {
    WorkstationNumber = 7;
    // The number is padded to two digits, 7 giving 07. The file that workstation 1 uses must not
    // appear as a side effect.
    EXPECT_EQ(SettingsFileName(), "ZENLA07.INI");
    WriteSetting("Opt", "Zoom", "2");
    EXPECT_TRUE(std::filesystem::exists(settings_file("ZENLA07.INI")));
    EXPECT_FALSE(std::filesystem::exists(settings_file("ZENLA01.INI")));
}

TEST_F(SettingsStore, RewrittenKeyBecomesTheLastOfItsSection) {
    WriteSetting("Viewer", "Dir", "C:\\A");
    WriteSetting("Viewer", "Zoom", "2");
    WriteSetting("Viewer", "Dir", "C:\\B");
    char section[256] = {};
    DWORD n = GetPrivateProfileSection("Viewer", section, sizeof section, "ZENLA01.INI");
    // The section comes back as key=value strings, each ended by a null, so the expected text
    // needs its length: "Zoom=2" and its null are 7 characters, "Dir=C:\B" and its null are 9,
    // together 16. Dir was written first but stands last after its second write.
    EXPECT_EQ(std::string(section, n), std::string("Zoom=2\0Dir=C:\\B\0", 16));
    // A null value removes the key, and an absent key reads as 0.
    WriteSetting("Viewer", "Zoom", nullptr);
    EXPECT_EQ(ReadSettingInt("Viewer", "Zoom"), 0);
}

TEST_F(SettingsStore, IntegersReadAsTheirLeadingDigits) {
    // Blanks are skipped, one sign is taken, and digits count up to the first other character, so
    // "3.9" gives 3. Text without leading digits gives 0, and a number too large for an int stops
    // at INT_MAX or INT_MIN instead of wrapping.
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {{nullptr, 0},
                 {"", 0},
                 {"42", 42},
                 {"  -7x", -7},
                 {"+12", 12},
                 {"abc", 0},
                 {"3.9", 3},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    for (const Case& c : cases) {
        WriteSetting("Ints", "Value", c.stored);
        EXPECT_EQ(ReadSettingInt("Ints", "Value"), c.expected) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(SettingsStore, StringsAreCutToTheBufferAndEmptyWhenMissing) {
    // Filled beforehand so that the empty string seen below must have been written by the call.
    // The six bytes hold five characters and the null, hence "Dupon"; the return value says
    // whether the key was found and is not a length.
    char buffer[6] = "junk";
    EXPECT_EQ(ReadSettingString("Texts", "Name", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    WriteSetting("Texts", "Name", "Dupont Jean");
    EXPECT_EQ(ReadSettingString("Texts", "Name", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Dupon");
}

TEST_F(SettingsStore, SavedPlacementIsFlagThenRectangle) {
    SaveWindowPos(window(true), "Status", 0);
    char text[64] = {};
    ReadSettingString("Status", "Position", text, sizeof text);
    EXPECT_STREQ(text, "0, 10, 20, 310, 420");
}

// The expected rectangle is the window's placement after the call. The result is the stored flag,
// which is 0 for an empty value and 1 when there is no key.
struct RestoreCase {
    const char* name;
    const char* stored; // nullptr: no key
    bool sizing;
    int result;
    RECT expected;
};

TEST_F(SettingsStore, RestoredPlacementsStayOnScreen) {
    zw::test::set_screen(1024, 768, 32);
    const RECT unmoved{10, 20, 310, 420};
    // On a screen 1024 wide, a window from 900 to 1200 has 176 of its 300 pixels outside, more
    // than half, and moves to 724-1024. One from 800 to 1100 has 76 outside and stays. At the left
    // and top, 50 and 10 pixels outside are enough to bring it back to 0, 0.
    RestoreCase cases[] = {
        {"far right comes back", "1, 1500, 20, 1800, 420", true, 1, {724, 20, 1024, 420}},
        {"more than half off comes back", "1, 900, 20, 1200, 420", true, 1, {724, 20, 1024, 420}},
        {"less than half off stays", "1, 800, 20, 1100, 420", true, 1, {800, 20, 1100, 420}},
        {"off the top left comes back", "0, -50, -10, 250, 290", true, 0, {0, 0, 300, 300}},
        {"empty value moves nothing", "", true, 0, unmoved},
        {"zero width moves nothing", "1, 10, 20, 10, 420", true, 1, unmoved},
        {"no sizing frame keeps its size", "0, 10, 20, 500, 600", false, 0, unmoved},
        {"no sizing frame moves", "0, 40, 50, 500, 600", false, 0, {40, 50, 340, 450}},
        {"nothing stored", nullptr, true, 1, unmoved},
        {"only the flag", "2", true, 2, unmoved},
        {"without blanks", "1,30,40,330,440", true, 1, {30, 40, 330, 440}},
    };
    for (const RestoreCase& c : cases) {
        // A new window for each case, so that every one starts from the unmoved placement and not
        // from where the last case left it.
        HWND w = window(c.sizing);
        WriteSetting("Win", "Position", nullptr);
        // Written directly so that the text reaches the file exactly as the case spells it,
        // including missing numbers and missing blanks.
        if (c.stored) WritePrivateProfileString("Win", "Position", c.stored, "ZENLA01.INI");
        EXPECT_EQ(RestoreWindowPos(w, "Win"), c.result) << c.name;
        RECT r = rect_of(w);
        EXPECT_EQ(
            (std::array{r.left, r.top, r.right, r.bottom}),
            (std::array{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.name;
    }
}

TEST_F(SettingsStore, RestoreRectAppliesTheStoredSizeAndSaysWhenNothingWasStored) {
    // Made without a sizing frame on purpose: RestoreWindowPos would keep its size of 300 by 400,
    // while RestoreWindowRect gives it the stored 490 by 580.
    HWND dialog = window(false);
    EXPECT_EQ(RestoreWindowRect(dialog, "Win"), 0);
    WritePrivateProfileString("Win", "Position", "3, 10, 20, 500, 600", "ZENLA01.INI");
    EXPECT_EQ(RestoreWindowRect(dialog, "Win"), 3);
    RECT r = rect_of(dialog);
    EXPECT_EQ(r.right - r.left, 490);
    EXPECT_EQ(r.bottom - r.top, 580);
    // The current placement stored with the flag 1 reads as nothing stored.
    WritePrivateProfileString("Win", "Position", "1, 10, 20, 500, 600", "ZENLA01.INI");
    // The step depends on the restore above, which left the window at the very rectangle stored
    // here. The 0 is therefore the same answer as for a missing key, although the key exists.
    EXPECT_EQ(RestoreWindowRect(dialog, "Win"), 0);
}

// Other programs of the suite read this file with ordinary INI readers.
TEST_F(SettingsStore, PythonConfigParserReadsWhatWasWritten) {
    WriteSetting("ZENLA", "Dir", "C:\\ZENLAW\\");
    SaveWindowPos(window(true), "ZENLA", 1);
    // The Python code stands in double quotes for the shell and uses single quotes inside; the
    // file path is passed as an argument. The test needs python3 on the path.
    std::string command = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                          "c.read(sys.argv[1]); print(c['ZENLA']['Position'] + '|' + "
                          "c['ZENLA']['Dir'])\" '" +
                          settings_file("ZENLA01.INI").string() + "'";
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_TRUE(out);
    char line[128] = {};
    // If Python raises an error it prints nothing to standard output, so the read fails here
    // before the text is compared.
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    EXPECT_EQ(pclose(out), 0);
    EXPECT_STREQ(line, "1, 10, 20, 310, 420|C:\\ZENLAW\\\n");
}

} // namespace
