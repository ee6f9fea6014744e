// The acquisition session with the test sensor ("QRNBRIDGE3.DLL") and the
// sensor simulator made in this process, on the test clock: the opening,
// the poll on the main window's timer, the status text, an image without
// and with a patient, and the image windows. Fake plug-ins show the
// configuration word of the other device types and the card modes.
#include <algorithm>
#include <cstring>
#include <memory>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_fixture.h"
#include "acquisition_session.h"
#include "call_log.h"
#include "main_window.h"
#include "message_boxes.h"
#include "patient_store.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "store_globals.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_input.h"
#include "zwsensorsim/simulator_window.h"

namespace {

using acq_test::AcquisitionTest;
using acq_test::kFakeSensor;
using zwsensorsim::SensorSimulator;

// The simulator's readout time and the step by which expose() moves the test clock. The two must
// stay equal, so that the image is complete when expose() returns.
constexpr int kReadoutMs = 300;

// Windows of the test that record what they receive.
struct Received {
    std::vector<int> commands;
    int closes = 0;
};
// Global because a window procedure gets no pointer to the fixture. SetUp empties both, and a test
// empties them again before it starts another count.
Received g_mouth, g_saver;

// Commands are noted and then still get the default handling. WM_CLOSE is counted and swallowed:
// DefWindowProc would destroy the window, and the tests want it alive after the close.
LRESULT recording_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Received& r) {
    if (message == WM_COMMAND) r.commands.push_back(LOWORD(wParam));
    if (message == WM_CLOSE) {
        ++r.closes;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
LRESULT mouth_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return recording_proc(w, m, wp, lp, g_mouth);
}
LRESULT saver_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return recording_proc(w, m, wp, lp, g_saver);
}

class AcquisitionSession : public AcquisitionTest {
  protected:
    // Both window classes take Modules.program as their instance, the same handle that
    // CreateWindow and UnregisterClass use later. Registering the screen saver's class name lets a
    // test put up a window that looks like a running screen saver.
    void SetUp() override {
        AcquisitionTest::SetUp();
        g_mouth = {};
        g_saver = {};
        Modules.bitmaps = LoadLibrary("zwbmp32.dll");
        // The observer holds this fixture's pointer, so TearDown must remove it before the fixture
        // goes away.
        SetCallObserver([this](std::string_view name) { logged.emplace_back(name); });
        for (auto [name, proc] : {std::pair{"AcqTestMouth", &mouth_proc},
                                  std::pair{"WindowsScreenSaverClass", &saver_proc}}) {
            WNDCLASS wc{};
            wc.lpfnWndProc = proc;
            wc.hInstance = Modules.program;
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
    }
    // The order matters. The session closes first, while the simulator that receives its last
    // command still exists. The classes go last, because UnregisterClass fails while a window of
    // the class is left.
    void TearDown() override {
        CloseAcquisitionSession();
        SetCallObserver(nullptr);
        FreeWorkstationContext();
        AcquisitionTest::TearDown();
        simulator.reset();
        // The patient is a global that outlives the test. With number 0 the next test starts
        // without a patient, which the test of an image without one relies on.
        CurrentPatient.patient.number = 0;
        if (Modules.bitmaps) FreeLibrary(Modules.bitmaps);
        Modules.bitmaps = HINSTANCE();
        UnregisterClass("AcqTestMouth", Modules.program);
        UnregisterClass("WindowsScreenSaverClass", Modules.program);
    }

    // The simulator, the test sensor's configuration and the session open.
    void open_test_sensor(zwsensorsim::SimSettings settings = {}) {
        // Size and readout time are overwritten whatever the caller passes. Other fields, such as
        // coexist, are kept.
        settings.width = 64;
        settings.height = 80;
        settings.readout_ms = kReadoutMs;
        // The simulator has to be there before the session opens, since the opening already sends
        // it commands.
        simulator = SensorSimulator::Create(GetModuleHandle(nullptr), settings);
        ASSERT_TRUE(simulator);
        write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\n");
        LoadAcquisitionConfig();
        ASSERT_EQ(DriverModeOn, 1);
        ASSERT_EQ(OpenAcquisitionSession(), 1);
        // Without a callback the ticks go to the test main window as WM_TIMER. Tests that want the
        // real handler to run on them set the timer again with forwarding_timer.
        SetTimer(main, kMainTimer, kMainTimerPeriod, nullptr);
    }
    // The commands the simulator received, without their answers.
    std::vector<std::string> commands() const {
        // The log mixes commands and answers, and a command line starts with "> ". For example ">
        // TestRVGAcquiry" gives "TestRVGAcquiry".
        std::vector<std::string> sent;
        for (const auto& line : simulator->log())
            if (line.starts_with("> ")) sent.push_back(line.substr(2));
        return sent;
    }
    // Compares whole commands, arguments included: "InitRVGAcquiry" alone would not match
    // "InitRVGAcquiry|300".
    int count(const std::string& command) const {
        auto sent = commands();
        return static_cast<int>(std::count(sent.begin(), sent.end(), command));
    }
    // What the image's consumer does: takes the image and arms the sensor.
    void take_image() {
        // Clearing AcquiredImagePending is what lets PollAcquisition test the sensor again. A test
        // that exposes twice must call this in between, or the second image goes unseen.
        ASSERT_EQ(simulator->Run("GetRVGBufferHandle"), 1);
        simulator->Run("StartRVGAcquiry");
        AcquiredImagePending = 0;
    }
    void expose() {
        ASSERT_EQ(simulator->Run("sim expose"), 1);
        zw::test::advance(kReadoutMs);
    }
    HWND make_mouth() {
        // The static child carries kMouthStatusItem as its control id, so the status text has
        // somewhere to go and mouth_status() can read it back. Storing the handle in
        // MainWindows.mouth makes the program take this window for the open mouth window.
        HWND mouth = CreateWindow("AcqTestMouth", "mouth", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  300, 200, main, HMENU(), Modules.program, nullptr);
        CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, mouth,
                     HMENU(kMouthStatusItem), Modules.program, nullptr);
        MainWindows.mouth = mouth;
        return mouth;
    }
    std::string mouth_status() const {
        char text[256] = "";
        GetDlgItemText(MainWindows.mouth, kMouthStatusItem, text, sizeof text);
        return text;
    }
    // The main window's real timer handler, as the main window runs it.
    static void main_timer_tick() { MainWndProc(MainWindows.main, WM_TIMER, kMainTimer, 0); }

