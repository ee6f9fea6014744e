/*
 * Creates a server's hidden window and appends lines to its log file, keeping no state between
 * calls.
 */
#include "simcontrol/server_window.h"

#include "win/files.h"
#include "win/user.h"

namespace simcontrol {

HWND CreateServerWindow(HINSTANCE instance, const char* window_class, WNDPROC procedure) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = window_class;
    // The result is not looked at: a class registered earlier makes this call fail, yet the window
    // can still be created from it.
    RegisterClass(&wc);
    return CreateWindow(window_class, "", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{}, instance, nullptr);
}

void AppendLogLine(const std::string& log_file, const std::string& line) {
    if (log_file.empty()) return;
    HANDLE f = CreateFile(log_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    // An existing log is opened at its start, so without this move the line would overwrite the
    // oldest ones. Opening and closing per line leaves the file complete between calls.
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

} // namespace simcontrol
