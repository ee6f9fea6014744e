// The main window's layout and painting: the proportions rule and the
// caption clock's box as pure tables, then the real start-up in process on
// the test clock with the test font, a fixed screen and a fixed wall time,
// each case an installation of its own (practices, current practice,
// interface language), against the pictures of tests/expected.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition.h"
#include "caption_clock.h"
#include "command_output.h"
#include "constants_fixture.h"
#include "file_checks.h"
#include "foreign_practice.h"
#include "main_layout.h"
#include "patient_panel.h"
#include "patient_store.h"
#include "practice_band.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup.h"
#include "startup_config.h"
#include "uikit32/fields.h"
#include "uikit32/uikit32.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/time_zone.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;

fs::path expected(const std::string& name) {
    return fs::path(ZW_SHELL_TEST_DIR) / "expected" / name;
}

// 2024-05-17 09:41:07 UTC.
constexpr std::uint64_t kWallTime = 133604124670000000ull;

// ---------------------------------------------------------------------------
// The proportions rule.

TEST(KeepAspectSize, ChangesTheOtherSideInProportion) {
    // The reference is a size without frame, while the proposed and kept sizes include it. The
    // frame is taken off, the other side scaled and truncated, and the frame put back: (600 - 8) x
    // 640 / 480 = 789.3, and 789 + 8 = 797. The other way, (800 - 8) x 480 / 640 + 8 = 602.
    struct Case {
        SIZE reference;
        bool vertical;
        SIZE proposed;
        SIZE kept;
    } cases[] = {
        // Bottom border dragged: the width follows, truncated.
        {{640, 480}, true, {656, 600}, {797, 600}},
        // Right border dragged: the height follows.
        {{640, 480}, false, {800, 496}, {800, 602}},
        // Without the flag a change of height alone still moves the width.
        {{640, 480}, false, {656, 600}, {797, 600}},
        // With the flag a change of width alone moves the height.
        {{640, 480}, true, {800, 496}, {800, 602}},
        // Both changed: the flag says which one leads.
        {{640, 480}, true, {800, 600}, {797, 600}},
        {{640, 480}, false, {800, 600}, {800, 602}},
        // Nothing changed, nothing adjusted.
        {{640, 480}, false, {656, 496}, {656, 496}},
        {{640, 480}, true, {656, 496}, {656, 496}},
        // A reference not yet known counts as 640 x 480.
        {{-1, -1}, false, {800, 496}, {800, 602}},
        {{0, 480}, true, {656, 600}, {797, 600}},
        // Another reference: (705 - 8) x 300 / 500 = 418.2.
        {{500, 300}, false, {705, 496}, {705, 426}},
    };
    for (const Case& c : cases) {
        // {8, 8} is the frame's total in each direction and {656, 496} the size before the drag,
        // against which a change is detected. That size is not itself in proportion, as 656 wide
        // would ask for a height of 494, so the unchanged cases prove that nothing is corrected
        // without a change.
        SIZE kept = KeepAspectSize(c.reference, {8, 8}, {656, 496}, c.proposed, c.vertical);
        EXPECT_EQ(kept.cx, c.kept.cx) << c.proposed.cx << "x" << c.proposed.cy << " " << c.vertical;
        EXPECT_EQ(kept.cy, c.kept.cy) << c.proposed.cx << "x" << c.proposed.cy << " " << c.vertical;
    }
}

// ---------------------------------------------------------------------------
// The caption clock's place.

