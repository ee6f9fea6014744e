// The path of an open or create as the programs give it: a Windows path of
// the drive table ("C:\ZENLA\DATAS\CLIENTS.DAT"), or, for tools and tests, an
// absolute Linux path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zwbtr {

// Engine::PathMapper: on failure, status is 11 for a name Windows refuses and
// 12 for a drive or folder that is not there.
std::optional<std::filesystem::path> platform_path(std::string_view path_text,
                                                   std::int16_t& status);

} // namespace zwbtr
