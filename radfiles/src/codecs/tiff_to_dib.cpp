/*
 * Turns the first image of a TIFF into a packed bitmap in one allocated block. Both public
 * functions run read_dib, which reads the directory, picks a Layout from it, sizes and allocates
 * the block, writes header and colour table, and then decodes the strips by compression. Plain,
 * PackBits and LZW rows pass through DibRows, which flips them to bottom-up order and converts the
 * pixels; JPEG rows are copied in directly. The directory fields and the Layout are shared by
 * reference during the whole conversion, so they must be complete before any row is stored.
 */
#include "tiff_to_dib.h"

#include <algorithm>
#include <cstring>

#include "image_ops.h"
#include "packbits.h"
#include "packed_dib.h"
#include "strip_reader.h"
#include "tiff_directory.h"

namespace radfiles {

namespace {

// Selects the row conversion in DibRows::store; Rgb and Palette both end as 24-bit bitmaps.
enum class Form { Bilevel, Grey, Rgb, Palette };

struct Layout {
    Form form;
    unsigned bit_count;      // of the bitmap
    unsigned colours;        // entries of its colour table
    std::size_t file_row;    // bytes of one row in the file
    std::size_t dib_row;     // bytes of one bitmap row, padded
    unsigned index_bits = 8; // palette images: bits per index
};

// Maps the photometric value and sample size to a Layout, and returns false for a kind that has no
// conversion. It needs f already filled by ReadTiffDirectory.
bool choose_layout(const TiffReadFields& f, Layout& l) {
    const std::size_t w = f.width;
    switch (f.photometric) {
    case 0:
    case 1:
        if (f.bits_per_sample == 1) {
            // File rows are rounded up to whole bytes, while bitmap rows are padded to 4: a width
            // of 10 gives 2 bytes in the file and 4 in the bitmap.
            l = {Form::Bilevel, 1, 2, (w + 7) / 8, packed_dib::row_stride(w, 1)};
        } else if (f.bits_per_sample == 8) {
            l = {Form::Grey, 8, 256, w, packed_dib::row_stride(w, 8)};
        } else {
            return false;
        }
        return true;
    case 2:
        // Three 8-bit samples per pixel, also when BitsPerSample is given
        // once for all of them.
        l = {Form::Rgb, 24, 0, 3 * w, packed_dib::row_stride(w, 24)};
        return true;
    case 3: {
        unsigned bits = f.bits_per_sample;
        // Any depth other than 1, 2 or 4 is read as one byte per index. With 4 bits and a width of
        // 5, a file row takes (20 + 7) / 8 = 3 bytes.
        if (bits != 1 && bits != 2 && bits != 4) bits = 8;
        l = {Form::Palette, 24, 0, (w * bits + 7) / 8, packed_dib::row_stride(w, 24), bits};
        return true;
    }
    default:
        return false;
    }
}

// Writes converted rows into the bitmap's pixel area. It keeps references to the fields and the
// layout and a bare pointer to the pixels, so all three must outlive it.
class DibRows {
  public:
    DibRows(const TiffReadFields& f, const Layout& l, std::uint8_t* bits)
        : f_(f), l_(l), bits_(bits) {}

