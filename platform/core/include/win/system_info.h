// What the program learns about the system it runs on: version, computer
// name, error mode; and the system-wide requests it may make (debug output,
// leaving Windows), which the platform records instead of carrying out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);
using LPOSVERSIONINFO = OSVERSIONINFO*;
using OSVERSIONINFOA = OSVERSIONINFO;

struct OSVERSIONINFOEX {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEX) == 156);
using LPOSVERSIONINFOEX = OSVERSIONINFOEX*;

// The 9x family by default: Windows 98 Second Edition, 4.10.2222, platform
// VER_PLATFORM_WIN32_WINDOWS (the extended structure is refused, as there).
// With the NT setting: Windows XP SP3, 5.1.2600, VER_PLATFORM_WIN32_NT.
BOOL GetVersionEx(LPOSVERSIONINFO info);
BOOL GetVersionEx(LPOSVERSIONINFOEX info);
DWORD GetVersion();
#define GetVersionExA GetVersionEx

#define MAX_COMPUTERNAME_LENGTH 15
// The host name, upper-cased and cut to 15 characters as NetBIOS names are.
// *size: in, the buffer's size; out, the characters written (without the
// null), or the size needed (with it) and ERROR_BUFFER_OVERFLOW.
BOOL GetComputerName(LPSTR buffer, LPDWORD size);
#define GetComputerNameA GetComputerName

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000
// Process-wide; returns the previous mode.
UINT SetErrorMode(UINT mode);
UINT GetErrorMode();

void OutputDebugString(LPCSTR text);
#define OutputDebugStringA OutputDebugString

#define EWX_LOGOFF 0x00000000
#define EWX_SHUTDOWN 0x00000001
#define EWX_REBOOT 0x00000002
#define EWX_FORCE 0x00000004
#define EWX_POWEROFF 0x00000008
#define EWX_FORCEIFHUNG 0x00000010
// Recorded (zw::exit_windows_requests) and never carried out.
BOOL ExitWindowsEx(UINT flags, DWORD reason);
#define ExitWindows(reserved, code) ExitWindowsEx(EWX_LOGOFF, 0xFFFFFFFF)

namespace zw {

enum class WindowsFamily { Win9x, Nt };
// From the environment variable ZENLA_WINVER ("nt" selects NT) until set.
WindowsFamily windows_family();
void set_windows_family(WindowsFamily family);

// The name GetComputerName reports (Windows-1252); empty returns to the host
// name (or ZENLA_COMPUTERNAME when set).
void set_computer_name(std::string_view name);

// Everything OutputDebugString received, one entry per call, oldest first.
// With ZENLA_DEBUG_OUTPUT=1 in the environment it also goes to stderr.
std::vector<std::string> debug_output();
void clear_debug_output();

struct ExitWindowsRequest {
    UINT flags;
    DWORD reason;
};
std::vector<ExitWindowsRequest> exit_windows_requests();
void clear_exit_windows_requests();

}  // namespace zw
