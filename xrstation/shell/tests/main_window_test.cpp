// The main window's commands, keys and mnemonics, the commands that follow
// the current patient, the help key and the practice that follows the
// patient, on the real main window started in this process on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "call_log.h"
#include "constants_fixture.h"
#include "file_checks.h"
#include "foreign_practice.h"
#include "language_code.h"
#include "workstation_context.h"
#include "link_window.h"
#include "main_commands.h"
#include "main_window.h"
#include "notes_file.h"
#include "patient_store.h"
#include "practice_band.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup.h"
#include "startup_config.h"
#include "win/controls.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/keyboard_state.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

// Runs the real program around each test body: SetUp prepares a data folder, a test clock and a
// screen, calls StartProgram, and hands the body an idle main window with no current patient. The
// bodies then act on that window in three ways: direct calls to its command and key functions,
// sent messages, or simulated input followed by a pump. Results are read back from the message
// queue, the recorded dialogs, the observed calls in calls_, and program-wide state such as
// CurrentPatient and CurrentPractice. That state outlives a test, so TearDown ends the program and
// some bodies put back what they changed.
class MainWindow : public ::testing::Test {
  protected:
    // The order matters: language, workstation number and data files must be in place before
    // StartProgram. The clients file is made only when absent, while the constants file is written
    // again for each test.
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        zw::ui::clear();
        WriteProfileString("Intl", "sLanguage", nullptr);
        ReadLanguageCode();
        WorkstationNumber = 1;
        WriteSetting("ZENLA", "Position", nullptr);
        GetModuleHandle(nullptr);
        CreateDirectory("C:\\MAINWND", nullptr);
        std::strcpy(DataFolder, "C:\\MAINWND\\");
        if (!FileExists("C:\\MAINWND\\CLIENTS.DAT")) CreeClients("C:\\MAINWND\\CLIENTS.DAT");
        shell_test::write_bytes("C:\\MAINWND\\CONST_W.DAT",
                                shell_test::constants_bytes(3, "", {"ONE", "TWO", "THREE"}));
        shell_test::set_registry_folder("Yes", "C:\\MAINWND");
        // The observer captures this fixture, so TearDown has to remove it before the object goes
        // away. It is set before the start, which means calls made while starting are recorded too
        // and have to be cleared below.
        SetCallObserver([this](std::string_view name) { calls_.emplace_back(name); });
        // A failed start leaves SetUp here with main_ still null. GoogleTest then skips the test
        // body but still runs TearDown, which is why TearDown asks IsWindow before destroying
        // anything.
        ASSERT_EQ(StartProgram(GetModuleHandle(nullptr), "", SW_SHOWNORMAL), kContinueToLoop);
        main_ = MainWindows.main;
        ClearCurrentPatient();
        // Messages left over from the start are delivered before the two clears, so that their
        // calls and dialogs are not counted as the test's own.
        zw::test::pump();
        calls_.clear();
        zw::ui::clear();
    }
    // The dialog hook goes first, so that a callback set by the test cannot act on anything shown
    // while closing. The window is destroyed before the message loop runs, and EndProgram comes
    // after both.
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        if (IsWindow(MainWindows.main)) DestroyWindow(MainWindows.main);
        RunMessageLoop();
        EndProgram();
        SetCallObserver(nullptr);
        // A window class can be registered only once under the same name and module, so it is
        // taken away to let the next start register it.
        UnregisterClass(kLinkWindowClass, Modules.program);
        // Preferences are shared by the whole process and the practice test changes one of them;
        // the defaults are restored for the next test.
        Prefs = Preferences{};
        zw::test::reset();
    }

    // The commands posted to the main window, taken off its queue; with the
    // items that were shown pressed.
    std::vector<int> posted_commands(std::vector<int>* pressed = nullptr) {
        // Takes messages off the queue without dispatching them, so the commands are seen but not
        // run. The null window matches every window of the thread; commands for other windows are
        // removed too, but not returned. Tests also call this and drop the result, just to empty
        // the queue.
        std::vector<int> ids;
        MSG msg;
        while (PeekMessage(&msg, HWND(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (msg.hwnd == main_) ids.push_back(LOWORD(msg.wParam));
        // BM_SETSTATE with a nonzero wParam pushes a button in and with zero lets it out. Only the
        // push is recorded, so one press gives one entry.
        while (PeekMessage(&msg, HWND(), BM_SETSTATE, BM_SETSTATE, PM_REMOVE))
            if (msg.wParam && pressed) pressed->push_back(GetDlgCtrlID(msg.hwnd));
        return ids;
    }
    int count(std::string_view name) const {
        return static_cast<int>(std::count(calls_.begin(), calls_.end(), name));
    }
    // GetDlgItem gives a null handle for an item that does not exist, and such an item reads as
    // disabled.
    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(main_, id)); }
    // The panel's number item is marked; a show of the patient writes it.
    void mark_panel() { SetDlgItemText(PatientPanel, IDC_PANEL_NUMBER, "?"); }
    // Any text other than the mark counts as written, an empty one included, so this tells that
    // the panel was refreshed and not which patient it shows.
    bool panel_shown() const {
        char text[16] = {};
        GetDlgItemText(PatientPanel, IDC_PANEL_NUMBER, text, sizeof text);
        return std::string_view(text) != "?";
    }

    HWND main_{};
    std::vector<std::string> calls_;
};

