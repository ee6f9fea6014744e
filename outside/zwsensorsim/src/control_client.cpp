#include "zwsensorsim/control_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "win/files.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zwsensorsim/sim_command.h"
#include "zwsensorsim/simulator_window.h"

namespace zwsensorsim {

namespace {

constexpr const char* kVerbs[] = {"expose", "status", "fail", "unplug", "plug", "log", "quit"};

std::string full_path(const std::string& file) {
    char buffer[MAX_PATH] = {};
    const DWORD n = GetFullPathName(file.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : file;
}

void print_log(HWND simulator) {
    const auto length = SendMessage(simulator, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    const auto n =
        SendMessage(simulator, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(n, 0)));
    std::erase(text, '\r');
    std::fputs(zw::cp1252_to_utf8(text).c_str(), stdout);
}

bool wait_until_gone(HWND simulator) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsWindow(simulator)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

bool IsControlVerb(const std::string& verb) {
    return std::ranges::find(kVerbs, verb) != std::end(kVerbs);
}

std::string ControlText(std::vector<std::string> arguments) {
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[0] == "expose" && arguments[i] == "--image")
            arguments[i + 1] = full_path(arguments[i + 1]);
    arguments.insert(arguments.begin(), kControlPrefix);
    return zw::join_command_line(arguments);
}

ControlExit RunControlCommand(const std::vector<std::string>& arguments) {
    if (arguments.empty() || !IsControlVerb(arguments[0])) return kControlUsage;
    const std::string text = ControlText(arguments);
    if (ReadCommand(text).verb == Verb::Unknown) {
        std::fprintf(stderr, "zwsensorsim: bad command: %s\n", zw::cp1252_to_utf8(text).c_str());
        return kControlUsage;
    }
    HWND simulator = FindWindow(kWindowClass, nullptr);
    if (!simulator) {
        std::fprintf(stderr, "zwsensorsim: no simulator runs\n");
        return kControlNoSimulator;
    }
    const LRESULT answer =
        SendMessage(simulator, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The simulator may end before its answer to "quit" reaches us: that
    // command is done when the simulator is gone.
    if (arguments[0] == "quit") return wait_until_gone(simulator) ? kControlDone : kControlRefused;
    if (answer == 0) {
        std::fprintf(stderr, "zwsensorsim: refused: %s\n", zw::cp1252_to_utf8(text).c_str());
        return kControlRefused;
    }
    if (arguments[0] == "log") print_log(simulator);
    return kControlDone;
}

} // namespace zwsensorsim
