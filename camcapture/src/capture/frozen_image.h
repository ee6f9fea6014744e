// The frozen image crossing the library's interface: handed out as a new
// 24-bit image (packed, or raw RGB rows top first), and taken in from a
// packed image or a raw RGB buffer. The pure conversions work on byte spans
// and read only inside them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture {

// Bytes of one stored row of a packed image: whole bytes per pixel (15-bit
// images keep 2-byte pixels), padded to 4.
std::uint64_t stored_row_bytes(std::int64_t width, unsigned bits);

// Bytes of a raw RGB row of `width` pixels: 3 x width padded to 4.
std::uint64_t raw_row_bytes(std::uint64_t width);

// The 24-bit export of a packed image of 8, 15, 16, 24 or 32 bits. Packed:
// a 40-byte header and the rows in the source's order, blue, green, red.
// Raw: rows top first, red, green, blue. Empty when the block is not a
// whole image of those depths (header, colour table and rows inside it).
// An 8-bit index beyond the colour table gives black.
std::vector<std::uint8_t> export_image(std::span<const std::uint8_t> block, bool packed, std::uint32_t& width,
                                       std::uint32_t& height);

// Whether a block of `block_size` bytes holds a packed image the library
// takes: a 40-byte or larger header inside the block, a positive width, a
// nonzero height, a depth of 8, 15, 16, 24 or 32 and its colours and rows
// inside the block.
bool is_acceptable_image(std::span<const std::uint8_t> block);

// A packed 24-bit bottom-up image of a raw RGB buffer (rows top first,
// red, green, blue), or empty when the buffer is too short.
std::vector<std::uint8_t> packed_from_raw(std::span<const std::uint8_t> buffer, std::uint32_t width,
                                          std::uint32_t height);

// Moveable zero-filled global block holding `bytes`; 0 when out of memory.
HGLOBAL new_block(std::span<const std::uint8_t> bytes);

// ExportFrozenImage: the global-block form of export_image.
HGLOBAL ExportFrozenImage(HGLOBAL image, bool packed, WORD* width, WORD* height);

}  // namespace camcapture
