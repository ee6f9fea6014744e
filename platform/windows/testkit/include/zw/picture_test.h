// Test support for pictures of windows: a window drawn on the headless
// screen (or a program's own dump) is compared pixel for pixel with a
// checked-in PNG; ZW_REGENERATE_EXPECTED=1 writes the expected picture
// afresh instead. Also starts a program, without a shell, for the tests
// that let a program draw and dump itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace zw::test {

// ZW_REGENERATE_EXPECTED=1 is set: pictures are written, not compared.
bool regenerating_pictures();

// A path in the temporary folder for a dump named after `name`, unique to
// this process.
std::filesystem::path picture_dump_path(std::string_view name);

// Compares the PNG `got` with the PNG `expected` (colour channels, every
// pixel); the failure says how many pixels differ and where the first one
// is. When regenerating, `got` is copied over `expected` and the result is a
// success. `got` is removed either way.
::testing::AssertionResult picture_matches(const std::filesystem::path& got,
                                           const std::filesystem::path& expected);

// Dumps the window as it is on the headless screen and compares it.
::testing::AssertionResult window_matches(HWND hwnd, const std::filesystem::path& expected);

// Starts argv[0] with these arguments (no shell), waits for it and answers
// its exit code; -1 when it could not start or did not exit normally.
int run_program(const std::vector<std::string>& argv);

// A program started in the background (no shell) with the test's
// environment, entries of `environment` ("NAME=value") replacing those of
// the same name; killed at the end of its scope unless it has ended, and
// when the test's process ends in any way.
class RunningProgram {
  public:
    RunningProgram() = default;
    explicit RunningProgram(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    RunningProgram(RunningProgram&& other) noexcept;
    RunningProgram& operator=(RunningProgram&& other) noexcept;

    // 0 when it could not start.
    std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }
    // Waits up to `ms` for the end: its exit code, or -1 (still running, or
    // it did not exit normally).
    int wait_exit(int ms);

  private:
    void stop();
    int pid_ = 0;
};

} // namespace zw::test
