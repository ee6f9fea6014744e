// Walking the strips of an image: which rows each strip holds, reading a
// strip's coded bytes and expanding an LZW strip into rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "byte_source.h"
#include "tiff_directory.h"

namespace radfiles {

struct StripPlan {
    unsigned rows_per_strip = 0; // never more than the image height
    unsigned height = 0;
    unsigned strips = 0;

    explicit StripPlan(const TiffReadFields& f);
    // First row of strip k, and how many rows it holds: rows per strip, the
    // rows left for the last strip, never more than rows per strip and
    // never past the image height.
    unsigned first_row(unsigned k) const { return k * rows_per_strip; }
    unsigned rows(unsigned k) const;
    // Rows a block needs so that every strip's rows fit.
    std::uint64_t block_rows() const;
};

// The strip offsets and byte counts: from the tables when the image has
// several strips, else the directory's own values. False when a table
// cannot be read whole.
bool ReadStripLocations(ByteSource& file, const TiffReadFields& fields,
                        std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& counts);

// Reads `count` bytes at `offset` whole into `buf`; false when they are not
// all in the file.
bool read_strip_bytes(ByteSource& file, std::uint32_t offset, std::uint32_t count,
                      std::vector<std::uint8_t>& buf);

// Expands an LZW strip into `rows` (whole rows of row_bytes) and undoes
// horizontal differencing when `predictor` is 2 (`step` bytes per pixel).
// A damaged strip keeps what decoded; the rest stays as it was.
void decode_lzw_rows(std::span<const std::uint8_t> coded, std::span<std::uint8_t> rows,
                     std::size_t row_bytes, std::uint32_t predictor, unsigned step);

// How ReadImageStrips takes an image's strips.
struct StripReadRules {
    bool whole_single_strip = false; // a lone uncompressed strip that ends early fails
    bool packbits = false;           // PackBits strips are decoded too
};

// Reads the rows of an uncompressed or LZW image, and of a PackBits one when
// the rules say so, into the block from its top, `stride` bytes apart; each
// row is `row_bytes` as stored, the predictor undone with `step` bytes per
// pixel. Other compressions leave the block as it is. An uncompressed strip
// that ends early keeps the rows before its end; a PackBits row that
// decodes short ends the reading. False when the strip tables or an LZW
// strip's bytes cannot be read.
bool ReadImageStrips(ByteSource& file, const TiffReadFields& fields, std::span<std::uint8_t> block,
                     std::size_t stride, std::size_t row_bytes, unsigned step,
                     StripReadRules rules);

} // namespace radfiles
