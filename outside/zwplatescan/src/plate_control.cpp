/*
 * Turns a command line into one text message for the window of the running scanner program and
 * turns the window's answer into an exit code. Arguments are checked here first, so a wrong
 * command line is reported even when no program runs. The log command needs no window: it reads
 * the log file directly. Closing commands are judged by whether the window disappears, the others
 * by the message result.
 */
#include "zwplatescan/plate_control.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "win/files.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zw/paths.h"
#include "zwplatescan/plate_results.h"
#include "zwplatescan/plate_window.h"

namespace zwplatescan {

namespace {

constexpr const char* kVerbs[] = {"scan", "close", "log", "quit"};

// A relative name is resolved here, against this process's current folder, because the program
// that receives it may run in another one. A name that cannot be resolved or does not fit the
// buffer is passed on unchanged.
std::string full_path(const std::string& file) {
    char buffer[MAX_PATH] = {};
    const DWORD n = GetFullPathName(file.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : file;
}

// Looks every 5 ms and gives up after 10 seconds. The steady clock keeps that limit right when the
// system time is changed.
bool wait_until_gone(HWND window) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsWindow(window)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ControlExit print_log() {
    const ProgramSettings settings = ReadProgramSettings();
    std::string windows_path = settings.log_file;
    // Without a configured log file the default in the Windows folder is used.
    if (windows_path.empty()) {
        char folder[MAX_PATH] = {};
        GetWindowsDirectory(folder, sizeof folder);
        windows_path = std::string(folder) + "\\ZWPLATE.LOG";
    }
    const auto path = zw::to_linux_path(windows_path);
    // A path that cannot be translated becomes an empty one. Opening that fails, so it ends in the
    // same "no log" answer as a missing file.
    std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zwplatescan: no log\n");
        return kControlNoScanner;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The carriage returns are dropped so that the console gets plain line feeds.
    std::erase(text, '\r');
    std::fputs(zw::cp1252_to_utf8(text).c_str(), stdout);
    return kControlDone;
}

} // namespace

bool IsControlVerb(const std::string& verb) {
    return std::ranges::find(kVerbs, verb) != std::end(kVerbs);
}

ControlExit RunControlCommand(std::vector<std::string> arguments) {
    if (arguments.empty() || !IsControlVerb(arguments[0])) return kControlUsage;
    const std::string verb = arguments[0];
    if (verb == "log") return arguments.size() == 1 ? print_log() : kControlUsage;
    if (verb == "scan") {
        std::vector<std::string> options(arguments.begin() + 1, arguments.end());
        // Only the validity counts here: the parsed request is dropped, and the arguments
        // themselves are sent.
        if (!ReadScanRequest(options)) return kControlUsage;
        for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
            if (arguments[i] == "--image") arguments[i + 1] = full_path(arguments[i + 1]);
    } else if (arguments.size() != 1) {
        return kControlUsage;
    }
    // A scan needs the job's window. The closing verbs fall back to the configuration window when
    // there is no job window.
    HWND window = FindWindow(kJobClass, nullptr);
    if (!window && verb != "scan") window = FindWindow(kConfigClass, nullptr);
    if (!window) {
        std::fprintf(stderr, "zwplatescan: no scanner window\n");
        return kControlNoScanner;
    }
    arguments.insert(arguments.begin(), kControlPrefix);
    const std::string text = zw::join_command_line(arguments);
    // SendMessage returns only after the window has handled the text, so the buffer stays valid
    // for as long as it is needed. Windows carries WM_SETTEXT texts across process borders.
    const LRESULT answer = SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // For these verbs the answer is ignored; success means that the window is gone in time.
    if (verb == "close" || verb == "quit")
        return wait_until_gone(window) ? kControlDone : kControlRefused;
    if (answer == 0) {
        std::fprintf(stderr, "zwplatescan: refused: %s\n", zw::cp1252_to_utf8(text).c_str());
        return kControlRefused;
    }
    return kControlDone;
}

} // namespace zwplatescan
