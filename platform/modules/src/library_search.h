// Where LoadLibrary finds a library file from a Windows name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace zw::modules {

// True when the name carries a folder or a drive ("C:\\X\\A.DLL", "..\\A.DLL").
bool has_path(std::string_view windows_name);
// ".DLL" appended when the last component has no extension; a trailing "."
// (meaning "no extension") removed.
std::string with_default_extension(std::string_view windows_name,
                                   std::string_view extension = ".DLL");
// The last component of a Windows path.
std::string base_name(std::string_view windows_path);

// A file in a Linux folder whose name matches case-insensitively.
std::optional<std::filesystem::path> find_in_folder(const std::filesystem::path& folder,
                                                    std::string_view windows_file_name);

// The library file: a name with a path is taken through the drive table;
// a bare name is searched in the program folder, then the current folder,
// then the system folder. Sets the last error when nothing is found.
std::optional<std::filesystem::path> find_library_file(std::string_view windows_name);

} // namespace zw::modules
