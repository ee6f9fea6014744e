// Control of the drive table, for tests and set-up.
//
// The drive table lives in "drives.ini" in the per-user root (zw::user_root()).
// Every process reads it again as soon as it changes, so a fault set here
// also holds in the programs a test starts. Changes are written atomically.
// An environment variable ZENLA_DRIVE_<letter>=<folder> maps a drive over the
// table's entry; C: is "<user root>/drive_c" unless the table says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "win/types.h"

namespace zw::drives {

// What SetFileTime does on a drive.
enum class TimeFault {
    None,    // times are kept exactly
    Ignored, // SetFileTime answers TRUE but keeps nothing (a share that ignores times)
    Fat,     // kept at FAT resolution: last write in 2 s, access to the day, creation in 10 ms
    Fails,   // SetFileTime fails with ERROR_NOT_SUPPORTED
};

struct DriveSettings {
    std::filesystem::path folder; // Linux folder of the drive's root
    UINT type = 3;                // DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_CDROM, DRIVE_REMOTE...
    std::string label;            // volume label (Windows-1252)
    DWORD serial = 0;             // volume serial; 0 = made from the letter and folder
    std::string file_system;      // "FAT32" for fixed drives, "FAT" for removable ones when empty
    bool ready = true;            // false: no medium, every call fails with ERROR_NOT_READY
    bool write_protected = false; // changes fail with ERROR_WRITE_PROTECT
    bool full = false;            // writes fail with ERROR_DISK_FULL, free space 0
    std::optional<std::uint64_t> total_bytes; // reported size instead of the file system's
    std::optional<std::uint64_t> free_bytes;  // reported free space instead of the file system's
    TimeFault time_fault = TimeFault::None;
    // Cluster size GetDiskFreeSpace reports (a power of two from 512); with
    // total_bytes set and free_bytes not, the free space is the total less
    // every file of the drive rounded up to whole clusters.
    DWORD cluster_bytes = 32768;
    bool compressed = false; // FILE_VOLUME_IS_COMPRESSED in GetVolumeInformation
};

// The settings of a mapped drive ('A'..'Z'), or nullopt.
std::optional<DriveSettings> get(char letter);

// Maps (or remaps) a drive; its folder is created when missing.
void set(char letter, const DriveSettings& settings);
// Removes a drive from the table.
void remove(char letter);

// Shorthands on a mapped drive (no effect on an unmapped one).
void set_type(char letter, UINT drive_type);
void set_ready(char letter, bool ready);
void set_write_protected(char letter, bool on);
void set_full(char letter, bool on);
void set_capacity(char letter, std::optional<std::uint64_t> total_bytes,
                  std::optional<std::uint64_t> free_bytes);
void set_time_fault(char letter, TimeFault fault);
void set_cluster_bytes(char letter, DWORD bytes);
// Puts another medium in a removable drive: another folder, label and serial.
void swap_medium(char letter, const std::filesystem::path& folder, const std::string& label,
                 DWORD serial);

// Where the Windows folder and the temporary folder are (Windows paths).
void set_windows_folder(const std::string& windows_path);
void set_temp_folder(const std::string& windows_path);

// Back to the default table (C: only) and no program folder mapping.
void reset();

// The table file.
std::filesystem::path table_file();

// Attributes are kept in extended attributes; a file system without them
// falls back to a table in the per-user root. Tests force the fallback here.
void force_attribute_fallback(bool on);

} // namespace zw::drives
