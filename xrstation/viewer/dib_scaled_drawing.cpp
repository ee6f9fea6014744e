// A packed bitmap drawn stretched into a rectangle of a device context.
#include "dibkit/dib_toolkit.h"
#include "packed_dib.h"
#include "pane_tools.h"
#include "win/gdi.h"
#include "win/memory.h"

void DrawDibScaled(HDC dc, HGLOBAL image, int sx, int sy, int sw, int sh, int tx, int ty, int tw,
                   int th) {
    if (!dc || !image || tw <= 0 || th <= 0) return;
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
