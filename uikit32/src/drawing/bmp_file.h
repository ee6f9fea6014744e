// ".BMP" files read into packed DIBs. The header is checked before any
// size taken from it is used: the file comes from a skin file or the user.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace uikit32 {

// Largest picture side and packed size accepted.
inline constexpr std::int32_t kMaxDibSide = 32767;
inline constexpr std::uint64_t kMaxDibBytes = 256ull << 20;

// The packed DIB (40-byte header, palette, rows) of a Windows bitmap file,
// or nothing for a file that is damaged, truncated, of the old core format
// or of a kind the painters cannot draw.
std::optional<std::vector<std::uint8_t>> PackBmpFile(std::span<const std::uint8_t> file);

} // namespace uikit32
