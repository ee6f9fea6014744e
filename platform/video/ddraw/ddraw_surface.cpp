/*
 * Implements the surfaces and paints shown overlays onto the screen picture. A caller locks a
 * surface, writes its pixels and unlocks it; Flip exchanges front and back pixels, and
 * UpdateOverlay records where and how the front is shown. Live overlays stand in a shared set that
 * compose_overlays walks, converting and scaling each shown one into the target. One mutex guards
 * that set, the shown state and the pixel swap, and it is released before the screen is told of a
 * change, since composing takes it again.
 */
#include "ddraw_surface.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "ddraw_settings.h"
#include "overlay_rows.h"
#include "win/gdi.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/screen_composer.h"

namespace zw::ddraw {
namespace {

// Plain statics: the module may be unloaded, and its state with it.
std::set<Surface*>& overlays() {
    static std::set<Surface*> set;
    return set;
}

DDPIXELFORMAT screen_format(int bits) {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwRGBBitCount = static_cast<DWORD>(bits);
    // A palette screen has no colour masks, so they stay zero.
    if (bits == 8) {
        f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
        f.dwFlags = DDPF_RGB;
        f.dwRBitMask = 0xFF0000;
        f.dwGBitMask = 0x00FF00;
        f.dwBBitMask = 0x0000FF;
    }
    return f;
}

int bytes_per_pixel(const DDPIXELFORMAT& f) {
    // The FOURCC formats are taken as packed 4:2:2: four bytes hold two pixels.
    if (f.dwFlags & DDPF_FOURCC) return 2;
    // The lower bound of 8 bits keeps a bit count of 0 from giving a zero-sized pixel; 24 gives 3
    // bytes.
    return static_cast<int>(std::max<DWORD>(f.dwRGBBitCount, 8) / 8);
}

bool inside_screen(const RECT& r) {
    // Right and bottom are exclusive, so on a 1024-wide screen a right edge of 1024 still fits.
    // Empty and inverted rectangles fail, which later keeps a zero out of the scaling divisions.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= GetSystemMetrics(SM_CXSCREEN) && r.bottom <= GetSystemMetrics(SM_CYSCREEN);
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::uint8_t clamp_byte(int v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}
std::uint32_t pack(int r, int g, int b) {
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// BT.601 video range to RGB, as the camera's own conversion does it:
// R = (298 (Y - 16) + 409 (V - 128) + 128) >> 8 and so on, the products
// looked up.
struct Bt601Tables {
    int luma[256], red_v[256], green_u[256], green_v[256], blue_u[256];
    Bt601Tables() {
        for (int i = 0; i < 256; ++i) {
            // The rounding term 128 is put into luma, which enters each sum once. With neutral
            // chroma, Y = 16 gives 128 >> 8 = 0 and Y = 235 gives 65390 >> 8 = 255.
            luma[i] = 298 * (i - 16) + 128;
            red_v[i] = 409 * (i - 128);
            green_u[i] = -100 * (i - 128);
            green_v[i] = -208 * (i - 128);
            blue_u[i] = 516 * (i - 128);
        }
    }
    std::uint32_t rgb(int y, int u, int v) const {
        const int l = luma[y];
        // The sums can leave the byte range, as Y = 255 with neutral chroma gives 278, so each
        // channel is clamped before packing; otherwise it would spill into its neighbour.
        return pack(clamp_byte((l + red_v[v]) >> 8), clamp_byte((l + green_u[u] + green_v[v]) >> 8),
                    clamp_byte((l + blue_u[u]) >> 8));
    }
};
const Bt601Tables& bt601() {
    static const Bt601Tables tables;
    return tables;
}

// One overlay pixel as 0x00RRGGBB.
std::uint32_t overlay_pixel(const DDPIXELFORMAT& f, const BYTE* row, int x) {
    if (f.dwFlags & DDPF_FOURCC) {
        // Two pixels share one U and one V, so x is rounded down to its pair. For x = 5 the pair
        // starts at byte 8: YUY2 has Y at byte 10, U at 9 and V at 11, while UYVY has Y at 11, U
        // at 8 and V at 10.
        const BYTE* pair = row + (x & ~1) * 2;
        const bool uyvy = f.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y');
        const BYTE y = uyvy ? pair[1 + (x & 1) * 2] : pair[(x & 1) * 2];
        const BYTE u = uyvy ? pair[0] : pair[1];
        const BYTE v = uyvy ? pair[2] : pair[3];
        return bt601().rgb(y, u, v);
    }
    switch (f.dwRGBBitCount) {
    case 32:
    case 24: {
        // The bytes lie in memory as blue, green, red, hence the reversed order when packing.
        const BYTE* p = row + x * static_cast<int>(f.dwRGBBitCount / 8);
        return pack(p[2], p[1], p[0]);
    }
    case 16: {
        const unsigned v = row[x * 2] | row[x * 2 + 1] << 8;
        const bool five = f.dwGBitMask == 0x03E0;
        const unsigned r = five ? (v >> 10) & 31 : (v >> 11) & 31;
        const unsigned g = five ? (v >> 5) & 31 : (v >> 5) & 63;
        const unsigned b = v & 31;
        // The top bits are repeated in the low ones so that full intensity stays full: a 5-bit 31
        // becomes 248 | 7 = 255, and a 6-bit 63 becomes 252 | 3 = 255. A plain shift would stop at
        // 248 or 252.
        return pack(static_cast<int>(r << 3 | r >> 2),
                    static_cast<int>(five ? (g << 3 | g >> 2) : (g << 2 | g >> 4)),
                    static_cast<int>(b << 3 | b >> 2));
    }
    default:
        return 0;
    }
}

} // namespace

std::mutex& overlay_lock() {
    static std::mutex m;
    return m;
}

Surface::Surface(Kind kind, int width, int height, const DDPIXELFORMAT& format)
    : kind_(kind), width_(width), height_(height), format_(format) {
    // The primary keeps no pixels of its own; Lock borrows the screen's.
    if (kind_ != Kind::Primary) {
        // Rows padded to 16 bytes, as video memory pitches are.
        const int row = ((width_ + 1) & ~1) * bytes_per_pixel(format_);
        // The width is first made even so that the last YUV pair is whole. A YUY2 width of 9
        // counts as 10 pixels, or 20 bytes, and the pitch becomes 32.
        pitch_ = (row + 15) & ~15;
        pixels_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_), 0);
    }
}

Surface* Surface::make_primary() {
    auto screen = zw::gdi::screen_surface();
    // Without a screen surface to ask, 32 bits are assumed.
    const int bits = screen ? screen->bits_per_pixel() : 32;
    return new Surface(Kind::Primary, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                       screen_format(bits));
}

Surface* Surface::make_overlay(int width, int height, const DDPIXELFORMAT& format,
                               bool back_buffer) {
    auto* front = new Surface(Kind::Overlay, width, height, format);
    if (back_buffer) {
        front->back_.reset(new Surface(Kind::BackBuffer, width, height, format));
        // With a count of 0, the reference handed out by GetAttachedSurface is the first one.
        // Releasing it brings the count back to 0 without deleting, because
        // destroyed_on_last_release is false here; a delete would clash with the front's
        // unique_ptr.
        front->back_->refs_ = 0; // lives as long as its front buffer
    }
    // The overlay joins the set once it is complete, since a composition on another thread may
    // visit it as soon as the lock is free.
    std::lock_guard lock(overlay_lock());
    overlays().insert(front);
    return front;
}

Surface::~Surface() {
    if (kind_ == Kind::Overlay) {
        bool was_shown = false;
        {
            // Leaving the set under the lock waits for a running composition to end, so none can
            // still be reading the pixels when they are freed.
            std::lock_guard lock(overlay_lock());
            overlays().erase(this);
            was_shown = shown_;
        }
        // Told after the lock is dropped: the mutex is not recursive, so composing from within
        // this call would otherwise deadlock. The change makes the overlay vanish from the screen.
        if (was_shown) zw::win::screen_composer_changed();
    }
    // A DC the caller never gave back is returned here.
    if (dc_) ::ReleaseDC(nullptr, dc_);
    if (clipper_) clipper_->Release();
}

const char* Surface::kind_name() const {
    switch (kind_) {
    case Kind::Primary:
        return "primary";
    case Kind::Overlay:
        return "overlay";
    case Kind::BackBuffer:
        return "back buffer";
    }
    return "";
}

HRESULT Surface::Flip(IDirectDrawSurface7*, DWORD) {
    log_call("Flip");
    if (kind_ != Kind::Overlay || !back_) return DDERR_NOTFLIPPABLE;
    // A locked caller holds a pointer into one of the two buffers; swapping now would put its
    // writes on the wrong surface.
    if (locked_ || back_->locked_) return DDERR_SURFACEBUSY;
    bool shown = false;
    {
        std::lock_guard lock(overlay_lock());
        // The vectors trade storage without copying a pixel. Both have the same size, as
        // make_overlay gives front and back the same dimensions and format. Afterwards the back
        // buffer holds the picture shown before.
        pixels_.swap(back_->pixels_);
        shown = shown_;
    }
    if (shown) zw::win::screen_composer_changed();
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) {
    log_call("GetAttachedSurface");
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!back_ || !(caps->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
    // The caller gets a counted reference, but it does not keep the buffer alive: the pointer is
    // dead once the front surface goes.
    back_->AddRef();
    *surface = back_.get();
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
    log_call(std::string("GetDC ") + kind_name());
    if (!dc) return DDERR_INVALIDPARAMS;
    if (kind_ != Kind::Primary) return DDERR_UNSUPPORTED;
    if (settings().primary_lost) return DDERR_SURFACELOST;
    // One DC at a time: a second request is refused until ReleaseDC clears the first.
    if (dc_) return DDERR_SURFACEBUSY;
    dc_ = ::GetDC(nullptr);
    *dc = dc_;
    return dc_ ? DD_OK : DDERR_NODC;
}

HRESULT Surface::ReleaseDC(HDC dc) {
    log_call(std::string("ReleaseDC ") + kind_name());
    if (!dc_ || dc != dc_) return DDERR_INVALIDPARAMS;
    ::ReleaseDC(nullptr, dc_);
    dc_ = nullptr;
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
    if (!format) return DDERR_INVALIDPARAMS;
    *format = format_;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc || desc->dwSize != sizeof *desc) return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC2{};
    // The reset above wiped the size the caller had set. Pitch and pixel pointer are left out here
    // because they mean something only during a lock, and Lock adds them.
    desc->dwSize = sizeof *desc;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width_);
    desc->dwHeight = static_cast<DWORD>(height_);
    desc->ddpfPixelFormat = format_;
    switch (kind_) {
    case Kind::Primary:
        desc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE;
        break;
    case Kind::Overlay:
        desc->ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY | DDSCAPS_FRONTBUFFER |
                               (back_ ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0);
        desc->dwBackBufferCount = back_ ? 1 : 0;
        break;
    case Kind::BackBuffer:
        desc->ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY | DDSCAPS_BACKBUFFER |
                               DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        break;
    }
    return DD_OK;
}

