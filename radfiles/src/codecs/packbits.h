// Rows of uncompressed and PackBits strips.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "byte_source.h"

namespace radfiles {

inline constexpr std::uint16_t kCompressionNone = 1;
inline constexpr std::uint16_t kCompressionLzw = 5;
inline constexpr std::uint16_t kCompressionJpeg = 6;
inline constexpr std::uint16_t kCompressionPackBits = 32773;

// Reads dst.size() image bytes at the cursor: as stored (compression 1; the
// result is the bytes read) or expanded from PackBits runs (32773; the
// result is the bytes the runs produced, which may pass dst.size() when the
// last run is longer, though nothing is stored beyond dst). With photometric
// 0 (WhiteIsZero) every byte is inverted. Any other compression reads
// nothing and gives 0. Callers treat a result other than dst.size() as a
// short row.
std::uint32_t ReadPackBitsRow(SourceCursor& in, std::span<std::uint8_t> dst,
                              std::uint16_t compression, std::uint16_t photometric);

// Appends one row coded as PackBits runs, the way the bilevel writer has
// always coded them: literals gathered up to 71 bytes, runs of 2 to 72
// equal bytes that never reach past position 71 of the row (bytes from
// position 72 on are always literals), and one no-op byte 0x80 when the
// row's code is odd, so every row is even.
void PackBitsEncodeRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out);

} // namespace radfiles
