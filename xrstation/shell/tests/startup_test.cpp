// The real start-up, main loop and shutdown run in this process on the test
// clock, with the language libraries and the splash picture of the program
// folder: a folder of the test's own holding links to the build's libraries
// and pictures (tests/support/private_program_main.cpp), so that no device
// configuration left beside the build's programs is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition.h"
#include "call_log.h"
#include "command_switches.h"
#include "constants_fixture.h"
#include "file_checks.h"
#include "language_code.h"
#include "link_window.h"
#include "notice_window.h"
#include "patient_store.h"
#include "program_state.h"
#include "settings_store.h"
#include "startup.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/time.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

// The message boxes shown (their sounds left out).
std::vector<zw::ui::Record> boxes() {
    // The records pile up until zw::ui::clear(), so a test that starts the program several times
    // must clear them before it counts boxes.
    std::vector<zw::ui::Record> shown;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) shown.push_back(r);
    return shown;
}

// Runs StartProgram, RunMessageLoop and EndProgram as a real run would. The call observer notes
// the named steps in calls_ and runs the action a test has put in on_call_ for a step, which lets
// a test look at the program in the middle of its start-up. running_ remembers whether a start
// still has to be ended.
class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        zw::ui::clear();
        // A null value deletes the entry, so that tests start without an interface language, which
        // selects the English library, and without a saved window placement.
        WriteProfileString("Intl", "sLanguage", nullptr);
        WorkstationNumber = 1;
        WriteSetting("ZENLA", "Position", nullptr);
        // A data folder whose patient file exists: start-up opens it. (The
        // program's module is known once a module call has run.)
        GetModuleHandle(nullptr);
        CreateDirectory("C:\\STARTUP", nullptr);
        std::strcpy(DataFolder, "C:\\STARTUP\\");
        // The patient file is made only when it is missing, so it stays from one test to the next;
        // the constants file below is written afresh each time.
        if (!FileExists("C:\\STARTUP\\CLIENTS.DAT")) CreeClients("C:\\STARTUP\\CLIENTS.DAT");
        shell_test::write_bytes("C:\\STARTUP\\CONST_W.DAT", shell_test::constants_bytes(1, "", {"TEST"}));
        shell_test::set_registry_folder("Yes", "C:\\STARTUP");
        // The name is noted before the action runs. The observer holds a pointer to this fixture,
        // so TearDown must take it away before the fixture is gone.
        SetCallObserver([this](std::string_view name) {
            calls_.emplace_back(name);
            if (auto it = on_call_.find(std::string(name)); it != on_call_.end()) it->second();
        });
    }

    void TearDown() override {
        // Ends a program that a test left running, whether on purpose or after a failed assertion.
        // This comes before the observer is removed and the test state reset, because shutdown
        // still needs both the windows and the actions.
        if (running_) end_by_destroying();
        SetCallObserver(nullptr);
        UnregisterClass(kLinkWindowClass, Modules.program);
        zw::test::reset();
    }

    int start(const char* command_line = "", int show = SW_SHOWNORMAL) {
        // Taken before the call, so that since_start() counts from entry into the program.
        start_tick_ = GetTickCount();
        int code = StartProgram(GetModuleHandle(nullptr), command_line, show);
        // Only this code leaves a program that needs its loop and EndProgram. After any other
        // result there is nothing for TearDown to end.
        running_ = code == kContinueToLoop;
        return code;
    }

    // Ends a running program the way "/END" does: the main window destroyed.
    int end_by_destroying() {
        // No WM_CLOSE is sent, so neither the question nor the saving of the position takes place.
        DestroyWindow(MainWindows.main);
        return finish();
    }

    // Runs the loop until the program ends itself, then shuts down and returns the exit code.
    // Something must already be on its way to end it: a destroyed main window, or a posted
    // WM_CLOSE with the answer Yes waiting.
    int finish() {
        RunMessageLoop();
        running_ = false;
        return EndProgram();
    }

    // The subtraction is unsigned, so it stays right when the tick count wraps round to 0.
    DWORD since_start() const { return GetTickCount() - start_tick_; }

    std::vector<std::string> calls_;
    std::map<std::string, std::function<void()>> on_call_;
    DWORD start_tick_ = 0;
    bool running_ = false;
};

