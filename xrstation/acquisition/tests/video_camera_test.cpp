// The camera window around a bound capture library, with the real mouth
// window: the pedal polled on the main window's ticks (test clock), the hot
// key without a library, the camera window's placement and system menu, and
// the end of radiography mode. The library is the card-0 stand-in
// "ZWSTV32.DLL" of the program folder, installed through "ZWVIDEO.INI"; its
// log tells what it was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition.h"
#include "mouth_window.h"
#include "mouth_window_fixture.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "settings_store.h"
#include "store_globals.h"
#include "video_binding.h"
#include "win/keyboard_state.h"
#include "win/messages.h"
#include "win/user.h"
#include "dialog_items.h"
#include "video_stills.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/ui_script.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/video_control.h"

namespace {

// Returns a copy, so that EXPECT_EQ, which takes its arguments by reference, is handed a temporary
// and not a reference into the Context field itself.
template <class T>
T value_of(T value) {
    return value;
}

// The name is also the section under which the tests set "Installed", and the stem of the log
// file: card_log_path appends ".log" to it, giving "ZWSTV32.DLL.log".
constexpr char kCardZero[] = "ZWSTV32.DLL";

std::filesystem::path card_log_path() {
    return zw::windows_directory_linux() / (std::string(kCardZero) + ".log");
}

// Each test starts with card 0 chosen in the settings, the camera functions on, no image live and
// no log, but with the library not yet bound. A test that needs it calls bind_card_zero first.
class VideoCamera : public MouthWindowFixture {
  protected:
    void SetUp() override {
        MouthWindowFixture::SetUp();
        zw::video::reset();
        // The log is a file and outlives a test. card_logged searches all of it, so a line left by
        // an earlier test could satisfy a check in this one.
        std::filesystem::remove(card_log_path());
        WriteSetting(kVideoSection, "Card", "0");
        WriteSetting(kVideoSection, "Position", nullptr);
        Prefs.radio_info_flags = 0;
        VideoEnabled = 1;
        VideoLive = 0;
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, so it has
        // to cope with a fixture that is only partly set up.
        ASSERT_TRUE(load());
    }
    void TearDown() override {
        // The driver is closed before the base class tears down, because the call needs main_. The
        // variables reset after it are globals; the trigger in particular stays on once the hot
        // key has set it, and would reach the next test.
        CloseVideoDriver(main_);
        VideoTriggerOn = 0;
        VideoCardType0 = 0;
        VideoLive = 0;
        Prefs.radio_info_flags = 0;
        MouthWindowFixture::TearDown();
    }
    void bind_card_zero() {
        // "Installed" has to be set before the load: with "0" there LoadVideoDriver fails, as the
        // hot key test shows. The ASSERT lines leave only this helper when they fail, and the
        // calling test goes on.
        zw::video::set_value(kCardZero, "Installed", "1");
        ASSERT_TRUE(LoadVideoDriver(main_));
        ASSERT_EQ(CaptureCardType(), 0);
    }
    // One tick of the main window's timer after a pedal press.
    static void press_pedal_and_tick() {
        // The press comes before the poll because it is the poll that reacts to it. Without a
        // waiting press a tick changes nothing.
        zw::video::press_pedal();
        PollVideoCamera();
    }
    static std::vector<std::string> card_log() {
        std::vector<std::string> lines;
        // A missing file simply fails to open and gives an empty vector, so a test can remove the
        // log and then compare the whole list with what is logged afterwards.
        std::ifstream in(card_log_path());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool card_logged(const std::string& line) {
        // The file is read again on each call and whole lines are compared, so "F10 1" is not
        // satisfied by "F10 0", nor "F5" by "F16 0".
        const auto lines = card_log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int saves() const {
        // A frozen image stored without asking.
        return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const std::string& c) {
            return c.starts_with("SaveVideoStill ") && c.ends_with(" 0");
        }));
    }
};

