// CreateProcess, GetExitCodeProcess, TerminateProcess: programs run without
// any shell, their arguments split by the documented rules; a process is
// waited for through its pidfd.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "library_search.h"
#include "module_registry.h"
#include "win/process.h"
#include "win/process_environment.h"
#include "zw/codepage.h"
#include "zw/paths.h"
#include "zw/program_start.h"
#include "zw/waitable.h"

// Starts programs with posix_spawn and tracks them through kernel handles. CreateProcess finds the
// program file, builds its arguments and environment, and puts the pid and pidfd into one
// ProcessState shared by the process and thread handles. Waiting, exit codes and termination all
// work on that state, whose mutex guards the single collection of the exit status. A state
// destroyed before its child was collected hands the pid to the orphan list, which the next
// CreateProcess goes through. The command line and show state travel to the child in environment
// variables.
extern char** environ;

namespace zw::modules {
namespace {

// Gives -1 where the call does not exist. ProcessState accepts that: the exit status is collected
// by pid, and the descriptor serves only for polling.
int pidfd_open(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// The exit code a Windows program would show for a process that a signal ended.
DWORD exit_code_for_signal(int sig) {
    switch (sig) {
    case SIGABRT:
        return 3;
    case SIGSEGV:
    case SIGBUS:
        return 0xC0000005; // access violation
    case SIGILL:
        return 0xC000001D; // illegal instruction
    case SIGFPE:
        return 0xC0000094; // integer division by zero
    default:
        // A signal such as SIGTERM, or a SIGKILL that did not come through terminate, ends up
        // here.
        return 1;
    }
}

// Children whose handles were all closed before they ended: reaped later.
struct Orphans {
    std::mutex mutex;
    // Pid and pidfd of each child; the pidfd is -1 when there is none, and the list owns it.
    std::vector<std::pair<pid_t, int>> list;
};
Orphans& orphans() {
    // Allocated and never freed, so a ProcessState destroyed during program exit still finds the
    // list.
    static auto* o = new Orphans();
    return *o;
}

// Never blocks. Children still running stay in the list; one that is collected now, or can no
// longer be waited for, is dropped and its pidfd closed. Until this runs, an ended orphan remains
// a zombie.
void reap_orphans() {
    auto& o = orphans();
    std::lock_guard g(o.mutex);
    std::erase_if(o.list, [](const std::pair<pid_t, int>& child) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child.first), &info, WEXITED | WNOHANG) == 0 &&
            info.si_pid == 0)
            return false; // still running
        if (child.second >= 0) ::close(child.second);
        return true;
    });
}

class ProcessState : public WaitTarget {
  public:
    ProcessState(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    // Closing the handles does not end the child. Once exited_ is set the pid has been given back
    // to the system and must not be waited for again; otherwise the pid and the still open pidfd
    // move to the orphan list.
    ~ProcessState() override {
        if (exited_) {
            if (pidfd_ >= 0) ::close(pidfd_);
            return;
        }
        auto& o = orphans();
        std::lock_guard g(o.mutex);
        o.list.emplace_back(pid_, pidfd_);
    }

    DWORD try_wait() override { return reap(false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }

    // A pidfd becomes readable when its process ends, after which try_wait collects the status.
    int poll_fd() const override { return pidfd_; }

    // Tries to collect first, so a child that ended since the last call is reported. reap takes
    // and releases the mutex itself, so it must be called before the lock below; the mutex is not
    // recursive.
    DWORD exit_code() {
        reap(false);
        std::lock_guard g(mutex_);
        return exited_ ? code_ : STILL_ACTIVE;
    }

    // A child already collected keeps its own exit code and counts as success. The mutex keeps
    // reap from giving up the pid between the check and the kill.
    bool terminate(DWORD code) {
        std::lock_guard g(mutex_);
        if (exited_) return true;
        // Recorded before the signal goes out, as reap needs it to tell this SIGKILL from one sent
        // by others.
        terminate_code_ = code;
        terminated_ = true;
        return ::kill(pid_, SIGKILL) == 0 || errno == ESRCH;
    }

    pid_t pid() const { return pid_; }

  private:
    // Collects the exit status once the child has ended.
    bool reap(bool block) {
        std::lock_guard g(mutex_);
        if (exited_) return true;
        // Zeroed because waitid with WNOHANG also returns 0 when the child is still running; only
        // si_pid staying 0 shows that.
        siginfo_t info{};
        int flags = WEXITED | (block ? 0 : WNOHANG);
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, flags) != 0) {
            if (errno != ECHILD) return false;
            // Reaped elsewhere: ended, status unknown.
            exited_ = true;
            code_ = terminated_ ? terminate_code_ : 0;
            return true;
        }
        if (info.si_pid == 0) return false;
        exited_ = true;
        // si_status holds the exit code after a normal exit and the signal number otherwise. A
        // child calling exit(5) gives 5, one ended by SIGSEGV gives 0xC0000005, and terminate(7)
        // gives 7 only if SIGKILL really ended the child.
        if (info.si_code == CLD_EXITED)
            code_ = static_cast<DWORD>(info.si_status);
        else if (terminated_ && info.si_status == SIGKILL)
            code_ = terminate_code_;
        else
            code_ = exit_code_for_signal(info.si_status);
        return true;
    }