TEST_F(Startup, RunsTheStartupChainInOrderAndTearsDownAfterTheLoop) {
    ASSERT_EQ(start(), kContinueToLoop);
    // The whole list is compared, so a step that is added, dropped or moved fails the test.
    EXPECT_EQ(calls_, (std::vector<std::string>{
                          "LoadVideoDriver",
                          "LoadAcquisitionConfig", "InitWorkstationContext",
                          "BuildAppPalette", "BuildPaletteAnimation", "OpenAcquisitionSession"}));
    HWND main = MainWindows.main;
    ASSERT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(IsWindowEnabled(main));
    char caption[64];
    GetWindowText(main, caption, sizeof caption);
    // The code AE is the registered sign in the Windows Western character set. The window's
    // caption has it and a leading blank; the caption of the message boxes has neither.
    EXPECT_STREQ(caption, " PELVAR - Lumoray \xAE");
    EXPECT_STREQ(MessageCaption, "PELVAR - Lumoray");
    EXPECT_EQ(std::int32_t{CurrentPatient.patient.number}, 0)
        << "the program starts with no patient";
    EXPECT_TRUE(boxes().empty());

    // Emptied so that the next comparison sees the shutdown steps alone.
    calls_.clear();
    EXPECT_EQ(end_by_destroying(), 1);
    // Some noted names carry their argument after a blank, as in "ShowAcquisitionPanel 0". An
    // action in on_call_ must use that whole text as its key.
    EXPECT_EQ(calls_, (std::vector<std::string>{"CloseAcquisitionSession", "UnloadSensorDriver",
                                                "CloseVideoDriver",
                                                "FreeWorkstationContext",
                                                "OpenFreeLayoutWindow 0", "ShowAcquisitionPanel 0",
                                                "ReleasePatientImages", "RestoreSystemPalette"}));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(ReadSettingInt("CABINET", "CABINET"), 1) << "the practice written at exit";
}

// The workstation context lives from start-up to exit and leaves nothing
// behind; when its block cannot be had, start-up goes on without it.
TEST_F(Startup, WorkstationContextLivesUntilExitAndIsNotNeededToStart) {
    // A first run leaves no drawing object either: the window system's own
    // fonts (captions, menus) are system objects, not the program's.
    const std::size_t objects_at_first = zw::gdi_object_count();
    ASSERT_EQ(start(), kContinueToLoop);
    end_by_destroying();
    EXPECT_EQ(zw::gdi_object_count(), objects_at_first);
    // One round with the context block granted and one with it refused. Both must end with as many
    // memory blocks and drawing objects as before the start, which shows that shutdown frees what
    // exists and copes with a context that was never made.
    for (bool refused : {false, true}) {
        RefuseContextAllocation(refused);
        const std::size_t blocks = zw::global_block_count();
        const std::size_t objects = zw::gdi_object_count();
        ASSERT_EQ(start(), kContinueToLoop);
        EXPECT_EQ(Context != nullptr, !refused);
        EXPECT_EQ(end_by_destroying(), 1);
        EXPECT_FALSE(Context);
        EXPECT_EQ(zw::global_block_count(), blocks) << refused;
        EXPECT_EQ(zw::gdi_object_count(), objects) << refused;
    }
    // The refusal is not undone by the fixture, so it is lifted here for the tests that follow.
    RefuseContextAllocation(false);
}

