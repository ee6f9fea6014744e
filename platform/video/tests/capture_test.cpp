// "avicap32.dll" and "MSVFW32.DLL" loaded from the system folder, as the
// camera library loads them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "packed_dib.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/vfw.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/video_control.h"
#include "zw/video_frames.h"

namespace zw::video {
namespace {

const std::filesystem::path kExpected = std::filesystem::path(ZW_VIDEO_TEST_DIR) / "expected";

// Loads the library and looks up two of its exports. Members are initialised in order of
// declaration, so module must stay first. A library that did not load, or a withheld export,
// leaves a null pointer for the tests to check.
struct AviCap {
    HMODULE module = LoadLibrary("avicap32.dll");
    CapCreateCaptureWindowProc create =
        module ? (CapCreateCaptureWindowProc)GetProcAddress(module, "capCreateCaptureWindowA") : nullptr;
    CapGetDriverDescriptionProc describe =
        module ? (CapGetDriverDescriptionProc)GetProcAddress(module, "capGetDriverDescriptionA") : nullptr;
    ~AviCap() {
        if (module) FreeLibrary(module);
    }
};

// Each test starts from reset settings, the test clock and a 96 by 72 RGB24 camera. That width
// gives 24-bit rows of 288 bytes, a multiple of 4, so they need no padding and picture sizes are
// plain products.
class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        zw::test::reset();
        zw::test::use_test_clock();
        ASSERT_EQ(install(Installation::Vfw), "");
        set_format(96, 72, PixelFormat::Rgb24);
    }
    void TearDown() override {
        // The window goes before cap_, because its capture child runs code in the library that
        // cap_ unloads.
        if (window_) DestroyWindow(window_);
        window_ = {};
        cap_.reset();
        zw::test::reset();
        reset();
    }
    // A capture window under a hidden parent, connected to driver 0. The
    // library stays loaded until the windows are gone.
    HWND connected(const DriverSettings& driver) {
        set_driver(0, driver);
        // A second call replaces the windows but keeps the library, so a loop can go through
        // several drivers.
        if (window_) DestroyWindow(window_);
        if (!cap_) cap_ = std::make_unique<AviCap>();
        AviCap& cap = *cap_;
        window_ = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        HWND w = cap.create("", WS_CHILD | WS_VISIBLE, 0, 0, 96, 72, window_, 1000);
        EXPECT_TRUE(SendMessage(w, WM_CAP_DRIVER_CONNECT, 0, 0));
        return w;
    }
    std::unique_ptr<AviCap> cap_;
    HWND window_{};
};

DriverSettings driver(std::string name) {
    DriverSettings d;
    d.present = true;
    d.name = std::move(name);
    return d;
}

TEST_F(CaptureTest, DriversAnswerFromTheSettings) {
    set_driver(0, driver("BT848 Capture"));
    auto refusing = driver("Broken Capture");
    refusing.connects = false;
    set_driver(1, refusing);
    auto versioned = driver("Third");
    versioned.version = "Version 4.2";
    set_driver(3, versioned);
    AviCap cap;
    ASSERT_TRUE(cap.create && cap.describe);
    HWND parent = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    HWND w = cap.create("", WS_CHILD, 0, 0, 10, 10, parent, 1000);
    // Indexes 0, 1 and 3 are set: 1 can be described yet refuses to connect, 2 is a gap that must
    // not hide 3, and 9 and 10 have no driver.
    const struct {
        UINT index;
        bool described, connects;
        const char* name;
    } table[] = {{0, true, true, "BT848 Capture"}, {1, true, false, "Broken Capture"}, {2, false, false, ""},
                 {3, true, true, "Third"},         {9, false, false, ""},               {10, false, false, ""}};
    for (const auto& row : table) {
        // The buffers begin as "x", so a name that was never written cannot pass for the right
        // one.
        char name[256] = "x", version[256] = "x";
        EXPECT_EQ(cap.describe(row.index, name, 256, version, 256) != 0, row.described) << row.index;
        if (row.described) EXPECT_STREQ(name, row.name);
        EXPECT_EQ(SendMessage(w, WM_CAP_DRIVER_CONNECT, row.index, 0) != 0, row.connects) << row.index;
        if (row.connects) {
            char got[256] = {};
            EXPECT_TRUE(SendMessage(w, WM_CAP_DRIVER_GET_NAMEA, sizeof got, (LPARAM)got));
            EXPECT_STREQ(got, row.name);
            EXPECT_TRUE(SendMessage(w, WM_CAP_DRIVER_DISCONNECT, 0, 0));
        }
    }
    // Eight bytes hold the seven letters of "Version" and the terminator; the rest, " 4.2", is
    // lost.
    char version[8] = {};
    SendMessage(w, WM_CAP_DRIVER_CONNECT, 3, 0);
    EXPECT_TRUE(SendMessage(w, WM_CAP_DRIVER_GET_VERSIONA, sizeof version, (LPARAM)version));
    EXPECT_STREQ(version, "Version") << "cut to the buffer, terminated";
    DestroyWindow(parent);
}

