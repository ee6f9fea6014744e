// The outside capture-card libraries of cards 0, 2 and 3 ("ZWSTV32.DLL",
// "ZWMIL32.DLL", "ZVBMCI32.DLL"), one source built three times over the
// simulated camera. Each call is logged, one line in "<file name>.log" of
// the Windows folder. The module's section of "ZWVIDEO.INI" decides:
//   Installed=0   F2 answers 0 (no card) unless set to 1
//   Withhold=     export names ("F2".."F24") the library lacks
//   Notify=h      F6, F9 and F10 first send WM_COMMAND <ordinal> to the window
//                 of that handle, as a call that lets the host's messages run
// The camera dialog (F4) shows the camera's frames live and keeps the
// frozen one; it talks to the host's panel (window property 100) as the
// camera library does: commands it does not handle go to the panel, Cancel
// (2) closes the panel, 102 takes live or frozen from the panel's button,
// 101 mirrors and 109 flips the frozen image, and the panel goes with it.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "packed_dib.h"
#include "video_driver.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/video_camera.h"
#include "zw/video_frames.h"
#include "zw/withheld_exports.h"

#ifndef CAPTURE_CARD_FILE
#error "CAPTURE_CARD_FILE names the library's file"
#endif

namespace {

// Drives one camera window and one held image, both kept in the global State, through numbered
// calls. F4 makes the window, F10 or command 102 switches it between live and frozen, F11 copies
// the held image out and F12 puts one in. Freezing fills g.frozen and going live empties it, and
// painting picks the held image or a fresh camera frame accordingly. The host has to set the panel
// property on the window after F4, since the commands read from and answer to that panel.
constexpr char kModuleName[] = CAPTURE_CARD_FILE;
constexpr char kDialogClass[] = "zwcapcard";
constexpr UINT kPanelProperty = 100;
constexpr int kMirrorCommand = 101;
constexpr int kLiveCommand = 102;
constexpr int kFlipCommand = 109;
constexpr UINT_PTR kLiveTimer = 1;
constexpr UINT kLivePeriodMs = 40;

struct State {
    HINSTANCE module{};
    HWND dialog{};
    // False together with an empty frozen is the state right after F4: no timer runs, yet there is
    // no held image either.
    bool live = false;
    std::vector<std::uint8_t> frozen; // packed 24-bit image, empty when none
    // Press count at the last F6, or at load, so presses made before the library was loaded are
    // not reported.
    std::uint32_t pedal_seen = 0;
} g;

void log_call(const std::string& line) {
    // Opened for appending and closed again on each call, so the line is written out before the
    // caller goes on and earlier lines stay.
    std::ofstream out(zw::windows_directory_linux() / (std::string(kModuleName) + ".log"),
                      std::ios::app);
    out << line << '\n';
}

int setting(const char* key, int fallback) {
    // Read anew on each call, so a changed setting counts from the next call without reloading the
    // library.
    return static_cast<int>(
        GetPrivateProfileInt(kModuleName, key, fallback, zw::video::settings_file_path().c_str()));
}

// Null until the host has set the property. The handle can outlive the panel's window, hence the
// IsWindow tests before the panel is destroyed or its buttons are changed.
HWND panel_of(HWND dialog) {
    return HWND(GetProp(dialog, MAKEINTATOM(kPanelProperty)));
}

std::vector<std::uint8_t> current_frame() {
    const auto& camera = zw::video::camera_settings();
    return zw::video::packed_camera_frame(zw::video::current_frame_number(), camera.width,
                                          camera.height, 24, false);
}

void set_live(HWND dialog, bool live) {
    // Freezing an already frozen image does nothing, so mirrored or flipped pixels survive a later
    // F11. The exception is a window with no image yet: live is already false there, but a frame
    // must still be taken.
    if (live == g.live && (live || !g.frozen.empty())) return;
    g.live = live;
    if (live) {
        g.frozen.clear();
        SetTimer(dialog, kLiveTimer, kLivePeriodMs, nullptr);
    } else {
        // Does no harm when no timer was started, as when freezing straight after F4.
        KillTimer(dialog, kLiveTimer);
        g.frozen = current_frame();
    }
    InvalidateRect(dialog, nullptr, FALSE);
}

// Rows of the frozen image turned left to right (mirror) or top to bottom.
void turn_frozen(bool mirror) {
    if (g.frozen.size() < sizeof(BITMAPINFOHEADER)) return;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(g.frozen.data());
    // A negative height only marks rows stored top to bottom. Both turns work on the row count
    // alone, so the sign can be dropped.
    const int width = header->biWidth, height = std::abs(static_cast<int>(header->biHeight));
    // Rows are padded to 4 bytes: a width of 5 gives 15 bytes and a stride of 16, a width of 768
    // gives exactly 2304.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::uint8_t* rows = g.frozen.data() + header->biSize;
    if (g.frozen.size() < header->biSize + stride * height) return;
    if (mirror) {
        // Swaps whole pixels of three bytes, so the colour order within a pixel stays. With width
        // 5, columns 0 and 4 then 1 and 3 change places, and column 2 stays.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                std::swap_ranges(rows + y * stride + x * 3, rows + y * stride + x * 3 + 3,
                                 rows + y * stride + (width - 1 - x) * 3);
    } else {
        // Stops at half the height; going on to the end would swap each pair back again.
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(rows + y * stride, rows + (y + 1) * stride,
                             rows + (height - 1 - y) * stride);
    }
}

