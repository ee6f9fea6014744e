// Older PCX radiographs: 8-bit run-length images whose pixel values are grey
// levels (the palette is not used). A 150-pixel-wide image is centred in
// rows of 160.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "byte_source.h"
#include "radio_readers.h"

namespace radfiles {

inline constexpr std::size_t kPcxHeaderSize = 128;

struct PcxHeader {
    unsigned bytes_per_line = 0; // the stored width
    unsigned height = 0;         // Ymax - Ymin + 1
    char tooth[2] = {0, 0};      // header bytes 115 and 116
    unsigned width() const { return bytes_per_line == 150 ? 160 : bytes_per_line; }
    // Row length in memory, and where the pixels start in a row.
    std::size_t row_length() const {
        return bytes_per_line == 150 ? 160 : (std::size_t(bytes_per_line) + 3) & ~std::size_t(3);
    }
    std::size_t row_offset() const { return bytes_per_line == 150 ? 5 : 0; }
};

// Checks the header (manufacturer 10, version 5, 8 bits per pixel or 1 bit
// with 8 planes) and reads the fields; false for another header or a size
// that is not positive.
bool ReadPcxHeader(std::span<const std::uint8_t, kPcxHeaderSize> bytes, PcxHeader& header);

// Expands run-length data until `out` holds its n pixels or `in` runs out
// (the pixels not produced are left alone). A byte 0xC0-0xFF repeats the
// next byte (its low six bits) times, a count of 0 producing nothing; any
// other byte is one pixel. A run crossing the end of the row is cut there.
// Returns the bytes consumed, run bytes included.
std::size_t DecodePcxRow(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// The pixels, rows top first, each row_length() bytes; the width given back
// is width(). Rows the data does not reach stay 0.
bool ReadPcxImage(ByteSource& file, PixelBlock& out);

// A packed 8-bit bitmap with a grey ramp, bottom-up rows.
bool ReadPcxToDib(ByteSource& file, std::vector<std::uint8_t>& dib);

} // namespace radfiles
