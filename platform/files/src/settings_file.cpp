/*
 * Reads settings files and replaces them whole under a lock on their folder. A rewrite reads the
 * file, lets the callback compute new bytes, and only then runs the checks on attributes, sharing
 * and disk space, so a callback that wants no write is not refused by them.
 */
#include "settings_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "file_metadata.h"
#include "file_replace.h"
#include "share_lock.h"
#include "win/files.h"

namespace zw::files {

BOOL rewrite_settings_file(
    const Located& where,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& change) {
    if (!where.parent_exists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!drive_writable(where)) return FALSE;
    // Held until return, so the callback's input cannot be outdated by another rewrite of the same
    // folder.
    FolderLock lock(where.linux_path.parent_path());
    int err = 0;
    std::optional<std::string> old = read_whole_file(where.linux_path, &err);
    // Only a missing file may pass as nullopt; treating another read error that way would replace
    // existing settings with fresh ones.
    if (!old && err != ENOENT) {
        SetLastError(zw::error_from_errno(err));
        return FALSE;
    }
    std::optional<std::string> fresh = change(old);
    if (!fresh) return TRUE;
    if (old) {
        struct stat st {};
        if (::stat(where.linux_path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode) || is_read_only(st)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
        }
        Access write;
        write.write = true;
        // Tests the write as an open that shares everything, so only other handles' share modes
        // can refuse it.
        if (share_conflict(where.linux_path, write,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    if (where.drive->full) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (int e = replace_file(where.linux_path, *fresh)) {
        SetLastError(zw::error_from_errno(e));
        return FALSE;
    }
    if (old)
        mark_changed(where.linux_path);
    else
        store_creation_time(where.linux_path, -1, now_filetime());
    return TRUE;
}

std::optional<std::string> read_settings_file(const Located& where) {
    int err = 0;
    auto bytes = read_whole_file(where.linux_path, &err);
    if (!bytes)
        SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_FILE_NOT_FOUND
                                                     : zw::error_from_errno(err));
    return bytes;
}

} // namespace zw::files
