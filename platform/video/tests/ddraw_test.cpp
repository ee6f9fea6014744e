// "DDRAW.DLL" loaded from the system folder: overlay surfaces by setting,
// flip chains, the primary surface as the screen, and the overlay composed
// over the screen where the destination colour key shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/ddraw.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/video_color.h"
#include "zw/video_control.h"

namespace zw::video {
namespace {

// COLORREF keeps red in the low byte, so this is 0x030201 as a number, while a 32-bit surface
// holds the same colour as 0x010203.
constexpr COLORREF kKey = RGB(1, 2, 3);

DDPIXELFORMAT format_of(const char* name) {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    const std::string n = name;
    if (n == "YUY2" || n == "UYVY") {
        f.dwFlags = DDPF_FOURCC;
        f.dwFourCC = MAKEFOURCC(n[0], n[1], n[2], n[3]);
    } else {
        f.dwFlags = DDPF_RGB;
        f.dwRGBBitCount = n == "RGB32" ? 32 : 16;
        // RGB555 and RGB565 both have 16 bits, so the green mask tells them apart: five bits in
        // 0x03E0, six in 0x07E0. For RGB32 it stays 0.
        f.dwGBitMask = n == "RGB555" ? 0x03E0 : n == "RGB565" ? 0x07E0 : 0;
    }
    return f;
}

class DdrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        zw::test::reset();
        ASSERT_EQ(install(Installation::Vfw), "");
        // The tests count on these values: 640 by 480 for the limits of a destination, 32 bits for
        // the 4-byte pixels read and written through the primary surface.
        zw::test::set_screen(640, 480, 32);
        set_value("DDRAW.DLL", "Overlay", "1");
        module_ = LoadLibrary("DDRAW.DLL");
        ASSERT_TRUE(module_);
        auto create = (DirectDrawCreateExProc)GetProcAddress(module_, "DirectDrawCreateEx");
        ASSERT_TRUE(create);
        void* object = nullptr;
        ASSERT_EQ(create(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        dd_ = static_cast<IDirectDraw7*>(object);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd_->CreateSurface(&d, &primary_, nullptr), DD_OK);
        // A window of the key colour with a plain band across its middle.
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = CreateSolidBrush(kKey);
        wc.lpszClassName = "DdrawKeyed";
        RegisterClass(&wc);
        // The window covers x 100 to 299 and y 100 to 199 of the screen; the child made next fills
        // y 140 to 159 with a colour other than the key.
        window_ = CreateWindowEx(0, "DdrawKeyed", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 40, 200, 20, window_, nullptr,
                       nullptr, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT ended SetUp early, hence the null checks. The
        // interfaces are released before FreeLibrary, as their code lives in the DLL.
        if (back_) back_->Release();
        if (overlay_) overlay_->Release();
        if (primary_) primary_->Release();
        if (dd_) dd_->Release();
        if (window_) DestroyWindow(window_);
        FreeLibrary(module_);
        zw::test::reset();
        reset();
    }
    // Creates a flip chain of one shown surface and one back buffer and leaves them in overlay_
    // and back_. An earlier pair must be released first, since success overwrites both pointers.
    // The first failing HRESULT is returned.
    HRESULT make_overlay(const char* format, int width, int height) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_BACKBUFFERCOUNT;
        d.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = static_cast<DWORD>(height);
        d.dwBackBufferCount = 1;
        d.ddpfPixelFormat = format_of(format);
        const HRESULT hr = dd_->CreateSurface(&d, &overlay_, nullptr);
        if (FAILED(hr)) return hr;
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        return overlay_->GetAttachedSurface(&caps, &back_);
    }
    // Fills the back buffer row by row with `row`'s bytes, then flips.
    void show_rows(const std::vector<std::vector<BYTE>>& rows) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        // Rows start lPitch bytes apart, which may be more than a row's own bytes, so each is
        // copied separately.
        for (std::size_t y = 0; y < rows.size(); ++y)
            std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, rows[y].data(),
                        rows[y].size());
        // Flip refuses a locked back buffer, so Unlock has to come first.
        ASSERT_EQ(back_->Unlock(nullptr), DD_OK);
        ASSERT_EQ(overlay_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    HRESULT show_at(RECT destination, bool keyed = true) {
        DDOVERLAYFX fx{};
        fx.dwSize = sizeof fx;
        // The low and high ends of the range are equal, so a single colour is the key. It counts
        // when DDOVER_KEYDESTOVERRIDE is passed; without that flag the overlay covers the whole
        // destination.
        fx.dckDestColorkey = {0x010203, 0x010203};
        return overlay_->UpdateOverlay(
            nullptr, primary_, &destination,
            DDOVER_SHOW | (keyed ? DDOVER_KEYDESTOVERRIDE : 0) | DDOVER_DDFX, &fx);
    }

    HMODULE module_{};
    IDirectDraw7* dd_ = nullptr;
    IDirectDrawSurface7* primary_ = nullptr;
    IDirectDrawSurface7* overlay_ = nullptr;
    IDirectDrawSurface7* back_ = nullptr;
    HWND window_{};
};

// A 2 × 2 RGB32 overlay stretched over the window: each quarter shows its
// source pixel where the key colour is, the band and the desktop keep
// theirs; hidden, the key colour shows again.
TEST_F(DdrawTest, TheOverlayShowsWhereTheKeyColourIsScaledFromItsSource) {
    const COLORREF band = zw::test::screen_pixel(150, 150);
    EXPECT_NE(band, kKey);
    ASSERT_EQ(make_overlay("RGB32", 2, 2), DD_OK);
    // Bytes are blue, green, red, unused: 10, 20, 30 shows as RGB(30, 20, 10). Each source pixel
    // covers 100 by 50 screen pixels, so (290, 130) falls on the upper right one.
    show_rows({{10, 20, 30, 0, 40, 50, 60, 0}, {70, 80, 90, 0, 200, 150, 100, 0}});
    ASSERT_EQ(show_at({100, 100, 300, 200}), DD_OK);
    EXPECT_EQ(zw::test::screen_pixel(150, 150), band);
    EXPECT_EQ(zw::test::screen_pixel(120, 110), RGB(30, 20, 10));
    EXPECT_EQ(zw::test::screen_pixel(290, 130), RGB(60, 50, 40));
    EXPECT_EQ(zw::test::screen_pixel(120, 190), RGB(90, 80, 70));
    EXPECT_EQ(zw::test::screen_pixel(290, 190), RGB(100, 150, 200));
    EXPECT_EQ(zw::test::screen_pixel(50, 50), GetSysColor(COLOR_BACKGROUND));

    // Without the key the whole destination shows the overlay.
    ASSERT_EQ(show_at({100, 100, 300, 200}, false), DD_OK);
    // The point lies 50 lines down in a destination 100 high, so it takes source row 50 * 2 / 100
    // = 1, the lower one.
    EXPECT_EQ(zw::test::screen_pixel(150, 150), RGB(90, 80, 70));

    ASSERT_EQ(overlay_->UpdateOverlay(nullptr, primary_, nullptr, DDOVER_HIDE, nullptr), DD_OK);
    EXPECT_EQ(zw::test::screen_pixel(120, 110), kKey);
}

// Packed YUV overlays are shown through BT.601, each pair's chroma shared.
TEST_F(DdrawTest, PackedYuvOverlaysAreShownByBt601) {
    for (const char* format : {"YUY2", "UYVY"}) {
        SCOPED_TRACE(format);
        // Both are set to null as they are released, so that TearDown does not release them again
        // if the next creation fails.
        if (back_) back_->Release(), back_ = nullptr;
        if (overlay_) overlay_->Release(), overlay_ = nullptr;
        ASSERT_EQ(make_overlay(format, 2, 1), DD_OK);
        const BYTE y0 = 81, u = 90, y1 = 180, v = 240;
        const bool yuy2 = std::string(format) == "YUY2";
        // The same four values in two byte orders: YUY2 puts luma first, UYVY chroma first. The
        // pair shares u and v, so left and right differ in luma alone.
        show_rows({yuy2 ? std::vector<BYTE>{y0, u, y1, v} : std::vector<BYTE>{u, y0, v, y1}});
        ASSERT_EQ(show_at({100, 100, 300, 200}), DD_OK);
        const Rgb left = yuv_to_rgb({y0, u, v}), right = yuv_to_rgb({y1, u, v});
        EXPECT_EQ(zw::test::screen_pixel(110, 110), RGB(left.r, left.g, left.b));
        EXPECT_EQ(zw::test::screen_pixel(290, 110), RGB(right.r, right.g, right.b));
    }
}

TEST_F(DdrawTest, SurfacesAndOverlaysFollowTheSettings) {
    // Formats by setting; no overlay hardware at all.
    set_value("DDRAW.DLL", "Formats", "RGB565,UYVY");
    // Neither YUY2 nor RGB555 is in the list. RGB555 has as many bits as the listed RGB565, so the
    // bit count alone cannot decide.
    EXPECT_EQ(make_overlay("YUY2", 8, 8), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(make_overlay("RGB555", 8, 8), DDERR_INVALIDPIXELFORMAT);
    ASSERT_EQ(make_overlay("RGB565", 8, 8), DD_OK);
    back_->Release(), overlay_->Release();
    back_ = overlay_ = nullptr;
    set_value("DDRAW.DLL", "Overlay", "0");
    EXPECT_EQ(make_overlay("UYVY", 8, 8), DDERR_NOOVERLAYHW);
    set_value("DDRAW.DLL", "Overlay", "1");

    // A destination outside the screen is refused; a shown overlay whose
    // back buffer is locked cannot flip.
    ASSERT_EQ(make_overlay("UYVY", 8, 8), DD_OK);
    // The right and bottom edges are exclusive: 640 on a screen 640 wide is allowed, 641 is not,
    // and neither is a left edge of -1.
    EXPECT_EQ(show_at({-1, 0, 100, 100}), DDERR_INVALIDRECT);
    EXPECT_EQ(show_at({600, 400, 641, 480}), DDERR_INVALIDRECT);
    EXPECT_EQ(show_at({600, 400, 640, 480}), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(d.dwWidth, 8u);
    EXPECT_GE(d.lPitch, 16);
    // Locks do not nest: a second Lock fails without disturbing the first, one Unlock ends it, and
    // a further Unlock has nothing to end.
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(overlay_->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(back_->Unlock(nullptr), DD_OK);
    EXPECT_EQ(back_->Unlock(nullptr), DDERR_NOTLOCKED);
    // LockFails stays on to the end of the test, yet the primary surface's Lock below must still
    // succeed.
    set_value("DDRAW.DLL", "LockFails", "1");
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);

    // The primary surface: lost by setting, else the screen's own pixels.
    set_value("DDRAW.DLL", "PrimaryLost", "1");
    EXPECT_EQ(primary_->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(primary_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    set_value("DDRAW.DLL", "PrimaryLost", "0");
    ASSERT_EQ(primary_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 32u);
    auto* screen = static_cast<BYTE*>(d.lpSurface);
    std::uint32_t pixel = 0;
    // Row 120, column 120, at 4 bytes a pixel: inside the window, above its band, and away from
    // the overlay still shown at the lower right.
    std::memcpy(&pixel, screen + 120 * d.lPitch + 120 * 4, 4);
    EXPECT_EQ(pixel & 0xFFFFFF, 0x010203u) << "the window's key colour, as the screen holds it";
    const std::uint32_t red = 0xFF0000;
    std::memcpy(screen + 10 * d.lPitch + 10 * 4, &red, 4);
    ASSERT_EQ(primary_->Unlock(nullptr), DD_OK);
    EXPECT_EQ(zw::test::screen_pixel(10, 10), RGB(255, 0, 0)) << "written on the screen";

    // DirectDrawCreateEx asks for IDirectDraw7 only, and can be refused.
    auto create = (DirectDrawCreateExProc)GetProcAddress(module_, "DirectDrawCreateEx");
    // Starts non-null, so the check below proves that a refused call clears it.
    void* object = &d;
    EXPECT_EQ(create(nullptr, &object, IID_IDirectDrawSurface7, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(object, nullptr);
    set_value("DDRAW.DLL", "Create", "0");
    EXPECT_TRUE(FAILED(create(nullptr, &object, IID_IDirectDraw7, nullptr)));
}

} // namespace
} // namespace zw::video
