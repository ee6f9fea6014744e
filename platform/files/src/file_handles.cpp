// CreateFile and the calls on file handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "file_metadata.h"
#include "file_object.h"
#include "path_resolver.h"
#include "win/files.h"

namespace zw::files {

namespace {

// Lets a caller set the error and return in one statement.
BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

HANDLE fail_handle(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// A 64-bit offset or length given as two 32-bit halves.
std::uint64_t join_halves(DWORD high, DWORD low) {
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    // High 1 and low 0 give 4294967296.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The drive of an open file, checked for a call that reads or changes it.
bool drive_usable(const FileObject& f, bool for_change) {
    // The table is fetched on each call, so a drive that becomes not ready or write-protected also
    // stops handles that were opened earlier. The local shared_ptr keeps d valid during the
    // checks.
    auto table = drive_table();
    const DriveSettings* d = table->find(f.drive);
    if (!d) return true; // a program-folder file whose mapping went away
    if (!d->ready) {
        SetLastError(ERROR_NOT_READY);
        return false;
    }
    if (for_change && d->write_protected) {
        SetLastError(ERROR_WRITE_PROTECT);
        return false;
    }
    return true;
}

// Whether the drive refuses the file growing to `new_size` bytes: set full,
// or a drive of a set size whose files leave no room.
bool drive_full(const FileObject& f, std::uint64_t new_size) {
    auto table = drive_table();
    const DriveSettings* d = table->find(f.drive);
    if (!d) return false;
    // The flag refuses any size it is asked about, without looking at the file.
    if (d->full) return true;
    // A set free figure turns the measuring off; only a total on its own limits the files. Testing
    // this first also saves the fstat.
    if (!d->total_bytes || d->free_bytes) return false;
    struct stat st {};
    const std::uint64_t old_size =
        ::fstat(f.fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return drive_lacks_room(*d, old_size, new_size);
}

// Continues after short writes and interrupted calls. On failure, written still tells how many
// bytes went in, and errno is the one from the failing write.
bool write_all(int fd, const char* data, std::size_t size, std::size_t& written) {
    written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The flags argument mixes attributes with FILE_FLAG_ bits; this mask picks out the attributes
// that a caller may set when creating a file.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

FileObject::~FileObject() {
    // On Linux a write moves the modification time, so times given through SetFileTime would be
    // lost to later writes on the same handle. They are put back here while the descriptor is
    // still open; UTIME_OMIT leaves alone a time that was not set.
    if (wrote_after_times && fd >= 0 && (kept_access || kept_write)) {
        timespec ts[2];
        ts[0] = kept_access ? timespec_from_filetime(*kept_access) : timespec{0, UTIME_OMIT};
        ts[1] = kept_write ? timespec_from_filetime(*kept_write) : timespec{0, UTIME_OMIT};
        ::futimens(fd, ts);
    }
    if (changed) mark_changed(linux_path);
    // Closing this descriptor also ends the share reservation taken on it.
    if (lock_fd >= 0) ::close(lock_fd);
    if (fd >= 0) ::close(fd);
    // The file is removed only after both descriptors are closed, and its stored metadata goes
    // with it, so that a later file of the same name does not inherit it.
    if (delete_on_close) {
        ::unlink(linux_path.c_str());
        forget_metadata(linux_path);
    }
}

FileObject* file_from_handle(HANDLE handle) {
    // The cast also rejects live handles of other kinds, such as a mutex.
    auto* f = find_kernel_object_as<FileObject>(handle);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

// Conditions that can be judged from the path, the disposition and the existing file are checked
// before anything on disk changes. Then the file is opened, the share reservation is taken, and
// only after that are contents and attributes altered. Until the object goes into the handle
// table, obj owns the descriptors, so an early return closes them.
HANDLE open_file(std::string_view windows_path, const OpenRequest& req) {
    auto where = locate(windows_path);
    if (!where) return INVALID_HANDLE_VALUE;
    // A missing parent folder is a different error from a missing file, which is reported further
    // down as ERROR_FILE_NOT_FOUND.
    if (!where->parent_exists) return fail_handle(ERROR_PATH_NOT_FOUND);
    if (req.disposition < CREATE_NEW || req.disposition > TRUNCATE_EXISTING)
        return fail_handle(ERROR_INVALID_PARAMETER);

    Access access = access_of(req.access);
    bool truncating = req.disposition == CREATE_ALWAYS || req.disposition == TRUNCATE_EXISTING;
    if (req.disposition == TRUNCATE_EXISTING && !access.write)
        return fail_handle(ERROR_INVALID_PARAMETER);

    struct stat st {};
    bool exists = where->exists && ::stat(where->linux_path.c_str(), &st) == 0;
    const std::filesystem::path& file = where->linux_path;

    if (exists && S_ISDIR(st.st_mode)) {
        // Folders open only for their times and attributes.
        bool open_disposition = req.disposition == OPEN_EXISTING || req.disposition == OPEN_ALWAYS;
        // A folder needs FILE_FLAG_BACKUP_SEMANTICS, a disposition that opens what exists, and no
        // write access.
        if (!(req.flags & FILE_FLAG_BACKUP_SEMANTICS) || !open_disposition || access.write)
            return fail_handle(ERROR_ACCESS_DENIED);
        int fd = ::open(file.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail_handle(zw::error_from_errno(errno));
        auto obj = std::make_unique<FileObject>();
        obj->fd = fd;
        obj->is_directory = true;
        obj->drive = where->win.drive;
        obj->windows_path = where->windows;
        obj->linux_path = file;
        HANDLE h = insert_kernel_object(std::move(obj));
        SetLastError(req.disposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : NO_ERROR);
        return h ? h : fail_handle(ERROR_TOO_MANY_OPEN_FILES);
    }
    // Existing folders have returned by now, so this is a drive root whose folder is not there; it
    // must not be created as a file.
    if (where->is_root()) return fail_handle(ERROR_ACCESS_DENIED);

    if (exists && req.disposition == CREATE_NEW) return fail_handle(ERROR_FILE_EXISTS);
    if (!exists && (req.disposition == OPEN_EXISTING || req.disposition == TRUNCATE_EXISTING))
        return fail_handle(ERROR_FILE_NOT_FOUND);
    bool creating = !exists;
    // Covers whatever would change the disk, including creation with read access only. A plain
    // read of an existing file passes on a write-protected drive.
    if ((access.write || access.del || creating || truncating) && !drive_writable(*where))
        return INVALID_HANDLE_VALUE;
    if (exists) {
        // The read-only attribute also blocks opens for deletion and those that would discard the
        // contents.
        if (is_read_only(st) && (access.write || access.del || truncating))
            return fail_handle(ERROR_ACCESS_DENIED);
        if (req.disposition == CREATE_ALWAYS) {
            DWORD old = read_attributes(file, st);
            DWORD wanted = req.flags & kSettableAttributes;
            // Replacing a hidden or system file requires the caller to name that attribute again.
            // For a hidden file, flags with only the archive bit are refused, while flags with the
            // hidden bit go on.
            if (((old & FILE_ATTRIBUTE_HIDDEN) && !(wanted & FILE_ATTRIBUTE_HIDDEN)) ||
                ((old & FILE_ATTRIBUTE_SYSTEM) && !(wanted & FILE_ATTRIBUTE_SYSTEM)))
                return fail_handle(ERROR_ACCESS_DENIED);
        }
    }

    // An open for deletion or for attributes alone still needs a Linux mode and gets O_RDONLY.
    // ReadFile and WriteFile therefore check f->access rather than rely on the descriptor's mode.
    int mode = access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
    int fd = -1;
    if (creating) {
        // O_EXCL makes it certain that this call made the file. The cleanup below depends on that,
        // because it deletes the file when creating is still true.
        fd = ::open(file.c_str(), mode | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST && req.disposition != CREATE_NEW) {
            // Created by someone else in the meantime: open it as existing.
            creating = false;
            fd = ::open(file.c_str(), mode | O_CLOEXEC | O_NOCTTY);
        } else if (fd < 0 && errno == EEXIST) {
            return fail_handle(ERROR_FILE_EXISTS);
        }
    } else {
        fd = ::open(file.c_str(), mode | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) return fail_handle(zw::error_from_errno(errno));

    auto obj = std::make_unique<FileObject>();
    obj->fd = fd;
    obj->access = access;
    obj->drive = where->win.drive;
    obj->windows_path = where->windows;
    obj->linux_path = file;
    obj->lock_fd = open_lock_descriptor(file);
    // An open without read, write or delete access takes no reservation and conflicts with nobody.
    // For the others the reservation has to come before truncation, so that a refused open leaves
    // the contents as they were.
    if (access.any() && (obj->lock_fd < 0 || !reserve_share(obj->lock_fd, access, req.share))) {
        // Only a file that this call created is taken away again.
        if (creating) ::unlink(file.c_str());
        return fail_handle(ERROR_SHARING_VIOLATION);
    }

    if (creating || req.disposition == CREATE_ALWAYS) {
        if (!creating && ::ftruncate(fd, 0) != 0) return fail_handle(zw::error_from_errno(errno));
        struct stat now {};
        ::fstat(fd, &now);
        // A replaced file keeps its earlier creation time; only a new one gets the current time.
        if (creating) store_creation_time(file, fd, now_filetime());
        DWORD attrs = (req.flags & kSettableAttributes) | FILE_ATTRIBUTE_ARCHIVE;
        // The read-only bit is set on Linux through the path, after the
        // descriptor was opened for writing.
        write_attributes(file, now, attrs);
    } else if (truncating) {
        if (::ftruncate(fd, 0) != 0) return fail_handle(zw::error_from_errno(errno));
        // Makes the destructor call mark_changed, even if nothing is written afterwards.
        obj->changed = true;
    }
    // Set this late because the failure returns above destroy obj, whose destructor would
    // otherwise delete a file that was never handed out.
    obj->delete_on_close = (req.flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;

    HANDLE h = insert_kernel_object(std::move(obj));
    if (!h) return fail_handle(ERROR_TOO_MANY_OPEN_FILES);
    // Success with ERROR_ALREADY_EXISTS tells the caller that the file was there before. Since
    // creating was cleared when another process got there first, that case is reported the same
    // way.
    bool opened_existing =
        !creating && (req.disposition == OPEN_ALWAYS || req.disposition == CREATE_ALWAYS);
    SetLastError(opened_existing ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return h;
}

} // namespace zw::files

using namespace zw::files;

// The security attributes and the template handle are ignored.
HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                  HANDLE) {
    if (!lpFileName) return fail_handle(ERROR_INVALID_PARAMETER);
    OpenRequest req;
    req.access = dwDesiredAccess;
    req.share = dwShareMode;
    req.disposition = dwCreationDisposition;
    req.flags = dwFlagsAndAttributes;
    return open_file(lpFileName, req);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    if (!f->access.read || f->is_directory) return fail(ERROR_ACCESS_DENIED);
    if (!lpBuffer && nNumberOfBytesToRead) return fail(ERROR_INVALID_PARAMETER);
    if (!drive_usable(*f, false)) return FALSE;
    // An OVERLAPPED supplies the position, but the read is still done before the call returns.
    off_t pos =
        lpOverlapped
            ? static_cast<off_t>(join_halves(lpOverlapped->OffsetHigh, lpOverlapped->Offset))
            : ::lseek(f->fd, 0, SEEK_CUR);
    // The whole requested range is tested, even where it reaches past the end of the file.
    if (range_blocked(f->lock_fd, static_cast<std::uint64_t>(pos), nNumberOfBytesToRead, false))
        return fail(ERROR_LOCK_VIOLATION);
    std::size_t done = 0;
    auto* out = static_cast<char*>(lpBuffer);
    while (done < nNumberOfBytesToRead) {
        // pread leaves the file pointer alone, so a failure part way returns with the pointer
        // where it was and a reported count of 0.
        ssize_t n =
            ::pread(f->fd, out + done, nNumberOfBytesToRead - done, pos + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(zw::error_from_errno(errno));
        }
        // The end of the file is a success with fewer bytes; at or past the end the count is 0.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::lseek(f->fd, pos + static_cast<off_t>(done), SEEK_SET);
    // The pointer has just moved behind the bytes read, also when the position came from an
    // OVERLAPPED.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = static_cast<DWORD>(done);
    if (lpOverlapped) lpOverlapped->InternalHigh = done;
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    if (!f->access.write || f->is_directory) return fail(ERROR_ACCESS_DENIED);
    if (!lpBuffer && nNumberOfBytesToWrite) return fail(ERROR_INVALID_PARAMETER);
    // An empty write succeeds before the drive is checked, and neither extends the file nor marks
    // it as changed.
    if (nNumberOfBytesToWrite == 0) return TRUE;
    if (!drive_usable(*f, true)) return FALSE;
    off_t pos =
        lpOverlapped
            ? static_cast<off_t>(join_halves(lpOverlapped->OffsetHigh, lpOverlapped->Offset))
            : ::lseek(f->fd, 0, SEEK_CUR);
    // The check takes the end of the write, not its length: 24 bytes at position 1000 ask about a
    // size of 1024.
    if (drive_full(*f, static_cast<std::uint64_t>(pos) + nNumberOfBytesToWrite))
        return fail(ERROR_DISK_FULL);
    if (range_blocked(f->lock_fd, static_cast<std::uint64_t>(pos), nNumberOfBytesToWrite, true))
        return fail(ERROR_LOCK_VIOLATION);
    // Unlike ReadFile, this moves the pointer first and uses plain writes, which leave it behind
    // the last byte written.
    if (::lseek(f->fd, pos, SEEK_SET) < 0) return fail(zw::error_from_errno(errno));
    std::size_t written = 0;
    bool ok = write_all(f->fd, static_cast<const char*>(lpBuffer), nNumberOfBytesToWrite, written);
    // Bytes from a write that failed part way count too. The second flag makes the destructor put
    // back times set earlier through SetFileTime.
    if (written) {
        f->changed = true;
        f->wrote_after_times = true;
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = static_cast<DWORD>(written);
    if (lpOverlapped) lpOverlapped->InternalHigh = written;
    // The errno is still the one from write_all, so no system call may come between the two.
    if (!ok) return fail(zw::error_from_errno(errno));
    return TRUE;
}

namespace {

// Works out the target without moving anything; the callers do the seek, so a refused move leaves
// the pointer in place. A target past the end is allowed, and the file grows only with a later
// write or SetEndOfFile.
bool move_pointer(FileObject& f, std::int64_t distance, DWORD method, std::int64_t& result) {
    std::int64_t base;
    switch (method) {
    case FILE_BEGIN:
        base = 0;
        break;
    case FILE_CURRENT:
        base = ::lseek(f.fd, 0, SEEK_CUR);
        break;
    case FILE_END: {
        struct stat st {};
        // The size is read afresh, so growth through other handles counts.
        if (::fstat(f.fd, &st) != 0) {
            SetLastError(zw::error_from_errno(errno));
            return false;
        }
        base = st.st_size;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    result = base + distance;
    // In a 100-byte file, -30 from the end gives 70, while -130 gives -30 and is refused.
    if (result < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    return true;
}

} // namespace

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    std::int64_t distance =
        lpDistanceToMoveHigh
            ? static_cast<std::int64_t>(join_halves(static_cast<DWORD>(*lpDistanceToMoveHigh),
                                                    static_cast<DWORD>(lDistanceToMove)))
            : lDistanceToMove;
    std::int64_t pos = 0;
    if (!move_pointer(*f, distance, dwMoveMethod, pos)) return INVALID_SET_FILE_POINTER;
    // Without a place for the high half, a position over 32 bits could not be reported, so the
    // move is refused before the seek.
    if (!lpDistanceToMoveHigh && pos > 0xFFFFFFFFLL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    ::lseek(f->fd, pos, SEEK_SET);
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(pos >> 32);
    // A low half of 0xFFFFFFFF is a valid position that looks like INVALID_SET_FILE_POINTER. Only
    // the cleared error tells the two apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(pos & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    std::int64_t pos = 0;
    if (!move_pointer(*f, liDistanceToMove.QuadPart, dwMoveMethod, pos)) return FALSE;
    ::lseek(f->fd, pos, SEEK_SET);
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    if (!f->access.write) return fail(ERROR_ACCESS_DENIED);
    if (!drive_usable(*f, true)) return FALSE;
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    struct stat st {};
    ::fstat(f->fd, &st);
    // Space matters only when the file grows; cutting it short works on a full drive too.
    if (pos > st.st_size && drive_full(*f, static_cast<std::uint64_t>(pos)))
        return fail(ERROR_DISK_FULL);
    if (::ftruncate(f->fd, pos) != 0) return fail(zw::error_from_errno(errno));
    f->changed = true;
    f->wrote_after_times = true;
    return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return INVALID_FILE_SIZE;
    struct stat st {};
    if (::fstat(f->fd, &st) != 0) {
        SetLastError(zw::error_from_errno(errno));
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(f->is_directory ? 0 : st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // A size whose low half is 0xFFFFFFFF equals INVALID_FILE_SIZE, so success has to clear the
    // error; GetFileSizeEx relies on this.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    DWORD high = 0;
    DWORD low = GetFileSize(hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
    if (lpFileSize) lpFileSize->QuadPart = static_cast<LONGLONG>(join_halves(high, low));
    return TRUE;
}

DWORD GetFileType(HANDLE hFile) {
    if (!file_from_handle(hFile)) return FILE_TYPE_UNKNOWN;
    // Clears the error so that a caller who checks it does not see an older failure.
    SetLastError(NO_ERROR);
    return FILE_TYPE_DISK;
}

BOOL FlushFileBuffers(HANDLE hFile) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    if (!f->access.write) return fail(ERROR_ACCESS_DENIED);
    if (::fdatasync(f->fd) != 0) return fail(zw::error_from_errno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    struct stat st {};
    if (::fstat(f->fd, &st) != 0) return fail(zw::error_from_errno(errno));
    FileTimes t = read_times(f->linux_path, st);
    if (lpCreationTime) *lpCreationTime = t.creation;
    if (lpLastAccessTime) *lpLastAccessTime = t.access;
    if (lpLastWriteTime) *lpLastWriteTime = t.write;
    return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    // Folder handles are exempt because open_file refuses them write access, yet setting times is
    // one of their uses.
    if (!f->access.write && !f->is_directory) return fail(ERROR_ACCESS_DENIED);
    auto table = drive_table();
    const DriveSettings* d = table->find(f->drive);
    // Default settings stand in when the file's drive is no longer in the table.
    DriveSettings fallback_drive;
    if (!drive_usable(*f, true)) return FALSE;
    if (!apply_times(f->fd, f->linux_path, d ? *d : fallback_drive, lpCreationTime,
                     lpLastAccessTime, lpLastWriteTime))
        return FALSE;
    // Times are kept for the destructor only on a drive that stores them exactly; otherwise
    // closing would override the drive's simulated fault. In the order write, SetFileTime, write,
    // close, the second write raises wrote_after_times again and the close restores the times.
    if (!d || d->time_fault == TimeFault::None) {
        if (lpLastAccessTime) f->kept_access = *lpLastAccessTime;
        if (lpLastWriteTime) f->kept_write = *lpLastWriteTime;
        f->wrote_after_times = false;
    }
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION info) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    if (!info) return fail(ERROR_INVALID_PARAMETER);
    struct stat st {};
    if (::fstat(f->fd, &st) != 0) return fail(zw::error_from_errno(errno));
    const std::filesystem::path& self = f->linux_path;
    FileTimes t = read_times(self, st);
    auto table = drive_table();
    const DriveSettings* d = table->find(f->drive);
    info->dwFileAttributes = read_attributes(self, st);
    info->ftCreationTime = t.creation;
    info->ftLastAccessTime = t.access;
    info->ftLastWriteTime = t.write;
    // The serial is 0 when the drive is no longer in the table.
    info->dwVolumeSerialNumber = d ? volume_serial(f->drive, *d) : 0;
    auto size = static_cast<std::uint64_t>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
    info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    info->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    // The inode number serves as the file index, so two handles to one file report the same index.
    info->nFileIndexHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_ino) >> 32);
    info->nFileIndexLow = static_cast<DWORD>(st.st_ino & 0xFFFFFFFF);
    return TRUE;
}

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
              DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    const std::uint64_t offset = join_halves(dwFileOffsetHigh, dwFileOffsetLow);
    const std::uint64_t length = join_halves(nNumberOfBytesToLockHigh, nNumberOfBytesToLockLow);
    if (length == 0) return fail(ERROR_INVALID_PARAMETER);
    // Ranges held through this same handle are compared here, as half-open intervals. With 0 to
    // 100 held, a lock at 100 is allowed, while one byte at 99 is refused.
    for (const auto& r : f->locked)
        if (offset < r.offset + r.length && r.offset < offset + length)
            return fail(ERROR_LOCK_VIOLATION);
    if (f->lock_fd < 0 || !lock_range(f->lock_fd, offset, length))
        return fail(ERROR_LOCK_VIOLATION);
    // Recorded only after the lock was granted, so the list holds just what UnlockFile may
    // release.
    f->locked.push_back({offset, length});
    return TRUE;
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh) {
    FileObject* f = file_from_handle(hFile);
    if (!f) return FALSE;
    const std::uint64_t offset = join_halves(dwFileOffsetHigh, dwFileOffsetLow);
    const std::uint64_t length = join_halves(nNumberOfBytesToUnlockHigh, nNumberOfBytesToUnlockLow);
    // Offset and length must both match an earlier lock: after locking 100 bytes at 0, unlocking
    // 50 at 0 fails with ERROR_NOT_LOCKED. At most one entry can match, since LockFile refuses
    // overlaps.
    auto it = std::find_if(f->locked.begin(), f->locked.end(), [&](const FileObject::Range& r) {
        return r.offset == offset && r.length == length;
    });
    if (it == f->locked.end()) return fail(ERROR_NOT_LOCKED);
    unlock_range(f->lock_fd, offset, length);
    f->locked.erase(it);
    return TRUE;
}
