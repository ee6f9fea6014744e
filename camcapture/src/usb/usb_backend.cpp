/*
 * Runs the USB camera: a timer started by the video window calls UsbFrameTick, which either
 * fetches and shows a frame or tries to bring the camera back. The state lives in the one record
 * `g`; `connected` follows the camera library's initialisation, `live` a camera found running, and
 * `grabbing` the wish to show frames. Frames land in one memory block and go to the overlay
 * renderer as YUY2, or to the window as 24-bit rows when no overlay could be set up.
 * GetUsbFrameHeader and CopyUsbFrameRgb hand the current frame out as 24-bit rows and must be
 * called in that order.
 */
#include "usb_backend.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "client_fill.h"
#include "digicam_usb.h"
#include "library_state.h"
#include "overlay_formats.h"
#include "pixel_convert.h"
#include "system_files.h"
#include "usb_camera_calls.h"
#include "usb_overlay.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/vfw.h"

namespace camcapture::usb {
namespace {

namespace du = digicam_usb;

constexpr int kBlockSlack = 1064; // header and room for 256 colours
constexpr int kBlankRows = 5;     // rows left out at each end of a 768-wide frame

// CloseUsbCamera resets this record as a whole, so a new field that has to outlive a close must be
// carried over there.
struct Backend {
    HMODULE msvfw{};
    DrawDibOpenProc draw_open = nullptr;
    DrawDibCloseProc draw_close = nullptr;
    DrawDibDrawProc draw = nullptr;
    HDRAWDIB drawdib{};

    bool connected = false, live = false, grabbing = false, automatic = false, busy = false;
    int pause_ticks = 0;
    bool card_dialog_open = false;
    DWORD last_state = 0;
    BYTE firmware_major = 0, firmware_minor = 0;
    DWORD options = 0;

    HWND notice_window{};
    UINT notice_message = 0;
    WPARAM notice_wparam = 0;
    LPARAM notice_lparam = 0;
    bool notice_enabled = false;

    HWND video_window{};
    UINT_PTR timer = 0;