TEST(CaptionClock, ButtonCountFollowsTheSystemVersion) {
    constexpr DWORD kBoxes = WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Versions are packed as GetVersion returns them: major number in the lowest byte, minor in
    // the next, and the top bit set outside the NT family. kXp therefore reads 5.1 and k98 reads
    // 4.10.
    constexpr DWORD kXp = 2600u << 16 | 1u << 8 | 5u, k98 = 0xC0000000u | 10u << 8 | 4u,
                    kWin32s = 0x80000000u | 10u << 8 | 3u, k312 = 0x80000000u | 12u << 8 | 3u;
    // From 3.12 on, the close button counts as well, and one of the two boxes brings both:
    // WS_MINIMIZEBOX alone gives 3 on kXp. On 3.10 there is no close button and the boxes count
    // singly, so the same two styles give 2 together and 1 for one.
    struct Case {
        DWORD style, version;
        int buttons;
    } cases[] = {{kBoxes, kXp, 3},     {0, kXp, 1},     {WS_MINIMIZEBOX, kXp, 3},
                 {kBoxes, k98, 3},     {0, k98, 1},     {kBoxes, k312, 3},
                 {kBoxes, kWin32s, 2}, {0, kWin32s, 0}, {WS_MAXIMIZEBOX, kWin32s, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CaptionButtonCount(c.style, c.version), c.buttons)
            << std::hex << c.style << " " << c.version;
}

TEST(CaptionClock, BoxForEachFrameSideAndFamily) {
    constexpr DWORD kMain =
        WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    constexpr DWORD kModal = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    constexpr DWORD kPlain = WS_CAPTION;
    // The sums beside the cases place the clock's own 56 x 13 rectangle. The box is that rectangle
    // drawn in by one pixel at the left and right and let out by one at the top and bottom. For
    // the first case, top 6 becomes 5, right 595 becomes 594, and the size becomes 54 x 15.
    struct Case {
        DWORD style;
        bool at_left;
        RECT box;
    } cases[] = {
        // top 1 + frame 4 + 1; right 656 - 3 x 18 - (4 + 2) - 1.
        {kMain, false, {540, 5, 594, 20}},
        // left: system menu 18 + frame 4 + 2.
        {kMain, true, {25, 5, 79, 20}},
        // top 1 + dialog frame 3 + 2; right 656 - 18 - (3 + 2) - 1.
        {kModal, false, {577, 5, 631, 20}},
        {kModal, true, {24, 5, 78, 20}},
        // top 1 + 2; right 656 - 18 - 2 - 1; left 2.
        {kPlain, false, {580, 2, 634, 17}},
        {kPlain, true, {3, 2, 57, 17}},
    };
    // The expected boxes are the same for both families, although the button count is taken from
    // the version that each family reports.
    for (auto family : {zw::WindowsFamily::Win9x, zw::WindowsFamily::Nt}) {
        zw::set_windows_family(family);
        for (const Case& c : cases) {
            CaptionClockGeometry g;
            g.style = c.style;
            g.window_width = 656;
            g.title_width = 100;
            g.clock = {56, 13};
            g.at_left = c.at_left;
            // Must follow set_windows_family, since GetVersion answers for the family in force.
            g.caption_buttons = CaptionButtonCount(c.style, GetVersion());
            g.button_width = 18;
            g.frame = {4, 4};
            g.dialog_frame = {3, 3};
            auto box = CaptionClockBox(g);
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->left, c.box.left) << std::hex << c.style << c.at_left;
            EXPECT_EQ(box->top, c.box.top) << std::hex << c.style << c.at_left;
            EXPECT_EQ(box->right, c.box.right) << std::hex << c.style << c.at_left;
            EXPECT_EQ(box->bottom, c.box.bottom) << std::hex << c.style << c.at_left;
        }
    }
    // The family is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    zw::set_windows_family(zw::WindowsFamily::Win9x);

    // Half the caption left by the title must hold the clock.
    CaptionClockGeometry g;
    // The limit to the pixel: (656 - 544) / 2 = 56 just holds a clock 56 wide, while a title of
    // 545 leaves 55.5, which is too little.
    g.style = kMain;
    g.window_width = 656;
    g.clock = {56, 13};
    g.title_width = 544;
    EXPECT_TRUE(CaptionClockBox(g).has_value());
    g.title_width = 545;
    EXPECT_FALSE(CaptionClockBox(g).has_value());
}

// ---------------------------------------------------------------------------
// The real program in process.

// Each channel within two steps.
bool near(COLORREF a, COLORREF b) {
    for (int shift : {0, 8, 16}) {
        // Taken as signed numbers so that a channel darker than the other gives a negative
        // difference, which the next line tests separately.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 2 || d < -2) return false;
    }
    return true;
}

// What a case can vary before start-up. Tests fill it by position, as in {{"CABINET DUPONT"}, 1,
// nullptr, 8}, so the order of the fields matters.
struct Installation {
    std::vector<std::string> practices{"CABINET DUPONT"};
    // Counted from 1, and written as it is to the CABINET setting.
    int current = 1;
    const char* language = nullptr; // WIN.INI [Intl] "sLanguage"; none by default
    // Colour depth of the test screen. The band is painted as a gradient at 32 and in one flat
    // colour at 8.
    int bits = 32;
};

