// The capture dialog's commands and menus, driven as the workstation and
// the user drive them: pedal notices, mirror and flip, the camera menu in
// each language, the driver dialogs, the screen saver, the space bar, a
// drag of the live video.
#include <algorithm>

#include "capture_fixture.h"
#include "win/menu.h"

namespace {

using namespace camtest;

// The helpers read the result where the user would see it: the panel's check box 102, the visible
// video window, the menu texts. The module's log shows which driver calls were made.
class CommandsTest : public CaptureTest {
  protected:
    bool live_checked() const { return IsDlgButtonChecked(panel_, 102) == BST_CHECKED; }
    bool video_shown() const { return shown(GetDlgItem(dialog_, kCaptureWindow)); }
    // An item that is not in the menu gives an empty text.
    std::string menu_text(HMENU menu, UINT id) {
        char text[80] = {};
        GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    bool logged(const std::string& line) {
        const Lines lines = log_of(module_name_);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(CommandsTest, PedalTogglesOnceUntilTheWorkstationPolls) {
    ASSERT_TRUE(open(Installation::Card));
    zw::video::press_pedal();
    // The notice takes effect only once time has passed and the messages have been pumped, so each
    // press is followed by both.
    zw::test::advance(100);
    zw::test::pump();
    EXPECT_TRUE(live_checked());
    EXPECT_TRUE(video_shown());
    // A second notice before F6 changes nothing.
    zw::video::press_pedal();
    zw::test::advance(100);
    zw::test::pump();
    const Lines lines = log_of(module_name_);
    // The second notice did go out, so the unchanged picture means that the dialog ignored it, not
    // that it never came.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pedal posted"), 2) << "the second notice was sent";
    EXPECT_TRUE(live_checked());
    EXPECT_TRUE(video_shown());
    // F6 is the workstation's poll. It reports the pedal with 1 and makes the dialog accept the
    // next notice, which then switches live video off.
    EXPECT_EQ(e_.F6(), 1);
    zw::video::press_pedal();
    zw::test::advance(100);
    zw::test::pump();
    EXPECT_FALSE(live_checked());
    EXPECT_FALSE(video_shown());
}

TEST_F(CommandsTest, MirrorWhileLiveFreezesFirstThenFlip) {
    ASSERT_TRUE(open(Installation::Vfw));
    // F10(1) is called with the box already ticked, so the panel and the video agree on being live
    // before the command arrives.
    CheckDlgButton(panel_, 102, BST_CHECKED);
    ASSERT_EQ(e_.F10(1), 1);
    zw::test::advance(1000);
    // The expected still is the camera's frame after deinterlacing, as the freeze applies that
    // before the mirror.
    const Frame frame = deinterlace(camera_frame(768, 576));
    SendMessage(dialog_, WM_COMMAND, 101, 0);
    EXPECT_FALSE(live_checked());
    EXPECT_FALSE(video_shown());
    EXPECT_EQ(difference(frozen(), mirror(frame)), "");
    // The flip works on the still as it now stands, so the mirror from the command before remains
    // in it.
    SendMessage(dialog_, WM_COMMAND, 109, 0);
    EXPECT_EQ(difference(frozen(), flip(mirror(frame))), "");
}

TEST_F(CommandsTest, CameraMenuInTheUsersLanguage) {
    // The codes are compared whole and without regard to case: "esp" is Spanish, but "FR" falls
    // back to English. Some languages translate only part of the items. The French literal is
    // split after \xE9 because the following "e" would otherwise be read as a further hex digit.
    const struct {
        const char* language;
        const char *source, *preview, *camera, *yc;
    } cases[] = {
        {"ENG", "Source", "Preview", "Digital camera", "Input on Y/C"},
        {"FRA", "Source", "Affichage", "Cam\xE9ra &num\xE9rique", "Entr\xE9" "e num\xE9rique sur Y/C"},
        {"FR", "Source", "Preview", "Digital camera", "Input on Y/C"},
        {"esp", "Fuente", "Preview", "C\xE1mara num\xE9rica", "Entrada en Y/C"},
        {"ITA", "F&onte", "Preview", "Camera numerica", "Entrata in Y/C"},
        {"PTG", "Fonte", "Previs\xE3o", "C\xE1mara num\xE9rica", "Entrada dentro Y/C"},
        {"", "Source", "Preview", "Digital camera", "Input on Y/C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Written before the dialog is opened, since the menu is built in the language found then;
        // each round therefore opens and closes its own dialog.
        WriteProfileString("Intl", "sLanguage", c.language);
        ASSERT_TRUE(open(Installation::Digicam, {{"Version", "98"}}, {{"CamNum", "1"}}));
        e_.F9(SW_SHOW);
        HMENU system = GetSystemMenu(dialog_, FALSE);
        EXPECT_EQ(menu_text(system, 501), c.source);
        EXPECT_EQ(menu_text(system, 503), c.preview);
        EXPECT_EQ(menu_text(system, 610), c.camera);
        EXPECT_EQ(menu_text(system, 612), c.yc);
        // CamNum is 1, so the digital camera item starts out ticked.
        EXPECT_TRUE(GetMenuState(system, 610, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_FALSE(GetMenuState(system, 612, MF_BYCOMMAND) & MF_CHECKED);
        close();
    }
    // A null value deletes the key, so the last language does not reach the tests that follow.
    WriteProfileString("Intl", "sLanguage", nullptr);
}

TEST_F(CommandsTest, VideoForWindowsMenuHasTheDriversDialogsOnly) {
    ASSERT_TRUE(open(Installation::Vfw));
    e_.F9(SW_SHOW);
    HMENU system = GetSystemMenu(dialog_, FALSE);
    EXPECT_EQ(menu_text(system, 501), "Source");
    EXPECT_EQ(menu_text(system, 502), "Fo&rmat");
    // GetMenuState answers -1 for an item that does not exist, which tells a missing item from one
    // that is merely unticked or greyed.
    for (UINT absent : {503u, 504u, 610u, 611u, 612u})
        EXPECT_EQ(GetMenuState(system, absent, MF_BYCOMMAND), static_cast<UINT>(-1)) << absent;
}

TEST_F(CommandsTest, CameraItemsStoreTheirSettingsAndCallTheCamera) {
    ASSERT_TRUE(open(Installation::Digicam, {{"Version", "98"}}, {{"CamNum", "1"}}));
    e_.F9(SW_SHOW);
    HMENU system = GetSystemMenu(dialog_, FALSE);
    const std::string hardware = zw::system_directory() + "\\DIGICAM_DLL.INI";
    // Each 612 command turns the setting round: the first stores 1 and ticks the item, the second
    // stores 0.
    SendMessage(dialog_, WM_COMMAND, 612, 0);
    EXPECT_EQ(GetPrivateProfileInt("Option", "DIGICAM_ON_SVIDEO_EXT", -1, hardware.c_str()), 1);
    EXPECT_TRUE(GetMenuState(system, 612, MF_BYCOMMAND) & MF_CHECKED);
    SendMessage(dialog_, WM_COMMAND, 612, 0);
    EXPECT_EQ(GetPrivateProfileInt("Option", "DIGICAM_ON_SVIDEO_EXT", -1, hardware.c_str()), 0);

    SendMessage(dialog_, WM_COMMAND, 616, 0);
    EXPECT_TRUE(logged("DCAMInversionDG 0"));

    // The context menu's "Capture" and the system menu's open the same
    // properties.
    zw::test::answer_menu(504);
    zw::test::answer_dialog("#100", IDOK);
    SendMessage(dialog_, WM_RBUTTONDOWN, 0, 0);
    zw::test::answer_dialog("#100", IDCANCEL);
    SendMessage(dialog_, WM_SYSCOMMAND, 504, 0);
    zw::test::pump();
    const Lines lines = log_of(module_name_);
    // One OK and one cancel: each of the two ways in opened the dialog exactly once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ShowVideoStreamCaptureProperties ok"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ShowVideoStreamCaptureProperties cancel"), 1);

    SendMessage(dialog_, WM_COMMAND, 610, 0);
    EXPECT_FALSE(GetMenuState(system, 610, MF_BYCOMMAND) & MF_CHECKED);
    // The dialog is closed before the file is read. CamNum was opened as 1 and is 0 afterwards,
    // because command 610 unticked the camera.
    close();
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "CamNum", -1, "C:\\CAM\\Vucam.ini"), 0);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "Mirror", -1, "C:\\CAM\\Vucam.ini"), 0);
}

TEST_F(CommandsTest, FormatDialogKeepsTheSnappedFormat) {
    ASSERT_TRUE(open(Installation::Card, {}, {{"CamNum", "1"}}));
    // The user asks for 384 x 288, but what is stored after closing is the full 768 x 576.
    zw::test::answer_dialog("#200", IDOK, {{201, "384"}, {202, "288"}});
    SendMessage(dialog_, WM_COMMAND, 502, 0);
    close();
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "LastFormatX", -1, "C:\\CAM\\Vucam.ini"), 768);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "LastFormatY", -1, "C:\\CAM\\Vucam.ini"), 576);
}

