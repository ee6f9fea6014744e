// The USB camera back-end over the "DigicamUsb.dll" stand-in, in this
// process, on the test clock (the video window's 1 ms timer ticks every
// 10 ms): connection and live video, frames taken only while grabbing,
// the frame header and copy per width, the overlay hand-over, unplug and
// replug, the head button's notices per firmware, the memory card pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "camera_test_support.h"
#include "digicam_usb.h"
#include "library_state.h"
#include "pixel_convert.h"
#include "usb_backend.h"
#include "usb_overlay.h"
#include "win/edit.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/video_control.h"
#include "zw/video_frames.h"

namespace camcapture::usb {
namespace {

using Lines = std::vector<std::string>;
// Names both the settings that the tests change and the camera log that they read back.
constexpr const char* kModule = "DigicamUsb.dll";
constexpr UINT kNotice = WM_USER + 7;

// Global because a window procedure is a plain function with no fixture at hand. SetUp empties it
// before each test, and a test that loops over cases has to empty it itself.
std::vector<LPARAM> g_notices;
LRESULT CALLBACK ParentProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    // 2258 is the wparam that the tests hand to SetUsbButtonTarget, so a message with the same
    // number but another wparam is not counted. Only lparam is kept: 0 for freeze, 1 for live.
    if (message == kNotice && wparam == 2258) g_notices.push_back(lparam);
    return DefWindowProc(w, message, wparam, lparam);
}

// The camera's frame `n` as bottom-up 24-bit rows, mirrored on request.
std::vector<BYTE> camera_rows(std::uint64_t n, int width, int height, bool mirror = false) {
    const auto packed = zw::video::packed_camera_frame(
        n, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24, false);
    // The packed frame is a 40-byte bitmap header followed by the rows, and only the rows are
    // compared.
    std::vector<BYTE> rows(packed.begin() + 40, packed.end());
    // Swaps whole 3-byte pixels from both ends of a row towards the middle, so the byte order
    // inside a pixel stays as it was. At width 768, pixel 0 changes places with pixel 767, then 1
    // with 766.
    if (mirror)
        for (int y = 0; y < height; ++y)
            for (int a = 0, b = width - 1; a < b; ++a, --b)
                std::swap_ranges(
                    rows.begin() + y * static_cast<long>(Rgb24RowBytes(width)) + a * 3,
                    rows.begin() + y * static_cast<long>(Rgb24RowBytes(width)) + a * 3 + 3,
                    rows.begin() + y * static_cast<long>(Rgb24RowBytes(width)) + b * 3);
    return rows;
}

// Pixel blocks compared with the first difference named (a failure does not
// print megabytes).
testing::AssertionResult same_bytes(const std::vector<BYTE>& got, const std::vector<BYTE>& want) {
    // The sizes must be equal before the mismatch search, which is bounded by `got` alone and
    // would run past the end of a shorter `want`.
    if (got.size() != want.size())
        return testing::AssertionFailure() << got.size() << " bytes instead of " << want.size();
    const auto at = std::mismatch(got.begin(), got.end(), want.begin());
    if (at.first == got.end()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "byte " << (at.first - got.begin()) << " is "
                                       << int(*at.first) << " instead of " << int(*at.second);
}

class UsbBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        camtest::fresh_installation(zw::video::Installation::Usb);
        camtest::clear_camera_log(kModule);
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "UsbTestParent";
        // The result is not checked, so a class still registered from an earlier test does not
        // count as a failure.
        RegisterClass(&wc);
        parent_ = CreateWindowEx(0, "UsbTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
        g_notices.clear();
    }
    // The camera is closed while its parent window still exists, and the video window class is
    // unregistered only after the windows are gone.
    void TearDown() override {
        CloseUsbCamera();
        // Null unless the test made a debug window. A test that destroys the window itself must
        // also reset this handle.
        if (debug_) DestroyWindow(debug_);
        DestroyWindow(parent_);
        UnregisterUsbVideoClass(library().module);
        SetOverlayRenderer(nullptr);
        zw::test::reset();
    }
    void setting(const char* key, const char* value) { zw::video::set_value(kModule, key, value); }
    // Opened, then the first tick's reconnection step makes it live.
    void open_live() {
        OpenUsbCamera(parent_);
        zw::test::advance(10);
        // ASSERT returns from this helper only. The calling test carries on after a failure here,
        // so its later checks may fail as well.
        ASSERT_TRUE(UsbBackendStatus().live);
    }
    // Returns a copy, so a test can hold one picture and compare it with the buffer later. It is
    // empty while there is no format. The length is reckoned in 24-bit rows, so use it only when
    // no overlay is active, since YUY2 rows are shorter.
    std::vector<BYTE> pixels() const {
        const UsbStatus s = UsbBackendStatus();
        if (!s.pixels) return {};
        return {s.pixels, s.pixels + Rgb24RowBytes(s.width) * s.height};
    }
    Lines log_since_clear() { return camtest::camera_log(kModule); }
    // Keeps the handle so that debug_text can read the window and TearDown can destroy it.
    HWND debug_window() { return debug_ = camtest::make_debug_window(); }
    std::string debug_text() { return camtest::debug_window_text(debug_); }

    HWND parent_{};
    HWND debug_{};
};

TEST_F(UsbBackendTest, OpensAVideoWindowAndGoesLiveOnTheFirstTick) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DBWin";
    RegisterClass(&wc);
    OpenUsbCamera(parent_);
    UsbStatus s = UsbBackendStatus();
    EXPECT_TRUE(s.connected);
    EXPECT_FALSE(s.live);
    EXPECT_EQ(s.pixels, nullptr); // no format before the camera runs
    HWND video = GetUsbVideoWindow();
    ASSERT_TRUE(video);
    char name[32] = {};
    GetClassName(video, name, sizeof name);
    EXPECT_STREQ(name, kVideoWindowClass);
    EXPECT_EQ(GetParent(video), parent_);
    EXPECT_EQ(GetDlgCtrlID(video), kVideoWindowId);
    // Mouse hits fall through the video window to the parent beneath it.
    EXPECT_EQ(SendMessage(video, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    // Opening only initialises the camera and asks for one image. ModeAuto is logged only once the
    // first timer tick has run.
    EXPECT_EQ(log_since_clear(), (Lines{"Initialize 1", "SynchroImage"}));

    zw::test::advance(10);
    s = UsbBackendStatus();
    EXPECT_TRUE(s.live);
    EXPECT_TRUE(s.automatic);
    EXPECT_EQ(s.width, 768);
    EXPECT_EQ(s.height, 576);
    // A row is 768 * 3 = 2304 bytes, already a multiple of 4, so it has no padding.
    EXPECT_EQ(s.length, 2304u * 576);
    // Without an overlay the frame is described and drawn as 24-bit rows.
    EXPECT_EQ(s.header.biBitCount, 24);
    EXPECT_EQ(s.header.biCompression, static_cast<DWORD>(BI_RGB));
    ASSERT_TRUE(s.pixels);
    // The header lies in the 40 bytes directly before the pixels, so the two together form a
    // packed bitmap. The status copy must agree with it.
    EXPECT_EQ(std::memcmp(s.pixels - 40, &s.header, 40), 0);
    EXPECT_EQ(log_since_clear(),
              (Lines{"Initialize 1", "SynchroImage", "ModeAuto", "SynchroImage"}));

    // A second open keeps the connection.
    OpenUsbCamera(parent_);
    const Lines log = log_since_clear();
    // Counts only the initialisation, so other calls logged by the second open do not matter here.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Initialize 1"), 1);
}

TEST_F(UsbBackendTest, FramesAreTakenOnlyWhileGrabbingAndFollowTheMirror) {
    open_live();
    zw::test::advance(200);
    const auto idle = pixels();
    // The camera is live but RunUsbVideo has not been called, so the new buffer must still be all
    // zeros after 20 ticks.
    EXPECT_EQ(std::count(idle.begin(), idle.end(), 0), static_cast<long>(idle.size()));

    RunUsbVideo();
    EXPECT_TRUE(UsbBackendStatus().grabbing);
    zw::test::advance(100);
    // The test clock moves only in advance(), so the frame number read here still belongs to the
    // picture taken by the last tick.
    const auto n = zw::video::current_frame_number();
    EXPECT_TRUE(same_bytes(pixels(), camera_rows(n, 768, 576)));

    SetUsbMirror(1);
    // A new frame comes every 40 ms. A shorter wait could leave the unmirrored picture in the
    // buffer.
    zw::test::advance(40);
    EXPECT_TRUE(
        same_bytes(pixels(), camera_rows(zw::video::current_frame_number(), 768, 576, true)));
    SetUsbMirror(0);

    camtest::clear_camera_log(kModule);
    StopUsbVideo();
    // Copied after the stop, so whatever the stop itself does to the buffer is already in it.
    const auto stopped = pixels();
    zw::test::advance(200);
    EXPECT_TRUE(same_bytes(pixels(), stopped));
    EXPECT_FALSE(UsbBackendStatus().grabbing);
    EXPECT_EQ(log_since_clear().front(), "ModeManu");
}

// Ten rows are left out at width 768, five at each end: 576 gives 566 and 12 gives 2. A height of
// 10 is reported whole, as nothing would remain, and so is every row at width 640.
TEST_F(UsbBackendTest, HeaderAndCopyLeaveOutTheBlankRowsOfA768WideFrameOnly) {
    struct Case {
        int width, height, reported_height;
    };
    for (const Case c :
         {Case{640, 480, 480}, Case{768, 576, 566}, Case{768, 10, 10}, Case{768, 12, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        zw::video::set_format(static_cast<std::uint32_t>(c.width),
                              static_cast<std::uint32_t>(c.height), zw::video::PixelFormat::Rgb24);
        open_live();
        RunUsbVideo();
        zw::test::advance(40);
        BITMAPINFOHEADER h{};
        ASSERT_EQ(GetUsbFrameHeader(&h), 1);
        const std::size_t row = Rgb24RowBytes(c.width);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.reported_height);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biSizeImage, row * c.reported_height);

        // The 16 extra bytes are a guard: they must still hold 0xCD after the copy.
        std::vector<BYTE> out(h.biSizeImage + 16, 0xCD);
        ASSERT_EQ(CopyUsbFrameRgb(out.data()), 1);
        const auto frame = pixels();
        // For 768x576 this is (576 - 566) / 2 = 5 rows of 2304 bytes, so the copy starts 11520
        // bytes into the frame. Where no rows are left out it is 0.
        const std::size_t skip = (c.height - c.reported_height) / 2 * row;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + h.biSizeImage,
                               frame.begin() + static_cast<long>(skip)));
        EXPECT_EQ(std::count(out.end() - 16, out.end(), 0xCD), 16);
        // Without this the next open_live would keep the existing connection instead of starting
        // with the next format.
        CloseUsbCamera();
    }
}

