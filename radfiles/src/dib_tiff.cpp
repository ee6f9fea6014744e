/*
 * Builds complete TIFF files in memory from the rows of a packed bitmap. DibRowsOf first turns
 * header and block into a checked row view, which the bilevel or the grey builder then reads from
 * the top down. The bilevel file has its directory after the pixels; the grey radiograph starts
 * with a provisional directory, patched once the strips are coded, and ends with a thumbnail. Both
 * builders refuse unsuitable input before touching `file`, and the rows must not view that same
 * vector, because it is cleared before they are read.
 */
#include "dib_tiff.h"

#include <algorithm>
#include <cstring>

#include "lzw_codec.h"
#include "packbits.h"
#include "packed_dib.h"
#include "radio_tiff.h"
#include "tiff_writer.h"

namespace radfiles {

// Locates the pixels behind header and colour table and checks that they fit in the block.
DibRows DibRowsOf(const BITMAPINFOHEADER& h, std::span<const std::uint8_t> block) {
    DibRows r;
    const std::uint64_t at = packed_dib::bits_offset(h);
    if (at > block.size()) return r;
    r.bytes = block.subspan(static_cast<std::size_t>(at));
    r.stride = static_cast<std::size_t>(packed_dib::row_stride(h.biWidth, h.biBitCount));
    r.rows = static_cast<unsigned>(packed_dib::abs_height(h));
    // A positive height means that the bitmap's rows are stored from the bottom up.
    r.bottom_up = h.biHeight > 0;
    // If the block is too short for all its rows, the count becomes 0, which both builders reject.
    if (std::uint64_t(r.stride) * r.rows > r.bytes.size()) r.rows = 0;
    return r;
}

// An inch is 0.0254 m, hence 254 / 10000. Adding 127 makes up for metric values that were rounded
// down: 3937 per metre gives 1000125 / 10000 = 100, where plain truncation would give 99. The
// 64-bit product cannot overflow.
std::uint32_t DotsPerInch(std::int32_t pixels_per_metre) {
    return static_cast<std::uint32_t>((std::int64_t(pixels_per_metre) * 254 + 127) / 10000);
}

// Lays the file out as header, one strip of PackBits rows from offset 8, directory, then the two
// resolutions.
bool BuildBilevelTiff(const BITMAPINFOHEADER& header, const DibRows& rows,
                      std::vector<std::uint8_t>& file) {
    if (header.biBitCount != 1 || header.biWidth <= 0 || rows.rows == 0) return false;
    // Leaves out the bitmap's row padding: a width of 10 gives 2 bytes, not 4.
    const std::size_t row_bytes = (std::size_t(header.biWidth) + 7) / 8;
    file.clear();
    LeWriter out(file);
    out.u8('I');
    out.u8('I');
    out.u16(42);
    out.u32(0); // IFD offset, written last
    // Each row is coded on its own and appended to the same vector that `out` writes to, so
    // out.pos() afterwards is the end of the strip.
    for (unsigned y = 0; y < rows.rows; ++y)
        PackBitsEncodeRow(std::span(rows.top_row(y), row_bytes), file);

    // The directory starts here and takes 2 + 9 * 12 + 4 = 114 bytes, which puts the resolutions
    // at P + 114 and P + 122. Adding an entry moves both by 12.
    const std::uint32_t P = out.pos();
    const IfdEntry entries[9] = {
        {kTagNewSubfileType, kTypeLong, 1, 0},
        {kTagImageWidth, kTypeLong, 1, static_cast<std::uint32_t>(header.biWidth)},
        {kTagImageLength, kTypeLong, 1, rows.rows},
        {kTagBitsPerSample, kTypeShort, 1, 1},
        {kTagCompression, kTypeShort, 1, 32773},
        {kTagPhotometric, kTypeShort, 1, 1},
        {kTagStripOffsets, kTypeLong, 1, 8},
        {kTagXResolution, kTypeRational, 1, P + 114},
        {kTagYResolution, kTypeRational, 1, P + 122},
    };
    out.u16(9);
    write_entries(out, entries);
    out.u32(0);                                   // no further directory
    out.u32(DotsPerInch(header.biXPelsPerMeter)); // XResolution
    out.u32(1);
    out.u32(DotsPerInch(header.biYPelsPerMeter)); // YResolution
    out.u32(1);
    out.patch_u32(4, P);
    return true;
}

// A blank record for a bitmap that has none: texts filled with spaces, other fields zero unless
// set here.
RadioInfo DefaultDibRecord(const BITMAPINFOHEADER& header) {
    RadioInfo r{};
    std::memset(r.text1, ' ', sizeof r.text1);
    std::memset(r.text2, ' ', sizeof r.text2);
    r.compression = 5;
    r.gamma = 100;
    r.image_marker = radio_info::kBitmapMarker;
    // The 16-bit casts lose nothing for images that BuildGreyDibRadio accepts, as it refuses sides
    // above 0x7FFF.
    r.width = static_cast<std::uint16_t>(header.biWidth);
    r.height = static_cast<std::uint16_t>(packed_dib::abs_height(header));
    return r;
}

bool BuildGreyDibRadio(std::string_view path, const BITMAPINFOHEADER& header, const DibRows& rows,
                       const RadioInfo& record, std::vector<std::uint8_t>& file) {
    if (header.biBitCount != 8 || header.biWidth <= 0 || header.biWidth > 0x7FFF ||
        rows.rows == 0 || rows.rows > 0x7FFF)
        return false;
    const auto width = static_cast<unsigned>(header.biWidth); // the record's width
    // W is the padded row length in the bitmap, while `width` counts real pixels; the strips use
    // `width`.
    const unsigned W = static_cast<unsigned>(rows.stride), H = rows.rows;
    // Strips aim at 16384 or 8192 bytes before coding. For 500 by 600 pixels and a record height
    // of 600 that is 32 rows, so 19 strips, the last with 24 rows. The clamp keeps at least one
    // row when the width exceeds the target.
    unsigned rps = (record.height > 480 ? 16384 : 8192) / width;
    rps = std::clamp(rps, 1u, H);
    const unsigned strips = (H + rps - 1) / rps;
    const auto L = static_cast<std::uint32_t>(path.size());

    // The 32 bytes are two of tooth and 15 from each text.
    Record32 model{};
    model[0] = static_cast<std::uint8_t>(record.tooth[0]);
    model[1] = static_cast<std::uint8_t>(record.tooth[1]);
    std::memcpy(model.data() + 2, record.text1, 15);
    std::memcpy(model.data() + 17, record.text2, 15);
    Record32 make{};
    make[0] = 'C';
    make[1] = '-';
    make[2] = 'I';
    store_le16(make.data() + 3, static_cast<std::uint16_t>(record.gamma));
    // Without the bitmap marker, bytes 5 and 6 stay zero.
    if (record.image_marker == radio_info::kBitmapMarker) {
        make[5] = static_cast<std::uint8_t>(record.brightness);
        make[6] = static_cast<std::uint8_t>(record.contrast);
    }
    make[7] = record.display_flags;
    make[8] = record.level;

    file.clear();
    // Only an estimate to save reallocations; the vector still grows if the coded data needs more.
    file.reserve(std::size_t(W) * H / 2 + 16384);
    LeWriter out(file);
    RadioIfd ifd = kRadioIfdTemplate;
    out.u8('I');
    out.u8('I');
    out.u16(42);
    out.u32(8);
    out.u16(20);
    const std::uint32_t entries_at = out.pos();
    // Reserves the space with template values; the real ones are known only after the strips. The
    // directory ends at 8 + 2 + 20 * 12 + 4 = 254, and the fixed offsets set further down count on
    // the writes that follow keeping this order.
    write_entries(out, ifd);
    const std::uint32_t next_ifd_at = out.pos();
    out.u32(0);                                   // thumbnail directory, patched
    out.u32(DotsPerInch(header.biXPelsPerMeter)); // XResolution
    out.u32(1);
    out.u32(DotsPerInch(header.biYPelsPerMeter)); // YResolution
    out.u32(1);
    out.text(path);   // DocumentName
    out.bytes(model); // Model
    out.bytes(make);  // Make

    std::vector<std::uint32_t> offsets(strips), lengths(strips);
    std::vector<std::uint8_t> work(std::size_t(width) * rps);
    for (unsigned k = 0; k < strips; ++k) {
        const unsigned first = k * rps;
        const unsigned n = std::min(rps, H - first);
        // Packs the strip top-down without row padding, whatever the bitmap's own row order.
        for (unsigned r = 0; r < n; ++r)
            std::memcpy(work.data() + std::size_t(r) * width, rows.top_row(first + r), width);
        const std::size_t bytes = std::size_t(n) * width;
        // Must precede the coding, as the template's Predictor of 2 tells readers to undo it.
        DifferenceRows(std::span(work.data(), bytes), width);
        const std::size_t at = file.size();
        // Makes room for the worst case, codes straight into the file and then cuts off the unused
        // part. The resize may move the buffer, so the pointer is taken after it.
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

    set_entry(ifd, kTagImageWidth, 1, width);
    set_entry(ifd, kTagImageLength, 1, H);
    set_entry(ifd, kTagCompression, 1, 5);
    // Resolutions take 254 to 269, so the path starts at 270, the 32-byte Model follows its L
    // bytes, and Make comes 32 later.
    set_entry(ifd, kTagDocumentName, L, 270);
    set_entry(ifd, kTagModel, 32, 270 + L);
    set_entry(ifd, kTagMake, 32, 302 + L);
    set_entry(ifd, kTagRowsPerStrip, 1, rps);
    // A single LONG is stored in the entry itself, so one strip needs no table offset. With 19
    // strips the byte counts start 76 bytes after the offsets.
    if (strips == 1) {
        set_entry(ifd, kTagStripOffsets, 1, offsets[0]);
        set_entry(ifd, kTagStripByteCounts, 1, lengths[0]);
    } else {
        set_entry(ifd, kTagStripOffsets, strips, tables_at);
        set_entry(ifd, kTagStripByteCounts, strips, tables_at + 4 * strips);
    }
    set_entry(ifd, kTagXResolution, 1, 254);
    set_entry(ifd, kTagYResolution, 1, 262);
    patch_entries(file, entries_at, ifd);

    // The thumbnail: the bitmap's proportions kept across its width, a band
    // centred in height taken.
    const ThumbSize ts = width > H ? ThumbSize{100, 80} : ThumbSize{80, 100};
    const std::uint32_t P = out.pos();
    out.patch_u32(next_ifd_at, P);
    // The directory takes 2 + 5 * 12 + 4 = 66 bytes, so the pixels written right after it begin at
    // P + 66.
    const IfdEntry thumb_ifd[5] = {
        {kTagNewSubfileType, kTypeLong, 1, 0},       {kTagImageWidth, kTypeShort, 1, ts.width},
        {kTagImageLength, kTypeShort, 1, ts.height}, {kTagBitsPerSample, kTypeShort, 1, 8},
        {kTagStripOffsets, kTypeLong, 1, P + 66},
    };
    out.u16(5);
    write_entries(out, thumb_ifd);
    out.u32(0);
    const std::uint64_t H2 = (std::uint64_t(H) + 1) & ~std::uint64_t(1);
    // S is the image's height scaled to the thumbnail's width, but never less than the thumbnail's
    // height; a flatter image is stretched to fill it.
    const std::uint64_t S = std::max<std::uint64_t>(H2 * ts.width / W, ts.height);
    for (unsigned j = 0; j < ts.height; ++j) {
        // Skips half the surplus at each end. For 600 by 800, S is 106 and 3 scaled rows are
        // skipped: j = 0 gives 102 * 800 / 106 = 769 from the bottom, row 30 from the top. The
        // minimum matters for odd heights, where H2 is H + 1.
        const std::uint64_t from_bottom =
            std::min<std::uint64_t>(H - 1, ((S - ts.height) / 2 + ts.height - 1 - j) * H2 / S);
        const std::uint8_t* src = rows.top_row(static_cast<unsigned>(H - 1 - from_bottom));
        for (unsigned x = 0; x < ts.width; ++x) out.u8(src[std::uint64_t(x) * W / ts.width]);
    }
    return true;
}

} // namespace radfiles
