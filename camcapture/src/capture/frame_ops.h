// Pixel work on the frozen image and on camera frames: the crop that drops
// the camera's blanking borders, deinterlacing, mirror and flip. The span
// forms read and write only inside the bytes they are given; the global
// block forms check the block's size before they touch it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture {

// The depths whose pixels the library copies one by one (15-bit pixels
// take 2 bytes).
bool is_pixel_depth(unsigned bits);

// Entries of an image's colour table as the camera code counts them: the
// header's colour count, or 2^depth when that is 0 and the depth is 8 or
// less; at most 256.
std::uint32_t table_entries(const BITMAPINFOHEADER& h);

// Bytes before the pixel data of a packed image: header and colour table.
std::uint64_t pixel_offset(const BITMAPINFOHEADER& h);

// destination[i] = (a[i] + b[i]) >> 1 for i < n.
void AverageLines(BYTE* destination, const BYTE* a, const BYTE* b, std::size_t n);

// A packed image of (width - crop_x) x (height - crop_y) holding the rows
// from crop_y / 4 above the source's bottom row and the columns from
// crop_x / 2 on, with the source's colour table; empty when nothing is
// left, the depth is not one of the pixel depths or `table` or `pixels`
// is too short.
std::vector<std::uint8_t> crop_image(const BITMAPINFOHEADER& header, std::span<const std::uint8_t> table,
                                     std::span<const std::uint8_t> pixels, int crop_x, int crop_y);

// Odd rows 1, 3, ... below height - 2 become the average of their
// neighbours; the last row of an even height stays. `block` is a packed
// image; nothing is done when its rows do not fit.
void deinterlace_image(std::span<std::uint8_t> block);

// Left-right and top-bottom exchanges of a packed image of a pixel depth;
// false (nothing done) for other depths or when the rows do not fit.
bool mirror_image(std::span<std::uint8_t> block);
bool flip_image(std::span<std::uint8_t> block);

// The global-block forms on the library's images. CropFrame takes the
// colour table from behind the header (a packed image or a capture format).
HGLOBAL CropFrame(const BITMAPINFOHEADER* header, const BYTE* pixels);
void DeinterlaceFrame(HGLOBAL image);
void MirrorFrozenImage(HGLOBAL image);
void FlipFrozenImage(HGLOBAL image);

}  // namespace camcapture