// Gives each test a fresh environment but does not start the program: the test calls start() with
// its installation. A test that needs a second start must call stop() first, and TearDown ends
// whatever is still running.
class MainWindow : public ::testing::Test {
  protected:
    // The reset comes first, so that the clock, zone, font and family set after it stay in force.
    // Time, font and zone all show in the pictures, and a change to any of them would make the
    // comparisons fail.
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::set_time_zone("UTC0");
        zw::clock::set_wall_time(kWallTime);
        zw::gdi::use_test_font(true);
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        zw::ui::clear();
        WorkstationNumber = 1;
        GetModuleHandle(nullptr);
        CreateDirectory("C:\\LAYOUT", nullptr);
        std::strcpy(DataFolder, "C:\\LAYOUT\\");
        // The folder must exist by now. The client file is made only when absent, so later cases
        // reuse it.
        if (!FileExists("C:\\LAYOUT\\CLIENTS.DAT")) CreeClients("C:\\LAYOUT\\CLIENTS.DAT");
        shell_test::set_registry_folder("Yes", "C:\\LAYOUT");
        // The control library keeps the last practice colours it read or
        // wrote; a write for practice 9 moves that memory off practice 1.
        SetCommonDataPath("C:\\LAYOUT\\");
        WriteCabColorToIni(9, 0, 0, 0);
        // Runs after the write for practice 9, so that the file this write leaves goes too and
        // every case begins without stored band colours.
        for (int p = 1; p <= 9; ++p) {
            std::string ini = "C:\\LAYOUT\\CABINET" + std::to_string(p) + ".INI";
            DeleteFile(ini.c_str());
        }
        // A global that outlives the program's run. The status line draws a warning from it, which
        // would spoil the pictures of the next case.
        LastAcquisitionTest = 0;
    }

    void TearDown() override {
        // Also reached after a failed ASSERT, when the test could not stop the program itself. It
        // comes before the reset because shutting down still needs the test's windows and clock.
        if (running_) stop();
        zw::gdi::use_test_font(false);
        zw::set_time_zone("");
        zw::test::reset();
    }

    // Writes the settings and the constants file first and starts the program last, so that
    // start-up finds them. Returns the main window, which is null when none was made.
    HWND start(const Installation& install) {
        zw::test::set_screen(1024, 768, install.bits);
        // A null language deletes the key, so a code written by an earlier case does not stay.
        WriteProfileString("Intl", "sLanguage", install.language);
        // Where the layout puts it, so that it is neither maximised nor resized.
        WriteSetting("ZENLA", "Position", "0, 20, 20, 667, 527");
        WriteSetting("CABINET", "CABINET", std::to_string(install.current).c_str());
        // The practices reach the program through this file: their count goes in as a 16-bit
        // number, followed by the names.
        shell_test::write_bytes(
            "C:\\LAYOUT\\CONST_W.DAT",
            shell_test::constants_bytes(static_cast<std::uint16_t>(install.practices.size()), "",
                                        install.practices));
        // An EXPECT, because the fatal ASSERT forms can be used only in functions that return
        // void. The tests check the returned window themselves.
        EXPECT_EQ(StartProgram(GetModuleHandle(nullptr), "", SW_SHOWNORMAL), kContinueToLoop);
        // Follows the window rather than the result of StartProgram, so that stop() is not called
        // without a window to destroy.
        running_ = MainWindows.main ? true : false;
        // Paints everything now, so that pixel reads and pictures in the tests see a finished
        // window.
        zw::test::paint_all();
        return MainWindows.main;
    }

    // The order matters: the window is destroyed, the loop then works off what that left in the
    // queue, and only then does the program end. Clearing running_ keeps TearDown from doing it a
    // second time.
    void stop() {
        DestroyWindow(MainWindows.main);
        RunMessageLoop();
        EndProgram();
        running_ = false;
    }

    // A rectangle of the main window's client in its own coordinates.
    static RECT client_rect_of(HWND item) {
        // GetWindowRect answers in screen coordinates. Both corners are converted against the main
        // window even for deeper children, so that the results can be compared with each other.
        RECT r;
        GetWindowRect(item, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(MainWindows.main, &a);
        ScreenToClient(MainWindows.main, &b);
        return {a.x, a.y, b.x, b.y};
    }

    struct Band {
        RECT rect;
        int type;
        COLORREF first, second;
    };
    // The band of practice 1 and its colours.
    static Band current_band() {
        Band b{};
        GetPracticeBandRect(MainWindows.main, &b.rect);
        // Reads the stored colours of practice 1 whatever the current practice is, so this suits
        // only installations where practice 1 is current.
        ReadCabColorFromIni(1, &b.type, &b.first, &b.second);
        return b;
    }

    // Clicks and pixel reads take screen coordinates, while the band is measured in the client
    // area. Needs a running main window.
    static POINT client_to_screen(POINT p) {
        ClientToScreen(MainWindows.main, &p);
        return p;
    }

    // True between a start() that made a window and the matching stop().
    bool running_ = false;
};

