/*
 * Hands out window handles from a table of slot records that the processes of one desktop share
 * through a file. The free functions at the end forward to one Allocator per process, which holds
 * the open file, this process's pid and start time, and the slot where the next search begins. A
 * mutex guards that state between threads and an flock guards the file between processes; the
 * mutex is taken first. Pid and start time together say who owns a slot, and the generation tells
 * an old handle from the slot's present one. When the file can't be opened, vectors in memory take
 * its place.
 */
#include "window_handles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
// Slot n lives at byte n * 16 of the file, so a change of size or field order would make processes
// misread each other's records.
static_assert(sizeof(SlotEntry) == 16);

// The start time of a process; *ended tells a process that has ended but
// is not reaped yet (a zombie), whose windows are gone all the same. Read
// with plain calls: every look at another process's window comes here.
std::uint64_t process_start_time(pid_t pid, bool* ended = nullptr) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char line[1024];
    ssize_t n = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (n <= 0) return 0;
    line[n] = 0;
    // The command may hold spaces and parentheses: fields start after the last ')'.
    const char* p = std::strrchr(line, ')');
    if (!p || p[1] != ' ') return 0;
    p += 2;
    // Here p stands at field 3, the state letter; the start time is field 22. A line that ends
    // sooner falls through to 0, the same answer as for a process that can't be read.
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 3 && ended) *ended = *p == 'Z' || *p == 'X';
        if (field == 22) return std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    return 0;
}

