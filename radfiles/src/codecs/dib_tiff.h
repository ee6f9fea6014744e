// Packed bitmaps written as TIFF files: bilevel bitmaps as a small PackBits
// TIFF, 8-bit bitmaps as a radiograph file with a default information
// record (24-bit bitmaps go to the still writer, still_tiff.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "radio_info.h"
#include "win/bitmap_types.h"

namespace radfiles {

// The pixel rows of a packed bitmap whose header has been checked against
// its block: `rows` rows `stride` bytes apart, bottom-up unless the height is
// negative.
struct DibRows {
    std::span<const std::uint8_t> bytes;
    std::size_t stride = 0;
    unsigned rows = 0;
    bool bottom_up = true;

    const std::uint8_t* top_row(unsigned y) const {
        return bytes.data() + std::size_t(bottom_up ? rows - 1 - y : y) * stride;
    }
};

// The rows of a checked header's bitmap, found after its colour table.
DibRows DibRowsOf(const BITMAPINFOHEADER& header, std::span<const std::uint8_t> block);

// Dots per inch from pixels per metre, rounded: (ppm x 254 + 127) / 10000.
std::uint32_t DotsPerInch(std::int32_t pixels_per_metre);

// The bilevel file: header, PackBits rows top row first, then a 9-entry
// directory and the two resolutions. Bit value 0 is black.
bool BuildBilevelTiff(const BITMAPINFOHEADER& header, const DibRows& rows,
                      std::vector<std::uint8_t>& file);

// The default record of a bitmap written as a radiograph: no tooth, blank
// texts, LZW, gamma 100, the bitmap marker, and the bitmap's size.
RadioInfo DefaultDibRecord(const BITMAPINFOHEADER& header);

// The radiograph file of an 8-bit bitmap: LZW strips of the unpadded rows
// with differencing, "C-I" Make record, raw Model record, the resolutions,
// and an 80 x 100 (100 x 80 for a wide bitmap) thumbnail in a 5-entry
// second directory. False for a size of 0 or beyond 32,767.
bool BuildGreyDibRadio(std::string_view path, const BITMAPINFOHEADER& header, const DibRows& rows,
                       const RadioInfo& record, std::vector<std::uint8_t>& file);

} // namespace radfiles