TEST_F(UsbBackendTest, CopyNeverWritesPastTheReportedSizeWhenTheFormatGrows) {
    zw::video::set_format(640, 480, zw::video::PixelFormat::Rgb24);
    open_live();
    RunUsbVideo();
    zw::test::advance(40);
    BITMAPINFOHEADER h{};
    // The header is asked for once, before the replug, as a caller would do to size its buffer.
    // The later copy must keep to this size although the frame has grown.
    GetUsbFrameHeader(&h);
    ASSERT_EQ(h.biSizeImage, 1920u * 480);

    // Unplugged and plugged again at a larger size: new buffers.
    zw::video::plug(false);
    // Three ticks with the plug out let the back-end notice the loss before the format changes.
    zw::test::advance(30);
    zw::video::set_format(1280, 720, zw::video::PixelFormat::Rgb24);
    zw::video::plug(true);
    zw::test::advance(60);
    ASSERT_EQ(UsbBackendStatus().width, 1280);

    // Sized for the old 921600 bytes, while a 1280x720 frame holds 2764800. A copy of the whole
    // new frame would overwrite the 64 guard bytes.
    std::vector<BYTE> out(h.biSizeImage + 64, 0xCD);
    EXPECT_EQ(CopyUsbFrameRgb(out.data()), 1);
    EXPECT_EQ(std::count(out.end() - 64, out.end(), 0xCD), 64);
}

