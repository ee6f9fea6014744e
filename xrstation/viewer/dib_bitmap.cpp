// Device-dependent bitmaps of an image region (drag images, thumbnails).
#include <array>

#include "app_palette.h"
#include "dibkit/palette_tables.h"
#include "display_drawing.h"
#include "drawing_header.h"
#include "locked_image.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/memory.h"

namespace {

// The static grey band: plain 8-bit images take no table.
constexpr int kStaticGreyFirst = 128;

} // namespace

HBITMAP CreateBitmapFromDib(HDC reference, int band, HGLOBAL image, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    // Only an 8-bit screen needs colour images reduced to palette indices; elsewhere 24-bit pixels
    // go to the device as they are.
    const bool palette_screen = GetScreenBitsPerPixel() == 8;
    HGLOBAL dither{};
    {
        LockedImage probe(image);
        if (!probe) return HBITMAP();
        // The source rectangle addresses the same pixels of the dither.
        if (palette_screen && probe.depth() == 24) dither = DitherDib(image);
    }
    // Declared before the lock on the drawn block, so it is destroyed after that lock.
    OwnedBlock dithered(dither);
    const HGLOBAL drawn_block = dither ? dither : image;
    LockedImage drawn(drawn_block);
    if (!drawn) return HBITMAP();

    const BITMAPINFOHEADER& h = *drawn.header();
    // Taken from the block really drawn, so a dithered copy counts by its own depth. Off a palette
    // screen, an 8-bit image in band 2 keeps its own colour table.
    const bool indices = (palette_screen || band != 2) && h.biBitCount == 8;
    const BITMAPINFO* info = drawn.info();
    DrawingHeader own(h, 256);
    if (indices) {
        std::array<WORD, 256> table;
        // Band 2 maps each value to itself. Other bands squeeze 256 greys into 64 entries from 128
        // on: 0 gives 128, 3 still 128, 4 gives 129 and 255 gives 191.
        for (int i = 0; i < 256; ++i)
            table[static_cast<std::size_t>(i)] =
                static_cast<WORD>(band == 2 ? i : i * 64 / 256 + kStaticGreyFirst);
        own.set_indices(table);
        info = own.info();
    }

    HPALETTE reference_previous{};
    if (indices) {
        reference_previous = SelectAppPalette(reference, band);
        RealizePalette(reference);
    }
    HBITMAP bitmap{};
    if (HDC memory = CreateCompatibleDC(reference)) {
        bitmap = CreateCompatibleBitmap(reference, targetWidth, targetHeight);
        if (bitmap) {
            const HGDIOBJ previous_bitmap = SelectObject(memory, bitmap);
            const HPALETTE previous_palette = SelectAppPalette(memory, band);
            RealizePalette(memory);
            // Surplus rows and columns are dropped, not combined, since merging palette indices
            // would give unrelated colours.
            SetStretchBltMode(memory, COLORONCOLOR);
            StretchDIBits(memory, 0, 0, targetWidth, targetHeight, sourceX, sourceY, sourceWidth,
                          sourceHeight, drawn.bits(), info,
                          indices ? DIB_PAL_COLORS : DIB_RGB_COLORS, SRCCOPY);
            if (previous_palette) SelectPalette(memory, previous_palette, FALSE);
            // The bitmap must leave the memory context before the caller can use it in another one
            // or delete it.
            SelectObject(memory, previous_bitmap);
        }
        DeleteDC(memory);
    }
    if (reference_previous) SelectPalette(reference, reference_previous, FALSE);
    return bitmap;
}
