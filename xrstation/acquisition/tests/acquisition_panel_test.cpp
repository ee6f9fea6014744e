// The acquisition panel in this process: the tooth field and the mouth
// window's items that follow it, the buttons each configuration keeps and
// how they stack, the orientation box's setting and the panel's placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_panel.h"
#include "call_log.h"
#include "chart_state.h"
#include "language_code.h"
#include "panel_fixture.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/edit.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_controls.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

namespace {

using acq_test::PanelTest;

// A packed context field, copied before a test macro binds it.
template <class T>
T copy_of(T value) {
    return value;
}

// Gives "" for an item that does not exist, since the buffer starts empty; longer texts are cut at
// 63 characters.
std::string item_text(HWND window, int item) {
    char text[64] = "";
    GetDlgItemText(window, item, text, sizeof text);
    return text;
}

// The profile entry alone is not enough: ReadLanguageCode has to take it over. In these tests FRA
// goes with FDI tooth numbers and ENU with universal ones.
void set_language(const char* code) {
    WriteProfileString("Intl", "sLanguage", code);
    ReadLanguageCode();
}

// Adds a log of observed calls to the panel fixture, along with helpers that set the mode globals
// directly instead of through a configuration file. The mode has to be set before open_panel,
// since it decides which buttons the panel has.
class Panel : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ChartAnchor = {-1, -1};
        // The observer holds this fixture's address, so TearDown has to remove it before the
        // object goes away.
        SetCallObserver([this](std::string_view name) { logged.emplace_back(name); });
    }
    void TearDown() override {
        SetCallObserver(nullptr);
        // The language is a profile entry and would carry over into later tests.
        set_language("FRA");
        PanelTest::TearDown();
    }

    // A stand-in mouth window with the two items that show the selection.
    void make_mouth() {
        // Owned by the main window and put into MainWindows.mouth, through which the base fixture
        // destroys it.
        HWND mouth = CreateWindow("Static", "mouth", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, main,
                                  HMENU(), Modules.program, nullptr);
        // The id also gives the position: 119 lies at 0 and 150 at 31, so the two items, 20 high,
        // do not overlap.
        for (int item : {119, 150})
            CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, item - 119, 100, 20, mouth,
                         HMENU(item), Modules.program, nullptr);
        MainWindows.mouth = mouth;
    }

    // Driver mode with the test sensor's type, without trigger cable.
    static void driver_mode(int type, bool cable) {
        SensorType = type;
        DriverModeOn = 1;
        // One mode flag is on at a time; the other two are cleared because an earlier step may
        // have set them.
        CardModeOn = ParallelModeOn = 0;
        TriggerCable = cable ? 1 : 0;
    }

    // The panel's items that exist, top down (ties left to right).
    static std::vector<int> stack(HWND panel) {
        // Returns the ids for comparison and checks on the way that the buttons leave no gap.
        // Items the panel dropped are not found by GetDlgItem and are left out.
        struct Placed {
            int id;
            RECT r;
        };
        std::vector<Placed> placed;
        for (int id : {IDC_ACQ_GRAB, IDC_ACQ_PANORAMIC, IDC_ACQ_MONITOR, IDC_ACQ_CARD_OPTION,
                       IDC_ACQ_IMPORT, IDC_ACQ_TWAIN})
            if (HWND item = GetDlgItem(panel, id)) {
                RECT r;
                // Screen coordinates suffice, as the items are only compared with one another.
                GetWindowRect(item, &r);
                placed.push_back({id, r});
            }
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return a.r.top < b.r.top; });
        std::vector<int> ids;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            ids.push_back(placed[i].id);
            // Stacked: each starts where the one above ends.
            if (i > 0) EXPECT_EQ(placed[i].r.top, placed[i - 1].r.bottom) << placed[i].id;
        }
        return ids;
    }

    std::vector<std::string> logged;
};

