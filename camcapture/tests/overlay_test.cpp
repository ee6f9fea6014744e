// The DirectDraw overlay of the USB camera over the "DDRAW.DLL" of the
// simulated display, in this process: set-up failures per capability, the
// order of overlay formats, frames written into each surface format
// (against formulas written here from the pixel definitions), the
// destination kept on the screen, the key colour, a lost primary surface
// and lock failures, and the overlay shown on the screen behind the live
// video window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "camera_test_support.h"
#include "library_state.h"
#include "overlay_formats.h"
#include "overlay_renderer.h"
#include "pixel_convert.h"
#include "usb_backend.h"
#include "win/ddraw.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/video_control.h"

namespace camcapture::usb {
namespace {

using Lines = std::vector<std::string>;
// One name serves for loading the module, for its simulated settings and for its call log, so the
// three must stay the same string.
constexpr const char* kDdraw = "DDRAW.DLL";

struct FormatCase {
    const char* name;
    DDPIXELFORMAT format;
};

// One surface pixel pair (or pixel) of blue-green-red input, from the
// definitions of the overlay formats.
std::vector<BYTE> expected_row(const std::string& format, const BYTE* bgr, int width) {
    // Computes the bytes one surface row should hold, without calling the converter under test.
    // The two packed formats emit four bytes at every even x for pixels x and x+1 and nothing at
    // odd x, so `width` must be even for them. An unknown format name gives an empty row.
    std::vector<BYTE> out;
    auto B = [&](int x) { return int{bgr[3 * x]}; };
    auto G = [&](int x) { return int{bgr[3 * x + 1]}; };
    auto R = [&](int x) { return int{bgr[3 * x + 2]}; };
    for (int x = 0; x < width; ++x) {
        if (format == "YUY2" && x % 2 == 0) {
            // Whole-number arithmetic, where each division drops the fraction towards zero before
            // 128 is added. For blue 3, green 2, red 1 the results are y = 185/100 = 1, u = 128 +
            // 57/100 = 128 and v = -43/100 + 128 = 128. The weights keep all results within 0 to
            // 255, so the casts to BYTE lose nothing.
            int y[2], u[2], v[2];
            for (int k = 0; k < 2; ++k) {
                const int p = x + k;
                y[k] = (29 * R(p) + 57 * G(p) + 14 * B(p)) / 100;
                u[k] = 128 + (-14 * R(p) - 29 * G(p) + 43 * B(p)) / 100;
                v[k] = (36 * R(p) - 29 * G(p) - 7 * B(p)) / 100 + 128;
            }
            // Each pixel keeps its own y, while the two u values and the two v values are
            // averaged, again rounding down.
            out.insert(out.end(),
                       {BYTE(y[0]), BYTE((u[0] + u[1]) / 2), BYTE(y[1]), BYTE((v[0] + v[1]) / 2)});
        } else if (format == "UYVY" && x % 2 == 0) {
            // Here the fractions are kept until the end and only the averages are floored, so
            // results can differ by one from the YUY2 branch. The same pixel (3, 2, 1) contributes
            // v = 127.57 here, where YUY2 has 128.
            double y[2], u[2], v[2];
            for (int k = 0; k < 2; ++k) {
                const int p = x + k;
                y[k] = 0.29 * R(p) + 0.57 * G(p) + 0.14 * B(p);
                u[k] = 128 - 0.14 * R(p) - 0.29 * G(p) + 0.43 * B(p);
                v[k] = 128 + 0.36 * R(p) - 0.29 * G(p) - 0.07 * B(p);
            }
            out.insert(out.end(), {BYTE(std::floor((u[0] + u[1]) / 2)), BYTE(std::floor(y[0])),
                                   BYTE(std::floor((v[0] + v[1]) / 2)), BYTE(std::floor(y[1]))});
        } else if (format == "RGB32") {
            // 0xAA is the fill that make_overlay() puts into the back buffer, so the row matches
            // only when the writer leaves the fourth byte of each pixel untouched.
            out.insert(out.end(), {BYTE(B(x)), BYTE(G(x)), BYTE(R(x)), 0xAA}); // 4th kept
        } else if (format == "RGB24") {
            out.insert(out.end(), {BYTE(B(x)), BYTE(G(x)), BYTE(R(x))});
        } else if (format == "RGB565" || format == "RGB555") {
            // Division drops the low bits of each component and multiplication moves it to its
            // place. Blue 200, green 17, red 90 in RGB565 gives 11 * 2048 + 4 * 32 + 25 = 22681,
            // or 0x5899, which is stored low byte first as 99 58.
            const int v = format == "RGB555" ? (R(x) / 8) * 1024 + (G(x) / 8) * 32 + B(x) / 8
                                             : (R(x) / 8) * 2048 + (G(x) / 4) * 32 + B(x) / 8;
            out.insert(out.end(), {BYTE(v & 0xFF), BYTE(v >> 8)});
        }
    }
    return out;
}

// Bottom-up 24-bit frame rows of `width` × `height` from a list of colours.
std::vector<BYTE> rgb_frame(int width, int height) {
    // Entries are blue, green, red. Both ends of the range are here, along with small and uneven
    // values that show up rounding differences and swapped components.
    static const BYTE colours[][3] = {{255, 255, 255}, {0, 0, 0},     {0, 0, 255},   {3, 2, 1},
                                      {200, 17, 90},   {64, 128, 32}, {1, 254, 127}, {90, 90, 91}};
    // Bytes that Rgb24RowBytes() adds beyond 3 * width stay 0xEE, so padding taken for pixels
    // would show in a comparison. Each row starts three colours further on than the one before,
    // which makes a wrong row order visible: row 0 begins with white, row 1 with (3, 2, 1).
    std::vector<BYTE> rows(Rgb24RowBytes(width) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&rows[y * Rgb24RowBytes(width) + 3 * x], colours[(x + 3 * y) % 8], 3);
    return rows;
}

// Fields not set here stay zero, biSizeImage among them, so the code under test has to work out
// the frame size from width, height and depth. The positive height marks RGB rows as bottom-up.
BITMAPINFOHEADER header_of(int width, int height, int bits, DWORD compression) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = compression;
    return h;
}

// Gives each test a fresh simulated display with overlay support switched on. Tests reach the
// renderer in two ways: through InitOverlay() and its companions, which make their own DirectDraw
// objects, or through make_overlay(), whose back buffer is handed straight to the frame writers
// and read back with back_row().
class OverlayTest : public ::testing::Test {
  protected:
    // The reset comes first because everything after it is state that it would wipe. The log is
    // cleared before the library is loaded, so a test sees only calls made from here on.
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        camtest::fresh_installation(zw::video::Installation::Usb);
        camtest::clear_camera_log(kDdraw);
        zw::test::set_screen(1024, 768, 32);
        setting("Overlay", "1");
        module_ = LoadLibrary(kDdraw);
        ASSERT_TRUE(module_);
        create_ =
            reinterpret_cast<DirectDrawCreateExProc>(GetProcAddress(module_, "DirectDrawCreateEx"));
        ASSERT_TRUE(create_);
    }
    // Runs even when SetUp() stopped at a failed assertion, hence the null checks. Interfaces are
    // released from the back buffer up to the DirectDraw object, and the library is freed only
    // after them, because their code lives in it.
    void TearDown() override {
        OverlayRelease();
        if (back_) back_->Release();
        if (surface_) surface_->Release();
        if (ddraw_) ddraw_->Release();
        if (debug_) DestroyWindow(debug_);
        FreeLibrary(module_);
        zw::test::reset();
    }
    void setting(const char* key, const char* value) { zw::video::set_value(kDdraw, key, value); }
    // Made on first use, so tests that go only through InitOverlay() have no extra DirectDraw
    // object in their log counts. If creation fails the test is marked failed but goes on, and
    // null is returned.
    IDirectDraw7* ddraw() {
        if (!ddraw_) {
            void* object = nullptr;
            EXPECT_EQ(create_(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
            ddraw_ = static_cast<IDirectDraw7*>(object);
        }
        return ddraw_;
    }
    // An overlay flip chain; `back_` is its back buffer, filled with 0xAA.
    bool make_overlay(int width, int height, const DDPIXELFORMAT& format) {
        // Overwrites `surface_` and `back_` without releasing them, so a test that calls it again
        // must release both and set them to null first. When it returns false after the first
        // step, `surface_` is still set and TearDown() releases it.
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_BACKBUFFERCOUNT;
        d.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = static_cast<DWORD>(height);
        d.dwBackBufferCount = 1;
        d.ddpfPixelFormat = format;
        if (FAILED(ddraw()->CreateSurface(&d, &surface_, nullptr))) return false;
        // GetAttachedSurface() hands out its own reference, which is why `back_` is released
        // separately from `surface_`.
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        if (FAILED(surface_->GetAttachedSurface(&caps, &back_))) return false;
        for_rows([&](BYTE* row, std::size_t bytes, int) { std::memset(row, 0xAA, bytes); });
        return true;
    }
    // Runs `f` over the back buffer's rows (bytes per row as lPitch).
    template <class F>
    void for_rows(F f) {
        // A failed lock ends only this helper, since ASSERT returns from the function it stands
        // in. The caller goes on and `f` is never called.
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        // Rows are lPitch bytes apart, which may be more than the pixels need. `f` gets the full
        // pitch, so the 0xAA fill covers the padding as well. The row pointer is valid only until
        // Unlock().
        for (DWORD y = 0; y < d.dwHeight; ++y)
            f(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, static_cast<std::size_t>(d.lPitch),
              static_cast<int>(y));
        back_->Unlock(nullptr);
    }
    // Copies the first `bytes` bytes of surface row `y`, counted from the top. `bytes` must not
    // exceed the pitch. The result is empty when the lock fails or no such row exists, so
    // comparison with a non-empty expected row then fails.
    std::vector<BYTE> back_row(int y, std::size_t bytes) {
        std::vector<BYTE> out;
        for_rows([&](BYTE* row, std::size_t, int at) {
            if (at == y) out.assign(row, row + bytes);
        });
        return out;
    }
    // Remembers the window for debug_text() and TearDown(). A second call drops the first handle,
    // so a test that needs several windows destroys each one before making the next.
    HWND debug_window() { return debug_ = camtest::make_debug_window(); }
    std::string debug_text() { return camtest::debug_window_text(debug_); }
    Lines log() { return camtest::camera_log(kDdraw); }
    // Counts only lines equal to `line` in full, so counting "DirectDrawCreateEx" does not pick up
    // "DirectDrawCreateEx failed".
    long log_count(const std::string& line) {
        const Lines l = log();
        return std::count(l.begin(), l.end(), line);
    }

    HMODULE module_{};
    DirectDrawCreateExProc create_ = nullptr;
    IDirectDraw7* ddraw_ = nullptr;
    IDirectDrawSurface7* surface_ = nullptr;
    IDirectDrawSurface7* back_ = nullptr;
    HWND debug_{};
};

// Each round changes one setting from a working set-up. The stretch cases sit on both sides of the
// limit: 1024 * 1000 / 768 is 1333, so a minimum of 1334 refuses and 1333 passes. The alignment
// cases work by division: 1024 leaves 4 over by 5 and nothing by 8, and 768 leaves 5 over by 7 and
// nothing by 256.
TEST_F(OverlayTest, EachCapabilityFailureHasItsAnswer) {
    struct Case {
        const char* key;
        const char* value;
        int check;
    };
    // A 1024-wide screen stretches a 768-wide source by 1333 thousandths.
    const Case cases[] = {
        {nullptr, nullptr, 0},       {"GetCaps", "0", -1},       {"Overlay", "0", -2},
        {"OverlayStretch", "0", -3}, {"MinStretch", "1334", -4}, {"MinStretch", "1333", 0},
        {"MaxStretch", "1000", -5},  {"MaxStretch", "1333", 0},  {"AlignSizeDest", "5", -6},
        {"AlignSizeDest", "8", 0},   {"AlignSizeSrc", "7", -7},  {"AlignSizeSrc", "256", 0},
        {"DestKey", "0", -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? std::string(c.key) + "=" + c.value : "defaults");
        // Starts each round from default settings, so the key changed by the previous case does
        // not carry over. The DirectDraw object stays the same, which means its capabilities have
        // to be read anew on each check.
        camtest::fresh_installation(zw::video::Installation::Usb);
        setting("Overlay", "1");
        if (c.key) setting(c.key, c.value);
        EXPECT_EQ(CheckOverlayCaps(ddraw()), c.check);
    }
}

TEST_F(OverlayTest, SetUpFailuresAreTracedAndReleaseWhatWasMade) {
    struct Case {
        const char* key;
        const char* value;
        int result;
        const char* trace;
    };
    // The MaxStretch value that makes CheckOverlayCaps() answer -5 comes out of InitOverlay() as
    // -2. A failed UpdateOverlay is the one case that is traced and still counts as success,
    // because the surfaces exist.
    const Case cases[] = {
        {"Create", "0", -1, "\r\nFailed to initialize DirectDraw."},
        {"MaxStretch", "1000", -2, "\r\nThe hardware doesn't support the overlay surfaces."},
        {"Formats", "RGB24", -3, "\r\nFailed to create the overlay surface."},
        {"UpdateOverlay", "0", 1, "\r\nFailed to show the overlay surface"},
    };
    const BITMAPINFOHEADER h = header_of(640, 480, 16, kFourccYuy2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        camtest::fresh_installation(zw::video::Installation::Usb);
        camtest::clear_camera_log(kDdraw);
        setting("Overlay", "1");
        setting(c.key, c.value);
        debug_window();
        RECT r{0, 0, 400, 300};
        // InitOverlay() gives the detailed result, while OverlayInit() reduces it to 1 or 0. Both
        // run in full for each case, so every trace is expected twice and the counts below are 2
        // rather than 1.
        EXPECT_EQ(InitOverlay(nullptr, h, r), c.result);
        EXPECT_EQ(OverlayInit(nullptr, h, r), c.result == 1 ? 1 : 0);
        EXPECT_EQ(debug_text(), std::string(c.trace) + c.trace);
        OverlayRelease();
        DestroyWindow(debug_);
        // Cleared so that TearDown() does not destroy the window again.
        debug_ = nullptr;
        // Whatever was made was released.
        EXPECT_EQ(log_count("DirectDrawCreateEx" + std::string(c.result == -1 ? " failed" : "")),
                  2);
        EXPECT_EQ(log_count("Release DirectDraw"), c.result == -1 ? 0 : 2);
        // Compared with each other instead of with a number, so the check holds whether the set-up
        // stopped before or after the primary surface was made.
        EXPECT_EQ(log_count("CreateSurface primary"), log_count("Release primary"));
        EXPECT_EQ(log_count("Release overlay"), c.result == 1 ? 2 : 0);
    }
}

// RGB24 is offered along with UYVY but does not appear among the attempts, so the first match is
// UYVY in fifth place.
TEST_F(OverlayTest, FormatsAreTriedInOrderAndRgbFramesMeetUyvyFifth) {
    setting("Formats", "RGB24,UYVY");
    const BITMAPINFOHEADER h = header_of(6, 2, 24, BI_RGB);
    RECT r{10, 10, 110, 60};
    ASSERT_EQ(InitOverlay(nullptr, h, r), 1);
    // The slice runs from the first refusal up to, but not including, GetAttachedSurface, which
    // follows once a surface was created. That leaves just the attempts in their order.
    const Lines l = log();
    const Lines tried(std::find(l.begin(), l.end(), "CreateSurface overlay 6x2 YUY2 refused"),
                      std::find(l.begin(), l.end(), "GetAttachedSurface"));
    EXPECT_EQ(
        tried,
        (Lines{"CreateSurface overlay 6x2 YUY2 refused", "CreateSurface overlay 6x2 RGB32 refused",
               "CreateSurface overlay 6x2 RGB565 refused",
               "CreateSurface overlay 6x2 RGB555 refused", "CreateSurface overlay 6x2 UYVY"}));
    // Frames go into the back buffer, which is flipped.
    const std::vector<BYTE> frame = rgb_frame(6, 2);
    // Cleared so that the whole log can be compared with the calls of a single frame. The exact
    // list also fixes their order: the primary is checked before the lock, and the flip comes
    // after the unlock.
    camtest::clear_camera_log(kDdraw);
    EXPECT_EQ(OverlayShowFrame(h, frame.data()), 1);
    EXPECT_EQ(log(), (Lines{"IsLost primary", "Lock back buffer", "Unlock back buffer", "Flip"}));
}

TEST_F(OverlayTest, RgbFramesGoIntoEverySurfaceFormatRowsFlipped) {
    const FormatCase formats[] = {
        {"YUY2", FourccPixelFormat(kFourccYuy2)},
        {"UYVY", FourccPixelFormat(kFourccUyvy)},
        {"RGB32", RgbPixelFormat(32, 0, 0, 0)},
        {"RGB24", RgbPixelFormat(24, 0xFF0000, 0xFF00, 0xFF)},
        {"RGB565", RgbPixelFormat(16, 0xF800, 0x07E0, 0x001F)},
        {"RGB555", RgbPixelFormat(16, 0x7C00, 0x03E0, 0x001F)},
    };
    // A width of 8 is even, as the paired formats need, and puts all eight test colours into every
    // row.
    const int width = 8, height = 3;
    const std::vector<BYTE> frame = rgb_frame(width, height);
    const BITMAPINFOHEADER h = header_of(width, height, 24, BI_RGB);
    for (const FormatCase& f : formats) {
        SCOPED_TRACE(f.name);
        // make_overlay() would overwrite these pointers. They are set to null as well, so that
        // TearDown() does not release them a second time if the next surface cannot be made.
        if (back_) back_->Release(), back_ = nullptr;
        if (surface_) surface_->Release(), surface_ = nullptr;
        ASSERT_TRUE(make_overlay(width, height, f.format));
        WriteRgbFrame(back_, h, frame.data());
        for (int y = 0; y < height; ++y) {
            // The frame is bottom-up and the surface top-down, so with height 3 surface row 0 is
            // checked against frame row 2. Only as many bytes as the pixels take are compared, not
            // the padding up to the pitch.
            const std::vector<BYTE> want =
                expected_row(f.name, frame.data() + (height - 1 - y) * Rgb24RowBytes(width), width);
            EXPECT_EQ(back_row(y, want.size()), want) << "row " << y;
        }
    }
    // Pure white (the first pixel of the bottom frame row, surface row 2).
    for (const auto& [format, white] :
         {std::pair{RgbPixelFormat(16, 0x7C00, 0x03E0, 0x001F), 0x7FFF},
          {RgbPixelFormat(16, 0xF800, 0x07E0, 0x1F), 0xFFFF}}) {
        back_->Release(), surface_->Release();
        back_ = surface_ = nullptr;
        ASSERT_TRUE(make_overlay(width, height, format));
        WriteRgbFrame(back_, h, frame.data());
        const std::vector<BYTE> row = back_row(height - 1, 2);
        // Joins the two bytes low byte first and compares them with a literal, independently of
        // expected_row(). All 15 or 16 colour bits must be set: 31 * 1024 + 31 * 32 + 31 is
        // 0x7FFF.
        EXPECT_EQ(row[0] | row[1] << 8, white);
    }
}

TEST_F(OverlayTest, Yuy2FramesAreCopiedFlippedReorderedOrConverted) {
    for (const int width : {32, 65}) { // rows of 64 and 130 bytes
        SCOPED_TRACE(width);
        const int height = 3;
        const std::size_t row_bytes = Yuy2RowBytes(width);
        std::vector<BYTE> frame(row_bytes * height);
        // The step of 7 gives a pattern that repeats only after 256 bytes, so a shifted or
        // exchanged row does not match by chance.
        for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<BYTE>(i * 7 + 3);
        const BITMAPINFOHEADER h = header_of(width, height, 16, kFourccYuy2);

        if (back_) back_->Release(), back_ = nullptr;
        if (surface_) surface_->Release(), surface_ = nullptr;
        ASSERT_TRUE(make_overlay(width, height, FourccPixelFormat(kFourccYuy2)));
        WriteYuy2Frame(back_, h, frame.data());
        for (int y = 0; y < height; ++y) {
            const BYTE* in = frame.data() + (height - 1 - y) * row_bytes;
            std::vector<BYTE> want(in, in + 2 * width);
            if (width == 65) want.push_back(0xAA); // nothing past the row's 2w bytes (pitch 144)
            EXPECT_EQ(back_row(y, want.size()), want) << "row " << y;
        }

        back_->Release(), surface_->Release();
        back_ = surface_ = nullptr;
        ASSERT_TRUE(make_overlay(width, height, FourccPixelFormat(kFourccUyvy)));
        WriteYuy2Frame(back_, h, frame.data());
        const BYTE* top = frame.data() + (height - 1) * row_bytes;
        const std::vector<BYTE> uyvy = back_row(0, 4);
        // UYVY holds the same samples with the bytes of each pair swapped. At width 32 the last
        // frame row starts at byte 128, so its first bytes 131, 138, 145, 152 must arrive as 138,
        // 131, 152, 145.
        EXPECT_EQ(uyvy, (std::vector<BYTE>{top[1], top[0], top[3], top[2]}));
    }
    // An RGB surface takes the frame converted to 24-bit rows first.
    const int width = 8, height = 2;
    std::vector<BYTE> frame(Yuy2RowBytes(width) * height);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<BYTE>(40 + i * 5);
    std::vector<BYTE> converted(Rgb24RowBytes(width) * height);
    // The expected pixels come from the library's own converter, so the check covers the path
    // through 24-bit rows and the flip, not the conversion formula. The second converted row is
    // expected in surface row 0, which shows that converting keeps the rows bottom-up.
    ConvertYuy2ToRgb24(converted.data(), frame.data(), width, height);
    back_->Release(), surface_->Release();
    back_ = surface_ = nullptr;
    ASSERT_TRUE(make_overlay(width, height, RgbPixelFormat(32, 0, 0, 0)));
    WriteYuy2Frame(back_, header_of(width, height, 16, kFourccYuy2), frame.data());
    EXPECT_EQ(back_row(0, 32),
              expected_row("RGB32", converted.data() + Rgb24RowBytes(width), width));
}

TEST_F(OverlayTest, TheDestinationIsKeptOnTheScreen) {
    struct Case {
        RECT given, shown;
    };
    // A rectangle that fits is moved and keeps its size; only one too large for the screen is cut.
    // In the third case the right edge is 76 past 1024 and the bottom 132 past 768, so the corner
    // goes from 700,600 to 624,468.
    const Case cases[] = {
        {{-20, 10, 380, 310}, {0, 10, 400, 310}},
        {{10, -5, 410, 295}, {10, 0, 410, 300}},
        {{700, 600, 1100, 900}, {624, 468, 1024, 768}},
        {{-10, 0, 1100, 300}, {0, 0, 1024, 300}}, // wider than the screen
        {{100, 100, 500, 400}, {100, 100, 500, 400}},
    };
    const BITMAPINFOHEADER h = header_of(640, 480, 16, kFourccYuy2);
    RECT start{0, 0, 10, 10};
    ASSERT_EQ(InitOverlay(nullptr, h, start), 1);
    for (const Case& c : cases) {
        RECT r = c.given;
        EXPECT_EQ(OverlayMove(h, r), 1);
        // OverlayMove() writes the corrected rectangle back through its argument, so `r` is
        // compared after the call.
        EXPECT_TRUE(EqualRect(&r, &c.shown))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        const std::string at = std::to_string(c.shown.left) + "," + std::to_string(c.shown.top) +
                               "," + std::to_string(c.shown.right) + "," +
                               std::to_string(c.shown.bottom);
        // The source rectangle is logged with its last pixel, 639,479, while the destination has
        // right and bottom edges one past the last pixel. The key 66051 is 0x010203, that is 1 *
        // 65536 + 2 * 256 + 3.
        EXPECT_EQ(log().back(), "UpdateOverlay show 0,0,639,479 at " + at + " key 66051-66051");
    }
}

TEST_F(OverlayTest, TheKeyColourIsTheScreenPixelValueAndTheScreenIsLeftAsItWas) {
    void* object = nullptr;
    ASSERT_EQ(create_(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    auto* dd = static_cast<IDirectDraw7*>(object);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
    // Taken before the matches so that the same pixel can be compared afterwards.
    const COLORREF before = zw::test::screen_pixel(0, 0);
    // COLORREF has red in the low byte, so RGB(1, 2, 3) is 0x030201, while a 32-bit screen pixel
    // has blue there. The expected values therefore show the bytes reversed: 200, 100, 50 becomes
    // 0xC86432.
    EXPECT_EQ(SurfaceColorMatch(primary, RGB(1, 2, 3)), 0x010203u);
    EXPECT_EQ(SurfaceColorMatch(primary, RGB(200, 100, 50)), 0xC86432u);
    EXPECT_EQ(SurfaceColorMatch(primary, CLR_INVALID), CLR_INVALID);
    EXPECT_EQ(zw::test::screen_pixel(0, 0), before);
    EXPECT_EQ(OverlayColorKey(), RGB(1, 2, 3));
    primary->Release();
    dd->Release();
}

// The live video window with the overlay behind it, on a 640 × 480 screen.
class LiveOverlayTest : public OverlayTest {
  protected:
    // The base goes first because it resets the simulation and sets a 1024 × 768 screen, which is
    // then replaced. The parent is a plain popup without a frame, so child positions simply add to
    // its corner at 20,30.
    void SetUp() override {
        OverlayTest::SetUp();
        zw::test::set_screen(640, 480, 32);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = CreateSolidBrush(RGB(0, 96, 160));
        wc.lpszClassName = "OverlayTestParent";
        RegisterClass(&wc);
        parent_ = CreateWindowEx(0, "OverlayTestParent", "", WS_POPUP | WS_VISIBLE, 20, 30, 440,
                                 340, nullptr, nullptr, nullptr, nullptr);
        SetOverlayRenderer(&DirectDrawOverlay());
    }
    // The camera is closed while its parent window, the renderer and the library still exist. The
    // window class goes only after its windows, since a class in use cannot be unregistered, and
    // the renderer is taken out before the base frees the library.
    void TearDown() override {
        CloseUsbCamera();
        DestroyWindow(parent_);
        UnregisterUsbVideoClass(library().module);
        SetOverlayRenderer(nullptr);
        OverlayTest::TearDown();
    }
    // The video window exists only after OpenUsbCamera() and gets its place before the video runs,
    // so the overlay is first shown at the final size. The last 40 ms let a frame arrive.
    void open_live() {
        OpenUsbCamera(parent_);
        SetWindowPos(GetUsbVideoWindow(), nullptr, 20, 20, 384, 288, SWP_NOZORDER);
        zw::test::advance(10);
        RunUsbVideo();
        zw::test::advance(40);
    }
    HWND parent_{};
};

TEST_F(LiveOverlayTest, FramesShowThroughTheKeyColourOfTheVideoWindow) {
    open_live();
    // The expected corner is the parent's 20,30 plus the child's 20,20, and the size 384 × 288
    // gives 424,338. The source is the whole 768 × 576 frame, logged with its last pixel.
    ASSERT_TRUE(UsbBackendStatus().overlay);
    // Shown where the video window is on the screen, and moved with it.
    EXPECT_EQ(log_count("UpdateOverlay show 0,0,767,575 at 40,50,424,338 key 66051-66051"), 1);
    SetWindowPos(parent_, nullptr, 60, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    MoveUsbOverlay();
    EXPECT_EQ(log().back(), "UpdateOverlay show 0,0,767,575 at 80,50,464,338 key 66051-66051");
    // Put back where it was, because the pixel checks and the stored picture below depend on the
    // first position.
    SetWindowPos(parent_, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    MoveUsbOverlay();
    // A window over the video window hides the overlay where it covers it.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(RGB(250, 240, 0));
    wc.lpszClassName = "OverlayTestCover";
    RegisterClass(&wc);
    HWND cover = CreateWindowEx(WS_EX_TOPMOST, "OverlayTestCover", "", WS_POPUP | WS_VISIBLE, 300,
                                250, 60, 40, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(zw::test::screen_pixel(310, 260), RGB(250, 240, 0));
    EXPECT_EQ(zw::test::screen_pixel(30, 40), RGB(0, 96, 160)); // the parent around it
    // Inside the video window the key colour itself must not be seen: the simulated screen shows
    // the frame in its place.
    EXPECT_NE(zw::test::screen_pixel(100, 100), RGB(1, 2, 3));
    const auto dump = zw::test::picture_dump_path("usb_overlay");
    ASSERT_TRUE(zw::test::dump_screen(dump));
    EXPECT_TRUE(zw::test::picture_matches(dump, std::filesystem::path(CAMCAPTURE_EXPECTED_DIR) /
                                                    "usb_overlay.png"));
    DestroyWindow(cover);

    // Each new camera frame is flipped onto the screen; a frame whose lock
    // fails is not written, and the flips go on.
    long flips = log_count("Flip");
    // One frame interval of the test clock, so exactly one more flip is due.
    zw::test::advance(40);
    EXPECT_EQ(log_count("Flip"), flips + 1);
    setting("LockFails", "1");
    zw::test::advance(40);
    EXPECT_EQ(log_count("Lock back buffer failed"), 1);
    // Counted from the same start as above: one flip for the good frame and one for the frame
    // whose lock failed.
    EXPECT_EQ(log_count("Flip"), flips + 2);
    setting("LockFails", "0");
    // A lost primary surface stops the updates, with no restore tried.
    setting("PrimaryLost", "1");
    // Read again after the setting changed. The 200 ms that follow would otherwise bring five
    // frames at 40 ms each.
    flips = log_count("Flip");
    zw::test::advance(200);
    EXPECT_EQ(log_count("Flip"), flips);
    EXPECT_EQ(log_count("Restore primary"), 0);

    CloseUsbCamera();
    EXPECT_EQ(log_count("UpdateOverlay hide"), 1);
    EXPECT_EQ(log_count("Release DirectDraw"), 1);
}

// With the overlay the frames stay YUY2: the header handed out describes
// the whole frame as 24-bit rows (no blank rows left out, even 768 wide)
// and the copy is the frame converted.
TEST_F(LiveOverlayTest, HeaderAndCopyDescribeTheWholeFrameConverted) {
    for (const auto& [width, height] : {std::pair{640, 480}, {768, 576}}) {
        SCOPED_TRACE(width);
        // Set before the camera is opened. The camera is closed at the end of each round, so the
        // next one opens with its own size.
        zw::video::set_format(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              zw::video::PixelFormat::Rgb24);
        open_live();
        ASSERT_TRUE(UsbBackendStatus().overlay);
        BITMAPINFOHEADER h{};
        ASSERT_EQ(GetUsbFrameHeader(&h), 1);
        EXPECT_EQ(h.biWidth, width);
        EXPECT_EQ(h.biHeight, height);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h.biSizeImage, Rgb24RowBytes(width) * height);
        std::vector<BYTE> got(h.biSizeImage), want(h.biSizeImage);
        ASSERT_EQ(CopyUsbFrameRgb(got.data()), 1);
        // The clock does not advance between the copy and this conversion, so both are meant to
        // read the same frame.
        ConvertYuy2ToRgb24(want.data(), UsbBackendStatus().pixels, width, height);
        EXPECT_EQ(got, want);
        CloseUsbCamera();
    }
}

TEST_F(LiveOverlayTest, WithoutOverlayHardwareFramesAreDrawnWithGdi) {
    setting("Overlay", "0");
    // Made before the camera is opened so that the trace written during set-up lands in it. The
    // refusal is not fatal: the stream goes on with 24-bit frames, as the header shows.
    debug_window();
    open_live();
    const UsbStatus s = UsbBackendStatus();
    EXPECT_FALSE(s.overlay);
    EXPECT_EQ(s.header.biBitCount, 24);
    EXPECT_EQ(debug_text(), "\r\nThe hardware doesn't support the overlay surfaces.");
    EXPECT_NE(zw::test::screen_pixel(100, 100), RGB(1, 2, 3));
}

} // namespace
} // namespace camcapture::usb
