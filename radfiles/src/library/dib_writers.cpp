// TIFFWriteDIB: a packed bitmap written as a TIFF file, by its bit count.
#include <cstring>
#include <vector>

#include "dib_tiff.h"
#include "file_access.h"
#include "file_exports.h"
#include "frame_routines.h"
#include "global_block.h"
#include "image_sources.h"
#include "packed_dib.h"

namespace radfiles {

int WriteDibAsTiff(LPCSTR path, HGLOBAL dib) {
    LockedBlock block(dib);
    if (!block || block.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    // The header must describe a bitmap that lies inside its block.
    if (!packed_dib::is_valid(h, block.size())) return 0;
    const DibRows rows = DibRowsOf(h, block.bytes());
    std::vector<std::uint8_t> file;
    switch (h.biBitCount) {
    case 1:
        return BuildBilevelTiff(h, rows, file) && WriteWholeFile(path, file) ? 1 : 0;
    case 8: {
        if (IsPcxPath(path) || IsGifPath(path)) return 0;
        const RadioInfo record = DefaultDibRecord(h);
        return BuildGreyDibRadio(path, h, rows, record, file) && WriteWholeFile(path, file) ? 1 : 0;
    }
    case 24: {
        RadioInfo record = DefaultDibRecord(h);
        if (h.biWidth > 0xFFFF || rows.rows > 0xFFFF) return 0;
        return WriteStillFile(path, record, BitmapStillRows(rows));
    }
    default:
        return 0;
    }
}

} // namespace radfiles
