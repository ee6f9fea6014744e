// The ".pif" files through which a program is started: a small settings
// file that names the program and the folder it runs in.
#pragma once

#include <optional>
#include <string>

namespace zw::desktop {

struct PifProgram {
    std::string program; // full Windows path
    std::string folder;  // Windows path where it runs
};

// Reads a ".pif" file (a Windows path). Nullopt with the last error
// ERROR_FILE_NOT_FOUND when the file is missing, ERROR_BAD_FORMAT when it
// names no program.
std::optional<PifProgram> read_pif(const std::string& windows_path);

// Whether a name is a ".pif" file's (by its extension).
bool is_pif_name(const std::string& name);

} // namespace zw::desktop