std::vector<std::uint8_t> g_callback_bits;
int g_callbacks = 0;
LRESULT remember_frame(HWND, LPVIDEOHDR header) {
    ++g_callbacks;
    g_callback_bits.assign(header->lpData, header->lpData + header->dwBytesUsed);
    return 1;
}

TEST_F(CaptureTest, MessagesFollowEachDriverSetting) {
    struct Row {
        int bits;
        bool overlay, refuse_format, source_dialog;
    };
    // Each flag is both on and off across the four depths, and overlay and refuse_format meet in
    // all four combinations.
    for (const Row row : {Row{8, false, false, true}, Row{16, true, false, false}, Row{24, false, true, true},
                          Row{32, true, true, false}}) {
        SCOPED_TRACE(row.bits);
        auto d = driver("Capture");
        d.bits = row.bits;
        d.overlay = row.overlay;
        d.refuse_format = row.refuse_format;
        d.source_dialog = row.source_dialog;
        HWND w = connected(d);

        CAPDRIVERCAPS caps{};
        ASSERT_TRUE(SendMessage(w, WM_CAP_DRIVER_GET_CAPS, sizeof caps, (LPARAM)&caps));
        EXPECT_EQ(caps.fHasOverlay != 0, row.overlay);
        EXPECT_EQ(caps.fHasDlgVideoSource != 0, row.source_dialog);

        // A null buffer asks for the size: a 40-byte header and, for 8 bits, 256 colours of 4
        // bytes, 1064 in all.
        const LRESULT format_size = SendMessage(w, WM_CAP_GET_VIDEOFORMAT, 0, 0);
        EXPECT_EQ(format_size, row.bits == 8 ? 40 + 1024 : 40);
        std::vector<std::uint8_t> format(static_cast<std::size_t>(format_size));
        EXPECT_EQ(SendMessage(w, WM_CAP_GET_VIDEOFORMAT, format.size(), (LPARAM)format.data()), format_size);
        BITMAPINFOHEADER h;
        std::memcpy(&h, format.data(), sizeof h);
        EXPECT_EQ(h.biWidth, 96);
        EXPECT_EQ(h.biBitCount, row.bits);

        h.biWidth = 64, h.biHeight = 48;
        EXPECT_EQ(SendMessage(w, WM_CAP_SET_VIDEOFORMAT, sizeof h, (LPARAM)&h) != 0, !row.refuse_format);
        // Asked again, since h still holds the request: a refusing driver must report the old 96,
        // and the comparison further down takes its size from h.
        SendMessage(w, WM_CAP_GET_VIDEOFORMAT, sizeof h, (LPARAM)&h);
        EXPECT_EQ(h.biWidth, row.refuse_format ? 96 : 64);

        EXPECT_EQ(SendMessage(w, WM_CAP_SET_OVERLAY, TRUE, 0) != 0, row.overlay);
        // The answer is queued before the message, because sending the message runs the dialog.
        // Rows without a dialog queue none, so no answer is left over for a later one.
        if (row.source_dialog) zw::test::answer_dialog("#100", IDCANCEL);
        EXPECT_EQ(SendMessage(w, WM_CAP_DLG_VIDEOSOURCE, 0, 0) != 0, row.source_dialog);

        // The grab calls the frame callback before it returns, with the
        // camera's frame in the driver's format; the copy is a CF_DIB of
        // exactly header, colours and rows.
        g_callbacks = 0;
        SendMessage(w, WM_CAP_SET_CALLBACK_FRAME, 0, (LPARAM)&remember_frame);
        ASSERT_TRUE(SendMessage(w, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
        EXPECT_EQ(g_callbacks, 1);
        // The frame number comes from the test clock, which is not advanced between the grab and
        // this line, so both use the same frame.
        const auto expected = packed_camera_frame(current_frame_number(), static_cast<std::uint32_t>(h.biWidth),
                                                  static_cast<std::uint32_t>(h.biHeight), row.bits, false);
        // The image rows are the tail of the packed frame. At 64 by 48 and 8 bits they are 3072
        // bytes of 4136, so offset is 1064; the callback is given the rows without header or
        // colours.
        const auto offset = expected.size() - packed_dib::image_size(h);
        EXPECT_EQ(g_callback_bits, std::vector<std::uint8_t>(expected.begin() + std::ptrdiff_t(offset), expected.end()));

        ASSERT_TRUE(SendMessage(w, WM_CAP_EDIT_COPY, 0, 0));
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL dib = GetClipboardData(CF_DIB);
        ASSERT_TRUE(dib);
        EXPECT_EQ(GlobalSize(dib), expected.size());
        EXPECT_EQ(std::memcmp(GlobalLock(dib), expected.data(), expected.size()), 0);
        GlobalUnlock(dib);
        CloseClipboard();
    }
}

TEST_F(CaptureTest, InterlacedDriverTakesOddRowsFromTheNextField) {
    auto d = driver("Interlaced");
    d.interlaced = true;
    HWND w = connected(d);
    SendMessage(w, WM_CAP_SET_CALLBACK_FRAME, 0, (LPARAM)&remember_frame);
    SendMessage(w, WM_CAP_GRAB_FRAME, 0, 0);
    const std::uint64_t n = current_frame_number();
    const auto now = packed_camera_frame(n, 96, 72, 24, false), next = packed_camera_frame(n + 1, 96, 72, 24, false);
    const std::size_t stride = 96 * 3, header = 40;
    for (std::size_t top_row : {0u, 1u, 2u, 71u}) {
        // Rows are stored bottom first, so top row 0 of 72 starts at 71 * 288 = 20448. The
        // callback's bytes have no header, while the packed frame has 40 bytes before its rows.
        const std::size_t at = (71 - top_row) * stride;
        const auto& source = top_row % 2 ? next : now;
        EXPECT_EQ(std::memcmp(&g_callback_bits[at], &source[header + at], stride), 0) << top_row;
    }
}

TEST_F(CaptureTest, UnpluggedCameraGivesBlackFrames) {
    HWND w = connected(driver("Capture"));
    // Unplugged after the connect: the grab must still succeed and deliver a full picture of
    // zeros, 96 * 72 * 3 = 20736 bytes.
    plug(false);
    SendMessage(w, WM_CAP_SET_CALLBACK_FRAME, 0, (LPARAM)&remember_frame);
    ASSERT_TRUE(SendMessage(w, WM_CAP_GRAB_FRAME, 0, 0));
    EXPECT_EQ(g_callback_bits, std::vector<std::uint8_t>(96 * 72 * 3, 0));
}

TEST_F(CaptureTest, SourceAndFormatDialogsAreScripted) {
    HWND w = connected(driver("Capture"));
    // The script types 25 into control 101 and 120 into control 102 and accepts; the values must
    // land in the camera's own settings, not just in the capture window.
    zw::test::answer_dialog("#100", IDOK, {{101, "25"}, {102, "120"}});
    EXPECT_TRUE(SendMessage(w, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
    EXPECT_EQ(camera_settings().controls.brightness, 25);
    EXPECT_EQ(camera_settings().controls.contrast, 120);
    zw::test::answer_dialog("#200", IDOK, {{201, "320"}, {202, "240"}});
    EXPECT_TRUE(SendMessage(w, WM_CAP_DLG_VIDEOFORMAT, 0, 0));
    BITMAPINFOHEADER h{};
    SendMessage(w, WM_CAP_GET_VIDEOFORMAT, sizeof h, (LPARAM)&h);
    EXPECT_EQ(h.biWidth, 320);
    EXPECT_EQ(h.biHeight, 240);
    // No display dialog is offered, so the message returns FALSE and no scripted answer is queued
    // for it.
    EXPECT_FALSE(SendMessage(w, WM_CAP_DLG_VIDEODISPLAY, 0, 0));
}

TEST_F(CaptureTest, PreviewPaintsTheCameraAtThePreviewRate) {
    set_format(192, 144, PixelFormat::Rgb24);
    set_driver(0, driver("Capture"));
    cap_ = std::make_unique<AviCap>();
    AviCap& cap = *cap_;
    // connected() does not fit here, as its parent is hidden and this test reads the pixels of a
    // shown one. window_ takes the handle at once, so TearDown destroys it even if an ASSERT ends
    // the test early.
    HWND top = window_ = CreateWindowEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 192, 144, nullptr, nullptr, nullptr, nullptr);
    HWND w = cap.create("", WS_CHILD | WS_VISIBLE, 0, 0, 192, 144, top, 1000);
    ASSERT_TRUE(SendMessage(w, WM_CAP_DRIVER_CONNECT, 0, 0));
    // The rate is in milliseconds per frame, so advancing the clock by 40 gives one tick.
    SendMessage(w, WM_CAP_SET_PREVIEWRATE, 40, 0);
    ASSERT_TRUE(SendMessage(w, WM_CAP_SET_PREVIEW, TRUE, 0));
    UpdateWindow(top);
    zw::test::advance(40);
    EXPECT_TRUE(zw::test::window_matches(top, kExpected / "preview.png"));
    // Unplugged, the preview turns black at the next tick.
    plug(false);
    zw::test::advance(40);
    EXPECT_EQ(zw::test::window_pixel(top, 0, 0), RGB(0, 0, 0));
}

TEST_F(CaptureTest, WithheldExportsAreMissing) {
    set_value("avicap32.dll", "Withhold", "capGetDriverDescriptionA");
    // The blank after the comma has to be trimmed for the second name to match; DrawDibClose is
    // not listed and must still be found.
    set_value("MSVFW32.DLL", "Withhold", "DrawDibDraw, DrawDibOpen");
    AviCap cap;
    EXPECT_TRUE(cap.create);
    EXPECT_FALSE(cap.describe);
    HMODULE vfw = LoadLibrary("MSVFW32.DLL");
    ASSERT_TRUE(vfw);
    EXPECT_FALSE(GetProcAddress(vfw, "DrawDibDraw"));
    EXPECT_FALSE(GetProcAddress(vfw, "DrawDibOpen"));
    EXPECT_TRUE(GetProcAddress(vfw, "DrawDibClose"));
    FreeLibrary(vfw);
}

TEST_F(CaptureTest, DrawDibDrawsAsHalftoneStretchDIBits) {
    HMODULE vfw = LoadLibrary("MSVFW32.DLL");
    ASSERT_TRUE(vfw);
    auto open = (DrawDibOpenProc)GetProcAddress(vfw, "DrawDibOpen");
    auto draw = (DrawDibDrawProc)GetProcAddress(vfw, "DrawDibDraw");
    auto close = (DrawDibCloseProc)GetProcAddress(vfw, "DrawDibClose");
    ASSERT_TRUE(open && draw && close);
    auto dib = packed_camera_frame(7, 96, 72, 24, false);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());

    HDC screen = GetDC(nullptr);
    // Runs paint on a fresh 61 by 45 bitmap and returns its 2745 pixels from the top left, row by
    // row, so two ways of drawing can be compared with ==.
    auto picture = [&](auto paint) {
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 61, 45);
        HGDIOBJ old = SelectObject(dc, bitmap);
        paint(dc);
        std::vector<COLORREF> px;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 61; ++x) px.push_back(GetPixel(dc, x, y));
        // A bitmap should not be deleted while it is selected into a device context, so the old
        // one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return px;
    };
    HDRAWDIB dd = open();
    const auto by_drawdib = picture([&](HDC dc) {
        // The null bits pointer must stand for the rows after the header, and the -1 source sizes
        // for the whole picture, since the StretchDIBits call compared with this one names both
        // outright.
        EXPECT_TRUE(draw(dd, dc, 0, 0, 61, 45, h, nullptr, 0, 0, -1, -1, DDF_HALFTONE));
    });
    const auto by_stretch = picture([&](HDC dc) {
        SetStretchBltMode(dc, HALFTONE);
        StretchDIBits(dc, 0, 0, 61, 45, 0, 0, 96, 72, packed_dib::bits(h), reinterpret_cast<BITMAPINFO*>(h),
                      DIB_RGB_COLORS, SRCCOPY);
    });
    EXPECT_EQ(by_drawdib, by_stretch);
    // A source rectangle counted from the top: the marker's corner.
    const auto corner = picture([&](HDC dc) { draw(dd, dc, 0, 0, 4, 4, h, packed_dib::bits(h), 0, 0, 4, 4, 0); });
    // Counted from the bottom, the rectangle would take the lower-left corner, where there is no
    // marker.
    EXPECT_EQ(corner[0], RGB(255, 0, 0));
    EXPECT_TRUE(close(dd));
    ReleaseDC(nullptr, screen);
    FreeLibrary(vfw);
}

}  // namespace
}  // namespace zw::video