TEST_F(VideoCamera, APressIsIgnoredWithoutAPatientOrWhileCameraFunctionsAreOff) {
    bind_card_zero();
    CurrentPatient.patient.number = 0;
    press_pedal_and_tick();
    EXPECT_FALSE(MainWindows.mouth);
    CurrentPatient.patient.number = 7;
    VideoEnabled = 0;
    PollVideoCamera();
    EXPECT_FALSE(MainWindows.mouth);
    EXPECT_FALSE(GetVideoWindow());
    // The log has not been removed since SetUp, so this covers both ticks: F6 1 must be absent for
    // the tick without a patient as well as for the one with VideoEnabled at 0.
    EXPECT_FALSE(card_logged("F6 1")) << "the pedal is not even asked";
    VideoEnabled = 1;
}

TEST_F(VideoCamera, PressesOpenTheCameraLiveThenFreezeAndStoreTheFrozenImage) {
    // Both rounds make the same three presses. Only the second press differs: it freezes the image
    // in both rounds, and also stores it when bit 0x8000 is set.
    for (bool store_at_once : {false, true}) {
        SCOPED_TRACE(store_at_once ? "Infos bit 0x8000" : "no Infos bit");
        // saves() counts over the whole of calls_, so the first round's entries must go before the
        // second round expects 0 again.
        calls_.clear();
        VideoLive = 0; // as at start-up
        Prefs.radio_info_flags = store_at_once ? 0x8000 : 0;
        bind_card_zero();
        press_pedal_and_tick();
        ASSERT_TRUE(MainWindows.mouth) << "the first press opens the mouth window";
        EXPECT_EQ(AcquisitionModeOn, 1);
        HWND camera = GetVideoWindow();
        ASSERT_TRUE(camera);
        EXPECT_TRUE(IsWindowVisible(camera));
        EXPECT_EQ(VideoLive, 1);
        EXPECT_EQ(IsDlgButtonChecked(MainWindows.mouth, kMouthVideoItem), BST_CHECKED);
        EXPECT_TRUE(card_logged("F9 5"));
        EXPECT_TRUE(card_logged("F10 1"));
        EXPECT_EQ(saves(), 0);

        PollVideoCamera(); // a tick without a press changes nothing
        EXPECT_EQ(VideoLive, 1);

        // The camera is now visible and live, so this press freezes it: VideoLive goes from 1 to
        // 0, and with the bit set saves() goes from 0 to 1.
        press_pedal_and_tick();
        EXPECT_EQ(VideoLive, 0);
        EXPECT_TRUE(card_logged("F10 0"));
        EXPECT_EQ(saves(), store_at_once ? 1 : 0);
        // The same handle shows that freezing keeps the window and does not build a new one.
        EXPECT_EQ(GetVideoWindow(), camera);

        // Hidden again, the next press shows it live without storing.
        ShowVideoWindow(SW_HIDE);
        press_pedal_and_tick();
        EXPECT_TRUE(IsWindowVisible(camera));
        EXPECT_EQ(VideoLive, 1);
        // The count is that of the whole round, so 1 here still means the one image of the second
        // press and none added by the third.
        EXPECT_EQ(saves(), store_at_once ? 1 : 0);

        ShowMouthWindow(0);
        CloseVideoDriver(main_);
        // The next round looks for the same "F9 5", "F10 1" and "F10 0" lines, and would find this
        // round's if the file stayed.
        std::filesystem::remove(card_log_path());
    }
}

TEST_F(VideoCamera, HotKeyWithoutALibraryOpensTheMouthWindowButNoCamera) {
    // With the library marked as not installed the load fails and the trigger poll stays off,
    // which leaves the keys as the only way in.
    zw::video::set_value(kCardZero, "Installed", "0");
    ASSERT_FALSE(LoadVideoDriver(main_));
    EXPECT_EQ(VideoTriggerOn, 0);
    zw::set_key_down(VK_CONTROL, true);
    zw::set_key_down(VK_MENU, true);
    zw::set_key_down(VK_F12, true);
    // Two ticks are needed with the keys held: the first takes VideoTriggerOn from 0 to 1, the
    // second acts on it and opens the mouth window.
    PollVideoCamera();
    EXPECT_EQ(VideoTriggerOn, 1) << "the hot key turns the trigger poll on";
    EXPECT_FALSE(MainWindows.mouth) << "the tick that saw it first only switches the poll on";
    PollVideoCamera();
    ASSERT_TRUE(MainWindows.mouth);
    EXPECT_EQ(AcquisitionModeOn, 1);
    EXPECT_FALSE(GetVideoWindow());
    zw::set_key_down(VK_F12, false);
    PollVideoCamera();
    EXPECT_EQ(VideoTriggerOn, 1) << "and keeps it on for the rest of the run";
}

