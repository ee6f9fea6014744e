// Small owners and helpers over Linux descriptors and processes, for the
// desktop's sockets and shared files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zw::desktop {

// Owns a descriptor.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

// Holds a flock on a descriptor for a scope.
class FileLock {
  public:
    FileLock(int fd, bool exclusive);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

// Whole reads and writes, retried on EINTR and short transfers. Writes never
// raise SIGPIPE.
bool read_full(int fd, void* data, std::size_t size);
bool write_full(int fd, const void* data, std::size_t size);
bool send_full(int fd, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {});

// Whole files. write_file_atomic writes beside the file and renames it over,
// so that a reader sees the old file or the new one, never half of one.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path,
                                                   std::uint64_t max_size);
bool write_file_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A folder of ours that only the user may enter (made, or narrowed to
// 0700); false when it cannot be made or belongs to another user.
bool ensure_private_folder(const std::filesystem::path& folder);

// The identity of a running process: its pid and the start time the kernel
// gives it, so that a reused pid is never taken for the process that ended.
std::uint64_t process_start_time(pid_t pid);
bool process_running(std::uint32_t pid, std::uint64_t start_time);

// Milliseconds on the steady clock (real time whatever the platform clock).
std::uint64_t steady_ms();

} // namespace zw::desktop