TEST_F(Startup, SecondStartRestoresTheRunningCopyAndEndsWithZero) {
    ASSERT_EQ(start(), kContinueToLoop);
    HWND first = MainWindows.main;
    // Minimised so that the second start has something visible to restore.
    ShowWindow(first, SW_MINIMIZE);
    calls_.clear();
    // Called directly and not through start(), which would set running_ to false on the result 0
    // and keep TearDown from ending the first copy.
    EXPECT_EQ(StartProgram(GetModuleHandle(nullptr), "/LINK 5 /HIDE", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(calls_.empty()) << "nothing of the start-up ran";
    EXPECT_EQ(MainWindows.main, first);
    EXPECT_FALSE(IsIconic(first));
    EXPECT_TRUE(IsWindowVisible(first));
}

TEST_F(Startup, MainWindowIsDisabledUntilTheEndOfStartup) {
    bool disabled_while_starting = false;
    // The main window already exists when this step runs, so its state can be read in the middle
    // of start-up. At the end of start() it would be enabled again and the check would prove
    // nothing.
    on_call_["InitWorkstationContext"] = [&] {
        disabled_while_starting = !IsWindowEnabled(MainWindows.main);
    };
    ASSERT_EQ(start(), kContinueToLoop);
    EXPECT_TRUE(disabled_while_starting);
    EXPECT_TRUE(IsWindowEnabled(MainWindows.main));
}

// The splash stays up until one second after entry, then fades out in 200 ms
// (it faded in over 300 ms); a linked start shows none.
TEST_F(Startup, SplashLastsUntilOneSecondAfterEntry) {
    // The times add up on the test clock. With 300 ms of work: 300 fading in and 300 working make
    // 600, the splash waits until 1000, and 200 fading out give 1200. With 2000 ms: 300 + 2000 is
    // already past 1000, so only the 200 are added, giving 2500. The linked start has no fades and
    // no wait, only its own 300.
    struct Case {
        const char* command_line;
        DWORD startup_ms;
        bool splash;
        DWORD ends_after;
    } cases[] = {{"", 300, true, 1200},
                 {"", 2000, true, 2500},
                 {"", 0, true, 1200},
                 {"/LINK 0", 300, false, 300}};
    for (const Case& c : cases) {
        bool splash_up = false;
        // Moves the clock inside a start-up step, which plays the part of slow work without any
        // real waiting.
        on_call_["InitWorkstationContext"] = [&] { zw::test::advance(c.startup_ms); };
        // This is the last noted step of start-up, so a splash still visible here has lasted
        // through all the steps before it.
        on_call_["OpenAcquisitionSession"] = [&] {
            splash_up = NoticeWindow() && IsWindowVisible(NoticeWindow());
        };
        ASSERT_EQ(start(c.command_line), kContinueToLoop);
        EXPECT_EQ(splash_up, c.splash) << c.command_line << " " << c.startup_ms;
        EXPECT_EQ(since_start(), c.ends_after) << c.command_line << " " << c.startup_ms;
        EXPECT_FALSE(NoticeWindow()) << "closed before the main window shows";
        // Each round must end its program, since a start that finds a running copy only restores
        // that one and returns 0.
        end_by_destroying();
    }
}

TEST_F(Startup, SavedOrNarrowScreenOpensMaximised) {
    // Either reason is enough alone: a screen 640 wide maximises even with the saved flag 0, and
    // the saved flag 1 maximises even on a screen 1024 wide.
    struct Case {
        int screen_width;
        const char* position; // saved placement; nullptr: none
        bool maximised;
    } cases[] = {{1024, "0, 10, 10, 600, 400", false},
                 {640, "0, 10, 10, 600, 400", true},
                 {1024, "1, 10, 10, 600, 400", true}};
    for (const Case& c : cases) {
        zw::test::set_screen(c.screen_width, 480, 32);
        WriteSetting("ZENLA", "Position", c.position);
        ASSERT_EQ(start(), kContinueToLoop);
        EXPECT_EQ(IsZoomed(MainWindows.main) != 0, c.maximised) << c.screen_width;
        // The property is named by a number in place of a string. It may exist while the program
        // starts, but nothing of it may be left on the window afterwards.
        EXPECT_FALSE(GetProp(MainWindows.main, MAKEINTATOM(0x1011)).value) << "removed";
        end_by_destroying();
    }
}

TEST_F(Startup, DestroyedMainWindowEndsWithoutQuestionOrSavedPosition) {
    ASSERT_EQ(start(), kContinueToLoop);
    EXPECT_EQ(end_by_destroying(), 1);
    EXPECT_TRUE(boxes().empty());
    char position[64];
    // SetUp deleted the key, so 0, not found, shows that this way of ending wrote no position.
    EXPECT_EQ(ReadSettingString("ZENLA", "Position", position, sizeof position), 0);
}

TEST_F(Startup, NoToTheCloseQuestionKeepsRunningWithTheSideWindowsClosed) {
    ASSERT_EQ(start(), kContinueToLoop);
    ShowMouthWindow(1);
    ASSERT_TRUE(IsWindow(MainWindows.mouth));
    // The answer has to be queued before the messages are pumped, because the box opens and takes
    // it during the pump.
    zw::ui::push_answer({IDNO});
    PostMessage(MainWindows.main, WM_CLOSE, 0, 0);
    // Pumped and not run through finish(): after a No the program goes on, so its main loop would
    // not come to an end. TearDown ends it.
    zw::test::pump();
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Do you want to quit PELVAR - Lumoray?");
    EXPECT_EQ(shown[0].caption, "PELVAR - Lumoray");
    // The second button, No, is the default, so a stray Enter does not quit the program.
    EXPECT_EQ(shown[0].flags, static_cast<std::uint32_t>(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2));
    EXPECT_EQ(shown[0].owner, MainWindows.main.value);
    EXPECT_TRUE(IsWindow(MainWindows.main));
    // The mouth window is closed even though the answer was No; only the main window outlives the
    // question.
    EXPECT_FALSE(MainWindows.mouth);
}

TEST_F(Startup, RadiographsAndAcquisitionButtonsOpenTheMouthWindowForAPatient) {
    ASSERT_EQ(start(), kContinueToLoop);
    HWND main = MainWindows.main;
    SendMessage(main, WM_COMMAND, IDC_MAIN_MOUTH, 0);
    EXPECT_FALSE(MainWindows.mouth) << "no patient, no window";

    // The number alone makes a current patient here; no record is loaded from the patient file.
    CurrentPatient.patient.number = 7;
    calls_.clear();
    SendMessage(main, WM_COMMAND, IDC_MAIN_MOUTH, 0);
    HWND mouth = MainWindows.mouth;
    ASSERT_TRUE(mouth && IsWindow(mouth));
    EXPECT_EQ(GetParent(mouth), main);
    char name[16] = "";
    GetClassName(GetDlgItem(mouth, 120), name, sizeof name);
    EXPECT_STREQ(name, "bouche");
    // Opening asks the image session for the mode, which it grants.
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "EnterRadiographyMode"), 1);
    EXPECT_EQ(AcquisitionModeOn, 1);

    // Left by the mouth window's button, the Acquisition button enters it again.
    SendMessage(mouth, WM_COMMAND, 104, 0);
    ASSERT_EQ(AcquisitionModeOn, 0);
    SendMessage(main, WM_COMMAND, IDC_MAIN_ACQUISITION, 0);
    EXPECT_EQ(MainWindows.mouth, mouth) << "the open window serves";
    // The mode is checked only after the waiting messages have been handled, so the button press
    // may reach the mouth window as a posted message.
    zw::test::pump();
    EXPECT_EQ(AcquisitionModeOn, 1) << "through the mouth window's radiography button";
    EXPECT_EQ(IsDlgButtonChecked(mouth, 103), BST_CHECKED);

    calls_.clear();
    SendMessage(main, WM_COMMAND, IDC_MAIN_MOUTH, 0);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "EnterRadiographyMode"), 0) << "already on";
    // CurrentPatient is global and SetUp does not clear it, so the number is put back to 0 before
    // the shutdown and the next test.
    CurrentPatient.patient.number = 0;
}