// RunUsbVideo is called once per pass, before the unplugging. The picture moving again afterwards
// shows that the grab flag outlives the lost connection.
TEST_F(UsbBackendTest, UnplugAndReplugResumeVideoWithoutReopening) {
    for (const bool reinitialise : {false, true}) {
        SCOPED_TRACE(reinitialise);
        setting("ReinitAfterReplug", reinitialise ? "1" : "0");
        open_live();
        RunUsbVideo();
        zw::test::advance(40);

        zw::video::plug(false);
        zw::test::advance(20);
        EXPECT_FALSE(UsbBackendStatus().live);
        const auto frozen = pixels();
        zw::test::advance(200);
        EXPECT_TRUE(same_bytes(pixels(), frozen));

        // Cleared while unplugged, so the log begins with the reconnection.
        camtest::clear_camera_log(kModule);
        zw::video::plug(true);
        zw::test::advance(100);
        EXPECT_TRUE(UsbBackendStatus().live);
        EXPECT_TRUE(same_bytes(pixels(), camera_rows(zw::video::current_frame_number(), 768, 576)));
        const Lines log = log_since_clear();
        // At most four entries are taken. A shorter log then fails the comparison instead of being
        // read past its end.
        const Lines head(log.begin(),
                         log.begin() + std::min<long>(4, static_cast<long>(log.size())));
        if (reinitialise)
            EXPECT_EQ(head, (Lines{"Close", "Initialize 1", "ModeAuto", "SynchroImage"}));
        else
            EXPECT_EQ(head, (Lines{"ModeAuto", "SynchroImage", "SynchroImage", "SynchroImage"}));
        CloseUsbCamera();
        camtest::clear_camera_log(kModule);
    }
}

