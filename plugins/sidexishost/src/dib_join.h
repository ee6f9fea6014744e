// The held image as the bridge library hands it over: a header block (a
// 40-byte bitmap header, then 256 palette entries for 8 bits per pixel) and
// a pixel block (bottom-up rows padded to 4 bytes), joined into one packed
// bitmap for the clipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sidexishost {

struct DibLayout {
    std::size_t header_part = 0; // 1064 bytes for 8 bits per pixel, else 40
    std::size_t stride = 0;      // a row's bytes, rounded up to 4
    std::size_t rows = 0;
    std::size_t packed_size() const { return header_part + stride * rows; }
};

// The layout the header block announces, checked against both blocks: 0
// (an empty layout) when a block is missing, the header block is shorter
// than its header part, the width, height or bits per pixel are 0 or less,
// the pixel block holds fewer than stride x height bytes, or the packed
// bitmap would not fit 31 bits.
DibLayout CheckedDibLayout(std::span<const std::byte> header, std::size_t pixel_block_size);

// The packed bitmap's byte size, 0 when it cannot be made (as above).
std::uint32_t DibPackedSize(std::span<const std::byte> header, std::size_t pixel_block_size);

// Copies the header part and stride x height pixel bytes into `packed`
// (at least the packed size); false, with nothing written, when the layout
// is empty or `packed` is too short.
bool JoinDib(std::span<const std::byte> header, std::span<const std::byte> pixels, std::span<std::byte> packed);

} // namespace sidexishost