    std::mutex mutex_;
    pid_t pid_;
    int pidfd_;
    bool exited_ = false;
    DWORD code_ = STILL_ACTIVE;
    bool terminated_ = false;
    DWORD terminate_code_ = 0;
};

// The process handle and its thread handle both reach one state.
class ProcessHandle : public WaitableObject {
  public:
    explicit ProcessHandle(std::shared_ptr<ProcessState> s) : state(std::move(s)) {}
    std::shared_ptr<WaitTarget> wait_target() override { return state; }
    std::shared_ptr<ProcessState> state;
};

// Null for a handle that is not a process or thread handle from here. The pointer is borrowed and
// lasts only as long as the state it points into.
ProcessState* process_of(HANDLE h) {
    auto* p = find_kernel_object_as<ProcessHandle>(h);
    return p ? p->state.get() : nullptr;
}

bool has_extension(const std::string& name) {
    std::string last = base_name(name);
    return last.find('.') != std::string::npos;
}

bool ends_with_exe(const std::string& name) {
    // The name must be longer than the extension, so cutting off ".exe" never leaves an empty
    // name.
    return name.size() > 4 &&
           equal_nocase_1252(std::string_view(name).substr(name.size() - 4), ".exe");
}

// Names to try for a program: "X.EXE" may be "X" on disk, and "X" may be "X.EXE".
std::vector<std::string> program_names(const std::string& name) {
    // "TOOL" tries "TOOL.exe" and then "TOOL"; "TOOL.EXE" tries itself and then "TOOL"; "TOOL.COM"
    // tries only itself.
    if (!has_extension(name)) return {name + ".exe", name};
    if (ends_with_exe(name)) return {name, name.substr(0, name.size() - 4)};
    return {name};
}

std::optional<std::filesystem::path> executable_in(const std::filesystem::path& folder,
                                                   const std::string& name) {
    for (const auto& candidate : program_names(name))
        if (auto found = find_in_folder(folder, candidate)) return found;
    return std::nullopt;
}

// A name with a path is looked up only in that folder. With search the order is the program's
// folder, the current folder, the system folder and the Windows folder; without it only the
// current folder. PATH is not consulted, and all spellings are tried in one folder before the
// next.
std::optional<std::filesystem::path> find_program(const std::string& name, bool search) {
    if (has_path(name)) {
        // A path: the folder comes through the drive table, the name as on disk.
        std::string folder = name.substr(0, name.find_last_of("\\/:") + 1);
        auto linux_folder = to_linux_path(folder.empty() ? "." : folder);
        if (!linux_folder) return std::nullopt;
        return executable_in(*linux_folder, base_name(name));
    }
    std::vector<std::filesystem::path> folders;
    if (search) folders.push_back(program_file().parent_path());
    folders.push_back(current_linux_directory());
    if (search) {
        if (auto sys = to_linux_path(system_directory())) folders.push_back(*sys);
        folders.push_back(windows_directory_linux());
    }
    for (const auto& f : folders)
        if (auto found = executable_in(f, name)) return found;
    return std::nullopt;
}

DWORD error_from_spawn(int err) {
    switch (err) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return error_from_errno(err);
    }
}

