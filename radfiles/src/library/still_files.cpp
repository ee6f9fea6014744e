// Colour stills stored as TIFF files: written from the camera's RGB rows or
// from a 24-bit packed bitmap, read back as RGB rows.
#include <vector>

#include "file_access.h"
#include "file_exports.h"
#include "image_sources.h"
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
    src.model = OemModelRecord(r);
    src.make = MakeStillMakeRecord(r);
    src.pixels = pixels;
    std::vector<std::uint8_t> file;
    return BuildStillTiff(src, file) && WriteWholeFile(path, file) ? 1 : 0;
}

int SaveStillTif(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels) {
    RecordCopy r(radioInfo);
    if (!r || !pixels) return 0;
    return WriteStillFile(path, *r, CameraStillRows(*r, pixels));
}

int SaveStillDibTif(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib) {
    RecordCopy r(radioInfo);
    LockedBlock bitmap(dib);
    StillPixels px;
    // The record gives the size; the rows are read only as far as the
    // bitmap holds them (a record larger than its bitmap is refused).
    if (!r || !bitmap || !BitmapStillRows(bitmap, px)) return 0;
    return WriteStillFile(path, *r, px);
}

HGLOBAL GetStillTif(LPCSTR path, WORD* width, WORD* height) {
    return ReadPixelBlockFile(path, &ReadStillImage, width, height);
}

} // namespace radfiles