TEST_F(Startup, YesToTheCloseQuestionSavesThePositionAndEndsWithOne) {
    ASSERT_EQ(start(), kContinueToLoop);
    ShowWindow(MainWindows.main, SW_SHOWNORMAL);
    // Sized while in the normal state, since that placement is what must be saved after the window
    // is maximised. The 700 by 500 asked for becomes 700 by 548, so the saved bottom edge is 40 +
    // 548 = 588.
    SetWindowPos(MainWindows.main, HWND(), 30, 40, 700, 500, SWP_NOZORDER);
    ShowWindow(MainWindows.main, SW_MAXIMIZE);
    zw::ui::push_answer({IDYES});
    PostMessage(MainWindows.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(finish(), 1);
    char position[64];
    ReadSettingString("ZENLA", "Position", position, sizeof position);
    // The height follows the width in the window's proportions.
    EXPECT_STREQ(position, "1, 30, 40, 730, 588") << "normal placement, maximised flag";
}

TEST_F(Startup, LanguageLibraryFollowsTheInterfaceLanguage) {
    // FRA and FRC take the French library and the others the English one, also when no language is
    // set. The code is put into capitals, "frc" giving FRC, and UKR is treated as RUR.
    struct Case {
        const char* language; // nullptr: none set
        const char* code_seen;
        const char* library;
        const char* question;
    } cases[] = {{"FRA", "FRA", "XRRESFR.DLL", "Voulez-vous quitter PELVAR - Lumoray ?"},
                 {"frc", "FRC", "XRRESFR.DLL", "Voulez-vous quitter PELVAR - Lumoray ?"},
                 {"ENU", "ENU", "XRRESEN.DLL", "Do you want to quit PELVAR - Lumoray?"},
                 {"DEU", "DEU", "XRRESEN.DLL", "Do you want to quit PELVAR - Lumoray?"},
                 {"UKR", "RUR", "XRRESEN.DLL", "Do you want to quit PELVAR - Lumoray?"},
                 {nullptr, "", "XRRESEN.DLL", "Do you want to quit PELVAR - Lumoray?"}};
    for (const Case& c : cases) {
        // Set before the start, because the library is chosen during start-up.
        WriteProfileString("Intl", "sLanguage", c.language);
        zw::ui::clear();
        ASSERT_EQ(start(), kContinueToLoop);
        EXPECT_STREQ(LanguageCode, c.code_seen);
        char path[MAX_PATH];
        GetModuleFileName(Modules.language, path, sizeof path);
        EXPECT_TRUE(std::string_view(path).ends_with(c.library)) << path;
        zw::ui::push_answer({IDYES});
        // Closed by message and not by destroying the window, because the question's text is what
        // shows which library is in use.
        PostMessage(MainWindows.main, WM_CLOSE, 0, 0);
        EXPECT_EQ(finish(), 1);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.question) << (c.language ? c.language : "none");
    }
}