void paint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT client{};
    GetClientRect(dialog, &client);
    const std::vector<std::uint8_t> image =
        g.live || g.frozen.empty() ? current_frame() : g.frozen;
    if (image.size() >= sizeof(BITMAPINFOHEADER)) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
        // Stretches the whole image over the client area at any window size, which is why the
        // background never needs erasing.
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, h->biWidth, h->biHeight,
                      packed_dib::bits(h), reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS,
                      SRCCOPY);
    }
    // Called even when there was no image to draw: BeginPaint and EndPaint must be paired.
    EndPaint(dialog, &ps);
}

void on_command(HWND dialog, int id) {
    HWND panel = panel_of(dialog);
    switch (id) {
    case IDCANCEL:
        // Posted, so the panel closes after this handler has returned. The camera window itself
        // stays until it is destroyed.
        if (panel) PostMessage(panel, WM_CLOSE, 0, 0);
        return;
    case kLiveCommand:
        // The button's state is read, not toggled, and without a panel the answer is to freeze.
        set_live(dialog, panel && IsDlgButtonChecked(panel, kLiveCommand));
        return;
    case kMirrorCommand:
    case kFlipCommand:
        // Only a held image can be turned, so a live camera is frozen first. When already frozen
        // the image is kept and turns add up: mirror then flip is a half turn, two mirrors cancel
        // out.
        set_live(dialog, false);
        turn_frozen(id == kMirrorCommand);
        InvalidateRect(dialog, nullptr, FALSE);
        return;
    default:
        // Only the id travels on; the notification code and the control handle are dropped.
        if (panel) PostMessage(panel, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
}

LRESULT CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        // Only marks the window as stale. The frame is fetched in WM_PAINT, so ticks that come
        // faster than painting merge into one.
        InvalidateRect(dialog, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(dialog);
        return 0;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wparam));
        return 0;
    case WM_CLOSE:
        // Keeps the close away from DefWindowProc, which would destroy the window at once.
        on_command(dialog, IDCANCEL);
        return 0;
    case WM_DESTROY:
        KillTimer(dialog, kLiveTimer);
        // The panel may already be gone when the window goes down, for instance along with its
        // owner.
        if (HWND panel = panel_of(dialog); panel && IsWindow(panel)) DestroyWindow(panel);
        RemoveProp(dialog, MAKEINTATOM(kPanelProperty));
        if (g.dialog == dialog) g.dialog = HWND();
        g.live = false;
        return 0;
    }
    return DefWindowProc(dialog, message, wparam, lparam);
}

