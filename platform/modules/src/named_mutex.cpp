// Mutexes. A named mutex is shared by the processes of one desktop through
// a lock file in the desktop folder, with open-file-description locks:
//   byte 0  held (exclusive) while a thread of some process owns the mutex
//   byte 1  held (shared) by every process that has a handle open: the name
//           "exists" while someone holds it
//   byte 2  taken (exclusive) for a moment around the existence check, so
//           that two processes creating the name together agree on who
//           created it
// Byte 8 of the file says whether the owner released it ('F') or not ('O'):
// a lock found free with 'O' was left by a process that ended holding it,
// and the next owner is told WAIT_ABANDONED. The kernel drops the locks of
// a process that ends, so the mutex never stays held by a dead process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "win/process.h"
#include "zw/folders.h"
#include "zw/waitable.h"

namespace zw::modules {
namespace {

constexpr off_t kOwnedByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kGuardByte = 2;
constexpr off_t kMarkerOffset = 8;
constexpr char kMarkerOwned = 'O';
constexpr char kMarkerFree = 'F';
constexpr std::size_t kMaxEncodedName = 200;

bool lock_range(int fd, short type, off_t start, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// True when another open file description holds a lock on the byte.
bool held_elsewhere(int fd, off_t start) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

void write_marker(int fd, char marker) {
    while (::pwrite(fd, &marker, 1, kMarkerOffset) < 0 && errno == EINTR) {
    }
}

char read_marker(int fd) {
    char m = kMarkerFree;
    return ::pread(fd, &m, 1, kMarkerOffset) == 1 ? m : kMarkerFree;
}

// The lock file's name: safe characters kept, every other byte as %XX (so
// no name reaches outside the folder), long names shortened with a hash.
std::string file_name_for(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
        if (safe) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() > kMaxEncodedName) {
        std::uint64_t h = 1469598103934665603ull; // FNV-1a of the whole name
        for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
        char hex[20];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        out = out.substr(0, kMaxEncodedName - 17) + "~" + hex;
    }
    return out + ".mutex";
}

class MutexState;

// The mutexes of this process by name: handles to one name share one state.
struct Names {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<MutexState>> by_name;
};
Names& names() {
    static auto* n = new Names();
    return *n;
}

class MutexState : public WaitTarget {
  public:
    MutexState(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
    ~MutexState() override {
        if (fd_ >= 0) {
            // Closing drops every lock of this process: an owner that closes
            // its last handle leaves the mutex abandoned for the next one.
            ::close(fd_);
        }
        if (!name_.empty()) {
            auto& n = names();
            std::lock_guard g(n.mutex);
            auto it = n.by_name.find(name_);
            if (it != n.by_name.end() && it->second.expired()) n.by_name.erase(it);
        }
    }

    // Takes the mutex when no thread owns it, here or in another process.
    DWORD try_wait() override {
        std::lock_guard g(mutex_);
        if (owned_) {
            if (owner_ != std::this_thread::get_id()) return WAIT_TIMEOUT;
            ++recursion_;
            return WAIT_OBJECT_0;
        }
        if (fd_ >= 0 && !lock_range(fd_, F_WRLCK, kOwnedByte, false)) return WAIT_TIMEOUT;
        bool abandoned = false;
        if (fd_ >= 0) {
            abandoned = read_marker(fd_) == kMarkerOwned;
            write_marker(fd_, kMarkerOwned);
        }
        owned_ = true;
        owner_ = std::this_thread::get_id();
        recursion_ = 1;
        return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
    }

    void undo_wait() override { release(); }

    bool release() {
        std::lock_guard g(mutex_);
        if (!owned_ || owner_ != std::this_thread::get_id()) return false;
        if (--recursion_ > 0) return true;
        if (fd_ >= 0) {
            write_marker(fd_, kMarkerFree);
            lock_range(fd_, F_UNLCK, kOwnedByte, false);
        }
        owned_ = false;
        return true;
    }

  private:
    std::string name_;
    int fd_;
    std::mutex mutex_;
    bool owned_ = false;
    std::thread::id owner_;
    unsigned recursion_ = 0;
};

class MutexHandle : public WaitableObject {
  public:
    explicit MutexHandle(std::shared_ptr<MutexState> s) : state(std::move(s)) {}
    std::shared_ptr<WaitTarget> wait_target() override { return state; }
    std::shared_ptr<MutexState> state;
};

// "Global\" and "Local\" name the same place on one desktop.
std::string object_name(LPCSTR name) {
    std::string_view n(name);
    for (std::string_view prefix : {"Global\\", "Local\\"})
        if (n.substr(0, prefix.size()) == prefix) n.remove_prefix(prefix.size());
    return std::string(n);
}

HANDLE insert(std::shared_ptr<MutexState> state) {
    HANDLE h = insert_kernel_object(std::make_unique<MutexHandle>(std::move(state)));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

// Opens (creating when `create`) the name's lock file and joins the holders.
// `existed` tells whether some process held the name already.
std::shared_ptr<MutexState> join(const std::string& name, bool create, bool& existed) {
    std::filesystem::path folder = desktop_folder() / "mutexes";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = folder / file_name_for(name);
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : error_from_errno(errno));
        return nullptr;
    }
    lock_range(fd, F_WRLCK, kGuardByte, true);
    existed = held_elsewhere(fd, kPresenceByte);
    if (!existed && !create) {
        lock_range(fd, F_UNLCK, kGuardByte, false);
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // A name nobody holds starts afresh, whatever an earlier run left.
    if (!existed) write_marker(fd, kMarkerFree);
    lock_range(fd, F_RDLCK, kPresenceByte, false);
    lock_range(fd, F_UNLCK, kGuardByte, false);
    return std::make_shared<MutexState>(name, fd);
}

// The state every handle of this process to `name` shares: the living one,
// else the name joined (created when `create`). `existed` tells whether
// the name was held already, here or in another process.
std::shared_ptr<MutexState> named_state(const std::string& name, bool create, bool& existed) {
    auto& n = names();
    std::lock_guard g(n.mutex);
    if (auto it = n.by_name.find(name); it != n.by_name.end()) {
        if (auto state = it->second.lock()) {
            existed = true;
            return state;
        }
    }
    auto state = join(name, create, existed);
    if (state) n.by_name[name] = state;
    return state;
}

MutexState* mutex_of(HANDLE h) {
    auto* m = find_kernel_object_as<MutexHandle>(h);
    return m ? m->state.get() : nullptr;
}

} // namespace
} // namespace zw::modules

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
    using namespace zw::modules;
    if (!lpName) {
        auto state = std::make_shared<MutexState>(std::string(), -1);
        if (bInitialOwner) state->try_wait();
        SetLastError(ERROR_SUCCESS);
        return insert(state);
    }
    bool existed = false;
    auto state = named_state(object_name(lpName), true, existed);
    if (!state) return nullptr;
    if (!existed && bInitialOwner) state->try_wait();
    HANDLE h = insert(state);
    if (h) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR lpName) {
    using namespace zw::modules;
    if (!lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    auto state = named_state(object_name(lpName), false, existed);
    return state ? insert(state) : nullptr;
}

BOOL ReleaseMutex(HANDLE hMutex) {
    auto* m = zw::modules::mutex_of(hMutex);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!m->release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
