// The capture window's messages: driver connection, capabilities, video
// format, preview and overlay, grabs with the frame callback, copy to the
// clipboard and the driver dialogs.
#include "capture_window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "packed_dib.h"
#include "win/memory.h"
#include "zw/video_camera.h"
#include "zw/video_frames.h"

namespace avicap {
namespace {

// Turns the messages sent to a capture window into actions on the simulated camera. Each window
// has its own CaptureState, found by its handle, and CaptureWindowProc passes that state to one
// handler per message. A driver must be connected before grabs, formats or preview work; handlers
// ask driver_of for it and give up when there is none. Live pictures are pulled: a timer marks the
// window as dirty, and painting then fetches the camera's current frame, whereas a grab keeps its
// frame for later painting and copying.
struct CaptureState {
    int driver = -1;  // connected driver, -1 when none
    std::uint32_t width = 0, height = 0;
    int bits = 24;
    bool previewing = false;
    bool overlaying = false;
    bool scale = false;
    UINT preview_ms = 66;
    CAPVIDEOCALLBACK frame_callback = nullptr;
    std::vector<std::uint8_t> last_grab;  // packed DIB of the last grab
};

// Entries appear with a window's first message and go with WM_NCDESTROY.
std::map<std::uint32_t, std::unique_ptr<CaptureState>> g_windows;

CaptureState& state_of(HWND w) {
    auto& s = g_windows[w.value];
    if (!s) s = std::make_unique<CaptureState>();
    return *s;
}

// Looks at the camera settings anew on each call, so a driver that is no longer present counts as
// none although s.driver still holds its index. on_connect has checked that index against
// kDriverCount.
const zw::video::DriverSettings* driver_of(const CaptureState& s) {
    if (s.driver < 0) return nullptr;
    const auto& d = zw::video::camera_settings().drivers[static_cast<std::size_t>(s.driver)];
    return d.present ? &d : nullptr;
}

// `size` includes the ending zero: "Camera" with a size of 5 gives "Came".
LRESULT copy_text(const std::string& text, WPARAM size, LPARAM buffer) {
    if (!buffer || size == 0) return FALSE;
    auto* out = reinterpret_cast<char*>(buffer);
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return TRUE;
}

void update_timer(HWND w, CaptureState& s) {
    // Preview and overlay share one timer, which stops when both are off. Setting it again under
    // the same id replaces the interval, so this also serves a changed rate; a rate of 0 becomes 1
    // ms.
    if (s.previewing || s.overlaying) SetTimer(w, kPreviewTimer, std::max<UINT>(1, s.preview_ms), nullptr);
    else KillTimer(w, kPreviewTimer);
}

LRESULT on_connect(HWND w, CaptureState& s, WPARAM index) {
    if (index >= zw::video::kDriverCount) return FALSE;
    const auto& settings = zw::video::camera_settings();
    const auto& d = settings.drivers[index];
    if (!d.present || !d.connects) return FALSE;
    // A new connection begins with defaults: the frame callback, preview rate, scaling and last
    // grab set earlier are gone, so a program has to set them after connecting.
    s = CaptureState{};
    s.driver = static_cast<int>(index);
    s.width = settings.width;
    s.height = settings.height;
    s.bits = d.bits;
    return TRUE;
}

LRESULT on_disconnect(HWND w, CaptureState& s) {
    // Tests the index and not driver_of, so a window can still disconnect after its camera was
    // unplugged.
    if (s.driver < 0) return FALSE;
    // Cleared before update_timer, which stops the timer only when both flags are off.
    s.previewing = s.overlaying = false;
    update_timer(w, s);
    s.driver = -1;
    return TRUE;
}

LRESULT on_get_caps(const CaptureState& s, WPARAM size, LPARAM out) {
    const auto* d = driver_of(s);
    if (!d || !out) return FALSE;
    CAPDRIVERCAPS caps{};
    caps.wDeviceIndex = static_cast<UINT>(s.driver);
    caps.fHasOverlay = d->overlay;
    caps.fHasDlgVideoSource = d->source_dialog;
    caps.fHasDlgVideoFormat = d->format_dialog;
    caps.fHasDlgVideoDisplay = d->display_dialog;
    caps.fCaptureInitialized = TRUE;
    caps.fDriverSuppliesPalettes = FALSE;
    // Copies no more than the caller has room for; with a size of 8 it gets just the device index
    // and the overlay flag.
    std::memcpy(reinterpret_cast<void*>(out), &caps, std::min<std::size_t>(size, sizeof caps));
    return TRUE;
}

// The format's size in bytes; copies as much as fits when given room.
LRESULT on_get_format(const CaptureState& s, WPARAM size, LPARAM out) {
    if (!driver_of(s)) return 0;
    const auto format = zw::video::capture_format(s.width, s.height, s.bits);
    // A caller can pass no buffer first, learn the size from the result and then ask again with
    // enough room.
    if (out && size) std::memcpy(reinterpret_cast<void*>(out), format.data(), std::min<std::size_t>(size, format.size()));
    return static_cast<LRESULT>(format.size());
}

LRESULT on_set_format(CaptureState& s, WPARAM size, LPARAM in) {
    const auto* d = driver_of(s);
    if (!d || d->refuse_format || !in || size < sizeof(BITMAPINFOHEADER)) return FALSE;
    BITMAPINFOHEADER h{};
    // Only the fixed header is read; a colour table behind it is ignored.
    std::memcpy(&h, reinterpret_cast<const void*>(in), sizeof h);
    const bool depth_ok = h.biBitCount == 8 || h.biBitCount == 16 || h.biBitCount == 24 || h.biBitCount == 32;
    // A negative height, which in a DIB means rows from the top down, is refused along with 0. The
    // state changes after all checks, so a refused format leaves the old one in force.
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > int(zw::video::kMaxFrameSide) ||
        h.biHeight > int(zw::video::kMaxFrameSide) || !depth_ok || h.biCompression != BI_RGB)
        return FALSE;
    s.width = static_cast<std::uint32_t>(h.biWidth);
    s.height = static_cast<std::uint32_t>(h.biHeight);
    s.bits = h.biBitCount;
    return TRUE;
}

LRESULT on_grab(HWND w, CaptureState& s, bool stop) {
    const auto* d = driver_of(s);
    if (!d) return FALSE;
    // A plain grab freezes the window: with preview and overlay off, painting shows last_grab
    // instead of the live picture.
    if (stop) {
        s.previewing = s.overlaying = false;
        update_timer(w, s);
    }
    s.last_grab = zw::video::packed_camera_frame(zw::video::current_frame_number(), s.width, s.height, s.bits,
                                                 d->interlaced);
    if (s.frame_callback) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(s.last_grab.data());
        VIDEOHDR header{};
        // The callback gets the pixels behind the header and any colour table, not the start of
        // the DIB. The pointer leads into last_grab, so it holds only until the next grab replaces
        // that vector.
        header.lpData = s.last_grab.data() + packed_dib::bits_offset(*h);
        header.dwBufferLength = static_cast<DWORD>(packed_dib::image_size(*h));
        header.dwBytesUsed = header.dwBufferLength;
        header.dwTimeCaptured = 0;
        header.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
        s.frame_callback(w, &header);
    }
    InvalidateRect(w, nullptr, FALSE);
    return TRUE;
}