TEST_F(Startup, LibraryWithoutTheMainTemplateEndsWithTwo) {
    WriteProfileString("Intl", "sLanguage", "ZZZ");
    // Start-up fails before there is a main window, so the box has no owner and what was already
    // made, the splash and the library, must be gone again.
    EXPECT_EQ(start(), 2);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The main window cannot be made from this language library.");
    EXPECT_EQ(shown[0].owner, 0u);
    EXPECT_FALSE(FindWindow("ZENLA", nullptr));
    EXPECT_FALSE(NoticeWindow());
    EXPECT_FALSE(Modules.language) << "freed";
    // EndProgram does not run after a failed start, and TearDown removes only the link window's
    // class. These two are removed here so that the next start can register them again.
    UnregisterClass("ZENLA", Modules.program);
    UnregisterClass("statline", Modules.program);
}

TEST_F(Startup, HideWithoutLinkChangesNothing) {
    // Both switches only modify a linked start. Without /LINK or /ALINK the window shows as usual
    // and no link window is made.
    ASSERT_EQ(start("/HIDE /DEBUG"), kContinueToLoop);
    EXPECT_TRUE(IsWindowVisible(MainWindows.main));
    EXPECT_FALSE(IsWindow(MainWindows.link));
    EXPECT_EQ(GetAncestor(MainWindows.main, GA_PARENT), GetDesktopWindow());
}

TEST_F(Startup, LinkedHideWithADeadHandleStaysHiddenWithoutParent) {
    // The number names no existing window, so the main window stays a top-level one. It still
    // obeys /HIDE, because the link switch itself was given.
    ASSERT_EQ(start("/LINK 123456 /HIDE"), kContinueToLoop);
    EXPECT_FALSE(IsWindowVisible(MainWindows.main));
    EXPECT_EQ(GetAncestor(MainWindows.main, GA_PARENT), GetDesktopWindow());
    ASSERT_TRUE(IsWindow(MainWindows.link));
    EXPECT_FALSE(IsWindowVisible(MainWindows.link));
}

TEST_F(Startup, LinkedHideGoesUnderTheSuiteWindowAndDebugShowsTheLinkWindow) {
    HWND suite = CreateWindowEx(0, "Static", "suite", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
    // The suite's window handle is passed as a decimal number, the form the switch parser reads.
    std::string line = "/ALINK " + std::to_string(suite.value) + " /HIDE /DEBUG";
    ASSERT_EQ(start(line.c_str()), kContinueToLoop);
    EXPECT_TRUE(AliasLinkMode);
    EXPECT_FALSE(IsWindowVisible(MainWindows.main));
    EXPECT_EQ(GetAncestor(MainWindows.main, GA_PARENT), suite);
    EXPECT_TRUE(IsWindowVisible(MainWindows.link));
    // The program ends before the suite window goes, since destroying a parent window destroys its
    // children, and the main window is one here.
    end_by_destroying();
    DestroyWindow(suite);
    // The mode is global and SetUp does not reset it.
    AliasLinkMode = false;
}

TEST(CommandSwitches, HandleFollowsTheLinkSwitchAfterOneCharacter) {
    // One character after the switch is skipped whatever it is, so ":42" gives 42, and further
    // blanks before the digits do no harm. /LINK at the end of the line gives 0. With both
    // switches the handle of /LINK wins, 77 over 5. Capitals matter, and /ALINK does not count as
    // /LINK.
    struct Case {
        const char* line;
        bool link, alias, debug, hide;
        std::uint32_t suite;
    } cases[] = {{"", false, false, false, false, 0},
                 {"/LINK 131074 /HIDE", true, false, false, true, 131074},
                 {"/ALINK:42 /DEBUG", false, true, true, false, 42},
                 {"/LINK", true, false, false, false, 0},
                 {"/LINK 77 /ALINK 5", true, true, false, false, 77},
                 {"/link 12 /hide", false, false, false, false, 0},
                 {"C /LINK  9", true, false, false, false, 9}};
    for (const Case& c : cases) {
        CommandSwitches s = ParseCommandSwitches(c.line);
        EXPECT_EQ(s.link, c.link) << c.line;
        EXPECT_EQ(s.alias_link, c.alias) << c.line;
        EXPECT_EQ(s.debug, c.debug) << c.line;
        EXPECT_EQ(s.hide, c.hide) << c.line;
        EXPECT_EQ(s.suite_window, c.suite) << c.line;
    }
}

} // namespace