// Each row gives the command expected without and with Ctrl. Page Up, for example, posts 111 alone
// and 109 with Ctrl, while F2 posts 114 both ways.
TEST_F(MainWindow, KeysPressTheirCommandsWithAndWithoutCtrl) {
    struct Case {
        UINT key;
        int plain;
        int with_ctrl;
    } cases[] = {{VK_PRIOR, 111, 109}, {VK_NEXT, 112, 110}, {VK_INSERT, 1201, 1201},
                 {VK_F1, 1901, 1901},  {VK_F2, 114, 114},   {VK_F3, 104, 104},
                 {VK_F4, 103, 103},    {VK_F5, 106, 1609},  {VK_F6, 102, 102},
                 {VK_F7, 1202, 1202},  {VK_F8, 1501, 1501}, {VK_F9, 119, 119}};
    for (bool ctrl : {false, true}) {
        // Ctrl is not an argument of MainKeyDown; it is set in the simulated keyboard. It stays
        // down for the whole table and is released after the round, so the disabled window check
        // below runs without it.
        if (ctrl) zw::test::key_down(VK_CONTROL);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.key) + (ctrl ? " with Ctrl" : ""));
            // Empties the queue, so that a message left by the previous key cannot be taken for
            // this one's.
            posted_commands();
            std::vector<int> pressed;
            MainKeyDown(main_, c.key);
            int expected = ctrl ? c.with_ctrl : c.plain;
            EXPECT_EQ(posted_commands(&pressed), std::vector<int>{expected});
            // F1, and F5 with Ctrl, post their command without a button.
            bool posted_only = c.key == VK_F1 || (ctrl && c.key == VK_F5);
            // A command with no button in the window must still be posted, but then no press may
            // be seen.
            if (GetDlgItem(main_, expected) && !posted_only)
                EXPECT_EQ(pressed, std::vector<int>{expected});
            else
                EXPECT_TRUE(pressed.empty());
        }
        if (ctrl) zw::test::key_up(VK_CONTROL);
    }
    EnableWindow(main_, FALSE);
    MainKeyDown(main_, VK_NEXT);
    EXPECT_TRUE(posted_commands().empty()) << "a disabled main window takes no key";
}

TEST_F(MainWindow, HomeRemembersAndBringsBackAPatient) {
    // The remembered patient is not reset by SetUp, so the test sets it to 0 here and again at its
    // end.
    RememberedPatient = 0;
    mark_panel();
    MainKeyDown(main_, VK_HOME);
    EXPECT_FALSE(panel_shown()) << "nothing remembered: nothing happens";
    // Only the number is set, without reading a record. Ctrl+Home copies that 5 into
    // RememberedPatient, Delete brings the current number back to 0, and Home alone then has 5 to
    // return to.
    CurrentPatient.patient.number = 5;
    zw::test::key_down(VK_CONTROL);
    MainKeyDown(main_, VK_HOME);
    zw::test::key_up(VK_CONTROL);
    EXPECT_EQ(RememberedPatient, 5);
    MainKeyDown(main_, VK_DELETE);
    EXPECT_EQ(std::int32_t{CurrentPatient.patient.number}, 0);
    EXPECT_TRUE(panel_shown());
    EXPECT_FALSE(enabled(IDC_MAIN_PATIENT_CARD));
    // Delete has just rewritten the panel, so it is marked again; otherwise the check after Home
    // would pass on the old text.
    mark_panel();
    MainKeyDown(main_, VK_HOME);
    EXPECT_TRUE(panel_shown()) << "the remembered patient is read again and shown";
    RememberedPatient = 0;
}

