// WinExec, ShellExecute and WaitForInputIdle over the modules area's
// CreateProcess (no shell anywhere), with the ".pif" files of ours.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_paths.h"
#include "desktop_table.h"
#include "pif_file.h"
#include "posix_io.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/process.h"
#include "win/programs.h"
#include "win/window.h"
#include "zw/codepage.h"
#include "zw/paths.h"
#include "zw/waitable.h"

namespace zw::desktop {

namespace {

// Milliseconds WinExec gives a new program to reach input idle; one that never does so holds the
// caller for about ten seconds at most.
constexpr DWORD kWinExecIdleWait = 10000;

// The command line's first token (its program) and what follows it, as
// the documented splitting rules see the first token.
std::pair<std::string, std::string> split_program(const std::string& command) {
    std::size_t i = command.find_first_not_of(" \t");
    // An empty or all-blank line gives two empty strings, which WinExec reports as file not found.
    if (i == std::string::npos) return {};
    std::string program;
    std::size_t end;
    // The quotes are dropped and the closing one ends the token: "C:\My Games\a.exe" /x gives
    // C:\My Games\a.exe and /x. Without a closing quote, all that follows the opening one is the
    // program and no arguments are left.
    if (command[i] == '"') {
        end = command.find('"', i + 1);
        program = command.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        end = end == std::string::npos ? command.size() : end + 1;
    } else {
        end = command.find_first_of(" \t", i);
        if (end == std::string::npos) end = command.size();
        program = command.substr(i, end - i);
    }
    // Blanks before the arguments go; the arguments keep their own quotes and trailing blanks.
    std::size_t rest = command.find_first_not_of(" \t", end);
    return {program, rest == std::string::npos ? std::string() : command.substr(rest)};
}

// Puts back the quotes split_program took off: CreateProcess gets program and arguments in one
// line, where a bare blank in the path could end the program early. The path must not be quoted
// already.
std::string quote_path(const std::string& path) {
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

// A colon counts as well, so C:game.pif is taken as given and not searched for.
bool has_folder(const std::string& name) {
    return name.find_first_of("\\/:") != std::string::npos;
}

// A folder of that name does not count as a file, so find_pif goes on to its next candidate.
bool file_exists(const std::string& windows_path) {
    DWORD a = GetFileAttributes(windows_path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A ".pif" file named on a command line: as given, or looked up as a
// program is (program folder, current folder, system and Windows folders).
std::optional<std::string> find_pif(const std::string& name) {
    if (has_folder(name)) return file_exists(name) ? std::optional(name) : std::nullopt;
    // Stays an empty string if the current folder cannot be had, and the loop then skips it.
    char current[MAX_PATH] = {};
    GetCurrentDirectory(sizeof current, current);
    for (const std::string& folder : {zw::program_folder(), std::string(current),
                                      zw::system_directory(), zw::windows_directory()}) {
        if (folder.empty()) continue;
        std::string path = folder + (folder.back() == '\\' ? "" : "\\") + name;
        if (file_exists(path)) return path;
    }
    return std::nullopt;
}

// What start needs to create a process, with any ".pif" already resolved to its real program.
struct Launch {
    std::string command_line;
    std::string folder; // empty: the caller's current folder
};

// What to run for a command whose program may be a ".pif" file; the last
// error tells why not.
std::optional<Launch> launch_of(const std::string& program, const std::string& arguments,
                                const std::string& folder) {
    // An ordinary program is not looked up here: CreateProcess searches for it and sets the last
    // error if it fails.
    if (!is_pif_name(program)) {
        std::string line = quote_path(program);
        if (!arguments.empty()) line += " " + arguments;
        return Launch{line, folder};
    }
    auto path = find_pif(program);
    if (!path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    auto pif = read_pif(*path);
    if (!pif) return std::nullopt;
    std::string line = quote_path(pif->program);
    if (!arguments.empty()) line += " " + arguments;
    // The folder named in the ".pif" replaces the one the caller passed, even when it is empty;
    // the arguments still come from the caller.
    return Launch{line, pif->folder};
}

// On success the caller owns both handles in info and must close them; on failure there is nothing
// to close and the last error tells why.
bool start(const Launch& launch, UINT show, PROCESS_INFORMATION& info) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // Without this flag wShowWindow would be ignored.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show);
    // CreateProcess takes its command line as a writable buffer, so it gets a copy with its own
    // terminating zero.
    std::vector<char> line(launch.command_line.begin(), launch.command_line.end());
    line.push_back(0);
    return CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         launch.folder.empty() ? nullptr : launch.folder.c_str(), &si, &info) != 0;
}

// The pid behind a process handle: its pidfd names it.
std::uint32_t pid_of(HANDLE process) {
    auto* object = zw::find_kernel_object_as<zw::WaitableObject>(process);
    if (!object) return 0;
    auto target = object->wait_target();
    int fd = target ? target->poll_fd() : -1;
    // Without a descriptor to poll there is no pidfd to ask, and 0 stands for "no pid".
    if (fd < 0) return 0;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string line;
    while (std::getline(info, line)) {
        // The line reads like "Pid:", a tab, then 1234; strtol skips the tab. The kernel writes -1
        // once the process is gone, which becomes 0 here.
        if (line.rfind("Pid:", 0) == 0) {
            long pid = std::strtol(line.c_str() + 4, nullptr, 10);
            return pid > 0 ? static_cast<std::uint32_t>(pid) : 0;
        }
    }
    return 0;
}

} // namespace

} // namespace zw::desktop

using namespace zw::desktop;

// Results above 31 mean success, so failures are narrowed to the few small codes WinExec may
// return, and 0 stands for the rest.
UINT WinExec(LPCSTR command_line, UINT show) {
    auto [program, arguments] = split_program(command_line ? command_line : "");
    if (program.empty()) return ERROR_FILE_NOT_FOUND;
    auto launch = launch_of(program, arguments, {});
    PROCESS_INFORMATION info{};
    if (!launch || !start(*launch, show, info)) {
        // The last error is read before any other call can replace it.
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return ERROR_FILE_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            return ERROR_PATH_NOT_FOUND;
        case ERROR_BAD_FORMAT:
        case ERROR_BAD_EXE_FORMAT:
            return ERROR_BAD_FORMAT;
        default:
            return 0;
        }
    }
    // The result is ignored: the program has started, so a timeout or an early exit still counts
    // as success.
    WaitForInputIdle(info.hProcess, kWinExecIdleWait);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 33;
}

// Results above 32 mean success, and the SE_ERR codes lie below that. Unlike WinExec, it returns
// without waiting for the program to reach input idle.
HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       INT show) {
    if (!file || !*file) return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_FNF));
    if (operation && *operation && !zw::equal_nocase_1252(operation, "open"))
        return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_NOASSOC));
    std::string name = file;
    // The last dot counts only if no separator follows it: C:\my.dir\game stops at the backslash
    // and has no extension, while game.exe gives ".exe".
    auto dot = name.find_last_of(".\\/:");
    std::string extension = dot != std::string::npos && name[dot] == '.' ? name.substr(dot) : "";
    // A name without an extension is tried as a program too.
    bool program = extension.empty() || zw::equal_nocase_1252(extension, ".exe") ||
                   zw::equal_nocase_1252(extension, ".com") || is_pif_name(name);
    // Documents would open in the program associated with them: there is none.
    if (!program) return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_NOASSOC));
    auto launch = launch_of(name, parameters ? parameters : "", directory ? directory : "");
    PROCESS_INFORMATION info{};
    if (!launch || !start(*launch, static_cast<UINT>(show), info)) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_FNF));
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_PNF));
        case ERROR_ACCESS_DENIED:
            return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_ACCESSDENIED));
        case ERROR_BAD_FORMAT:
        case ERROR_BAD_EXE_FORMAT:
            return HINSTANCE(static_cast<std::uint32_t>(ERROR_BAD_FORMAT));
        default:
            return HINSTANCE(static_cast<std::uint32_t>(SE_ERR_OOM));
        }
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return HINSTANCE(42u);
}

// Polls until the process reaches input idle, ends, or the time runs out. Needs a handle whose pid
// can be found and a joined desktop.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) {
    std::uint32_t pid = pid_of(process);
    const auto& paths = desktop_paths();
    if (!pid || !paths) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::uint64_t deadline = steady_ms() + milliseconds;
    for (;;) {
        // Looked at before the clock, so a wait of 0 milliseconds still gets one true answer
        // before WAIT_TIMEOUT.
        if (reached_input_idle(*paths, pid)) return 0;
        // A process that has ended will not become idle; without this test an INFINITE wait on it
        // would not return.
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (milliseconds != INFINITE && steady_ms() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
