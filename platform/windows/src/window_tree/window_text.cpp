// Window texts and the help calls.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "help_log.h"
#include "messaging.h"
#include "remote_windows.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_table.h"

using namespace zw::win;

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    // Another process's window: its own process runs the message.
    if (is_remote(hwnd))
        return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                            : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    // A null text goes out as an empty string, so the window procedure gets a valid pointer in
    // lParam.
    return send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    // Emptied first, so that a bad handle or a window that writes nothing leaves an empty string
    // and not old bytes.
    if (buffer && size > 0) buffer[0] = 0;
    if (is_remote(hwnd) && buffer && size > 0)
        return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                            reinterpret_cast<LPARAM>(buffer)));
    Window* w = checked_window(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    return static_cast<int>(
        send(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (is_remote(hwnd)) return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    // The length comes from the window procedure and not from the text field, so a window that
    // keeps its text elsewhere can answer for itself.
    return static_cast<int>(send(w, WM_GETTEXTLENGTH, 0, 0));
}

UINT GetWindowModuleFileName(HWND hwnd, LPSTR buffer, UINT size) {
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    return GetModuleFileName(w->instance, buffer, size);
}

namespace zw::win {

// Guards g_help_calls, which WinHelp extends from whichever thread calls it.
std::mutex g_help_mutex;
std::vector<HelpCall> g_help_calls;

std::vector<HelpCall> help_calls() {
    std::lock_guard lock(g_help_mutex);
    // A copy made under the lock, so the caller can walk it while WinHelp goes on recording.
    return g_help_calls;
}

void clear_help_calls() {
    std::lock_guard lock(g_help_mutex);
    g_help_calls.clear();
}

} // namespace zw::win

BOOL WinHelp(HWND hwnd, LPCSTR help_file, UINT command, ULONG_PTR data) {
    // There is no help viewer: the call is recorded.
    std::lock_guard lock(zw::win::g_help_mutex);
    HelpCall call{hwnd.value, help_file ? help_file : "", command, data, {}};
    // With these commands data points to a string. It is copied now because the caller's buffer
    // need not outlast the call; for other commands data is kept as a plain number.
    if ((command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND) && data)
        call.text = reinterpret_cast<const char*>(data);
    zw::win::g_help_calls.push_back(call);
    return TRUE;
}
