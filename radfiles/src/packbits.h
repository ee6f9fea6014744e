// Rows of uncompressed and PackBits strips.
#pragma once

#include <cstdint>
#include <span>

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

} // namespace radfiles
