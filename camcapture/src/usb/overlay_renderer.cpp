/*
 * Puts camera frames on the screen through a DirectDraw overlay held in the one global record `g`.
 * InitOverlay loads DirectDraw, checks the driver, creates the surfaces and shows the overlay;
 * after that each frame is written into the back surface and flipped to the front. The writers
 * choose a conversion from two facts: the frame's own format and the pixel format the driver
 * accepted for the surface. DirectDrawRenderer wraps these functions for the back-end and
 * remembers the frame header between calls. Release runs from the overlay to the primary surface,
 * then DirectDraw and its library, since each step needs what the later ones free.
 */
#include "overlay_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "overlay_formats.h"
#include "pixel_convert.h"
#include "usb_backend.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"

namespace camcapture::usb {
namespace {

constexpr int kSourceWidth = 768; // the widest camera frame the stretch is checked for

// The process's overlay state. A null pointer means "not made", and the functions below test for
// it, so a release may follow a set-up that stopped halfway.
struct Overlay {
    HMODULE ddraw_module{};
    IDirectDraw7* ddraw = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* overlay = nullptr;
    IDirectDrawSurface7* back = nullptr;
    std::vector<BYTE> converted; // a YUY2 frame as 24-bit rows, for RGB surfaces
} g;

// Clears the caller's pointer as well, so that a second release of the same object does nothing.
template <class T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// A negative biHeight marks a top-down bitmap; only the size of the height is used here, and the
// row order is left to RowMap.
int frame_height(const BITMAPINFOHEADER& h) {
    return h.biHeight < 0 ? -h.biHeight : h.biHeight;
}
// Bitmap rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3)
// & ~3 gives 16.
std::size_t source_row_bytes(const BITMAPINFOHEADER& h) {
    return (static_cast<std::size_t>(h.biBitCount / 8) * static_cast<std::size_t>(h.biWidth) + 3) &
           ~std::size_t{3};
}

// Must run before release_direct_draw, because hiding the overlay still names the primary surface
// it lies on.
void release_overlay_surface() {
    release(g.back);
    if (g.overlay) {
        g.overlay->UpdateOverlay(nullptr, g.primary, nullptr, DDOVER_HIDE, nullptr);
        release(g.overlay);
    }
}

void release_direct_draw() {
    release(g.primary);
    release(g.ddraw);
    // The library goes last: the code behind the interfaces released above lives in it.
    if (g.ddraw_module) FreeLibrary(g.ddraw_module);
    g.ddraw_module = nullptr;
}

// Leaves either a DirectDraw object with its primary surface, or nothing: each failure undoes the
// steps before it through release_direct_draw.
bool create_direct_draw() {
    g.ddraw_module = LoadLibrary("DDRAW.DLL");
    const auto create = g.ddraw_module ? reinterpret_cast<DirectDrawCreateExProc>(
                                             GetProcAddress(g.ddraw_module, "DirectDrawCreateEx"))
                                       : nullptr;
    void* object = nullptr;
    if (!create || FAILED(create(nullptr, &object, IID_IDirectDraw7, nullptr))) {
        release_direct_draw();
        return false;
    }
    g.ddraw = static_cast<IDirectDraw7*>(object);
    // Normal cooperation needs no window and leaves the display mode and the other programs'
    // windows alone.
    if (FAILED(g.ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) {
        release_direct_draw();
        return false;
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    // The primary surface is the visible screen. It serves as the overlay's destination and for
    // working out the colour key.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(g.ddraw->CreateSurface(&desc, &g.primary, nullptr))) {
        release_direct_draw();
        return false;
    }
    return true;
}

// On false, an overlay surface without its back buffer may remain in `g`; InitOverlay releases it.
bool create_overlay_surface(HWND window, const BITMAPINFOHEADER& header) {
    if (!g.ddraw || !g.primary) return false;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    desc.dwWidth = static_cast<DWORD>(header.biWidth);
    desc.dwHeight = static_cast<DWORD>(frame_height(header));
    // One back buffer: a frame is written out of sight and appears whole at the flip.
    desc.dwBackBufferCount = 1;
    // Tried in this order, and the first format the driver accepts wins. YUY2 comes first because
    // YUY2 camera frames can then be copied row by row; the two 16-bit entries differ in their
    // green mask, 6 bits against 5.
    const DDPIXELFORMAT formats[] = {
        FourccPixelFormat(kFourccYuy2),
        RgbPixelFormat(32, 0, 0, 0),
        RgbPixelFormat(16, 0xF800, 0x07E0, 0x001F),
        RgbPixelFormat(16, 0x7C00, 0x03E0, 0x001F),
        FourccPixelFormat(kFourccUyvy),
    };
    for (const DDPIXELFORMAT& format : formats) {
        desc.ddpfPixelFormat = format;
        if (SUCCEEDED(g.ddraw->CreateSurface(&desc, &g.overlay, nullptr))) break;
        g.overlay = nullptr;
    }
    if (!g.overlay) return false;
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // GetAttachedSurface adds a reference, which is why `back` is released on its own.
    if (FAILED(g.overlay->GetAttachedSurface(&caps, &g.back))) {
        g.back = nullptr;
        return false;
    }
    // Failures of the clipper are of no consequence to the overlay.
    IDirectDrawClipper* clipper = nullptr;
    if (SUCCEEDED(g.ddraw->CreateClipper(0, &clipper, nullptr))) {
        clipper->SetHWnd(0, window);
        g.overlay->SetClipper(clipper);
        // The surface holds its own reference to the clipper once it is set, so the local one can
        // go.
        clipper->Release();
    }
    return true;
}

// Keeps `r` inside the screen, its size kept where the screen allows.
void keep_on_screen(RECT& r) {
    // On a screen 1024 wide, a rectangle from 900 to 1300 becomes 624 to 1024, and one from -50 to
    // 350 becomes 0 to 400. One that is 1200 wide is cut to 0 to 1024, so the picture is then
    // squeezed rather than moved.
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    const LONG width = r.right - r.left, height = r.bottom - r.top;
    if (r.left < 0) {
        r.left = 0;
        r.right = width;
    }
    if (r.top < 0) {
        r.top = 0;
        r.bottom = height;
    }
    if (r.right > screen_w) {
        r.right = screen_w;
        r.left = std::max<LONG>(screen_w - width, 0);
    }
    if (r.bottom > screen_h) {
        r.bottom = screen_h;
        r.top = std::max<LONG>(screen_h - height, 0);
    }
}

// Serves both the first showing and later moves. `rect` is changed in place when it has to be
// pulled back onto the screen.
bool show_overlay(const BITMAPINFOHEADER& header, RECT& rect) {
    if (!g.ddraw || !g.primary || !g.overlay) return false;
    RECT source{0, 0, header.biWidth - 1, frame_height(header) - 1};
    keep_on_screen(rect);
    DDOVERLAYFX fx{};
    fx.dwSize = sizeof fx;
    // Worked out at each call, since the pixel value of a colour depends on the display's present
    // format. Low and high are the same value, so the key is one exact colour.
    const DWORD key = SurfaceColorMatch(g.primary, kOverlayColourKey);
    fx.dckDestColorkey.dwColorSpaceLowValue = key;
    fx.dckDestColorkey.dwColorSpaceHighValue = key;
    return SUCCEEDED(g.overlay->UpdateOverlay(
        &source, g.primary, &rect, DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX, &fx));
}

// A locked surface, unlocked when it goes.
class Locked {
  public:
    // A null surface is allowed and simply counts as not locked. Callers must test the object
    // before they use desc() or row().
    explicit Locked(IDirectDrawSurface7* surface) : surface_(surface) {
        desc_.dwSize = sizeof desc_;
        ok_ = surface_ && SUCCEEDED(surface_->Lock(nullptr, &desc_, DDLOCK_WAIT, nullptr));
    }
    ~Locked() {
        if (ok_) surface_->Unlock(nullptr);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    explicit operator bool() const { return ok_; }
    const DDSURFACEDESC2& desc() const { return desc_; }
    // Steps by the surface's pitch, which may be larger than the bytes of the visible pixels.
    BYTE* row(int y) const {
        return static_cast<BYTE*>(desc_.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc_.lPitch;
    }

  private:
    IDirectDrawSurface7* surface_;
    DDSURFACEDESC2 desc_{};
    bool ok_ = false;
};

// Rows the surface and the frame have in common, and the frame's row that
// goes to surface row y (the frame is bottom-up).
struct RowMap {
    // `height` is the number of rows to write, while `frame_height` is the frame's full height and
    // anchors the flip. With a 576-row frame and a 480-row surface, surface rows 0 to 479 take
    // frame rows 575 down to 96, so the picture loses its bottom and not its top.
    int width, height, frame_height;
    const BYTE* frame_row(const BYTE* pixels, std::size_t row_bytes, int y) const {
        return pixels + static_cast<std::size_t>(frame_height - 1 - y) * row_bytes;
    }
};
RowMap row_map(const DDSURFACEDESC2& d, const BITMAPINFOHEADER& h) {
    // The smaller of both sizes in each direction, so that neither the frame nor the surface is
    // overrun when they differ.
    return {std::min<int>(static_cast<int>(d.dwWidth), h.biWidth),
            std::min<int>(static_cast<int>(d.dwHeight), frame_height(h)), frame_height(h)};
}

// Takes 24-bit rows in blue, green, red order and writes them in the surface's own format, which
// is looked up from the locked description and not from what was asked for at creation.
void write_rgb_rows(const Locked& s, const BITMAPINFOHEADER& header, const BYTE* pixels) {
    const DDPIXELFORMAT& f = s.desc().ddpfPixelFormat;
    const RowMap m = row_map(s.desc(), header);
    const std::size_t row_bytes = source_row_bytes(header);
    for (int y = 0; y < m.height; ++y) {
        const BYTE* in = m.frame_row(pixels, row_bytes, y);
        BYTE* out = s.row(y);
        auto blue = [&](int x) { return int{in[x * 3]}; };
        auto green = [&](int x) { return int{in[x * 3 + 1]}; };
        auto red = [&](int x) { return int{in[x * 3 + 2]}; };
        // create_overlay_surface asks for two four-character formats, so what is not YUY2 here is
        // handled as UYVY.
        if (f.dwFlags & DDPF_FOURCC) {
            const bool yuy2 = f.dwFourCC == kFourccYuy2;
            for (int x = 0; x < m.width; x += 2) {
                // Two pixels share one U and one V. At an odd width the last pixel is paired with
                // itself.
                const int x1 = x + 1 < m.width ? x + 1 : x;
                BYTE* o = out + x * 2;
                if (yuy2) {
                    // The luma weights add up to 100, so white (255, 255, 255) gives 255. The
                    // chroma weights add up to 0, so any grey gives 128; pure red gives V = 9180 /
                    // 100 + 128 = 219.
                    auto luma = [&](int p) {
                        return (29 * red(p) + 57 * green(p) + 14 * blue(p)) / 100;
                    };
                    auto u = [&](int p) {
                        return 128 + (-14 * red(p) - 29 * green(p) + 43 * blue(p)) / 100;
                    };
                    auto v = [&](int p) {
                        return (36 * red(p) - 29 * green(p) - 7 * blue(p)) / 100 + 128;
                    };
                    o[0] = static_cast<BYTE>(luma(x));
                    // U and V are the mean of the pair, while each pixel keeps its own luma.
                    o[1] = static_cast<BYTE>((u(x) + u(x1)) / 2);
                    o[2] = static_cast<BYTE>(luma(x1));
                    o[3] = static_cast<BYTE>((v(x) + v(x1)) / 2);
                } else {
                    // The same weights in floating point; the fraction is dropped only when the
                    // byte is stored.
                    auto luma = [&](int p) {
                        return 0.29 * red(p) + 0.57 * green(p) + 0.14 * blue(p);
                    };
                    auto u = [&](int p) {
                        return 128 - 0.14 * red(p) - 0.29 * green(p) + 0.43 * blue(p);
                    };
                    auto v = [&](int p) {
                        return 128 + 0.36 * red(p) - 0.29 * green(p) - 0.07 * blue(p);
                    };
                    o[0] = static_cast<BYTE>((u(x) + u(x1)) / 2);
                    o[1] = static_cast<BYTE>(luma(x));
                    o[2] = static_cast<BYTE>((v(x) + v(x1)) / 2);
                    o[3] = static_cast<BYTE>(luma(x1));
                }
            }
            continue;
        }
        switch (f.dwRGBBitCount) {
        case 32:
            // Writes three of the four bytes; the fourth keeps what the surface held.
            for (int x = 0; x < m.width; ++x) std::memcpy(out + x * 4, in + x * 3, 3);
            break;
        case 24:
            // Copies the pixels without the padding at the end of the frame's row.
            std::memcpy(out, in,
                        std::min<std::size_t>(row_bytes, static_cast<std::size_t>(m.width) * 3));
            break;
        case 16: {
            // The green mask tells the two 16-bit layouts apart. Full red becomes 31 << 10 =
            // 0x7C00 with 5 green bits and 31 << 11 = 0xF800 with 6.
            const bool five = f.dwGBitMask == 0x03E0;
            for (int x = 0; x < m.width; ++x) {
                const int value = five ? (red(x) >> 3) << 10 | (green(x) >> 3) << 5 | blue(x) >> 3
                                       : (red(x) >> 3) << 11 | (green(x) >> 2) << 5 | blue(x) >> 3;
                // The low byte goes first, as the surface's 16-bit pixels are little-endian.
                out[x * 2] = static_cast<BYTE>(value);
                out[x * 2 + 1] = static_cast<BYTE>(value >> 8);
            }
            break;
        }
        default:
            // A depth not handled above leaves the surface's rows as they were.
            break;
        }
    }
}

// Holds just the frame header, because ShowFrame and Move are not given it again. The surfaces
// themselves are in `g`, so two objects of this class would share one overlay.
class DirectDrawRenderer final : public OverlayRenderer {
  public:
    bool Init(HWND video_window, const BITMAPINFOHEADER& header, const RECT& screen_rect) override {
        header_ = header;
        // A copy, because OverlayInit may shift the rectangle to keep it on the screen.
        RECT r = screen_rect;
        return OverlayInit(video_window, header_, r) == 1;
    }
    void ShowFrame(const BYTE* pixels) override { OverlayShowFrame(header_, pixels); }
    void Move(const RECT& screen_rect) override {
        RECT r = screen_rect;
        OverlayMove(header_, r);
    }
    void Release() override { OverlayRelease(); }

  private:
    BITMAPINFOHEADER header_{};
};

} // namespace

int InitOverlay(HWND window, const BITMAPINFOHEADER& header, RECT& rect) {
    // One overlay per process: a second set-up replaces the first.
    OverlayRelease();
    if (!create_direct_draw()) {
        TraceToDebugWindow("\nFailed to initialize DirectDraw.");
        return -1;
    }
    // Checked before any overlay surface is made, while only the primary surface and DirectDraw
    // need undoing.
    if (CheckOverlayCaps(g.ddraw) < 0) {
        TraceToDebugWindow("\nThe hardware doesn't support the overlay surfaces.");
        release_direct_draw();
        return -2;
    }
    if (!create_overlay_surface(window, header)) {
        TraceToDebugWindow("\nFailed to create the overlay surface.");
        release_overlay_surface();
        release_direct_draw();
        return -3;
    }
    // A failed showing is only traced: the surfaces exist, frames can be written, and a later
    // OverlayMove tries the showing again.
    if (!show_overlay(header, rect)) TraceToDebugWindow("\nFailed to show the overlay surface");
    return 1;
}

int OverlayInit(HWND window, const BITMAPINFOHEADER& header, RECT& rect) {
    return InitOverlay(window, header, rect) == 1 ? 1 : 0;
}

int OverlayShowFrame(const BITMAPINFOHEADER& header, const BYTE* pixels) {
    // The frame is dropped without an error: the result is 1 whether or not anything was shown.
    if (!g.primary || g.primary->IsLost() != DD_OK || !g.overlay || !pixels) return 1;
    if (header.biCompression == kFourccYuy2)
        WriteYuy2Frame(g.back, header, pixels);
    else
        WriteRgbFrame(g.back, header, pixels);
    // Waits until the flip can be done. The surfaces trade their memory, so `back` again names the
    // hidden buffer for the next frame.
    g.overlay->Flip(nullptr, DDFLIP_WAIT);
    return 1;
}

int OverlayMove(const BITMAPINFOHEADER& header, RECT& rect) {
    show_overlay(header, rect);
    return 1;
}

int OverlayRelease() {
    release_overlay_surface();
    release_direct_draw();
    return 1;
}

COLORREF OverlayColorKey() {
    return kOverlayColourKey;
}

// The tests run from the general to the particular, and the sign and value of the result name the
// first one that failed.
int CheckOverlayCaps(IDirectDraw7* ddraw) {
    if (!ddraw) return -1;
    DDCAPS caps{};
    caps.dwSize = sizeof caps;
    if (FAILED(ddraw->GetCaps(&caps, nullptr))) return -1;
    if (!(caps.dwCaps & DDCAPS_OVERLAY)) return -2;
    if (!(caps.dwCaps & DDCAPS_OVERLAYSTRETCH)) return -3;
    // DirectDraw gives stretch factors in thousandths. A screen 1024 wide needs 1024 * 1000 / 768
    // = 1333, and the driver's minimum and maximum must enclose that.
    const DWORD stretch = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)) * 1000 / kSourceWidth;
    if (caps.dwMinOverlayStretch > stretch) return -4;
    if (caps.dwMaxOverlayStretch < stretch) return -5;
    const DWORD screen_w = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
    // An alignment counts only when its flag is set, and the test for zero keeps the remainder
    // from dividing by zero.
    if ((caps.dwCaps & DDCAPS_ALIGNSIZEDEST) && caps.dwAlignSizeDest &&
        screen_w % caps.dwAlignSizeDest != 0)
        return -6;
    if ((caps.dwCaps & DDCAPS_ALIGNSIZESRC) && caps.dwAlignSizeSrc &&
        kSourceWidth % caps.dwAlignSizeSrc != 0)
        return -7;
    // The overlay is shown through a destination colour key, so a driver without one is of no use
    // here.
    if (!(caps.dwCKeyCaps & DDCKEYCAPS_DESTOVERLAY)) return -8;
    return 0;
}

// Lets GDI convert the colour: it paints the top left pixel, reads back the raw value stored there
// and then restores the pixel.
DWORD SurfaceColorMatch(IDirectDrawSurface7* surface, COLORREF colour) {
    if (colour == CLR_INVALID || !surface) return CLR_INVALID;
    HDC dc{};
    COLORREF kept = CLR_INVALID;
    if (SUCCEEDED(surface->GetDC(&dc))) {
        kept = GetPixel(dc, 0, 0);
        SetPixel(dc, 0, 0, colour);
        // The device context has to go before the Lock below, since a surface cannot be locked
        // while one is held.
        surface->ReleaseDC(dc);
    }
    DWORD value = CLR_INVALID;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (SUCCEEDED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
        std::memcpy(&value, desc.lpSurface, sizeof value);
        const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
        // Four bytes were read, so on a 16-bit surface the neighbouring pixel came along; the mask
        // 0xFFFF drops it. At 32 bits there is nothing to drop, and a shift by 32 would be
        // undefined.
        if (bits < 32) value &= (DWORD{1} << bits) - 1;
        surface->Unlock(nullptr);
    }
    // Restored only when the old pixel could be read. A failed Lock leaves the result at
    // CLR_INVALID.
    if (kept != CLR_INVALID && SUCCEEDED(surface->GetDC(&dc))) {
        SetPixel(dc, 0, 0, kept);
        surface->ReleaseDC(dc);
    }
    return value;
}

void WriteYuy2Frame(IDirectDrawSurface7* surface, const BITMAPINFOHEADER& header,
                    const BYTE* pixels) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    if (!surface || FAILED(surface->GetPixelFormat(&format))) return;
    if (!(format.dwFlags & DDPF_FOURCC)) {
        // An RGB overlay takes the frame converted to 24-bit rows.
        BITMAPINFOHEADER rgb = header;
        // The header must describe the converted rows, as WriteRgbFrame takes nothing but 24-bit
        // frames.
        rgb.biBitCount = 24;
        rgb.biCompression = BI_RGB;
        const int height = frame_height(header);
        // The buffer stays in `g` between frames, so frames of an unchanged size need no new
        // allocation.
        g.converted.resize(Rgb24RowBytes(static_cast<std::size_t>(header.biWidth)) *
                           static_cast<std::size_t>(height));
        ConvertYuy2ToRgb24(g.converted.data(), pixels, header.biWidth, height);
        WriteRgbFrame(surface, rgb, g.converted.data());
        return;
    }
    const Locked s(surface);
    if (!s) return;
    const RowMap m = row_map(s.desc(), header);
    const std::size_t row_bytes = Yuy2RowBytes(static_cast<std::size_t>(header.biWidth));
    // `row_bytes` steps through the padded source rows, while `copy` covers just the pixels both
    // sides have, at 2 bytes each.
    const std::size_t copy = static_cast<std::size_t>(m.width) * 2;
    const bool uyvy = s.desc().ddpfPixelFormat.dwFourCC == kFourccUyvy;
    for (int y = 0; y < m.height; ++y) {
        const BYTE* in = m.frame_row(pixels, row_bytes, y);
        BYTE* out = s.row(y);
        if (!uyvy) {
            BlockCopy(out, in, copy);
            continue;
        }
        // UYVY holds the same samples as YUY2, each pair's bytes reordered.
        for (std::size_t x = 0; x + 1 < copy; x += 2) {
            out[x] = in[x + 1];
            out[x + 1] = in[x];
        }
    }
    EndBlockCopies();
}

void WriteRgbFrame(IDirectDrawSurface7* surface, const BITMAPINFOHEADER& header,
                   const BYTE* pixels) {
    if (header.biBitCount != 24) return;
    const Locked s(surface);
    if (s) write_rgb_rows(s, header, pixels);
}

OverlayRenderer& DirectDrawOverlay() {
    // Built at the first call and kept until the process ends, so the reference may be stored.
    static DirectDrawRenderer renderer;
    return renderer;
}

} // namespace camcapture::usb
