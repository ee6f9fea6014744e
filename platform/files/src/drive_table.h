// The drive table: which Linux folder each drive letter stands for, with the
// drive's kind, volume and test faults. Read from "drives.ini" in the
// per-user root, again whenever that file changes; ZENLA_DRIVE_<letter>
// environment variables override a drive's folder; the program folder may
// add a drive of its own for this process.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zw/drive_control.h"

namespace zw::files {

using drives::DriveSettings;
using drives::TimeFault;

struct DriveTable {
    std::array<std::optional<DriveSettings>, 26> drives;
    std::string windows_folder = "C:\\WINDOWS";
    std::string temp_folder; // empty: <windows folder>\TEMP

    const DriveSettings* find(char letter) const;
};

// The table in force (a snapshot; cheap to call).
std::shared_ptr<const DriveTable> drive_table();

// Changes the table file under its lock: reads it afresh, applies the change,
// writes it back.
void update_drive_table(const std::function<void(DriveTable&)>& change);

// The process's own mapping of the program folder (letter 0 removes it).
void set_program_drive(char letter, const std::filesystem::path& folder);

// Volume facts with their defaults filled in.
DWORD volume_serial(char letter, const DriveSettings& drive);
// The bytes the files under a drive's folder take, each rounded up to its
// cluster size.
std::uint64_t drive_used_bytes(const DriveSettings& drive);
// Whether a drive of a set size without a set free space has no room for a
// file to grow from `old_size` to `new_size` bytes.
bool drive_lacks_room(const DriveSettings& drive, std::uint64_t old_size, std::uint64_t new_size);

std::string volume_file_system(const DriveSettings& drive);

std::filesystem::path drive_table_file();

} // namespace zw::files