LRESULT on_copy(HWND w, CaptureState& s) {
    if (!driver_of(s)) return FALSE;
    // With nothing grabbed yet, a frame is taken now. This leaves preview running, but it calls
    // the frame callback like any other grab.
    if (s.last_grab.empty()) on_grab(w, s, false);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, s.last_grab.size());
    if (!block) return FALSE;
    std::memcpy(GlobalLock(block), s.last_grab.data(), s.last_grab.size());
    GlobalUnlock(block);
    if (!OpenClipboard(w)) {
        GlobalFree(block);
        return FALSE;
    }
    EmptyClipboard();
    // On success the clipboard owns the block and it must not be freed here; on failure it is
    // still ours and is released below.
    const bool set = static_cast<bool>(static_cast<HANDLE>(SetClipboardData(CF_DIB, block)));
    CloseClipboard();
    if (!set) GlobalFree(block);
    return set;
}

LRESULT on_source_dialog(HWND w, const CaptureState& s) {
    const auto* d = driver_of(s);
    if (!d || !d->source_dialog) return FALSE;
    // The result is ignored: the message answers TRUE for a cancelled dialog too, meaning that the
    // dialog was shown.
    run_source_dialog(w);
    return TRUE;
}

LRESULT on_format_dialog(HWND w, CaptureState& s) {
    const auto* d = driver_of(s);
    if (!d || !d->format_dialog) return FALSE;
    std::uint32_t width = s.width, height = s.height;
    // A driver that refuses formats still shows its dialog, but the size chosen there is dropped.
    // The depth is never changed here.
    if (run_format_dialog(w, width, height) && !d->refuse_format) s.width = width, s.height = height;
    return TRUE;
}

