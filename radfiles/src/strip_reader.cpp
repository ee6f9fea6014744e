/*
 * Reads the strips of a TIFF into a caller's block of rows. StripPlan turns the directory's fields
 * into a row count for each strip; read_plain_rows then copies uncompressed rows straight into
 * place, while read_lzw_strip loads the coded bytes, decodes them and undoes the differencing.
 * Rows that would fall outside the block are dropped.
 */
#include "strip_reader.h"

#include <algorithm>

#include <cstring>

#include "image_ops.h"
#include "lzw_codec.h"
#include "tiff_writer.h"

namespace radfiles {

// A RowsPerStrip of zero is also taken as the full height.
StripPlan::StripPlan(const TiffReadFields& f)
    // TIFF counts a RowsPerStrip above the height as the whole image in one
    // strip; a single strip holds the whole image whatever it says.
    : rows_per_strip(
          f.strip_count <= 1
              ? f.height
              : std::min<unsigned>(f.rows_per_strip ? f.rows_per_strip : f.height, f.height)),
      height(f.height), strips(std::max<unsigned>(f.strip_count, 1)) {}

// The last strip gets what is left: height 100 in 4 strips of 30 gives it 10 rows, and a fifth
// strip would get 0. Earlier strips report the full count even past the image, so the copying code
// must check the block's bounds.
unsigned StripPlan::rows(unsigned k) const {
    if (k + 1 < strips) return rows_per_strip;
    std::uint64_t first = std::uint64_t(k) * rows_per_strip;
    if (first >= height) return 0;
    return std::min<unsigned>(rows_per_strip, height - static_cast<unsigned>(first));
}

// Room for all strips at full size: 4 strips of 30 rows need 120 rows for an image of 100.
std::uint64_t StripPlan::block_rows() const {
    return std::max<std::uint64_t>(height, std::uint64_t(strips) * rows_per_strip);
}

bool read_strip_bytes(ByteSource& file, std::uint32_t offset, std::uint32_t count,
                      std::vector<std::uint8_t>& buf) {
    // Checked before the buffer is sized, so a damaged count cannot ask for more memory than the
    // file is long.
    if (std::uint64_t(offset) + count > file.size()) return false;
    buf.resize(count);
    return file.read_at(offset, buf) == count;
}

void decode_lzw_rows(std::span<const std::uint8_t> coded, std::span<std::uint8_t> rows,
                     std::size_t row_bytes, std::uint32_t predictor, unsigned step) {
    LzwDecodeStrip(coded, rows); // a damaged strip still shows what decoded
    if (predictor == 2) UndifferenceRows(rows, row_bytes, step);
}

void place_rows(std::span<std::uint8_t> block, std::size_t stride, std::uint64_t first,
                std::span<const std::uint8_t> rows, std::size_t row_bytes) {
    // An incomplete row at the end is ignored, and a row size of zero copies nothing.
    const std::size_t n = row_bytes ? rows.size() / row_bytes : 0;
    for (std::size_t r = 0; r < n; ++r) {
        const std::uint64_t at = (first + r) * stride;
        if (at + row_bytes > block.size()) return;
        std::memcpy(block.data() + at, rows.data() + r * row_bytes, row_bytes);
    }
}

bool read_plain_rows(ByteSource& file, std::uint64_t at, std::span<std::uint8_t> block,
                     std::size_t stride, std::uint64_t first, unsigned rows,
                     std::size_t row_bytes) {
    for (unsigned r = 0; r < rows; ++r) {
        const std::uint64_t dst = (first + r) * stride;
        // Running past the block counts as success; only a short read returns false.
        if (dst + row_bytes > block.size()) return true;
        if (file.read_at(at, std::span(block.data() + dst, row_bytes)) != row_bytes) return false;
        at += row_bytes;
    }
    return true;
}

bool read_lzw_strip(ByteSource& file, std::uint32_t offset, std::uint32_t count, unsigned rows,
                    std::size_t row_bytes, std::uint32_t predictor, unsigned step,
                    std::vector<std::uint8_t>& coded, std::vector<std::uint8_t>& work,
                    std::span<std::uint8_t> block, std::size_t stride, std::uint64_t first) {
    if (!read_strip_bytes(file, offset, count, coded)) return false;
    const std::uint64_t bytes = std::uint64_t(rows) * row_bytes;
    if (bytes > kMaxBlockBytes) return false;
    // Without padding between rows the strip is decoded straight into the block. Otherwise it goes
    // through work, because the decoder writes its rows back to back.
    if (row_bytes == stride && (first + rows) * stride <= block.size()) {
        decode_lzw_rows(coded, block.subspan(first * stride, bytes), row_bytes, predictor, step);
        return true;
    }
    // Cleared for each strip, so rows the decoder does not reach come out as zero and not as
    // leftovers of the strip before.
    work.assign(static_cast<std::size_t>(bytes), 0);
    decode_lzw_rows(coded, work, row_bytes, predictor, step);
    place_rows(block, stride, first, work, row_bytes);
    return true;
}

} // namespace radfiles
