/*
 * Writes colour stills as TIFF files and reads them back as red, green, blue rows. On the way out,
 * top_row and copy_rgb_row hide the row order and colour order of the source, so BuildStillTiff
 * codes the same kind of strip for camera rows and bitmaps; it then fills in the directory it
 * wrote as a placeholder and adds a second one with a thumbnail of fixed size. On the way in,
 * ReadStillImage takes the directory's fields, lets StripPlan divide the rows and fills one block
 * whose rows are padded to 4 bytes.
 */
#include "still_tiff.h"

#include <algorithm>
#include <cstring>

#include "image_ops.h"
#include "lzw_codec.h"
#include "packbits.h"
#include "strip_reader.h"
#include "tiff_directory.h"
#include "tiff_writer.h"

namespace radfiles {

namespace {

constexpr std::uint16_t kPhotometricRgb = 2;

// Row y of the image, counted from the top.
const std::uint8_t* top_row(const StillPixels& p, unsigned y) {
    // Bottom-up rows are counted back from p.rows, not from the image height: with 100 stored
    // rows, y = 0 is stored row 99. y must be below p.rows.
    const unsigned stored = p.bottom_up ? p.rows - 1 - y : y;
    return p.bytes.data() + std::size_t(stored) * p.stride;
}

// The last row may lack its padding: 2 rows of width 5 with a stride of 16 need 16 + 15 = 31
// bytes, not 32. Callers refuse a height of zero first, so p.rows - 1 cannot wrap once p.rows >=
// height has held.
bool pixels_hold(const StillPixels& p, unsigned width, unsigned height) {
    const std::uint64_t row = std::uint64_t(width) * 3;
    return p.rows >= height && p.stride >= row &&
           std::uint64_t(p.rows - 1) * p.stride + row <= p.bytes.size();
}

// Copies one row as red, green, blue.
void copy_rgb_row(const StillPixels& p, unsigned y, unsigned width, std::uint8_t* dst) {
    const std::uint8_t* src = top_row(p, y);
    if (!p.from_bitmap) {
        std::memcpy(dst, src, std::size_t(width) * 3);
        return;
    }
    // Bitmap pixels are stored blue first, so the outer two bytes change places.
    for (unsigned x = 0; x < width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// Fills the whole thumbnail and ignores the image's proportions. Truncation keeps the source row
// inside the image: for h = 480 the last thumbnail row, 99, reads row 475. Pixels are copied
// unswapped because rows that come here are already red first. The divisors 100 and 140 have to
// agree with kStillThumbHeight and kStillThumbWidth.
void stretched_thumbnail(const StillPixels& p, unsigned w, unsigned h, std::uint8_t* thumb) {
    for (unsigned y = 0; y < kStillThumbHeight; ++y) {
        const std::uint8_t* src = top_row(p, static_cast<unsigned>(std::uint64_t(y) * h / 100));
        std::uint8_t* dst = thumb + std::size_t(y) * kStillThumbWidth * 3;
        for (unsigned x = 0; x < kStillThumbWidth; ++x)
            std::memcpy(dst + 3 * x, src + 3 * (std::uint64_t(x) * w / 140), 3);
    }
}

// Centred on black: side margins for images narrower than 1.4:1, top and
// bottom margins for wider ones (margins truncated toward zero).
void fitted_thumbnail(const StillPixels& p, unsigned w, unsigned h, std::uint8_t* thumb) {
    // A 480 x 640 image gives m = 70 - 37.5, cut to 32, and leaves 76 columns. A 1920 x 1080 image
    // gives t = 50 - 39.375, cut to 10, and leaves 80 rows.
    const double q = double(w) / double(h);
    unsigned m = 0, t = 0;
    if (q < 1.4)
        m = static_cast<unsigned>(70.0 - 50.0 * w / h);
    else if (q > 1.4)
        t = static_cast<unsigned>(50.0 - 70.0 * h / w);
    // Truncation holds m to at most 69 and t to at most 49, so both bands keep at least 2 and the
    // divisions below are never by zero.
    const std::uint64_t band_rows = 100 - 2 * t, band_cols = 140 - 2 * m;
    for (unsigned y = t; y < 100 - t; ++y) {
        const auto row = static_cast<unsigned>(std::uint64_t(y - t) * h / band_rows);
        const std::uint8_t* src = top_row(p, row);
        std::uint8_t* dst = thumb + (std::size_t(y) * kStillThumbWidth + m) * 3;
        for (unsigned x = m; x < 140 - m; ++x, dst += 3) {
            const std::uint8_t* px = src + 3 * (std::uint64_t(x - m) * w / band_cols);
            // MakeStillThumbnail sends only bitmap pixels here, so the swap to red first needs no
            // test.
            dst[0] = px[2];
            dst[1] = px[1];
            dst[2] = px[0];
        }
    }
}

// RGB 5-6-5 pixels, little-endian, widened to three bytes.
void read_rgb565_rows(ByteSource& file, std::uint64_t at, unsigned width, unsigned height,
                      std::span<std::uint8_t> block, std::size_t stride) {
    std::vector<std::uint8_t> row(std::size_t(width) * 2);
    for (unsigned y = 0; y < height; ++y, at += row.size()) {
        // A row that cannot be read in full is not converted; it and the rows after it keep what
        // the block held before.
        if (file.read_at(at, row) != row.size()) return; // the image ends early
        std::uint8_t* dst = block.data() + std::size_t(y) * stride;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned v = load_le16(row.data() + 2 * x);
            // Each colour is shifted to the top of its byte and the cast drops the bits of its
            // neighbours. For 0xF81F red is 31 * 8 = 248, green is 0x7C0 * 4 = 0x1F00, cut to 0,
            // and blue is cut to 0xF8 = 248. Full intensity therefore reads as 248 or 252, not
            // 255.
            dst[3 * x] = static_cast<std::uint8_t>((v >> 11) * 8);
            dst[3 * x + 1] = static_cast<std::uint8_t>((v >> 5) * 4);
            dst[3 * x + 2] = static_cast<std::uint8_t>(v * 8);
        }
    }
}

} // namespace

// Laid out like the radio record, but with a fixed 'I' in place of the orientation byte and
// without a level, so byte 8 stays zero.
Record32 MakeStillMakeRecord(const RadioInfo& r) {
    Record32 m{};
    m[0] = 'C';
    m[1] = '-';
    m[2] = 'I';
    store_le16(m.data() + 3, static_cast<std::uint16_t>(r.gamma));
    if (r.image_marker == radio_info::kBitmapMarker) {
        m[5] = static_cast<std::uint8_t>(r.brightness);
        m[6] = static_cast<std::uint8_t>(r.contrast);
    }
    m[7] = r.display_flags;
    return m;
}

// Aims at 16 KB of pixels in a strip: width 640 gives 16384 / 1920 = 8 rows. Widths above 5461
// divide to 0 and are raised to 1. The inner max keeps the upper bound of the clamp from falling
// below the lower one when the height is 0.
unsigned StillRowsPerStrip(unsigned width, unsigned height) {
    const unsigned r = width ? 16384 / (3 * width) : 1;
    return std::clamp(r, 1u, std::max(height, 1u));
}

void MakeStillThumbnail(const StillPixels& p, unsigned w, unsigned h,
                        std::span<std::uint8_t> thumb) {
    // On a failed check the buffer is left exactly as it was, not blackened.
    if (thumb.size() < kStillThumbBytes || w == 0 || h == 0 || !pixels_hold(p, w, h)) return;
    // The margins of a fitted thumbnail are never drawn, so this fill is what makes them black.
    std::fill_n(thumb.begin(), kStillThumbBytes, 0);
    if (p.from_bitmap)
        fitted_thumbnail(p, w, h, thumb.data());
    else
        stretched_thumbnail(p, w, h, thumb.data());
}

bool BuildStillTiff(const StillSource& src, std::vector<std::uint8_t>& file) {
    const unsigned w = src.width, h = src.height;
    // Everything that can be refused is refused here, before the caller's vector is cleared.
    if (w == 0 || h == 0 || !pixels_hold(src.pixels, w, h)) return false;
    const std::size_t row = std::size_t(w) * 3;
    const unsigned rows = StillRowsPerStrip(w, h);
    const unsigned strips = (h + rows - 1) / rows;
    const auto L = static_cast<std::uint32_t>(src.document_name.size());

    file.clear();
    file.reserve(row * h / 2 + kStillThumbBytes + 4096);
    LeWriter out(file);
    RadioIfd ifd = kRadioIfdTemplate;
    out.u8('I');
    out.u8('I');
    out.u16(42);
    out.u32(8);  // IFD0 offset
    out.u16(20); // IFD0 entry count
    const std::uint32_t entries_at = out.pos();
    write_entries(out, ifd); // rewritten once the offsets are known
    const std::uint32_t next_ifd_at = out.pos();
    out.u32(0); // IFD1 offset, patched
    const std::uint32_t name_at = out.pos();
    out.text(src.document_name); // DocumentName, no terminating zero
    const std::uint32_t model_at = out.pos();
    out.bytes(src.model); // Model
    const std::uint32_t make_at = out.pos();
    out.bytes(src.make); // Make
    // Three 16-bit values take 6 bytes and do not fit the 4-byte value field of an entry, so they
    // are stored here and reached by offset.
    const std::uint32_t bits_at = out.pos();
    out.u16(8); // BitsPerSample, red
    out.u16(8); // green
    out.u16(8); // blue

    std::vector<std::uint32_t> offsets(strips), lengths(strips);
    // Sized for a full strip and reused; the last strip may fill only the front of it.
    std::vector<std::uint8_t> work(row * rows);
    for (unsigned k = 0; k < strips; ++k) {
        const unsigned first = k * rows;
        const unsigned n = std::min(rows, h - first);
        for (unsigned r = 0; r < n; ++r)
            copy_rgb_row(src.pixels, first + r, w, work.data() + std::size_t(r) * row);
        const std::size_t bytes = std::size_t(n) * row;
        // With a step of 3 each sample is differenced against the same colour of the pixel to its
        // left.
        DifferenceRows(std::span(work.data(), bytes), row, 3);
        const std::size_t at = file.size();
        file.resize(at + lzw_encode_bound(bytes));
        const std::uint32_t coded = LzwEncodeStrip(std::span(file.data() + at, file.size() - at),
                                                   std::span(work.data(), bytes));
        file.resize(at + coded);
        offsets[k] = static_cast<std::uint32_t>(at);
        lengths[k] = coded;
    }
    const std::uint32_t tables_at = out.pos();
    for (std::uint32_t o : offsets) out.u32(o); // StripOffsets
    for (std::uint32_t l : lengths) out.u32(l); // StripByteCounts

    // The width is the true one, because copy_rgb_row packs the rows without padding.
    set_entry(ifd, kTagImageWidth, 1, w);
    set_entry(ifd, kTagImageLength, 1, h);
    set_entry(ifd, kTagBitsPerSample, 3, bits_at);
    set_entry(ifd, kTagCompression, 1, 5);
    set_entry(ifd, kTagPhotometric, 1, kPhotometricRgb);
    set_entry(ifd, kTagDocumentName, L, name_at);
    set_entry(ifd, kTagMake, 32, make_at);
    set_entry(ifd, kTagModel, 32, model_at);
    if (strips == 1) {
        set_entry(ifd, kTagStripOffsets, 1, offsets[0]);
        set_entry(ifd, kTagStripByteCounts, 1, lengths[0]);
    } else {
        set_entry(ifd, kTagStripOffsets, strips, tables_at);
        set_entry(ifd, kTagStripByteCounts, strips, tables_at + 4 * strips);
    }
    set_entry(ifd, kTagSamplesPerPixel, 1, 3);
    set_entry(ifd, kTagRowsPerStrip, 1, rows);
    patch_entries(file, entries_at, ifd);

    // IFD1: the thumbnail, one uncompressed strip. Its entries keep the
    // order stills have always had (277 before 273).
    const std::uint32_t P = out.pos();
    out.patch_u32(next_ifd_at, P);
    // The directory is 2 + 7 * 12 + 4 = 90 bytes, so the three bit depths start at P + 90 and, 6
    // bytes later, the pixels at P + 96. The writes below must keep this order.
    const IfdEntry thumb_ifd[7] = {
        {kTagNewSubfileType, kTypeLong, 1, 0},
        {kTagImageWidth, kTypeShort, 1, kStillThumbWidth},
        {kTagImageLength, kTypeShort, 1, kStillThumbHeight},
        {kTagBitsPerSample, kTypeShort, 3, P + 90},
        {kTagPhotometric, kTypeShort, 1, kPhotometricRgb},
        {kTagSamplesPerPixel, kTypeShort, 1, 3},
        {kTagStripOffsets, kTypeLong, 1, P + 96},
    };
    out.u16(7);
    write_entries(out, thumb_ifd);
    out.u32(0); // no further directory
    out.u16(8); // BitsPerSample of the thumbnail
    out.u16(8);
    out.u16(8);
    const std::size_t thumb_at = file.size();
    file.resize(thumb_at + kStillThumbBytes);
    MakeStillThumbnail(src.pixels, w, h, std::span(file.data() + thumb_at, kStillThumbBytes));
    return true;
}

// Writes to out only on success. Missing data is treated in two ways: an uncompressed image that
// ends early still succeeds with the rows it had, while an LZW strip whose coded bytes cannot be
// read whole fails the image.
bool ReadStillImage(ByteSource& file, PixelBlock& out) {
    TiffReadFields f;
    if (!ReadTiffDirectory(file, f, false) || f.photometric != kPhotometricRgb) return false;
    if (f.width == 0 || f.height == 0) return false;
    const unsigned w = f.width, h = f.height;
    const std::size_t row = std::size_t(w) * 3;
    // Rows are padded to a multiple of 4: width 5 takes 15 bytes and gets a stride of 16.
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> block;
    if (!make_block(block, std::uint64_t(h) * stride)) return false;

    const StripPlan plan(f);
    std::vector<std::uint8_t> coded, work;
    // With several strips the directory's offset and count lead to tables; with one strip they are
    // the strip's own values, used directly below.
    if (f.strip_count > 1) {
        std::vector<std::uint32_t> offsets, counts;
        if (!ReadStripTables(file, f, offsets, counts)) return false;
        for (unsigned k = 0; k < plan.strips; ++k) {
            const unsigned rows = plan.rows(k);
            // The last strip can start at or below the bottom of the image when the file lists
            // more strips than it needs.
            if (rows == 0) continue;
            if (f.compression == kCompressionNone) {
                read_plain_rows(file, offsets[k], block, stride, plan.first_row(k), rows, row);
            } else if (f.compression == kCompressionLzw) {
                if (!read_lzw_strip(file, offsets[k], counts[k], rows, row, f.predictor, 3, coded,
                                    work, block, stride, plan.first_row(k)))
                    return false;
            }
        }
    } else if (f.compression == kCompressionNone) {
        // A depth of 16 here means one 16-bit value for the whole pixel, so rows are 2 bytes per
        // pixel in the file.
        if (f.bits_per_sample == 16)
            read_rgb565_rows(file, f.strip_offsets, w, h, block, stride);
        else
            read_plain_rows(file, f.strip_offsets, block, stride, 0, h, row);
    } else if (f.compression == kCompressionLzw) {
        if (!read_lzw_strip(file, f.strip_offsets, f.strip_byte_counts, h, row, f.predictor, 3,
                            coded, work, block, stride, 0))
            return false;
    }
    out.pixels = std::move(block);
    // Taken from out.pixels and not from block, which has just been moved from.
    out.data = out.pixels;
    out.width = w;
    out.height = h;
    out.samples = 3;
    return true;
}

} // namespace radfiles
