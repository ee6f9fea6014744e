// Calls on files and folders by name: attributes, copy, move, delete, folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "file_metadata.h"
#include "file_object.h"
#include "path_resolver.h"
#include "share_lock.h"
#include "win/files.h"
#include "zw/paths.h"

using namespace zw::files;

namespace {

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Locates an existing file or folder; sets ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when it is missing.
std::optional<Located> locate_existing(LPCSTR name, struct stat& st) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    auto where = locate(name);
    if (!where) return std::nullopt;
    // st is filled only when this succeeds, so callers must not use it after an empty result. A
    // stat failure, as when the file vanishes after locate, is reported as missing too.
    if (!where->exists || ::stat(where->linux_path.c_str(), &st) != 0) {
        SetLastError(where->parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    return where;
}

// Used with delete_access in conflict checks: the operation asks for delete access and denies
// nothing to others.
constexpr DWORD kAllShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Access delete_access() {
    Access a;
    a.del = true;
    return a;
}

} // namespace

DWORD GetFileAttributes(LPCSTR lpFileName) {
    struct stat st {};
    auto where = locate_existing(lpFileName, st);
    if (!where) return INVALID_FILE_ATTRIBUTES;
    return read_attributes(where->linux_path, st);
}

// The caller's structure is written only after the lookup succeeds, so a failure leaves it
// untouched.
BOOL GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                         LPVOID lpFileInformation) {
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation)
        return fail(ERROR_INVALID_PARAMETER);
    struct stat st {};
    auto where = locate_existing(lpFileName, st);
    if (!where) return FALSE;
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    FileTimes t = read_times(where->linux_path, st);
    data->dwFileAttributes = read_attributes(where->linux_path, st);
    data->ftCreationTime = t.creation;
    data->ftLastAccessTime = t.access;
    data->ftLastWriteTime = t.write;
    // Folders report size 0 rather than the size Linux gives them. The split puts 5 GiB
    // (0x140000000) into high 1 and low 0x40000000.
    auto size = static_cast<std::uint64_t>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    return TRUE;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes) {
    struct stat st {};
    auto where = locate_existing(lpFileName, st);
    if (!where) return FALSE;
    if (!drive_writable(*where)) return FALSE;
    // write_attributes returns an errno value, which is converted here to a Windows error.
    if (int err = write_attributes(where->linux_path, st, dwFileAttributes))
        return fail(zw::error_from_errno(err));
    return TRUE;
}

BOOL DeleteFile(LPCSTR lpFileName) {
    struct stat st {};
    auto where = locate_existing(lpFileName, st);
    if (!where) return FALSE;
    if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if (!drive_writable(*where)) return FALSE;
    // Linux lets unlink remove a file without write permission if its folder is writable, so the
    // Windows refusal has to be made here.
    if (is_read_only(st)) return fail(ERROR_ACCESS_DENIED);
    if (share_conflict(where->linux_path, delete_access(), kAllShare))
        return fail(ERROR_SHARING_VIOLATION);
    if (::unlink(where->linux_path.c_str()) != 0) return fail(zw::error_from_errno(errno));
    // Comes after the unlink, so a failed delete keeps the attributes, and a later file of the
    // same name does not inherit them from the table.
    forget_metadata(where->linux_path);
    return TRUE;
}

// Copies through the platform's own handle calls, so opening either side follows the same sharing
// and drive rules as for any program.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    struct stat st {};
    auto from = locate_existing(lpExistingFileName, st);
    if (!from) return FALSE;
    if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if (!lpNewFileName) return fail(ERROR_INVALID_PARAMETER);
    // NORMAL is valid only on its own, so it is removed before ARCHIVE is added for the new file.
    DWORD attributes =
        read_attributes(from->linux_path, st) & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);

    HANDLE in = CreateFile(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    FILETIME write_time{};
    GetFileTime(in, nullptr, nullptr, &write_time);
    HANDLE out = CreateFile(lpNewFileName, GENERIC_WRITE, 0, nullptr,
                            bFailIfExists ? CREATE_NEW : CREATE_ALWAYS,
                            attributes | FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        // Saved first because CloseHandle may change the last error.
        DWORD err = GetLastError();
        CloseHandle(in);
        return fail(err);
    }
    std::vector<char> buf(1 << 16);
    DWORD error = NO_ERROR;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr)) {
            error = GetLastError();
            break;
        }
        // A successful read of zero bytes is the end of the file; an empty source ends here on the
        // first pass.
        if (got == 0) break;
        if (!WriteFile(out, buf.data(), got, &put, nullptr) || put != got) {
            // A short write may come without a last error; the copy must still fail, so
            // ERROR_WRITE_FAULT fills in.
            error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
            break;
        }
    }
    // Done after the last write, which would otherwise move the time again. Creation and access
    // times are not copied.
    if (error == NO_ERROR && !SetFileTime(out, nullptr, nullptr, &write_time))
        error = GetLastError();
    // The path must be fetched while the handle is open, as the cleanup below needs it after the
    // close.
    FileObject* target = file_from_handle(out);
    std::filesystem::path target_path = target ? target->linux_path : std::filesystem::path();
    CloseHandle(out);
    CloseHandle(in);
    if (error != NO_ERROR) {
        // No half copy is left behind.
        ::chmod(target_path.c_str(), 0644);
        ::unlink(target_path.c_str());
        forget_metadata(target_path);
        return fail(error);
    }
    return TRUE;
}

