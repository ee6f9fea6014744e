/*
 * Holds the single shared state of the simulated devices and lets another process drive it through
 * window texts. The state is built from the settings file on first use; device calls then read and
 * change it and pass their results through Answer, which can substitute a forced result and logs
 * the call. A control text reaches the hidden window, runs in RunControl and comes back as the
 * message result, while reading the window's text yields the log. A device must be armed before an
 * exposure or sweep is accepted.
 */
#include "didapi_standin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "simcontrol/sim_control.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/user.h"
#include "zwsensorsim/radiograph.h"

namespace didapi::standin {

namespace {

constexpr char kSettings[] = "DIDAPISIM.INI";

void append_to_file(const std::string& file, const std::string& line) {
    HANDLE f = CreateFile(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0,
                          HANDLE{});
    if (f == INVALID_HANDLE_VALUE) return;
    // OPEN_ALWAYS keeps the old content but the position starts at 0, so without this seek new
    // lines would overwrite the oldest ones.
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

void add_log(std::string line) {
    auto& s = State();
    // The file is written first because push_back moves the line away.
    if (!s.log_file.empty()) append_to_file(s.log_file, line);
    s.log.push_back(std::move(line));
}

std::string joined_log() {
    std::string text;
    for (const auto& line : State().log) text += line + "\r\n";
    return text;
}

LRESULT CALLBACK SimulatorProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        auto words = simcontrol::ControlWords(text ? text : "");
        // A text that is no control text is answered 0 and leaves no log line.
        if (!words) return 0;
        std::string line = "sim";
        for (const auto& w : *words) line += " " + w;
        const int answer = RunControl(*words);
        add_log(line + " -> " + std::to_string(answer));
        return answer;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(joined_log().size());
    case WM_GETTEXT:
        return simcontrol::AnswerGetText(joined_log(), wparam, lparam);
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

// For "sweep --rate 4" the option "--rate" gives 4. An absent option, or one that is the last
// word, gives the fallback; a word that is no number gives 0, so callers clamp the result.
int number_after(const std::vector<std::string>& words, const char* option, int fallback) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option) return std::atoi(words[i + 1].c_str());
    return fallback;
}

} // namespace

Standin& State() {
    // The lambda runs once, so later edits of the settings file have no effect. It must not call
    // State() or Answer(), which would re-enter this initialisation.
    static Standin state = [] {
        Standin s;
        char file[260] = "";
        GetPrivateProfileString("Sim", "LogFile", "", file, sizeof file, kSettings);
        s.log_file = file;
        s.intra.width = GetPrivateProfileInt("Intra", "Width", 400, kSettings);
        s.intra.height = GetPrivateProfileInt("Intra", "Height", 500, kSettings);
        s.intra.pixel_um = GetPrivateProfileInt("Intra", "PixelUm", 20, kSettings);
        s.pano.width = GetPrivateProfileInt("Pano", "Width", 240, kSettings);
        s.pano.height = GetPrivateProfileInt("Pano", "Height", 120, kSettings);
        s.pano.pixel_um = GetPrivateProfileInt("Pano", "PixelUm", 100, kSettings);
        // At least 1: with a rate of 0 a sweep would gain no columns and never complete.
        s.sweep_rate = std::max(1, static_cast<int>(GetPrivateProfileInt("Pano", "Rate", 8, kSettings)));
        s.auto_sweep = GetPrivateProfileInt("Pano", "AutoSweep", 0, kSettings) != 0;
        // Voltage, current and time of the panoramic program.
        s.params[3] = static_cast<std::int16_t>(GetPrivateProfileInt("Pano", "Voltage", 66, kSettings));
        s.params[4] = static_cast<std::int16_t>(GetPrivateProfileInt("Pano", "Current", 8, kSettings));
        s.params[5] = static_cast<std::int16_t>(GetPrivateProfileInt("Pano", "Time", 16000, kSettings));
        char forced[64] = "";
        // A result forced from the start (for the first call, such as a
        // failing initialisation): "entry=result".
        GetPrivateProfileString("Sim", "Force", "", forced, sizeof forced, kSettings);
        // "DIDAPI_initialize=5" queues the answer 5 for that entry; a text without "=" queues
        // nothing.
        if (const char* eq = std::strchr(forced, '='))
            s.forced.emplace_back(std::string(forced, static_cast<std::size_t>(eq - forced)), std::atoi(eq + 1));
        return s;
    }();
    return state;
}

