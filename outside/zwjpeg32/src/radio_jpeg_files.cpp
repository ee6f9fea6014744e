// Grey radiographs stored as JPEG files: written, read, resampled, and their
// information read and updated.
#include <cstring>

#include "file_access.h"
#include "image_ops.h"
#include "info_update.h"
#include "jpeg_exports.h"
#include "jpeg_radio.h"
#include "packed_dib.h"
#include "record_blocks.h"

namespace zwjpeg {

using namespace radfiles;

bool LoadFile(LPCSTR path, std::vector<std::uint8_t>& bytes) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return false;
    FileSource source(file.get());
    const std::uint64_t size = source.size();
    if (size == 0 || size > kMaxBlockBytes) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return source.read_at(0, bytes) == bytes.size();
}

HGLOBAL WINAPI JpgGetRadioFormat(LPCSTR path, WORD width, WORD height) {
    std::vector<std::uint8_t> bytes;
    PixelBlock b;
    if (width == 0 || height == 0 || !LoadFile(path, bytes) || !ReadJpegMainRadio(bytes, b))
        return nullptr;
    auto target = ResamplePixels(b.data, b.width, b.height, width, height);
    return target.empty() ? nullptr : NewBlock(target);
}

int WINAPI JpgSaveMainRadio(LPCSTR path, HGLOBAL radioInfo, HGLOBAL hImage) {
    RecordCopy r(radioInfo);
    LockedBlock image(hImage);
    if (!r || !image || !radio_info::has_signature(*r)) return 0;
    std::span<const std::uint8_t> rows; // height rows of `stride` bytes
    bool bottom_up = false;
    std::uint32_t xdpi = 0, ydpi = 0;
    if (r->image_marker == radio_info::kBitmapMarker) {
        // An 8-bit packed bitmap, stored with its padding columns as the
        // TIFF files store it.
        if (image.size() < sizeof(BITMAPINFOHEADER)) return 0;
        BITMAPINFOHEADER h;
        std::memcpy(&h, image.data(), sizeof h);
        if (!packed_dib::is_valid(h, image.size()) || h.biBitCount != 8) return 0;
        const std::uint64_t height = packed_dib::abs_height(h);
        if (h.biWidth > 0x7FFC || height > 0x7FFF) return 0;
        r->width = static_cast<std::uint16_t>(stride_of(static_cast<unsigned>(h.biWidth)));
        r->height = static_cast<std::uint16_t>(height);
        rows = std::span(image.data() + packed_dib::bits_offset(h), packed_dib::image_size(h));
        bottom_up = h.biHeight > 0;
        auto dpi = [](LONG ppm) {
            return static_cast<std::uint32_t>((std::max<std::int64_t>(ppm, 0) * 254 + 127) / 10000);
        };
        xdpi = dpi(h.biXPelsPerMeter);
        ydpi = dpi(h.biYPelsPerMeter);
    } else {
        rows = image.bytes();
    }
    const unsigned w = r->width, h = r->height, stride = stride_of(w);
    if (w == 0 || h == 0 || rows.size() < std::size_t(stride) * h) return 0;

    EncodeSource px;
    px.top = rows.data() + (bottom_up ? std::size_t(h - 1) * stride : 0);
    px.step = bottom_up ? -std::ptrdiff_t(stride) : std::ptrdiff_t(stride);
    px.width = stride;
    px.height = h;
    px.layout = PixelLayout::Grey;

    RadioSegment s;
    s.model = MakeModelRecord(*r);
    ToOem(s.model.data(), s.model.size());
    s.make = MakeRadioMakeRecord(*r, r.full());
    s.document_name = path;
    const ThumbSize ts = SmallRadioSize(stride, h);
    s.thumb_width = ts.width;
    s.thumb_height = ts.height;
    s.thumbnail.resize(std::size_t(ts.width) * ts.height);
    MakeSmallRadio(rows, h, stride, s.thumbnail, ts, bottom_up);
    const Drawings drawings = CollectDrawings(*r);
    if (drawings.count != 0) AppendFreeDrawBlock(s.drawings, drawings.count, drawings.spans());

    std::vector<std::uint8_t> file;
    if (!BuildRadioJpeg(px, s, xdpi, ydpi, file)) return 0;
    WriteStep failed;
    return WriteWholeFile(path, file, failed) ? 1 : 0;
}

