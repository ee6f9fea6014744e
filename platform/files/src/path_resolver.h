// Windows paths: parsing and normalising against the per-process current
// folders, and resolving onto the Linux folders of the drive table.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drive_table.h"

namespace zw::files {

// A full Windows path: drive and components, no "." or "..".
struct WinPath {
    char drive = 'C';
    std::vector<std::string> parts;
};

enum class Wildcards { Refuse, AllowInLast };

// Parses a Windows path (1252) into a full path. Sets the last error and
// returns nullopt for an empty path (ERROR_PATH_NOT_FOUND), a UNC path
// (ERROR_BAD_NETPATH), a bad character (ERROR_INVALID_NAME), a ".." above the
// root (ERROR_BAD_PATHNAME) or a path of MAX_PATH or more
// (ERROR_FILENAME_EXCED_RANGE).
std::optional<WinPath> parse_windows_path(std::string_view path,
                                          Wildcards wildcards = Wildcards::Refuse);
std::string format_windows_path(const WinPath& path);

struct Located {
    WinPath win;
    std::string windows; // formatted full path
    std::shared_ptr<const DriveTable> table;
    const DriveSettings* drive = nullptr; // points into *table
    std::filesystem::path linux_path;
    bool exists = false;
    bool parent_exists = false;
    bool is_root() const { return win.parts.empty(); }
};

// Parses and resolves; fails (last error set) as parse_windows_path does, and
// for an unknown drive (ERROR_PATH_NOT_FOUND) or one without its medium
// (ERROR_NOT_READY).
std::optional<Located> locate(std::string_view path, Wildcards wildcards = Wildcards::Refuse);
std::optional<Located> locate(const WinPath& path);

// The on-disk name of the folder's entry that matches a Windows name
// case-insensitively (an exact match first), or nullopt.
std::optional<std::string> match_entry(const std::filesystem::path& folder,
                                       std::string_view windows_name);

// The per-process current folder.
WinPath current_directory();
void set_current_directory(const WinPath& path);

// Checks a change on a located path's drive: ERROR_WRITE_PROTECT when the
// medium is write-protected. Returns false with the last error set.
bool drive_writable(const Located& where);

} // namespace zw::files