    BITMAPINFOHEADER header{};
    HGLOBAL block{};
    // `block_bytes` and `pixels` point into the locked `block`: first the header, then the frame.
    // They are valid only while the block exists.
    BYTE* block_bytes = nullptr;
    BYTE* pixels = nullptr;
    int width = 0, height = 0;
    DWORD length = 0;
    DWORD reported_size = 0; // image size of the last header handed out
    bool overlay = false;
} g;

// Kept outside `g`, so that the installed renderer survives CloseUsbCamera.
OverlayRenderer* g_renderer = nullptr;

bool is_window(HWND w) {
    return w && IsWindow(w);
}
std::size_t rgb_row(int width) {
    return Rgb24RowBytes(static_cast<std::size_t>(width));
}
// Frames 768 wide lose 5 rows at each end when painted or copied: 576 rows become 566. The height
// test keeps the remainder above zero.
bool trimmed(int width, int height) {
    return width == 768 && height > 2 * kBlankRows;
}

// The block starts with a copy of g.header, so each change to the header has to be followed by
// this call.
void write_header_to_block() {
    if (g.block_bytes) std::memcpy(g.block_bytes, &g.header, sizeof g.header);
}

// Returns the header to 24-bit rows when a YUY2 description was tried but no overlay came of it.
void describe_rgb24() {
    g.header.biBitCount = 24;
    g.header.biCompression = BI_RGB;
    g.header.biSizeImage = g.length;
    write_header_to_block();
}

RECT video_screen_rect() {
    RECT r{};
    GetClientRect(g.video_window, &r);
    // The rectangle is passed as its two corner points, hence the count of 2.
    MapWindowPoints(g.video_window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// ModeAuto and ModeManu run with the timer identifier at 0, so that a tick
// dispatched from inside the library call returns at once.
void mode_auto() {
    g.automatic = true;
    const UINT_PTR timer = std::exchange(g.timer, 0);
    UsbModeAutoCall();
    g.timer = timer;
}
void mode_manu() {
    g.automatic = false;
    const UINT_PTR timer = std::exchange(g.timer, 0);
    UsbModeManuCall();
    g.timer = timer;
}

void free_frame_buffers() {
    if (g.block) {
        GlobalUnlock(g.block);
        GlobalFree(g.block);
    }
    g.block = nullptr;
    g.block_bytes = g.pixels = nullptr;
    // The renderer is released only when its Init succeeded, which is what g.overlay records.
    if (g.overlay && g_renderer) g_renderer->Release();
    g.overlay = false;
}

// The camera's frame format, checked: sides 1..4096 and a length that holds
// the padded 24-bit rows (the camera writes that many bytes).
bool read_frame_format() {
    // Cleared first, so that a refused format leaves zeros and not the sizes of an earlier camera.
    g.width = g.height = 0;
    g.length = 0;
    // g.live is set in reconnect_step alone, so no format is read before the camera has been found
    // running.
    if (!g.live) return false;
    const int height = UsbGetImageRows(), width = UsbGetImageColumns();
    const DWORD length = UsbGetImageLen();
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    const std::size_t need = rgb_row(width) * static_cast<std::size_t>(height);
    // For 768 x 576 the rows need 2304 * 576 = 1327104 bytes. Less would let the painting read
    // past the frame, and more than twice that is taken for a bad answer.
    if (length < need || length > 2 * need) return false;
    g.width = width;
    g.height = height;
    g.length = length;
    return true;
}

int prepare_frame_buffers() {
    if (!g.connected) return 0;
    if (!read_frame_format()) return 0;
    // An existing block is kept as it is; a changed format needs free_frame_buffers first, as
    // reconnect_step does it.
    if (!g.block) {
        g.header = BITMAPINFOHEADER{};
        g.header.biSize = sizeof(BITMAPINFOHEADER);
        g.header.biWidth = g.width;
        g.header.biHeight = g.height;
        g.header.biPlanes = 1;
        g.header.biBitCount = 24;
        g.header.biCompression = BI_RGB;
        g.header.biSizeImage = g.length;
        // Zeroed, because the overlay may show this memory before the first frame has arrived.
        g.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, g.length + kBlockSlack);
        if (!g.block) return 0;
        g.block_bytes = static_cast<BYTE*>(GlobalLock(g.block));
        g.pixels = g.block_bytes + sizeof(BITMAPINFOHEADER);
        write_header_to_block();
    }
    if (is_window(g.video_window)) {
        if (IsUsbCallBound(UsbCall::GetImageYUV)) {
            // The header has to say YUY2 before Init, since the renderer keeps it and picks its
            // writer by it. A YUY2 row is never longer than a 24-bit one, so the same block holds
            // either kind.
            g.header.biBitCount = 16;
            g.header.biCompression = kFourccYuy2;
            g.header.biSizeImage =
                static_cast<DWORD>(Yuy2RowBytes(static_cast<std::size_t>(g.width)) *
                                   static_cast<std::size_t>(g.height));
            write_header_to_block();
        }
        g.overlay = g_renderer && IsUsbCallBound(UsbCall::GetImageYUV) &&
                    g_renderer->Init(g.video_window, g.header, video_screen_rect());
        if (g.overlay)
            g_renderer->ShowFrame(g.pixels);
        else
            describe_rgb24();
    }
    return 1;
}

// Gives 0 when there is no frame to paint, which lets WM_ERASEBKGND fall back to the class's black
// background.
int paint_frame(HWND window, HDC given) {
    if (!g.pixels || !g.connected) return 0;
    int source_y = 0, source_height = g.height;
    if (trimmed(g.width, g.height)) {
        source_y = kBlankRows;
        source_height = g.height - 2 * kBlankRows;
    }
    // A device context passed in belongs to the caller; only one fetched here is released below.
    HDC dc = given ? given : GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    // The old stretch mode is put back afterwards, because the window's context is its own and
    // keeps its settings.
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    if (g.drawdib && g.draw)
        g.draw(g.drawdib, dc, 0, 0, client.right, client.bottom, &g.header, g.pixels, 0, source_y,
               g.width, source_height, DDF_HALFTONE | DDF_NOTKEYFRAME);
    else
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, source_y, g.width, source_height,
                      g.pixels, reinterpret_cast<const BITMAPINFO*>(&g.header), DIB_RGB_COLORS,
                      SRCCOPY);
    SetStretchBltMode(dc, mode);
    if (!given) ReleaseDC(window, dc);
    return 1;
}

void grab_step(bool freeze_before) {
    // Keeps a tick that is dispatched during the library calls below from starting a second grab.
    g.busy = true;
    if (UsbIsImageGrabbed() && g.grabbing) {
        if (g.block) {
            if (g.overlay) {
                UsbGetImageYuv(g.pixels, g.options);
                if (g_renderer) g_renderer->ShowFrame(g.pixels);
            } else {
                UsbGetImage(g.pixels, g.options);
                paint_frame(g.video_window, nullptr);
            }
        } else {
            // Without a block this tick only makes one; the picture comes with a later tick.
            prepare_frame_buffers();
        }
        UsbSynchroImage();
    }
    g.last_state = UsbGetState();
    // A camera that stopped running (unplugged) goes back to the
    // reconnection step, which resumes video when it runs again.
    if (!(g.last_state & du::kStateRunning)) g.live = false;
    // The camera's mode follows the freeze flag: set means manual, clear means automatic, and the
    // library is called only when the two disagree.
    const bool freeze = g.last_state & du::kStateFreezeButton;
    if (freeze && g.automatic)
        mode_manu();
    else if (!freeze && !g.automatic)
        mode_auto();
    // `freeze_before` is the flag as it was before this tick, so a notice goes out when it changes
    // and not at each tick while it stays set.
    if (g.notice_enabled && freeze != freeze_before) {
        TraceToDebugWindow(freeze ? "\nTKDIGICAM_USB_FREEZE_IMG 1 --> 0"
                                  : "\nTKDIGICAM_USB_FREEZE_IMG 0 --> 1");
        if (is_window(g.notice_window) && g.notice_message && UsbFirmwareSupportsButton() == 1) {
            // The message carries 0 when the flag was set and 1 when it was cleared, replacing the
            // lparam given to SetUsbButtonTarget.
            g.notice_lparam = freeze ? 0 : 1;
            PostMessage(g.notice_window, g.notice_message, g.notice_wparam, g.notice_lparam);
            // Clearing the flag also resumes grabbing if video had been stopped.
            if (g.notice_lparam == 1 && !g.grabbing) g.grabbing = true;
        }
    }
    g.busy = false;
}

// One attempt to find a running camera. Each early return leaves g.live false, so the next tick
// tries again.
void reconnect_step() {
    if (UsbBoardConnected() != 1) {
        g.live = false;
        return;
    }
    g.last_state = UsbGetState();
    if (!(g.last_state & du::kStateRunning)) {
        if (is_window(g.video_window)) InvalidateRect(g.video_window, nullptr, TRUE);
        g.live = false;
        return;
    }
    if (g.last_state & du::kStateReinitialise) {
        // The library is closed and initialised anew when the camera asks for it; g.connected then
        // tells whether that worked.
        if (g.connected) UsbClose();
        g.connected = g.live = false;
        g.connected = UsbInitialize() == 1;
    }
    mode_auto();
    UsbSynchroImage();
    if (!g.live) {
        // Set before the buffers are made, because read_frame_format refuses while it is false.
        // The old ones are freed first, as the camera may have come back with another frame size.
        g.live = true;
        free_frame_buffers();
        prepare_frame_buffers();
        if (is_window(g.video_window)) InvalidateRect(g.video_window, nullptr, TRUE);
    }
}

void CALLBACK UsbFrameTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    UsbFrameTick();
}

LRESULT CALLBACK VideoRendWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace

void UsbFrameTick() {
    const bool freeze_before = g.last_state & du::kStateFreezeButton;
    // A timer identifier of 0 means no timer, or a mode call in progress; either way the tick does
    // nothing.
    if (!g.timer) return;
    if (g.pause_ticks > 0) --g.pause_ticks;
    if (g.live && !g.card_dialog_open && g.pause_ticks == 0 && !g.busy) grab_step(freeze_before);
    // Tested again because grab_step may have just cleared it; the reconnection then starts within
    // the same tick.
    if (g.live) return;
    reconnect_step();
}

namespace {

LRESULT CALLBACK VideoRendWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // The timer belongs to no window, so its ticks come through the thread's message loop and
        // the returned identifier is what KillTimer needs later. 1 ms asks for the shortest
        // interval the system grants.
        g.timer = SetTimer(nullptr, 0, 1, UsbFrameTimerProc);
        break;
    case WM_DESTROY:
        if (g.timer) KillTimer(nullptr, g.timer);
        g.timer = 0;
        if (g.video_window == window) g.video_window = nullptr;
        break;
    case WM_CLOSE:
        StopUsbVideo();
        // DefWindowProc below then destroys the window, and WM_DESTROY stops the timer.
        break;
    case WM_ERASEBKGND: {
        HDC dc = (HDC)wparam;
        if (g.overlay) {
            // The overlay is visible only where the key colour lies, so the background is the key
            // and no picture is drawn.
            FillClientArea(window, dc, kOverlayColourKey);
            return 0;
        }
        if (paint_frame(window, dc)) return 0;
        break;
    }
    case WM_NCHITTEST:
        DefWindowProc(window, message, wparam, lparam);
        // Passes mouse input on to the window beneath, normally the parent.
        return HTTRANSPARENT;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

void bind_drawdib() {
    g.msvfw = LoadDrawDib(g.draw_open, g.draw_close, g.draw);
    if (g.msvfw) g.drawdib = g.draw_open();
}

void unbind_drawdib() {
    // Closed before its library is freed, because draw_close points into that library.
    if (g.drawdib && g.draw_close) g.draw_close(g.drawdib);
    g.drawdib = nullptr;
    if (g.msvfw) FreeLibrary(g.msvfw);
    g.msvfw = nullptr;
    g.draw_open = nullptr;
    g.draw_close = nullptr;
    g.draw = nullptr;
}

} // namespace

void UnregisterUsbVideoClass(HINSTANCE module) {
    UnregisterClass(kVideoWindowClass, module);
}

void FreeUsbFrameBuffers() {
    free_frame_buffers();
}
int PrepareUsbFrameBuffers() {
    return prepare_frame_buffers();
}

void SetOverlayRenderer(OverlayRenderer* renderer) {
    g_renderer = renderer;
}
OverlayRenderer* CurrentOverlayRenderer() {
    return g_renderer;
}

int OpenUsbCamera(HWND parent) {
    BindUsbLibrary();
    if (!g.msvfw) bind_drawdib();
    WNDCLASS wc{};
    wc.style = CS_BYTEALIGNCLIENT | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = VideoRendWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.hInstance = library().module;
    wc.lpszClassName = kVideoWindowClass;
    // The result is ignored: on a second open the class already exists, and registering it again
    // merely fails.
    RegisterClass(&wc);
    // A second open while connected makes no second window.
    if (g.connected) return 0;
    g.connected = UsbInitialize() == 1;
    if (g.connected) prepare_frame_buffers();
    UsbSynchroImage();
    // Without a valid parent no window is made; AttachUsbVideoWindow can supply one. WM_CREATE
    // runs inside this call, so the timer is already started when g.video_window is set.
    if (is_window(parent))
        g.video_window = CreateWindowEx(
            0, kVideoWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 400, 300,
            parent, (HMENU)(UINT_PTR)kVideoWindowId, library().module, nullptr);
    return 0;
}

int CloseUsbCamera() {
    // Closed while the library is still bound. The buffers below must also go before `g` is reset,
    // or their handle would be lost.
    if (g.connected) UsbClose();
    g.connected = g.live = false;
    UnbindUsbLibrary();
    unbind_drawdib();
    free_frame_buffers();
    const HWND window = g.video_window;
    const UINT_PTR timer = g.timer;
    g = Backend{};
    g.video_window = window; // destroyed with its parent, which kills the timer
    g.timer = timer;
    return 0;
}

int AttachUsbVideoWindow(HWND window) {
    // The first window stays: another one is ignored while g.video_window is set, and the result
    // is 1 all the same.
    if (is_window(window) && !g.video_window) g.video_window = window;
    return 1;
}

int RunUsbVideo() {
    if (UsbGetState() & du::kStateReinitialise) {
        BYTE count = 0;
        const BYTE format = UsbGetVideoFormatSel(&count);
        DWORD focus = 0;
        UsbGetAutofocus(&focus);
        // The format and autofocus just read are written back unchanged, as the camera reports
        // that it needs initialising.
        UsbSetVideoFormatSel(format);
        UsbSetAutofocus(focus);
    }
    if (g.timer) {
        mode_auto();
        UsbSynchroImage();
    }
    g.grabbing = true;
    return 1;
}

int StopUsbVideo() {
    // This is what stops frames from being fetched; the mode alone would not, since grab_step sets
    // it by the freeze flag.
    g.grabbing = false;
    mode_manu();
    return 1;
}

int GetUsbFrameHeader(BITMAPINFOHEADER* out) {
    if (!out) return 0;
    BITMAPINFOHEADER h = g.header;
    if (g.overlay) {
        // The overlay's frames are YUY2 in memory, but callers are promised 24-bit rows because
        // CopyUsbFrameRgb converts them.
        h.biBitCount = 24;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(rgb_row(g.width) * static_cast<std::size_t>(g.height));
    } else if (trimmed(g.width, g.height)) {
        h.biHeight = g.height - 2 * kBlankRows;
        // At 768 x 576 the ten rows left out take 10 * 2304 = 23040 bytes off the image size.
        h.biSizeImage = g.length - static_cast<DWORD>(2 * kBlankRows * rgb_row(g.width));
    }
    *out = h;
    // Remembered as the limit for CopyUsbFrameRgb, whose caller sizes its buffer by this header.
    // Before a first call it is 0 and nothing is copied.
    g.reported_size = g.pixels ? h.biSizeImage : 0;
    return 1;
}

int CopyUsbFrameRgb(BYTE* destination) {
    if (!g.pixels || !destination) return 0;
    const std::size_t row = rgb_row(g.width);
    if (g.overlay) {
        const int rows = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(g.height), g.reported_size / row));
        ConvertYuy2ToRgb24(destination, g.pixels, g.width, rows);
        return 1;
    }
    std::size_t skip = 0, count = g.length;
    if (trimmed(g.width, g.height)) {
        // Skips the first 5 rows, 11520 bytes at a width of 768, to match the shortened height
        // that was reported.
        skip = kBlankRows * row;
        count = g.length - 2 * skip;
    }
    std::memcpy(destination, g.pixels + skip, std::min<std::size_t>(count, g.reported_size));
    return 1;
}