    std::unique_ptr<SensorSimulator> simulator;
    // What the call observer reported, in order. Entries hold the call with its argument, such as
    // "SwitchPatientImages 7".
    std::vector<std::string> logged;
};

// The test main window forwards its timer to the real handler.
void forwarding_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    // With a timer callback set, Windows calls it instead of sending WM_TIMER to the window's own
    // procedure, so the message is rebuilt here with the timer's id as wParam.
    MainWndProc(window, WM_TIMER, id, 0);
}

TEST_F(AcquisitionSession, OpeningSendsWindowAndWordThenArmsAndTests) {
    open_test_sensor();
    char owner[16];
    std::snprintf(owner, sizeof owner, "%x", main.value);
    // The whole list is compared, so an added, missing or reordered command fails too. The memory
    // call carries the main window's handle in lower-case hex without a prefix.
    EXPECT_EQ(commands(),
              (std::vector<std::string>{std::string("InitRVGMemory|") + owner, "InitRVGAcquiry|300",
                                        "StartRVGAcquiry", "TestRVGAcquiry"}));
    EXPECT_EQ(AcquisitionSessionOpen, 1);
    EXPECT_EQ(LastAcquisitionTest, 0);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_EQ(SensorCoexistsWithCamera, 0);
}

TEST_F(AcquisitionSession, ArmingAnsweringTwoLetsTheCameraCoexist) {
    zwsensorsim::SimSettings settings;
    // With the default settings the flag stays 0, as the test before shows, so the 1 here comes
    // from this setting.
    settings.coexist = true;
    open_test_sensor(settings);
    EXPECT_EQ(SensorCoexistsWithCamera, 1);
}

