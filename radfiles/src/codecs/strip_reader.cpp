#include "strip_reader.h"

#include <algorithm>

#include <cstring>

#include "image_ops.h"
#include "lzw_codec.h"
#include "packbits.h"
#include "tiff_writer.h"

namespace radfiles {

StripPlan::StripPlan(const TiffReadFields& f)
    // TIFF counts a RowsPerStrip above the height as the whole image in one
    // strip; a single strip holds the whole image whatever it says.
    : rows_per_strip(
          f.strip_count <= 1
              ? f.height
              : std::min<unsigned>(f.rows_per_strip ? f.rows_per_strip : f.height, f.height)),
      height(f.height), strips(std::max<unsigned>(f.strip_count, 1)) {}

unsigned StripPlan::rows(unsigned k) const {
    if (k + 1 < strips) return rows_per_strip;
    std::uint64_t first = std::uint64_t(k) * rows_per_strip;
    if (first >= height) return 0;
    return std::min<unsigned>(rows_per_strip, height - static_cast<unsigned>(first));
}

std::uint64_t StripPlan::block_rows() const {
    return std::max<std::uint64_t>(height, std::uint64_t(strips) * rows_per_strip);
}

bool ReadStripLocations(ByteSource& file, const TiffReadFields& f,
                        std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& counts) {
    if (f.strip_count > 1) return ReadStripTables(file, f, offsets, counts);
    offsets.assign(1, f.strip_offsets);
    counts.assign(1, f.strip_byte_counts);
    return true;
}

bool read_strip_bytes(ByteSource& file, std::uint32_t offset, std::uint32_t count,
                      std::vector<std::uint8_t>& buf) {
    if (std::uint64_t(offset) + count > file.size()) return false;
    buf.resize(count);
    return file.read_at(offset, buf) == count;
}

void decode_lzw_rows(std::span<const std::uint8_t> coded, std::span<std::uint8_t> rows,
                     std::size_t row_bytes, std::uint32_t predictor, unsigned step) {
    LzwDecodeStrip(coded, rows); // a damaged strip still shows what decoded
    if (predictor == 2) UndifferenceRows(rows, row_bytes, step);
}

namespace {

// Copies `rows` decoded rows of `row_bytes` into the block at row `first`,
// one padded row length (`stride`) apart, as far as the block reaches.
void place_rows(std::span<std::uint8_t> block, std::size_t stride, std::uint64_t first,
                std::span<const std::uint8_t> rows, std::size_t row_bytes) {
    const std::size_t n = row_bytes ? rows.size() / row_bytes : 0;
    for (std::size_t r = 0; r < n; ++r) {
        const std::uint64_t at = (first + r) * stride;
        if (at + row_bytes > block.size()) return;
        std::memcpy(block.data() + at, rows.data() + r * row_bytes, row_bytes);
    }
}

// Reads `rows` rows as stored at `at` into the block from row `first`, one
// padded row length apart; rows past the block's end are not read. False on
// a short read (the rows before it are kept).
bool read_plain_rows(ByteSource& file, std::uint64_t at, std::span<std::uint8_t> block,
                     std::size_t stride, std::uint64_t first, unsigned rows,
                     std::size_t row_bytes) {
    for (unsigned r = 0; r < rows; ++r) {
        const std::uint64_t dst = (first + r) * stride;
        if (dst + row_bytes > block.size()) return true;
        if (file.read_at(at, std::span(block.data() + dst, row_bytes)) != row_bytes) return false;
        at += row_bytes;
    }
    return true;
}

// Reads one LZW strip whole and decodes its `rows` rows into their places,
// undoing the predictor (`step` bytes per pixel): straight into the block
// when its rows are not padded. False when the strip's bytes are not in the
// file.
bool read_lzw_strip(ByteSource& file, std::uint32_t offset, std::uint32_t count, unsigned rows,
                    std::size_t row_bytes, std::uint32_t predictor, unsigned step,
                    std::vector<std::uint8_t>& coded, std::vector<std::uint8_t>& work,
                    std::span<std::uint8_t> block, std::size_t stride, std::uint64_t first) {
    if (!read_strip_bytes(file, offset, count, coded)) return false;
    const std::uint64_t bytes = std::uint64_t(rows) * row_bytes;
    if (bytes > kMaxBlockBytes) return false;
    if (row_bytes == stride && (first + rows) * stride <= block.size()) {
        decode_lzw_rows(coded, block.subspan(first * stride, bytes), row_bytes, predictor, step);
        return true;
    }
    work.assign(static_cast<std::size_t>(bytes), 0);
    decode_lzw_rows(coded, work, row_bytes, predictor, step);
    place_rows(block, stride, first, work, row_bytes);
    return true;
}

// PackBits rows, one after the other from the strip's start; palette
// indices are decoded but not kept. False when a row decodes short.
bool read_packbits_rows(ByteSource& file, const TiffReadFields& f, std::uint32_t offset,
                        unsigned rows, std::size_t row_bytes, std::vector<std::uint8_t>& work,
                        std::span<std::uint8_t> block, std::size_t stride, std::uint64_t first) {
    SourceCursor cursor(file);
    cursor.seek(offset);
    work.resize(row_bytes);
    for (unsigned r = 0; r < rows; ++r) {
        const bool whole = ReadPackBitsRow(cursor, work, f.compression, f.photometric) == row_bytes;
        if (f.photometric != 3) place_rows(block, stride, first + r, work, row_bytes);
        if (!whole) return false;
    }
    return true;
}

} // namespace

bool ReadImageStrips(ByteSource& file, const TiffReadFields& f, std::span<std::uint8_t> block,
                     std::size_t stride, std::size_t row_bytes, unsigned step,
                     StripReadRules rules) {
    const StripPlan plan(f);
    std::vector<std::uint32_t> offsets, counts;
    if (!ReadStripLocations(file, f, offsets, counts)) return false;
    std::vector<std::uint8_t> coded, work;
    for (unsigned k = 0; k < plan.strips; ++k) {
        const unsigned rows = plan.rows(k);
        if (rows == 0) continue;
        const std::uint64_t first = plan.first_row(k);
        if (f.compression == kCompressionNone) {
            if (!read_plain_rows(file, offsets[k], block, stride, first, rows, row_bytes) &&
                plan.strips == 1 && rules.whole_single_strip)
                return false;
        } else if (f.compression == kCompressionLzw) {
            if (!read_lzw_strip(file, offsets[k], counts[k], rows, row_bytes, f.predictor, step,
                                coded, work, block, stride, first))
                return false;
        } else if (f.compression == kCompressionPackBits && rules.packbits) {
            // A row that decodes short ends the reading; what was read is kept.
            if (!read_packbits_rows(file, f, offsets[k], rows, row_bytes, work, block, stride,
                                    first))
                break;
        }
    }
    return true;
}

} // namespace radfiles
