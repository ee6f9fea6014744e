// The simulator as a device server: a top-level window of class
// "ZwSensorSimClass" that answers each WM_SETTEXT command with its message
// result, puts images on the clipboard, keeps the log of every command and
// answer (WM_GETTEXT reads it) and closes on WM_CLOSE. The program makes one;
// an in-process test makes one too, and the plug-in finds it the same way.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"
#include "zwsensorsim/sensor_state.h"

namespace zwsensorsim {

inline constexpr char kWindowClass[] = "ZwSensorSimClass";

class SensorSimulator {
  public:
    // nullptr when the class or the window cannot be made. With
    // `quit_on_destroy` the window's end also ends the thread's message loop.
    static std::unique_ptr<SensorSimulator> Create(HINSTANCE instance, SimSettings settings,
                                                   bool quit_on_destroy = false);
    ~SensorSimulator();
    SensorSimulator(const SensorSimulator&) = delete;
    SensorSimulator& operator=(const SensorSimulator&) = delete;

    HWND window() const { return window_; }
    const SensorState& state() const { return state_; }
    const std::vector<std::string>& log() const { return log_; }
    // Runs a command text as if it had been sent; returns the answer.
    LRESULT Run(std::string_view text);

  private:
    SensorSimulator(SimSettings settings, bool quit_on_destroy);
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_command(const char* text);
    LRESULT on_get_text(WPARAM size, char* buffer) const;
    std::string log_text() const;
    void add_log(std::string line);

    HWND window_{};
    SensorState state_;
    std::vector<std::string> log_;
    bool quit_on_destroy_;
    std::string log_file_;
};

} // namespace zwsensorsim