// Changes just the option bit; it takes effect with the next frame, when grab_step passes the
// options to the library.
int SetUsbMirror(int mirror) {
    if (mirror)
        g.options |= du::kOptionMirror;
    else
        g.options &= ~du::kOptionMirror;
    return 1;
}
int UsbMirror() {
    return (g.options & du::kOptionMirror) ? 1 : 0;
}

bool IsUsbCameraInstalled() {
    return SystemFolderFileExists("DigicamUsb.dll");
}

// Anything that is not a window switches the notices off.
int SetUsbButtonTarget(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (is_window(window)) {
        g.notice_window = window;
        g.notice_message = message;
        g.notice_wparam = wparam;
        g.notice_lparam = lparam;
        g.notice_enabled = true;
    } else {
        g.notice_window = nullptr;
        g.notice_message = 0;
        g.notice_wparam = 0;
        g.notice_lparam = 0;
        g.notice_enabled = false;
    }
    return 1;
}

int FormatUsbFirmwareText(char* buffer, std::size_t size) {
    std::array<BYTE, 8> info{};
    // On 0 the buffer is left untouched, so the caller must not read it. A version of 0.0 counts
    // as no answer.
    if (!buffer || !UsbGetFirmwareInfo(info) || (info[0] == 0 && info[1] == 0)) return 0;
    std::snprintf(buffer, size, " Version %d.%d - Protocol %d.%d - T: %d - DCam %02X.%02X", info[0],
                  info[1], info[2], info[3], info[4], info[5], info[6]);
    return 1;
}

