// Start of a program written with WinMain. zwwinmain's main() calls
// start_program, then WinMain(instance, NULL, command tail, show command).
#pragma once

#include "win/types.h"

namespace zw {

// Set by CreateProcess for the child: the exact Windows command line (UTF-8
// in the environment) and STARTUPINFO's show state when the parent gave one.
inline constexpr char kCommandLineVariable[] = "ZENLA_COMMAND_LINE";
inline constexpr char kShowWindowVariable[] = "ZENLA_SHOW_WINDOW";

struct ProgramStart {
    HINSTANCE instance;
    LPSTR command_tail; // the command line after the program name (WinMain's lpCmdLine)
    int show_command;   // SW_SHOWNORMAL unless the parent asked otherwise
};

// Registers the program folder with the files area, attaches the libraries
// linked at load time, and sets GetCommandLine: the parent's exact command
// line when it started us with CreateProcess (and it matches argv), else
// the program's Windows path and argv quoted by the usual rules.
ProgramStart start_program(int argc, char** argv);

} // namespace zw