HRESULT Surface::IsLost() {
    log_call(std::string("IsLost ") + kind_name());
    return kind_ == Kind::Primary && setting_on("PrimaryLost", false) ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Restore() {
    log_call(std::string("Restore ") + kind_name());
    // Restoring repairs nothing: the primary stays lost for as long as the setting says so. The
    // log gets a Restore line and then an IsLost line.
    return IsLost();
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
    if (!desc || desc->dwSize != sizeof *desc) return DDERR_INVALIDPARAMS;
    HRESULT hr = DD_OK;
    if (rect)
        hr = DDERR_INVALIDRECT; // whole surfaces only
    else if (locked_)
        hr = DDERR_SURFACEBUSY;
    else if (kind_ == Kind::Primary && setting_on("PrimaryLost", false))
        hr = DDERR_SURFACELOST;
    else if (kind_ != Kind::Primary && setting_on("LockFails", false))
        hr = DDERR_SURFACEBUSY;
    log_call(std::string("Lock ") + kind_name() + (FAILED(hr) ? " failed" : ""));
    if (FAILED(hr)) return hr;
    // The description is written only after the checks pass, so a refused lock leaves the caller's
    // structure untouched.
    GetSurfaceDesc(desc);
    desc->dwFlags |= DDSD_PITCH | DDSD_LPSURFACE;
    if (kind_ == Kind::Primary) {
        // Remembered for Unlock, which gets no flags and must know whether the screen may have
        // been written.
        lock_writes_ = !(flags & DDLOCK_READONLY);
        screen_ = zw::win::screen_pixels(lock_writes_);
        // The surface is not yet marked locked here, so this failure leaves nothing to unlock.
        if (!screen_) return DDERR_GENERIC;
        desc->lpSurface = screen_->row(0);
        // The pitch is measured between two rows rather than assumed, so rows stored bottom-up
        // give a negative value. A screen of a single row has no second one to measure and uses
        // the stride.
        desc->lPitch = screen_->height() > 1 ? static_cast<LONG>(screen_->row(1) - screen_->row(0))
                                             : static_cast<LONG>(screen_->stride());
    } else {
        desc->lpSurface = pixels_.data();
        desc->lPitch = pitch_;
    }
    locked_ = true;
    return DD_OK;
}

HRESULT Surface::Unlock(RECT*) {
    log_call(std::string("Unlock ") + kind_name());
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    if (kind_ == Kind::Primary) {
        // The write is reported while the screen's pixels are still held; they are let go just
        // after. A read-only lock reports nothing.
        if (lock_writes_) zw::win::screen_pixels_written();
        screen_.reset();
    } else if (kind_ == Kind::Overlay && shown_) {
        // New pixels reach the screen through this notice. A hidden overlay needs none, since
        // UpdateOverlay sends one when it is shown.
        zw::win::screen_composer_changed();
    }
    return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipper) {
    log_call(std::string("SetClipper ") + kind_name());
    // The new reference is taken before the old one is dropped. Setting the same clipper again
    // while the surface holds its last reference would otherwise destroy it in between.
    if (clipper) clipper->AddRef();
    if (clipper_) clipper_->Release();
    clipper_ = clipper;
    return DD_OK;
}

HRESULT Surface::UpdateOverlay(RECT* source, IDirectDrawSurface7* destination_surface,
                               RECT* destination, DWORD flags, DDOVERLAYFX* effects) {
    std::string line = "UpdateOverlay";
    HRESULT hr = DD_OK;
    // A null source means the whole surface.
    RECT src = source ? *source : RECT{0, 0, width_, height_};
    if (kind_ != Kind::Overlay)
        hr = DDERR_INVALIDOBJECT;
    else if (!destination_surface)
        hr = DDERR_INVALIDPARAMS;
    else if (!settings().update_overlay)
        hr = DDERR_GENERIC;
    // Rectangles and effects matter only for showing, so a plain hide may pass null for them. The
    // destination surface is required either way.
    if (SUCCEEDED(hr) && (flags & DDOVER_SHOW)) {
        if (!destination || ((flags & DDOVER_KEYDESTOVERRIDE) && !effects))
            hr = DDERR_INVALIDPARAMS;
        else if (!inside_screen(*destination) || src.left < 0 || src.top < 0 ||
                 src.left >= src.right || src.top >= src.bottom || src.right > width_ ||
                 src.bottom > height_)
            hr = DDERR_INVALIDRECT;
        else if ((flags & DDOVER_DDFX) && (!effects || effects->dwSize != sizeof *effects))
            hr = DDERR_INVALIDPARAMS;
    }
    if (flags & DDOVER_HIDE) line += " hide";
    if (flags & DDOVER_SHOW) {
        line += " show " + rect_text(src);
        if (destination) line += " at " + rect_text(*destination);
        if (effects && (flags & DDOVER_KEYDESTOVERRIDE))
            line += " key " + std::to_string(effects->dckDestColorkey.dwColorSpaceLowValue) + "-" +
                    std::to_string(effects->dckDestColorkey.dwColorSpaceHighValue);
    }
    log_call(line + (FAILED(hr) ? " failed" : ""));
    // Nothing has been stored up to this point, so a refused call leaves the overlay shown or
    // hidden as it was.
    if (FAILED(hr)) return hr;
    {
        std::lock_guard lock(overlay_lock());
        // Hide is applied before show, so a call with both flags leaves the overlay shown.
        if (flags & DDOVER_HIDE) shown_ = false;
        if (flags & DDOVER_SHOW) {
            shown_ = true;
            source_ = src;
            destination_ = *destination;
            // Each show sets the keying anew: without the flag the overlay covers its whole
            // destination, even if an earlier call had used a key.
            keyed_ = (flags & DDOVER_KEYDESTOVERRIDE) != 0;
            if (keyed_) key_ = effects->dckDestColorkey;
        }
    }
    zw::win::screen_composer_changed();
    return DD_OK;
}

void Surface::compose_overlays(zw::gdi::Surface& target, const RECT& area) {
    // Held for the whole walk, so no overlay can be destroyed, flipped or moved halfway through
    // the picture.
    std::lock_guard lock(overlay_lock());
    for (const Surface* s : overlays())
        if (s->shown_) s->compose_over(target, area);
}

// Where the target shows the key colour inside the destination, the front
// buffer shows instead, scaled from the source rectangle. Each source row is
// converted once, for every destination row it lands on.
void Surface::compose_over(zw::gdi::Surface& target, const RECT& area) const {
    // The rows are written as 32-bit pixels below, so a target of another depth is left without
    // overlays.
    if (target.bits_per_pixel() != 32) return;
    // Clips the destination to the part the target covers; the target's first pixel is the screen
    // point at area's left and top.
    const int x0 = std::max(destination_.left, area.left);
    const int y0 = std::max(destination_.top, area.top);
    const int x1 = std::min<int>(destination_.right, area.left + target.width());
    const int y1 = std::min<int>(destination_.bottom, area.top + target.height());
    // The scale uses the unclipped rectangles, so a partial repaint picks the same source pixels
    // as a full one. With source 0..200 on destination 100..500, column 300 reads source column
    // 200 * 200 / 400 = 100 wherever the clip begins.
    const long dw = destination_.right - destination_.left,
               dh = destination_.bottom - destination_.top;
    const long sw = source_.right - source_.left, sh = source_.bottom - source_.top;
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    // The source column of every destination column, once; they never
    // decrease, so the columns used run from the first to the last.
    std::vector<int> columns(static_cast<std::size_t>(n));
    for (int x = x0; x < x1; ++x)
        columns[static_cast<std::size_t>(x - x0)] =
            static_cast<int>(source_.left + (x - destination_.left) * sw / dw);
    const int first = columns.front(), end = columns.back() + 1;
    // As many source columns as destination columns means that each step is exactly one, so the
    // row can be laid straight without the column table. A 320-wide source on 640 columns gives
    // 320 against 640 and takes the other path.
    const bool one_to_one = end - first == n;
    const bool yuy2 =
        (format_.dwFlags & DDPF_FOURCC) && format_.dwFourCC == MAKEFOURCC('Y', 'U', 'Y', '2');
    const bool uyvy =
        (format_.dwFlags & DDPF_FOURCC) && format_.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y');
    // Indexed by source column; whole YUV pairs are converted.
    std::vector<std::uint32_t> converted(static_cast<std::size_t>(end) + 2);
    const std::uint32_t low = key_.dwColorSpaceLowValue, high = key_.dwColorSpaceHighValue;
    // No source row is negative, so -1 forces the first one to be converted.
    long converted_row = -1;
    for (int y = y0; y < y1; ++y) {
        // With 240 source rows on 480 destination rows, offsets 0 and 1 both give row 0, which is
        // converted for the first and reused for the second.
        const long sy = source_.top + (y - destination_.top) * sh / dh;
        if (sy != converted_row) {
            const BYTE* row = pixels_.data() + sy * pitch_;
            if (yuy2 || uyvy) {
                yuv_row_to_rgb(row, first, end, uyvy, converted.data());
            } else {
                for (int c = first; c < end; ++c)
                    converted[static_cast<std::size_t>(c)] = overlay_pixel(format_, row, c);
            }
            converted_row = sy;
        }
        // Screen coordinates become target coordinates by subtracting area's origin.
        auto* out = reinterpret_cast<std::uint32_t*>(target.row(y - area.top)) + (x0 - area.left);
        // The straight path starts at the first source column used, while the column table holds
        // absolute source columns and so needs the start of the buffer.
        if (one_to_one)
            lay_row(out, converted.data() + first, n, keyed_, low, high);
        else
            lay_row_columns(out, converted.data(), columns.data(), n, keyed_, low, high);
    }
}

} // namespace zw::ddraw
