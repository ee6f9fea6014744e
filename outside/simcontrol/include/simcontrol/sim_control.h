// What every simulator of the outside devices shares for being driven from
// outside: control texts "sim verb args..." sent (WM_SETTEXT) to its window,
// the words read back from such a text, and a control program's exit codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace simcontrol {

inline constexpr char kControlPrefix[] = "sim";

// Exit codes of a control command.
enum ControlExit {
    kControlDone = 0,
    kControlUsage = 1,
    kControlNoSimulator = 2,
    kControlRefused = 3
};

// The text sent for the arguments (verb first): "sim " and the arguments
// joined by the command-line rules.
std::string ControlText(const std::vector<std::string>& arguments);

// The words after "sim " of a control text (split by the command-line
// rules, quotes kept together); nothing when the text is not one.
std::optional<std::vector<std::string>> ControlWords(std::string_view text);

struct SendOptions {
    const char* program = "";      // names the program on the standard error
    const char* window_class = ""; // the simulator's window
    bool ends_simulator = false;   // done once the simulator is gone ("quit")
};

// Sends a control text to the running simulator: kControlDone when it
// answered nonzero, kControlNoSimulator without its window, kControlRefused
// when it answered 0. Said on the standard error as "program: ...". The
// simulator's window comes back through `simulator` when asked for.
ControlExit SendControlText(const SendOptions& options, const std::string& text,
                            HWND* simulator = nullptr);

// The simulator window's text (its log), line ends without '\r', as UTF-8.
std::string WindowTextUtf8(HWND simulator);

// A simulator window's answer to WM_GETTEXT: as much of `log` as fits the
// caller's buffer of `size` characters, ended by a zero; the count copied.
LRESULT AnswerGetText(const std::string& log, WPARAM size, LPARAM buffer);

} // namespace simcontrol