int UsbFirmwareSupportsButton() {
    if (!g.live) {
        // Forgotten while no camera is live, so that the next one is asked for its own version.
        g.firmware_major = g.firmware_minor = 0;
        return 0;
    }
    if (g.firmware_major == 0 && g.firmware_minor == 0) {
        std::array<BYTE, 8> info{};
        if (UsbGetFirmwareInfo(info) && (info[0] || info[1])) {
            g.firmware_major = info[0];
            g.firmware_minor = info[1];
        }
    }
    if (g.firmware_major >= 1 && g.firmware_minor >= 31) return 1;
    g.firmware_major = g.firmware_minor = 0;
    return 0;
}

HWND GetUsbVideoWindow() {
    return is_window(g.video_window) ? g.video_window : HWND{};
}

void MoveUsbOverlay() {
    // The overlay does not move with the window, so its place has to be worked out again from the
    // window's client area.
    if (g.overlay && g_renderer && is_window(g.video_window)) g_renderer->Move(video_screen_rect());
}

void MoveUsbOverlayTo(const RECT& screen_rect) {
    if (g.overlay && g_renderer) g_renderer->Move(screen_rect);
}

POINT PointFromMessage(LPARAM lparam) {
    const auto bits = static_cast<DWORD>(lparam);
    // The halves are signed: a low word of 0xFFF6 is -10, as happens left of the main screen.
    return {static_cast<SHORT>(LOWORD(bits)), static_cast<SHORT>(HIWORD(bits))};
}