TEST_F(MainWindow, EnterCtrlNAndMnemonicsPressEnabledButtons) {
    struct Case {
        UINT character;
        int command; // 0: nothing pressed
    } cases[] = {{'\r', IDC_MAIN_SEARCH_PATIENT},
                 {14, IDC_MAIN_DEVICE_CONFIG},
                 {'x', IDC_MAIN_NEXT_PATIENT},
                 {'X', IDC_MAIN_NEXT_PATIENT},
                 {'q', IDC_MAIN_QUIT},
                 {'d', 0}, // "Patient car&d" needs a patient
                 {'z', 0}};
    // SetUp left no current patient, so this call disables the patient card button, and the 'd'
    // row tests a mnemonic whose button exists but is disabled.
    EnablePatientCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        posted_commands();
        LRESULT result = MainCharCommand(main_, c.character);
        // A character that presses a button returns 0x10000 and posts exactly one command. One
        // that finds no enabled button returns 0 and posts nothing.
        EXPECT_EQ(result, c.command ? 0x10000 : 0);
        EXPECT_EQ(posted_commands(), c.command ? std::vector<int>{c.command} : std::vector<int>{});
    }
    EXPECT_EQ(FindMnemonicItem(main_, 'b'), IDC_MAIN_MAINTENANCE);
    // The ampersand only marks the letter after it in a caption and is not a mnemonic itself.
    EXPECT_EQ(FindMnemonicItem(main_, '&'), 0);

    // Alt+H through the keyboard runs "&Help": WinHelp on the contents.
    posted_commands();
    // Unlike the rows above, this goes through the simulated keyboard and the message loop, so the
    // pump is needed before the help call can be seen.
    zw::test::key_press('H', zw::test::Alt);
    zw::test::pump();
    auto help = zw::test::help_calls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].file, "lmoray.hlp");
    EXPECT_EQ(help[0].command, UINT(HELP_CONTENTS));
}

TEST_F(MainWindow, CommandListsFollowThePatientAndTheViewer) {
    EnablePatientCommands();
    for (int id :
         {IDC_MAIN_MOUTH, IDC_MAIN_NOTES, IDC_MAIN_ACQUISITION, IDC_MAIN_IMAGE_PROGRAM,
          IDC_MAIN_ARCHIVE, IDC_MAIN_PATIENT_CARD, IDC_MAIN_DELETE_PATIENT, IDC_MAIN_RESTORE})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(IDC_MAIN_NEW_PATIENT));
    // With number 0 the patient's commands were off; any change of the number needs
    // EnablePatientCommands again before the buttons follow.
    CurrentPatient.patient.number = 5;
    EnablePatientCommands();
    for (int id : {IDC_MAIN_MOUTH, IDC_MAIN_IMAGE_PROGRAM, IDC_MAIN_PATIENT_CARD, IDC_MAIN_RESTORE})
        EXPECT_TRUE(enabled(id)) << id;

    // Patient 5 is still current, yet the patient card goes off as well: this switch overrides the
    // patient's own list. The search, the moves between patients, a new patient and quitting stay
    // available.
    EnableMainCommands(0);
    for (int id : {IDC_MAIN_MOUTH, IDC_MAIN_SCAN, IDC_MAIN_OPTIONS, IDC_MAIN_PASSWORD,
                   IDC_MAIN_PATIENT_CARD, IDC_MAIN_DELETE_PATIENT})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : {IDC_MAIN_SEARCH_PATIENT, IDC_MAIN_PREVIOUS_PATIENT, IDC_MAIN_NEXT_PATIENT,
                   IDC_MAIN_NEW_PATIENT, IDC_MAIN_QUIT})
        EXPECT_TRUE(enabled(id)) << id;
    // Turning the commands on again also brings back the patient card, since patient 5 has not
    // changed.
    EnableMainCommands(1);
    EXPECT_TRUE(enabled(IDC_MAIN_SCAN));
    EXPECT_TRUE(enabled(IDC_MAIN_PATIENT_CARD));
}

TEST_F(MainWindow, F1InADialogOpensTheHelpOfItsContext) {
    // The callback must be in place before the command opens the dialog. It queues F1 ahead of the
    // Cancel, so the dialog gets the help key and is then closed without anyone at the screen.
    zw::test::on_dialog_shown([](HWND dialog) {
        zw::test::queue_key_press(VK_F1);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    MainCommand(main_, IDC_MAIN_ABOUT, HWND());
    zw::test::pump();
    auto help = zw::test::help_calls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].file, "lmoray.hlp");
    EXPECT_EQ(help[0].command, UINT(HELP_CONTENTS)) << "the context was reset before the command";
    // The help call is made in the name of the main window, not of the dialog that had the key.
    EXPECT_EQ(help[0].hwnd, main_.value);
}

