// Colour stills stored as JPEG files, from the camera's RGB rows or from a
// 24-bit packed bitmap, and read back as RGB rows.
#include "file_access.h"
#include "image_sources.h"
#include "jpeg_exports.h"
#include "jpeg_radio.h"
#include "record_blocks.h"
#include "still_tiff.h"

namespace zwjpeg {

using namespace radfiles;

namespace {

// Both save exports end here. It returns 1 only when the JPEG was built and the whole file
// written, and 0 otherwise.
int write_still(LPCSTR path, RadioInfo& r, const StillPixels& px) {
    const unsigned w = r.width, h = r.height;
    // A zero size, or pixels that do not cover width by height, is refused before rows are
    // addressed or a thumbnail is sampled.
    if (w == 0 || h == 0 || !StillPixelsHold(px, w, h)) return 0;
    // Bitmap rows carry blue first, camera rows red first; a wrong layout here would swap the two
    // colours in the file.
    const EncodeSource src = StoredRows(px.bytes.data(), px.rows, px.stride, px.bottom_up, w, h,
                                        px.from_bitmap ? PixelLayout::Bgr : PixelLayout::Rgb);

    RadioSegment s;
    s.still = true;
    s.model = OemModelRecord(r);
    s.make = MakeStillMakeRecord(r);
    s.document_name = path;
    s.thumb_width = kStillThumbWidth;
    s.thumb_height = kStillThumbHeight;
    s.thumb_samples = 3;
    s.thumbnail.resize(kStillThumbBytes);
    MakeStillThumbnail(px, w, h, s.thumbnail);

    std::vector<std::uint8_t> file;
    // The order matters: a JPEG that could not be built returns 0 before the path is touched.
    return BuildRadioJpeg(src, s, 0, 0, file) && WriteWholeFile(path, file) ? 1 : 0;
}

} // namespace

int WINAPI JpgSaveStvImage(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels) {
    RecordCopy r(radioInfo);
    if (!r || !pixels) return 0;
    return write_still(path, *r, CameraStillRows(*r, pixels));
}

int WINAPI JpgSaveStvDibImage(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib) {
    RecordCopy r(radioInfo);
    // Declared before px, so the block stays locked until write_still has finished with the rows.
    LockedBlock bitmap(dib);
    StillPixels px;
    if (!r || !bitmap || !BitmapStillRows(bitmap, px)) return 0;
    return write_still(path, *r, px);
}

HGLOBAL WINAPI JpgGetStvImage(LPCSTR path, WORD* width, WORD* height) {
    return DecodeFileToBlock(path, &ReadJpegStill, width, height);
}

} // namespace zwjpeg