class Allocator {
  public:
    Allocator() {
        std::error_code ec;
        auto folder = zw::desktop_folder();
        std::filesystem::create_directories(folder, ec);
        fd_ = ::open((folder / "window-handles").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        pid_ = static_cast<std::uint32_t>(::getpid());
        // Stays the same while the process runs; allocate() writes it into each slot it claims.
        start_ = process_start_time(::getpid());
    }
    ~Allocator() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Goes once round the slots from hint_ and claims the first whose record is empty or whose
    // holder is gone. On a new file the first call finds slot 2 with generation 0, writes
    // generation 1 and returns 0x00010002.
    std::uint32_t allocate() {
        std::lock_guard lock(mutex_);
        if (fd_ < 0) return allocate_local();
        // The lock has to cover the read, the check of the holder and the write together:
        // otherwise two processes could both find the slot free and claim it.
        FileLock file_lock(fd_);
        std::unordered_map<std::uint32_t, bool> alive_cache;
        for (std::uint32_t n = 0; n <= kLastSlot - kFirstSlot; ++n) {
            // Wraps within 2 to 0xFFFE, a span of 0xFFFD slots. With hint_ at 0xFFFE, n = 0 gives
            // slot 0xFFFE and n = 1 gives (0xFFFC + 1) % 0xFFFD = 0, so slot 2.
            std::uint32_t slot =
                kFirstSlot + (hint_ - kFirstSlot + n) % (kLastSlot - kFirstSlot + 1);
            SlotEntry e{};
            if (!read(slot, e)) return allocate_local();
            if (e.pid != 0) {
                // A record with our pid but another start time was left by an earlier process that
                // had the same pid, so it goes on to the check below.
                if (e.pid == pid_ && e.start_time == start_) continue; // ours, in use
                auto it = alive_cache.find(e.pid);
                bool alive = it != alive_cache.end() ? it->second : process_alive(e);
                alive_cache[e.pid] = alive;
                if (alive) continue;
            }
            e.pid = pid_;
            e.start_time = start_;
            // Counts on from the value left in the record, so earlier handles of the slot stop
            // matching. After 0x7FFF it goes back to 1 and not to 0, which keeps every handle
            // above 0xFFFF.
            e.generation =
                static_cast<std::uint16_t>(e.generation >= kMaxGeneration ? 1 : e.generation + 1);
            if (!write(slot, e)) return allocate_local();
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
        // A repeated or late release changes nothing, since the pid is then 0 or the generation
        // has moved on. Just the pid is cleared: the generation must stay for the next claim to
        // count from.
        if (read(slot, e) && e.pid == pid_ && e.generation == (handle >> 16)) {
            e.pid = 0;
            write(slot, e);
        }
    }

    // The running process that holds a handle, or 0.
    std::uint32_t holder(std::uint32_t handle) {
        std::uint32_t slot = handle & 0xFFFF;
        if (slot < kFirstSlot || slot > kLastSlot) return 0;
        std::lock_guard lock(mutex_);
        if (fd_ < 0 || local_) {
            bool live = !local_used_.empty() && local_used_[slot] &&
                        local_generation_[slot] == (handle >> 16);
            return live ? pid_ : 0;
        }
        SlotEntry e{};
        {
            // A shared lock is enough for reading. It ends with this block, so other processes
            // don't wait while process_alive looks at /proc.
            FileLock file_lock(fd_, LOCK_SH);
            if (!read(slot, e)) return 0;
        }
        if (e.pid == 0 || e.generation != (handle >> 16)) return 0;
        if (e.pid == pid_) return e.start_time == start_ ? pid_ : 0;
        return process_alive(e) ? e.pid : 0;
    }

    // The live handle of a slot, or 0.
    std::uint32_t live_handle_of_slot(std::uint32_t slot) {
        if (slot < kFirstSlot || slot > kLastSlot) return 0;
        // The mutex is not recursive and holder() takes it again, so the block below must end
        // before that call. If the slot changes hands in between, holder() meets pid 0 or another
        // generation and the answer is 0.
        std::uint32_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            if (fd_ < 0 || local_) {
                if (local_used_.empty() || !local_used_[slot]) return 0;
                return static_cast<std::uint32_t>(local_generation_[slot]) << 16 | slot;
            }
            SlotEntry e{};
            FileLock file_lock(fd_, LOCK_SH);
            if (!read(slot, e) || e.pid == 0) return 0;
            generation = e.generation;
        }
        std::uint32_t handle = generation << 16 | slot;
        return holder(handle) ? handle : 0;
    }

  private:
    // An flock belongs to the open file, so threads that share fd_ don't shut each other out with
    // it; mutex_ does that. A signal can break off the wait, hence the retry on EINTR.
    struct FileLock {
        int fd;
        explicit FileLock(int f, int mode = LOCK_EX) : fd(f) {
            while (::flock(fd, mode) != 0 && errno == EINTR) {
            }
        }
        ~FileLock() { ::flock(fd, LOCK_UN); }
    };

    bool read(std::uint32_t slot, SlotEntry& e) {
        ssize_t n = ::pread(fd_, &e, sizeof e, static_cast<off_t>(slot) * sizeof(SlotEntry));
        // The file grows as slots are written: reading past its end means a slot not used so far,
        // which counts as free. A partly read record is a failure.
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
        // Signal 0 delivers nothing and just tests whether the pid exists. Another error, such as
        // EPERM, still means that there is a process.
        if (::kill(static_cast<pid_t>(e.pid), 0) != 0 && errno == ESRCH) return false;
        bool ended = false;
        std::uint64_t start = process_start_time(static_cast<pid_t>(e.pid), &ended);
        if (ended) return false;
        // An unreadable start time counts as alive, because taking the slot of a running process
        // would give two windows the same low 16 bits.
        return start == 0 || start == e.start_time;
    }

    // Without a usable desktop folder the handles are unique in this process only.
    std::uint32_t allocate_local() {
        local_ = true;
        if (local_used_.empty()) {
            local_used_.resize(kSlots, false);
            local_generation_.resize(kSlots, 0);
        }
        // The same walk and generation step as in allocate(), on the vectors instead of the file.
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
    // The slot after the last one claimed, so that a slot just freed is not handed out again at
    // once.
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

std::uint32_t allocate_window_handle() {
    return allocator().allocate();
}
void release_window_handle(std::uint32_t handle) {
    allocator().release(handle);
}
std::uint32_t window_handle_holder(std::uint32_t handle) {
    return allocator().holder(handle);
}
std::uint32_t live_window_handle_of_slot(std::uint32_t slot) {
    return allocator().live_handle_of_slot(slot);
}

} // namespace zw::win