TEST_F(MainWindow, LaterCommandsReachTheirEntryPointsOnce) {
    // The device configuration: its dialog once, cancelled, reloads the
    // configuration as it was.
    CurrentPatient.patient.number = 0;
    EnablePatientCommands();
    // Starting the program may already have loaded the configuration; clearing here makes the
    // count of 1 below belong to this command alone.
    calls_.clear();
    zw::ui::clear();
    // The answer is prepared before the command. The match is the dialog's resource number in its
    // "#143" form, so it does not depend on the caption's language.
    zw::ui::push_answer({.result = IDCANCEL, .kind = zw::ui::Kind::Dialog, .match = "#143"});
    MainCommand(main_, IDC_MAIN_DEVICE_CONFIG, HWND());
    int shown = 0;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::Dialog && r.name == "#143") ++shown;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(count("LoadAcquisitionConfig"), 1);
    // The practice command refreshes the photo: the window's cached image goes.
    SetProp(main_, MAKEINTATOM(0x0EFE), GlobalAlloc(GMEM_MOVEABLE, 16));
    MainCommand(main_, 1102, HWND());
    EXPECT_FALSE(HANDLE(GetProp(main_, MAKEINTATOM(0x0EFE))));
    EXPECT_EQ(CurrentPractice.number, 2) << "command 1102 selects practice 2";
}

TEST_F(MainWindow, MaintenanceOpensItsDialogOnlyAfterTheWarning) {
    // Joins the captions of the dialogs shown in order, so one comparison checks which ones
    // opened, how often and in what sequence. Message boxes are of another kind and are left out,
    // so the warning itself does not appear.
    auto dialogs = [] {
        std::string names;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::Dialog) names += r.caption + "|";
        return names;
    };
    zw::ui::clear();
    zw::test::answer_message_box(IDCANCEL);
    MainCommand(main_, IDC_MAIN_MAINTENANCE, HWND());
    EXPECT_EQ(dialogs(), "") << "Cancel to the warning";
    zw::set_computer_name("POSTE1");
    // All three answers are queued before the command, because the warning and both dialogs are
    // passed before MainCommand returns.
    zw::test::answer_message_box(IDOK);
    zw::test::answer_dialog("Before the maintenance", IDOK);
    zw::test::answer_dialog("Database maintenance", IDCANCEL);
    MainCommand(main_, IDC_MAIN_MAINTENANCE, HWND());
    EXPECT_EQ(dialogs(), "Before the maintenance|Database maintenance|");
    zw::set_computer_name("");
}

TEST_F(MainWindow, SearchCommandOpensTheSearchDialog) {
    zw::ui::clear();
    // The dialog is cancelled as soon as it asks for an answer, so no patient is chosen; only the
    // number of openings is checked.
    zw::test::answer_dialog("Find a patient", IDCANCEL);
    MainCommand(main_, IDC_MAIN_SEARCH_PATIENT, HWND());
    int shown = 0;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::Dialog && r.caption == "Find a patient") ++shown;
    EXPECT_EQ(shown, 1);
}

std::string read_file(const std::string& path) {
    // Binary mode keeps line ends as they were written. A file that cannot be opened gives an
    // empty string, which fails the comparison with the expected log.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MainWindow, ScanLibraryLoadsOnceAndFollowsThePatient) {
    const std::string log = ::testing::TempDir() + "zwscan_calls.txt";
    // The temporary folder can outlive a run, so an old log is removed before anything is compared
    // with it.
    std::remove(log.c_str());
    // The log's path is passed through the environment, so it must be set before the scan command
    // first runs.
    setenv("ZWSCAN_LOG", log.c_str(), 1);
    CurrentPatient.patient.number = 5;
    CurrentPatient.scanner_word = 77;
    MainCommand(main_, IDC_MAIN_SCAN, HWND());
    ASSERT_TRUE(IsWindow(MainWindows.scan));
    // The handle is kept aside to check that the second command reuses the window and that
    // CloseSideWindows really destroys it.
    HWND scan = MainWindows.scan;
    MainCommand(main_, IDC_MAIN_SCAN, HWND());
    EXPECT_EQ(MainWindows.scan, scan) << "an open scan window only gets the focus";
    CurrentPatient.patient.number = 6;
    PatientChanged(0);
    CloseSideWindows();
    EXPECT_FALSE(IsWindow(scan));
    // The window is closed by now, so this change must add nothing to the log.
    PatientChanged(0);
    unsetenv("ZWSCAN_LOG");
    // Each line holds the call, the data folder, the patient number and the scanner word: opened
    // for 5, changed to 6, closed. The second scan command and the last PatientChanged have no
    // line of their own.
    EXPECT_EQ(read_file(log), "open C:\\MAINWND\\ 5 77\nchange C:\\MAINWND\\ 6 77\nclose\n");
}

