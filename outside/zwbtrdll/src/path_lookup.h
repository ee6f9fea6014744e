// Data files are found without regard to the case of their names, as on the
// Windows file systems the practice's data came from.
#pragma once

#include <filesystem>
#include <optional>

namespace zwbtr {

// The existing file that path names, its last component matched without
// regard to case (Windows-1252 folding) when the exact name is absent.
std::optional<std::filesystem::path> find_existing(const std::filesystem::path& path);

} // namespace zwbtr
