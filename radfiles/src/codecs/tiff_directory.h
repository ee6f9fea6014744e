// Reading one image file directory of any TIFF file into the fields the
// pixel readers need.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "byte_source.h"

namespace radfiles {

inline constexpr unsigned kMaxDirectoryEntries = 32;

struct TiffReadFields {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t compression = 1;
    std::uint16_t photometric = 0;
    std::uint16_t strip_count = 1;
    std::uint16_t rows_per_strip = 0;
    std::uint32_t strip_byte_counts = 0; // the single count, or the table's offset
    std::uint32_t strip_offsets = 0;     // the single offset, or the table's offset
    std::uint32_t predictor = 1;
    std::uint32_t turned = 0;          // the radiograph is shown turned by half a turn
    std::uint16_t bits_per_sample = 1; // total over the samples; TIFF's default is 1
    std::uint32_t jpeg_offset = 0;
    std::uint32_t x_resolution = 0; // pixels per metre
    std::uint32_t y_resolution = 0;
    std::array<std::array<std::uint8_t, 256>, 3> colour_map{}; // red, green, blue

    // How the strip tables are stored, to read them back.
    bool big_endian = false;
    std::uint16_t strip_offsets_type = kTypeLong;
    std::uint16_t strip_counts_type = kTypeLong;
    std::uint32_t strip_counts_count = 1;
};

// Reads the first directory, or with `thumbnail` the second one when there
// is one (else the first). False on a short header, a directory of fewer
// than 1 or more than 32 entries, or a short entry read.
bool ReadTiffDirectory(ByteSource& file, TiffReadFields& fields, bool thumbnail);

// The entries of the first directory of a file taken as little-endian,
// whatever its header says, as the record readers and the update take
// them. False on a short read or more than 32 entries; a directory of no
// entries gives none.
bool ReadFirstDirectoryEntriesLe(ByteSource& file, std::vector<TiffEntry>& entries);

// The strip offsets and byte counts, one per strip (fields.strip_count of
// each). False when a table cannot be read whole.
bool ReadStripTables(ByteSource& file, const TiffReadFields& fields,
                     std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& counts);

// Pixels per metre from a TIFF resolution: unit 2 inch, 3 centimetre; any
// other unit, or a zero number, gives 0.
std::uint32_t ResolutionPerMetre(std::uint32_t numerator, std::uint32_t denominator,
                                 std::uint32_t unit);

} // namespace radfiles
