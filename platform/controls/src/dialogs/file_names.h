// The file-name rules of the open and save dialogs, apart from any window:
// filter lists, patterns, default extensions, titles and the offsets the
// dialogs report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zw::controls {

struct FileFilter {
    std::string description;
    std::string patterns; // "*.tif;*.jpg"
};

// Pairs of NUL-terminated strings, ended by an empty one.
std::vector<FileFilter> parse_filters(const char* filters);
std::vector<std::string> split_patterns(std::string_view patterns);
bool has_wildcards(std::string_view name);
// Whether a Windows-1252 name can name a file ("<>:"|?*" and control
// characters are not allowed; a drive's colon is).
bool valid_file_name(std::string_view path);
// The name part after the last '\', '/' or drive colon.
std::string_view file_part(std::string_view path);
std::string_view folder_part(std::string_view path);
// The extension without its dot ("" when none).
std::string_view extension(std::string_view name);
// `name` with ".ext" added when it has no extension (a trailing dot means
// "no extension, on purpose").
std::string with_default_extension(std::string_view name, std::string_view ext);
// Joins a folder and a relative name ("C:\" + "a.tif", "C:\X" + "a.tif").
std::string join_path(std::string_view folder, std::string_view name);

// Offsets OPENFILENAME reports for a full path: of the name, and of the
// extension (after its dot; the end when there is none; 0 after a final dot).
struct NameOffsets {
    unsigned file = 0;
    unsigned extension = 0;
};
NameOffsets name_offsets(std::string_view path);

} // namespace zw::controls
