/*
 * Drives a plate scanner through a separate server process: commands go out as text, and replies
 * are read back from the server window's text. InitRVGMemory connects and creates the status
 * window, InitRVGAcquiry opens the session, and TestRVGAcquiry is then polled until an image
 * waits, which GetRVGBufferHandle reads from a file and hands over. The file-level variables carry
 * the state between these calls, and the window procedure changes some of them when an event
 * arrives. FreeRVGMemory ends the session and closes the server.
 */
#include "phosphorlink.h"

#include <cstdarg>
#include <cstdio>
#include <span>
#include <vector>

#include "devkit/floating_window.h"
#include "devkit/server_link.h"
#include "digora_image.h"
#include "digora_settings.h"
#include "phosphor_ids.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/user.h"

namespace phosphorlink {

namespace {

constexpr std::size_t kStatusChars = 33;
constexpr std::size_t kReplyBuffer = 2048;

std::string g_launch_error = "Erreur lancement serveur Digora.";

// The row keeps a bare pointer into g_launch_error, so it must be set again whenever that string
// changes, as Attach does.
devkit::BridgeRow g_row{
    .program = "Dsi16Svr.exe",
    .window_class = kServerClass,
    .separator = '|',
    .launch_error = g_launch_error.c_str(),
    .close_command = "XrayClose",
    .launch_form = devkit::LaunchForm::CreateAndWait,
    .sixteen_bit_server = true,
};
devkit::DeviceServerLink g_link{g_row};

HWND g_window{};
HFONT g_font{};
HWND g_previous_focus{};
HCURSOR g_previous_cursor{};
// An image block still owned here; GetRVGBufferHandle empties it before returning the block, so
// that free_held cannot free what the caller received.
HGLOBAL g_held{};
bool g_armed = false;
// Set when an image is ready to fetch, by the scanner's event or the test entry, and cleared once
// GetRVGBufferHandle has tried to read it.
bool g_waiting = false;
int g_last_state = -1;
DigoraSettings g_settings;
// Parameters from the last image reply, sent back with the next readout request; InitRVGMemory
// resets them.
DsdReadoutParams g_readout;
std::string g_image_path;

std::string load_text(int id, const char* fallback = "") {
    char text[256] = {};
    if (LoadString(g_link.module, static_cast<UINT>(id), text, sizeof text) <= 0) return fallback;
    return text;
}

void free_held() {
    if (g_held) GlobalFree(g_held);
    g_held = HGLOBAL{};
}

std::string default_image_path() {
    return GetModuleFolder() + kImageFile;
}

// Must be called right after the command it belongs to, because a later reply takes the place of
// this one. The spare zero byte keeps the text terminated.
std::string server_reply() {
    std::vector<char> text(kReplyBuffer + 1, '\0');
    if (!devkit::ServerAlive(g_link)) return {};
    SendMessage(g_link.server, WM_GETTEXT, kReplyBuffer, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

void show_state(const DsdStatus& status) {
    if (g_window) SetWindowText(g_window, status.state_text().c_str());
}

// A readout request with the brightness and the last image's parameters; a
// refusal shows its error text, an acceptance the new state.
void request_readout() {
    const LRESULT answer = SendCommand("dsdSetReadyForReadout|%lx|%lx|%lx|%lx|%lx|%s",
                                       static_cast<unsigned long>(static_cast<std::uint32_t>(g_settings.brightness)),
                                       static_cast<unsigned long>(g_readout.values[0]),
                                       static_cast<unsigned long>(g_readout.values[1]),
                                       static_cast<unsigned long>(g_readout.values[2]),
                                       static_cast<unsigned long>(g_readout.values[3]), g_readout.text.c_str());
    // For this command 0 means accepted and other answers are error codes, while the status query
    // reports success with 1.
    if (answer != 0) {
        ShowDsdError(g_window, answer);
        return;
    }
    if (const auto status = GetScannerStatus()) {
        show_state(*status);
        // Recording the state shown here keeps the next poll from setting the same text again.
        g_last_state = status->state();
    }
}

void give_focus_back(HWND window) {
    // The window that had the focus may have been destroyed meanwhile, so it is checked before the
    // focus goes back.
    if (g_previous_focus && g_previous_focus != window && IsWindow(g_previous_focus)) SetFocus(g_previous_focus);
    g_previous_focus = HWND{};
}

HWND insert_after() {
    return g_settings.always_on_top ? HWND_TOPMOST : HWND_NOTOPMOST;
}

// Ctrl + right double click: a copy of the test bitmap beside the plug-in
// stands for the next plate, so that reading it deletes only the copy.
void test_entry() {
    const std::string test = GetModuleFolder() + kTestImageFile;
    const std::string copy = GetModuleFolder() + "digora_test_copy.bmp";
    if (GetFileAttributes(test.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    if (!CopyFile(test.c_str(), copy.c_str(), FALSE)) return;
    // GetRVGBufferHandle deletes whatever this path names after reading and then returns to the
    // default path, so the test bitmap itself survives.
    g_image_path = copy;
    g_armed = true;
    g_waiting = true;
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    devkit::PaintFloatingWindow(window, dc, LoadIcon(g_link.module, MAKEINTRESOURCE(IDI_SCANNER)), g_font,
                                kStatusChars);
    EndPaint(window, &ps);
}

LRESULT CALLBACK SensorWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        LOGFONT lf{};
        GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
        lf.lfHeight /= 2;
        lf.lfWidth = 0;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Ms Sans Serif");
        g_font = CreateFontIndirect(&lf);
        devkit::FitFloatingWindow(window, g_font, kStatusChars, insert_after());
        return 0;
    }
    case WM_DESTROY: {
        RECT r{};
        GetWindowRect(window, &r);
        // Saved while the window still has its rectangle, so that the next status window opens at
        // the same place.
        WriteDigoraPosition(IniPath(), r.left, r.top);
        if (g_font) DeleteObject(g_font);
        g_font = HFONT{};
        if (g_window == window) g_window = HWND{};
        return 0;
    }
    // A click moves the window without activating it, so the application in use stays active.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Passing TRUE keeps the caption drawn as active even when the window is not.
    case WM_NCACTIVATE: return DefWindowProc(window, message, TRUE, lparam);
    case WM_ACTIVATE:
        // For an activation lparam is the window losing it, and the activation is handed straight
        // back.
        if (LOWORD(wparam) != WA_INACTIVE && lparam) SetActiveWindow(HWND(static_cast<std::uint32_t>(lparam)));
        return 0;
    case WM_SETFOCUS:
        // Remembers where the focus came from until the mouse button is released over the caption.
        if (HWND from = HWND(static_cast<std::uint32_t>(wparam)); from && from != window) g_previous_focus = from;
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text first; the window is then fitted and repainted
        // with it.
        const LRESULT r = DefWindowProc(window, message, wparam, lparam);
        devkit::FitFloatingWindow(window, g_font, kStatusChars, insert_after());
        InvalidateRect(window, nullptr, TRUE);
        return r;
    }
    case WM_PAINT: paint(window); return 0;
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProc(window, message, wparam, lparam);
        // Reporting the client area as caption lets the user drag the window from any point
        // inside. Mouse messages there then arrive as non-client ones, which is why both kinds of
        // double click are handled.
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wparam == HTCAPTION)
            g_previous_cursor = SetCursor(LoadCursor(g_link.module, MAKEINTRESOURCE(IDC_SCANNER_DRAG)));
        return DefWindowProc(window, message, wparam, lparam);
    case WM_NCLBUTTONUP: {
        const LRESULT r = DefWindowProc(window, message, wparam, lparam);
        if (g_previous_cursor) SetCursor(g_previous_cursor);
        g_previous_cursor = HCURSOR{};
        give_focus_back(window);
        return r;
    }
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        // GetKeyState has its high bit set while the key is down, which makes the result negative.
        if (GetKeyState(VK_CONTROL) < 0 || (message == WM_RBUTTONDBLCLK && (wparam & MK_CONTROL))) test_entry();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off. Close is
        // swallowed, and the window stays until the plug-in destroys it.
        if ((wparam & 0xFFF0) == SC_CLOSE) return 0;
        return DefWindowProc(window, message, wparam, lparam);
    case kDsdEvent:
        if (wparam == kEventImage) g_waiting = true;
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace

HINSTANCE ModuleInstance() {
    return g_link.module;
}

HWND StatusWindow() {
    return g_window;
}

std::string GetModuleFolder() {
    char path[260] = {};
    GetModuleFileName(g_link.module, path, sizeof path);
    std::string folder = path;
    const auto slash = folder.find_last_of("\\/");
    // Keeps the trailing slash, so file names are appended directly; a path without one gives an
    // empty folder.
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder;
}

std::string IniPath() {
    return GetModuleFolder() + "digora.ini";
}

bool ConnectServer() {
    return devkit::ServerAlive(g_link) || devkit::ConnectDeviceServer(g_link);
}

bool ServerAlive() {
    return devkit::ServerAlive(g_link);
}

void CloseServer() {
    devkit::CloseDeviceServer(g_link);
}

// Formats the command here and passes it on through "%s", so that a percent sign in a folder name
// is not read as a format again.
LRESULT SendCommand(const char* format, ...) {
    char text[devkit::kCommandBufferSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A command that does not fit the buffer is dropped rather than sent cut short.
    if (n < 0 || std::size_t(n) >= sizeof text) return 0;
    return devkit::SendServerCommand(g_link, "%s", text);
}

std::optional<DsdStatus> GetScannerStatus() {
    if (SendCommand("dsdGetScannerStatus") != 1) return std::nullopt;
    return ParseStatusReply(server_reply());
}

void ShowDsdError(HWND window, LRESULT code) {
    if (code < IDS_DSD_ERROR_FIRST || code > IDS_DSD_ERROR_LAST || !window) return;
    SetWindowText(window, load_text(static_cast<int>(code)).c_str());
}

std::string EventText(WPARAM event) {
    if (event < 1 || event > 6) return {};
    // Event 1 maps to string 7731 and event 6 to 7736.
    return load_text(IDS_EVENT_FIRST + static_cast<int>(event) - 1);
}

bool OpenDsdSession(HWND notify, HWND error_window, DWORD flags) {
    // Must come before dsdInitialize, because reading the settings also prepares the server's ini
    // sections.
    g_settings = ReadDigoraSettings(IniPath());
    free_held();
    if (g_image_path.empty()) g_image_path = default_image_path();
    // Removes an image left from an earlier session, so that it cannot be taken for the next
    // plate.
    DeleteFile(g_image_path.c_str());
    if (!devkit::ServerAlive(g_link)) return false;
    const LRESULT answer = SendCommand("dsdInitialize|%s|%lx|%lx|%lx", GetModuleFolder().c_str(),
                                       static_cast<unsigned long>(devkit::HandleForServer(g_row, notify)),
                                       static_cast<unsigned long>(kDsdEvent), static_cast<unsigned long>(flags));
    if (answer != 0) {
        ShowDsdError(error_window, answer);
        return false;
    }
    // The server may have ended while it handled the command, so it is asked once more.
    return devkit::ServerAlive(g_link);
}

void Attach(HINSTANCE module) {
    // Stored first, since load_text on the next line reads from this module.
    g_link.module = module;
    g_launch_error = load_text(IDS_LAUNCH_ERROR, g_launch_error.c_str());
    g_row.launch_error = g_launch_error.c_str();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &SensorWndProc;
    wc.hInstance = module;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kStatusClass;
    RegisterClass(&wc);
}

void Detach() {
    // The window goes before its class: a class with a living window cannot be unregistered, and
    // destroying it saves its position.
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = HWND{};
    free_held();
    UnregisterClass(kStatusClass, g_link.module);
    devkit::CloseDeviceServer(g_link);
}

DWORD InitRVGMemory(HWND) {
    free_held();
    g_armed = false;
    g_waiting = false;
    g_last_state = -1;
    g_readout = {};
    g_image_path = default_image_path();
    // Without a server no window is created and 0 is returned; an existing window is used again
    // further down.
    if (!ConnectServer()) return 0;
    g_settings = ReadDigoraSettings(IniPath());
    if (!g_window || !IsWindow(g_window)) {
        HDC dc = GetDC(HWND{});
        SIZE o{};
        GetTextExtentPoint32(dc, "O", 1, &o);
        ReleaseDC(HWND{}, dc);
        // Room for 34 letters "O" and one caption's height: at 8 pixels a letter the width is 272.
        const int width = 34 * o.cx, height = GetSystemMetrics(SM_CYCAPTION);
        const POINT at = devkit::PlaceFloatingWindow(width, height, g_settings.position_x, g_settings.position_y);
        g_window = CreateWindowEx(g_settings.always_on_top ? WS_EX_TOPMOST : 0, kStatusClass, "",
                                  WS_POPUP | WS_VISIBLE, at.x, at.y, width, height, FindWindow("Zenla", nullptr),
                                  HMENU{}, g_link.module, nullptr);
    }
    return 1;
}

DWORD InitRVGAcquiry(DWORD) {
    // The status window receives the session's events and errors, so InitRVGMemory must have
    // succeeded before.
    if (!g_window) return 0;
    if (OpenDsdSession(g_window, g_window, kSessionFlags)) {
        g_armed = true;
        return 1;
    }
    CloseServer();
    return 0;
}

DWORD StartRVGAcquiry() {
    const auto status = GetScannerStatus();
    if (!status) {
        // With the server alive but no status, polling is still armed, so TestRVGAcquiry can start
        // the readout later.
        if (devkit::ServerAlive(g_link)) g_armed = true;
        return 0;
    }
    show_state(*status);
    g_last_state = status->state();
    if (status->state() == kStateReady) request_readout();
    g_armed = true;
    return 0;
}

DWORD TestRVGAcquiry() {
    if (!g_armed || !devkit::ServerAlive(g_link)) return 0;
    if (const auto status = GetScannerStatus()) {
        if (status->state() != g_last_state) show_state(*status);
        g_last_state = status->state();
        // Each poll that finds the scanner ready asks for a readout, so a refused request is tried
        // again on the next poll.
        if (status->state() == kStateReady) request_readout();
    }
    // The caller sees 0xFFFFFFFF when an image waits and 0 otherwise.
    return g_waiting ? static_cast<DWORD>(-1) : 0;
}

HGLOBAL GetRVGBufferHandle() {
    free_held();
    if (!g_waiting || !devkit::ServerAlive(g_link)) return HGLOBAL{};
    GreyWindow window;
    // Parsed before the file is read, while the reply is still in the server's window. If the
    // command answers 0, the window keeps its default 0..255.
    if (SendCommand("dsdGetImageWithGrayParms") != 0) ParseImageReply(server_reply(), g_readout, window);
    g_held = ReadBmpFile(g_image_path);
    DeleteFile(g_image_path.c_str());
    g_image_path = default_image_path();
    if (g_held) {
        // With automatic contrast off, the full range is still run through the table: entry 128
        // becomes 128 * 255 / 256 = 127.
        const GreyLut lut = g_settings.auto_contrast == 1 ? BuildGreyWindowLut(window.low, window.high)
                                                          : BuildGreyWindowLut(0, 255);
        const SIZE_T size = GlobalSize(g_held);
        if (auto* bytes = static_cast<std::uint8_t*>(GlobalLock(g_held))) {
            ApplyGreyLut(std::span<std::uint8_t>(bytes, size), lut);
            GlobalUnlock(g_held);
        }
    }
    // Cleared even when the file could not be read, so polling reports nothing until another image
    // event.
    g_waiting = false;
    HGLOBAL image = g_held;
    // Ownership passes to the caller; a handle kept here would be freed by the next free_held.
    g_held = HGLOBAL{};
    return image;
}

DWORD StopRVGAcquiry() {
    // Stops only the polling on this side: the server is not told, and a waiting image stays
    // marked.
    g_armed = false;
    return 0;
}

DWORD FreeRVGMemory() {
    // Taken before the shutdown, because the result tells whether the server was alive on entry.
    const bool alive = devkit::ServerAlive(g_link);
    // States 8 to 12 are cancelled before the session is terminated; busy state 2 is not cancelled
    // here.
    if (const auto status = GetScannerStatus(); status && IsClosingBusyState(status->state()))
        SendCommand("dsdCancel");
    SendCommand("dsdTerminate");
    // WM_DESTROY runs within this call, so the position and the font are dealt with before the
    // server is closed.
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = HWND{};
    CloseServer();
    g_armed = false;
    g_waiting = false;
    return alive ? 1 : 0;
}

DWORD GrabRVGPCIImage(HWND) {
    return 0;
}

} // namespace phosphorlink
