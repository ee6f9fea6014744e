/*
 * Builds a complete little-endian TIFF in memory from rows of one byte per pixel. BuildRadioTiff
 * drives the work: it writes the main directory as a placeholder, appends the resolutions, texts,
 * LZW strips and drawing block while noting where each one lands, and then rewrites the directory
 * in place with those offsets. A second directory follows, with a small uncompressed picture
 * sampled by MakeSmallRadio from the same source rows. The order of the appends fixes the layout,
 * so a new block must be appended before the entry that points to it is set.
 */
#include "radio_tiff.h"

#include <algorithm>
#include <cstring>

#include "lzw_codec.h"
#include "tiff_writer.h"

namespace radfiles {

// The two bytes of tooth and 15 bytes from each text fill the record exactly: 2 + 15 + 15 = 32.
// The copies have a fixed length, so a text that uses all 15 bytes has no terminating zero here.
Record32 MakeModelRecord(const RadioInfo& r) {
    Record32 m{};
    m[0] = static_cast<std::uint8_t>(r.tooth[0]);
    m[1] = static_cast<std::uint8_t>(r.tooth[1]);
    std::memcpy(m.data() + 2, r.text1, 15);
    std::memcpy(m.data() + 17, r.text2, 15);
    return m;
}

// Bytes that are not set stay zero: brightness and contrast unless the record carries the bitmap
// marker, and the level unless full_record is set.
Record32 MakeRadioMakeRecord(const RadioInfo& r, bool full_record) {
    Record32 m{};
    m[0] = 'C';
    m[1] = '-';
    // The top bit is set whatever the orientation, so 2 becomes 0x82. The still record has 'I'
    // (0x49) in this place, with that bit clear.
    m[2] = static_cast<std::uint8_t>(r.orientation | 0x80);
    store_le16(m.data() + 3, static_cast<std::uint16_t>(r.gamma));
    if (r.image_marker == radio_info::kBitmapMarker) {
        m[5] = static_cast<std::uint8_t>(r.brightness);
        m[6] = static_cast<std::uint8_t>(r.contrast);
    }
    m[7] = r.display_flags;
    if (full_record) m[8] = r.level;
    return m;
}

// Aims at 8 KB of pixels in a strip, or 16 KB for images taller than 480 rows: a stride of 640
// gives 12 rows at height 480 and 25 at height 481. A stride above the target divides to 0 and is
// raised to 1. The stride must not be zero.
unsigned RadioRowsPerStrip(unsigned stride, unsigned height) {
    unsigned r = 8192 / stride;
    if (height > 480) r = 16384 / stride;
    return std::clamp(r, 1u, std::max(height, 1u));
}

// Picks the nearest source pixel without averaging. v is the height the whole image would have at
// the thumbnail's width, and the middle th rows of it are kept. For a 400 x 400 image and a 100 x
// 50 thumbnail v is 100, so 25 rows are skipped and the source rows run from 100 to 296. If v is
// less than th, the image is stretched in height instead. Height and stride must not be zero.
void MakeSmallRadio(std::span<const std::uint8_t> pixels, unsigned height, unsigned stride,
                    std::span<std::uint8_t> thumb, ThumbSize size, bool bottom_up) {
    const std::uint64_t tw = size.width, th = size.height;
    const std::uint64_t h2 = (height + 1) & ~1u;
    std::uint64_t v = h2 * tw / stride;
    if (v < th) v = th;
    for (std::uint64_t y = 0; y < th; ++y) {
        std::uint64_t row = ((v - th) / 2 + y) * h2 / v;
        // h2 rounds an odd height up, so the last row can fall one past the image: height 5 with v
        // and th both 6 gives row 5, which is held at 4.
        row = std::min<std::uint64_t>(row, height - 1);
        if (bottom_up) row = height - 1 - row;
        const std::uint8_t* src = pixels.data() + row * stride;
        std::uint8_t* dst = thumb.data() + y * tw;
        for (std::uint64_t x = 0; x < tw; ++x) dst[x] = src[x * stride / tw];
    }
}

// Returns the length of the appended block: 16 signature bytes, 2 for the count, then the objects.
// Two objects of 10 and 14 bytes give 42. The count is written as passed in, so the caller keeps
// it in step with the objects.
std::uint32_t AppendFreeDrawBlock(std::vector<std::uint8_t>& out, std::uint16_t count,
                                  std::span<const std::span<const std::uint8_t>> objects) {
    LeWriter w(out);
    const std::uint32_t start = w.pos();
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(kFreeDrawSignature), 16));
    w.u16(count);
    for (auto object : objects) w.bytes(object);
    return w.pos() - start;
}