TEST_F(AcquisitionSession, AnImageWaitingAtTheOpeningIsArmedAgain) {
    open_test_sensor();
    expose();
    CloseAcquisitionSession();
    EXPECT_EQ(commands().back(), "FreeRVGMemory");
    // The status text makes the sensor test of the next opening answer nonzero.
    simulator->Run("sim status Capteur chaud");
    // Counted after the close, so the difference covers the reopening alone: one arming as in
    // every opening of this sensor, and a second one because the test answered nonzero.
    const int starts = count("StartRVGAcquiry");
    ASSERT_EQ(OpenAcquisitionSession(), 1);
    EXPECT_EQ(count("StartRVGAcquiry"), starts + 2) << "the test answered nonzero";
    EXPECT_EQ(LastAcquisitionTest, 0) << "cleared at the end of the opening";
}

TEST_F(AcquisitionSession, TimerPollsEvery300Ms) {
    open_test_sensor();
    const int before = count("TestRVGAcquiry");
    // Restarting the timer begins a fresh period here, so 900 ms hold exactly three ticks of 300
    // ms.
    KillTimer(main, kMainTimer);
    SetTimer(main, kMainTimer, kMainTimerPeriod, forwarding_timer);
    zw::test::advance(900);
    EXPECT_EQ(count("TestRVGAcquiry"), before + 3);
}

TEST_F(AcquisitionSession, CardAndParallelModesAreNeverPolled) {
    install("trophy32klink.DLL", kFakeSensor);
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=2\r\nCARD=1\r\n");
    for (bool parallel : {false, true}) {
        // Loading again in the second pass brings back CardModeOn, which the first check needs
        // before the flags are changed by hand.
        LoadAcquisitionConfig();
        ASSERT_EQ(CardModeOn, 1);
        if (parallel) {
            // Parallel sensors have no plug-in file; the card's stands in.
            CardModeOn = 0;
            ParallelModeOn = 1;
            SensorType = 4;
        }
        clear_fake_log();
        ASSERT_EQ(OpenAcquisitionSession(), 1);
        // The answer 1 means that there was nothing to do. The log checked below still has just
        // the two calls of the opening, so none of the three polls reached the plug-in.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(PollAcquisition(), 1);
        auto log = fake_log();
        ASSERT_EQ(log.size(), 2u) << parallel;
        EXPECT_TRUE(log[0].starts_with("SENSOR 2 "));
        EXPECT_EQ(log[1], "SENSOR 4 300") << "no cable code, never armed nor tested";
    }
}

TEST_F(AcquisitionSession, ConfigurationWordCarriesTheCableCodeOfTypes6And11) {
    install("trophypclink.DLL", kFakeSensor);
    install("trophythdlink.DLL", kFakeSensor);
    install("trophypcilink.DLL", kFakeSensor);
    // The expected word is in hex: the port plus a cable code in the digit above it. Port 3E0
    // gives 0x3e0 + 0x1000 = 13e0, and with NOCABLECCX=1 it gives 0x3e0 + 0x2000 = 23e0. Type 5
    // gets the bare port even with NOCABLECCX=1. The order of the rows matters: the third and the
    // fifth name no port and expect that of the row before.
    struct Case {
        const char* radios;
        const char* word;
    } cases[] = {{"RVGMODEL=6\r\nIORVGPC=3E0\r\n", "SENSOR 4 13e0"},
                 {"RVGMODEL=6\r\nIORVGPC=3E0\r\nNOCABLECCX=1\r\n", "SENSOR 4 23e0"},
                 {"RVGMODEL=11\r\n", "SENSOR 4 13e0"}, // the port held before
                 {"RVGMODEL=11\r\nIORVGPC=278\r\nNOCABLECCX=1\r\n", "SENSOR 4 2278"},
                 {"RVGMODEL=5\r\nNOCABLECCX=1\r\n", "SENSOR 4 278"}};
    for (const Case& c : cases) {
        write_program_file("xray.cfg", std::string("[Radios]\r\nRVGPC=1\r\n") + c.radios);
        LoadAcquisitionConfig();
        clear_fake_log();
        ASSERT_EQ(OpenAcquisitionSession(), 1) << c.radios;
        auto log = fake_log();
        ASSERT_GE(log.size(), 2u) << c.radios;
        EXPECT_EQ(log[1], c.word) << c.radios;
        // Entry 5 is the arming call. It may be absent, which is why the log needs two entries at
        // least and not an exact number.
        const bool armed = std::find(log.begin(), log.end(), "SENSOR 5") != log.end();
        EXPECT_EQ(armed, TriggerCable == 1) << c.radios;
    }
}