// Each case presses the button twice, first to freeze and then to go live. Only 1.31 sends
// notices; 2.05 sends none although its number is higher. The mode change and the debug text are
// expected in every case.
TEST_F(UsbBackendTest, HeadButtonIsReportedFromFirmware131AndTracedAlways) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DBWin";
    RegisterClass(&wc);
    struct Case {
        const char* firmware;
        std::vector<LPARAM> notices;
    };
    for (const Case& c :
         {Case{"1.31", {0, 1}}, Case{"1.30", {}}, Case{"2.05", {}}, Case{"none", {}}}) {
        SCOPED_TRACE(c.firmware);
        setting("Firmware", c.firmware);
        debug_window();
        g_notices.clear();
        open_live();
        SetUsbButtonTarget(parent_, kNotice, 2258, 0);
        camtest::clear_camera_log(kModule);

        zw::video::press_button();
        zw::test::advance(20);
        EXPECT_FALSE(UsbBackendStatus().automatic);
        StopUsbVideo(); // the workstation freezes on the notice
        zw::video::press_button();
        zw::test::advance(20);
        EXPECT_TRUE(UsbBackendStatus().automatic);

        EXPECT_EQ(g_notices, c.notices);
        // A notice to go live sets the grab flag again.
        EXPECT_EQ(UsbBackendStatus().grabbing, !c.notices.empty());
        EXPECT_EQ(debug_text(),
                  "\r\nTKDIGICAM_USB_FREEZE_IMG 1 --> 0\r\nTKDIGICAM_USB_FREEZE_IMG 0 --> 1");
        const Lines log = log_since_clear();
        EXPECT_EQ(std::count(log.begin(), log.end(), "ModeManu"),
                  2); // the button's, then the freeze's
        EXPECT_EQ(std::count(log.begin(), log.end(), "ModeAuto"), 1);
        CloseUsbCamera();
        DestroyWindow(debug_);
        // Keeps TearDown from destroying the same window twice.
        debug_ = nullptr;
    }
}

