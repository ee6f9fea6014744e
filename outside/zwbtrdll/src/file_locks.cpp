/*
 * Shares one descriptor among the opens of a data file in this process and takes the locks between
 * workstations on it, each one byte long. attach finds or makes the SharedFile through a table
 * keyed by device and inode; begin_access must then succeed before the open counts, and end_access
 * gives it back. The kernel sees a single lock owner for the descriptor, so it cannot tell this
 * process's opens apart: shared_opens_, exclusive_ and records_ settle conflicts between them, and
 * the kernel settles those with other processes.
 */
#include "file_locks.h"

#include "win/files.h"
#include "zw/share_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zwbtr {

namespace {

// SQLite locks bytes from 1 GiB on; ours lie far above, where no file grows.
constexpr off_t kOpenLockByte = off_t(1) << 62;
// The gap of 16 keeps record positions, from 0 up, off the open lock's byte: position 5 locks byte
// 2^62 + 21.
constexpr off_t kRecordLockBase = kOpenLockByte + 16;

using Identity = std::pair<dev_t, ino_t>;

// Holds weak pointers, so the table itself keeps no file open; the last open to let go closes the
// descriptor.
std::map<Identity, std::weak_ptr<SharedFile>>& registry() {
    static std::map<Identity, std::weak_ptr<SharedFile>> files;
    return files;
}

enum class LockResult { Taken, Held, Failed };

// Never waits: a conflicting lock is reported at once as Held. On Failed, errno still holds
// fcntl's reason, which lock_record reads.
LockResult set_lock(int fd, short type, off_t start) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return LockResult::Taken;
    return (errno == EAGAIN || errno == EACCES) ? LockResult::Held : LockResult::Failed;
}

std::shared_ptr<SharedFile> find_live(const Identity& id) {
    auto it = registry().find(id);
    if (it == registry().end()) return nullptr;
    auto live = it->second.lock();
    if (!live) registry().erase(it);
    return live;
}

} // namespace

void SharedFile::prepare_registry() {
    registry();
}

Result<std::shared_ptr<SharedFile>> SharedFile::attach(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Status::FileNotFound;
    // Looked up before opening, because closing any descriptor of a file drops the POSIX locks
    // this process has on it, SQLite's included.
    if (auto live = find_live({st.st_dev, st.st_ino})) return live;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return errno == ENOENT ? Status::FileNotFound : Status::IoError;
    // Fills st again from the descriptor, so the device and inode used as the key below are those
    // of the file really opened, not of whatever the path named earlier.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::IoError;
    }
    // The file may have been renamed over between the two looks.
    if (auto live = find_live({st.st_dev, st.st_ino})) {
        ::close(fd);
        return live;
    }
    // Join the platform's share modes as an open for reading and writing
    // that lets others read and write but not delete or rename: a rebuild
    // that renames or deletes a data file another workstation holds open
    // then fails instead of losing that workstation's writes.
    bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    if (!zw::reserve_file_share(fd, writable ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE)) {
        ::close(fd);
        return Status::FileLocked;
    }
    std::shared_ptr<SharedFile> file(new SharedFile(fd, st.st_dev, st.st_ino));
    registry()[{st.st_dev, st.st_ino}] = file;
    return file;
}

bool SharedFile::in_use_here(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return find_live({st.st_dev, st.st_ino}) != nullptr;
}

bool SharedFile::in_use_elsewhere(const std::filesystem::path& path) {
    // Only called while no open of this process holds the file, so that
    // closing the probe cannot drop SQLite locks of ours.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kOpenLockByte;
    fl.l_len = 1;
    // The query asks whether a write lock could be placed, which both shared and exclusive opens
    // prevent; the kernel sets l_type to F_UNLCK when nothing stands in the way.
    bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

SharedFile::~SharedFile() {
    auto it = registry().find({dev_, ino_});
    // The last owner is gone by now, so this object's own entry reads as expired; a live entry
    // belongs to a newer SharedFile and must stay.
    if (it != registry().end() && it->second.expired()) registry().erase(it);
    head_.reset();
    ::close(fd_);
}

std::optional<std::uint32_t> SharedFile::mapped_change_counter() {
    return head_ ? head_->be32(24) : std::nullopt;
}

Status SharedFile::begin_access(bool exclusive) {
    if (exclusive_) return Status::FileLocked;
    if (exclusive) {
        // The kernel would not refuse here: a write lock on the same descriptor simply replaces
        // our own read lock, so the count has to.
        if (shared_opens_ > 0) return Status::FileLocked;
        switch (set_lock(fd_, F_WRLCK, kOpenLockByte)) {
        case LockResult::Taken:
            exclusive_ = true;
            return Status::Success;
        case LockResult::Held:
            return Status::FileLocked;
        // A write lock needs a descriptor open for writing, so a file that attach could open only
        // for reading ends up here.
        case LockResult::Failed:
            return Status::AccessDenied;
        }
    }
    // Only the first shared open asks the kernel; with two opens the count is 2 and the read lock
    // is still one.
    if (shared_opens_ == 0) {
        switch (set_lock(fd_, F_RDLCK, kOpenLockByte)) {
        case LockResult::Taken:
            break;
        case LockResult::Held:
            return Status::FileLocked;
        case LockResult::Failed:
            return Status::IoError;
        }
    }
    ++shared_opens_;
    return Status::Success;
}

// exclusive must be the value given to the begin_access that succeeded, or the wrong state is
// cleared.
void SharedFile::end_access(bool exclusive) {
    if (exclusive) {
        exclusive_ = false;
    } else if (shared_opens_ > 0) {
        --shared_opens_;
    }
    if (!exclusive_ && shared_opens_ == 0) set_lock(fd_, F_UNLCK, kOpenLockByte);
}

Status SharedFile::lock_record(std::int64_t pos) {
    auto it = records_.find(pos);
    if (it != records_.end()) {
        ++it->second;
        return Status::Success;
    }
    switch (set_lock(fd_, F_WRLCK, kRecordLockBase + pos)) {
    case LockResult::Taken:
        records_[pos] = 1;
        return Status::Success;
    case LockResult::Held:
        return Status::RecordLocked;
    case LockResult::Failed:
        return errno == EBADF ? Status::AccessDenied : Status::IoError;
    }
    return Status::IoError;
}

void SharedFile::unlock_record(std::int64_t pos) {
    auto it = records_.find(pos);
    if (it == records_.end()) return;
    // A record locked by two opens here needs two unlocks; the first only lowers the count from 2
    // to 1.
    if (--it->second > 0) return;
    records_.erase(it);
    set_lock(fd_, F_UNLCK, kRecordLockBase + pos);
}

bool SharedFile::sync() {
    // fsync works on the whole file, so it also covers what was written through SQLite's own
    // descriptors.
    return ::fsync(fd_) == 0;
}

} // namespace zwbtr