TEST_F(MainWindow, PanelBesideTheColumnAndStatusLineBelow) {
    HWND main = start({});
    ASSERT_TRUE(main);
    ASSERT_TRUE(PatientPanel);
    EXPECT_EQ(GetParent(PatientPanel), main);
    RECT first = client_rect_of(GetDlgItem(main, IDC_MAIN_PREVIOUS_PATIENT));
    RECT panel = client_rect_of(PatientPanel);
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(panel.left, first.right) << "the panel at the first button's top-right corner";
    EXPECT_EQ(panel.top, first.top);
    EXPECT_EQ(panel.right, client.right) << "widened to the window's right edge";

    RECT quit = client_rect_of(GetDlgItem(main, IDC_MAIN_QUIT));
    EXPECT_EQ(quit.bottom, panel.bottom) << "the last button reaches the panel's bottom";

    HWND status = GetDlgItem(main, IDC_MAIN_STATUS_LINE);
    char cls[32];
    GetClassName(status, cls, sizeof cls);
    EXPECT_STREQ(cls, "statline");
    RECT line = client_rect_of(status);
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.top, panel.bottom);
    EXPECT_EQ(line.right, client.right);
    EXPECT_EQ(line.bottom, client.bottom);
    // The line's height is derived from the top margin: with the first button at 30 and a frame of
    // 4, it would be 26.
    EXPECT_EQ(line.bottom - line.top, first.top - GetSystemMetrics(SM_CYFRAME))
        << "as far below the panel as the panel stands from the top, less the frame";

    RECT outer;
    GetWindowRect(main, &outer);
    // The reference is the outer size less the frame on both sides. It is not the client size,
    // since the caption's height is still in it.
    EXPECT_EQ(MainLayout.reference.cx, outer.right - outer.left - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(MainLayout.reference.cy, outer.bottom - outer.top - 2 * GetSystemMetrics(SM_CYFRAME));

    // The line follows its parent's right and bottom edges.
    SetWindowPos(main, HWND(), 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    // Measured again, because the rectangle taken before the resize no longer holds. A size set by
    // code, unlike a dragged one, is taken here only to see the children follow.
    GetClientRect(main, &client);
    line = client_rect_of(status);
    EXPECT_EQ(line.right, client.right);
    EXPECT_EQ(line.bottom, client.bottom);
    EXPECT_EQ(client_rect_of(PatientPanel).right, client.right);
}

// The platform's own size loop: the bottom border dragged changes the width
// in proportion, the right border the height.
TEST_F(MainWindow, BorderDragsKeepTheProportions) {
    HWND main = start({});
    RECT r;
    GetWindowRect(main, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const SIZE ref = MainLayout.reference;
    // Both borders of each direction together, the same total that the proportions rule takes off
    // and puts back.
    const int fx = 2 * GetSystemMetrics(SM_CXFRAME), fy = 2 * GetSystemMetrics(SM_CYFRAME);

    const int mid_x = (r.left + r.right) / 2;
    // The drag starts two pixels inside the bottom edge to land on the sizing frame, and at
    // mid-width to stay clear of the corners, which would size both ways.
    zw::test::drag(mid_x, r.bottom - 2, mid_x, r.bottom - 2 + 60);
    zw::test::pump();
    GetWindowRect(main, &r);
    EXPECT_EQ(r.bottom - r.top, h + 60);
    // Multiplies before dividing, as the rule does. Dividing first would truncate the ratio and
    // give another width.
    EXPECT_EQ(r.right - r.left, (h + 60 - fy) * ref.cx / ref.cy + fx);
    // The flag remembers which border led the last sizing, and the second drag below must clear
    // it.
    EXPECT_TRUE(MainLayout.vertical_sizing);

    // The first drag changed the width as well, so the second starts from a new measurement and
    // not from w.
    const int w1 = r.right - r.left;
    const int mid_y = (r.top + r.bottom) / 2;
    zw::test::drag(r.right - 2, mid_y, r.right - 2 + 45, mid_y);
    zw::test::pump();
    GetWindowRect(main, &r);
    EXPECT_EQ(r.right - r.left, w1 + 45);
    EXPECT_EQ(r.bottom - r.top, (w1 + 45 - fx) * ref.cy / ref.cx + fy);
    EXPECT_FALSE(MainLayout.vertical_sizing);
    (void)w;
}

TEST_F(MainWindow, OnePracticeBandAcrossWithoutButtonsOrNumber) {
    HWND main = start({});
    // Tries all nine possible button numbers: with a single practice there is nothing to choose,
    // so none may exist.
    for (int id = kFirstPracticeButton; id < kFirstPracticeButton + 9; ++id)
        EXPECT_FALSE(GetDlgItem(main, id)) << id;
    RECT band, client;
    GetPracticeBandRect(main, &band);
    GetClientRect(main, &client);
    EXPECT_EQ(band.left, 0);
    EXPECT_EQ(band.right, client.right);
    EXPECT_EQ(band.bottom, client_rect_of(PatientPanel).top);
    // The name stands alone here. With several practices the number goes in front, as in "2:CENTRE
    // SUD".
    EXPECT_EQ(PracticeBandText(), "CABINET DUPONT");
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_one_practice.png")));
}

TEST_F(MainWindow, ThreePracticesBandFromTheCurrentButton) {
    HWND main = start({{"CENTRE NORD", "CENTRE SUD", "ANNEXE"}, 2});
    // The buttons are squares sized from the font, in whole pixels: a character height of 13 would
    // give 39 / 2 = 19.
    const int side = SharedGdi.char_height * 3 / 2;
    for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(main, kFirstPracticeButton + i);
        ASSERT_TRUE(button) << i;
        char cls[16], text[64];
        GetClassName(button, cls, sizeof cls);
        EXPECT_STREQ(cls, "BOUTON");
        // Both bits of the mask must be set, hence the comparison with the mask and not with zero.
        EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & 0x0600, 0x0600);
        RECT r = client_rect_of(button);
        EXPECT_EQ(r.left, i * side);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right - r.left, side);
        EXPECT_EQ(r.bottom - r.top, side);
        GetWindowText(button, text, sizeof text);
        const char* names[] = {" CENTRE NORD", " CENTRE SUD", " ANNEXE"};
        // Each name in the table has a leading blank of its own, so two blanks stand between the
        // line breaks and the name.
        EXPECT_EQ(std::string(text), "BB: &" + std::to_string(i + 1) + "   \n\n " + names[i]);
    }
    EXPECT_FALSE(GetDlgItem(main, kFirstPracticeButton + 3));
    RECT band, client;
    GetPracticeBandRect(main, &band);
    GetClientRect(main, &client);
    RECT second = client_rect_of(GetDlgItem(main, kFirstPracticeButton + 1));
    // The band starts where the current button ends, at 2 x side. That is also the left edge of
    // the third button, so the band's rectangle runs on beneath it.
    EXPECT_EQ(band.left, second.right);
    EXPECT_EQ(band.bottom, second.bottom);
    EXPECT_EQ(band.right, client.right);
    EXPECT_EQ(PracticeBandText(), "2:CENTRE SUD");
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_three_practices.png")));
}

