// The running process's environment variables, command line and ids.
// Values cross to Linux in UTF-8 and come back in Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

// Names compare without regard to case, as on the target system. Returns the
// length without the null; when the buffer is too small, the size needed
// with the null; 0 and ERROR_ENVVAR_NOT_FOUND when there is no such variable.
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size);
// A NULL value removes the variable.
BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value);
#define GetEnvironmentVariableA GetEnvironmentVariable
#define SetEnvironmentVariableA SetEnvironmentVariable

// The command line in Windows-1252, arguments quoted as Windows shows them.
// The pointer stays valid until the command line is set again.
LPSTR GetCommandLine();
#define GetCommandLineA GetCommandLine

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

namespace zw {

// Replaces what GetCommandLine returns (Windows-1252); process start-up sets
// it to the Windows form of the program's path and arguments.
void set_command_line(std::string_view command_line);

// Joins arguments into a command line, quoting those that hold blanks or
// quotes (or are empty) so that split_command_line gives them back. The
// first is the program name: quoted without escapes, as its rule wants (a
// quote inside it, which no Windows path holds, is dropped).
std::string join_command_line(const std::vector<std::string>& arguments);
// Splits a command line by the C runtime's rules. The program name (the
// first argument) ends at the first blank outside quotes; its quotes only
// group and its backslashes are plain. After it, blanks separate arguments
// outside quotes; 2n backslashes before a quote give n backslashes and the
// quote opens or closes; 2n+1 give n and a literal quote; "" inside quotes
// gives a literal quote and the quoted part stays open; a line that ends
// inside quotes ends the last argument.
std::vector<std::string> split_command_line(std::string_view command_line);

}  // namespace zw
