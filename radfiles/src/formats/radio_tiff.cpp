/*
 * Builds a grey radiograph file in memory and the records and drawings block that go into it.
 * BuildRadioTiff checks its source, then appends front to back: frame, resolutions, records, LZW
 * strips, strip tables, drawings, and last a second directory with the thumbnail. Offsets are
 * taken from the growing file, so the order of the appends is part of the layout, and entries must
 * be set before the frame is finished. The record builders mirror the Apply functions of the info
 * reader, so a byte moved in one has to move in the other.
 */
#include "radio_tiff.h"

#include <algorithm>
#include <cstring>

#include "lzw_codec.h"
#include "radio_file_frame.h"
#include "tiff_writer.h"

namespace radfiles {

// Bytes 0 and 1 are the tooth digits, 2 to 16 the first text and 17 to 31 the second, which fills
// the record with no room for terminators.
Record32 MakeModelRecord(const RadioInfo& r) {
    Record32 m{};
    m[0] = static_cast<std::uint8_t>(r.tooth[0]);
    m[1] = static_cast<std::uint8_t>(r.tooth[1]);
    std::memcpy(m.data() + 2, r.text1, 15);
    std::memcpy(m.data() + 17, r.text2, 15);
    return m;
}

Record32 MakeRecordOf(const RadioInfo& r, const MakeRecordLayout& layout) {
    Record32 m{};
    m[0] = static_cast<std::uint8_t>(layout.first);
    m[1] = static_cast<std::uint8_t>(layout.second);
    // Orientation 3 is stored as 0x83; bit 7 tells a reader that the byte is an orientation and
    // not a letter.
    m[2] = layout.third ? static_cast<std::uint8_t>(layout.third)
                        : static_cast<std::uint8_t>(r.orientation | 0x80);
    store_le16(m.data() + 3, static_cast<std::uint16_t>(r.gamma));
    // For other records bytes 5 and 6 stay zero. Byte 5 matters beyond brightness:
    // MakeRecordAsksHalfTurn wants it zero, so a record with a non-zero brightness does not ask
    // for the turn.
    if (layout.adjustments && r.image_marker == radio_info::kBitmapMarker) {
        m[5] = static_cast<std::uint8_t>(r.brightness);
        m[6] = static_cast<std::uint8_t>(r.contrast);
    }
    m[7] = r.display_flags;
    if (layout.level) m[8] = r.level;
    return m;
}

Record32 MakeRadioMakeRecord(const RadioInfo& r, bool full_record) {
    return MakeRecordOf(r, {'C', '-', 0, true, full_record});
}

unsigned RadioRowsPerStrip(unsigned stride, unsigned height) {
    // A stride of 640 gives 12 rows at height 480 and 25 above it. Strides too long for the target
    // divide to 0 and are raised to one row. The stride must not be 0.
    unsigned r = 8192 / stride;
    if (height > 480) r = 16384 / stride;
    return std::clamp(r, 1u, std::max(height, 1u));
}

void MakeSmallRadio(std::span<const std::uint8_t> pixels, unsigned height, unsigned stride,
                    std::span<std::uint8_t> thumb, ThumbSize size, bool bottom_up) {
    const std::uint64_t tw = size.width, th = size.height;
    // Here v is the height the image would have at the thumbnail's width. A 640 x 480 image for
    // 100 x 80 gives 75, raised to 80, so row y comes from 6y. A 300 x 600 image for 80 x 100
    // gives 160, so 30 rows are skipped at the top and source rows 112 to 483 are used. Height and
    // stride must not be 0.
    const std::uint64_t h2 = (height + 1) & ~1u;
    std::uint64_t v = h2 * tw / stride;
    if (v < th) v = th;
    for (std::uint64_t y = 0; y < th; ++y) {
        std::uint64_t row = ((v - th) / 2 + y) * h2 / v;
        // An odd height was rounded up, so the scaled row can land one past the last; this pulls
        // it back before the flip.
        row = std::min<std::uint64_t>(row, height - 1);
        if (bottom_up) row = height - 1 - row;
        const std::uint8_t* src = pixels.data() + row * stride;
        std::uint8_t* dst = thumb.data() + y * tw;
        for (std::uint64_t x = 0; x < tw; ++x) dst[x] = src[x * stride / tw];
    }
}

std::uint32_t AppendFreeDrawBlock(std::vector<std::uint8_t>& out, std::uint16_t count,
                                  std::span<const std::span<const std::uint8_t>> objects) {
    LeWriter w(out);
    // The length is measured from here: 18 header bytes plus the objects, so two of 40 and 50
    // bytes give 108.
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
    // The product is 64-bit so that large sizes cannot wrap and pass. Refusals happen before the
    // file is touched; after that its old content is dropped, so the source pixels must not lie in
    // it.
    if (src.pixels.size() < std::uint64_t(stride) * h) return false;
    const unsigned rows = RadioRowsPerStrip(stride, h);

    // Room for the worst case of the coded strips and the thumbnail at once:
    // noisy images code to nearly their own size, and a vector growing by
    // doubling would copy the whole file again each time. Pages reserved
    // and never written cost nothing.
    const std::size_t strip_count = (h + rows - 1) / rows;
    const ThumbSize thumb = SmallRadioSize(w, h);
    file.reserve(16384 + strip_count * lzw_encode_bound(std::size_t(stride) * rows) +
                 std::size_t(thumb.width) * thumb.height);
    RadioFileFrame frame(file);
    frame.resolutions(src.xdpi, src.ydpi);
    frame.records(src.document_name, src.model, src.make);
    const StripTable strips = AppendDifferencedLzwStrips(
        file, h, rows, stride, 1, [&](unsigned first, unsigned n, std::span<std::uint8_t> strip) {
            // Top-down rows are already in strip order and go over in one copy. Bottom-up rows are
            // picked singly: with 480 rows, row 12 of the image is stored row 467.
            if (!src.bottom_up) {
                std::memcpy(strip.data(), src.pixels.data() + std::size_t(first) * stride,
                            strip.size());
                return;
            }
            for (unsigned r = 0; r < n; ++r)
                std::memcpy(strip.data() + std::size_t(r) * stride,
                            src.pixels.data() + std::size_t(h - 1 - (first + r)) * stride, stride);
        });
    frame.strip_tables(strips);
    if (src.drawing_count != 0) {
        // The position has to be taken before the block is appended, since it is where the block
        // will start.
        const std::uint32_t at = frame.out().pos();
        frame.set(kTagFreeOffsets, 1, at);
        frame.set(kTagFreeByteCounts, 1,
                  AppendFreeDrawBlock(file, src.drawing_count, src.drawing_objects));
    }
    // The stored width is the padded row length, so an image 637 pixels wide is recorded as 640
    // and its padding bytes become real columns, matching the strips.
    frame.set(kTagImageWidth, 1, stride);
    frame.set(kTagImageLength, 1, h);
    frame.set(kTagCompression, 1, 5);
    frame.set(kTagRowsPerStrip, 1, rows);
    frame.finish();

    // IFD1: the thumbnail, uncompressed, after its directory.
    const std::uint32_t P = frame.link_second_directory();
    const ThumbSize ts = SmallRadioSize(w, h);
    // The pixels start at P + 126 because the directory takes 2 bytes for its count, 10 x 12 for
    // the entries and 4 for the next link. Adding or removing an entry shifts this by 12.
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
    write_last_directory(frame.out(), thumb_ifd);
    const std::size_t thumb_at = file.size();
    // Growing the file may move its memory, so the pointer for the thumbnail is formed after this
    // line.
    file.resize(thumb_at + std::size_t(ts.width) * ts.height);
    MakeSmallRadio(src.pixels, h, stride, std::span(file.data() + thumb_at, file.size() - thumb_at),
                   ts, src.bottom_up);
    return true;
}

} // namespace radfiles
