/*
 * Decodes stored radiographs into pixel blocks with rows padded to 4 bytes. ReadMainRadio and
 * ReadSmallRadio follow the same path: read a directory, refuse what they cannot show, make a
 * block sized by the strip plan, let ReadImageStrips fill it, then adjust the pixels in place. The
 * main image may get its pixels from the outside JPEG library and may live in the caller's memory,
 * while the thumbnail stays in the PixelBlock's own vector. The output block is assigned once the
 * pixels are finished, so a failed read leaves it unchanged.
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

// The file position just past the table of strip lengths: 10 strips with a table at 1000 end at
// 1020 for 2-byte entries and at 1040 for 4-byte ones. It holds for more than one strip, when the
// field is the offset of a table.
std::uint64_t table_end(const TiffReadFields& f) {
    const unsigned size = f.strip_counts_type == kTypeShort ? 2 : 4;
    return std::uint64_t(f.strip_byte_counts) + std::uint64_t(size) * f.strip_count;
}

// The outside library's block replaces the pixels, as far as it reaches.
bool take_jpeg_pixels(JpegStripReader* jpeg, std::uint64_t position,
                      std::span<std::uint8_t> block) {
    // Having no reader, or an unbound library, counts as success and leaves the block as it is; a
    // library that fails makes the whole read fail.
    if (!jpeg) return true;
    std::vector<std::uint8_t> decoded;
    switch (jpeg->read_pixels(position, decoded)) {
    case JpegStripReader::Outcome::Unbound:
        return true;
    case JpegStripReader::Outcome::Failed:
        return false;
    case JpegStripReader::Outcome::Image:
        break;
    }
    // Cleared first so that a decoded image shorter than the block ends in black, not in what the
    // strips left there. A longer one is cut at the block's end.
    std::fill(block.begin(), block.end(), 0);
    std::memcpy(block.data(), decoded.data(), std::min(block.size(), decoded.size()));
    return true;
}

} // namespace

std::vector<std::uint8_t> UnpaddedRows(const PixelBlock& b) {
    // Five RGB pixels make a row of 15 bytes with a stride of 16, so one byte per row is dropped.
    // A block from ReadMainRadio already counts its padding as width, so its rows come out whole.
    const std::size_t row = std::size_t(b.width) * b.samples;
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> out(row * b.height);
    for (unsigned y = 0; y < b.height; ++y)
        std::copy_n(b.data.begin() + std::ptrdiff_t(y * stride), row,
                    out.begin() + std::ptrdiff_t(y * row));
    return out;
}

bool ReadMainRadio(ByteSource& file, PixelBlock& out, JpegStripReader* jpeg,
                   const BlockAllocator* allocate) {
    TiffReadFields f;
    if (!ReadTiffDirectory(file, f, false)) return false;
    if (f.photometric == kPhotometricRgb || f.photometric == kPhotometricYCbCr) return false;
    if (f.width == 0 || f.height == 0) return false;
    const unsigned width = f.width, height = f.height;
    const std::size_t stride = stride_of(width);
    // Sized from the strip plan plus one spare row, not from the image height. The data handed
    // back covers this whole block and can be longer than width times height, so rows must be
    // counted by height.
    const std::uint64_t block_bytes = (StripPlan(f).block_rows() + 1) * stride;
    std::vector<std::uint8_t> own;
    std::span<std::uint8_t> block;
    if (allocate) {
        if (block_bytes > kMaxBlockBytes) return false;
        block = (*allocate)(block_bytes);
    } else if (make_block(own, block_bytes)) {
        block = own;
    }
    // Catches both ways of getting no memory: an allocator that returned an empty span, and
    // make_block failing, which leaves the span empty.
    if (block.size() < block_bytes) return false;

    // Rows a short strip lacks stay black; a lone strip must be whole.
    if (!ReadImageStrips(file, f, block, stride, width, 1, {.whole_single_strip = true}))
        return false;
    if (f.compression == kCompressionJpeg) {
        // With several strips the JPEG data is looked for right after the table of strip lengths.
        // Otherwise the position is the JPEG offset if there is one, else the strip offset, which
        // for a lone strip is the entry's own value.
        const std::uint64_t at = f.strip_count > 1    ? table_end(f)
                                 : f.jpeg_offset != 0 ? f.jpeg_offset
                                                      : f.strip_offsets;
        if (!take_jpeg_pixels(jpeg, at, block)) return false;
    }

    // Turning and stretching come after the JPEG step, which replaces the pixels. The turn gets
    // the padded row length and not the pixel width, so padding bytes move along with the image.
    if (f.turned) TurnHalf(block, stride, height);
    StretchSmallSensorImage(block, stride, width, height);
    // With an allocator the vector is empty and data points into the caller's memory, which must
    // outlive the block.
    out.pixels = std::move(own);
    out.data = allocate ? block : std::span<std::uint8_t>(out.pixels);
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
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    const StripPlan plan(f);
    std::vector<std::uint8_t> block;
    // One spare row: a 160 x 199 image halves to 80 x 100.
    if (!make_block(block, (plan.block_rows() + 1) * stride)) return false;

    if (!ReadImageStrips(file, f, block, stride, row, samples,
                         {.whole_single_strip = true, .packbits = true}))
        return false;

    // Decided now because halving changes the width to 80. Images in several strips are not
    // stretched.
    const bool stretch = plan.strips == 1 && (width == 80 || width == 160);
    if (width == 160) {
        // Halved: pixel (x, y) takes (2x, 2y); a 160 x 199 image keeps 100
        // rows, the last one the spare row's.
        const unsigned new_height = height == 199 ? 100 : height / 2;
        const std::size_t new_stride = (std::size_t(80) * samples + 3) & ~std::size_t(3);
        std::vector<std::uint8_t> half;
        if (!make_block(half, std::uint64_t(new_height) * new_stride)) return false;
        for (unsigned y = 0; y < new_height; ++y) {
            // Column 79 comes from source column 158, and an image 120 rows high gives 60. Halved
            // rows are 80 or 240 bytes long, already a multiple of 4, so they carry no padding.
            const std::uint8_t* src = block.data() + std::size_t(2 * y) * stride;
            std::uint8_t* dst = half.data() + std::size_t(y) * new_stride;
            for (unsigned x = 0; x < 80; ++x)
                std::memcpy(dst + x * samples, src + 2 * x * samples, samples);
        }
        block = std::move(half);
        width = 80;
        height = new_height;
        // The stretch runs on the halved pixels, and its last two arguments follow the new size: 5
        // and 4 for an 80 x 100 image.
        if (stretch && !rgb)
            BrightnessStretch(block, new_stride, width, height, height / 20, width / 20);
    } else if (stretch && !rgb) {
        BrightnessStretch(block, stride, width, height, height / 20, width / 20);
    }
    out.pixels = std::move(block);
    out.data = out.pixels;
    out.width = width;
    out.height = height;
    out.samples = samples;
    return true;
}

} // namespace radfiles
