// Our resource compiler: reads resource scripts (UTF-8 text, the usual
// statements) and produces the resource records of a module in the binary
// layouts of the public reference, ready for write_resource_directory.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "preprocessor.h"
#include "zw/parse_result.h"
#include "zw/res/resource_directory.h"

namespace zw::rc {

struct CompileOptions {
    std::vector<std::filesystem::path> include_dirs;
    // Reads a file (scripts, headers, pictures); nullopt when it is missing.
    ReadFile read_file;
};

struct CompileOutput {
    std::vector<res::ResourceRecord> records;
    std::vector<std::filesystem::path> dependencies; // every file read
};

// Compiles the scripts into one set of resources. The error names the file
// and line: "dialogs.rc:12: error: unknown name 'IDC_FOO' (not #defined)".
ParseResult<CompileOutput> compile_scripts(std::span<const std::filesystem::path> scripts,
                                           const CompileOptions& options);

// Reads files from the disk.
ReadFile disk_reader();

} // namespace zw::rc
