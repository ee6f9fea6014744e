/*
 * Wraps the system calls the desktop code builds on: whole reads and writes, file locks, files
 * replaced in one step, a private folder, and checks on other processes. The transfer loops carry
 * on after a signal or a partial transfer and report anything else as plain failure. The process
 * checks pair a pid with its start time, because the system gives pids out again.
 */
#include "posix_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zw::desktop {

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

FileLock::FileLock(int fd, bool exclusive) : fd_(fd) {
    if (fd_ < 0) return;
    int r;
    do {
        r = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
    } while (r != 0 && errno == EINTR);
    // Stays false when the descriptor is invalid or flock fails, and the destructor then unlocks
    // nothing. The descriptor itself remains the caller's to close.
    held_ = r == 0;
}

FileLock::~FileLock() {
    if (held_) ::flock(fd_, LOCK_UN);
}

bool read_full(int fd, void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // The end of the stream counts as failure too, even after part of the data has arrived.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_full(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool send_full(int fd, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    for (auto part : {a, b}) {
        const std::uint8_t* p = part.data();
        std::size_t size = part.size();
        while (size > 0) {
            // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end
            // the process. The sending side relies on this to retry a stale pooled connection.
            ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path,
                                                   std::uint64_t max_size) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) > max_size)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    // The size was taken beforehand: a file that shrinks meanwhile fails here, and one that grows
    // is read up to the old size.
    if (!bytes.empty() && !read_full(fd.get(), bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

bool write_file_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> counter{0};
    auto temp = path;
    // The temporary file sits beside its target, as rename cannot cross file systems. Pid and
    // counter keep writers apart: "clip" becomes "clip.tmp812-0" for the first write of process
    // 812.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    {
        Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!fd.valid()) return false;
        if (!bytes.empty() && !write_full(fd.get(), bytes.data(), bytes.size())) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    // Readers find either the old file or the complete new one. The inner block has ended by now,
    // so the descriptor is no longer in use.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    // mkdir's result is not looked at, since the folder may exist already; this test decides.
    // lstat does not follow links, so a symbolic link in the folder's place is refused.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Another user's folder is no place for our sockets and clipboard.
    if (st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

namespace {

// The state letter and start time of /proc/<pid>/stat ('\0', 0 when gone).
std::pair<char, std::uint64_t> process_stat(pid_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {'\0', 0};
    char line[1024];
    ssize_t n = ::read(fd.get(), line, sizeof line - 1);
    if (n <= 0) return {'\0', 0};
    line[n] = 0;
    // The command may hold spaces and parentheses: fields start after the last ')'.
    const char* p = std::strrchr(line, ')');
    if (!p || p[1] != ' ') return {'\0', 0};
    p += 2;
    char state = *p;
    // The pointer starts at field 3, the state, and moves one field per round until field 22, the
    // start time in clock ticks since boot. A line that ends early gives 0.
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 22) return {state, std::strtoull(p, nullptr, 10)};
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    return {state, 0};
}

} // namespace

std::uint64_t process_start_time(pid_t pid) {
    return process_stat(pid).second;
}

bool process_running(std::uint32_t pid, std::uint64_t start_time) {
    if (pid == 0) return false;
    // Only ESRCH proves that the process is gone; a refusal for lack of rights means that it
    // exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    auto [state, start] = process_stat(static_cast<pid_t>(pid));
    // A process that has ended but is not reaped yet (a zombie) runs no more.
    if (state == 'Z' || state == 'X') return false;
    // A different start time means that the pid now belongs to a newer process. Zero stands for
    // unknown and matches nothing.
    return start != 0 && start == start_time;
}

// Not moved by changes to the wall clock. Only differences between two values mean anything.
std::uint64_t steady_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace zw::desktop
