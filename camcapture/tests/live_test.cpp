// Live video and frozen images through the library's exports on each
// back-end, on the test clock: the camera libraries' calls in their logs,
// and the frozen image against the camera's frame of that moment put
// through the capture window's crop, resample and deinterlace.
#include <functional>

#include "capture_fixture.h"
#include "win/combo_box.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

using namespace camtest;

class LiveTest : public CaptureTest {};

TEST_F(LiveTest, VideoForWindowsAloneFreezesThroughTheClipboard) {
    ASSERT_TRUE(open(Installation::Vfw));
    HWND video = GetDlgItem(dialog_, kCaptureWindow);
    ASSERT_TRUE(video);
    // F10(1) starts live video and F10(0) freezes it; both answer 1 on success.
    ASSERT_EQ(e_.F10(1), 1);
    EXPECT_TRUE(shown(video));
    EXPECT_FALSE(still_shown());
    EXPECT_FALSE(e_.F18() && GetProp(dialog_, MAKEINTATOM(7))) << "no frozen image while live";
    zw::test::advance(1000);
    // The expected frame is taken after the clock has moved and before the freeze, so it shows the
    // same moment as the grab. Taken before the advance, it would belong to an earlier frame.
    const camtest::Frame expected = camtest::deinterlace(camera_frame(768, 576));
    ASSERT_EQ(e_.F10(0), 1);
    EXPECT_FALSE(shown(video));
    EXPECT_TRUE(still_shown());
    EXPECT_EQ(difference(frozen(), expected), "");
}

// One installation with its settings, the camera library calls expected on going live and on
// freezing, and the image that must result.
struct PathCase {
    const char* name;
    Installation kind;
    std::vector<std::pair<std::string, std::string>> camlib, vucam;
    Lines live, freeze;
    // A function and not a frame, because the camera's picture depends on the clock: it is called
    // only after the video has run for a while.
    std::function<camtest::Frame()> expected; // empty frame: no image
};

// The log is compared line by line, so the order counts as well as the calls. The card adds a
// FrameMemClear before these lines, the camera library a RunVideo after them.
const Lines kLiveWithCamera = {"SetNonInterlaced 1", "SetVideoScheme 2",
                               "SetCompOutput 0",    "SetYCOutput 1",
                               "DCAMSetAutoShutter", "DCAMLive",
                               "DCAMWbAuto",         "DCAMInversionDG 1",
                               "DCAMSetAutoFocus 1", "DCAMSetFocus 0",
                               "SetOff 4",           "SetOffAuto 120",
                               "SetEblouissement 1", "SetExpositionDuration 0"};
// The closing calls of a freeze, expected on the card and the camera library even when no image
// could be had.
const Lines kFrozenSchemes = {"SetVideoScheme 3", "SetCompOutput 0", "SetYCOutput 1"};

