/*
 * Carries control texts between a control program and a simulator's window. The sending side
 * builds a text with ControlText and delivers it with SendControlText, whose result comes from the
 * window's answer; the receiving side takes it apart with ControlWords. The log travels the other
 * way, copied out by AnswerGetText and collected by WindowTextUtf8.
 */
#include "simcontrol/sim_control.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "win/process_environment.h"
#include "win/user.h"
#include "zw/codepage.h"

namespace simcontrol {
namespace {

// Polls every 5 ms for about 10 seconds, on the steady clock so that a changed system time cannot
// stretch or cut the wait.
bool wait_until_gone(HWND simulator) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsWindow(simulator)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

std::string ControlText(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), kControlPrefix);
    return zw::join_command_line(words);
}

std::optional<std::vector<std::string>> ControlWords(std::string_view text) {
    constexpr std::string_view prefix = kControlPrefix;
    // The blank after the prefix is required: "simulate x" and a bare "sim" are ordinary texts.
    // The list returned may be empty, so callers check before reading the verb.
    if (text.size() <= prefix.size() || !text.starts_with(prefix) || text[prefix.size()] != ' ')
        return std::nullopt;
    std::vector<std::string> words = zw::split_command_line(std::string(text));
    if (words.empty()) return std::nullopt;
    words.erase(words.begin());
    return words;
}

ControlExit SendControlText(const SendOptions& options, const std::string& text, HWND* found) {
    HWND simulator = FindWindow(options.window_class, nullptr);
    if (found) *found = simulator;
    if (!simulator) {
        std::fprintf(stderr, "%s: no simulator runs\n", options.program);
        return kControlNoSimulator;
    }
    // SendMessage returns once the window has handled the text, so the string outlives its use.
    const LRESULT answer = SendMessage(simulator, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The simulator may end before its answer reaches us: such a command is
    // done when the simulator is gone.
    if (options.ends_simulator) return wait_until_gone(simulator) ? kControlDone : kControlRefused;
    if (answer == 0) {
        std::fprintf(stderr, "%s: refused: %s\n", options.program, zw::cp1252_to_utf8(text).c_str());
        return kControlRefused;
    }
    return kControlDone;
}

std::string WindowTextUtf8(HWND simulator) {
    const auto length = SendMessage(simulator, WM_GETTEXTLENGTH, 0, 0);
    // The extra character holds the closing zero. If the log grows between the two messages, the
    // copy is cut to this buffer, and the second count trims the string to what was really copied.
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    const auto n = SendMessage(simulator, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(n, 0)));
    std::erase(text, '\r');
    return zw::cp1252_to_utf8(text);
}

LRESULT AnswerGetText(const std::string& log, WPARAM size, LPARAM buffer) {
    // Must come before size - 1, which would wrap around for an unsigned 0. With a log of 5
    // characters and a size of 4, 3 are copied, the zero follows and 3 is returned.
    if (size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(log.size(), size - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), log.data(), n);
    reinterpret_cast<char*>(buffer)[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace simcontrol
