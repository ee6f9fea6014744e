// Rewriting a settings file (INI file, registry) with the Windows checks that
// a write through a file handle would meet: the drive's faults, the
// read-only attribute and other handles' share modes. The file's folder is
// locked while the file is read afresh, changed and replaced whole.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "path_resolver.h"

namespace zw::files {

// change gets the current bytes (nullopt when the file does not exist) and
// returns the new bytes, or nullopt when nothing needs writing. Returns
// FALSE with the last error set when the file cannot be written.
BOOL rewrite_settings_file(
    const Located& where,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& change);

// The current bytes of a settings file; nullopt with ERROR_FILE_NOT_FOUND
// when it does not exist.
std::optional<std::string> read_settings_file(const Located& where);

} // namespace zw::files
