// Colour stills stored as JPEG files, from the camera's RGB rows or from a
// 24-bit packed bitmap, and read back as RGB rows.
#include <cstring>

#include "dib_tiff.h"
#include "file_access.h"
#include "image_ops.h"
#include "jpeg_exports.h"
#include "jpeg_radio.h"
#include "packed_dib.h"
#include "record_blocks.h"
#include "still_tiff.h"

namespace zwjpeg {

using namespace radfiles;

namespace {

int write_still(LPCSTR path, RadioInfo& r, const StillPixels& px) {
    const unsigned w = r.width, h = r.height;
    if (w == 0 || h == 0 || px.rows < h || px.stride < std::size_t(w) * 3 ||
        std::uint64_t(px.rows - 1) * px.stride + std::uint64_t(w) * 3 > px.bytes.size())
        return 0;
    EncodeSource src;
    const std::size_t top = px.bottom_up ? std::size_t(px.rows - 1) * px.stride : 0;
    src.top = px.bytes.data() + top;
    src.step = px.bottom_up ? -std::ptrdiff_t(px.stride) : std::ptrdiff_t(px.stride);
    src.width = w;
    src.height = h;
    src.layout = px.from_bitmap ? PixelLayout::Bgr : PixelLayout::Rgb;

    RadioSegment s;
    s.still = true;
    s.model = MakeModelRecord(r);
    ToOem(s.model.data(), s.model.size());
    s.make = MakeStillMakeRecord(r);
    s.document_name = path;
    s.thumb_width = kStillThumbWidth;
    s.thumb_height = kStillThumbHeight;
    s.thumb_samples = 3;
    s.thumbnail.resize(kStillThumbBytes);
    MakeStillThumbnail(px, w, h, s.thumbnail);

    std::vector<std::uint8_t> file;
    if (!BuildRadioJpeg(src, s, 0, 0, file)) return 0;
    WriteStep failed;
    return WriteWholeFile(path, file, failed) ? 1 : 0;
}

} // namespace

int WINAPI JpgSaveStvImage(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels) {
    RecordCopy r(radioInfo);
    if (!r || !pixels) return 0;
    const std::size_t stride = (std::size_t(r->width) * 3 + 3) & ~std::size_t(3);
    StillPixels px;
    px.bytes = std::span<const std::uint8_t>(pixels, stride * r->height);
    px.stride = stride;
    px.rows = r->height;
    return write_still(path, *r, px);
}

int WINAPI JpgSaveStvDibImage(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib) {
    RecordCopy r(radioInfo);
    LockedBlock bitmap(dib);
    if (!r || !bitmap || bitmap.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bitmap.data(), sizeof h);
    if (!packed_dib::is_valid(h, bitmap.size()) || h.biBitCount != 24) return 0;
    const DibRows rows = DibRowsOf(h, bitmap.bytes());
    StillPixels px;
    px.bytes = rows.bytes;
    px.stride = rows.stride;
    px.rows = rows.rows;
    px.from_bitmap = true;
    px.bottom_up = rows.bottom_up;
    return write_still(path, *r, px);
}

HGLOBAL WINAPI JpgGetStvImage(LPCSTR path, WORD* width, WORD* height) {
    std::vector<std::uint8_t> bytes;
    if (!LoadFile(path, bytes)) return nullptr;
    OutputBlock block(false);
    const RowsAllocator allocate = block.allocator();
    PixelBlock b;
    if (!ReadJpegStill(bytes, b, kMaxBlockBytes, &allocate)) return nullptr;
    if (width) *width = static_cast<WORD>(b.width);
    if (height) *height = static_cast<WORD>(b.height);
    return block.keep();
}

} // namespace zwjpeg
