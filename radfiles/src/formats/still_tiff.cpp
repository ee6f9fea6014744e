/*
 * Writes and reads RGB stills and makes their 140 x 100 thumbnails. BuildStillTiff follows the
 * layout of the grey radiograph: frame, records, strips, tables, then a second directory with an
 * uncompressed thumbnail. Source rows are reached through top_row, which hides whether they are
 * stored bottom up, and blue-first bitmap pixels are swapped on the way into the file. Both
 * thumbnail makers trust the size check in StillPixelsHold, so it has to pass before they run.
 * ReadStillImage goes the other way and gives back rows padded to 4 bytes.
 */
#include "still_tiff.h"

#include <algorithm>
#include <cstring>

#include "image_ops.h"
#include "packbits.h"
#include "radio_file_frame.h"
#include "strip_reader.h"
#include "tiff_directory.h"
#include "tiff_writer.h"

namespace radfiles {

namespace {

constexpr std::uint16_t kPhotometricRgb = 2;

// Row y of the image, counted from the top.
const std::uint8_t* top_row(const StillPixels& p, unsigned y) {
    // The flip counts from the stored rows, not from the image height. When more rows are stored
    // than the image uses, bottom-up sources therefore lose their lowest rows, just as top-down
    // ones do.
    const unsigned stored = p.bottom_up ? p.rows - 1 - y : y;
    return p.bytes.data() + std::size_t(stored) * p.stride;
}

// Copies one row as red, green, blue.
void copy_rgb_row(const StillPixels& p, unsigned y, unsigned width, std::uint8_t* dst) {
    const std::uint8_t* src = top_row(p, y);
    // Bitmap sources hold blue, green, red and need the swap. Either way just the pixels are
    // copied, so the source's row padding does not reach the strips.
    if (!p.from_bitmap) {
        std::memcpy(dst, src, std::size_t(width) * 3);
        return;
    }
    for (unsigned x = 0; x < width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

void stretched_thumbnail(const StillPixels& p, unsigned w, unsigned h, std::uint8_t* thumb) {
    for (unsigned y = 0; y < kStillThumbHeight; ++y) {
        // Nearest sampling without regard to shape: at 640 x 480 the last thumbnail row takes
        // source row 475 and the last column takes column 635. The bytes are copied in order
        // because this path is for sources that are already red first.
        const std::uint8_t* src = top_row(p, static_cast<unsigned>(std::uint64_t(y) * h / 100));
        std::uint8_t* dst = thumb + std::size_t(y) * kStillThumbWidth * 3;
        for (unsigned x = 0; x < kStillThumbWidth; ++x)
            std::memcpy(dst + 3 * x, src + 3 * (std::uint64_t(x) * w / 140), 3);
    }
}

// Centred on black: side margins for images narrower than 1.4:1, top and
// bottom margins for wider ones (margins truncated toward zero).
void fitted_thumbnail(const StillPixels& p, unsigned w, unsigned h, std::uint8_t* thumb) {
    // A 640 x 480 image gives 70 - 66.7, so m is 3 and the picture is 134 columns wide. A 1920 x
    // 1080 one gives 50 - 39.4, so t is 10 and 80 rows are used. However extreme the shape, m
    // stays at most 69 and t at most 49, which leaves a band of at least 2 and keeps the divisions
    // below from dividing by zero.
    const double q = double(w) / double(h);
    unsigned m = 0, t = 0;
    if (q < 1.4)
        m = static_cast<unsigned>(70.0 - 50.0 * w / h);
    else if (q > 1.4)
        t = static_cast<unsigned>(50.0 - 70.0 * h / w);
    const std::uint64_t band_rows = 100 - 2 * t, band_cols = 140 - 2 * m;
    for (unsigned y = t; y < 100 - t; ++y) {
        const auto row = static_cast<unsigned>(std::uint64_t(y - t) * h / band_rows);
        const std::uint8_t* src = top_row(p, row);
        std::uint8_t* dst = thumb + (std::size_t(y) * kStillThumbWidth + m) * 3;
        for (unsigned x = m; x < 140 - m; ++x, dst += 3) {
            const std::uint8_t* px = src + 3 * (std::uint64_t(x - m) * w / band_cols);
            // This path serves bitmap sources, so blue and red change places here as in
            // copy_rgb_row.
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
        // Rows in the file are packed without padding. On a short read the remaining rows are left
        // as the block was made, and the image still counts as read.
        if (file.read_at(at, row) != row.size()) return; // the image ends early
        std::uint8_t* dst = block.data() + std::size_t(y) * stride;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned v = load_le16(row.data() + 2 * x);
            // The casts keep the low 8 bits, which cuts off the neighbouring colour's bits. 0xFFFF
            // gives 31 x 8 = 248 for red, 8188 cut to 252 for green, and 248 for blue, so full
            // white comes out slightly below 255.
            dst[3 * x] = static_cast<std::uint8_t>((v >> 11) * 8);
            dst[3 * x + 1] = static_cast<std::uint8_t>((v >> 5) * 4);
            dst[3 * x + 2] = static_cast<std::uint8_t>(v * 8);
        }
    }
}

} // namespace

bool StillPixelsHold(const StillPixels& p, unsigned width, unsigned height) {
    // The last row needs its pixels but not its padding: 2 rows of 3 pixels with a stride of 12
    // need 12 + 9 = 21 bytes. The height must be at least 1, or a source without rows would wrap
    // in the subtraction; callers test for zero first.
    const std::uint64_t row = std::uint64_t(width) * 3;
    return p.rows >= height && p.stride >= row &&
           std::uint64_t(p.rows - 1) * p.stride + row <= p.bytes.size();
}

Record32 MakeStillMakeRecord(const RadioInfo& r) {
    // The letter takes the place of the orientation byte, so a still's orientation is not stored,
    // and neither is the level.
    return MakeRecordOf(r, {'C', '-', 'I', true, false});
}

unsigned StillRowsPerStrip(unsigned width, unsigned height) {
    // A width of 640 gives 16384 / 1920 = 8 rows. Rows longer than 16384 bytes divide to 0 and are
    // raised to one row per strip.
    const unsigned r = width ? 16384 / (3 * width) : 1;
    return std::clamp(r, 1u, std::max(height, 1u));
}

void MakeStillThumbnail(const StillPixels& p, unsigned w, unsigned h,
                        std::span<std::uint8_t> thumb) {
    // Bad input leaves the thumbnail bytes untouched and is not reported.
    if (thumb.size() < kStillThumbBytes || w == 0 || h == 0 || !StillPixelsHold(p, w, h)) return;
    // The fitted picture does not write its margins, so their black comes from this fill.
    std::fill_n(thumb.begin(), kStillThumbBytes, 0);
    if (p.from_bitmap)
        fitted_thumbnail(p, w, h, thumb.data());
    else
        stretched_thumbnail(p, w, h, thumb.data());
}

bool BuildStillTiff(const StillSource& src, std::vector<std::uint8_t>& file) {
    const unsigned w = src.width, h = src.height;
    // The zero tests must stand before StillPixelsHold, which relies on a non-zero height.
    if (w == 0 || h == 0 || !StillPixelsHold(src.pixels, w, h)) return false;
    const std::size_t row = std::size_t(w) * 3;
    const unsigned rows = StillRowsPerStrip(w, h);

    // Half the raw size is an estimate for the coded strips, not a limit; the file grows further
    // if they need more.
    file.reserve(row * h / 2 + kStillThumbBytes + 4096);
    RadioFileFrame frame(file);
    frame.records(src.document_name, src.model, src.make);
    frame.rgb_bits_per_sample();
    const StripTable strips = AppendDifferencedLzwStrips(
        file, h, rows, row, 3, [&](unsigned first, unsigned n, std::span<std::uint8_t> strip) {
            for (unsigned r = 0; r < n; ++r)
                copy_rgb_row(src.pixels, first + r, w, strip.data() + std::size_t(r) * row);
        });
    frame.strip_tables(strips);
    // Strip rows here are exactly 3 bytes per pixel without padding, so the true width is stored,
    // unlike in the grey file.
    frame.set(kTagImageWidth, 1, w);
    frame.set(kTagImageLength, 1, h);
    frame.set(kTagCompression, 1, 5);
    frame.set(kTagPhotometric, 1, kPhotometricRgb);
    frame.set(kTagSamplesPerPixel, 1, 3);
    frame.set(kTagRowsPerStrip, 1, rows);
    frame.finish();

    // IFD1: the thumbnail, one uncompressed strip. Its entries keep the
    // order stills have always had (277 before 273).
    const std::uint32_t P = frame.link_second_directory();
    // The directory takes 2 + 7 x 12 + 4 = 90 bytes. Three 16-bit sample sizes do not fit in an
    // entry's 4-byte value, so they sit at P + 90 and take 6 bytes, which puts the pixels at P +
    // 96. Both offsets change if an entry is added.
    const IfdEntry thumb_ifd[7] = {
        {kTagNewSubfileType, kTypeLong, 1, 0},
        {kTagImageWidth, kTypeShort, 1, kStillThumbWidth},
        {kTagImageLength, kTypeShort, 1, kStillThumbHeight},
        {kTagBitsPerSample, kTypeShort, 3, P + 90},
        {kTagPhotometric, kTypeShort, 1, kPhotometricRgb},
        {kTagSamplesPerPixel, kTypeShort, 1, 3},
        {kTagStripOffsets, kTypeLong, 1, P + 96},
    };
    write_last_directory(frame.out(), thumb_ifd);
    // Has to come directly after the directory and before the pixels, since the offsets above
    // count on it.
    write_rgb_bits_per_sample(frame.out()); // the thumbnail's
    const std::size_t thumb_at = file.size();
    file.resize(thumb_at + kStillThumbBytes);
    MakeStillThumbnail(src.pixels, w, h, std::span(file.data() + thumb_at, kStillThumbBytes));
    return true;
}

bool ReadStillImage(ByteSource& file, PixelBlock& out) {
    TiffReadFields f;
    if (!ReadTiffDirectory(file, f, false) || f.photometric != kPhotometricRgb) return false;
    if (f.width == 0 || f.height == 0) return false;
    const unsigned w = f.width, h = f.height;
    const std::size_t row = std::size_t(w) * 3;
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> block;
    if (!make_block(block, std::uint64_t(h) * stride)) return false;

    // A lone uncompressed strip with 16 bits per sample is taken as one 16-bit word per pixel, and
    // its strip offset is the data's own position. Everything else goes through the common strip
    // reader.
    if (f.strip_count <= 1 && f.compression == kCompressionNone && f.bits_per_sample == 16)
        read_rgb565_rows(file, f.strip_offsets, w, h, block, stride);
    else if (!ReadImageStrips(file, f, block, stride, row, 3, {}))
        return false;
    out.pixels = std::move(block);
    out.data = out.pixels;
    out.width = w;
    out.height = h;
    out.samples = 3;
    return true;
}

} // namespace radfiles