Lines join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(LiveTest, EachBackEndGoesLiveAndFreezesWithItsCallsAndImage) {
    // Each back-end treats the frame differently. The card with a digital camera cuts 720x576 by
    // 32 by 10 to 688x566 and resamples that to 720x540; without one it resamples 768x576 to its
    // own size, which still repeats the even rows. The second camera model loses 8 by 4, which
    // leaves 760x572, and the first keeps its full frame. None of these is deinterlaced, unlike
    // the clipboard grab.
    const PathCase cases[] = {
        {"card",
         Installation::Card,
         {},
         {},
         {"FrameMemClear", "SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1",
          "SetYCOutput 0", "DCAMLive"},
         join({{"SetVideoScheme 0", "FrameMemLoad 768x576 size=1327104", "SetVideoScheme 3",
                "SetYCOutput 1", "SetCompOutput 0"},
               kFrozenSchemes}),
         [] { return camtest::resample(camera_frame(768, 576), 768, 576); }},
        {"card, digital camera, 720-wide frames",
         Installation::Card,
         {{"Width", "720"}},
         {{"CamNum", "1"}},
         join({{"FrameMemClear"}, kLiveWithCamera, {"DCAMLive"}}),
         join({{"DCAMFreeze"}, kFrozenSchemes}),
         [] { return camtest::resample(camtest::crop(camera_frame(720, 576), 32, 10), 720, 540); }},
        {"STV card", Installation::Stv, {}, {}, {}, {}, [] { return camtest::Frame{}; }},
        {"camera library, second model, digital camera",
         Installation::Digicam,
         {},
         {{"CamNum", "1"}},
         join({kLiveWithCamera, {"GelNonInterlaced 1", "RunVideo", "DCAMLive"}}),
         join({{"StopVideo", "DCAMFreeze", "GetBitmapInfoHeader", "GetSampleGrabber_To_RgbBuffer"},
               kFrozenSchemes}),
         [] { return camtest::crop(camera_frame(768, 576), 8, 4); }},
        {"camera library, second model",
         Installation::Digicam,
         {},
         {},
         {"SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "RunVideo",
          "DCAMLive"},
         join({{"StopVideo", "GetBitmapInfoHeader", "GetSampleGrabber_To_RgbBuffer"},
               kFrozenSchemes}),
         [] { return camtest::crop(camera_frame(768, 576), 8, 4); }},
        {"camera library, first model, no image size",
         Installation::Digicam,
         {{"Info", "0"}, {"ImageSize", "0"}},
         {},
         {"SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "RunVideo",
          "DCAMLive"},
         join({{"StopVideo", "GetBitmapInfoHeader", "GetSampleGrabber_To_RgbBuffer",
                "SetVideoScheme 0", "FrameMemLoad 768x576 size=1327104", "SetVideoScheme 3",
                "SetYCOutput 1", "SetCompOutput 0"},
               kFrozenSchemes}),
         [] { return camera_frame(768, 576); }},
        {"camera library without its pixels",
         Installation::Digicam,
         {{"Withhold", "DIGICAM_GetSampleGrabber_To_RgbBuffer"}},
         {},
         {"SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "RunVideo",
          "DCAMLive"},
         join({{"StopVideo", "GetBitmapInfoHeader"}, kFrozenSchemes}),
         [] { return camtest::Frame{}; }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.kind, c.camlib, c.vucam));
        ASSERT_EQ(e_.F10(1), 1);
        // The STV case has no call lists to compare; only its visible result is checked.
        if (c.kind != Installation::Stv) EXPECT_EQ(log_of(module_name_), c.live);
        EXPECT_FALSE(still_shown());
        zw::test::advance(2000);
        const camtest::Frame expected = c.expected();
        // The calls made for going live are dropped here, so that the log read after the freeze
        // holds only what came later.
        camtest::clear_camera_log(module_name_);
        ASSERT_EQ(e_.F10(0), 1);
        if (c.kind != Installation::Stv) EXPECT_EQ(log_of(module_name_), c.freeze);
        // The still child has to appear even where the grab fails and there is nothing to draw in
        // it.
        EXPECT_TRUE(still_shown());
        const camtest::Frame got = frozen();
        // A width of 0 marks the cases that must end without an image.
        if (expected.width == 0) {
            EXPECT_EQ(got.width, 0) << "a failed grab leaves no image";
            // The dialog is shown and its messages run, so that the still child has painted itself
            // before one of its pixels is read.
            e_.F9(SW_SHOW);
            zw::test::pump();
            HWND still = GetDlgItem(dialog_, kStillChild);
            EXPECT_EQ(zw::test::window_pixel(still, 100, 100), RGB(255, 255, 255))
                << "a white still child";
        } else {
            EXPECT_EQ(difference(got, expected), "");
        }
        // Closed in every round, since the next case opens another installation with settings of
        // its own.
        close();
    }
}

} // namespace