TEST_F(MainWindow, AlternateDatabaseMarksTheBand) {
    char program[MAX_PATH];
    GetModuleFileName(HMODULE(), program, sizeof program);
    std::string ini(program);
    // Puts the file in the program's own folder. The + 1 keeps the last backslash, so "C:\X\A.EXE"
    // gives "C:\X\ZWALTDB.INI".
    ini = ini.substr(0, ini.rfind('\\') + 1) + "ZWALTDB.INI";
    CreateDirectory("C:\\LAYALT", nullptr);
    WritePrivateProfileString("AltDbase", "UseAltDbase", "1", ini.c_str());
    WritePrivateProfileString("AltDbase", "PatientPath", "C:\\LAYALT\\", ini.c_str());
    WritePrivateProfileString("AltDbase", "XrayPath", "C:\\LAYALT\\", ini.c_str());
    WritePrivateProfileString("AltDbase", "ImagesPath", "C:\\LAYALT\\", ini.c_str());
    HWND main = start({});
    // Reading and switching are two steps, each of which must report 1. The redraw comes after
    // them because the band's text depends on the database in use.
    ASSERT_EQ(ReadAltDatabase(), 1);
    ASSERT_EQ(UseAltDatabase(), 1);
    RedrawPracticeBand(main);
    EXPECT_EQ(PracticeBandText(), "CABINET DUPONT *");
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_alternate_database.png")));
    // The choice of database and the file would both outlast this test, so they are undone here;
    // the fixture does not do it.
    UseMainDatabase();
    DeleteFile(ini.c_str());
}

TEST_F(MainWindow, BandGradientAtThirtyTwoBitsAndFlatAtEight) {
    HWND main = start({});
    auto [band, type, c1, c2] = current_band();
    // With equal colours a flat band would pass the checks below, so the test stops here in that
    // case.
    ASSERT_NE(c1, c2);
    // The top row above the frame: the first and last columns, and the
    // first of the right half.
    POINT left = client_to_screen({band.left, band.top});
    // The right edge is exclusive, so the last painted column is one to its left.
    POINT right = client_to_screen({band.right - 1, band.top});
    POINT middle = client_to_screen({band.left + (band.right - band.left) / 2, band.top});
    EXPECT_EQ(zw::test::screen_pixel(left.x, left.y), c1);
    // The gradient runs from colour 1 at the left to colour 2 at the middle and back, so the first
    // column of the right half holds colour 2 exactly.
    EXPECT_EQ(zw::test::screen_pixel(middle.x, middle.y), c2);
    EXPECT_TRUE(near(zw::test::screen_pixel(right.x, right.y), c1))
        << std::hex << zw::test::screen_pixel(right.x, right.y)
        << ": the gradient returns to colour 1, within its last step";
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_band_32.png")));
    // The screen's depth is set by start(), so the program has to end before it can run at 8 bits.
    stop();

    start({{"CABINET DUPONT"}, 1, nullptr, 8});
    // Reuses the points from the first run, which hold because start() writes the same window
    // position. Only their equality is tested here, not which colour they have.
    EXPECT_EQ(zw::test::screen_pixel(left.x, left.y), zw::test::screen_pixel(middle.x, middle.y))
        << "one flat colour";
    EXPECT_EQ(zw::test::screen_pixel(left.x, left.y), zw::test::screen_pixel(right.x, right.y));
    EXPECT_TRUE(zw::test::window_matches(MainWindows.main, expected("main_band_8.png")));
}