TEST_F(VideoCamera, TheCameraWindowOpensWhereItWasWithoutMinimizeOrSwitchTo) {
    bind_card_zero();
    ASSERT_TRUE(open());
    ASSERT_TRUE(OpenVideoWindow(mouth_));
    HWND camera = GetVideoWindow();
    EXPECT_TRUE(GetProp(camera, MAKEINTATOM(kVideoPanelProperty))) << "the command panel";
    MoveWindow(camera, 123, 77, 300, 220, TRUE);
    SaveWindowPos(camera, kVideoSection, 0);
    DestroyVideoWindow(camera);
    // The window must really be gone. If the old one survived, the next OpenVideoWindow could pass
    // the position checks without reading the saved place.
    ASSERT_FALSE(GetVideoWindow());

    ASSERT_TRUE(OpenVideoWindow(mouth_));
    camera = GetVideoWindow();
    RECT placed{};
    // In screen coordinates the saved place is {123, 77, 423, 297}, that is 300 wide and 220 high.
    // Context->cameraWindowRect must hold the same four edges.
    GetWindowRect(camera, &placed);
    EXPECT_EQ(placed.left, 123);
    EXPECT_EQ(placed.top, 77);
    EXPECT_EQ(placed.right - placed.left, 300);
    EXPECT_EQ(placed.bottom - placed.top, 220);
    const RECT kept = Context->cameraWindowRect;
    EXPECT_EQ(kept.left, placed.left);
    EXPECT_EQ(kept.top, placed.top);
    EXPECT_EQ(kept.right, placed.right);
    EXPECT_EQ(kept.bottom, placed.bottom);
    HMENU menu = GetSystemMenu(camera, FALSE);
    ASSERT_TRUE(menu);
    // GetMenuState returns -1 only for an item that does not exist, so this checks that the
    // entries were removed and not just greyed. SC_CLOSE must still be found.
    EXPECT_EQ(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(menu, SC_TASKLIST, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// The command panel beside the card-0 camera: its buttons and places by
// screen depth, live and frozen from button 102 (going live forgets the
// current still), and a still saved through its dialog.
TEST_F(VideoCamera, ThePanelBesideTheCameraSwitchesLiveAndSavesThroughTheDialog) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // The depth is set before OpenVideoWindow, since the panel takes its buttons and their
        // places from it when it is created.
        zw::test::set_screen(1024, 768, bits);
        bind_card_zero();
        ASSERT_TRUE(open());
        ASSERT_TRUE(OpenVideoWindow(mouth_));
        const HWND panel = Context->videoPanelWindow;
        ASSERT_TRUE(IsWindow(panel));
        for (int kept : {IDC_VIDEO_SAVE, IDC_VIDEO_LIVE, IDC_VIDEO_MIRROR, IDC_VIDEO_FLIP,
                         IDC_VIDEO_PROPERTIES, IDC_VIDEO_PRINT})
            EXPECT_TRUE(GetDlgItem(panel, kept)) << kept;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_VIDEO_MIRROR))) << "card 0 mirrors not";
        RECT live, mirror;
        GetItemRectInParent(panel, IDC_VIDEO_LIVE, &live);
        GetItemRectInParent(panel, IDC_VIDEO_MIRROR, &mirror);
        if (bits == 8) {
            EXPECT_FALSE(GetDlgItem(panel, IDC_VIDEO_RETOUCH)) << "no retouching at 8 bits";
            RECT client;
            GetClientRect(panel, &client);
            EXPECT_GT(live.top, mirror.bottom) << "101 in 108's place, 102 in 101's";
            EXPECT_LE(live.bottom, client.bottom) << "both within the shortened panel";
        } else {
            RECT retouch;
            GetItemRectInParent(panel, IDC_VIDEO_RETOUCH, &retouch);
            EXPECT_LT(retouch.top, mirror.top);
        }
        // The mouth window and driver are closed in each round so that the next one builds its
        // panel anew at the other depth.
        ShowMouthWindow(0);
        CloseVideoDriver(main_);
    }
    // The loop ended at 8 bits, so the full-colour screen has to be set again for the second half.
    zw::test::set_screen(1024, 768, 32);
    bind_card_zero();
    ASSERT_TRUE(open());
    ASSERT_TRUE(OpenVideoWindow(mouth_));
    ShowVideoWindow(SW_SHOW);
    const HWND panel = Context->videoPanelWindow;
    std::strcpy(Context->imageFolder, "C:\\CAMSTILL\\");
    const auto folder = *zw::to_linux_path("C:\\CAMSTILL");
    // The folder is emptied first: a 001.TIF from an earlier run would satisfy the check for the
    // file, and the number 001 supposes that no still is there yet.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    VideoLive = 0;
    Context->currentStillList = Context->stillUntoothedList; // a stand-in still
    // Any value but 0 would do, so that the reset by going live can be seen.
    Context->currentStillIndex = 3;
    SendMessage(panel, WM_COMMAND, IDC_VIDEO_LIVE, 0);
    EXPECT_EQ(VideoLive, 1);
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_VIDEO_LIVE), BST_CHECKED);
    EXPECT_EQ(value_of(Context->currentStillIndex), 0) << "going live forgets the still";
    SendMessage(panel, WM_COMMAND, IDC_VIDEO_LIVE, 0);
    EXPECT_EQ(VideoLive, 0);

    // The answer must be queued before the command, because the dialog runs inside the SendMessage
    // below. It is meant for dialog 765, puts "pedal" in item 104 and accepts.
    zw::ui::push_answer({.result = IDC_STILL_ACCEPT,
                         .texts = {"104=pedal"},
                         .kind = zw::ui::Kind::Dialog,
                         .match = "#765"});
    SendMessage(panel, WM_COMMAND, IDC_VIDEO_SAVE, 0);
    // No answer left over proves that the dialog really came up and took it.
    EXPECT_EQ(zw::ui::pending_answers(), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder / "001.TIF"));
    EXPECT_EQ(value_of(Context->stillUntoothedCount), 1);
    EXPECT_EQ(HGLOBAL(Context->currentStillList), HGLOBAL(Context->stillUntoothedList));
    std::filesystem::remove_all(folder);
}

