/*
 * Keeps the desktop's processes and windows as small files that every process can list. A process
 * is known by its pid together with its start time, since the system may give an ended process's
 * pid to a new one. Publishing replaces a file atomically; readers check each record against its
 * file name and against the running system before they believe it. Stale entries are removed by
 * sweep_ended_processes and, for windows, while listing them.
 */
#include "desktop_table.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "posix_io.h"
#include "zw/remote_windows.h"

namespace zw::desktop {

namespace {

// Taken from the running executable's link, without folder or extension; empty when the link
// cannot be read.
std::string program_name() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::string name = exe.filename().string();
    // A program keeps its Windows file name ("planmecahost.EXE" or "xrstation").
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Eight upper-case hex digits, zero-padded: 0x1A2B gives "00001A2B". published_windows relies on
// this length and spelling.
std::string window_file_name(std::uint32_t handle) {
    char name[16];
    std::snprintf(name, sizeof name, "%08X", handle);
    return name;
}

// "<pid>.<what>" in the processes folder, or 0.
std::uint32_t pid_of_entry(const std::string& name) {
    // Only the part before the first dot counts: "412.sock" gives 412. A name with no dot, with
    // nothing before it or with a non-digit there gives 0, which callers treat as no process.
    auto dot = name.find('.');
    if (dot == 0 || dot == std::string::npos) return 0;
    std::uint32_t pid = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + static_cast<std::uint32_t>(name[i] - '0');
        if (pid > 0x7FFFFFFF) return 0;
    }
    return pid;
}

// The identity file goes last: if the removal is cut short, a later sweep can still judge the
// remaining entries by it. Files that do not exist are no problem.
void remove_process_entries(const DesktopPaths& paths, std::uint32_t pid) {
    ::unlink(paths.socket_of(pid).c_str());
    ::unlink(paths.control_socket_of(pid).c_str());
    ::unlink(paths.idle_marker_of(pid).c_str());
    ::unlink(paths.info_of(pid).c_str());
}

std::optional<ProcessRecord> read_process(const DesktopPaths& paths, std::uint32_t pid) {
    auto bytes = read_file(paths.info_of(pid), 4096);
    if (!bytes) return std::nullopt;
    auto r = decode_process(*bytes);
    // The pid inside must agree with the file's name, or the record counts as missing.
    if (!r || r->pid != pid) return std::nullopt;
    return r;
}

} // namespace

const ProcessRecord& this_process() {
    // Built once and never deleted, because withdraw_process still needs it while the program
    // exits.
    static const auto* self = [] {
        auto* r = new ProcessRecord;
        r->pid = static_cast<std::uint32_t>(::getpid());
        r->start_time = process_start_time(::getpid());
        r->program = program_name();
        return r;
    }();
    return *self;
}

bool publish_process(const DesktopPaths& paths) {
    return write_file_atomic(paths.info_of(this_process().pid), encode_process(this_process()));
}

void withdraw_process(const DesktopPaths& paths) {
    std::uint32_t me = this_process().pid;
    remove_process_entries(paths, me);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(paths.windows, ec)) {
        auto bytes = read_file(entry.path(), 64 * 1024);
        if (!bytes) continue;
        // Matches on the pid alone, so a record left by an earlier process with this pid goes too.
        if (auto r = decode_window(*bytes); r && r->pid == me) ::unlink(entry.path().c_str());
    }
}

std::vector<ProcessRecord> running_processes(const DesktopPaths& paths) {
    std::vector<ProcessRecord> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(paths.processes, ec)) {
        std::string name = entry.path().filename().string();
        // One kind of file per process is enough, so each process is listed once however many
        // files it has.
        if (!name.ends_with(".info")) continue;
        std::uint32_t pid = pid_of_entry(name);
        if (!pid) continue;
        auto r = read_process(paths, pid);
        // A record whose process has ended is passed over here, not deleted.
        if (r && process_running(r->pid, r->start_time)) out.push_back(*r);
    }
    return out;
}