// The child's environment in UTF-8: the given ANSI block or ours, with the
// variables that carry the command line and show state to its WinMain.
std::vector<std::string> child_environment(LPVOID block, const std::string& command_line,
                                           std::optional<WORD> show) {
    std::vector<std::string> env;
    if (block) {
        // The block is a run of null-ended strings closed by an empty one.
        for (const char* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1) {
            if (*p == '=') continue; // the hidden per-drive folders
            env.push_back(cp1252_to_utf8(p));
        }
    } else {
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
    }
    // The "=" is part of the comparison, so removing "AB" leaves "ABC=1" alone.
    auto unset = [&env](const std::string& name) {
        std::erase_if(env, [&](const std::string& v) {
            return v.compare(0, name.size() + 1, name + "=") == 0;
        });
    };
    // Removes old entries first, as a second entry of the same name would leave it to the child
    // which one it sees.
    auto set = [&env, &unset](const std::string& name, const std::string& value) {
        unset(name);
        env.push_back(name + "=" + value);
    };
    set(kCommandLineVariable, cp1252_to_utf8(command_line));
    // Without a show state the variable is removed, so a value in the block or in our own
    // environment does not reach the child.
    if (show)
        set(kShowWindowVariable, std::to_string(*show));
    else
        unset(kShowWindowVariable);
    return env;
}

} // namespace
} // namespace zw::modules

using zw::modules::ProcessHandle;
using zw::modules::ProcessState;

// The security attributes and the inherit flag are unnamed and have no effect. Of the creation
// flags only CREATE_UNICODE_ENVIRONMENT is looked at, and it is refused because the block is read
// as single-byte text.
BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                   LPSECURITY_ATTRIBUTES, BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment,
                   LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                   LPPROCESS_INFORMATION lpProcessInformation) {
    zw::modules::reap_orphans();
    if ((!lpApplicationName && !lpCommandLine) || !lpProcessInformation ||
        (dwCreationFlags & CREATE_UNICODE_ENVIRONMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string command_line = lpCommandLine ? lpCommandLine : "";
    if (command_line.find_first_not_of(" \t") == std::string::npos) {
        if (!lpApplicationName) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        command_line = lpApplicationName;
    }
    std::vector<std::string> args = zw::split_command_line(command_line);
    if (args.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The application name is taken as given (no search); else the first argument.
    std::optional<std::filesystem::path> program =
        lpApplicationName ? zw::modules::find_program(lpApplicationName, false)
                          : zw::modules::find_program(args[0], true);
    if (!program) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::filesystem::path folder;
    if (lpCurrentDirectory) {
        auto resolved = zw::resolve_windows_path(lpCurrentDirectory);
        std::error_code ec;
        if (!resolved || !std::filesystem::is_directory(resolved->linux_path, ec)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        folder = resolved->linux_path;
    } else {
        // The child is given this program's current folder explicitly, through the chdir action
        // below.
        folder = zw::current_linux_directory();
    }

    std::optional<WORD> show;
    if (lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESHOWWINDOW))
        show = lpStartupInfo->wShowWindow;

    // argv: the program's Linux path, then the arguments as split.
    std::vector<std::string> argv_text{program->string()};
    for (std::size_t i = 1; i < args.size(); ++i) argv_text.push_back(zw::cp1252_to_utf8(args[i]));
    // These pointers lead into argv_text, so that vector and its strings must not change until the
    // spawn is done; the same holds for envp and env_text.
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text =
        zw::modules::child_environment(lpEnvironment, command_line, show);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    sigset_t all, none;
    // Ignored signals and the signal mask survive an exec, so the child is set to default actions
    // and an empty mask. Without the two flags below posix_spawn would disregard both sets.
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int err = ::posix_spawn(&pid, program->c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error instead of setting errno.
    if (err != 0) {
        SetLastError(zw::modules::error_from_spawn(err));
        return FALSE;
    }

    int pidfd = zw::modules::pidfd_open(pid);
    if (pidfd >= 0) ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
    auto state = std::make_shared<ProcessState>(pid, pidfd);
    // Both handles share the state, so it lives until the second one is closed.
    HANDLE process = zw::insert_kernel_object(std::make_unique<ProcessHandle>(state));
    HANDLE thread = zw::insert_kernel_object(std::make_unique<ProcessHandle>(state));
    if (!process || !thread) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    lpProcessInformation->hProcess = process;
    lpProcessInformation->hThread = thread;
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    // On Linux the main thread's id equals the process id.
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    ProcessState* p = zw::modules::process_of(hProcess);
    if (!p || !lpExitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lpExitCode = p->exit_code();
    return TRUE;
}

// Only sends the kill and does not wait; uExitCode shows once the child has been collected.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    ProcessState* p = zw::modules::process_of(hProcess);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!p->terminate(uExitCode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