// Tries a rename first when both names are on one drive, and otherwise, or when that crosses file
// systems, copies and then deletes the source. The checks before the rename matter because rename
// itself would silently replace an existing file.
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    struct stat st {};
    auto from = locate_existing(lpExistingFileName, st);
    if (!from) return FALSE;
    if (!lpNewFileName) return fail(ERROR_INVALID_PARAMETER);
    auto to = locate(lpNewFileName);
    if (!to) return FALSE;
    if (!to->parent_exists) return fail(ERROR_PATH_NOT_FOUND);
    if (!drive_writable(*from) || !drive_writable(*to)) return FALSE;
    if (from->is_root()) return fail(ERROR_ACCESS_DENIED);
    if (share_conflict(from->linux_path, delete_access(), kAllShare))
        return fail(ERROR_SHARING_VIOLATION);

    struct stat dst {};
    bool target_exists = to->exists && ::stat(to->linux_path.c_str(), &dst) == 0;
    // Inode numbers are unique only within one device, so both are compared. A match lets "a.txt"
    // become "A.TXT" without MOVEFILE_REPLACE_EXISTING.
    bool same_file = target_exists && dst.st_ino == st.st_ino && dst.st_dev == st.st_dev;
    std::filesystem::path target = to->linux_path;
    if (same_file) {
        // A change of case only: rename to the name as given.
        target = to->linux_path.parent_path() / zw::linux_name_from_windows(to->win.parts.back());
    } else if (target_exists) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(dst.st_mode) || S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
        if (is_read_only(dst)) return fail(ERROR_ACCESS_DENIED);
        if (share_conflict(to->linux_path, delete_access(), kAllShare))
            return fail(ERROR_SHARING_VIOLATION);
    }

    bool same_drive = from->win.drive == to->win.drive;
    if (same_drive) {
        if (::rename(from->linux_path.c_str(), target.c_str()) == 0) {
            // Follows a successful rename only, so table entries never move ahead of the file. For
            // a folder it carries the entries beneath it as well.
            move_metadata(from->linux_path, target);
            return TRUE;
        }
        // One Windows drive can span several Linux mounts; EXDEV then falls through to the copy,
        // while other errors end the move.
        if (errno != EXDEV) return fail(zw::error_from_errno(errno));
    }
    // Folders cannot take the copy route, since CopyFile handles single files only.
    if (S_ISDIR(st.st_mode) || !(dwFlags & MOVEFILE_COPY_ALLOWED))
        return fail(ERROR_NOT_SAME_DEVICE);
    if (is_read_only(st))
        return fail(ERROR_ACCESS_DENIED); // the source could not be deleted after the copy
    // The flag is inverted into bFailIfExists: without MOVEFILE_REPLACE_EXISTING, a target created
    // since the check above makes the copy fail instead of being overwritten.
    if (!CopyFile(lpExistingFileName, lpNewFileName, !(dwFlags & MOVEFILE_REPLACE_EXISTING)))
        return FALSE;
    if (!DeleteFile(lpExistingFileName)) {
        // Keeps the reason the source could not be deleted, because removing the copy can set
        // another error.
        DWORD err = GetLastError();
        DeleteFile(lpNewFileName);
        return fail(err);
    }
    return TRUE;
}

// Without MOVEFILE_REPLACE_EXISTING, an existing target other than the source itself gives
// ERROR_ALREADY_EXISTS.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    if (!lpPathName) return fail(ERROR_INVALID_PARAMETER);
    auto where = locate(lpPathName);
    if (!where) return FALSE;
    // Applies to a file of that name as well as to a folder.
    if (where->exists) return fail(ERROR_ALREADY_EXISTS);
    if (!where->parent_exists) return fail(ERROR_PATH_NOT_FOUND);
    if (!drive_writable(*where)) return FALSE;
    // The folder may appear between the lookup and this call, so EEXIST gets the same error as the
    // check above. The process umask reduces 0777.
    if (::mkdir(where->linux_path.c_str(), 0777) != 0)
        return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : zw::error_from_errno(errno));
    return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
    struct stat st {};
    auto where = locate_existing(lpPathName, st);
    if (!where) return FALSE;
    if (!S_ISDIR(st.st_mode)) return fail(ERROR_DIRECTORY);
    if (where->is_root()) return fail(ERROR_ACCESS_DENIED);
    if (!drive_writable(*where)) return FALSE;
    // rmdir itself refuses a folder with content, so no listing is needed. POSIX allows either
    // ENOTEMPTY or EEXIST for that case.
    if (::rmdir(where->linux_path.c_str()) != 0)
        return fail(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                          : zw::error_from_errno(errno));
    forget_metadata(where->linux_path);
    return TRUE;
}
