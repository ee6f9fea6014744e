/*
 * Maps Windows share modes and byte-range locks onto Linux open-file-description locks. A handle's
 * lock descriptor goes through reserve_share, which tests the reservation bytes for conflicts and
 * then marks its own, with a Gate around both steps so that two openers do not pass the test
 * together. share_conflict runs the same test on a short-lived descriptor and marks nothing. Range
 * locks use the handle's descriptor too, but are clipped below the reservation bytes, so the two
 * kinds do not meet.
 */
#include "share_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "win/files.h"

namespace zw::files {

namespace {

enum Byte : std::int64_t {
    HoldRead = 0,
    HoldWrite = 1,
    HoldDelete = 2,
    DenyRead = 3,
    DenyWrite = 4,
    DenyDelete = 5
};

// Asking for a write lock makes the kernel report even a read lock on the byte. Locks of fd itself
// do not count, and a failed query is taken as nobody holding it.
bool someone_holds(int fd, std::int64_t byte) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + byte;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// Read locks can coexist, so several handles may mark the same byte, and a read-only descriptor is
// enough to take one.
bool hold(int fd, std::int64_t byte) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + byte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Serialises the check-and-take between processes (flock is per descriptor
// and independent of the fcntl locks). It is held for microseconds; should
// some other program keep an flock on the file, the open goes ahead after a
// second rather than hang.
class Gate {
  public:
    explicit Gate(int fd) : fd_(fd) {
        for (int i = 0; i < 1000; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            // Any other error will not pass with waiting, so the caller goes on at once without
            // the gate.
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            ::usleep(1000);
        }
    }
    ~Gate() {
        if (held_) ::flock(fd_, LOCK_UN);
    }

  private:
    int fd_;
    bool held_ = false;
};

// Sharing is tested in both directions. An open for reading that shares only reading passes the
// first test when nobody denies reading, yet fails if another handle holds write access.
bool conflicts(int fd, Access access, DWORD share) {
    if (access.read && someone_holds(fd, DenyRead)) return true;
    if (access.write && someone_holds(fd, DenyWrite)) return true;
    if (access.del && someone_holds(fd, DenyDelete)) return true;
    if (!(share & FILE_SHARE_READ) && someone_holds(fd, HoldRead)) return true;
    if (!(share & FILE_SHARE_WRITE) && someone_holds(fd, HoldWrite)) return true;
    if (!(share & FILE_SHARE_DELETE) && someone_holds(fd, HoldDelete)) return true;
    return false;
}

// A range clipped below the reservation bytes, as fcntl wants it.
bool clip(std::uint64_t offset, std::uint64_t length, off_t& start, off_t& len) {
    auto limit = static_cast<std::uint64_t>(kShareLockBase);
    // To fcntl a length of 0 means up to the end of the file, which would cover the reservation
    // bytes, so an empty range stops here.
    if (length == 0 || offset >= limit) return false;
    // Comparing with limit - offset avoids the wrap that offset + length could have: offset 10
    // with the largest 64-bit length ends at limit.
    std::uint64_t end = length > limit - offset ? limit : offset + length;
    start = static_cast<off_t>(offset);
    len = static_cast<off_t>(end - offset);
    return true;
}

} // namespace

Access access_of(DWORD desired) {
    Access a;
    a.read = (desired &
              (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA | FILE_EXECUTE)) != 0;
    a.write = (desired & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
    a.del = (desired & (GENERIC_ALL | DELETE)) != 0;
    return a;
}

int open_lock_descriptor(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    return fd;
}

bool reserve_share(int fd, Access access, DWORD share) {
    if (!access.any()) return true; // attribute-only opens take part in no sharing check
    Gate gate(fd);
    if (conflicts(fd, access, share)) return false;
    bool ok = true;
    if (access.read) ok = ok && hold(fd, HoldRead);
    if (access.write) ok = ok && hold(fd, HoldWrite);
    if (access.del) ok = ok && hold(fd, HoldDelete);
    if (!(share & FILE_SHARE_READ)) ok = ok && hold(fd, DenyRead);
    if (!(share & FILE_SHARE_WRITE)) ok = ok && hold(fd, DenyWrite);
    if (!(share & FILE_SHARE_DELETE)) ok = ok && hold(fd, DenyDelete);
    return ok;
}

bool share_conflict(const std::filesystem::path& file, Access access, DWORD share) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool result;
    {
        // The inner block ends the Gate before the close, because its destructor still unlocks
        // through fd.
        Gate gate(fd);
        result = conflicts(fd, access, share);
    }
    ::close(fd);
    return result;
}

bool lock_range(int fd, std::uint64_t offset, std::uint64_t length) {
    off_t start, len;
    if (!clip(offset, length, start, len)) return true;
    int mode = ::fcntl(fd, F_GETFL);
    struct flock fl {};
    // fcntl grants a write lock only on a descriptor open for writing, so a read-only one takes a
    // shared lock instead.
    fl.l_type = (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    // Windows refuses a lock that overlaps one already held, even by the same handle.
    struct flock probe = fl;
    probe.l_type = F_WRLCK;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return false;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool unlock_range(int fd, std::uint64_t offset, std::uint64_t length) {
    off_t start, len;
    if (!clip(offset, length, start, len)) return true;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// A read is stopped only by another descriptor's exclusive lock, a write by a shared one as well.
// An empty range or a failed query blocks nothing.
bool range_blocked(int fd, std::uint64_t offset, std::uint64_t length, bool for_write) {
    off_t start, len;
    if (!clip(offset, length, start, len)) return false;
    struct flock fl {};
    fl.l_type = for_write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

} // namespace zw::files
