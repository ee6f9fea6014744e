/*
 * Writes packed bitmaps as TIFF files, bilevel ones with PackBits and 8-bit ones as LZW
 * radiographs with a thumbnail. DibRowsOf first locates the pixel rows, and both builders then
 * read them through top_row(), which hides whether they are stored bottom-up. A row count of 0
 * marks unusable pixel data, and both builders refuse it.
 */
#include "dib_tiff.h"

#include <algorithm>
#include <cstring>

#include "packbits.h"
#include "packed_dib.h"
#include "radio_file_frame.h"
#include "radio_tiff.h"
#include "tiff_writer.h"

namespace radfiles {

DibRows DibRowsOf(const BITMAPINFOHEADER& h, std::span<const std::uint8_t> block) {
    DibRows r;
    const std::uint64_t at = packed_dib::bits_offset(h);
    if (at > block.size()) return r;
    r.bytes = block.subspan(static_cast<std::size_t>(at));
    r.stride = static_cast<std::size_t>(packed_dib::row_stride(h.biWidth, h.biBitCount));
    r.rows = static_cast<unsigned>(packed_dib::abs_height(h));
    r.bottom_up = h.biHeight > 0;
    // A block too short for all its rows yields none, so top_row() is not led past the end by a
    // truncated bitmap.
    if (std::uint64_t(r.stride) * r.rows > r.bytes.size()) r.rows = 0;
    return r;
}

// A negative resolution means nothing: it is written as none (0) rather
// than wrapping to billions of dots per inch.
std::uint32_t DotsPerInch(std::int32_t pixels_per_metre) {
    if (pixels_per_metre < 0) return 0;
    // 11811 pixels per metre gives 3000121 / 10000 = 300, where plain truncation would give 299.
    // The product needs 64 bits for large inputs.
    return static_cast<std::uint32_t>((std::int64_t(pixels_per_metre) * 254 + 127) / 10000);
}

bool BuildBilevelTiff(const BITMAPINFOHEADER& header, const DibRows& rows,
                      std::vector<std::uint8_t>& file) {
    if (header.biBitCount != 1 || header.biWidth <= 0 || rows.rows == 0) return false;
    // Only the bytes that hold pixels are coded, without the row padding: a width of 9 takes 2
    // bytes.
    const std::size_t row_bytes = (std::size_t(header.biWidth) + 7) / 8;
    file.clear();
    LeWriter out(file);
    write_header(out, 0); // the directory's offset, written last
    for (unsigned y = 0; y < rows.rows; ++y)
        PackBitsEncodeRow(std::span(rows.top_row(y), row_bytes), file);

    // The directory takes 2 + 9 * 12 + 4 = 114 bytes, so the 8-byte resolutions follow at P + 114
    // and P + 122.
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
    write_last_directory(out, entries);
    write_resolutions(out, DotsPerInch(header.biXPelsPerMeter),
                      DotsPerInch(header.biYPelsPerMeter));
    out.patch_u32(4, P);
    return true;
}

RadioInfo DefaultDibRecord(const BITMAPINFOHEADER& header) {
    RadioInfo r{};
    std::memset(r.text1, ' ', sizeof r.text1);
    std::memset(r.text2, ' ', sizeof r.text2);
    r.compression = 5;
    r.gamma = 100;
    r.image_marker = radio_info::kBitmapMarker;
    // The casts keep 16 bits, enough for the sizes up to 32,767 that BuildGreyDibRadio accepts.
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
    const unsigned W = static_cast<unsigned>(rows.stride), H = rows.rows;
    unsigned rps = (record.height > 480 ? 16384 : 8192) / width;
    // A width of 1000 and a record height of 800 give 16 rows per strip. A width above the byte
    // budget divides to 0, which the clamp raises to 1.
    rps = std::clamp(rps, 1u, H);

    file.reserve(std::size_t(W) * H / 2 + 16384);
    RadioFileFrame frame(file);
    frame.resolutions(DotsPerInch(header.biXPelsPerMeter), DotsPerInch(header.biYPelsPerMeter));
    frame.records(path, MakeModelRecord(record), MakeRecordOf(record, {'C', '-', 'I', true, true}));
    const StripTable strips = AppendDifferencedLzwStrips(
        file, H, rps, width, 1, [&](unsigned first, unsigned n, std::span<std::uint8_t> strip) {
            for (unsigned r = 0; r < n; ++r)
                std::memcpy(strip.data() + std::size_t(r) * width, rows.top_row(first + r), width);
        });
    frame.strip_tables(strips);
    frame.set(kTagImageWidth, 1, width);
    frame.set(kTagImageLength, 1, H);
    frame.set(kTagCompression, 1, 5);
    frame.set(kTagRowsPerStrip, 1, rps);
    frame.finish();

    // The thumbnail: the bitmap's proportions kept across its width, a band
    // centred in height taken.
    const ThumbSize ts = width > H ? ThumbSize{100, 80} : ThumbSize{80, 100};
    // The strip offset P + 66 skips this directory: 2 + 5 * 12 + 4 bytes.
    const std::uint32_t P = frame.link_second_directory();
    const IfdEntry thumb_ifd[5] = {
        {kTagNewSubfileType, kTypeLong, 1, 0},       {kTagImageWidth, kTypeShort, 1, ts.width},
        {kTagImageLength, kTypeShort, 1, ts.height}, {kTagBitsPerSample, kTypeShort, 1, 8},
        {kTagStripOffsets, kTypeLong, 1, P + 66},
    };
    LeWriter& out = frame.out();
    write_last_directory(out, thumb_ifd);
    const std::uint64_t H2 = (std::uint64_t(H) + 1) & ~std::uint64_t(1);
    // S is the height of the whole scaled bitmap, at least the thumbnail's own. At stride 400 and
    // height 600, S is 600 * 80 / 400 = 120, and the middle 100 lines are taken, from row 54 to
    // row 549.
    const std::uint64_t S = std::max<std::uint64_t>(H2 * ts.width / W, ts.height);
    for (unsigned j = 0; j < ts.height; ++j) {
        // H2 rounds an odd height up, so the scaled row can reach H; the limit of H - 1 keeps the
        // subtraction below from wrapping.
        const std::uint64_t from_bottom =
            std::min<std::uint64_t>(H - 1, ((S - ts.height) / 2 + ts.height - 1 - j) * H2 / S);
        const std::uint8_t* src = rows.top_row(static_cast<unsigned>(H - 1 - from_bottom));
        for (unsigned x = 0; x < ts.width; ++x) out.u8(src[std::uint64_t(x) * W / ts.width]);
    }
    return true;
}

} // namespace radfiles
