/*
 * Makes the brush footprint, an 8-bit bitmap with 1 inside the figure and 0 outside.
 * BuildBrushMask takes the tool, mode and shape from the run's state and redraws only when size or
 * shape changed; DrawFootprintMask has GDI draw on a monochrome bitmap and spreads its bits to
 * bytes. The state owns the finished mask, so a handle kept from before a rebuild is no longer
 * valid.
 */
#include "brush_mask.h"

#include <vector>

#include "dib_lock.h"
#include "dib_utils.h"
#include "retouch_state.h"
#include "tool_settings.h"
#include "win/gdi.h"
#include "win/memory.h"

namespace retoucher {

namespace {

// Draws the figure on a monochrome bitmap and reads its rows back (rows of
// whole 16-bit words, top row first, the leftmost pixel in the high bit).
bool draw_monochrome(int w, int h, LONG shape, std::vector<BYTE>& bits, std::size_t& stride) {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    bool drawn = false;
    if (dc && bitmap) {
        HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
        // A bitmap created without bits has undefined contents, so it is cleared before the figure
        // is drawn.
        PatBlt(dc, 0, 0, w, h, BLACKNESS);
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        // Sizes too small for a figure are filled whole whatever the shape: 2 by 9 becomes all
        // ones.
        if (w == 1 && h == 1)
            SetPixel(dc, 0, 0, RGB(255, 255, 255));
        else if (w < 3 || h < 3)
            PatBlt(dc, 0, 0, w, h, WHITENESS);
        else if (shape == 0)
            Ellipse(dc, 0, 0, w, h);
        else if (shape == 1)
            Rectangle(dc, 0, 0, w, h);
        // The bitmap must leave the context before its bits are read and before it is deleted.
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_bitmap);
        stride = static_cast<std::size_t>((w + 15) / 16) * 2;
        bits.assign(stride * static_cast<std::size_t>(h), 0);
        drawn = GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()) > 0;
    }
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return drawn;
}

} // namespace

HGLOBAL DrawFootprintMask(int width, int height, LONG shape) {
    if (width < 1 || height < 1) return HGLOBAL();
    HGLOBAL mask = DibCreate(width, height, 8);
    if (!mask) return HGLOBAL();
    std::vector<BYTE> bits;
    std::size_t stride = 0;
    if (!draw_monochrome(width, height, shape, bits, stride)) {
        GlobalFree(mask);
        return HGLOBAL();
    }
    DibLock m(mask);
    for (int y = 0; y < height; ++y) {
        const BYTE* from = bits.data() + stride * static_cast<std::size_t>(y);
        BYTE* to = m.row(y);
        // Pixel 10 is bit 5 of byte 1.
        for (int x = 0; x < width; ++x) to[x] = (from[x / 8] >> (7 - x % 8)) & 1;
    }
    return mask;
}

} // namespace retoucher

BOOL BuildBrushMask(int width, int height) {
    using namespace retoucher;
    RetouchState* s = CurrentState();
    if (!s) return 0;
    // The spread is also read when a dab is placed, so the mask must be built before the dabs are
    // laid. A 15 by 9 brush spread by 2 gives a 30 by 18 mask.
    s->brushSpread = (s->currentTool == kToolAerograph && s->fadeMode == 1) ? 2 : 1;
    const LONG w = width * s->brushSpread, h = height * s->brushSpread;
    // Every stroke step asks for the mask: the same footprint is kept.
    if (s->brushMask && s->brushMaskKey[0] == w && s->brushMaskKey[1] == h &&
        s->brushMaskKey[2] == s->brushShape)
        return 1;
    if (s->brushMask) GlobalFree(s->brushMask);
    s->brushMask = DrawFootprintMask(w, h, s->brushShape);
    // The key is stored even if drawing failed; the null mask still forces a new try at the next
    // call.
    s->brushMaskKey[0] = w;
    s->brushMaskKey[1] = h;
    s->brushMaskKey[2] = s->brushShape;
    return s->brushMask ? 1 : 0;
}