int WINAPI JpgGetInfoRadios(LPCSTR path, HGLOBAL radioInfo) {
    std::vector<std::uint8_t> bytes;
    if (!LoadFile(path, bytes)) return 0;
    RecordCopy r(radioInfo);
    if (!r) return 0;
    std::vector<std::vector<std::uint8_t>> drawings;
    if (!ReadJpegRadioInfo(bytes, *r, r.full(), &ToAnsi, drawings)) return 0;
    for (const auto& object : drawings)
        AppendAnnotationObject(object.data(), static_cast<DWORD>(object.size()), *r);
    return 1;
}

HGLOBAL WINAPI JpgGetMainRadio(LPCSTR path, WORD* width, WORD* height) {
    std::vector<std::uint8_t> bytes;
    if (!LoadFile(path, bytes)) return nullptr;
    // The rows are decoded straight into the block handed out.
    OutputBlock block(false);
    const RowsAllocator allocate = block.allocator();
    PixelBlock b;
    if (!ReadJpegMainRadio(bytes, b, kMaxBlockBytes, &allocate)) return nullptr;
    if (width) *width = static_cast<WORD>(b.width);
    if (height) *height = static_cast<WORD>(b.height);
    return block.keep();
}

HGLOBAL WINAPI JpgGetSmallRadio(LPCSTR path, WORD* width, WORD* height) {
    std::vector<std::uint8_t> bytes;
    PixelBlock b;
    if (!LoadFile(path, bytes) || !ReadJpegSmallRadio(bytes, b)) return nullptr;
    return NewPixelBlock(b, width, height);
}

namespace {

bool write_at(HANDLE file, std::uint64_t at, const void* bytes, DWORD n) {
    LARGE_INTEGER pos;
    pos.QuadPart = static_cast<LONGLONG>(at);
    DWORD wrote = 0;
    return SetFilePointerEx(file, pos, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes, n, &wrote, nullptr) && wrote == n;
}

} // namespace

// The Model and Make records are rewritten in the first information
// segment, the JFIF density from the record's physical size, and the date
// set as the file's last-write time; the image and the rest stay as they
// are. 1 when both records were rewritten.
int WINAPI JpgUpdateInfoRadios(LPCSTR path, HGLOBAL radioInfo) {
    RecordCopy r(radioInfo);
    if (!r || !radio_info::has_signature(*r)) return 0;
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    FileHandle file(CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    FileTimes times;
    if (!file.valid() || !GetFileTimes(file.get(), times)) return 0;
    FileSource source(file.get());
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), kMaxBlockBytes)));
    RadioJpeg j;
    if (source.read_at(0, bytes) != bytes.size() || !OpenRadioJpeg(bytes, j)) return 0;

    bool records = false;
    if (j.segment) {
        for (const JpegSegment& seg : j.header.radio) {
            if (bytes[seg.data_at + sizeof kSegmentId] != 1) continue;
            Record32 model = MakeModelRecord(*r);
            ToOem(model.data(), model.size());
            const Record32 make = MakeUpdateMakeRecord(*r, r.full());
            const std::uint64_t at = seg.data_at + kChunkHead;
            if (!write_at(file.get(), at + kModelAt, model.data(), 32) ||
                !write_at(file.get(), at + kMakeAt, make.data(), 32))
                return 0;
            records = true;
        }
    }
    unsigned image_width, image_height;
    DibPixelSize(HGLOBAL(r->working_image), image_width, image_height);
    const std::uint8_t unit = j.header.density_unit;
    if (j.header.density_at && (unit == 1 || unit == 2) && r->physical_width > 0 &&
        r->physical_height > 0 && image_width && image_height) {
        // Dots per inch (unit 1) or per centimetre (unit 2).
        std::uint32_t x, y;
        ResolutionFromPhysicalSize(unit == 1 ? 2 : 1, image_width, image_height,
                                   static_cast<std::uint32_t>(r->physical_width),
                                   static_cast<std::uint32_t>(r->physical_height), x, y);
        const std::uint8_t density[4] = {
            static_cast<std::uint8_t>(std::min<std::uint32_t>(x, 0xFFFF) >> 8),
            static_cast<std::uint8_t>(std::min<std::uint32_t>(x, 0xFFFF)),
            static_cast<std::uint8_t>(std::min<std::uint32_t>(y, 0xFFFF) >> 8),
            static_cast<std::uint8_t>(std::min<std::uint32_t>(y, 0xFFFF))};
        if (!write_at(file.get(), j.header.density_at + 1, density, 4)) return 0;
    }
    char date[11];
    std::memcpy(date, r->date, 10);
    date[10] = '\0';
    FileTimes dated = times;
    DateFromText(times.written, date, dated.written);
    SetFileTimes(file.get(), dated);
    if (!file.close()) return 0;
    return records ? 1 : 0;
}

} // namespace zwjpeg