bool BuildRadioTiff(const RadioTiffSource& src, std::vector<std::uint8_t>& file) {
    const unsigned w = src.width, h = src.height;
    if (w == 0 || h == 0) return false;
    const unsigned stride = stride_of(w);
    // The product is taken in 64 bits so that a large size cannot wrap and pass the test. Up to
    // here the caller's vector is untouched.
    if (src.pixels.size() < std::uint64_t(stride) * h) return false;
    const unsigned rows = RadioRowsPerStrip(stride, h);
    const unsigned strips = (h + rows - 1) / rows;
    const auto L = static_cast<std::uint32_t>(src.document_name.size());

    file.clear();
    file.reserve(std::size_t(stride) * h / 2 + 16384);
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
    const std::uint32_t xres_at = out.pos();
    out.u32(src.xdpi); // XResolution
    out.u32(1);
    const std::uint32_t yres_at = out.pos();
    out.u32(src.ydpi); // YResolution
    out.u32(1);
    const std::uint32_t name_at = out.pos();
    out.text(src.document_name); // DocumentName, no terminating zero
    const std::uint32_t model_at = out.pos();
    out.bytes(src.model); // Model
    const std::uint32_t make_at = out.pos();
    out.bytes(src.make); // Make

    // Strips: rows copied, differenced and coded one strip at a time.
    std::vector<std::uint32_t> offsets(strips), lengths(strips);
    std::vector<std::uint8_t> work(std::size_t(rows) * stride);
    for (unsigned k = 0; k < strips; ++k) {
        const unsigned first = k * rows;
        const unsigned n = std::min(rows, h - first);
        const std::size_t bytes = std::size_t(n) * stride;
        // Strips are stored from the top row down, so a bottom-up source is copied row by row in
        // reverse.
        if (src.bottom_up) {
            for (unsigned r = 0; r < n; ++r)
                std::memcpy(work.data() + std::size_t(r) * stride,
                            src.pixels.data() + std::size_t(h - 1 - (first + r)) * stride, stride);
        } else {
            std::memcpy(work.data(), src.pixels.data() + std::size_t(first) * stride, bytes);
        }
        // Differencing changes the bytes in place, which is why it works on the copy and not on
        // the caller's pixels.
        DifferenceRows(std::span(work.data(), bytes), stride);
        const std::size_t at = file.size();
        // The file grows by the worst case, the strip is coded straight into it, and the excess is
        // cut off. Pointers into the file are taken after each resize because the resize may move
        // its storage.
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

    std::uint32_t free_at = 0, free_bytes = 0;
    if (src.drawing_count != 0) {
        free_at = out.pos();
        free_bytes = AppendFreeDrawBlock(file, src.drawing_count, src.drawing_objects);
    }

    // The stored width is the stride, since the strips hold whole rows with their padding.
    set_entry(ifd, kTagImageWidth, 1, stride);
    set_entry(ifd, kTagImageLength, 1, h);
    set_entry(ifd, kTagCompression, 1, 5);
    set_entry(ifd, kTagDocumentName, L, name_at);
    set_entry(ifd, kTagMake, 32, make_at);
    set_entry(ifd, kTagModel, 32, model_at);
    set_entry(ifd, kTagRowsPerStrip, 1, rows);
    // A single offset or length fits in the entry itself; several are reached through the tables,
    // lengths after the offsets at 4 bytes each.
    if (strips == 1) {
        set_entry(ifd, kTagStripOffsets, 1, offsets[0]);
        set_entry(ifd, kTagStripByteCounts, 1, lengths[0]);
    } else {
        set_entry(ifd, kTagStripOffsets, strips, tables_at);
        set_entry(ifd, kTagStripByteCounts, strips, tables_at + 4 * strips);
    }
    set_entry(ifd, kTagXResolution, 1, xres_at);
    set_entry(ifd, kTagYResolution, 1, yres_at);
    set_entry(ifd, kTagFreeOffsets, 1, free_at);
    set_entry(ifd, kTagFreeByteCounts, 1, free_bytes);
    patch_entries(file, entries_at, ifd);

    // IFD1: the thumbnail, uncompressed, after its directory.
    const std::uint32_t P = out.pos();
    out.patch_u32(next_ifd_at, P);
    const ThumbSize ts = SmallRadioSize(w, h);
    // The directory takes 2 bytes for its count, 10 entries of 12 and 4 for the next offset, 126
    // in all, so the pixels start at P + 126. Adding an entry moves that offset by 12.
    const IfdEntry thumb_ifd[10] = {
        {kTagNewSubfileType, kTypeLong, 1, 1},
        {kTagImageWidth, kTypeShort, 1, ts.width},
        {kTagImageLength, kTypeShort, 1, ts.height},
        {kTagBitsPerSample, kTypeShort, 1, 8},
        {kTagCompression, kTypeShort, 1, 1},
        {kTagPhotometric, kTypeShort, 1, 1},
        {kTagStripOffsets, kTypeLong, 1, P + 126},
        {kTagSamplesPerPixel, kTypeShort, 1, 1},
        {kTagRowsPerStrip, kTypeShort, 1, ts.height},
        {kTagStripByteCounts, kTypeLong, 1, ts.width * ts.height},
    };
    out.u16(10);
    write_entries(out, thumb_ifd);
    out.u32(0); // no further directory
    const std::size_t thumb_at = file.size();
    file.resize(thumb_at + std::size_t(ts.width) * ts.height);
    MakeSmallRadio(src.pixels, h, stride, std::span(file.data() + thumb_at, file.size() - thumb_at),
                   ts, src.bottom_up);
    return true;
}

} // namespace radfiles
