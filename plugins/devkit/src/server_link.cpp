/*
 * Finds, starts, commands and closes a device server known by its window class.
 * ConnectDeviceServer looks for the window, launches the program in the row's form when there is
 * none, then looks again. Commands then go to the stored handle, which ServerAlive clears once the
 * window is gone, so sending works again only after another connect. Each command overwrites the
 * link's buffer.
 */
#include "devkit/server_link.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "win/desktop.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/time.h"
#include "win/user.h"
#include "zw/desktop.h"

namespace devkit {

namespace {

// The plug-in's own folder, with its final backslash. Looking the server
// program up there (rather than in the current folder) means a program of
// the same name elsewhere is never started.
std::string module_folder(HINSTANCE module) {
    // If the module's path cannot be read, n is 0, the view is empty and the result is the current
    // folder, ".\".
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileName(module, path, sizeof path);
    std::string_view p(path, n);
    const auto slash = p.find_last_of("\\/:");
    return slash == std::string_view::npos ? std::string(".\\")
                                           : std::string(p.substr(0, slash + 1));
}

} // namespace

std::string ServerCommandLine(const DeviceServerLink& link) {
    const std::string program = module_folder(link.module) + link.row.program;
    const bool quote = program.find(' ') != std::string::npos;
    return (quote ? "\"" + program + "\"" : program) + " Zenla";
}

DWORD HandleForServer(const BridgeRow& row, HWND window) {
    return row.sixteen_bit_server ? WOWHandle16(window, WOW_TYPE_HWND) : window.value;
}

int LaunchDeviceServerAndWait(const DeviceServerLink& link) {
    // CreateProcess takes a writable command line, hence a local string rather than a temporary's
    // c_str().
    std::string command_line = ServerCommandLine(link);
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcess(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                       CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process))
        return 0;
    // The server is ready once its window exists: waiting for it rather than
    // for the whole second lets the caller go on as soon as it can be sent
    // commands. The wait still ends when the process exits, and at the latest
    // after kLaunchWaitMs.
    const DWORD start = GetTickCount();
    while (!FindWindow(link.row.window_class, nullptr)) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to 0.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kLaunchWaitMs) break;
        // The last slice is cut to the time left: at 999 ms elapsed it is 1 ms, not 2.
        const DWORD slice = std::min(kLaunchPollMs, kLaunchWaitMs - elapsed);
        if (WaitForSingleObject(process.hProcess, slice) == WAIT_OBJECT_0) break;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Success means the process was created, even if its window never appeared;
    // ConnectDeviceServer searches again to decide.
    return 1;
}

int LaunchDeviceServerAndPoll(const DeviceServerLink& link) {
    // WinExec reports failure with values up to 31.
    if (WinExec(ServerCommandLine(link).c_str(), SW_SHOWNORMAL) <= 31) return 0;
    for (int attempt = 0; attempt < kModulePollAttempts; ++attempt) {
        // Running out of attempts still counts as started, as in the waiting form.
        if (zw::desktop::program_module_known(link.row.program)) break;
        MSG msg;
        if (link.row.dispatch_while_polling && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return 1;
}

int LaunchDeviceServer(const DeviceServerLink& link) {
    return link.row.launch_form == LaunchForm::CreateAndWait ? LaunchDeviceServerAndWait(link)
                                                             : LaunchDeviceServerAndPoll(link);
}

int ConnectDeviceServer(DeviceServerLink& link) {
    link.server = FindWindow(link.row.window_class, nullptr);
    if (!link.server && LaunchDeviceServer(link))
        link.server = FindWindow(link.row.window_class, nullptr);
    if (link.server) return 1;
    MessageBox(nullptr, link.row.launch_error, nullptr, MB_OK | MB_ICONERROR);
    return 0;
}

bool ServerAlive(DeviceServerLink& link) {
    // The handle is dropped for good here, so a later window that reuses its value is not taken
    // for the server.
    if (link.server && !IsWindow(link.server)) link.server = HWND{};
    return static_cast<bool>(link.server);
}

LRESULT SendServerCommand(DeviceServerLink& link, const char* format, ...) {
    if (!ServerAlive(link)) return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(link.command.data(), link.command.size(), format, args);
    va_end(args);
    // vsnprintf returns the full length without the terminator, so 2047 characters still fit the
    // 2048-byte buffer and 2048 do not. A cut command is cleared rather than sent.
    if (n < 0 || static_cast<std::size_t>(n) >= link.command.size()) {
        link.command[0] = '\0';
        return 0;
    }
    return SendMessage(link.server, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(link.command.data()));
}

void CloseDeviceServer(DeviceServerLink& link) {
    if (ServerAlive(link)) {
        // Passing the text through "%s" keeps any percent sign in it from being read as a format.
        if (link.row.close_command) SendServerCommand(link, "%s", link.row.close_command);
        // The close command was sent synchronously and may already have ended the server, so the
        // window is checked again.
        if (IsWindow(link.server)) PostMessage(link.server, WM_CLOSE, 0, 0);
    }
    link.server = HWND{};
}

} // namespace devkit
