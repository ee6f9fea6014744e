// What Windows keeps about a file beyond its bytes: attributes and times.
//
// Read-only is the absence of every write permission bit, so it persists on
// any file system and shows in Linux tools; the platform refuses writes to
// such a file itself, which holds for root too. Hidden, system, archive and
// the rest live in the extended attribute "user.zenla.attributes"; the
// creation time, which Linux cannot set, in "user.zenla.created". On a file
// system without extended attributes the attributes fall back to a table in
// the per-user root and the creation time to the last-write time.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "drive_table.h"
#include "win/types.h"

namespace zw::files {

FILETIME filetime_from_timespec(const timespec& ts);
timespec timespec_from_filetime(const FILETIME& ft);
FILETIME now_filetime();

struct FileTimes {
    FILETIME creation{};
    FILETIME access{};
    FILETIME write{};
};

// Windows attributes of an existing file or folder.
DWORD read_attributes(const std::filesystem::path& file, const struct stat& st);
// Sets them (DIRECTORY and other bits Windows does not let callers set are
// ignored). Returns 0 or an errno value.
int write_attributes(const std::filesystem::path& file, const struct stat& st, DWORD attributes);
bool is_read_only(const struct stat& st);
// Sets the archive bit after a change, when the file keeps attributes.
void mark_changed(const std::filesystem::path& file);

FileTimes read_times(const std::filesystem::path& file, const struct stat& st);
// Stores the creation time (nothing happens where it cannot be kept).
void store_creation_time(const std::filesystem::path& file, int fd, const FILETIME& created);

// Sets times on an open file as the drive keeps them (see TimeFault). NULL
// leaves a time as it is. Returns FALSE with the last error set.
BOOL apply_times(int fd, const std::filesystem::path& file, const DriveSettings& drive,
                 const FILETIME* creation, const FILETIME* access, const FILETIME* write);

// Keeps the fallback table in step when a file goes away or moves.
void forget_metadata(const std::filesystem::path& file);
void move_metadata(const std::filesystem::path& from, const std::filesystem::path& to);

void set_force_fallback(bool on);

} // namespace zw::files