TEST_F(AcquisitionSession, RefusedMemoryLeavesTheSessionClosed) {
    install("trophythdlink.DLL", kFakeSensor);
    // Makes the fake answer 0 to its function 2, the memory call, so the opening stops before the
    // configuration word is sent.
    fake_setting("SENSOR", "R2", "0");
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=6\r\nRVGPC=1\r\n");
    LoadAcquisitionConfig();
    clear_fake_log();
    EXPECT_EQ(OpenAcquisitionSession(), 0);
    EXPECT_EQ(PollAcquisition(), 1);
    CloseAcquisitionSession();
    EXPECT_EQ(fake_log().size(), 1u) << "only the refused InitRVGMemory";
}

TEST_F(AcquisitionSession, StatusTextShownUntilAnotherResult) {
    open_test_sensor();
    make_mouth();
    // A text set beforehand shows that the poll really replaces it.
    SetDlgItemText(MainWindows.mouth, kMouthStatusItem, "before");
    simulator->Run("sim status Capteur chaud");
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_EQ(LastAcquisitionTest, -2);
    EXPECT_EQ(mouth_status(), LanguageString(IDS_SENSOR_STATUS, 127));
    // Without this check a missing language string would pass, as two empty texts are equal.
    EXPECT_FALSE(mouth_status().empty());
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_EQ(mouth_status(), LanguageString(IDS_SENSOR_STATUS, 127)) << "still -2";
    // With no text after it, the command takes the status away. The next poll gets 0 instead of -2
    // and empties the field.
    simulator->Run("sim status");
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_EQ(LastAcquisitionTest, 0);
    EXPECT_EQ(mouth_status(), "");
}

