// Grey radiographs stored as JPEG files: written, read, resampled, and their
// information read and updated.
#include <algorithm>

#include "file_access.h"
#include "image_ops.h"
#include "image_sources.h"
#include "info_update.h"
#include "jpeg_exports.h"
#include "jpeg_radio.h"
#include "record_blocks.h"

namespace zwjpeg {

using namespace radfiles;

// Reads from offset 0, whatever the file's current position. An empty file or one above
// kMaxBlockBytes is refused before memory is taken, and a short read counts as failure.
bool LoadFile(HANDLE file, std::vector<std::uint8_t>& bytes) {
    FileSource source(file);
    const std::uint64_t size = source.size();
    if (size == 0 || size > kMaxBlockBytes) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return source.read_at(0, bytes) == bytes.size();
}

bool LoadFile(LPCSTR path, std::vector<std::uint8_t>& bytes) {
    FileHandle file(OpenForReading(path));
    return file.valid() && LoadFile(file.get(), bytes);
}

// The reader gets an allocator for `block` and writes the rows there directly, so `b` is needed
// only for the sizes. `allocate` is passed by address and must outlive the call to `read`. On
// failure neither size is written.
HGLOBAL DecodeFileToBlock(LPCSTR path, BlockDecoder read, WORD* width, WORD* height) {
    std::vector<std::uint8_t> bytes;
    if (!LoadFile(path, bytes)) return nullptr;
    OutputBlock block(false);
    const RowsAllocator allocate = block.allocator();
    PixelBlock b;
    if (!read(bytes, b, kMaxBlockBytes, &allocate)) return nullptr;
    if (width) *width = static_cast<WORD>(b.width);
    if (height) *height = static_cast<WORD>(b.height);
    return block.keep();
}

HGLOBAL WINAPI JpgGetRadioFormat(LPCSTR path, WORD width, WORD height) {
    std::vector<std::uint8_t> bytes;
    PixelBlock b;
    if (width == 0 || height == 0 || !LoadFile(path, bytes) || !ReadJpegMainRadio(bytes, b))
        return nullptr;
    // b.width is the row length, so padding columns are resampled along with the image.
    auto target = ResamplePixels(b.data, b.width, b.height, width, height);
    return target.empty() ? nullptr : NewBlock(target);
}

int WINAPI JpgSaveMainRadio(LPCSTR path, HGLOBAL radioInfo, HGLOBAL hImage) {
    RecordCopy r(radioInfo);
    LockedBlock image(hImage);
    if (!r || !image || !radio_info::has_signature(*r)) return 0;
    // A bitmap is stored with its padding columns, as the TIFF files store it.
    GreyImageRows rows;
    if (!GreyRowsOfImage(*r, image, rows)) return 0;
    const unsigned w = r->width, h = r->height, stride = stride_of(w);
    // The row and thumbnail code below takes stride * h bytes for granted, and StoredRows would
    // compute (0 - 1) * stride for a bottom-up image without rows.
    if (w == 0 || h == 0 || rows.rows.size() < std::size_t(stride) * h) return 0;
    // The row length is passed as the width, so the JPEG frame is as wide as the padded row, and a
    // later read reports that width.
    const EncodeSource px =
        StoredRows(rows.rows.data(), h, stride, rows.bottom_up, stride, h, PixelLayout::Grey);

    RadioSegment s;
    s.model = OemModelRecord(*r);
    s.make = MakeRadioMakeRecord(*r, r.full());
    s.document_name = path;
    const ThumbSize ts = SmallRadioSize(stride, h);
    s.thumb_width = ts.width;
    s.thumb_height = ts.height;
    s.thumbnail.resize(std::size_t(ts.width) * ts.height);
    // Sampled from the same stored rows, not from the coded JPEG; the bottom_up flag is passed on
    // so that both images stand the same way up.
    MakeSmallRadio(rows.rows, h, stride, s.thumbnail, ts, rows.bottom_up);
    const Drawings drawings = CollectDrawings(*r);
    if (drawings.count != 0) AppendFreeDrawBlock(s.drawings, drawings.count, drawings.spans());

    std::vector<std::uint8_t> file;
    // The whole file is built in memory first, so a failed encoding leaves the path untouched.
    return BuildRadioJpeg(px, s, rows.xdpi, rows.ydpi, file) && WriteWholeFile(path, file) ? 1 : 0;
}

int WINAPI JpgGetInfoRadios(LPCSTR path, HGLOBAL radioInfo) {
    std::vector<std::uint8_t> bytes;
    if (!LoadFile(path, bytes)) return 0;
    RecordCopy r(radioInfo);
    if (!r) return 0;
    // Drawings are collected apart and appended to the record only once the whole read has
    // succeeded.
    std::vector<std::vector<std::uint8_t>> drawings;
    if (!ReadJpegRadioInfo(bytes, *r, r.full(), &ToAnsi, drawings)) return 0;
    for (const auto& object : drawings)
        AppendAnnotationObject(object.data(), static_cast<DWORD>(object.size()), *r);
    return 1;
}

HGLOBAL WINAPI JpgGetMainRadio(LPCSTR path, WORD* width, WORD* height) {
    return DecodeFileToBlock(path, &ReadJpegMainRadio, width, height);
}

HGLOBAL WINAPI JpgGetSmallRadio(LPCSTR path, WORD* width, WORD* height) {
    std::vector<std::uint8_t> bytes;
    PixelBlock b;
    if (!LoadFile(path, bytes) || !ReadJpegSmallRadio(bytes, b)) return nullptr;
    return NewPixelBlock(b, width, height);
}

// The Model and Make records are rewritten in the first information
// segment, the JFIF density from the record's physical size, and the date
// set as the file's last-write time; the image and the rest stay as they
// are. 1 when both records were rewritten.
int WINAPI JpgUpdateInfoRadios(LPCSTR path, HGLOBAL radioInfo) {
    RecordCopy r(radioInfo);
    if (!r || !radio_info::has_signature(*r)) return 0;
    FileHandle file(OpenForUpdate(path));
    FileTimes times;
    // Taken before the first write, which would itself change the last-write time.
    if (!file.valid() || !GetFileTimes(file.get(), times)) return 0;
    FileSource source(file.get());
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), kMaxBlockBytes)));
    RadioJpeg j;
    if (source.read_at(0, bytes) != bytes.size() || !OpenRadioJpeg(bytes, j)) return 0;

    bool records = false;
    // A segment that could not be joined is left alone, but the density and the date below are
    // still updated; the result is then 0.
    if (j.segment) {
        for (const JpegSegment& seg : j.header.radio) {
            // The byte after the identifier is the chunk number. Chunk 1 alone begins with the
            // fixed part that holds both records.
            if (bytes[seg.data_at + sizeof kSegmentId] != 1) continue;
            const std::uint64_t at = seg.data_at + kChunkHead;
            // Both records sit at fixed offsets and are overwritten in place, so no segment length
            // or later offset changes.
            if (!WriteAt(file.get(), at + kModelAt, OemModelRecord(*r)) ||
                !WriteAt(file.get(), at + kMakeAt, MakeUpdateMakeRecord(*r, r.full())))
                return 0;
            records = true;
        }
    }
    unsigned image_width, image_height;
    DibPixelSize(HGLOBAL(r->working_image), image_width, image_height);
    const std::uint8_t unit = j.header.density_unit;
    // density_at is 0 when no JFIF segment was found. Unit 0 states only an aspect ratio, so it is
    // left as it is, as is the density when a physical or pixel size is missing.
    if (j.header.density_at && (unit == 1 || unit == 2) && r->physical_width > 0 &&
        r->physical_height > 0 && image_width && image_height) {
        // Dots per inch (unit 1) or per centimetre (unit 2).
        std::uint32_t x, y;
        ResolutionFromPhysicalSize(unit == 1 ? 2 : 1, image_width, image_height,
                                   static_cast<std::uint32_t>(r->physical_width),
                                   static_cast<std::uint32_t>(r->physical_height), x, y);
        // JFIF stores densities high byte first: 300 is 0x012C, written as 0x01, 0x2C. Larger
        // values are capped at 65535 rather than wrapped.
        const std::uint8_t density[4] = {
            static_cast<std::uint8_t>(std::min<std::uint32_t>(x, 0xFFFF) >> 8),
            static_cast<std::uint8_t>(std::min<std::uint32_t>(x, 0xFFFF)),
            static_cast<std::uint8_t>(std::min<std::uint32_t>(y, 0xFFFF) >> 8),
            static_cast<std::uint8_t>(std::min<std::uint32_t>(y, 0xFFFF))};
        // density_at points at the unit byte; the two densities are the four bytes after it.
        if (!WriteAt(file.get(), j.header.density_at + 1, density)) return 0;
    }
    // Has to follow the last write, or that write would move the time again.
    SetFileTimes(file.get(), WithRecordDate(times, *r));
    if (!file.close()) return 0;
    return records ? 1 : 0;
}

} // namespace zwjpeg
