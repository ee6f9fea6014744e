// Drives and volumes: GetLogicalDrives, GetDriveType, free space, volume names.
#include <sys/statvfs.h>

#include <cctype>
#include <cstring>

#include "drive_table.h"
#include "path_resolver.h"
#include "win/files.h"

using namespace zw::files;

#ifndef ERROR_BAD_LENGTH
#define ERROR_BAD_LENGTH 24L
#endif

namespace {

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The drive letter a root path names: "C:\", "C:", "c:/" or NULL for the
// current drive. 0 when the path is not a drive's root.
char root_letter(LPCSTR root) {
    if (!root) return current_directory().drive;
    std::string_view r = root;
    if (r.size() >= 2 && std::isalpha(static_cast<unsigned char>(r[0])) && r[1] == ':' &&
        (r.size() == 2 || (r.size() == 3 && (r[2] == '\\' || r[2] == '/'))))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(r[0])));
    // A lone slash is the root of whichever drive is current.
    if (r == "\\" || r == "/") return current_directory().drive;
    return 0;
}

// Both sizes are in bytes, and drive_space never returns more free than total.
struct Space {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};

// The drive's space, or nullopt with the last error set.
std::optional<Space> drive_space(char letter) {
    // The figures are settled in steps: statvfs first, then a configured total, then a configured
    // free size or else the total less what the files use, and last the full flag.
    auto table = drive_table();
    const DriveSettings* d = table->find(letter);
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    if (!d->ready) {
        SetLastError(ERROR_NOT_READY);
        return std::nullopt;
    }
    Space s;
    struct statvfs vfs {};
    if (::statvfs(d->folder.c_str(), &vfs) == 0) {
        s.total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        // f_bavail leaves out the blocks kept for privileged users. Both counts are in units of
        // f_frsize, and the cast comes first so that the product is formed in 64 bits.
        s.free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    } else if (!d->total_bytes) {
        // With no configured total there is nothing to fall back on when statvfs fails.
        SetLastError(ERROR_NOT_READY);
        return std::nullopt;
    }
    if (d->total_bytes) s.total = *d->total_bytes;
    if (d->free_bytes)
        s.free = *d->free_bytes;
    else if (d->total_bytes) {
        // With a total of 64 KB and 12 KB in use, 52 KB is free. Use beyond the total gives 0,
        // where a plain unsigned subtraction would wrap to a huge number.
        const std::uint64_t used = drive_used_bytes(*d);
        s.free = used < s.total ? s.total - used : 0;
    }
    // A configured free size can exceed the total, so it is cut here.
    if (s.free > s.total) s.free = s.total;
    // This comes last so that a full drive shows no room even when a free size is configured.
    if (d->full) s.free = 0;
    return s;
}

} // namespace

// Bit 0 is drive A, so C and E together give 4 + 16 = 20. A drive whose medium is absent still has
// its bit, because only the entry's presence counts.
DWORD GetLogicalDrives() {
    auto table = drive_table();
    DWORD mask = 0;
    for (int i = 0; i < 26; ++i)
        if (table->drives[i]) mask |= 1u << i;
    SetLastError(NO_ERROR);
    return mask;
}

// Each drive adds four characters, its null included, and one more null ends the list. For C and E
// the buffer needs 9 bytes: a smaller or NULL one makes the call return 9 and write nothing, while
// success returns 8, without the final null.
DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer) {
    DWORD mask = GetLogicalDrives();
    std::string all;
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i)) {
            all += static_cast<char>('A' + i);
            all += ":\\";
            // Appending the literal above stops at its own terminator, so each entry's null has to
            // be added by hand.
            all += '\0';
        }
    if (all.size() + 1 > nBufferLength || !lpBuffer) return static_cast<DWORD>(all.size() + 1);
    std::memcpy(lpBuffer, all.data(), all.size());
    lpBuffer[all.size()] = '\0';
    return static_cast<DWORD>(all.size());
}

