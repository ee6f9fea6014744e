/*
 * Hands out 32-bit window handles with a slot number in the low 16 bits and a generation in the
 * high ones. The slots live in a file in the desktop folder, which makes handles unique among the
 * processes that share it. Allocation scans from a hint for a free slot and writes its claim
 * there; release clears the pid but leaves the generation, so the slot's next handle differs. If
 * the file cannot be opened, read or written, allocation goes on with tables in memory.
 */
#include "window_handles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "zw/folders.h"

namespace zw::win {

namespace {

constexpr std::uint32_t kSlots = 0x10000;
constexpr std::uint32_t kFirstSlot = 2;          // 0 is never valid, 1 is the desktop
constexpr std::uint32_t kLastSlot = 0xFFFE;      // 0xFFFF is never valid
constexpr std::uint16_t kMaxGeneration = 0x7FFF; // keeps handles positive

// One slot of the shared file. A slot is free when pid is 0 or names a
// process that no longer runs (pid reuse is caught by the start time).
#pragma pack(push, 1)
struct SlotEntry {
    std::uint32_t pid;
    std::uint16_t generation;
    std::uint16_t reserved;
    std::uint64_t start_time;
};
#pragma pack(pop)
// Processes find a slot at slot * 16 in the file, slot 3 at byte 48, so the size must not change.
static_assert(sizeof(SlotEntry) == 16);

// Field 22 of the stat line, the start time in clock ticks since boot. 0 means it could not be
// read.
std::uint64_t process_start_time(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // The command may hold spaces and parentheses: fields start after the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // Skips the parenthesis and the space after it. The next field is number 3, which is why the
    // count starts there.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && (fields >> field); ++i)
        if (i == 22) return std::stoull(field);
    return 0;
}

class Allocator {
  public:
    Allocator() {
        std::error_code ec;
        auto folder = zw::desktop_folder();
        std::filesystem::create_directories(folder, ec);
        // Opened without truncation, because other processes may have claims in the file. A
        // failure leaves fd_ negative, which sends allocate to the local tables.
        fd_ = ::open((folder / "window-handles").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        pid_ = static_cast<std::uint32_t>(::getpid());
        start_ = process_start_time(::getpid());
    }
    ~Allocator() {
        if (fd_ >= 0) ::close(fd_);
    }

    std::uint32_t allocate() {
        // Both locks are needed: flock belongs to the open file, so threads sharing fd_ would not
        // keep each other out.
        std::lock_guard lock(mutex_);
        if (fd_ < 0) return allocate_local();
        FileLock file_lock(fd_);
        // A process may hold many slots, so its liveness is looked up once per scan and not once
        // per slot.
        std::unordered_map<std::uint32_t, bool> alive_cache;
        for (std::uint32_t n = 0; n <= kLastSlot - kFirstSlot; ++n) {
            // Wraps around within the valid slots. With hint_ at 0xFFFE and n = 1 this is 2 +
            // (0xFFFC + 1) % 0xFFFD = 2.
            std::uint32_t slot =
                kFirstSlot + (hint_ - kFirstSlot + n) % (kLastSlot - kFirstSlot + 1);
            SlotEntry e{};
            if (!read(slot, e)) return allocate_local();
            if (e.pid != 0) {
                // An entry with our pid but another start time is left from an earlier process,
                // and falls through to the check below.
                if (e.pid == pid_ && e.start_time == start_) continue; // ours, in use
                auto it = alive_cache.find(e.pid);
                bool alive = it != alive_cache.end() ? it->second : process_alive(e);
                alive_cache[e.pid] = alive;
                if (alive) continue;
            }
            e.pid = pid_;
            e.start_time = start_;
            // The generation runs from 1 to 0x7FFF and then back to 1, never 0. A fresh slot 2
            // gives the handle 0x00010002.
            e.generation =
                static_cast<std::uint16_t>(e.generation >= kMaxGeneration ? 1 : e.generation + 1);
            if (!write(slot, e)) return allocate_local();
            // Starting behind this slot next time puts off its reuse.
            hint_ = slot + 1 > kLastSlot ? kFirstSlot : slot + 1;
            return static_cast<std::uint32_t>(e.generation) << 16 | slot;
        }
        return 0;
    }

    void release(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        std::uint32_t slot = handle & 0xFFFF;
        if (slot < kFirstSlot || slot > kLastSlot) return;
        if (fd_ < 0 || local_) {
            local_generation_[slot] = static_cast<std::uint16_t>(handle >> 16);
            local_used_[slot] = false;
            return;
        }
        FileLock file_lock(fd_);
        SlotEntry e{};
        // With pid and generation both compared, a stale handle cannot free a slot that has since
        // been given out again.
        if (read(slot, e) && e.pid == pid_ && e.generation == (handle >> 16)) {
            e.pid = 0;
            write(slot, e);
        }
    }

  private:
    struct FileLock {
        int fd;
        explicit FileLock(int f) : fd(f) {
            // A signal can interrupt the wait, so it is tried again.
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
        ~FileLock() { ::flock(fd, LOCK_UN); }
    };

    bool read(std::uint32_t slot, SlotEntry& e) {
        ssize_t n = ::pread(fd_, &e, sizeof e, static_cast<off_t>(slot) * sizeof(SlotEntry));
        // Past the end of the file the slot was never written: it counts as free, with generation
        // 0. A partial read is a failure.
        if (n == 0) {
            e = SlotEntry{};
            return true;
        }
        return n == static_cast<ssize_t>(sizeof e);
    }
    bool write(std::uint32_t slot, const SlotEntry& e) {
        return ::pwrite(fd_, &e, sizeof e, static_cast<off_t>(slot) * sizeof(SlotEntry)) ==
               static_cast<ssize_t>(sizeof e);
    }

    bool process_alive(const SlotEntry& e) {
        // Signal 0 only tests whether the process exists. Errors other than ESRCH, such as a lack
        // of permission, count as alive.
        if (::kill(static_cast<pid_t>(e.pid), 0) != 0 && errno == ESRCH) return false;
        std::uint64_t start = process_start_time(static_cast<pid_t>(e.pid));
        // An unreadable start time also counts as alive, so a slot in doubt is not taken.
        return start == 0 || start == e.start_time;
    }

    // Without a usable desktop folder the handles are unique in this process only.
    std::uint32_t allocate_local() {
        local_ = true;
        if (local_used_.empty()) {
            local_used_.resize(kSlots, false);
            local_generation_.resize(kSlots, 0);
        }
        for (std::uint32_t n = 0; n <= kLastSlot - kFirstSlot; ++n) {
            std::uint32_t slot =
                kFirstSlot + (hint_ - kFirstSlot + n) % (kLastSlot - kFirstSlot + 1);
            if (local_used_[slot]) continue;
            std::uint16_t g = local_generation_[slot];
            g = static_cast<std::uint16_t>(g >= kMaxGeneration ? 1 : g + 1);
            local_generation_[slot] = g;
            local_used_[slot] = true;
            hint_ = slot + 1 > kLastSlot ? kFirstSlot : slot + 1;
            return static_cast<std::uint32_t>(g) << 16 | slot;
        }
        return 0;
    }

    std::mutex mutex_;
    int fd_ = -1;
    std::uint32_t pid_ = 0;
    std::uint64_t start_ = 0;
    // Must stay between kFirstSlot and kLastSlot, or the unsigned subtraction in the scans wraps.
    std::uint32_t hint_ = kFirstSlot;
    bool local_ = false;
    std::vector<bool> local_used_;
    std::vector<std::uint16_t> local_generation_;
};

// Never destroyed: windows may still be released while the process exits.
Allocator& allocator() {
    static Allocator* a = new Allocator;
    return *a;
}

} // namespace

// Returns 0 when no slot is free.
std::uint32_t allocate_window_handle() {
    return allocator().allocate();
}
void release_window_handle(std::uint32_t handle) {
    allocator().release(handle);
}

} // namespace zw::win
