// One end-to-end case of the workstation program: its own user root,
// desktop and program folder (links to the build's program and libraries),
// a demonstration installation made by the set-up program, and the
// program's test control (answers file, log of boxes, zwsend).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win/types.h"
#include "zw/test_control.h"

namespace shell_e2e {

struct LoggedBox {
    std::string kind, name, caption, text, flags, answer;
};

class ProgramCase {
  public:
    explicit ProgramCase(const std::string& name);
    ~ProgramCase();

    // The program folder: every library of the build, or as changed here.
    void remove_from_program(const std::string& file);
    void link_into_program(const std::string& build_file, const std::string& as);
    // WIN.INI [Intl] "sLanguage" before the set-up runs.
    void set_language(const std::string& code);
    // The user locale the program runs in (ZENLA_LOCALE: "FRA", "ENU"...);
    // the platform's default when empty.
    void set_locale(const std::string& code) { locale_ = code; }
    // The screen the program starts on, as ZENLA_TEST_SCREEN writes it
    // ("800x600x8"); the test control's default when empty.
    void set_screen(const std::string& screen) { screen_ = screen; }
    // A wall clock that stands at this local time ("2024-05-17 09:41:07"),
    // as ZENLA_TEST_WALL_TIME writes it; a running clock when empty.
    void set_wall_time(const std::string& time) { wall_time_ = time; }
    // Real windows (SDL backend) on this X display (":N"); headless when empty.
    void set_x_display(const std::string& display) { x_display_ = display; }
    // Beeps go to the log of boxes too ("MessageBeep").
    void log_beeps() { log_beeps_ = true; }

    // Runs the set-up program on this root; true when it made or found one.
    // With `devices` the device configuration goes into this case's program
    // folder (the set-up run from there); without, there is none.
    bool install(bool devices = false);

    // Starts xrstation with CreateProcess; returns its process id (0 on failure).
    std::uint32_t start(const std::string& arguments = "");
    // The exit code once it ended within the time, else nullopt.
    std::optional<DWORD> wait_exit(DWORD ms);
    std::uint32_t pid() const { return pid_; }
    // Every process running with this case's root: the programs it started
    // and what they started in turn (the sensor simulator), who inherit it.
    std::vector<pid_t> processes() const;
    // Another copy on the same desktop and installation; its exit code.
    std::optional<DWORD> run_another(const std::string& arguments, DWORD ms);

    // Replaces the answers not used yet (the file is renamed over).
    void answer(const std::string& lines);
    std::vector<LoggedBox> shown() const;

    // zwsend with this case's desktop; its standard output, and its exit code.
    int zwsend(const std::vector<std::string>& args, std::string* out = nullptr) const;
    // zwsend hold: a window of the suite, held until the case ends; its handle.
    std::uint32_t hold_suite_window();

    // Idle with its main window made and the splash gone (the control
    // channel opens with the program, so it is asked again until it answers).
    bool settle();
    // Idle within five seconds.
    bool idle() const;
    // Every window of the running program, as the test control lists them.
    std::optional<std::vector<zw::control::WindowInfo>> windows() const;
    std::optional<zw::control::WindowInfo> window_of_class(std::string_view name) const;
    // The handle of the program's window of that text (the first field of
    // zwsend's list), empty when there is none.
    std::string window_titled(const std::string& title) const;
    // The link's answer to a WM_SETTEXT of `text` (the number and a line end).
    std::string link(const std::string& text) const;
    // "image.pif" beside the program names the build's stand-in "image",
    // which writes its arguments, one a line, to image_arguments_file().
    void install_image_program();
    std::filesystem::path image_arguments_file() const { return root_ / "image.args"; }

    // A program of the build run with this case's environment; its exit
    // code, and its standard output in `out`.
    int run_build_tool(const std::string& tool, const std::vector<std::string>& args,
                       std::string* out = nullptr) const;

    // btrtool run on a file; its standard output.
    std::string btrtool(const std::vector<std::string>& args) const;
    // A file of the installation's data folder, found without regard to case.
    std::filesystem::path data_file(const std::string& name) const;

    // Installs for pictures: a 1024x768x32 screen, a wall clock standing at
    // 2024-05-17 09:41:07 and the main window placed at 20, 20, 667, 527.
    bool install_for_pictures();
    // The main window dumped and compared with "expected/<name>.png" of
    // this folder. A repainted frame loses the clock until the next tick of
    // its timer (300 ms): a dump taken between the two is taken again.
    ::testing::AssertionResult main_window_matches(const std::string& name) const;

    std::filesystem::path root() const { return root_; }
    std::filesystem::path program_folder() const { return program_; }
    std::filesystem::path settings_file() const;
    // Standard error and standard output of the program go here.
    std::filesystem::path error_file() const { return root_ / "stderr.txt"; }
    std::filesystem::path output_file() const { return root_ / "stdout.txt"; }

  private:
    std::vector<std::string> environment() const;
    HANDLE create_process(const std::string& arguments, DWORD* pid);

    std::filesystem::path root_, program_;
    std::string windows_program_;
    std::string screen_;
    std::string wall_time_;
    std::string locale_;
    std::string x_display_;
    bool log_beeps_ = false;
    HANDLE process_{};
    std::uint32_t pid_ = 0;
    int holder_ = 0;
};

} // namespace shell_e2e
