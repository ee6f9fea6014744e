// Colour stills stored as TIFF files: written from the camera's RGB rows or
// from a 24-bit packed bitmap, read back as RGB rows.
#include <cstring>
#include <vector>

#include "dib_tiff.h"
#include "file_access.h"
#include "file_exports.h"
#include "frame_routines.h"
#include "packed_dib.h"
#include "record_blocks.h"
#include "still_tiff.h"

namespace radfiles {

int WriteStillFile(LPCSTR path, RadioInfo& r, const StillPixels& pixels) {
    if (r.width == 0 || r.height == 0) return 0;
    r.compression = 5;
    StillSource src;
    src.document_name = path;
    src.width = r.width;
    src.height = r.height;
    src.model = MakeModelRecord(r);
    ToOem(src.model.data(), src.model.size());
    src.make = MakeStillMakeRecord(r);
    src.pixels = pixels;
    std::vector<std::uint8_t> file;
    if (!BuildStillTiff(src, file)) return 0;
    WriteStep failed;
    return WriteWholeFile(path, file, failed) ? 1 : 0;
}

int SaveStillTif(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels) {
    RecordCopy r(radioInfo);
    if (!r || !pixels) return 0;
    // The caller's rows: as many as the record says, 3 x width bytes rounded
    // up to 4 apart.
    const std::size_t stride = (std::size_t(r->width) * 3 + 3) & ~std::size_t(3);
    StillPixels px;
    px.bytes = std::span<const std::uint8_t>(pixels, stride * r->height);
    px.stride = stride;
    px.rows = r->height;
    return WriteStillFile(path, *r, px);
}

int SaveStillDibTif(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib) {
    RecordCopy r(radioInfo);
    LockedBlock bitmap(dib);
    if (!r || !bitmap || bitmap.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bitmap.data(), sizeof h);
    if (!packed_dib::is_valid(h, bitmap.size()) || h.biBitCount != 24) return 0;
    // The record gives the size; the rows are read only as far as the
    // bitmap holds them (a record larger than its bitmap is refused).
    const DibRows rows = DibRowsOf(h, bitmap.bytes());
    StillPixels px;
    px.bytes = rows.bytes;
    px.stride = rows.stride;
    px.rows = rows.rows;
    px.from_bitmap = true;
    px.bottom_up = rows.bottom_up;
    return WriteStillFile(path, *r, px);
}

HGLOBAL GetStillTif(LPCSTR path, WORD* width, WORD* height) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return nullptr;
    FileSource source(file.get());
    PixelBlock b;
    if (!ReadStillImage(source, b)) return nullptr;
    return NewPixelBlock(b, width, height);
}

} // namespace radfiles