BOOL WINAPI CaptureCardMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g = State{};
        g.module = instance;
        g.pedal_seen = zw::video::camera_settings().pedal_presses;
        WNDCLASS wc{};
        wc.lpfnWndProc = DialogProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.lpszClassName = kDialogClass;
        // Returning FALSE here makes the load of the library fail.
        if (!RegisterClass(&wc)) return FALSE;
        zw::video::withhold_configured_exports(instance, kModuleName);
    } else if (reason == DLL_PROCESS_DETACH) {
        // The window has to go before its class, which cannot be unregistered while a window uses
        // it. State is cleared last because WM_DESTROY still reads it.
        if (g.dialog && IsWindow(g.dialog)) DestroyWindow(g.dialog);
        UnregisterClass(kDialogClass, instance);
        g = State{};
    }
    return TRUE;
}

// The host's messages run inside the call (see Notify above).
void let_messages_run(int ordinal) {
    // SendMessage returns only after the host has handled the message, and the host may call back
    // into this library meanwhile, even F5. So F9 and F10 read g.dialog after this call, not
    // before.
    if (const int window = setting("Notify", 0))
        SendMessage(HWND(static_cast<std::uint32_t>(window)), WM_COMMAND,
                    static_cast<WPARAM>(ordinal), 0);
}

std::string with(const char* name, long value) {
    return std::string(name) + " " + std::to_string(value);
}

} // namespace

int F2(HWND) {
    // Any value other than 0 counts as installed, so 5 also answers 1.
    const int installed = setting("Installed", 0) != 0 ? 1 : 0;
    log_call(with("F2", installed));
    return installed;
}

int F3(int) {
    log_call("F3");
    return 1;
}

HWND F4(HWND parent) {
    log_call("F4");
    // A second call gives back the same window and ignores the new parent.
    if (g.dialog) return g.dialog;
    const auto& camera = zw::video::camera_settings();
    RECT frame{0, 0, static_cast<LONG>(camera.width / 2), static_cast<LONG>(camera.height / 2)};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    // The client area is to be half the camera's size, 384 wide for a camera of 768. This call
    // grows the rectangle by the border and makes left and top negative, hence the differences
    // below.
    AdjustWindowRect(&frame, style, FALSE);
    // Created without WS_VISIBLE, so it stays hidden until F9 shows it.
    g.dialog = CreateWindowEx(0, kDialogClass, "Video", style, 40, 40, frame.right - frame.left,
                              frame.bottom - frame.top, parent, HMENU(), g.module, nullptr);
    g.live = false;
    // Drops an image left over from an earlier window.
    g.frozen.clear();
    return g.dialog;
}

// Answers 1 with or without a window. The panel is destroyed along with it, in WM_DESTROY.
int F5(int) {
    log_call("F5");
    if (HWND dialog = g.dialog) {
        set_live(dialog, false);
        DestroyWindow(dialog);
    }
    g.dialog = HWND();
    return 1;
}

WORD F6() {
    let_messages_run(6);
    const std::uint32_t presses = zw::video::camera_settings().pedal_presses;
    // Several presses between two calls count as one: going from 3 to 6 answers 1, then 0.
    const bool pressed = presses != g.pedal_seen;
    g.pedal_seen = presses;
    // Only a press is logged, so repeated polling does not fill the log.
    if (pressed) log_call("F6 1");
    return pressed ? 1 : 0;
}

HGLOBAL F7(int, WORD* width, WORD* height) {
    log_call("F7");
    if (width) *width = 0;
    if (height) *height = 0;
    return HGLOBAL();
}

int F8(int) {
    log_call("F8");
    return 0;
}

int F9(int show) {
    let_messages_run(9);
    // Logged after the host's messages have run, so calls the host makes from them appear earlier
    // in the log.
    log_call(with("F9", show));
    if (HWND dialog = g.dialog) {
        ShowWindow(dialog, show);
        if (show) InvalidateRect(dialog, nullptr, TRUE);
    }
    return 1;
}

int F10(int live) {
    let_messages_run(10);
    log_call(with("F10", live));
    HWND dialog = g.dialog;
    if (!dialog) return 0;
    // Brings the panel's button in line first. CheckDlgButton sends no click, so command 102 does
    // not come back from it.
    if (HWND panel = panel_of(dialog); panel && IsWindow(panel))
        CheckDlgButton(panel, kLiveCommand, live ? BST_CHECKED : BST_UNCHECKED);
    set_live(dialog, live != 0);
    return 1;
}

