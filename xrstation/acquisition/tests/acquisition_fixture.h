// What the acquisition tests share: the program's own folder "C:\ACQPROG"
// (see tests/support/private_program_main.cpp) with configuration files and plug-ins put
// there by each test, the fake plug-ins' settings and log, the language
// library, a main window that records its commands, and the configuration's
// globals back at their start values.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"
#include "zw/ui_script.h"

namespace acq_test {

inline constexpr char kProgramFolder[] = "C:\\ACQPROG\\";
// The fake plug-ins of the build (tests/fake_plugin.cpp).
inline constexpr char kFakeSensor[] = "ACQFAKES.DLL";
inline constexpr char kFakePrinter[] = "ACQFAKEP.DLL";
inline constexpr char kFakeCard[] = "ACQFAKEC.DLL"; // ordinal 18 snaps a frame

class AcquisitionTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes as a file of the program folder (Windows path returned).
    static std::string write_program_file(const std::string& name, const std::string& bytes);
    static void remove_program_file(const std::string& name);
    // The file's bytes ("" when missing), a Windows path.
    static std::string read_file(const std::string& path);
    // A library of the build put into the program folder under another name.
    static void install(const std::string& as, const std::string& build_file);
    // The fake plug-ins' settings ([SENSOR] or [PRINTER] of "FAKEPLUG.INI").
    static void fake_setting(const char* role, const char* key, const char* value);
    // The fake plug-ins' log lines since the last clear.
    static std::vector<std::string> fake_log();
    static void clear_fake_log();

    // The message boxes shown so far.
    static std::vector<zw::ui::Record> boxes();

  public:
    void main_commands_received(int id);

  protected:
    // WM_COMMAND ids the main window received; `on_command` runs for each.
    std::vector<int> main_commands;
    std::function<void(int)> on_command;
    HWND main{};
};

// The configuration's globals, the slots and the library handles at their
// start values (the plug-ins unloaded).
void ResetAcquisitionState();

} // namespace acq_test