// Takes the oldest forced result for this name and removes it, so two queued failures of one entry
// hit two successive calls. Callers that must not act on a forced failure have to test the
// returned value, not the one they passed in.
Result Answer(const char* name, const std::string& args, Result result) {
    auto& forced = State().forced;
    for (auto it = forced.begin(); it != forced.end(); ++it)
        if (it->first == name) {
            result = static_cast<Result>(it->second);
            forced.erase(it);
            break;
        }
    add_log(std::string(name) + "(" + args + ") -> " + std::to_string(result));
    return result;
}

int RunControl(const std::vector<std::string>& words) {
    auto& s = State();
    if (words.empty()) return 0;
    const std::string& verb = words[0];
    if (verb == "expose") {
        if (s.intra.status != kGrabNotReady) return 0; // not armed
        s.intra.status = kOk;
        return 1;
    }
    if (verb == "sweep") {
        // Refused unless armed, which includes a sweep that is already running because arming
        // started it.
        if (s.pano.status != kGrabNotReady) return 0;
        s.sweep_rate = std::max(1, number_after(words, "--rate", s.sweep_rate));
        s.hold_at = std::max(0, number_after(words, "--hold", 0));
        s.held_polls = 0;
        s.pano.status = kExposureRunning;
        s.pano.columns = 0;
        return 1;
    }
    // Answers a count here, not the usual 1 or 0.
    if (verb == "held") return s.held_polls; // how many polls found the sweep held
    if (verb == "release") {
        s.hold_at = 0;
        return 1;
    }
    if (verb == "finish-again" && words.size() == 2) {
        s.finish_again = std::atoi(words[1].c_str());
        return 1;
    }
    if (verb == "fail" && words.size() == 3) {
        s.forced.emplace_back(words[1], std::atoi(words[2].c_str()));
        return 1;
    }
    if (verb == "quit") return 0;
    return 0;
}

void CreateSimulatorWindow() {
    auto& s = State();
    if (s.window && IsWindow(s.window)) return;
    HINSTANCE instance = State().module;
    WNDCLASS wc{};
    // Registers the class only if this module has not done so yet, since a second registration
    // would fail.
    if (!GetClassInfo(instance, kSimulatorClass, &wc)) {
        wc.lpfnWndProc = &SimulatorProc;
        wc.hInstance = instance;
        wc.lpszClassName = kSimulatorClass;
        RegisterClass(&wc);
    }
    s.window = CreateWindow(kSimulatorClass, "DIDAPI", WS_POPUP, 0, 0, 0, 0, HWND{}, HMENU{},
                            instance, nullptr);
}

void DestroySimulatorWindow() {
    auto& s = State();
    if (s.window && IsWindow(s.window)) DestroyWindow(s.window);
    s.window = HWND{};
    // Comes after the window is destroyed, because a class with a living window cannot be
    // unregistered.
    UnregisterClass(kSimulatorClass, s.module);
}

std::uint8_t IntraValue(int x, int y) {
    static zwsensorsim::PackedDib picture;
    static int w = 0, h = 0;
    const auto& d = State().intra;
    // The picture is kept between calls and rebuilt only when the width or height changes, as this
    // runs once per pixel.
    if (w != d.width || h != d.height) {
        picture = zwsensorsim::SyntheticRadiograph(d.width, d.height, d.pixel_um);
        w = d.width;
        h = d.height;
    }
    // The sensor reads a negative: the host inverts it.
    return static_cast<std::uint8_t>(255 - zwsensorsim::PixelAt(picture, x, y));
}

std::uint16_t PanoValue(int x, int y) {
    // A smooth 12-bit ramp with a bright band in the middle rows.
    const auto& d = State().pano;
    // With 240 x 120 the band covers rows 41 to 79. At x = 120, y = 60 the value is 400 + 1000 +
    // 1500 = 2900.
    const int band = (y > d.height / 3 && y < 2 * d.height / 3) ? 1500 : 0;
    return static_cast<std::uint16_t>(std::min(4095, 400 + x * 2000 / std::max(1, d.width) + band));
}

} // namespace didapi::standin