LRESULT on_preview(HWND w, CaptureState& s, bool on, bool overlay) {
    const auto* d = driver_of(s);
    // Overlay needs a driver that offers it, even to switch it off; preview works with any
    // connected driver.
    if (!d || (overlay && !d->overlay)) return FALSE;
    (overlay ? s.overlaying : s.previewing) = on;
    update_timer(w, s);
    InvalidateRect(w, nullptr, FALSE);
    return TRUE;
}

// Live: the camera's current frame; stopped: the last grab; black without
// either, and black from an unplugged camera.
void on_paint(HWND w, CaptureState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT client;
    GetClientRect(w, &client);
    std::vector<std::uint8_t> frame;
    if (driver_of(s)) {
        if (s.previewing || s.overlaying)
            frame = zw::video::packed_camera_frame(zw::video::current_frame_number(), s.width, s.height, s.bits,
                                                   driver_of(s)->interlaced);
        else frame = s.last_grab;
    }
    if (frame.empty()) {
        FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    } else {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(frame.data());
        // Scaling fills the client area without keeping the proportions. Otherwise a 160 x 120
        // frame is drawn as 160 x 120 from the top left corner, however large the window is.
        const int dw = s.scale ? client.right : h->biWidth, dh = s.scale ? client.bottom : h->biHeight;
        StretchDIBits(dc, 0, 0, dw, dh, 0, 0, h->biWidth, h->biHeight, packed_dib::bits(h),
                      reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(w, &ps);
}

}  // namespace

LRESULT CALLBACK CaptureWindowProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    // The last message a window gets. It is handled before state_of, which would create a fresh
    // entry for the dying window.
    if (message == WM_NCDESTROY) {
        g_windows.erase(w.value);
        return DefWindowProc(w, message, wparam, lparam);
    }
    CaptureState& s = state_of(w);
    switch (message) {
    case WM_CAP_DRIVER_CONNECT: return on_connect(w, s, wparam);
    case WM_CAP_DRIVER_DISCONNECT: return on_disconnect(w, s);
    case WM_CAP_DRIVER_GET_NAMEA: return driver_of(s) ? copy_text(driver_of(s)->name, wparam, lparam) : FALSE;
    case WM_CAP_DRIVER_GET_VERSIONA:
        return driver_of(s) ? copy_text(driver_of(s)->version, wparam, lparam) : FALSE;
    case WM_CAP_DRIVER_GET_CAPS: return on_get_caps(s, wparam, lparam);
    case WM_CAP_GET_VIDEOFORMAT: return on_get_format(s, wparam, lparam);
    case WM_CAP_SET_VIDEOFORMAT: return on_set_format(s, wparam, lparam);
    case WM_CAP_SET_CALLBACK_FRAME:
        // A null pointer removes the callback, as on_grab tests it before each call.
        s.frame_callback = reinterpret_cast<CAPVIDEOCALLBACK>(lparam);
        return TRUE;
    case WM_CAP_SET_PREVIEWRATE:
        s.preview_ms = static_cast<UINT>(wparam);
        update_timer(w, s);
        return TRUE;
    case WM_CAP_SET_PREVIEW: return on_preview(w, s, wparam != 0, false);
    case WM_CAP_SET_OVERLAY: return on_preview(w, s, wparam != 0, true);
    case WM_CAP_SET_SCALE:
        s.scale = wparam != 0;
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    case WM_CAP_GRAB_FRAME: return on_grab(w, s, true);
    case WM_CAP_GRAB_FRAME_NOSTOP: return on_grab(w, s, false);
    case WM_CAP_EDIT_COPY: return on_copy(w, s);
    case WM_CAP_STOP: return driver_of(s) != nullptr;  // no streaming capture to stop
    case WM_CAP_DLG_VIDEOSOURCE: return on_source_dialog(w, s);
    case WM_CAP_DLG_VIDEOFORMAT: return on_format_dialog(w, s);
    case WM_CAP_DLG_VIDEODISPLAY: return driver_of(s) && driver_of(s)->display_dialog;
    case WM_TIMER:
        // The timer draws nothing itself; WM_PAINT fetches the frame, so ticks that come faster
        // than painting merge into one repaint.
        if (wparam == kPreviewTimer) InvalidateRect(w, nullptr, FALSE);
        return 0;
    // Claims the background is erased, which avoids a flash of the background between frames.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
        on_paint(w, s);
        return 0;
    }
    return DefWindowProc(w, message, wparam, lparam);
}

}  // namespace avicap