TEST_F(AcquisitionSession, ImageWithoutPatientAsksForOneAndIsSeenAgain) {
    open_test_sensor();
    // Starts at -1, so that a search command that never arrived cannot be mistaken for the
    // expected 0.
    int guarded_poll = -1;
    // Polls again from inside the command handler, while the outer poll is still waiting for the
    // patient search. The count of tests below rises by one, so the inner poll did not ask the
    // sensor.
    on_command = [&](int) { guarded_poll = PollAcquisition(); };
    expose();
    const int tests = count("TestRVGAcquiry");
    const int starts = count("StartRVGAcquiry");
    EXPECT_EQ(PollAcquisition(), 0);
    EXPECT_EQ(LastAcquisitionTest, -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, LanguageString(IDS_IMAGE_WITHOUT_PATIENT, 255));
    EXPECT_EQ(boxes()[0].owner, main.value);
    EXPECT_EQ(main_commands, std::vector<int>{kPatientSearchCommand});
    EXPECT_EQ(guarded_poll, 0) << "a poll while the search runs does nothing";
    EXPECT_EQ(count("TestRVGAcquiry"), tests + 1);
    EXPECT_EQ(count("StartRVGAcquiry"), starts) << "not armed again";
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_FALSE(MainWindows.mouth);

    // The image was neither taken nor the sensor armed, so the next poll finds the same image and
    // asks again, which makes the second box.
    zw::test::advance(kMainTimerPeriod);
    EXPECT_EQ(PollAcquisition(), 0) << "the plug-in kept the image";
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(AcquisitionSession, PatientChosenDuringTheSearchTakesTheImage) {
    open_test_sensor();
    // The patient appears while the search command runs. The poll must therefore look at the
    // patient number again after the command instead of relying on what it saw before.
    on_command = [&](int) { CurrentPatient.patient.number = 12; };
    expose();
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_EQ(AcquiredImagePending, 1);
    EXPECT_TRUE(MainWindows.mouth && IsWindow(MainWindows.mouth)) << "the mouth window opened";
}

TEST_F(AcquisitionSession, ImageWithPatientBringsUpMouthViewerAndArmsAgain) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    open_test_sensor();
    CurrentPatient.patient.number = 7;
    // The minimized window and the two flags set to 1 are the opposite of what is expected after
    // the poll, so each check shows a real change.
    ShowWindow(main, SW_MINIMIZE);
    Context->acquiredExtraOral = 1;
    Context->keepAdjustments = 1;
    expose();
    const int starts = count("StartRVGAcquiry");
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(IsIconic(main)) << "restored";
    EXPECT_TRUE(MainWindows.mouth && IsWindow(MainWindows.mouth)) << "the mouth window opened";
    EXPECT_NE(std::find(logged.begin(), logged.end(), "SwitchPatientImages 7"), logged.end());
    EXPECT_EQ(static_cast<int>(Context->acquiredExtraOral), 0);
    EXPECT_EQ(static_cast<int>(Context->keepAdjustments), 0);
    EXPECT_EQ(AcquiredImagePending, 1);
    HWND viewer = Context->viewerWindow;
    ASSERT_TRUE(viewer && IsWindow(viewer));
    // The viewer's dialog hands the focus on to its first control.
    EXPECT_TRUE(GetFocus() == viewer || IsChild(viewer, GetFocus()));
    EXPECT_EQ(count("StartRVGAcquiry"), starts + 1) << "armed for the next exposure";

    // No poll while the image waits for its consumer (the viewer, closed
    // here so that its timer does not take the image).
    OpenViewer(0, ToolWindowParent, 0);
    const int tests = count("TestRVGAcquiry");
    // Three periods pass without a test while the image is pending. Once the flag is cleared, the
    // single tick in the next 300 ms tests again.
    KillTimer(main, kMainTimer);
    SetTimer(main, kMainTimer, kMainTimerPeriod, forwarding_timer);
    zw::test::advance(900);
    EXPECT_EQ(count("TestRVGAcquiry"), tests);
    AcquiredImagePending = 0;
    zw::test::advance(300);
    EXPECT_EQ(count("TestRVGAcquiry"), tests + 1);
}

TEST_F(AcquisitionSession, OpenMouthWindowIsPutInAcquisitionMode) {
    open_test_sensor();
    CurrentPatient.patient.number = 7;
    HWND mouth = make_mouth();
    // Mode 0 expects one command that switches the window over, mode 1 expects none. No messages
    // are pumped before the check, so the command must have arrived by the time the poll returns.
    for (int mode : {0, 1}) {
        g_mouth = {};
        AcquisitionModeOn = mode;
        expose();
        EXPECT_EQ(PollAcquisition(), 1);
        EXPECT_EQ(g_mouth.commands,
                  mode ? std::vector<int>{} : std::vector<int>{kAcquisitionModeCommand});
        take_image();
    }
    EXPECT_EQ(MainWindows.mouth, mouth) << "the open window is kept, not opened again";
    // The patient's images are switched when the poll opens the mouth window itself, as in the
    // test above, and not when it was open already.
    EXPECT_EQ(std::find(logged.begin(), logged.end(), "SwitchPatientImages 7"), logged.end());
}

