// Version, computer name, error mode, debug output and exit requests.
#include "win/system_info.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "win/errors.h"
#include "zw/codepage.h"

namespace {

// Process-wide settings and recorded calls. The mutex guards every field and is not recursive, so
// code holding it must not call windows_family() or another function here that locks.
struct SystemState {
    std::mutex mutex;
    // Unset until the first windows_family() call or an explicit set_windows_family().
    std::optional<zw::WindowsFamily> family;
    std::string computer_name;  // empty: from the host
    std::vector<std::string> debug_output;
    std::vector<zw::ExitWindowsRequest> exit_requests;
};

// Allocated once and not deleted, so calls made while static objects are being destroyed still
// find a live mutex and live vectors.
SystemState& state() {
    static SystemState* s = new SystemState;
    return *s;
}

// Kept outside SystemState because a single atomic needs no lock.
std::atomic<UINT> g_error_mode{0};

// The environment variable wins if it is not empty; otherwise the host name is cut at its first
// dot, so "box.example" gives "box".
std::string host_computer_name() {
    if (const char* name = std::getenv("ZENLA_COMPUTERNAME"); name && *name)
        return zw::utf8_to_cp1252(name);
    char host[256] = {};
    // Passing one byte less than the array leaves the last zero in place, so a truncated name is
    // still terminated.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "LOCALHOST";
    std::string name(host);
    name = name.substr(0, name.find('.'));
    return zw::utf8_to_cp1252(name);
}

struct Version {
    DWORD major, minor, build, platform;
    const char* service_pack;
    WORD sp_major;
};
// GetVersionEx packs these numbers into one build value: 4 << 24 | 10 << 16 | 2222 is 0x040A08AE.
constexpr Version kWindows98SE{4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS, " A ", 0};
constexpr Version kWindowsXP{5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 3", 3};

// Takes the state mutex through windows_family(), so it must be called without that lock held.
const Version& current_version() {
    return zw::windows_family() == zw::WindowsFamily::Nt ? kWindowsXP : kWindows98SE;
}

}  // namespace

// The caller's size field decides which structure this is. The extended size goes to the other
// overload; a size that matches neither structure fails before anything is written.
BOOL GetVersionEx(LPOSVERSIONINFO info) {
    if (info && info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEX))
        return GetVersionEx(reinterpret_cast<LPOSVERSIONINFOEX>(info));
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Version& v = current_version();
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    // The 9x family keeps the version in the build number's high word.
    info->dwBuildNumber = v.platform == VER_PLATFORM_WIN32_WINDOWS
                              ? (v.major << 24 | v.minor << 16 | v.build)
                              : v.build;
    info->dwPlatformId = v.platform;
    // Clearing the array and copying at most one byte less than its size keeps the string
    // terminated.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strncpy(info->szCSDVersion, v.service_pack, sizeof info->szCSDVersion - 1);
    return TRUE;
}

BOOL GetVersionEx(LPOSVERSIONINFOEX info) {
    // The 9x family knows only the short structure.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEX) ||
        zw::windows_family() != zw::WindowsFamily::Nt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The short overload fills the fields both structures share. The size must be lowered first:
    // with the extended size it would forward straight back here without end. It is restored
    // afterwards for the caller.
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    GetVersionEx(reinterpret_cast<LPOSVERSIONINFO>(info));
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEX);
    const Version& v = current_version();
    info->wServicePackMajor = v.sp_major;
    info->wServicePackMinor = 0;
    info->wSuiteMask = 0;
    info->wProductType = VER_NT_WORKSTATION;
    info->wReserved = 0;
    return TRUE;
}

// The low byte is the major version and the next byte the minor. The NT family adds the build
// above them, giving 0x0A280105 for 5.1.2600; the 9x family sets the top two bits instead and
// leaves the build out, giving 0xC0000A04 for 4.10.
DWORD GetVersion() {
    const Version& v = current_version();
    DWORD low = v.minor << 8 | v.major;
    if (v.platform == VER_PLATFORM_WIN32_WINDOWS) return 0xC0000000u | low;
    return v.build << 16 | low;
}

// On entry *size is the buffer's capacity. On success it becomes the length without the
// terminator; on overflow it becomes the capacity needed, terminator included.
BOOL GetComputerName(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    {
        SystemState& s = state();
        std::lock_guard lock(s.mutex);
        name = s.computer_name.empty() ? host_computer_name() : s.computer_name;
    }
    name = zw::fold_1252(name.substr(0, MAX_COMPUTERNAME_LENGTH));
    // A null buffer takes the overflow path too, so it serves to ask for the size.
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

UINT SetErrorMode(UINT mode) {
    // The swap and the read of the old mode are one atomic step, so two threads cannot both
    // receive the same previous value.
    return g_error_mode.exchange(mode);
}
UINT GetErrorMode() {
    return g_error_mode.load();
}

// Null is recorded as an empty line. The echo to stderr happens only when the variable is exactly
// "1", and before the lock is taken, so slow output does not hold up other threads.
void OutputDebugString(LPCSTR text) {
    std::string line = text ? text : "";
    if (const char* echo = std::getenv("ZENLA_DEBUG_OUTPUT"); echo && std::strcmp(echo, "1") == 0)
        std::fprintf(stderr, "%s", zw::cp1252_to_utf8(line).c_str());
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    s.debug_output.push_back(std::move(line));
}

// Nothing is shut down: the request is stored for exit_windows_requests() and the call reports
// success.
BOOL ExitWindowsEx(UINT flags, DWORD reason) {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    s.exit_requests.push_back({flags, reason});
    return TRUE;
}

namespace zw {

// The environment is read once, at the first call, and the answer is kept; later changes to the
// variable have no effect. Anything but "nt", in either case, means Win9x.
WindowsFamily windows_family() {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.family) {
        const char* v = std::getenv("ZENLA_WINVER");
        s.family = v && equal_nocase_1252(v, "nt") ? WindowsFamily::Nt : WindowsFamily::Win9x;
    }
    return *s.family;
}

void set_windows_family(WindowsFamily family) {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    s.family = family;
}

// An empty name brings back the lookup from the host.
void set_computer_name(std::string_view name) {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    s.computer_name = std::string(name);
}

// Returns a copy made under the lock, so the caller can walk it while other threads add lines.
std::vector<std::string> debug_output() {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    return s.debug_output;
}

void clear_debug_output() {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    s.debug_output.clear();
}

std::vector<ExitWindowsRequest> exit_windows_requests() {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    return s.exit_requests;
}

void clear_exit_windows_requests() {
    SystemState& s = state();
    std::lock_guard lock(s.mutex);
    s.exit_requests.clear();
}

}  // namespace zw