// The ready flag is not consulted, so an empty card reader still reports its type.
UINT GetDriveType(LPCSTR lpRootPathName) {
    char letter = root_letter(lpRootPathName);
    if (!letter) return DRIVE_NO_ROOT_DIR;
    auto table = drive_table();
    const DriveSettings* d = table->find(letter);
    return d ? d->type : DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
    char letter = root_letter(lpRootPathName);
    if (!letter) return fail(ERROR_INVALID_NAME);
    auto space = drive_space(letter);
    if (!space) return FALSE;
    // 512-byte sectors, the drive's cluster size (32 KB by default, as FAT32
    // uses on large volumes). As on the 9x family, the counts describe at
    // most 2 GB, so that cluster count x cluster size never overflows 32 bits.
    DWORD cluster_bytes = 32768;
    {
        auto table = drive_table();
        // If the drive has left the table since drive_space looked, the 32 KB default stays.
        if (const DriveSettings* d = table->find(letter)) cluster_bytes = d->cluster_bytes;
    }
    constexpr DWORD kSector = 512;
    const DWORD kPerCluster = cluster_bytes / kSector, kCluster = kPerCluster * kSector;
    // One cluster is taken off 2 GB: with 32 KB clusters the cap is 2147450880 bytes, which makes
    // 65535 clusters.
    const std::uint64_t kCap = 0x80000000ULL - kCluster;
    std::uint64_t total = space->total < kCap ? space->total : kCap;
    std::uint64_t free = space->free < kCap ? space->free : kCap;
    if (lpSectorsPerCluster) *lpSectorsPerCluster = kPerCluster;
    if (lpBytesPerSector) *lpBytesPerSector = kSector;
    // The division rounds down, so a partly free cluster is not counted.
    if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = static_cast<DWORD>(free / kCluster);
    if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = static_cast<DWORD>(total / kCluster);
    return TRUE;
}

// Unlike GetDiskFreeSpace, this takes a path that locate can resolve, not just a root, and its
// 64-bit results are not capped.
BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes,
                        PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    char letter = 0;
    if (!lpDirectoryName) {
        letter = current_directory().drive;
    } else {
        auto where = locate(lpDirectoryName);
        if (!where) return FALSE;
        letter = where->win.drive;
    }
    auto space = drive_space(letter);
    if (!space) return FALSE;
    if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = space->free;
    if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = space->total;
    // No per-user quota is applied, so both free counts carry the same figure.
    if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = space->free;
    return TRUE;
}

BOOL GetVolumeInformation(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                          LPDWORD lpFileSystemFlags, LPSTR lpFileSystemNameBuffer,
                          DWORD nFileSystemNameSize) {
    char letter = root_letter(lpRootPathName);
    // root_letter also accepts "C:" and a lone slash, but here a path must have all three
    // characters, as in "C:\". NULL still means the current drive.
    if (!letter || (lpRootPathName && std::strlen(lpRootPathName) != 3))
        return fail(ERROR_INVALID_NAME);
    auto table = drive_table();
    const DriveSettings* d = table->find(letter);
    if (!d) return fail(ERROR_PATH_NOT_FOUND);
    if (!d->ready) return fail(ERROR_NOT_READY);
    std::string fs = volume_file_system(*d);
    if (lpVolumeNameBuffer) {
        // The terminating null needs room too, so the label "CAMERA" takes a buffer of 7.
        if (d->label.size() + 1 > nVolumeNameSize) return fail(ERROR_BAD_LENGTH);
        std::memcpy(lpVolumeNameBuffer, d->label.c_str(), d->label.size() + 1);
    }
    if (lpFileSystemNameBuffer) {
        // The label has already been copied by now, so a failure here leaves the caller's first
        // buffer filled.
        if (fs.size() + 1 > nFileSystemNameSize) return fail(ERROR_BAD_LENGTH);
        std::memcpy(lpFileSystemNameBuffer, fs.c_str(), fs.size() + 1);
    }
    if (lpVolumeSerialNumber) *lpVolumeSerialNumber = volume_serial(letter, *d);
    if (lpMaximumComponentLength) *lpMaximumComponentLength = 255;
    if (lpFileSystemFlags)
        *lpFileSystemFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK |
                             (d->compressed ? FILE_VOLUME_IS_COMPRESSED : 0);
    return TRUE;
}