TEST_F(VideoCamera, EndOfRadiographyModeReleasesCardZeroThenDestroysTheCamera) {
    bind_card_zero();
    ASSERT_TRUE(open());
    ASSERT_TRUE(OpenVideoWindow(mouth_));
    ShowVideoWindow(SW_SHOW);
    // Removed after the camera has opened, so that the list compared below holds only what leaving
    // the mode asks of the card. The comparison also fixes the order, F16 before F5.
    std::filesystem::remove(card_log_path());
    LeaveRadiographyMode();
    EXPECT_FALSE(GetVideoWindow());
    EXPECT_EQ(card_log(), (std::vector<std::string>{"F16 0", "F5"}));
    EXPECT_EQ(IsDlgButtonChecked(mouth_, kMouthVideoItem), BST_UNCHECKED);
}

} // namespace

TEST_F(VideoCamera, TheVideoHistoryAnnouncesItsListToCardZeroAndWithdrawsIt) {
    bind_card_zero();
    ASSERT_TRUE(ShowToothVideoHistory(1, mouth_));
    // The handle is kept in a local so that IsWindow can still be asked about this very window
    // after it has been closed.
    HWND history = Context->videoToothHistoryWindow;
    std::filesystem::remove(card_log_path());
    SendMessage(history, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(card_log(), (std::vector<std::string>{"F23 0"})) << "list 113 announced";
    // Cleared a second time so that the last comparison sees only the call made by closing,
    // without the F23 of the activation.
    std::filesystem::remove(card_log_path());
    ShowToothVideoHistory(0, mouth_);
    EXPECT_FALSE(IsWindow(history));
    EXPECT_EQ(card_log(), (std::vector<std::string>{"F24"})) << "and withdrawn";
}