void sweep_ended_processes(const DesktopPaths& paths) {
    std::error_code ec;
    // A process may have several files here; its pid is noted once, and removal waits until the
    // listing is done.
    std::vector<std::uint32_t> seen;
    for (const auto& entry : std::filesystem::directory_iterator(paths.processes, ec)) {
        std::uint32_t pid = pid_of_entry(entry.path().filename().string());
        if (pid && std::find(seen.begin(), seen.end(), pid) == seen.end()) seen.push_back(pid);
    }
    for (std::uint32_t pid : seen) {
        if (pid == this_process().pid) continue;
        // With a record, pid and start time decide. Without one, signal 0 only asks whether the
        // pid exists: ESRCH means it does not, while a refusal for lack of permission means it
        // does, and the files stay.
        auto r = read_process(paths, pid);
        // An entry without its identity yet may belong to a process that is starting.
        bool ended = r ? !process_running(r->pid, r->start_time)
                       : ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (ended) remove_process_entries(paths, pid);
    }
    // Files a process was writing when it ended ("<name>.tmp<pid>-<n>").
    for (const auto& folder : {paths.windows, paths.clipboard, paths.processes, paths.root}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            std::string name = entry.path().filename().string();
            auto tmp = name.find(".tmp");
            if (tmp == std::string::npos) continue;
            auto dash = name.find('-', tmp);
            if (dash == std::string::npos) continue;
            // The dot is added because pid_of_entry expects one. For "index.tmp812-3", tmp is 5
            // and dash is 12, so 3 characters from position 9 give "812." and pid 812.
            std::uint32_t pid = pid_of_entry(name.substr(tmp + 4, dash - tmp - 4) + ".");
            if (pid && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                ::unlink(entry.path().c_str());
        }
    }
    other_windows(paths); // drops the records of windows that are gone
}

void mark_input_idle(const DesktopPaths& paths) {
    // The start time tells this process's marker from one left by an
    // ended process that had the same pid.
    std::uint64_t start = this_process().start_time;
    // The marker is the bare 8 bytes of the start time, the exact size reached_input_idle asks
    // for.
    write_file_atomic(paths.idle_marker_of(this_process().pid),
                      {reinterpret_cast<const std::uint8_t*>(&start), sizeof start});
}

bool reached_input_idle(const DesktopPaths& paths, std::uint32_t pid) {
    auto bytes = read_file(paths.idle_marker_of(pid), 64);
    if (!bytes || bytes->size() != sizeof(std::uint64_t)) return false;
    std::uint64_t start;
    std::memcpy(&start, bytes->data(), sizeof start);
    // Zero is refused first, so two unset start times do not pass for a match.
    return start != 0 && start == process_start_time(static_cast<pid_t>(pid));
}

bool publish_window(const DesktopPaths& paths, const WindowRecord& record) {
    return write_file_atomic(paths.windows / window_file_name(record.handle),
                             encode_window(record));
}

void withdraw_window(const DesktopPaths& paths, std::uint32_t handle) {
    ::unlink((paths.windows / window_file_name(handle)).c_str());
}

std::vector<WindowRecord> other_windows(const DesktopPaths& paths) {
    return published_windows(paths, false);
}

std::vector<WindowRecord> own_windows(const DesktopPaths& paths) {
    return published_windows(paths, true);
}

// Lists live windows and cleans up on the way. Damaged files are deleted whoever they belong to,
// but records of vanished windows only on the side asked for, since the other side is skipped
// before that check.
std::vector<WindowRecord> published_windows(const DesktopPaths& paths, bool own) {
    std::vector<WindowRecord> out;
    std::uint32_t me = this_process().pid;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(paths.windows, ec)) {
        std::string name = entry.path().filename().string();
        // Passes over files still being written, whose names are longer and hold a dot.
        if (name.size() != 8 || name.find('.') != std::string::npos) continue;
        auto bytes = read_file(entry.path(), 64 * 1024);
        if (!bytes) continue;
        auto r = decode_window(*bytes);
        if (!r || window_file_name(r->handle) != name) {
            ::unlink(entry.path().c_str()); // not a record of ours: damaged
            continue;
        }
        // With own false this drops our records, with own true everyone else's.
        if ((r->pid == me) != own) continue;
        // The handle table knows whether the window still lives, and where.
        if (zw::window_handle_process(HWND(r->handle)) != r->pid ||
            !process_running(r->pid, r->start_time)) {
            ::unlink(entry.path().c_str());
            continue;
        }
        out.push_back(std::move(*r));
    }
    // A higher order means newer; records with equal order come in no fixed sequence.
    std::sort(out.begin(), out.end(),
              [](const WindowRecord& a, const WindowRecord& b) { return a.order > b.order; });
    return out;
}

} // namespace zw::desktop