// Every row uses FDI numbering; the universal one is tried through the panel's field in the next
// test. Milk quadrants 5 to 8 fall on 1 to 4, so "52" gives quadrant 0 and tooth 1, and "85" gives
// 3 and 4.
TEST(ToothField, TextsNameTheToothInFdiOrUniversalNumbering) {
    const struct Case {
        const char* text;
        bool universal;
        bool named;
        int quadrant, tooth;
    } cases[] = {
        {"11", false, true, 0, 0},    {"48", false, true, 3, 7},    {"52", false, true, 0, 1},
        {"85", false, true, 3, 4},    {"61", false, true, 1, 0},    {"9 ", false, false, -1, -1},
        {"19", false, false, -1, -1}, {"01", false, false, -1, -1}, {"1", false, false, -1, -1},
        {"  ", false, false, -1, -1}, {"1a", false, false, -1, -1},
    };
    for (const Case& c : cases) {
        // Starts from values that no row expects, which shows that a refused text writes -1 to
        // both members and does not leave them alone.
        ToothSelection tooth{5, 5};
        EXPECT_EQ(ToothFromFieldText(c.text, c.universal, &tooth), c.named) << c.text;
        EXPECT_EQ(tooth.quadrant, c.quadrant) << c.text;
        EXPECT_EQ(tooth.tooth, c.tooth) << c.text;
    }
}

// Setting the text makes the edit control report a change, so the selection, the field and the
// mouth items are already up to date when SetDlgItemText returns.
TEST_F(Panel, TheToothFieldSelectsTheToothAndTheMouthWindowShowsIt) {
    driver_mode(15, true);
    make_mouth();
    HWND panel = open_panel();
    ASSERT_TRUE(panel);
    // In universal numbering 1 to 8 run from the upper right back tooth forward, so "1 " is tooth
    // 8 - 1 = 7 of quadrant 0. The lower right goes from 25 to 32, so "30" is tooth 30 - 25 = 5 of
    // quadrant 3. "33" is beyond the last number, and letters are refused.
    const struct Case {
        const char* language;
        const char* typed;
        int quadrant, tooth;
        const char* field; // what the field holds afterwards
        const char* shown; // mouth item 119
    } cases[] = {
        {"FRA", "11", 0, 0, "11", " 11 "}, {"FRA", "52", 0, 1, "52", " 12 "},
        {"FRA", "37", 2, 6, "37", " 37 "}, {"FRA", "9 ", -1, -1, "  ", "  "},
        {"FRA", "x4", -1, -1, "  ", "  "}, {"ENU", "1 ", 0, 7, "1 ", "1"},
        {"ENU", "30", 3, 5, "30", "30"},   {"ENU", "33", -1, -1, "  ", "  "},
        {"ENU", "A ", -1, -1, "  ", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " \"" + c.typed + "\"");
        // The panel stays open over the rows, so a change of language has to take effect at the
        // next input.
        set_language(c.language);
        // Matches no expected row, so each result has to come from the text just entered.
        SelectedTooth = {6, 6};
        SetDlgItemText(panel, IDC_ACQ_TOOTH, c.typed);
        EXPECT_EQ(SelectedTooth.quadrant, c.quadrant);
        EXPECT_EQ(SelectedTooth.tooth, c.tooth);
        // A refused text is replaced by two blanks. An accepted one stays as typed: "52" remains
        // in the field although the mouth window shows 12.
        EXPECT_EQ(item_text(panel, IDC_ACQ_TOOTH), c.field);
        EXPECT_EQ(item_text(MainWindows.mouth, 119), c.shown);
        EXPECT_EQ(item_text(MainWindows.mouth, 150), c.shown);
    }
}

