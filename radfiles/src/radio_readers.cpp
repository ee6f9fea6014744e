/*
 * Decodes the full and the small image of a radiograph TIFF into rows padded to a stride. Both
 * readers take the directory first, plan the strips from it, size a block with one spare row and
 * then fill it strip by strip according to the compression. Turning, halving and brightness
 * stretching work on the finished block, so they come last. The full image may go into memory
 * supplied by the caller and may use the outside JPEG decoder; the small one uses its own memory.
 */
#include "radio_readers.h"

#include <algorithm>
#include <cstring>

#include "image_ops.h"
#include "packbits.h"
#include "radio_tiff.h"
#include "strip_reader.h"
#include "tiff_directory.h"

namespace radfiles {

namespace {

constexpr std::uint16_t kPhotometricRgb = 2;
constexpr std::uint16_t kPhotometricYCbCr = 6;

// Position just behind the table of strip byte counts, where the JPEG data of a file with several
// strips is looked for. A table at 1000 with 8 short entries ends at 1016, with 8 long ones at
// 1032.
std::uint64_t table_end(const TiffReadFields& f) {
    const unsigned size = f.strip_counts_type == kTypeShort ? 2 : 4;
    return std::uint64_t(f.strip_byte_counts) + std::uint64_t(size) * f.strip_count;
}

// The outside library's block replaces the pixels, as far as it reaches.
bool take_jpeg_pixels(JpegStripReader* jpeg, std::uint64_t position,
                      std::span<std::uint8_t> block) {
    if (!jpeg) return true;
    std::vector<std::uint8_t> decoded;
    switch (jpeg->read_pixels(position, decoded)) {
    case JpegStripReader::Outcome::Unbound:
        // Without a reader or its library the reading still succeeds and the block stays as it
        // was; only a failed decode makes it fail.
        return true;
    case JpegStripReader::Outcome::Failed:
        return false;
    case JpegStripReader::Outcome::Image:
        break;
    }
    // Clearing first leaves black whatever a shorter decoded image does not reach.
    std::fill(block.begin(), block.end(), 0);
    std::memcpy(block.data(), decoded.data(), std::min(block.size(), decoded.size()));
    return true;
}

} // namespace

bool ReadMainRadio(ByteSource& file, PixelBlock& out, JpegStripReader* jpeg,
                   const BlockAllocator* allocate) {
    TiffReadFields f;
    if (!ReadTiffDirectory(file, f, false)) return false;
    // The block holds one byte per pixel, so colour images are refused.
    if (f.photometric == kPhotometricRgb || f.photometric == kPhotometricYCbCr) return false;
    if (f.width == 0 || f.height == 0) return false;
    const unsigned width = f.width, height = f.height;
    const std::size_t stride = stride_of(width);
    const StripPlan plan(f);
    const std::uint64_t block_bytes = (plan.block_rows() + 1) * stride;
    std::vector<std::uint8_t> own;
    std::span<std::uint8_t> block;
    if (allocate) {
        if (block_bytes > kMaxBlockBytes) return false;
        block = (*allocate)(block_bytes);
    } else if (make_block(own, block_bytes)) {
        block = own;
    }
    // Catches a refused allocation on either path, since an empty span is shorter than the bytes
    // needed.
    if (block.size() < block_bytes) return false;

    std::vector<std::uint8_t> coded, work;
    // With several strips, strip_offsets and strip_byte_counts are the positions of tables in the
    // file; with a single strip they are the strip's own offset and length.
    if (f.strip_count > 1) {
        std::vector<std::uint32_t> offsets, counts;
        if (!ReadStripTables(file, f, offsets, counts)) return false;
        for (unsigned k = 0; k < plan.strips; ++k) {
            const unsigned rows = plan.rows(k);
            if (rows == 0) continue;
            if (f.compression == kCompressionNone) {
                // Rows a short strip lacks stay black.
                read_plain_rows(file, offsets[k], block, stride, plan.first_row(k), rows, width);
            } else if (f.compression == kCompressionLzw) {
                if (!read_lzw_strip(file, offsets[k], counts[k], rows, width, f.predictor, 1, coded,
                                    work, block, stride, plan.first_row(k)))
                    return false;
            }
        }
        // The loop above does nothing for JPEG: the library decodes the whole image in one call.
        if (f.compression == kCompressionJpeg && !take_jpeg_pixels(jpeg, table_end(f), block))
            return false;
    } else if (f.compression == kCompressionNone) {
        // A single strip that comes up short fails the reading, unlike one of several.
        if (!read_plain_rows(file, f.strip_offsets, block, stride, 0, height, width)) return false;
    } else if (f.compression == kCompressionLzw) {
        if (!read_lzw_strip(file, f.strip_offsets, f.strip_byte_counts, height, width, f.predictor,
                            1, coded, work, block, stride, 0))
            return false;
    } else if (f.compression == kCompressionJpeg) {
        // A JPEG offset of zero counts as absent, and the strip's offset is used instead.
        if (!take_jpeg_pixels(jpeg, f.jpeg_offset ? f.jpeg_offset : f.strip_offsets, block))
            return false;
    }

    // Turned before the top rows are blanked, or the blank rows would end up at the bottom.
    if (f.turned) TurnHalf(block, stride, height);
    if (width == 80 || width == 160) {
        // Small sensor images: the first two rows are blank and the
        // brightness is stretched.
        std::fill_n(block.begin(), std::min<std::size_t>(block.size(), 2 * stride), 0);
        // Whole-number division: an 80 x 100 image passes 5 and 4.
        BrightnessStretch(block, stride, width, height, height / 20, width / 20);
    }
    out.pixels = std::move(own);
    // Taken after the move, from the vector that now owns the pixels. With an allocator `own` is
    // empty and the data stays in the caller's memory.
    out.data = allocate ? block : std::span<std::uint8_t>(out.pixels);
    // The width reported is the padded row length, so callers can step from row to row by
    // out.width.
    out.width = static_cast<unsigned>(stride);
    out.height = height;
    return true;
}

bool ReadSmallRadio(ByteSource& file, PixelBlock& out) {
    TiffReadFields f;
    if (!ReadTiffDirectory(file, f, true)) return false;
    if (f.width == 0 || f.height == 0 || f.photometric == kPhotometricYCbCr) return false;
    const bool rgb = f.photometric == kPhotometricRgb;
    const unsigned samples = rgb ? 3 : 1;
    unsigned width = f.width, height = f.height;
    const std::size_t row = std::size_t(width) * samples;
    // Rows are padded to a multiple of four bytes: 81 RGB pixels take 243 bytes and a stride of
    // 244.
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    const StripPlan plan(f);
    std::vector<std::uint8_t> block;
    // One spare row: a 160 x 199 image halves to 80 x 100.
    if (!make_block(block, (plan.block_rows() + 1) * stride)) return false;

    std::vector<std::uint8_t> coded, work;
    std::vector<std::uint32_t> offsets, counts;
    if (plan.strips > 1) {
        if (!ReadStripTables(file, f, offsets, counts)) return false;
    } else {
        // One-entry tables let the loop below treat a single strip like several.
        offsets.assign(1, f.strip_offsets);
        counts.assign(1, f.strip_byte_counts);
    }
    for (unsigned k = 0; k < plan.strips; ++k) {
        const unsigned rows = plan.rows(k);
        if (rows == 0) continue;
        const std::uint64_t first = plan.first_row(k);
        if (f.compression == kCompressionNone) {
            if (!read_plain_rows(file, offsets[k], block, stride, first, rows, row) &&
                plan.strips == 1)
                return false;
        } else if (f.compression == kCompressionLzw) {
            if (!read_lzw_strip(file, offsets[k], counts[k], rows, row, f.predictor, samples, coded,
                                work, block, stride, first))
                return false;
        } else if (f.compression == kCompressionPackBits) {
            SourceCursor cursor(file);
            cursor.seek(offsets[k]);
            work.resize(row);
            bool short_row = false;
            for (unsigned r = 0; r < rows && !short_row; ++r) {
                // ReadPackBitsRow fills missing data with zeros, so for PackBits a differing
                // result means that a run passed the end of the row.
                if (ReadPackBitsRow(cursor, work, f.compression, f.photometric) != row)
                    short_row = true;
                if (f.photometric != 3) place_rows(block, stride, first + r, work, row);
            }
            // A row that decodes short ends the reading; what was read is kept.
            if (short_row) break;
        }
    }

    // Settled before halving, which changes the width to 80.
    const bool stretch = plan.strips == 1 && (width == 80 || width == 160);
    if (width == 160) {
        // Halved: pixel (x, y) takes (2x, 2y); a 160 x 199 image keeps 100
        // rows, the last one the spare row's.
        const unsigned new_height = height == 199 ? 100 : height / 2;
        const std::size_t new_stride = (std::size_t(80) * samples + 3) & ~std::size_t(3);
        std::vector<std::uint8_t> half;
        if (!make_block(half, std::uint64_t(new_height) * new_stride)) return false;
        for (unsigned y = 0; y < new_height; ++y) {
            // In a 199-row image the last kept row, y = 99, takes row 198; plain halving would
            // give only 99 rows.
            const std::uint8_t* src = block.data() + std::size_t(2 * y) * stride;
            std::uint8_t* dst = half.data() + std::size_t(y) * new_stride;
            for (unsigned x = 0; x < 80; ++x)
                std::memcpy(dst + x * samples, src + 2 * x * samples, samples);
        }
        // From here on the rows are new_stride apart, and the old stride no longer fits the block.
        block = std::move(half);
        width = 80;
        height = new_height;
        if (stretch && !rgb)
            BrightnessStretch(block, new_stride, width, height, height / 20, width / 20);
    } else if (stretch && !rgb) {
        BrightnessStretch(block, stride, width, height, height / 20, width / 20);
    }
    out.pixels = std::move(block);
    out.data = out.pixels;
    // The true width, unlike in ReadMainRadio: a grey image 81 wide has rows of 84 bytes, so
    // callers must work out the stride themselves.
    out.width = width;
    out.height = height;
    out.samples = samples;
    return true;
}

} // namespace radfiles
