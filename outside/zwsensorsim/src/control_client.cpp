/*
 * Turns a control command's arguments into one text, checks it with the simulator's own reader and
 * sends that same text, so a malformed command returns kControlUsage before the simulator's window
 * is looked for.
 */
#include "zwsensorsim/control_client.h"

#include <algorithm>
#include <cstdio>

#include "win/files.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zwsensorsim/sim_command.h"
#include "zwsensorsim/simulator_window.h"

namespace zwsensorsim {

namespace {

constexpr const char* kVerbs[] = {"expose", "status", "fail", "unplug", "plug", "log", "quit"};

// GetFullPathName returns the needed size when the buffer is too small and 0 on failure; in both
// cases the name goes on as given.
std::string full_path(const std::string& file) {
    char buffer[MAX_PATH] = {};
    const DWORD n = GetFullPathName(file.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : file;
}

} // namespace

bool IsControlVerb(const std::string& verb) {
    return std::ranges::find(kVerbs, verb) != std::end(kVerbs);
}

std::string ControlText(std::vector<std::string> arguments) {
    // Stopping one short of the end leaves a last --image without a value as it is, and keeps an
    // empty list from being indexed.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[0] == "expose" && arguments[i] == "--image")
            arguments[i + 1] = full_path(arguments[i + 1]);
    return simcontrol::ControlText(arguments);
}

ControlExit RunControlCommand(const std::vector<std::string>& arguments) {
    if (arguments.empty() || !IsControlVerb(arguments[0])) return kControlUsage;
    const std::string text = ControlText(arguments);
    if (ReadCommand(text).verb == Verb::Unknown) {
        std::fprintf(stderr, "zwsensorsim: bad command: %s\n", zw::cp1252_to_utf8(text).c_str());
        return kControlUsage;
    }
    HWND simulator{};
    const ControlExit code = simcontrol::SendControlText(
        {.program = "zwsensorsim", .window_class = kWindowClass, .ends_simulator = arguments[0] == "quit"},
        text, &simulator);
    if (code == kControlDone && arguments[0] == "log")
        std::fputs(simcontrol::WindowTextUtf8(simulator).c_str(), stdout);
    return code;
}

} // namespace zwsensorsim