// A tooth takes two characters, so one digit is treated as unfinished input: it neither selects a
// tooth nor is wiped from the field.
TEST_F(Panel, OneCharacterChangesNothingUntilTheSecond) {
    driver_mode(15, true);
    HWND panel = open_panel();
    SelectedTooth = {2, 2};
    SetDlgItemText(panel, IDC_ACQ_TOOTH, "4");
    EXPECT_EQ(SelectedTooth.quadrant, 2);
    EXPECT_EQ(item_text(panel, IDC_ACQ_TOOTH), "4");
    // Focus lost with a tooth: the field keeps its text.
    SetDlgItemText(panel, IDC_ACQ_TOOTH, "46");
    // Built as Windows sends it, with the notification in the high word, the id in the low word
    // and the control's handle in lParam.
    SendMessage(panel, WM_COMMAND, MAKEWPARAM(IDC_ACQ_TOOTH, EN_KILLFOCUS),
                LPARAM(GetDlgItem(panel, IDC_ACQ_TOOTH).value));
    EXPECT_EQ(SelectedTooth.quadrant, 3);
    EXPECT_EQ(SelectedTooth.tooth, 5);
    EXPECT_EQ(item_text(panel, IDC_ACQ_TOOTH), "46");
    EXPECT_EQ(SendDlgItemMessage(panel, IDC_ACQ_TOOTH, EM_GETLIMITTEXT, 0, 0), 2);
}

// In these rows the panoramic button needs a PanoType other than 0, the monitor button card mode,
// and the card option card or parallel mode. In driver mode type 14 has the grab button only
// without cable, type 16 has it with cable, and types 12 and 15 do without. TWAIN stands above
// import in driver mode and below it in the other two.
TEST_F(Panel, ButtonsKeptAndStackedByMode) {
    const struct Case {
        const char* what;
        int type;
        int mode; // 0 driver, 1 card, 2 parallel
        bool cable;
        int pano;
        std::vector<int> stack;
    } cases[] = {
        {"type 15 (no grab)", 15, 0, true, 1, {IDC_ACQ_TWAIN, IDC_ACQ_PANORAMIC, IDC_ACQ_IMPORT}},
        {"type 15 without cable",
         15,
         0,
         false,
         1,
         {IDC_ACQ_TWAIN, IDC_ACQ_PANORAMIC, IDC_ACQ_IMPORT}},
        {"type 14 without cable",
         14,
         0,
         false,
         1,
         {IDC_ACQ_GRAB, IDC_ACQ_PANORAMIC, IDC_ACQ_TWAIN, IDC_ACQ_IMPORT}},
        {"type 14 with cable", 14, 0, true, 1, {IDC_ACQ_TWAIN, IDC_ACQ_PANORAMIC, IDC_ACQ_IMPORT}},
        {"type 14, no panoramic", 14, 0, false, 0, {IDC_ACQ_GRAB, IDC_ACQ_TWAIN, IDC_ACQ_IMPORT}},
        {"type 12, no panoramic", 12, 0, false, 0, {IDC_ACQ_TWAIN, IDC_ACQ_IMPORT}},
        {"type 16", 16, 0, true, 0, {IDC_ACQ_GRAB, IDC_ACQ_TWAIN, IDC_ACQ_IMPORT}},
        {"card",
         2,
         1,
         true,
         3,
         {IDC_ACQ_GRAB, IDC_ACQ_PANORAMIC, IDC_ACQ_MONITOR, IDC_ACQ_CARD_OPTION, IDC_ACQ_IMPORT,
          IDC_ACQ_TWAIN}},
        {"parallel",
         4,
         2,
         true,
         1,
         {IDC_ACQ_PANORAMIC, IDC_ACQ_GRAB, IDC_ACQ_CARD_OPTION, IDC_ACQ_IMPORT, IDC_ACQ_TWAIN}},
        {"parallel, no panoramic",
         4,
         2,
         true,
         0,
         {IDC_ACQ_GRAB, IDC_ACQ_CARD_OPTION, IDC_ACQ_IMPORT, IDC_ACQ_TWAIN}},
    };
    int full_height = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver_mode(c.type, c.cable);
        // driver_mode has just switched driver mode on, so all three flags are written again to
        // leave exactly one on.
        DriverModeOn = c.mode == 0;
        CardModeOn = c.mode == 1;
        ParallelModeOn = c.mode == 2;
        PanoType = c.pano;
        HWND panel = open_panel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(stack(panel), c.stack);
        // The rows under the buttons follow the last one; the panel ends
        // below them.
        RECT last, box, field, picker, client;
        // Uses the last button the row expects, so the rows below must have moved up when buttons
        // were dropped. The box may begin 0 to 9 pixels under it.
        GetWindowRect(GetDlgItem(panel, c.stack.back()), &last);
        GetWindowRect(GetDlgItem(panel, IDC_ACQ_LANDSCAPE), &box);
        GetWindowRect(GetDlgItem(panel, IDC_ACQ_TOOTH), &field);
        GetWindowRect(GetDlgItem(panel, IDC_ACQ_TOOTH_PICKER), &picker);
        EXPECT_GE(box.top, last.bottom);
        EXPECT_LT(box.top - last.bottom, 10);
        EXPECT_EQ(field.top, picker.top);
        GetClientRect(panel, &client);
        POINT bottom{0, client.bottom};
        // Client coordinates start at the panel's own corner; the bottom is converted because the
        // other rectangles are in screen coordinates.
        ClientToScreen(panel, &bottom);
        EXPECT_GE(bottom.y, field.bottom);
        EXPECT_LT(bottom.y - field.bottom, 10);
        RECT w;
        GetWindowRect(panel, &w);
        // Only the card row has all six buttons. The check after the loop shows that this row was
        // reached and its panel had a height.
        if (c.stack.size() == 6) full_height = w.bottom - w.top;
        // The card option is a toggle in card mode, a push button in parallel mode.
        if (HWND option = GetDlgItem(panel, IDC_ACQ_CARD_OPTION))
            EXPECT_EQ(GetWindowLong(option, GWL_STYLE) & 0xF, c.mode == 1 ? BS_AUTOCHECKBOX : 1);
        char caption[16] = "";
        GetWindowText(panel, caption, sizeof caption);
        EXPECT_STREQ(caption, "ACQ");
    }
    EXPECT_GT(full_height, 0);
}