HGLOBAL F11() {
    log_call("F11");
    HWND dialog = g.dialog;
    if (!dialog) return HGLOBAL();
    // Exporting ends the live picture: the window then shows the very image handed out, and the
    // next F11 returns it again.
    set_live(dialog, false);
    if (g.frozen.empty()) return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, g.frozen.size());
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, g.frozen.data(), g.frozen.size());
        GlobalUnlock(block);
    }
    // The block now belongs to the caller, who frees it. It is null if the allocation failed.
    return block;
}

// On success the image is copied and the caller's block freed, so the caller must not use it
// again. On 0 the block stays the caller's.
int F12(HGLOBAL image) {
    log_call("F12");
    HWND dialog = g.dialog;
    if (!dialog || !image) return 0;
    const std::size_t size = GlobalSize(image);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    if (!h) return 0;
    // The size is tested before any header field is read. With a 40-byte header, 768 by 10 pixels
    // need 40 + 2304 * 10 = 23080 bytes.
    const bool whole =
        size >= sizeof(BITMAPINFOHEADER) && h->biBitCount == 24 && h->biWidth > 0 &&
        h->biHeight != 0 &&
        size >= h->biSize + ((static_cast<std::size_t>(h->biWidth) * 3 + 3) & ~std::size_t{3}) *
                                std::abs(static_cast<int>(h->biHeight));
    if (!whole) {
        GlobalUnlock(image);
        return 0;
    }
    // Freezes by hand, because set_live would fetch a camera frame only for it to be replaced.
    KillTimer(dialog, kLiveTimer);
    g.live = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(h);
    g.frozen.assign(bytes, bytes + size);
    GlobalUnlock(image);
    GlobalFree(image);
    if (HWND panel = panel_of(dialog); panel && IsWindow(panel)) {
        EnableWindow(GetDlgItem(panel, kMirrorCommand), TRUE);
        EnableWindow(GetDlgItem(panel, kFlipCommand), TRUE);
    }
    InvalidateRect(dialog, nullptr, FALSE);
    return 1;
}

int F13(HGLOBAL, WORD, WORD) {
    log_call("F13");
    return 0;
}

HGLOBAL F14(HGLOBAL buffer, WORD, WORD) {
    log_call("F14");
    // The same block goes back untouched, so its ownership does not change.
    return buffer;
}

HWND F18() {
    return g.dialog;
}

#ifdef CAPTURE_CARD_ZERO
int F15(int, int, int, int, int, int) {
    log_call("F15");
    return 0;
}
void F16(int flag) {
    log_call(with("F16", flag));
}
void F17(int, int, int, int, int, int) {
    log_call("F17");
}
int F23(HWND, int flag) {
    log_call(with("F23", flag));
    return 1;
}
int F24(HWND) {
    log_call("F24");
    return 1;
}
#define CAPTURE_CARD_ZERO_EXPORTS                                                                  \
    {15, "F15", (void*)&F15}, {16, "F16", (void*)&F16}, {17, "F17", (void*)&F17},                  \
        {23, "F23", (void*)&F23}, {24, "F24", (void*)&F24},
#else
#define CAPTURE_CARD_ZERO_EXPORTS
#endif

// Ordinals 15, 16, 17, 23 and 24 exist only in a build with CAPTURE_CARD_ZERO; otherwise the macro
// adds nothing to the table.
ZW_MODULE_EXPORTS({2, "F2", (void*)&F2}, {3, "F3", (void*)&F3}, {4, "F4", (void*)&F4},
                  {5, "F5", (void*)&F5}, {6, "F6", (void*)&F6}, {7, "F7", (void*)&F7},
                  {8, "F8", (void*)&F8}, {9, "F9", (void*)&F9}, {10, "F10", (void*)&F10},
                  {11, "F11", (void*)&F11}, {12, "F12", (void*)&F12}, {13, "F13", (void*)&F13},
                  {14, "F14", (void*)&F14}, {18, "F18", (void*)&F18}, CAPTURE_CARD_ZERO_EXPORTS)
ZW_MODULE_ENTRY(CaptureCardMain)