    // Converts one file row into bitmap row y counted from the image's top.
    void store(unsigned y, const std::uint8_t* src, bool invert) {
        // Rows past the image height are dropped, which also keeps the subtraction below from
        // wrapping.
        if (y >= f_.height) return;
        // The bitmap is stored bottom-up: with a height of 100, row 0 of the image goes to row 99
        // of the block.
        std::uint8_t* dst = bits_ + std::size_t(f_.height - 1 - y) * l_.dib_row;
        const unsigned w = f_.width;
        switch (l_.form) {
        case Form::Bilevel:
        case Form::Grey:
            // Only file_row bytes are written, so the padding at the end of the bitmap row is not
            // touched.
            if (invert)
                for (std::size_t i = 0; i < l_.file_row; ++i) dst[i] = src[i] ^ 0xFF;
            else
                std::memcpy(dst, src, l_.file_row);
            break;
        case Form::Rgb:
            for (unsigned x = 0; x < w; ++x) {
                // The file holds red, green, blue; a 24-bit bitmap wants blue, green, red, so the
                // outer samples swap places.
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
            break;
        case Form::Palette: {
            const unsigned bits = l_.index_bits;
            for (unsigned x = 0; x < w; ++x) {
                unsigned index;
                if (bits < 8) {
                    const std::size_t bit = std::size_t(x) * bits;
                    // Indices are packed from the high bit down. For 2-bit indices and x = 5, bit
                    // is 10, so byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
                    index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                } else {
                    index = src[x];
                }
                // The colour map is held by channel, red first, and is read backwards to give the
                // bitmap's blue, green, red order.
                dst[3 * x] = f_.colour_map[2][index];
                dst[3 * x + 1] = f_.colour_map[1][index];
                dst[3 * x + 2] = f_.colour_map[0][index];
            }
            break;
        }
        }
    }

  private:
    const TiffReadFields& f_;
    const Layout& l_;
    std::uint8_t* bits_;
};

// Rows as stored or in PackBits runs; a short row ends the reading and the
// rest of the image stays black.
void read_plain_rows(ByteSource& file, const TiffReadFields& f, const Layout& l,
                     const StripPlan& plan, const std::vector<std::uint32_t>& offsets,
                     DibRows& rows) {
    SourceCursor cursor(file);
    std::vector<std::uint8_t> work(l.file_row);
    for (unsigned k = 0; k < plan.strips; ++k) {
        // Each strip starts at its own offset, so the cursor is moved even when the strips do not
        // follow one another.
        cursor.seek(offsets[k]);
        const unsigned n = plan.rows(k);
        for (unsigned r = 0; r < n; ++r) {
            // Returning here does not fail the conversion: read_dib goes on and delivers the rows
            // stored so far. The photometric value goes to the row reader, and store is therefore
            // told not to invert.
            if (ReadPackBitsRow(cursor, work, f.compression, f.photometric) != l.file_row) return;
            rows.store(plan.first_row(k) + r, work.data(), false);
        }
    }
}

// Does the work for both public overloads. On failure `out` may already name the allocated block,
// so the callers must go by the returned bool and not by `out`.
bool read_dib(ByteSource& file, JpegStripReader* jpeg, const BlockAllocator& allocate,
              std::span<std::uint8_t>& out) {
    TiffReadFields f;
    Layout l;
    if (!ReadTiffDirectory(file, f, false) || !choose_layout(f, l)) return false;
    const unsigned w = f.width, h = f.height;
    if (w == 0 || h == 0) return false;

    const std::uint64_t table_bytes = 4ull * l.colours;
    const std::uint64_t bits_at = sizeof(BITMAPINFOHEADER) + table_bytes;
    // Computed in 64 bits so that large dimensions cannot wrap before the limit check. A grey
    // image of 10 by 2 takes 40 + 1024 + (2 + 1) * 12 = 1100 bytes, the extra row being the spare
    // one.
    const std::uint64_t total = bits_at + (std::uint64_t(h) + 1) * l.dib_row;
    if (total > kMaxBlockBytes) return false;
    std::span<std::uint8_t> dib = allocate(total);
    // An allocator reports failure with an empty or short span; nothing has been written to the
    // block by then.
    if (dib.size() < total) return false;
    out = dib;
    BITMAPINFOHEADER hdr = packed_dib::make_header(static_cast<std::int32_t>(w),
                                                   static_cast<std::int32_t>(h), l.bit_count);
    hdr.biXPelsPerMeter = static_cast<LONG>(f.x_resolution);
    hdr.biYPelsPerMeter = static_cast<LONG>(f.y_resolution);
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    for (unsigned i = 0; i < l.colours; ++i) {
        // A two-entry table becomes black and white (0 and 255), a 256-entry table a ramp in which
        // each index is its own grey.
        const std::uint8_t v =
            l.colours == 2 ? static_cast<std::uint8_t>(i * 255) : static_cast<std::uint8_t>(i);
        std::uint8_t* q = dib.data() + sizeof hdr + 4 * i;
        q[0] = q[1] = q[2] = v;
    }
    DibRows rows(f, l, dib.data() + bits_at);
    const StripPlan plan(f);

    std::vector<std::uint32_t> offsets, counts;
    if (!ReadStripLocations(file, f, offsets, counts)) return false;

    std::vector<std::uint8_t> coded, decoded;
    if (f.compression == kCompressionNone || f.compression == kCompressionPackBits) {
        read_plain_rows(file, f, l, plan, offsets, rows);
    } else if (f.compression == kCompressionLzw) {
        const unsigned step = l.form == Form::Rgb ? 3 : 1;
        // Bilevel rows hold packed bits, not byte samples, so the directory's predictor is ignored
        // and 1, no prediction, is used.
        const std::uint32_t predictor = l.form == Form::Bilevel ? 1 : f.predictor;
        for (unsigned k = 0; k < plan.strips; ++k) {
            const unsigned n = plan.rows(k);
            if (n == 0) continue;
            if (!read_strip_bytes(file, offsets[k], counts[k], coded)) return false;
            // `decoded` is sized for exactly this strip's rows, since the last strip may hold
            // fewer than the others.
            if (!make_block(decoded, std::uint64_t(n) * l.file_row)) return false;
            decode_lzw_rows(coded, decoded, l.file_row, predictor, step);
            // Inversion for photometric 0 happens here, after the predictor has been undone,
            // because the differences were taken on the stored values.
            for (unsigned r = 0; r < n; ++r)
                rows.store(plan.first_row(k) + r, decoded.data() + std::size_t(r) * l.file_row,
                           f.photometric == 0);
        }
    } else if (f.compression == kCompressionJpeg && f.strip_count <= 1 && jpeg) {
        const std::uint32_t samples = l.bit_count == 24 ? 3 : 1;
        std::vector<std::uint8_t> block;
        // The JPEG stream is looked for at its own offset if the directory gives one, otherwise at
        // the strip offset.
        if (jpeg->read_rows(f.jpeg_offset ? f.jpeg_offset : f.strip_offsets,
                            static_cast<std::uint32_t>(l.dib_row), samples,
                            block) == JpegStripReader::Outcome::Image) {
            std::uint8_t* bits = dib.data() + bits_at;
            for (unsigned y = 0; y < h; ++y) {
                const std::size_t at = std::size_t(y) * l.dib_row;
                // A block with too few rows ends the copy at the last complete one. The rows come
                // top-down at the bitmap's stride, so they need only be placed in reverse order.
                if (at + l.dib_row > block.size()) break;
                std::memcpy(bits + std::size_t(h - 1 - y) * l.dib_row, block.data() + at,
                            l.dib_row);
            }
        }
    }
    // Runs on the finished bitmap whatever the compression was. The span covers h rows and leaves
    // out the spare one.
    if (l.form == Form::Grey && (w == 80 || w == 160))
        BrightnessStretch(std::span(dib.data() + bits_at, std::size_t(h) * l.dib_row), l.dib_row, w,
                          h, 20, 20);
    return true;
}

} // namespace

bool ReadTiffToDib(ByteSource& file, std::vector<std::uint8_t>& dib, JpegStripReader* jpeg) {
    std::span<std::uint8_t> out;
    // An empty span from a failed make_block is always smaller than the total, so read_dib stops
    // at its size check.
    const BlockAllocator own = [&dib](std::uint64_t n) {
        return make_block(dib, n) ? std::span<std::uint8_t>(dib) : std::span<std::uint8_t>();
    };
    if (read_dib(file, jpeg, own, out)) return true;
    // A failure can come after the block was filled in part, so the vector is emptied to keep a
    // half-made bitmap from the caller.
    dib.clear();
    return false;
}

std::span<std::uint8_t> ReadTiffToDib(ByteSource& file, const BlockAllocator& allocate,
                                      JpegStripReader* jpeg) {
    std::span<std::uint8_t> out;
    return read_dib(file, jpeg, allocate, out) ? out : std::span<std::uint8_t>();
}

} // namespace radfiles
