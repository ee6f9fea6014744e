// The conversions that turn what DIDAPI.DLL delivers into the 8-bit grey
// packed bitmap every image leaves the host as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "win/bitmap_types.h"
#include "win/types.h"

namespace planmecahost {

inline std::size_t PaddedRow(int width) {
    return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
}

// Header size 40, one plane, 8 bits, no compression, 256 colours used;
// pels per metre 1,000,000 / the pixel size in micrometres (0 for a size of 0).
BITMAPINFOHEADER InitGreyDibHeader(int width, int height, int pixel_width_um, int pixel_height_um);

// 12-bit values (width x height, packed) to inverted 8-bit rows at the
// padded row length, the 1% tails cut off. Without flip the first source
// row becomes the first (bottom) bitmap row. All zeros leave it black.
void ConvertGrey16To8(std::span<const std::uint16_t> source, std::span<std::uint8_t> destination,
                      int width, int height, bool flip_vertical);

// Exchanges rows k and rows-1-k (stride: the row length padded to 4) and,
// with invert, turns every byte b into 255 - b.
void FlipRows(std::span<std::uint8_t> pixels, int row_length, int rows, bool invert);

// Stretches the bytes so that 4% at each end are cut off.
void StretchHistogram8(std::span<std::uint8_t> pixels, int row_length, int rows);

// What the host does to a 12-bit image in two passes over the values: the
// same bytes as ConvertGrey16To8 followed, with equalize, by
// StretchHistogram8 over the padded rows.
void ConvertGrey16To8Equalized(std::span<const std::uint16_t> source, std::span<std::uint8_t> destination,
                               int width, int height, bool flip_vertical, bool equalize);

// What the host does to an 8-bit image in two passes: the same bytes as
// FlipRows with invert followed, with equalize, by StretchHistogram8 over
// the padded rows.
void FlipInvertStretch8(std::span<std::uint8_t> pixels, int row_length, int rows, bool equalize);

// FlipInvertStretch8 followed by the quarter turn clockwise, in one pass
// over the bytes after counting them: `source` holds `rows` rows of
// `row_length` bytes at the padded row length and stays untouched;
// `destination` receives `row_length` rows of `rows` bytes at their padded
// length (the padding 0), the same bytes as TurnDibClockwise would give.
void FlipInvertStretchTurn8(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                            int row_length, int rows, bool equalize);

} // namespace planmecahost