// The patient belongs to practice 3 while practice 1 is in use. Option 0 stays at 1, option 1
// moves to 3, and option 2 moves only after Yes. The last row has option 1 but the French setting,
// and stays at 1 with result 0.
TEST_F(MainWindow, PracticeFollowsThePatientAsTheOptionSays) {
    struct Case {
        int change;
        int answer; // for "ask"
        bool french;
        int result;
        int practice_after;
    } cases[] = {{0, 0, false, 0, 1},
                 {1, 0, false, 1, 3},
                 {2, IDYES, false, 1, 3},
                 {2, IDNO, false, 0, 1},
                 {1, 0, true, 0, 1}};
    for (const Case& c : cases) {
        // The trace is the option times ten plus one for French, so 11 is the last row and 20 is
        // either of the two that ask.
        SCOPED_TRACE(c.change * 10 + c.french);
        WriteProfileString("Intl", "sLanguage", c.french ? "FRA" : "ENU");
        ReadLanguageCode();
        // An earlier row may have left practice 3 loaded, so each one starts again from practice
        // 1.
        LoadPracticeRecord(1);
        CurrentPractice.number = 1;
        CurrentPractice.count = 3;
        CurrentPatient.patient.number = 5;
        CurrentPatient.practice = 3;
        Prefs.change_practice = c.change;
        zw::ui::clear();
        if (c.answer) zw::test::answer_message_box(c.answer);
        EXPECT_EQ(FollowPatientPractice(), c.result);
        EXPECT_EQ(CurrentPractice.number, c.practice_after);
        std::size_t boxes = 0;
        for (const auto& r : zw::ui::records()) boxes += r.kind == zw::ui::Kind::MessageBox;
        // A box is expected only in rows that carry an answer, so a question asked under options 0
        // or 1 fails here.
        EXPECT_EQ(boxes, c.answer ? 1u : 0u);
    }
    // The last row's French setting and option 1 are still in force. With both practices at 1 the
    // result is nevertheless 1, where that row gave 0 for a different practice.
    CurrentPatient.practice = 1;
    EXPECT_EQ(FollowPatientPractice(), 1) << "the same practice: nothing to do";
}

// "ZWALTDB.INI" beside the program naming C:\MAINALT\ for every folder;
// removed again (and the main database back in use) at the end.
class AlternateDatabaseFile {
  public:
    AlternateDatabaseFile() {
        char program[MAX_PATH];
        GetModuleFileName(HMODULE(), program, sizeof program);
        path_ = program;
        // Keeps the program's path up to and including the last backslash and puts the new name
        // after it: C:\DIR\P.EXE gives C:\DIR\ZWALTDB.INI.
        path_ = path_.substr(0, path_.rfind('\\') + 1) + "ZWALTDB.INI";
        CreateDirectory("C:\\MAINALT", nullptr);
        WritePrivateProfileString("AltDbase", "UseAltDbase", "1", path_.c_str());
        for (const char* key : {"PatientPath", "XrayPath", "ImagesPath"})
            WritePrivateProfileString("AltDbase", key, "C:\\MAINALT\\", path_.c_str());
    }
    // The main database is taken back before the file is deleted, and the settings are read again
    // last so that the program notices the file is gone. As a local of the test body, this object
    // ends before TearDown, while the program is still running.
    ~AlternateDatabaseFile() {
        UseMainDatabase();
        DeleteFile(path_.c_str());
        ReadAltDatabase();
    }
    // Changes only the file and does not tell the program, so the next press shows whether the
    // file is read again.
    void turn_off() const {
        WritePrivateProfileString("AltDbase", "UseAltDbase", "0", path_.c_str());
    }

  private:
    std::string path_;
};