// ---------------------------------------------------------------------------
// Band colours.

// The [CabColor] value of the practice's settings file read by python3.
std::string cab_color_by_python(int practice) {
    // python3 runs outside the emulated drive, so the path must be turned into a host path first.
    auto path = zw::to_linux_path("C:\\LAYOUT\\CABINET" + std::to_string(practice) + ".INI");
    if (!path) return "no path";
    // Reading with an independent parser proves what is really in the file, past anything the
    // program keeps in memory. Errors are joined to the output, so a failed read shows its cause
    // in the comparison.
    std::string command = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                          "c.read(sys.argv[1]); print(c['CabColor']['CabColor'])\" '" +
                          path->string() + "' 2>&1";
    std::string out = test_support::command_output(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A COLORREF keeps red in its lowest byte: 0x1EC80A gives "RGB(10,200,30)".
std::string rgb_text(COLORREF c) {
    return "RGB(" + std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string((c >> 16) & 0xFF) + ")";
}

TEST_F(MainWindow, CtrlShiftClickEditsTheBandColours) {
    start({});
    auto [band, type, c1, c2] = current_band();
    // The band is divided in thirds by the click's position: the middle third edits colour 2, the
    // two outer ones colour 1. In a band 660 wide from 0, clicks at 221 and 439 reach colour 2,
    // those at 5 and 655 colour 1.
    const int third = (band.right - band.left) / 3;
    const int y = (band.top + band.bottom) / 2;

    struct Case {
        int x;
        COLORREF picked;
        bool second;
    } cases[] = {{band.left + third + 1, RGB(10, 200, 30), true},
                 {band.left + 5, RGB(200, 20, 40), false},
                 {band.right - 5, RGB(0, 0, 160), false},
                 {band.left + 2 * third - 1, RGB(90, 90, 10), true}};
    for (const Case& c : cases) {
        // The answer is queued before the click, since the dialog opens while the click is being
        // handled and must find it ready.
        zw::test::answer_color(c.picked);
        POINT at = client_to_screen({c.x, y});
        zw::test::click(at.x, at.y, zw::test::Button::Left, zw::test::Ctrl | zw::test::Shift);
        zw::test::pump();
        (c.second ? c2 : c1) = c.picked;
        // c1 and c2 carry over from one case to the next, so each check also proves that the type
        // and the colour not edited were written back unchanged.
        EXPECT_EQ(cab_color_by_python(1),
                  "#" + std::to_string(type) + "," + rgb_text(c1) + "," + rgb_text(c2))
            << c.x;
        // The copy in memory must follow the file. Index 0 stands for practice 1.
        EXPECT_EQ(PracticeColours[0][0], c1) << c.x;
        POINT left = client_to_screen({band.left, band.top});
        POINT middle = client_to_screen({band.left + (band.right - band.left) / 2, band.top});
        EXPECT_EQ(zw::test::screen_pixel(left.x, left.y), c1) << "redrawn";
        EXPECT_EQ(zw::test::screen_pixel(middle.x, middle.y), c2) << "redrawn";
    }

    // Cancelled: nothing changes.
    const std::string before = cab_color_by_python(1);
    zw::test::cancel_common_dialog("ChooseColor");
    POINT at = client_to_screen({band.left + 5, y});
    zw::test::click(at.x, at.y, zw::test::Button::Left, zw::test::Ctrl | zw::test::Shift);
    zw::test::pump();
    EXPECT_EQ(cab_color_by_python(1), before);

    // Outside the band no colour dialog opens: the answer stays queued. The
    // point lies on the status line, a child of the main window, where the
    // control library's background chooser opens instead: it is cancelled.
    zw::ui::clear();
    zw::test::on_dialog_shown([](HWND chooser) {
        // Posted, not sent, so that the chooser handles the cancel only after this handler has
        // returned.
        PostMessage(chooser, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    RECT panel = client_rect_of(PatientPanel);
    // Two pixels under the panel's bottom is inside the status line, whose top is the panel's
    // bottom.
    POINT outside = client_to_screen({panel.left - 2, panel.bottom + 2});
    zw::test::click(outside.x, outside.y, zw::test::Button::Left, zw::test::Ctrl | zw::test::Shift);
    zw::test::pump();
    // Removes the handler, which would otherwise cancel dialogs shown later as well.
    zw::test::on_dialog_shown({});
    for (const auto& r : zw::ui::records())
        EXPECT_NE(r.kind, zw::ui::Kind::CommonDialog) << "a dialog opened";
    EXPECT_EQ(cab_color_by_python(1), before);
}

// ---------------------------------------------------------------------------
// The caption clock.

TEST_F(MainWindow, CaptionClockRightLeftAndAbsentUnderALongTitle) {
    HWND main = start({});
    // Lets test time pass so that the clock has been drawn in the caption before the picture is
    // compared.
    zw::test::advance(300);
    zw::test::pump();
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_clock_right.png")));

    // One second later the digits differ.
    RECT outer;
    GetWindowRect(main, &outer);
    // Copies a strip 140 pixels wide and 24 high from the right end of the caption, read from the
    // screen because the caption lies outside the client area.
    auto caption_pixels = [&] {
        std::vector<COLORREF> pixels;
        for (int x = outer.right - 140; x < outer.right; ++x)
            for (int y = outer.top; y < outer.top + 24; ++y)
                pixels.push_back(zw::test::screen_pixel(x, y));
        return pixels;
    };
    auto before = caption_pixels();
    zw::test::advance(1000);
    zw::test::pump();
    EXPECT_NE(caption_pixels(), before) << "the seconds moved";

    // Setting the preference repaints nothing. The redraw below asks for the frame explicitly,
    // which wipes the clock from its old side before it is drawn at the left.
    Prefs.clock_at_left = true;
    RedrawWindow(main, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    zw::test::advance(300);
    zw::test::pump();
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_clock_left.png")));
    // The preference is a global, so the default is restored for the rest of the test.
    Prefs.clock_at_left = false;

    SetWindowText(main, " PELVAR - Lumoray: a caption far too long to leave room for the clock "
                        "in what is left of the caption bar beside it");
    RedrawWindow(main, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // A result of 0 means that nothing was drawn, the case in which CaptionClockBox finds no room
    // and gives no box.
    EXPECT_EQ(PaintCaptionClock(main), 0);
    zw::test::advance(300);
    zw::test::pump();
    EXPECT_TRUE(zw::test::window_matches(main, expected("main_clock_absent.png")));
}

// ---------------------------------------------------------------------------
// The status line.

TEST_F(MainWindow, StatusLineShowsTheSensorWarning) {
    HWND main = start({});
    HWND status = GetDlgItem(main, IDC_MAIN_STATUS_LINE);
    // The line paints from the program's state. This text must not appear in the picture, which
    // shows that the window's own text is ignored.
    SetWindowText(status, "not drawn");
    LastAcquisitionTest = -2;
    // Changing the global does not repaint the line, so it is invalidated by hand here and again
    // after the value returns to 0.
    InvalidateRect(status, nullptr, TRUE);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(status, expected("status_line_warning.png")));
    LastAcquisitionTest = 0;
    InvalidateRect(status, nullptr, TRUE);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(status, expected("status_line_plain.png")));
}

// ---------------------------------------------------------------------------
// The panel per interface.

TEST_F(MainWindow, PanelFieldsPerInterface) {
    // In each case exactly one of the post code and region items remains. A null region_mask means
    // that the mask is not compared, a null number_text that item 125 must have no mask.
    struct Case {
        const char* language;
        bool post_code, region; // items 108 and 5104 kept
        const char* region_mask;
        const char* number_text; // item 125 with the masked form
    } cases[] = {{"FRA", true, false, nullptr, "_ __ __ __ ___ ___ __"},
                 {"ENU", false, true, "XX 99999 XXXX", "_ __ __ __ ___ ___ __"},
                 {"FRC", false, true, "XX X9X 9X9", "___ ___ ___"},
                 {"ENC", false, true, "XX X9X 9X9", "___ ___ ___"},
                 {"ITA", true, false, nullptr, nullptr},
                 {"DEU", false, true, "XXXXXXXXXXXX", nullptr}};
    for (const Case& c : cases) {
        Installation install;
        install.language = c.language;
        // The panel's items are settled at start-up, so every language needs a full run of its
        // own, closed by stop() at the end of the loop.
        start(install);
        HWND panel = PatientPanel;
        ASSERT_TRUE(panel) << c.language;
        EXPECT_EQ(GetDlgItem(panel, IDC_PANEL_POST_CODE) ? true : false, c.post_code) << c.language;
        HWND region = GetDlgItem(panel, IDC_PANEL_REGION_POSTAL);
        EXPECT_EQ(region ? true : false, c.region) << c.language;
        if (region && c.region_mask) {
            char mask[32] = "";
            GetSaisieStringMask(region, mask, sizeof mask);
            EXPECT_STREQ(mask, c.region_mask) << c.language;
        }
        HWND number = GetDlgItem(panel, IDC_PANEL_SOCIAL_SECURITY);
        ASSERT_TRUE(number);
        // The low 16 bits hold the styles particular to the control's class. Comparing them whole
        // also rules out additional ones.
        const LONG low = GetWindowLong(number, GWL_STYLE) & 0xFFFF;
        if (c.number_text) {
            EXPECT_EQ(low, 0x400) << c.language << " keeps its mask";
            char text[32] = "";
            GetWindowText(number, text, sizeof text);
            EXPECT_STREQ(text, c.number_text) << c.language;
        } else {
            EXPECT_EQ(low, 0) << c.language << ": never masked there";
        }
        // Every edit field only displays.
        int fields = 0;
        // Walks the panel's direct children and skips those of other classes, so labels do not
        // have to be disabled.
        for (HWND child = GetWindow(panel, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[16];
            GetClassName(child, cls, sizeof cls);
            if (std::string(cls) != "SAISIE") continue;
            ++fields;
            EXPECT_FALSE(IsWindowEnabled(child)) << c.language << " " << GetDlgCtrlID(child);
        }
        // Keeps the loop above from passing emptily if the panel had few or no such fields.
        EXPECT_GE(fields, 14) << c.language;
        EXPECT_EQ(GetSaisieTxtColor(GetDlgItem(panel, IDC_PANEL_COMMENT)),
                  SharedGdi.colours[kMaroon]);
        EXPECT_TRUE(GetWindowLong(panel, GWL_STYLE) & WS_CLIPCHILDREN);
        stop();
    }
}

TEST_F(MainWindow, MaskedFormOffTakesTheSocialSecurityMaskAway) {
    // The option works in reverse: "1" turns the masked form off. It is written before start() so
    // that start-up reads it.
    WriteSetting("Options", "NumSS", "1");
    Installation install;
    install.language = "FRA";
    start(install);
    EXPECT_FALSE(Prefs.masked_social_security);
    HWND number = GetDlgItem(PatientPanel, IDC_PANEL_SOCIAL_SECURITY);
    // With FRA the number has its mask by default, so the missing style here comes from the option
    // alone.
    EXPECT_EQ(GetWindowLong(number, GWL_STYLE) & 0xFFFF, 0);
    stop();
    // Deletes the key again, so that later cases start with the default.
    WriteSetting("Options", "NumSS", nullptr);
}

// The panel frees the block its property 0x3e8 holds, and only when one is
// there; every property goes with it.
TEST_F(MainWindow, PanelFreesItsBlockOnlyWhenThere) {
    // Indexed by with_block: entry 0 is the run without the block, entry 1 the run with it.
    std::size_t left_behind[2] = {};
    for (bool with_block : {false, true}) {
        start({});
        HWND panel = PatientPanel;
        // Counted before the additional block is allocated. If the panel's end frees k other
        // blocks, the difference is k in both runs, while a block left allocated would make the
        // second one k - 1.
        const std::size_t blocks = zw::global_block_count();
        if (with_block) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
            ASSERT_TRUE(block);
            SetProp(panel, MAKEINTATOM(kPanelBlockProperty), block);
        }
        DestroyWindow(panel);
        left_behind[with_block] = blocks - zw::global_block_count();
        // The global handle must be cleared along with the panel. The stop() that follows then has
        // to cope with a panel already gone.
        EXPECT_FALSE(PatientPanel);
        stop();
    }
    EXPECT_EQ(left_behind[1], left_behind[0])
        << "with the block as without: it goes with the panel";
}

// The panel has no tab buttons: switching pages changes nothing; a panel
// whose items 106 and 110 are checked buttons gets the other one pressed.
TEST_F(MainWindow, SwitchPanelPagePressesTheOtherTabOnly) {
    HWND main = start({});
    HWND focus_before = GetFocus();
    char before[64];
    GetDlgItemText(PatientPanel, IDC_PANEL_ADDRESS_1, before, sizeof before);
    // One call with each argument, since neither may move the focus when the panel has no tabs.
    SwitchPanelPage(1);
    SwitchPanelPage(0);
    EXPECT_EQ(GetFocus(), focus_before);

    HWND saved = PatientPanel;
    HWND tabs = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 200, 50, main, HMENU(), HINSTANCE(),
                               nullptr);
    HWND a = CreateWindowEx(0, "Button", "A", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 0, 50,
                            20, tabs, HMENU(106u), HINSTANCE(), nullptr);
    HWND b = CreateWindowEx(0, "Button", "B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 60, 0, 50,
                            20, tabs, HMENU(110u), HINSTANCE(), nullptr);
    // Page A starts as the current one, which gives SwitchPanelPage a checked tab to move on from.
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    PatientPanel = tabs;
    SetFocus(main);
    // Read back instead of assuming that the main window kept the focus. The comparison then holds
    // wherever it went.
    HWND had_focus = GetFocus();
    SwitchPanelPage(1);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetFocus(), had_focus) << "the focus given back";
    // From the last tab the same step goes round to the first, so two calls lead from A to B and
    // back to A.
    SwitchPanelPage(1);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_CHECKED) << "wrapped";
    PatientPanel = saved;
    DestroyWindow(tabs);
}

} // namespace