// Takes the box through unset, checked and unchecked, reading the stored setting after each change
// and opening the panel again to see it applied.
TEST_F(Panel, TheOrientationBoxIsASettingOfTheWorkstation) {
    driver_mode(15, true);
    HWND panel = open_panel();
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_ACQ_LANDSCAPE), 0u) << "portrait when never set";
    CheckDlgButton(panel, IDC_ACQ_LANDSCAPE, BST_CHECKED);
    // CheckDlgButton only changes the mark and sends no command, so the message a click would
    // cause is sent by hand.
    SendMessage(panel, WM_COMMAND, IDC_ACQ_LANDSCAPE, 0);
    char text[8] = "";
    ReadSettingString("XAcquisition", "Orientation", text, sizeof text);
    EXPECT_STREQ(text, "1");
    panel = open_panel();
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_ACQ_LANDSCAPE), static_cast<UINT>(BST_CHECKED));
    CheckDlgButton(panel, IDC_ACQ_LANDSCAPE, BST_UNCHECKED);
    SendMessage(panel, WM_COMMAND, IDC_ACQ_LANDSCAPE, 0);
    ReadSettingString("XAcquisition", "Orientation", text, sizeof text);
    // Clearing the box stores an explicit "0" and does not remove the entry.
    EXPECT_STREQ(text, "0");
}

