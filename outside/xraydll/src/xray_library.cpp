// "XRAY.DLL" as a simulator of the RVG PCI card's library. Its sensor is
// driven from outside:
//   - settings "XRAYSIM.INI" (Windows folder), section [Sensor], read at
//     each open: OpenAnswer (1; 0, 2, -1..-3), PrepareAnswer (0 =
//     prepared), ResolutionX and ResolutionY in millimetres ("0.02"; "0"
//     reports a size of 0), Resolution (1; 0: the query fails), Width and
//     Height of an exposure (640 x 480);
//   - while open, a hidden window "XraySimClass" takes "sim expose" (an
//     exposure: a new image block posted as WM_USER 301 to the opener's
//     window).
// Every call is appended to "C:\XRAYSIM.LOG", with the trigger cable mode
// ("Synchro" of HKEY_CLASSES_ROOT "TROPHY\RVG") read at each open.
#include <cstdlib>
#include <cstring>
#include <string>

#include "simcontrol/sim_control.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/user.h"
#include "xray_api.h"
#include "zw/module.h"
#include "zwsensorsim/radiograph.h"

namespace {

constexpr char kSettings[] = "XRAYSIM.INI";
constexpr char kLog[] = "C:\\XRAYSIM.LOG";
constexpr char kSimClass[] = "XraySimClass";

// Shared by the exported calls and the simulator window. The module handle is set at load and
// needed by XRAYOpen; client and sim last from an open to the next close.
struct State {
    HINSTANCE module{};
    HWND client{};
    HWND sim{};
    int open_answer = 0;
} g;

// The file is opened, extended and closed for each line, so earlier lines survive an abrupt end of
// the host. A log that cannot be opened is skipped, and the calls answer as usual.
void log_line(const std::string& text) {
    HANDLE f = CreateFile(kLog, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0,
                          HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string line = text + "\r\n";
    DWORD written = 0;
    WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(f);
}

// Read from the file at each call, so an edited setting counts from the next call that asks for
// it.
std::string setting(const char* key, const char* fallback) {
    char text[64] = {};
    GetPrivateProfileString("Sensor", key, fallback, text, sizeof text, kSettings);
    return text;
}

// The fallback passes through text and back. A value that is present but not a number becomes 0,
// not the fallback.
int int_setting(const char* key, int fallback) {
    return std::atoi(setting(key, std::to_string(fallback).c_str()).c_str());
}

// Returns "none" both when the key cannot be opened and when the value cannot be read, so the log
// does not tell these apart.
std::string synchro() {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "TROPHY\\RVG", 0, KEY_READ, &key) != ERROR_SUCCESS) return "none";
    char value[32] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the stored value
    // has no end mark.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    const bool read = RegQueryValueEx(key, "Synchro", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                      ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? value : "none";
}

// Makes an image and posts it to the window given at the last open. Returns false when that window
// is gone, memory runs out or the message cannot be posted. The log line comes before the post, so
// it records that an image was made, not that it arrived.
bool expose() {
    if (!g.client || !IsWindow(g.client)) return false;
    const auto dib = zwsensorsim::SyntheticRadiograph(int_setting("Width", 640), int_setting("Height", 480), 20);
    HGLOBAL block = GlobalAlloc(GHND, dib.size());
    if (!block) return false;
    // GHND gives a movable block, which has no usable address until it is locked. It is unlocked
    // again before its handle goes to the client.
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    log_line("exposure");
    return PostMessage(g.client, xray_api::kImageMessage, xray_api::kImageNotice,
                       static_cast<LPARAM>(block.value)) != FALSE;
}

// The answer to a control text is the message result: 1 when the exposure was posted, 0 when it
// was refused or not understood. The text is not passed on, so the window keeps its title.
LRESULT CALLBACK SimProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        const auto words = simcontrol::ControlWords(lParam ? reinterpret_cast<const char*>(lParam) : "");
        if (words && !words->empty() && (*words)[0] == "expose") return expose() ? 1 : 0;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void destroy_sim_window() {
    if (g.sim) DestroyWindow(g.sim);
    g.sim = HWND();
}

// The answer comes from the settings and steers the rest: only 1 and 2 create the window that
// takes "sim expose". With -2, say, the call is logged and the client stored, but no new simulator
// window appears.
int XRAYOpen(HWND window, const char* name, int flags) {
    g.open_answer = int_setting("OpenAnswer", 1);
    log_line(std::string("XRAYOpen ") + (name ? name : "") + " " + std::to_string(flags) +
             " Synchro=" + synchro() + " -> " + std::to_string(g.open_answer));
    g.client = window;
    if (g.open_answer == 1 || g.open_answer == 2) {
        WNDCLASS wc{};
        // The class outlives a close, so a later open finds it registered and only makes a new
        // window.
        if (!GetClassInfo(g.module, kSimClass, &wc)) {
            wc.lpfnWndProc = SimProc;
            wc.hInstance = g.module;
            wc.lpszClassName = kSimClass;
            RegisterClass(&wc);
        }
        // A repeated open without a close keeps the existing window and only changes the client it
        // serves.
        if (!g.sim)
            g.sim = CreateWindow(kSimClass, "XRAY", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), g.module, nullptr);
    }
    return g.open_answer;
}

// Safe to call without an open: destroy_sim_window skips a null handle. Clearing the client makes
// a later exposure fail until the next open.
int XRAYClose() {
    log_line("XRAYClose");
    destroy_sim_window();
    g.client = HWND();
    return 1;
}

int XRAYPrepareAcquisition() {
    const int answer = int_setting("PrepareAnswer", 0);
    log_line("XRAYPrepareAcquisition -> " + std::to_string(answer));
    return answer;
}

int XRAYResolution(double* x, double* y) {
    // On failure neither output is written. A resolution of "0" is another case: the call succeeds
    // and reports a size of 0.
    if (!int_setting("Resolution", 1) || !x || !y) return 0;
    *x = std::atof(setting("ResolutionX", "0.02").c_str());
    *y = std::atof(setting("ResolutionY", "0.02").c_str());
    return 1;
}

// Either pointer may be null. The defaults match those in expose, so the reported size agrees with
// the image that is made.
int XRAYSize(int* width, int* height) {
    if (width) *width = int_setting("Width", 640);
    if (height) *height = int_setting("Height", 480);
    return 1;
}

BOOL XrayMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g.module = instance;
        log_line("load");
    }
    if (reason == DLL_PROCESS_DETACH) {
        // The window goes first, because a class cannot be unregistered while one of its windows
        // exists. Both must be gone before the code of SimProc is unloaded.
        destroy_sim_window();
        UnregisterClass(kSimClass, g.module);
        log_line("unload");
    }
    return TRUE;
}

} // namespace

// The casts to void* drop the signatures, so the compiler does not notice when a function here
// drifts from its type in xray_api.h. Change both together, and keep the names, by which the host
// binds.
ZW_MODULE_EXPORTS({1, "XRAYOpen", (void*)&XRAYOpen}, {2, "XRAYClose", (void*)&XRAYClose},
                  {3, "XRAYPrepareAcquisition", (void*)&XRAYPrepareAcquisition},
                  {4, "XRAYResolution", (void*)&XRAYResolution}, {5, "XRAYSize", (void*)&XRAYSize}, )
ZW_MODULE_ENTRY(XrayMain)