TEST_F(UsbBackendTest, AnInvalidTargetDisablesTheNotice) {
    open_live();
    SetUsbButtonTarget(parent_, kNotice, 2258, 0);
    EXPECT_TRUE(UsbBackendStatus().notice_enabled);
    // Returns 1 even though the target is refused; the effect shows only in notice_enabled.
    EXPECT_EQ(SetUsbButtonTarget(HWND{}, kNotice, 2258, 0), 1);
    EXPECT_FALSE(UsbBackendStatus().notice_enabled);
    // The installation's default firmware is 1.31, which would send a notice here if the target
    // were still set.
    zw::video::press_button();
    zw::test::advance(30);
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(UsbBackendTest, NoGrabWhileTheCardDialogIsOpenNorFor50TicksAfter) {
    open_live();
    RunUsbVideo();
    zw::test::advance(40);
    SetUsbCardDialogOpen(true);
    const auto before = pixels();
    zw::test::advance(200);
    EXPECT_TRUE(same_bytes(pixels(), before));
    SetUsbCardDialogOpen(false);
    EXPECT_EQ(UsbBackendStatus().pause_ticks, kCardDialogPauseTicks);
    // 490 ms is 49 ticks of 10 ms, one short of the pause. The next 10 ms make the 50th tick,
    // which already grabs again.
    zw::test::advance(490);
    EXPECT_TRUE(same_bytes(pixels(), before));
    zw::test::advance(10);
    EXPECT_TRUE(same_bytes(pixels(), camera_rows(zw::video::current_frame_number(), 768, 576)));
}

TEST_F(UsbBackendTest, FirmwareTextPointsAndStyles) {
    open_live();
    char text[64] = "untouched";
    ASSERT_EQ(FormatUsbFirmwareText(text, sizeof text), 1);
    EXPECT_STREQ(text, " Version 1.31 - Protocol 1.2 - T: 3 - DCam 4A.07");
    // Changed while the camera is open and seen by the very next call, so the firmware text is not
    // fixed at connection.
    setting("Firmware", "none");
    std::strcpy(text, "untouched");
    EXPECT_EQ(FormatUsbFirmwareText(text, sizeof text), 0);
    EXPECT_STREQ(text, "untouched");
    setting("Firmware", "0.0");
    EXPECT_EQ(FormatUsbFirmwareText(text, sizeof text), 0);

    struct Point {
        LPARAM lparam;
        LONG x, y;
    };
    // x is the low word and y the high word, each with its sign: 0xFFFEFFFF gives 0xFFFF = -1 and
    // 0xFFFE = -2. Read as unsigned they would be 65535 and 65534.
    for (const Point p : {Point{0x00200010, 16, 32}, Point{0xFFFEFFFF, -1, -2},
                          Point{0x8000'7FFF, 32767, -32768}}) {
        const POINT got = PointFromMessage(p.lparam);
        EXPECT_EQ(got.x, p.x);
        EXPECT_EQ(got.y, p.y);
    }
    // Made with two extended styles to show that only WS_EX_NOPARENTNOTIFY is removed.
    HWND child = CreateWindowEx(WS_EX_NOPARENTNOTIFY | WS_EX_TOOLWINDOW, "Static", "", WS_CHILD, 0,
                                0, 5, 5, parent_, nullptr, nullptr, nullptr);
    ClearNoParentNotify(child);
    EXPECT_EQ(GetWindowLongPtr(child, GWL_EXSTYLE) & (WS_EX_NOPARENTNOTIFY | WS_EX_TOOLWINDOW),
              WS_EX_TOOLWINDOW);
}

// An overlay that takes the frames it is given.
struct FakeOverlay : OverlayRenderer {
    // The answer Init gives; false makes the back-end draw the frames itself.
    bool accept = true;
    BITMAPINFOHEADER header{};
    int frames = 0, releases = 0;
    RECT moved{};
    bool Init(HWND, const BITMAPINFOHEADER& h, const RECT&) override {
        header = h;
        return accept;
    }
    void ShowFrame(const BYTE*) override { ++frames; }
    void Move(const RECT& r) override { moved = r; }
    void Release() override { ++releases; }
};

TEST_F(UsbBackendTest, WithTheOverlayFramesStayYuy2AndAreHandedOutConverted) {
    FakeOverlay overlay;
    // Set before opening, because the overlay is offered the format when the camera goes live.
    SetOverlayRenderer(&overlay);
    open_live();
    UsbStatus s = UsbBackendStatus();
    ASSERT_TRUE(s.overlay);
    EXPECT_EQ(overlay.header.biBitCount, 16);
    // The four letters of the format code, the first in the lowest byte: 0x32595559.
    EXPECT_EQ(overlay.header.biCompression, DWORD{'Y' | 'U' << 8 | 'Y' << 16 | DWORD{'2'} << 24});
    EXPECT_EQ(overlay.header.biSizeImage, 1536u * 576);
    // One frame is shown on going live, before any grabbing. The count of 4 below includes it.
    EXPECT_EQ(overlay.frames, 1);

    RunUsbVideo();
    zw::test::advance(80);
    EXPECT_EQ(overlay.frames, 4); // the first tick's frame, then frames 40 and 80 ms on
    BITMAPINFOHEADER h{};
    // Callers are told of 24-bit rows although the buffer holds YUY2, because CopyUsbFrameRgb
    // converts while copying.
    GetUsbFrameHeader(&h);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(h.biHeight, 576); // no rows left out
    EXPECT_EQ(h.biSizeImage, 2304u * 576);
    std::vector<BYTE> out(h.biSizeImage), want(h.biSizeImage);
    ASSERT_EQ(CopyUsbFrameRgb(out.data()), 1);
    ConvertYuy2ToRgb24(want.data(), UsbBackendStatus().pixels, 768, 576);
    EXPECT_TRUE(same_bytes(out, want));
    // The YUY2 rows are the camera's own.
    EXPECT_NE(std::count(want.begin(), want.end(), 0), static_cast<long>(want.size()));

    MoveUsbOverlayTo(RECT{10, 20, 410, 320});
    EXPECT_EQ(overlay.moved.right, 410);
    CloseUsbCamera();
    EXPECT_EQ(overlay.releases, 1);

    overlay.accept = false; // drawn with DrawDib or GDI instead
    // The renderer is still registered, so reopening offers it the format again, and this time it
    // refuses.
    open_live();
    EXPECT_FALSE(UsbBackendStatus().overlay);
    EXPECT_EQ(UsbBackendStatus().header.biBitCount, 24);
}

} // namespace
} // namespace camcapture::usb
