// What the Visualix plug-in does to every image before handing it over:
// smoothing, and when "Filters" is set, a histogram equalisation through a
// lookup table. Also the check of a received image block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace visualixlink {

using Histogram = std::array<std::uint32_t, 256>;
using Lut = std::array<std::uint8_t, 256>;

// Rows of `stride` bytes (a multiple of 4), `height` of them. Each inner
// pixel (rows 1..h-2, columns 1..stride-2) close to the mean of its eight
// neighbours (within 16) becomes that mean; a row is changed in place, so a
// pixel sees its already smoothed left neighbour and the smoothed row above.
void SmoothSensorImage(std::span<std::uint8_t> pixels, int stride, int height);

// Counts over the first `width` pixels of each row.
Histogram BuildHistogram(std::span<const std::uint8_t> pixels, int width, int stride, int height);

// table[i] = 255 * (sum over the levels below i of floor(count^(1/8))) / total,
// total taken over levels 0..254; the identity when total is 0.
Lut BuildEqualizeLut(const Histogram& histogram);

// Every pixel of the width x height image through the table.
void ApplyImageLut(std::span<std::uint8_t> pixels, int width, int stride, int height, const Lut& lut);

// floor(count^(1/8)), exactly.
std::uint32_t EighthRoot(std::uint32_t count);

// Where the pixels of a received block lie: after its 40-byte header and 256
// colours. Set only for an 8-bit, uncompressed, bottom-up block of at most
// 65535 x 65535 pixels with 0 or 256 colours whose `size` holds the header,
// the colours and every row.
struct BlockLayout {
    int width = 0, height = 0, stride = 0;
    std::size_t pixels_offset = 0;
};
bool ReadBlockLayout(std::span<const std::uint8_t> block, BlockLayout& layout);

// Smooths and, when `equalise`, equalises a checked block in place; false
// (nothing changed) when the block fails the check.
bool ProcessSensorBlock(std::span<std::uint8_t> block, bool equalise);

} // namespace visualixlink