TEST_F(AcquisitionSession, ScreenSaverIsClosedWhenAnImageArrives) {
    open_test_sensor();
    CurrentPatient.patient.number = 7;
    make_mouth();
    HWND saver = CreateWindow("WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                              HWND(), HMENU(), Modules.program, nullptr);
    SetForegroundWindow(saver);
    expose();
    EXPECT_EQ(PollAcquisition(), 1);
    // Lets a close that was posted rather than sent reach the window before it is counted.
    zw::test::pump();
    EXPECT_EQ(g_saver.closes, 1);

    // The program's own window of that class is left alone.
    g_saver = {};
    take_image();
    // The same class, but as a child of the main window and holding the focus: the class name
    // alone must not be enough to get a window closed.
    HWND own = CreateWindow("WindowsScreenSaverClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                            main, HMENU(), Modules.program, nullptr);
    SetForegroundWindow(main);
    SetFocus(own);
    expose();
    EXPECT_EQ(PollAcquisition(), 1);
    zw::test::pump();
    EXPECT_EQ(g_saver.closes, 0);
    // The recording procedure swallowed the close and the window has no owner, so the test has to
    // destroy it.
    DestroyWindow(saver);
}

TEST_F(AcquisitionSession, FreeLayoutWindowTakesTheImageInPlaceOfTheViewer) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    open_test_sensor();
    CurrentPatient.patient.number = 7;
    HWND mouth = make_mouth();
    HWND viewer = OpenViewer(1, mouth, 0);
    ASSERT_TRUE(viewer);
    // Created without WS_VISIBLE, so that its being visible later proves the poll showed it.
    HWND free_layout = CreateWindow("AcqTestMouth", "free", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                    main, HMENU(), Modules.program, nullptr);
    Context->freeLayoutWindow = free_layout;
    HWND bar = CreateWindow("AcqTestMouth", "bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 50,
                            main, HMENU(), Modules.program, nullptr);
    for (int id = 107; id <= 115; ++id)
        CreateWindow("Button", "", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, (id - 107) * 20, 0,
                     20, 20, bar, HMENU(id), Modules.program, nullptr);
    // Button 108 is checked first, so the move to 115, which goes with display mode 7, can be seen
    // on both buttons.
    CheckRadioButton(bar, 107, 115, 108);
    Context->commandBarWindow = bar;
    expose();
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_FALSE(IsWindow(viewer)) << "the viewer closed";
    EXPECT_TRUE(IsWindowVisible(free_layout));
    EXPECT_EQ(static_cast<int>(Context->displayMode), 7);
    EXPECT_TRUE(IsDlgButtonChecked(bar, 115));
    EXPECT_FALSE(IsDlgButtonChecked(bar, 108));
    EXPECT_EQ(GetFocus(), free_layout);

    // The Status window comes first: it gets the focus, the viewer stays shut.
    HWND status = CreateWindow("AcqTestMouth", "status", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               100, 100, main, HMENU(), Modules.program, nullptr);
    Context->statusWindow = status;
    take_image();
    expose();
    EXPECT_EQ(PollAcquisition(), 1);
    EXPECT_EQ(GetFocus(), status);
    HWND viewer_now = Context->viewerWindow;
    EXPECT_FALSE(viewer_now && IsWindow(viewer_now));
    // These windows belong to the test. The handles are cleared before TearDown frees the context,
    // so that it no longer refers to them.
    Context->statusWindow = HWND();
    Context->freeLayoutWindow = HWND();
    Context->commandBarWindow = HWND();
}

TEST_F(AcquisitionSession, ClosingFreesTheMemoryOnce) {
    open_test_sensor();
    CloseAcquisitionSession();
    // The second close must send nothing. TearDown relies on the same rule, as it closes again
    // after every test.
    CloseAcquisitionSession();
    EXPECT_EQ(count("FreeRVGMemory"), 1);
    EXPECT_EQ(AcquisitionSessionOpen, 0);
    EXPECT_EQ(PollAcquisition(), 1);
}

TEST_F(AcquisitionSession, PatientNameGoesToCardSensorsOnly) {
    install("trophy32klink.DLL", kFakeSensor);
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=2\r\nCARD=1\r\n");
    LoadAcquisitionConfig();
    // The name fields are 20 characters wide, padded with blanks and copied without a terminator.
    // The sensor gets the last name, one blank and the first name: outer blanks are trimmed, the
    // one inside the first name stays.
    std::memcpy(CurrentPatient.patient.name, "DUPONT              ", 20);
    std::memcpy(CurrentPatient.patient.first_name, "  Jean Pierre        ", 20);
    clear_fake_log();
    // No session is opened in this test, so sending the name depends on the mode flags and not on
    // an open session.
    SendPatientNameToSensor();
    EXPECT_EQ(fake_log(),
              (std::vector<std::string>{"SENSOR 9 \"DUPONT Jean Pierre\"", "SENSOR 20"}));
    CardModeOn = 0;
    DriverModeOn = 1;
    clear_fake_log();
    SendPatientNameToSensor();
    EXPECT_TRUE(fake_log().empty());
}

} // namespace