TEST_F(CommandsTest, OtherCommandsGoToTheHostPanel) {
    ASSERT_TRUE(open(Installation::Vfw));
    // The capture dialog has no use for 777 itself, so the number has to arrive at the host panel
    // unchanged.
    SendMessage(dialog_, WM_COMMAND, 777, 0);
    zw::test::pump();
    EXPECT_EQ(g_panel_command, 777u);
}

TEST_F(CommandsTest, ScreenSaverWhileLiveFreezesAndClosesThePanel) {
    ASSERT_TRUE(open(Installation::Vfw));
    CheckDlgButton(panel_, 102, BST_CHECKED);
    ASSERT_EQ(e_.F10(1), 1);
    // The video must be hidden and the box cleared by the time this call returns; the panel may
    // close later, so it is checked only after a pump.
    SendMessage(dialog_, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    EXPECT_FALSE(video_shown());
    EXPECT_FALSE(live_checked());
    zw::test::pump();
    EXPECT_FALSE(IsWindow(panel_));
}

TEST_F(CommandsTest, SpaceBarInTheStillGivesTheFocusToThePanel) {
    ASSERT_TRUE(open(Installation::Vfw));
    e_.F9(SW_SHOW);
    // The focus has to be on the still itself, because the space bar goes to whichever window has
    // it.
    HWND still = GetDlgItem(dialog_, kStillChild);
    SetFocus(still);
    zw::test::key_press(VK_SPACE);
    EXPECT_EQ(GetFocus(), panel_);
}

TEST_F(CommandsTest, DraggingTheLiveVideoMovesTheWindowAtRelease) {
    ASSERT_TRUE(open(Installation::Vfw));
    e_.F9(SW_SHOW);
    CheckDlgButton(panel_, 102, BST_CHECKED);
    ASSERT_EQ(e_.F10(1), 1);
    RECT before;
    GetWindowRect(dialog_, &before);
    // The point lies in the client area, but the mouse calls take screen positions.
    POINT at{200, 150};
    ClientToScreen(dialog_, &at);
    zw::test::mouse_down(at.x, at.y);
    // Two moves before the release: the window must end at the total offset of -60 and +25, and
    // not add the first move to the second.
    zw::test::mouse_move(at.x - 30, at.y + 10);
    zw::test::mouse_move(at.x - 60, at.y + 25);
    RECT during;
    GetWindowRect(dialog_, &during);
    EXPECT_EQ(during.left, before.left) << "the window moves only at release";
    zw::test::mouse_up(at.x - 60, at.y + 25);
    RECT after;
    GetWindowRect(dialog_, &after);
    EXPECT_EQ(after.left, before.left - 60);
    EXPECT_EQ(after.top, before.top + 25);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(CommandsTest, SizingTheWindowKeepsTheFramesAspect) {
    const struct {
        Installation kind;
        int width;
        SIZE client;
    } cases[] = {{Installation::Vfw, 400, {400, 300}}, {Installation::Stv, 2000, {768, 576}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(open(c.kind));
        RECT w, client;
        GetWindowRect(dialog_, &w);
        GetClientRect(dialog_, &client);
        // The borders are added to the width asked for, so that 400 really is the client width.
        // The height of 123 is ignored: 400 gives 300 by the frame's 4:3, and 2000 is held to the
        // full frame of 768 x 576.
        const int ncx = w.right - w.left - client.right;
        SetWindowPos(dialog_, nullptr, 0, 0, c.width + ncx, 123, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(dialog_, &client);
        EXPECT_EQ(client.right, c.client.cx) << c.width;
        EXPECT_EQ(client.bottom, c.client.cy) << c.width;
        close();
    }
}

TEST_F(CommandsTest, FrozenClientAreaDragsTheWindowLikeItsCaption) {
    ASSERT_TRUE(open(Installation::Vfw));
    e_.F9(SW_SHOW);
    POINT at{100, 100};
    ClientToScreen(dialog_, &at);
    const LPARAM point = MAKELPARAM(at.x, at.y);
    // As caption, the frozen picture can be dragged with the system's own window moving. While
    // live the same point counts as client area, so the dialog gets the mouse messages and does
    // the drag itself.
    EXPECT_EQ(SendMessage(dialog_, WM_NCHITTEST, 0, point), HTCAPTION);
    ASSERT_EQ(e_.F10(1), 1);
    EXPECT_EQ(SendMessage(dialog_, WM_NCHITTEST, 0, point), HTCLIENT);
}

// Notice 2258 carries the state in its last argument, 0 for off and 1 for on. Command 102 makes
// the head send one such notice of its own; exactly one is skipped, and acting on it would stop
// the video that was just started.
TEST_F(CommandsTest, UsbHeadNoticesApplyEachTimeButTheOneCommand102Causes) {
    ASSERT_TRUE(open(Installation::Usb));
    // Command 102 acts on the box as it finds it, so the tick is set first, as a click would do.
    CheckDlgButton(panel_, 102, BST_CHECKED);
    SendMessage(dialog_, WM_COMMAND, 102, 0);
    EXPECT_FALSE(still_shown()) << "live";
    // The head's own notice of that start says "off": ignored once.
    SendMessage(dialog_, WM_COMMAND, 2258, 0);
    EXPECT_FALSE(still_shown());
    EXPECT_TRUE(live_checked());
    // Then every notice applies, without waiting for F6.
    SendMessage(dialog_, WM_COMMAND, 2258, 0);
    EXPECT_TRUE(still_shown());
    EXPECT_FALSE(live_checked());
    SendMessage(dialog_, WM_COMMAND, 2258, 1);
    EXPECT_FALSE(still_shown());
    EXPECT_TRUE(live_checked());
    SendMessage(dialog_, WM_COMMAND, 2258, 0);
    EXPECT_TRUE(still_shown());
}

TEST_F(CommandsTest, UsbSystemMenuHasTheDriverDialogsOnceTheCardAndMirror) {
    ASSERT_TRUE(open(Installation::Usb));
    e_.F9(SW_SHOW);
    HMENU system = GetSystemMenu(dialog_, FALSE);
    int sources = 0;
    // The items are counted by position, because a lookup by command would find the first 501 and
    // hide a second one.
    for (int i = 0; i < GetMenuItemCount(system); ++i) sources += GetMenuItemID(system, i) == 501;
    EXPECT_EQ(sources, 1);
    EXPECT_EQ(menu_text(system, 502), "Fo&rmat");
    EXPECT_EQ(menu_text(system, 615), "Compact Flash");
    EXPECT_EQ(menu_text(system, 616), "Mirror");
    for (UINT absent : {503u, 504u, 610u})
        EXPECT_EQ(GetMenuState(system, absent, MF_BYCOMMAND), static_cast<UINT>(-1)) << absent;
}

TEST_F(CommandsTest, TeardownPutsTheCameraBackOnEachPath) {
    // The whole log is compared, so the order of the calls counts and any additional call fails
    // the test. Both kinds switch the camera off first and the composite output on near the end;
    // only Digicam then closes its interfaces.
    const struct {
        Installation kind;
        Lines calls;
    } cases[] = {
        {Installation::Card,
         {"DCAMOff", "PostMessageOnPedalEvent 0", "SetVideoScheme 1", "SetYCOutput 0", "SetCompOutput 1"}},
        {Installation::Digicam,
         {"DCAMOff", "PostMessageOnPedalEvent 0", "SetVideoScheme 1", "SetYCOutput 0", "SetCompOutput 1",
          "CloseInterfaces"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(open(c.kind));
        const std::string module = module_name_;
        // The log is read before close, so the calls have to come from F5(0) itself.
        e_.F5(0);
        EXPECT_EQ(log_of(module), c.calls) << module;
        close();
    }
}

}  // namespace
