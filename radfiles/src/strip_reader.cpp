#include "strip_reader.h"

#include <algorithm>

#include "lzw_codec.h"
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

} // namespace radfiles