void ClearNoParentNotify(HWND window) {
    SetWindowLongPtr(window, GWL_EXSTYLE,
                     GetWindowLongPtr(window, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_NOPARENTNOTIFY});
}

void TraceToDebugWindow(std::string_view text) {
    HWND debug = FindWindow("DBWin", "Debug Messages");
    if (!debug) return;
    HWND edit = GetWindow(debug, GW_CHILD);
    if (!edit) return;
    std::string line(text);
    // An edit control breaks lines at a carriage return and line feed together, so a leading line
    // feed gets its partner.
    if (line.starts_with('\n')) line.insert(0, "\r");
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
}

void SetUsbCardDialogOpen(bool open) {
    // The pause starts when the dialog closes; while it is open, the flag itself holds the frames
    // back. UsbFrameTick counts the pause down.
    if (g.card_dialog_open && !open) g.pause_ticks = kCardDialogPauseTicks;
    g.card_dialog_open = open;
}

// A snapshot of the state, except that `pixels` still points into the live block and is void once
// the buffers are freed.
UsbStatus UsbBackendStatus() {
    UsbStatus s;
    s.connected = g.connected;
    s.live = g.live;
    s.grabbing = g.grabbing;
    s.automatic = g.automatic;
    s.overlay = g.overlay;
    s.notice_enabled = g.notice_enabled;
    s.pause_ticks = g.pause_ticks;
    s.last_state = g.last_state;
    s.firmware_major = g.firmware_major;
    s.firmware_minor = g.firmware_minor;
    s.timer = g.timer;
    s.width = g.width;
    s.height = g.height;
    s.length = g.length;
    s.pixels = g.pixels;
    s.header = g.header;
    return s;
}

} // namespace camcapture::usb
