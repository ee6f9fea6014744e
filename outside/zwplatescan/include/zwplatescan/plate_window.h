// The scanner program's windows: the configuration program's top-level
// window of class "TVistaScanConfigForm", or the job's window titled with
// the job's name. Both take control commands as WM_SETTEXT texts "plate
// VERB ARGS..." (the title stays as it is) and answer with the message
// result; every command is logged. The program makes one; an in-process
// test makes one too, and the workstation finds it the same way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"
#include "zwplatescan/plate_job.h"

namespace zwplatescan {

inline constexpr char kConfigClass[] = "TVistaScanConfigForm";
inline constexpr char kJobClass[] = "ZwPlateScanJob";
inline constexpr char kConfigTitle[] = "VistaScan Konfiguration";
inline constexpr char kControlPrefix[] = "plate";

// [PlateScan] of "ZWPLATE.INI" in the Windows folder.
struct ProgramSettings {
    int start_delay_ms = 0; // "StartDelayMs": waited before the window appears
    bool never_show = false; // "NeverShow": the program shows no window...
    int hold_ms = 5000;      // "HoldMs": ...and ends after this time
    std::string log_file;    // "LogFile", else "ZWPLATE.LOG" of the Windows folder
};
ProgramSettings ReadProgramSettings();

// Appends a line to the log file.
void AppendLog(const std::string& line);

class PlateScanner {
  public:
    // The configuration window (no job) or the job's window; nullptr when
    // the window cannot be made. With `quit_on_destroy` the window's end
    // also ends the thread's message loop.
    static std::unique_ptr<PlateScanner> Create(HINSTANCE instance, std::optional<Job> job,
                                                bool quit_on_destroy = false);
    ~PlateScanner();
    PlateScanner(const PlateScanner&) = delete;
    PlateScanner& operator=(const PlateScanner&) = delete;

    HWND window() const { return window_; }
    // Runs a control text as if it had been sent; the answer.
    LRESULT Run(std::string_view text);
    // The result base names written so far.
    const std::vector<std::string>& written() const { return written_; }

  private:
    PlateScanner(std::optional<Job> job, bool quit_on_destroy)
        : job_(std::move(job)), quit_on_destroy_(quit_on_destroy) {}
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_command(std::string_view text);
    LRESULT scan(const std::vector<std::string>& arguments);

    HWND window_{};
    std::optional<Job> job_;
    bool quit_on_destroy_;
    std::vector<std::string> written_;
};

} // namespace zwplatescan