TEST_F(MainWindow, CtrlRightPressInTheBandSwapsTheDatabase) {
    RECT band;
    GetPracticeBandRect(main_, &band);
    ASSERT_LT(band.left + 4, band.right);
    // The two points share the same x and differ in height: one lies 2 pixels below the band's
    // top, the other 5 below its bottom. Only the vertical position can therefore decide between
    // them.
    const LPARAM inside = MAKELPARAM(band.left + 4, band.top + 2);
    const LPARAM outside = MAKELPARAM(band.left + 4, band.bottom + 5);
    // Puts patient 5 back and marks the panel before each press, so a swap shows as number 0 with
    // a rewritten panel, and a press that does nothing leaves the 5. Ctrl is given both in the
    // keyboard state and in the message's flags, as a real press would do.
    auto press = [this](LPARAM at, bool ctrl) {
        CurrentPatient.patient.number = 5;
        calls_.clear();
        mark_panel();
        if (ctrl) zw::test::key_down(VK_CONTROL);
        SendMessage(main_, WM_RBUTTONDOWN, ctrl ? MK_RBUTTON | MK_CONTROL : MK_RBUTTON, at);
        if (ctrl) zw::test::key_up(VK_CONTROL);
    };

    press(inside, true);
    EXPECT_EQ(std::int32_t{CurrentPatient.patient.number}, 5) << "no alternate database file";
    EXPECT_STREQ(DataFolder, "C:\\MAINWND\\");

    // Made only now, because the press above needed the file to be absent.
    AlternateDatabaseFile file;
    press(inside, false);
    press(outside, true);
    EXPECT_EQ(std::int32_t{CurrentPatient.patient.number}, 5) << "without Ctrl or outside the band";
    EXPECT_FALSE(AltDatabaseInUse());

    press(inside, true);
    EXPECT_TRUE(AltDatabaseInUse());
    EXPECT_STREQ(DataFolder, "C:\\MAINALT\\");
    EXPECT_EQ(std::int32_t{CurrentPatient.patient.number}, 0);
    EXPECT_TRUE(panel_shown()) << "the empty patient is shown";
    EXPECT_FALSE(enabled(IDC_MAIN_PATIENT_CARD));
    // While the alternate database is in use, the band's text ends in a space and an asterisk.
    EXPECT_EQ(PracticeBandText().substr(PracticeBandText().size() - 2), " *");

    press(inside, true);
    EXPECT_FALSE(AltDatabaseInUse());
    EXPECT_STREQ(DataFolder, "C:\\MAINWND\\") << "the second press brings the main one back";

    file.turn_off();
    press(inside, true);
    EXPECT_FALSE(AltDatabaseInUse()) << "the file is read again at each press";
    EXPECT_EQ(std::int32_t{CurrentPatient.patient.number}, 5);
}