namespace camtest_usb {

using camtest::Frame;

// Rows `first` .. `first + count - 1` (bottom-up) of a frame.
Frame rows_of(const Frame& src, int first, int count) {
    // The width is kept, so both frames have the same stride and whole rows can be copied with
    // their padding. The caller must keep first + count within the source height.
    Frame out{src.width, count, {}};
    out.rows.assign(src.rows.begin() + first * src.stride(),
                    src.rows.begin() + (first + count) * src.stride());
    return out;
}

// Left and right exchanged in every row.
Frame mirrored(Frame f) {
    // The frame is the function's own copy and is swapped in place from both ends towards the
    // middle; with an odd width the middle column stays. Padding is not touched.
    for (int y = 0; y < f.height; ++y)
        for (int a = 0, b = f.width - 1; a < b; ++a, --b)
            std::swap_ranges(f.at(a, y), f.at(a, y) + 3, f.at(b, y));
    return f;
}

// The USB camera through the library's exports: live after the video
// window's first ticks, and the frozen image is the camera's frame of that
// moment without the 5 blank rows at each end of its 768-wide frames,
// mirrored by the camera as the "Mirror" setting (on by default) asks.
TEST_F(LiveTest, UsbCameraFreezesOnTheFrameOfThatMoment) {
    for (const bool mirror : {true, false}) {
        SCOPED_TRACE(mirror);
        ASSERT_TRUE(open(Installation::Usb, {}, {{"Mirror", mirror ? "1" : "0"}}));
        // The clock moves once before live video is asked for, which lets the video window have
        // its first ticks.
        zw::test::advance(50);
        ASSERT_EQ(e_.F10(1), 1);
        zw::test::advance(2000);
        // Rows 5 to 570 are kept: 576 less 5 at each end leaves 566. They are taken at the same
        // clock time as the freeze that follows.
        const Frame whole = rows_of(camera_frame(768, 576), 5, 566);
        ASSERT_EQ(e_.F10(0), 1);
        EXPECT_TRUE(still_shown());
        EXPECT_EQ(difference(frozen(), mirror ? mirrored(whole) : whole), "");
        const auto log = camtest::camera_log("DigicamUsb.dll");
        // The last call in the log shows the mode the camera is left in once the image is frozen.
        EXPECT_EQ(log.back(), "ModeManu");
        close();
    }
}

// The format dialog lists the camera's formats as "%d x %d" with the
// selected one chosen, checks the focus mode and shows the firmware; OK
// applies a new format and focus and restarts video, Escape restarts video
// with nothing changed.
TEST_F(LiveTest, UsbFormatDialogAppliesOrLeavesTheFormatAndRestartsVideo) {
    struct Case {
        int button;
        std::uint32_t width;
        std::vector<std::string> settings_calls;
    };
    // Both rounds make the same choices in the dialog and differ only in the button, so with
    // Escape the width of 768 and the empty call list show that the choices were dropped.
    for (const Case& c :
         {Case{IDOK, 1280, {"SetVideoFormatSel 2", "SetAutofocus 1"}}, Case{IDCANCEL, 768, {}}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(open(Installation::Usb));
        zw::test::advance(50);
        ASSERT_EQ(e_.F10(1), 1);
        zw::test::advance(100);
        camtest::clear_camera_log("DigicamUsb.dll");
        std::vector<std::string> items;
        int checked = 0;
        std::string firmware;
        // The callback has to be in place before the command that opens the dialog. It writes into
        // locals of this round, so it is taken away again once the command has returned.
        zw::test::on_dialog_shown([&](HWND d) {
            HWND list = GetDlgItem(d, 101);
            for (int i = 0; i < SendMessage(list, CB_GETCOUNT, 0, 0); ++i) {
                char text[32] = {};
                SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
                items.push_back(text);
            }
            // The selected index goes at the end of the same list, so one comparison checks both
            // the entries and the choice.
            items.push_back("selected " + std::to_string(SendMessage(list, CB_GETCURSEL, 0, 0)));
            for (int id : {102, 103, 104})
                if (IsDlgButtonChecked(d, id)) checked = id;
            char text[80] = {};
            GetDlgItemText(d, 105, text, sizeof text);
            firmware = text;
            // Setting the selection by message sends the dialog no change notice. Index 2 is 1280
            // x 720, the format expected after OK.
            SendMessage(list, CB_SETCURSEL, 2, 0);
            // Moves the focus choice from 104, checked at the start, to 103, which OK must pass on
            // as "SetAutofocus 1".
            CheckRadioButton(d, 102, 104, 103);
            // Posted and not sent, so the button is handled after this callback has returned and
            // not in the middle of it.
            PostMessage(d, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
            return true;
        });
        SendMessage(dialog_, WM_COMMAND, 502, 0);
        zw::test::on_dialog_shown({});
        EXPECT_EQ(items,
                  (std::vector<std::string>{"640 x 480", "768 x 576", "1280 x 720", "selected 1"}));
        EXPECT_EQ(checked, 104); // the camera starts in automatic focus
        EXPECT_EQ(firmware, " Version 1.31 - Protocol 1.2 - T: 3 - DCam 4A.07");
        EXPECT_EQ(zw::video::camera_settings().width, c.width);
        // Video is halted before any setting changes and started after the last one, so the
        // settings calls must lie between the two mode calls. After Escape the two follow each
        // other directly.
        std::vector<std::string> expected{"ModeManu"};
        expected.insert(expected.end(), c.settings_calls.begin(), c.settings_calls.end());
        expected.push_back("ModeAuto");
        std::vector<std::string> calls;
        // The synchronisation calls come in between and are left out, as only the order of the
        // others is tested.
        for (const auto& line : camtest::camera_log("DigicamUsb.dll"))
            if (line != "SynchroImage") calls.push_back(line);
        // Calls made after the restart are cut off. The smaller of the two sizes is taken so that
        // a log that is too short is not filled up with empty lines and fails as it stands.
        calls.resize(std::min(calls.size(), expected.size()));
        EXPECT_EQ(calls, expected);
        close();
    }
}

// The source dialog's trackbars send the five bytes at every step: the
// brightness thumb at -128 as 0x80, a right arrow at 255 keeps 255;
// "Defaut" then "Annuler" leaves the camera at its defaults; no hue
// trackbar when the camera has no hue control.
TEST_F(LiveTest, UsbSourceDialogSendsTheBytesOfEachStep) {
    for (const bool no_hue : {false, true}) {
        SCOPED_TRACE(no_hue);
        ASSERT_TRUE(open(Installation::Usb));
        zw::video::set_value("DigicamUsb.dll", "NoHue", no_hue ? "1" : "0");
        // The order is that of the bytes sent: brightness, contrast, the two saturations and hue.
        // The ids 107, 106, 109, 111 and 108 are read in the same order further down.
        zw::video::set_controls({5, 90, 80, 70, 3});
        zw::test::advance(50);
        camtest::clear_camera_log("DigicamUsb.dll");
        bool hue_shown = false;
        std::vector<int> positions;
        zw::test::on_dialog_shown([&](HWND d) {
            // Both the trackbar and the control with id -2 must be visible to count as shown.
            hue_shown = IsWindowVisible(GetDlgItem(d, 108)) && IsWindowVisible(GetDlgItem(d, -2));
            for (int id : {107, 106, 109, 111, 108})
                positions.push_back(static_cast<int>(SendDlgItemMessage(d, id, TBM_GETPOS, 0, 0)));
            // Sends what a trackbar would send its parent: the code in the low word, the thumb
            // position in the high word and the trackbar's handle as the last parameter.
            auto scroll = [&](int id, int code, int position = 0) {
                SendMessage(d, WM_HSCROLL, MAKEWPARAM(code, position),
                            static_cast<LPARAM>(GetDlgItem(d, id).value));
            };
            scroll(107, TB_THUMBTRACK, 0x80);
            scroll(106, TB_BOTTOM);
            // The contrast already stands at 255, so this step changes nothing, yet the five bytes
            // are sent once more.
            scroll(106, TB_LINEDOWN);
            // One page is 25 here: the third value goes from 80 to 55.
            scroll(109, TB_PAGEUP);
            SendMessage(d, WM_COMMAND, 110, 0);
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        SendMessage(dialog_, WM_COMMAND, 501, 0);
        zw::test::on_dialog_shown({});
        EXPECT_EQ(hue_shown, !no_hue);
        EXPECT_EQ(positions, (std::vector<int>{5, 90, 80, 70, 3}));
        std::vector<std::string> sent;
        // 17 characters are "SetVideoSettings" and the space behind it, which leaves the five
        // numbers.
        for (const auto& line : camtest::camera_log("DigicamUsb.dll"))
            if (line.starts_with("SetVideoSettings")) sent.push_back(line.substr(17));
        // Six lines for six actions: thumb, bottom, line down, page up, defaults and cancel. The
        // last two are equal, because cancelling sends the defaults again and does not bring back
        // the values from before the dialog.
        EXPECT_EQ(sent, (std::vector<std::string>{"128 90 80 70 3", "128 255 80 70 3",
                                                  "128 255 80 70 3", "128 255 55 70 3",
                                                  "0 100 100 100 0", "0 100 100 100 0"}));
        EXPECT_EQ(zw::video::camera_settings().controls.contrast, 100);
        close();
    }
}

// A camera library without the settings and format functions: the source
// dialog starts from the hardware file's "HARDWARE" values, the format
// dialog lists nothing.
TEST_F(LiveTest, UsbDialogsWithoutTheCameraFunctionsUseTheHardwareFileAndListNothing) {
    ASSERT_TRUE(open(Installation::Usb,
                     {{"Withhold", "TKDIGICAM_USB_GetVideoSettings,TKDIGICAM_USB_GetVideoFormatSel,"
                                  "TKDIGICAM_USB_GetVideoFormatInfo"}}));
    // Without "digicam.dll" or "Tkcap3.dll" installed the hardware file is
    // the one beside the library.
    const std::string hardware = "C:\\CAM\\TKCAP.INI";
    // Written after the library is open and before the dialog is, so the values can only arrive if
    // the file is read from then on. The brightness is negative to check that its sign survives.
    for (const auto& [key, value] :
         {std::pair{"BRIGHT", "-20"}, {"CONTRAST", "140"}, {"SAT_U", "30"}, {"SAT_V", "200"}, {"HUE", "9"}})
        WritePrivateProfileString("HARDWARE", key, value, hardware.c_str());
    zw::test::advance(50);
    std::vector<int> positions;
    // -1 cannot come from an empty list, so the 0 expected at the end also proves that the format
    // dialog was opened.
    int formats = -1;
    zw::test::on_dialog_shown([&](HWND d) {
        // One callback serves both dialogs; the control with id 101, the format list, tells them
        // apart.
        if (GetDlgItem(d, 101))
            formats = static_cast<int>(SendDlgItemMessage(d, 101, CB_GETCOUNT, 0, 0));
        else
            for (int id : {107, 106, 109, 111, 108})
                positions.push_back(static_cast<int>(SendDlgItemMessage(d, id, TBM_GETPOS, 0, 0)));
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    SendMessage(dialog_, WM_COMMAND, 501, 0);
    SendMessage(dialog_, WM_COMMAND, 502, 0);
    zw::test::on_dialog_shown({});
    // Exactly five positions are expected, in the order bright, contrast, U, V and hue, so the
    // source dialog must have been shown just once.
    EXPECT_EQ(positions, (std::vector<int>{-20, 140, 30, 200, 9}));
    EXPECT_EQ(formats, 0);
    close();
}

} // namespace camtest_usb