TEST_F(Panel, PlacementIsSavedAtTheEndAndRestoredAtTheNextOpening) {
    driver_mode(15, true);
    HWND panel = open_panel();
    RECT first;
    GetWindowRect(panel, &first);
    // 1024 is the screen width that the base fixture sets.
    EXPECT_EQ(first.right, 1024) << "first shown at the screen's top right";
    EXPECT_EQ(first.top, 0);
    // SWP_NOSIZE makes the two zeros count for nothing, so only the position changes.
    SetWindowPos(panel, HWND(), 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Closing through this call is what saves the position, so the setting is read only
    // afterwards.
    ShowAcquisitionPanel(0, ToolWindowParent);
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_FALSE(copy_of(Context->acquisitionPanelWindow));
    char saved[64] = "";
    ReadSettingString("XACQCMD", "Position", saved, sizeof saved);
    // The format of the text is left open here; what it means is checked by the coordinates after
    // the next opening.
    EXPECT_NE(std::string(saved), "") << "saved under the panel's key";
    panel = open_panel();
    RECT again;
    GetWindowRect(panel, &again);
    EXPECT_EQ(again.left, 100);
    EXPECT_EQ(again.top, 120);
}

TEST_F(Panel, ShowingTwiceKeepsOnePanel) {
    driver_mode(15, true);
    HWND panel = open_panel();
    ShowAcquisitionPanel(1, ToolWindowParent);
    EXPECT_EQ(copy_of(Context->acquisitionPanelWindow), panel);
    // Destroyed directly and not through ShowAcquisitionPanel, so the handle has to be cleared as
    // part of the window's own destruction.
    DestroyWindow(panel);
    EXPECT_FALSE(copy_of(Context->acquisitionPanelWindow))
        << "forgotten when destroyed with its owner";
}

// The tooth picker runs its own loop: closed from a timer once it is up.
bool g_picker_seen = false;
void close_picker(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(HWND(), id);
    // The picker is found by its class name. If it is not up, g_picker_seen keeps its value and
    // nothing is posted.
    if (HWND picker = FindWindow(Context->toothPickerClass, nullptr)) {
        g_picker_seen = true;
        // Posted, not sent, so the picker closes from its own message loop after this callback has
        // returned.
        PostMessage(picker, WM_CLOSE, 0, 0);
    }
}

// Sends the same right click three times: over the TWAIN button without its library, beside the
// button, and over the button again with the library in place.
TEST_F(Panel, RightClickOverTwainWithoutItsLibraryDoesNothingElsewhereOpensThePicker) {
    driver_mode(15, true);
    remove_program_file("ztwain32.dll");
    HWND panel = open_panel();
    RECT twain;
    GetWindowRect(GetDlgItem(panel, IDC_ACQ_TWAIN), &twain);
    // Two pixels inside the button's corner. WM_PARENTNOTIFY carries client coordinates of the
    // panel, hence the conversion from the screen rectangle.
    POINT inside{twain.left + 2, twain.top + 2};
    ScreenToClient(panel, &inside);
    logged.clear();
    g_picker_seen = false;
    // Set before the click: if a picker did open, its loop would hold SendMessage until this timer
    // closed it.
    SetTimer(HWND(), 0, 100, close_picker);
    SendMessage(panel, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(inside.x, inside.y));
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(boxes().empty()) << "the missing library shows no message";
    // No picker loop ran, so the clock is moved past the 100 ms here. The timer then fires, finds
    // no picker and is gone before the next part sets its own.
    zw::test::advance(200);
    EXPECT_FALSE(g_picker_seen);

    RECT box;
    GetWindowRect(GetDlgItem(panel, IDC_ACQ_LANDSCAPE), &box);
    POINT elsewhere{box.left + 2, box.top + 2};
    ScreenToClient(panel, &elsewhere);
    SetTimer(HWND(), 0, 100, close_picker);
    SendMessage(panel, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(elsewhere.x, elsewhere.y));
    EXPECT_TRUE(g_picker_seen) << "the tooth picker was up";

    // With the bridge in the program folder: its source chooser for "Radios".
    namespace fs = std::filesystem;
    const fs::path sane = fs::path(std::getenv("ZENLA_ROOT")) / "sane-none";
    fs::create_directories(sane);
    // An empty "dll.conf" names no scanner backend, so the source list does not depend on the
    // devices of the machine running the test.
    std::ofstream(sane / "dll.conf") << "";
    // Set before the click that brings the bridge into use.
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    const fs::path program = *zw::to_linux_path(acq_test::kProgramFolder);
    // The build's folder is found through the link of TWAINFAK.DLL, which lies beside the bridge
    // there.
    fs::create_symlink(fs::read_symlink(program / "TWAINFAK.DLL").parent_path() / "ztwain32.dll",
                       program / "ztwain32.dll");
    zw::ui::clear();
    // The answer is prepared in advance, because the dialog would otherwise hold SendMessage with
    // nobody to close it.
    zw::test::answer_dialog("Sources TWAIN", IDCANCEL);
    SendMessage(panel, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(inside.x, inside.y));
    const auto shown = zw::ui::records();
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Sources TWAIN");
    // Later tests expect neither the bridge nor the changed environment.
    remove_program_file("ztwain32.dll");
    unsetenv("SANE_CONFIG_DIR");
}

// Each button is tried where its source cannot deliver: the panoramic and TWAIN buttons lack their
// libraries and the file dialog of the import is cancelled. The panel must be enabled again after
// each failure.
TEST_F(Panel, SourceButtonsWithoutTheirLibrariesOrAFileChangeNothing) {
    driver_mode(15, true);
    PanoType = 3;
    HWND panel = open_panel();
    // Opening the panel may log calls of its own, and the comparison below is exact.
    logged.clear();
    zw::test::cancel_common_dialog("GetOpenFileName");
    for (int id : {IDC_ACQ_PANORAMIC, IDC_ACQ_IMPORT, IDC_ACQ_TWAIN})
        SendMessage(panel, WM_COMMAND, id, 0);
    // Each closes the free layout window first.
    EXPECT_EQ(logged, (std::vector<std::string>{"OpenFreeLayoutWindow 0", "OpenFreeLayoutWindow 0",
                                                "OpenFreeLayoutWindow 0"}));
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_FALSE(Context->acquiredDib);
    EXPECT_TRUE(IsWindowEnabled(panel));
}

// Checks the grab by the calls the card plug-in logs. The mode passed to it is 2 plus the option
// for type 1, the option itself for type 2, and 4 for type 3 whatever the option.
TEST_F(Panel, CardModeSnapsWithTheModeOfItsTypeAndOptionAndDrivesTheMonitor) {
    // The fake card plug-in snaps no frame: nothing becomes pending.
    const struct Case {
        int type, option, mode;
    } cases[] = {{1, 0, 2}, {1, 1, 3}, {2, 0, 0}, {2, 1, 1}, {3, 0, 4}, {3, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " option " << c.option);
        // The fake takes the file name the program looks for with this type, so it is loaded in
        // place of the real driver. This has to be done before the configuration is loaded.
        install(SensorDriverName(c.type), acq_test::kFakeCard);
        write_program_file("xray.cfg",
                           "[Radios]\r\nRVGMODEL=" + std::to_string(c.type) + "\r\nCARD=1\r\n");
        LoadAcquisitionConfig();
        ASSERT_EQ(CardModeOn, 1);
        HWND panel = open_panel();
        ASSERT_TRUE(GetDlgItem(panel, IDC_ACQ_MONITOR));
        // Set by hand and followed by its command, as a click would do; the handler takes the
        // state over into Context->sensorOption.
        CheckDlgButton(panel, IDC_ACQ_CARD_OPTION, c.option ? BST_CHECKED : BST_UNCHECKED);
        SendMessage(panel, WM_COMMAND, IDC_ACQ_CARD_OPTION, 0);
        EXPECT_EQ(static_cast<int>(Context->sensorOption), c.option);
        // Removes what loading the plug-in and opening the panel logged, so that the list below
        // holds the grab alone.
        clear_fake_log();
        SendMessage(panel, WM_COMMAND, IDC_ACQ_GRAB, 0);
        char snap[32];
        // The mode is expected in hexadecimal: type 1 with the option gives "CARD 18 3".
        std::snprintf(snap, sizeof snap, "CARD 18 %x", c.mode);
        EXPECT_EQ(fake_log(), (std::vector<std::string>{"CARD 8 1", snap, "CARD 8 0"}))
            << "live monitor on for the snap, off after it";
        EXPECT_EQ(AcquiredImagePending, 0);
        EXPECT_EQ(static_cast<int>(Context->monitorLive), 0);
        // The panel goes before the next row installs another plug-in and loads its configuration.
        ShowAcquisitionPanel(0, ToolWindowParent);
        OpenViewer(0, ToolWindowParent, 0);
    }
    // The monitor button toggles the live monitor.
    HWND panel = open_panel();
    clear_fake_log();
    // The first press switches the monitor on and the second switches it off, so the button
    // depends on the state kept between presses.
    SendMessage(panel, WM_COMMAND, IDC_ACQ_MONITOR, 0);
    SendMessage(panel, WM_COMMAND, IDC_ACQ_MONITOR, 0);
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"CARD 8 1", "CARD 8 0"}));
}