TEST_F(MainWindow, ChildRightPressIsForwardedAsTheWindowsOwn) {
    AlternateDatabaseFile file;
    RECT band;
    GetPracticeBandRect(main_, &band);
    const LPARAM inside = MAKELPARAM(band.left + 4, band.top + 2);
    MSG msg;
    // Removes right presses already waiting, so that one found later must come from the
    // notifications sent below.
    while (PeekMessage(&msg, main_, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE)) {
    }
    // WM_PARENTNOTIFY carries the child's event in the low word of wParam and, for a mouse press,
    // the position in lParam.
    SendMessage(main_, WM_PARENTNOTIFY, WM_LBUTTONDOWN, inside);
    EXPECT_FALSE(PeekMessage(&msg, main_, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_NOREMOVE))
        << "a left press is not forwarded";
    SendMessage(main_, WM_PARENTNOTIFY, WM_RBUTTONDOWN, inside);
    ASSERT_TRUE(PeekMessage(&msg, main_, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    // The notification's wParam is passed on as it is, so the forwarded message holds 0x0204 where
    // key flags normally stand. The MK_CONTROL bit, 0x0008, is not set in it, so Ctrl has to come
    // from the keyboard state, as in the second half of this test.
    EXPECT_EQ(msg.wParam, WPARAM(WM_RBUTTONDOWN));
    EXPECT_EQ(msg.lParam, inside);

    // Delivered with Ctrl held, the forwarded press switches the database.
    zw::test::key_down(VK_CONTROL);
    zw::test::pump();
    SendMessage(main_, WM_PARENTNOTIFY, WM_RBUTTONDOWN, inside);
    // The forwarded press is posted, not sent, so it must be delivered here, before Ctrl is
    // released.
    zw::test::pump();
    zw::test::key_up(VK_CONTROL);
    zw::test::pump();
    EXPECT_TRUE(AltDatabaseInUse());
}

// The main window's own timer: every 300 ms of the test clock it reaches
// the window (whose handler polls the acquisition, see the acquisition
// session's tests), three times in 900 ms.
int main_timer_ticks = 0;
// A hook procedure is given no pointer of its own, so the window to watch and the count are kept
// outside the fixture.
HWND timer_window{};
LRESULT count_main_timer(int code, WPARAM wparam, LPARAM lparam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lparam);
    // A WH_GETMESSAGE hook also sees messages that are looked at and left in the queue. Counting
    // only PM_REMOVE keeps one tick from being counted twice, and a negative code must be passed
    // on without being handled.
    if (code >= 0 && wparam == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == timer_window &&
        msg->wParam == kMainTimer)
        ++main_timer_ticks;
    return CallNextHookEx(HHOOK(), code, wparam, lparam);
}

TEST_F(MainWindow, MainTimerTicksThreeTimesIn900Ms) {
    // Delivers what is already waiting, so that an earlier tick is not counted with the three.
    zw::test::pump();
    timer_window = main_;
    main_timer_ticks = 0;
    HHOOK hook =
        SetWindowsHookEx(WH_GETMESSAGE, count_main_timer, HINSTANCE(), GetCurrentThreadId());
    ASSERT_TRUE(hook);
    // At one tick each 300 ms, 900 ms gives ticks at 300, 600 and 900. The count is checked after
    // the hook is removed, so a failure does not leave it installed.
    zw::test::advance(900);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(main_timer_ticks, 3);
}

// The colour at (x, y) of a button's normal face (the button's word 8).
COLORREF face_pixel(HWND button, int x, int y) {
    HBITMAP face(static_cast<std::uint32_t>(GetWindowLong(button, 8)));
    // CLR_INVALID stands for a button without a face; callers compare with it, and no real pixel
    // has that value.
    if (!face) return CLR_INVALID;
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, face);
    COLORREF colour = GetPixel(dc, x, y);
    // The face belongs to the button. It is taken out of the memory context before the context is
    // deleted, and is not deleted itself.
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

TEST_F(MainWindow, ButtonsShowTheirFacesAndTheNotesFaceFollowsTheNotes) {
    // Without a skin the control library's aspect is -1: faces are shown.
    ASSERT_TRUE(ButtonFacesShown());
    for (int id : {IDC_MAIN_PREVIOUS_PATIENT,
                   IDC_MAIN_NEXT_PATIENT,
                   IDC_MAIN_SEARCH_PATIENT,
                   IDC_MAIN_NEW_PATIENT,
                   IDC_MAIN_PATIENT_CARD,
                   IDC_MAIN_DELETE_PATIENT,
                   IDC_MAIN_NOTES,
                   IDC_MAIN_MOUTH,
                   IDC_MAIN_ACQUISITION,
                   IDC_MAIN_IMAGE_PROGRAM,
                   IDC_MAIN_SCAN,
                   IDC_MAIN_ARCHIVE,
                   IDC_MAIN_RESTORE,
                   IDC_MAIN_OPTIONS,
                   IDC_MAIN_DEVICE_CONFIG,
                   IDC_MAIN_PASSWORD,
                   IDC_MAIN_MAINTENANCE,
                   IDC_MAIN_HELP,
                   IDC_MAIN_ABOUT,
                   IDC_MAIN_QUIT})
        EXPECT_NE(face_pixel(GetDlgItem(main_, id), 0, 0), CLR_INVALID) << id;

    // The notes face: a blank page, lines once the patient has notes.
    DeleteFile("C:\\MAINWND\\OBSERVS.DAT"); // made anew, without notes
    ASSERT_EQ(CreeObservs("C:\\MAINWND\\OBSERVS.DAT"), 1);
    CurrentPatient.patient.number = 42;
    HWND notes = GetDlgItem(main_, IDC_MAIN_NOTES);
    EnablePatientCommands();
    // The pixel at (8, 6) lies on one of the drawn lines: white on the blank page, dark blue once
    // the notes face is used.
    EXPECT_EQ(face_pixel(notes, 8, 6), RGB(255, 255, 255));
    ASSERT_EQ(OuvreObservs(), 1);
    ASSERT_EQ(WriteNoteText("Allergic to latex"), 0);
    FermeObservs();
    // The face is chosen again when the patient's commands are enabled, so this call has to follow
    // the writing and closing of the notes.
    EnablePatientCommands();
    EXPECT_EQ(face_pixel(notes, 8, 6), RGB(0, 0, 128));
    CurrentPatient.patient.number = 0;
}

// The font every window of the program holds (WM_GETFONT), with whether it
// is still a font and how heavy it draws: a font deleted under a window
// leaves its texts in the bold system font.
struct HeldFont {
    HWND window;
    LRESULT font;
    bool live;
    LONG weight;
    // Compares the handle as well as the state and weight, so a font replaced by another that
    // looks the same still counts as a change.
    bool operator==(const HeldFont&) const = default;
};

// GoogleTest finds this by the argument's type and uses it when a comparison of font lists fails,
// in place of a dump of bytes.
void PrintTo(const HeldFont& f, std::ostream* out) {
    char text[96];
    std::snprintf(text, sizeof text, "window %#x font %#lx%s weight %ld", f.window.value,
                  static_cast<unsigned long>(f.font), f.live ? "" : " (deleted)",
                  static_cast<long>(f.weight));
    *out << text;
}

std::vector<HeldFont> fonts_held() {
    std::vector<HWND> windows;
    // The callback cannot capture, so the list's address travels in the LPARAM. Returning TRUE
    // keeps the enumeration going.
    auto add = [](HWND w, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
        return TRUE;
    };
    EnumThreadWindows(GetCurrentThreadId(), add, reinterpret_cast<LPARAM>(&windows));
    // The number of top windows is fixed before the loop, because children are added to the same
    // list. EnumChildWindows already goes down through all levels, so visiting the added children
    // would list their descendants twice.
    for (std::size_t i = 0, tops = windows.size(); i < tops; ++i)
        EnumChildWindows(windows[i], add, reinterpret_cast<LPARAM>(&windows));
    std::vector<HeldFont> held;
    for (HWND w : windows) {
        LRESULT font = SendMessage(w, WM_GETFONT, 0, 0);
        // A zero reply means the window uses the system font and holds none that could be deleted.
        if (!font) continue;
        HGDIOBJ object(static_cast<std::uint32_t>(font));
        LOGFONT lf{};
        // A handle that is no longer a font leaves lf zeroed, so such an entry is recorded as not
        // live with weight 0.
        bool live = GetObjectType(object) == static_cast<DWORD>(OBJ_FONT) &&
                    GetObject(object, sizeof lf, &lf) != 0;
        held.push_back({w, font, live, lf.lfWeight});
    }
    return held;
}

// Opening and closing a dialog or the viewer leaves every other window its
// font and the shared fonts alive (the options' pages, the about box and
// the device configuration are given the shared dialog font), and leaves
// no drawing object behind; twice, as a second viewer would.
TEST_F(MainWindow, DialogsLeaveTheSharedFontsAndEveryWindowsFontAlive) {
    // Each dialog is sent a Cancel as it appears, so the commands in the loop below come back by
    // themselves.
    zw::test::on_dialog_shown([](HWND dialog) {
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    const HFONT shared[] = {SharedFontHandle(kBoldFont), SharedFontHandle(kDialogFont),
                            SharedFontHandle(kSmallFont)};
    const std::vector<HeldFont> before = fonts_held();
    ASSERT_FALSE(before.empty());
    for (const HeldFont& f : before) EXPECT_TRUE(f.live) << std::hex << f.window.value;
    // Not a command: it marks the row of the list that opens and closes the viewer instead of
    // calling MainCommand.
    constexpr int kViewer = 0;
    // The first viewer makes the control library's dotted-line brush, which
    // it keeps for the run.
    OpenViewer(1, main_, 0);
    zw::test::pump();
    OpenViewer(0, main_, 0);
    zw::test::pump();
    for (int round = 0; round < 2; ++round) {
        for (int command : {IDC_MAIN_OPTIONS, IDC_MAIN_ABOUT, IDC_MAIN_DEVICE_CONFIG, IDC_MAIN_ARCHIVE,
                            kViewer}) {
            SCOPED_TRACE(command);
            SCOPED_TRACE(round);
            // Counted anew for each step, so a drawing object left behind is reported under the
            // command that left it.
            const std::size_t objects = zw::gdi_object_count();
            zw::ui::clear();
            if (command == kViewer) {
                HWND viewer = OpenViewer(1, main_, 0);
                zw::test::pump();
                EXPECT_TRUE(IsWindow(viewer)) << "the viewer opened";
                OpenViewer(0, main_, 0);
                zw::test::pump();
                EXPECT_FALSE(IsWindow(viewer)) << "and closed";
            } else {
                MainCommand(main_, static_cast<WORD>(command), HWND());
                zw::test::pump();
                EXPECT_FALSE(zw::ui::records().empty()) << "the dialog was shown";
            }
            for (int slot : {0, 1, 2})
                EXPECT_EQ(GetObjectType(shared[slot]), static_cast<DWORD>(OBJ_FONT))
                    << "shared font " << slot;
            // The whole list must match, so this also catches a window with a font that is still
            // open, or one that has gone, as well as a changed font.
            EXPECT_EQ(fonts_held(), before);
            EXPECT_EQ(zw::gdi_object_count(), objects);
        }
    }
}

} // namespace
