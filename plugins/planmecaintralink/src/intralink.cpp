/*
 * Turns images that a separate host program puts on the clipboard into memory blocks for the
 * workstation. InitRVGMemory makes the floating sensor window, and InitRVGAcquiry sends its handle
 * to the host with "XrayOpen". The host's WM_USER notice then reaches SensorWndProc, which copies
 * the clipboard block into g_held; TestRVGAcquiry reports it and GetRVGBufferHandle passes it out.
 * The notice is a window message, so the thread that made the window has to pump messages while it
 * polls. The window, the held image and the host link are globals shared by these entries.
 */
#include "intralink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devkit/clipboard_dib.h"
#include "devkit/floating_window.h"
#include "devkit/server_link.h"
#include "devkit/server_notices.h"
#include "intralink_ids.h"
#include "win/clipboard.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/resources.h"
#include "win/user.h"

namespace planmecaintralink {

namespace {

std::string g_launch_error = "Erreur lancement serveur PlanMeca IntraOral";

devkit::BridgeRow g_row{
    .program = "planmecahost.exe",
    .window_class = kHostClass,
    .separator = ' ',
    .launch_error = g_launch_error.c_str(),
    .close_command = "XrayClose",
    .launch_form = devkit::LaunchForm::StartAndPollModule,
};
devkit::DeviceServerLink g_link{g_row};

HWND g_window{};
HWND g_button{};
HWND g_previous_focus{};
HCURSOR g_previous_cursor{};
HGLOBAL g_held{};
// Set when the session opens as well as when an image arrives, so by itself it does not mean that
// an image is there; TestRVGAcquiry looks at g_held too.
bool g_ready = false;
int g_sensor = 1;
int g_show_sensor = 0;
// The host counts every "XrayOpen"; the plug-in keeps at most one of them
// and gives back only that one, so the host can end with its last client.
bool g_holding = false;

// The zeroed buffer makes a missing string come back empty; a text longer than 255 characters is
// cut.
std::string load_text(int id) {
    char text[256] = {};
    LoadString(g_link.module, static_cast<UINT>(id), text, sizeof text);
    return text;
}

void error_box(const std::string& text) {
    MessageBox(HWND{}, text.c_str(), "", MB_OK | MB_ICONERROR);
}

void free_held() {
    if (g_held) GlobalFree(g_held);
    g_held = HGLOBAL{};
}

// "XrayOpen <sensor window> 1": the host's answer, 0 when it is not reached.
LRESULT open_host_session() {
    if (!devkit::ServerAlive(g_link) && !devkit::ConnectDeviceServer(g_link)) return 0;
    const LRESULT answer = devkit::SendServerCommand(g_link, "XrayOpen %lx 1",
                                                     static_cast<unsigned long>(g_window.value));
    // The host may have gone while handling the command, so the answer counts only if it is still
    // alive afterwards.
    if (!devkit::ServerAlive(g_link)) return 0;
    // The new open is made before the old one is given back, so the host's count goes 1, 2, 1 on a
    // repeated open and never touches 0, where the host could end.
    if (g_holding) devkit::SendServerCommand(g_link, "XrayClose");
    g_holding = true;
    return answer;
}

void release_host() {
    if (g_holding && devkit::ServerAlive(g_link)) devkit::SendServerCommand(g_link, "XrayClose");
    // Cleared even when the host is gone, because a newly started host knows nothing of the
    // earlier open.
    g_holding = false;
}

// The host window is looked for by its class: a host this plug-in has not
// reached yet (started earlier) is asked to end too; it ends only when no
// client holds it.
void close_host() {
    release_host();
    if (HWND host = devkit::ServerAlive(g_link) ? g_link.server : FindWindow(kHostClass, nullptr))
        PostMessage(host, WM_CLOSE, 0, 0);
}

void save_position(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    auto write = [](const char* section, const char* key, int value) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        WritePrivateProfileString(section, key, text, kSettings);
    };
    write("Zenla", "PositionX", r.left);
    write("Zenla", "PositionY", r.top);
    write("INTRAORAL", "Sensor", g_sensor);
    write("INTRAORAL", "ShowSensor", g_show_sensor);
}

// A copy of the clipboard's CF_DIB block, of the block's size; null when
// there is none or it cannot be copied.
HGLOBAL copy_clipboard_block() {
    HGLOBAL block = HGLOBAL(GetClipboardData(CF_DIB));
    const SIZE_T size = block ? GlobalSize(block) : 0;
    // A size of 0 covers both an empty clipboard and a block that cannot be measured.
    if (!size) return HGLOBAL{};
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void* to = copy ? GlobalLock(copy) : nullptr;
    const void* from = GlobalLock(block);
    if (to && from) std::memcpy(to, from, size);
    if (from) GlobalUnlock(block);
    if (to) GlobalUnlock(copy);
    // GlobalFree returns null on success, so the caller sees a failed copy as null and the block
    // does not leak.
    if (copy && (!to || !from)) copy = GlobalFree(copy);
    return copy;
}

void take_clipboard_image(HWND window) {
    // The earlier image is dropped first, even if the clipboard then cannot be opened, so an image
    // that was never fetched is lost when the next notice comes.
    free_held();
    if (!OpenClipboard(window)) return;
    HGLOBAL copy = copy_clipboard_block();
    // Emptying the clipboard frees its own block, so the copy has to be finished before this.
    EmptyClipboard();
    CloseClipboard();
    if (copy) {
        g_held = copy;
        g_ready = true;
    }
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    if (HICON icon = LoadIcon(g_link.module, MAKEINTRESOURCE(IDI_SENSOR))) DrawIcon(dc, 2, 0, icon);
    devkit::DrawRaisedFrame(dc, r);
    if (!g_sensor) {
        const int c = GetSystemMetrics(SM_CYCAPTION);
        HPEN red = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        MoveToEx(dc, 2, 2, nullptr);
        LineTo(dc, c - 4, c - 4);
        MoveToEx(dc, c - 4, 2, nullptr);
        LineTo(dc, 2, c - 4);
        // A pen cannot be deleted properly while it is selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(red);
    }
    EndPaint(window, &ps);
}

// Hands the focus back to the window that lost it to the sensor window. The handle is cleared
// afterwards, so each loss is given back at most once.
void give_focus_back(HWND window) {
    if (g_previous_focus && g_previous_focus != window && IsWindow(g_previous_focus))
        SetFocus(g_previous_focus);
    g_previous_focus = HWND{};
}

LRESULT CALLBACK SensorWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // Made switched off: no host link is kept open for it (a host left
        // running is asked to end; it does so only without other clients).
        if (!g_sensor) {
            free_held();
            save_position(window);
            close_host();
        }
        return DefWindowProc(window, message, wparam, lparam);
    case WM_DESTROY:
        free_held();
        save_position(window);
        close_host();
        // Compared first, so that the end of another window of this class leaves the current
        // handle alone.
        if (g_window == window) g_window = HWND{};
        return 0;
    case WM_SETFOCUS:
        // For this message wparam is the window that has just lost the focus; give_focus_back uses
        // it later.
        g_previous_focus = HWND(static_cast<std::uint32_t>(wparam));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT r = DefWindowProc(window, message, wparam, lparam);
        give_focus_back(window);
        return r;
    }
    case WM_PAINT: paint(window); return 0;
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProc(window, message, wparam, lparam);
        // Calling the client area a caption lets the user drag a window that has no title bar. It
        // is also why mouse presses on it arrive as the WM_NCLBUTTON messages below.
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wparam == HTCAPTION)
            g_previous_cursor = SetCursor(LoadCursor(g_link.module, MAKEINTRESOURCE(IDC_SENSOR_DRAG)));
        return DefWindowProc(window, message, wparam, lparam);
    case WM_NCLBUTTONUP: {
        const LRESULT r = DefWindowProc(window, message, wparam, lparam);
        if (g_previous_cursor) SetCursor(g_previous_cursor);
        g_previous_cursor = HCURSOR{};
        return r;
    }
    case WM_COMMAND:
        give_focus_back(window);
        if (LOWORD(wparam) == IDC_SENSOR_BUTTON) {
            // Read from the button itself, which keeps g_sensor in step with what the user sees.
            g_sensor = SendMessage(g_button, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
            if (g_sensor)
                open_host_session();
            else
                release_host();
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wparam itself, so they are masked off: 0xF063 still
        // counts as SC_CLOSE, 0xF060. Ignoring the command keeps the window until the plug-in
        // destroys it.
        if ((wparam & 0xFFF0) == SC_CLOSE) return 0;
        return DefWindowProc(window, message, wparam, lparam);
    case WM_USER:
        if (wparam == devkit::kNoticeImageOnClipboard && lparam != 0) take_clipboard_image(window);
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

int icon_width() {
    return GetSystemMetrics(SM_CXICON);
}

POINT place_window(int width, int height) {
    auto read16 = [](const char* key) {
        // Keeps the low 16 bits with their sign, so a place left of or above the main screen can
        // be expressed: 65528 becomes -8.
        return static_cast<int>(static_cast<std::int16_t>(GetPrivateProfileInt("Zenla", key, 0, kSettings)));
    };
    return devkit::PlaceFloatingWindow(width, height, read16("PositionX"), read16("PositionY"));
}

} // namespace

HINSTANCE ModuleInstance() {
    return g_link.module;
}

HWND SensorWindow() {
    return g_window;
}

bool HoldsHost() {
    return g_holding;
}

void Attach(HINSTANCE module) {
    g_link.module = module;
    // An empty resource string leaves the built-in text in place. The lookup needs the module
    // handle set just before.
    if (std::string text = load_text(IDS_LAUNCH_ERROR); !text.empty()) g_launch_error = text;
    // The assignment may have moved the characters, so the pointer in the row is taken afresh.
    g_row.launch_error = g_launch_error.c_str();
    WNDCLASS wc{};
    wc.lpfnWndProc = &SensorWndProc;
    wc.hInstance = module;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kSensorClass;
    RegisterClass(&wc);
}

void Detach() {
    // Destroying the window already saves its position and closes the host link; the calls below
    // cover the case without a window. The class can be unregistered only once its window is gone.
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = HWND{};
    close_host();
    free_held();
    UnregisterClass(kSensorClass, g_link.module);
}

DWORD InitRVGMemory(HWND) {
    g_ready = false;
    free_held();
    // An existing window is kept, so a repeated call only drops the held image.
    if (g_window && IsWindow(g_window)) return 1;
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // With a 32 pixel icon and a caption of 19 the window is 53 by 19, and the button is a 15
    // pixel square starting at x 33.
    const int width = icon_width() + caption + 2, height = caption;
    g_show_sensor = static_cast<int>(GetPrivateProfileInt("INTRAORAL", "ShowSensor", 0, kSettings));
    g_sensor = static_cast<int>(GetPrivateProfileInt("INTRAORAL", "Sensor", 1, kSettings));
    // A hidden window offers no button to switch the sensor back on, so it counts as on whatever
    // is stored.
    if (!g_show_sensor) g_sensor = 1;
    const POINT at = place_window(width, height);
    // WM_CREATE runs inside this call and reads g_sensor and writes both flags to the INI file, so
    // they have to be loaded before it.
    g_window = CreateWindowEx(WS_EX_TOPMOST, kSensorClass, "",
                              WS_POPUP | (g_show_sensor ? WS_VISIBLE : 0), at.x, at.y, width, height,
                              FindWindow("Zenla", nullptr), HMENU{}, g_link.module, nullptr);
    if (!g_window) return 1;
    g_button = CreateWindow("Bouton", load_text(IDS_BUTTON_TIP).c_str(), WS_CHILD | WS_VISIBLE | 0x543,
                            icon_width() + 1, 2, caption - 4, caption - 4, g_window,
                            HMENU(static_cast<std::uint32_t>(IDC_SENSOR_BUTTON)), g_link.module, nullptr);
    if (g_button && g_sensor) SendMessage(g_button, BM_SETCHECK, BST_CHECKED, 0);
    return 1;
}

DWORD FreeRVGMemory() {
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = HWND{};
    free_held();
    return 1;
}

DWORD InitRVGAcquiry(DWORD) {
    // A sensor that is switched off answers 1, so the workstation goes on without the host being
    // started.
    const LRESULT answer = g_sensor ? open_host_session() : 1;
    if (answer == 1 || answer == 2) {
        g_ready = true;
        return sensor_driver::kInitArmedSecondMode;
    }
    if (answer == 0) {
        error_box(load_text(IDS_ACCESS_ERROR));
        // This destroys the sensor window as well, so InitRVGMemory has to run again before the
        // next try.
        FreeRVGMemory();
        return 0;
    }
    char text[256];
    // The resource text is the format and takes the answer as its number. Answers -1, -2 and -3
    // get a further text appended; others show the number alone.
    std::snprintf(text, sizeof text, load_text(IDS_CARD_ERROR).c_str(), static_cast<int>(answer));
    std::string message = text;
    if (answer == -1) message += load_text(IDS_HARDWARE_PROBLEM);
    if (answer == -2) message += load_text(IDS_MEMORY_PROBLEM);
    if (answer == -3) message += load_text(IDS_RESTART_REQUIRED);
    error_box(message);
    return sensor_driver::kInitError;
}

DWORD StartRVGAcquiry() {
    // Withdraws the readiness left by InitRVGAcquiry, so polling waits for an image that arrives
    // after this call.
    g_ready = false;
    return 0;
}

DWORD TestRVGAcquiry() {
    return g_ready && g_held ? static_cast<DWORD>(-1) : 0;
}

// The caller owns the block from here on and frees it. Clearing g_held makes a second call return
// null and keeps free_held away from the block.
HGLOBAL GetRVGBufferHandle() {
    HGLOBAL image = g_held;
    g_held = HGLOBAL{};
    return image;
}

DWORD StopRVGAcquiry() {
    g_ready = false;
    return 0;
}

DWORD GrabRVGPCIImage(HWND) {
    return 0;
}

} // namespace planmecaintralink
