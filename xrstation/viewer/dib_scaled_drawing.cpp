// A packed bitmap drawn scaled into a rectangle of a device context: on an
// 8-bit screen a colour image is dithered and resized in one pass, elsewhere
// a copy resized to the target is drawn pixel for pixel. The copy lives for
// one drawing only. A bitmap with a colour table is stretched with its own
// colours.
#include "dibkit/dib_toolkit.h"
#include "dibkit/palette_tables.h"
#include "display_drawing.h"
#include "packed_dib.h"
#include "pane_tools.h"
#include "win/gdi.h"
#include "win/memory.h"

namespace {

// Pixel values are used as they are (a dithered copy holds cube indices).
constexpr int kCubeBand = 2;

void draw_with_own_colours(HDC dc, HGLOBAL image, int sx, int sy, int sw, int sh, int tx, int ty,
                           int tw, int th) {
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    if (!header) return;
    if (header->biSize >= sizeof(BITMAPINFOHEADER) &&
        packed_dib::total_size(*header) <= GlobalSize(image)) {
        const int previous = SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, tx, ty, tw, th, sx, sy, sw, sh, packed_dib::bits(header),
                      reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, previous);
    }
    GlobalUnlock(image);
}

} // namespace

int DrawDibScaled(HDC dc, HGLOBAL image, int sx, int sy, int sw, int sh, int tx, int ty, int tw,
                  int th) {
    if (!dc || !image || tw <= 0 || th <= 0) return 1;
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!GetDibSize(image, &width, &height, &bits)) return 1;
    // A bitmap of its own colour table (a patient photo) keeps its colours:
    // its pixels are no palette indices of ours, nor values to resample.
    if (bits != 24) {
        draw_with_own_colours(dc, image, sx, sy, sw, sh, tx, ty, tw, th);
        return 1;
    }
    const bool whole = sx == 0 && sy == 0 && sw == width && sh == height;
    HGLOBAL copy{};
    if (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) == 8) {
        if (whole) copy = DitherResizeDib(image, tw, th);
    } else if (whole && (sw != tw || sh != th)) {
        copy = ResizeDib(image, tw, th);
    }
    if (copy) {
        DrawPlainDib(dc, kCubeBand, copy, 0, 0, tw, th, tx, ty, tw, th);
        GlobalFree(copy);
    } else {
        DrawPlainDib(dc, kCubeBand, image, sx, sy, sw, sh, tx, ty, tw, th);
    }
    return 1;
}