// Type 16 puts the scanner behind the grab button and PanoType 6 puts it behind the panoramic one,
// so both presses end in the same message.
TEST_F(Panel, ScannerButtonsRunTheScannerJob) {
    driver_mode(16, true);
    PanoType = 6;
    HWND panel = open_panel();
    logged.clear();
    SendMessage(panel, WM_COMMAND, IDC_ACQ_GRAB, 0);
    SendMessage(panel, WM_COMMAND, IDC_ACQ_PANORAMIC, 0);
    // No scanner installed here: each button says so.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_NE(boxes()[1].text.find("scanner is not installed"), std::string::npos);
    EXPECT_FALSE(copy_of(Context->viewerWindow)) << "no viewer for the scanner";
    EXPECT_TRUE(IsWindowEnabled(panel));
}

TEST_F(Panel, PictureOfTheDriverModePanel) {
    // A switch for the whole process: turned on before the panel is created and off again at the
    // end, so other tests keep the usual font.
    zw::gdi::use_test_font(true);
    driver_mode(14, false);
    PanoType = 1;
    HWND panel = open_panel();
    SetDlgItemText(panel, IDC_ACQ_TOOTH, "36");
    // Carries out the pending painting; without it the picture could show the panel before the
    // tooth was entered.
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(panel, std::filesystem::path(XRACQUISITION_TEST_DIR) /
                                                    "expected" / "acquisition_panel_driver.png"));
    zw::gdi::use_test_font(false);
}

// The panel's picture buttons draw their face and their label as their style
// asks: the sources and the tooth picker beside their pictures (skins on, at
// 32 bits) or as labels alone (8 bits, no skin), raised, pressed and greyed.
TEST_F(Panel, PictureButtonsShowFaceAndLabelInEachState) {
    zw::gdi::use_test_font(true);
    const auto expected = [](const std::string& name) {
        return std::filesystem::path(XRACQUISITION_TEST_DIR) / "expected" / (name + ".png");
    };
    for (int depth : {32, 8}) {
        SCOPED_TRACE(depth);
        // Set before the panel is opened, since the colour depth decides between pictures and
        // plain labels.
        zw::test::set_screen(1024, 768, depth);
        driver_mode(14, false);
        PanoType = 1;
        HWND panel = open_panel();
        SetDlgItemText(panel, IDC_ACQ_TOOTH, "36");
        zw::test::paint_all();
        const std::string suffix = "_" + std::to_string(depth);
        // At 32 bits this is the same reference picture as in the test before, so a change to the
        // panel's look affects both tests.
        EXPECT_TRUE(zw::test::window_matches(
            panel, expected(depth == 32 ? "acquisition_panel_driver" : "acquisition_panel_driver_8")));
        for (int id : {IDC_ACQ_GRAB, IDC_ACQ_TOOTH_PICKER}) {
            HWND button = GetDlgItem(panel, id);
            ASSERT_TRUE(button) << id;
            const std::string name = (id == IDC_ACQ_GRAB ? "acquisition_grab" : "acquisition_tooth");
            // Shows the button pressed without clicking it, so no command is sent and no grab or
            // picker starts.
            SendMessage(button, BM_SETSTATE, 1, 0);
            zw::test::paint_all();
            EXPECT_TRUE(zw::test::window_matches(button, expected(name + "_pressed" + suffix)));
            // Released before it is disabled, so that the second picture shows the greyed state
            // alone.
            SendMessage(button, BM_SETSTATE, 0, 0);
            EnableWindow(button, FALSE);
            zw::test::paint_all();
            EXPECT_TRUE(zw::test::window_matches(button, expected(name + "_disabled" + suffix)));
            EnableWindow(button, TRUE);
        }
        // Closed so that the next depth gets a newly created panel and not the one drawn for this
        // depth.
        ShowAcquisitionPanel(0, ToolWindowParent);
    }
    zw::gdi::use_test_font(false);
}

} // namespace
