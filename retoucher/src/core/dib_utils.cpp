/*
 * Makes, copies, cuts, pastes, flips, scales and draws packed bitmaps, and steps along pixel
 * lines. New bitmaps get their size and header from DibCreate, while the pixel routines open their
 * blocks through DibLock and refuse to go on unless its depth tests pass. Cutting and pasting clip
 * in 64-bit arithmetic first, then leave the rows to copy_block, which does no checks of its own.
 * A routine that returns a new handle leaves the caller to free it.
 */
#include "dib_utils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib_lock.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/index_map.h"

using retoucher::DibLock;
using retoucher::DibRowBytes;

// Sets five fields and leaves the others as they are, so the caller must hand in zeroed memory.
// DibCreate does, which makes biCompression 0 (uncompressed) and biClrUsed 0 (no colour table).
void InitDibHeader(BITMAPINFOHEADER* header, LONG width, LONG height, WORD bitCount) {
    if (!header) return;
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = bitCount;
}

// A 5 x 2 bitmap at 24 bits has rows of 15 bytes padded to 16, so the block takes 40 + 2 * 16 = 72
// bytes.
HGLOBAL DibCreate(LONG width, LONG height, WORD bitCount) {
    // Leaves the depths 8, 16, 24 and 32.
    if (width < 1 || height < 1 || bitCount < 8 || bitCount % 8 != 0 || bitCount > 32)
        return nullptr;
    // The product is formed in 64 bits, so that large dimensions meet the limit below instead of
    // wrapping to a small block.
    const std::uint64_t bytes = sizeof(BITMAPINFOHEADER) +
                                static_cast<std::uint64_t>(DibRowBytes(width, bitCount)) * height;
    if (bytes > 0x7FFFFFFFu) return nullptr;
    HGLOBAL dib = GlobalAlloc(GHND, static_cast<SIZE_T>(bytes));
    if (!dib) return nullptr;
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!h) {
        GlobalFree(dib);
        return nullptr;
    }
    InitDibHeader(h, width, height, bitCount);
    GlobalUnlock(dib);
    return dib;
}

// Reports the header fields as stored, without testing depth, compression or row extent; a
// top-down bitmap would give a negative height. Null outputs are skipped.
BOOL DibInfo(HGLOBAL dib, LONG* width, LONG* height, WORD* bitCount) {
    if (!dib || GlobalSize(dib) < sizeof(BITMAPINFOHEADER)) return 0;
    auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!h) return 0;
    if (width) *width = h->biWidth;
    if (height) *height = h->biHeight;
    if (bitCount) *bitCount = h->biBitCount;
    GlobalUnlock(dib);
    return 1;
}

// Without copyBytes the new block has the same size but is all zero, header included, so DibLock
// can make no picture of it until a header is written.
HGLOBAL DibDuplicate(HGLOBAL dib, BOOL copyBytes) {
    if (!dib) return nullptr;
    if (copyBytes) return CloneDib(dib);
    const SIZE_T size = GlobalSize(dib);
    return size ? GlobalAlloc(GHND, size) : nullptr;
}

BOOL DibCopyInto(HGLOBAL destination, HGLOBAL source) {
    if (!destination) return 1;
    return CopyDibInto(destination, source);
}

BOOL DibRefreshCopy(HGLOBAL* copy, HGLOBAL source) {
    if (!copy) return 0;
    // Equal block sizes are enough to copy header and pixels over in one go, and the handle in
    // *copy then stays the same.
    if (*copy && source && GlobalSize(*copy) == GlobalSize(source)) {
        void* to = GlobalLock(*copy);
        const void* from = GlobalLock(source);
        if (to && from) std::memcpy(to, from, GlobalSize(source));
        if (to) GlobalUnlock(*copy);
        if (from) GlobalUnlock(source);
        if (to && from) return 1;
    }
    // Reached when the sizes differ, a handle is null or a lock failed. A null source thus ends
    // with *copy freed and null, and the answer 0.
    if (*copy) GlobalFree(*copy);
    *copy = DibDuplicate(source, TRUE);
    return *copy ? 1 : 0;
}

BOOL DibGetPixel(HGLOBAL dib, int x, int y, COLORREF* colour) {
    DibLock d(dib);
    if (!d.is24() || x < 0 || y < 0 || x >= d.width() || y >= d.height()) return 0;
    const BYTE* p = d.row(y) + static_cast<std::size_t>(x) * 3;
    // Pixels are stored blue, green, red, so the bytes are handed to RGB in reverse. A null colour
    // turns the call into a plain bounds test.
    if (colour) *colour = RGB(p[2], p[1], p[0]);
    return 1;
}

namespace {

// Copies a block of `columns` x `rows` pixels between two locked bitmaps of
// the same depth, top-left corners given in picture coordinates.
void copy_block(const DibLock& from, LONG fx, LONG fy, const DibLock& to, LONG tx, LONG ty,
                LONG columns, LONG rows) {
    // Goes row by row because the strides may differ even at equal depth. The caller must have
    // clipped the block to both bitmaps.
    const std::size_t bpp = from.bytes_per_pixel();
    for (LONG j = 0; j < rows; ++j)
        std::memcpy(to.row(ty + j) + tx * bpp, from.row(fy + j) + fx * bpp,
                    static_cast<std::size_t>(columns) * bpp);
}

} // namespace

// The result has the rectangle's size, cut to that of the image. Parts of it lying outside the
// image stay black from DibCreate, and a rectangle wholly outside gives an all-black bitmap, not
// null.
HGLOBAL DibExtractRect(HGLOBAL dib, const RECT* rect) {
    if (!rect) return nullptr;
    std::int64_t w = 0, h = 0;
    {
        DibLock d(dib);
        if (!d.is24()) return nullptr;
        w = std::min<std::int64_t>(std::int64_t{rect->right} - rect->left, d.width());
        h = std::min<std::int64_t>(std::int64_t{rect->bottom} - rect->top, d.height());
    }
    if (w < 1 || h < 1) return nullptr;
    HGLOBAL out = DibCreate(static_cast<LONG>(w), static_cast<LONG>(h), 24);
    if (!out) return nullptr;
    DibLock d(dib), o(out);
    if (!d.is24() || !o.is24()) {
        GlobalFree(out);
        return nullptr;
    }
    // With a 100-pixel-wide image and a rectangle from -10 to 30, w is 40, x0 is 0 and x1 is 30:
    // thirty columns land at column 10 of the result, and its first ten stay black.
    const std::int64_t x0 = std::max<std::int64_t>(rect->left, 0),
                       y0 = std::max<std::int64_t>(rect->top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(rect->left + w, d.width());
    const std::int64_t y1 = std::min<std::int64_t>(rect->top + h, d.height());
    if (x1 > x0 && y1 > y0)
        copy_block(d, static_cast<LONG>(x0), static_cast<LONG>(y0), o,
                   static_cast<LONG>(x0 - rect->left), static_cast<LONG>(y0 - rect->top),
                   static_cast<LONG>(x1 - x0), static_cast<LONG>(y1 - y0));
    return out;
}

// Only the rectangle's left and top count; the extent comes from the source. The answer is 1 even
// when nothing overlaps.
BOOL DibPasteRect(HGLOBAL destination, HGLOBAL source, const RECT* rect) {
    DibLock to(destination), from(source);
    if (!to.is24() || !from.is24() || !rect) return 0;
    const std::int64_t dx = std::max<std::int64_t>(rect->left, 0),
                       dy = std::max<std::int64_t>(rect->top, 0);
    // A negative corner skips source pixels: with left at -5, dx is 0 and sx is 5, so the source's
    // sixth column lands in column 0.
    const std::int64_t sx = dx - rect->left, sy = dy - rect->top;
    const std::int64_t columns = std::min<std::int64_t>(from.width() - sx, to.width() - dx);
    const std::int64_t rows = std::min<std::int64_t>(from.height() - sy, to.height() - dy);
    if (columns > 0 && rows > 0)
        copy_block(from, static_cast<LONG>(sx), static_cast<LONG>(sy), to, static_cast<LONG>(dx),
                   static_cast<LONG>(dy), static_cast<LONG>(columns), static_cast<LONG>(rows));
    return 1;
}

namespace {

// Paints every pixel of `out` whose 8-bit mask byte is 0 with `colour`;
// false when the mask is no usable 8-bit bitmap.
bool paint_unmasked(HGLOBAL out, HGLOBAL mask, COLORREF colour) {
    DibLock o(out), m(mask);
    if (!o.is24() || !m.ok() || m.bits() != 8) return false;
    // Pixels of the cut-out beyond the mask's edges keep their image colour.
    const LONG rows = std::min(o.height(), m.height()), columns = std::min(o.width(), m.width());
    for (LONG j = 0; j < rows; ++j) {
        const BYTE* mrow = m.row(j);
        BYTE* orow = o.row(j);
        for (LONG i = 0; i < columns; ++i) {
            if (mrow[i]) continue;
            orow[i * 3] = GetBValue(colour);
            orow[i * 3 + 1] = GetGValue(colour);
            orow[i * 3 + 2] = GetRValue(colour);
        }
    }
    return true;
}

} // namespace

// The mask's top-left corner lies on that of the cut-out, not on that of the image. An unusable
// mask discards the cut-out and gives null.
HGLOBAL DibExtractMasked(HGLOBAL image, HGLOBAL mask, int x, int y, int width, int height,
                         COLORREF colour) {
    // Rectangle ends beyond the coordinate range are cut to it.
    auto end = [](int start, int extent) {
        return static_cast<LONG>(
            std::clamp<std::int64_t>(std::int64_t{start} + extent, INT32_MIN, INT32_MAX));
    };
    const RECT r{x, y, end(x, width), end(y, height)};
    HGLOBAL out = DibExtractRect(image, &r);
    if (out && !paint_unmasked(out, mask, colour)) {
        GlobalFree(out);
        return nullptr;
    }
    return out;
}

// Here the mask is 24-bit and 0 means copy, whereas in paint_unmasked a 0 byte marks the pixels to
// paint over. Mask and source share their top-left corner.
BOOL DibPasteMasked(HGLOBAL destination, HGLOBAL source, HGLOBAL mask, POINT topLeft) {
    if (!destination || !source || !mask) return 0;
    DibLock to(destination), from(source), m(mask);
    if (!to.is24() || !from.is24() || !m.is24()) return 0;
    const LONG columns = std::min(from.width(), m.width()),
               rows = std::min(from.height(), m.height());
    for (LONG j = 0; j < rows; ++j) {
        const std::int64_t ty = std::int64_t{topLeft.y} + j;
        if (ty < 0 || ty >= to.height()) continue;
        const BYTE* srow = from.row(j);
        const BYTE* mrow = m.row(j);
        BYTE* drow = to.row(ty);
        for (LONG i = 0; i < columns; ++i) {
            const std::int64_t tx = std::int64_t{topLeft.x} + i;
            // Only the mask pixel's red byte is read. Columns off the destination are skipped one
            // by one, so topLeft may be negative.
            if (tx < 0 || tx >= to.width() || mrow[i * 3 + 2] != 0) continue;
            std::memcpy(drow + tx * 3, srow + i * 3, 3);
        }
    }
    return 1;
}

BOOL DibFlipVertical(HGLOBAL dib) {
    DibLock d(dib);
    if (!d.ok() || d.bits() == 32 || d.width() < 2 || d.height() < 2) return 0;
    // Rows 0 .. height-2 in memory order swap end for end; the top row stays.
    std::vector<BYTE> spare(d.stride());
    // With height 5, memory rows 0 and 3 swap, then 1 and 2, and row 4 is left alone. Whole
    // strides move, so the pixel depth does not matter.
    for (LONG a = 0, b = d.height() - 2; a < b; ++a, --b) {
        std::memcpy(spare.data(), d.memory_row(a), d.stride());
        std::memcpy(d.memory_row(a), d.memory_row(b), d.stride());
        std::memcpy(d.memory_row(b), spare.data(), d.stride());
    }
    return 1;
}

BOOL DibMirrorHorizontal(HGLOBAL dib) {
    DibLock d(dib);
    if (!d.is24() || d.width() < 2 || d.height() < 2) return 0;
    for (LONG k = 0; k < d.height(); ++k) {
        BYTE* row = d.memory_row(k);
        // Swaps whole pixels from both ends inward, keeping their byte order; with width 5 the
        // pairs are 0 and 4, then 1 and 3. The padding at the row's end is not touched.
        for (LONG a = 0, b = d.width() - 1; a < b; ++a, --b)
            for (int c = 0; c < 3; ++c) std::swap(row[a * 3 + c], row[b * 3 + c]);
    }
    return 1;
}

// Scales 24-bit bitmaps by picking source pixels, without blending. An 8-bit bitmap yields a
// zero-filled one of the new size, so its content has to be drawn again.
HGLOBAL DibResize(HGLOBAL dib, LONG width, LONG height) {
    if (width < 1 || height < 1) return nullptr;
    WORD bits = 0;
    {
        DibLock d(dib);
        if (!d.ok() || (d.bits() != 8 && d.bits() != 24)) return nullptr;
        bits = d.bits();
    }
    HGLOBAL out = DibCreate(width, height, bits);
    if (!out || bits != 24) return out;
    DibLock d(dib), o(out);
    if (!d.is24() || !o.is24()) return out;
    std::vector<LONG> columns(static_cast<std::size_t>(width)),
        rows(static_cast<std::size_t>(height));
    // Fills the map with one source index for each target index. Both map routines take the
    // smaller count first, so the arguments change places between the branches.
    auto build = [](std::vector<LONG>& map, LONG source) {
        const LONG target = static_cast<LONG>(map.size());
        if (target >= source)
            StretchIndexMap(map.data(), source, target);
        else
            ShrinkIndexMap(map.data(), target, source);
    };
    build(columns, d.width());
    build(rows, d.height());
    std::vector<BYTE> buffer(d.stride());
    for (LONG r = 0; r < height; ++r) {
        // Both sides count rows in memory order, so the picture stays upright without any
        // conversion.
        std::memcpy(buffer.data(), d.memory_row(rows[static_cast<std::size_t>(r)]), d.stride());
        BYTE* target = o.memory_row(r);
        for (LONG c = 0; c < width; ++c)
            std::memcpy(target + c * 3,
                        buffer.data() +
                            static_cast<std::size_t>(columns[static_cast<std::size_t>(c)]) * 3,
                        3);
    }
    return out;
}

void DibStretchToDC(HDC dc, HGLOBAL dib, const RECT* destination, DWORD rop) {
    if (!dc || !destination) return;
    DibLock d(dib);
    if (!d.ok()) return;
    // COLORONCOLOR drops surplus lines instead of combining them. The context belongs to the
    // caller, so its mode is put back afterwards.
    const int previous = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, destination->left, destination->top, destination->right - destination->left,
                  destination->bottom - destination->top, 0, 0, d.width(), d.height(),
                  d.memory_row(0), reinterpret_cast<const BITMAPINFO*>(d.header()), DIB_RGB_COLORS,
                  rop);
    SetStretchBltMode(dc, previous);
}

// Steps once per pixel along the longer axis and reports both end points, so a line of length n on
// that axis makes n + 1 calls. Equal end points give a single call.
BOOL WalkLine(int x0, int y0, int x1, int y1, WalkLineCallback callback, void* context) {
    if (!callback) return 0;
    callback(x0, y0, context);
    const std::int64_t dx = std::llabs(std::int64_t{x1} - x0),
                       dy = std::llabs(std::int64_t{y1} - y0);
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0), sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const bool x_major = dx >= dy;
    const std::int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    // From (0,0) to (4,2) the error starts at -4 and runs 0, -4, 0, -4, which gives (1,0), (2,1),
    // (3,1), (4,2). A step is diagonal when the error has reached 0.
    std::int64_t error = 2 * (minor - major);
    int x = x0, y = y0;
    for (std::int64_t i = 0; i < major; ++i) {
        if (error >= 0) {
            x += sx;
            y += sy;
            error += 2 * (minor - major);
        } else {
            if (x_major)
                x += sx;
            else
                y += sy;
            error += 2 * minor;
        }
        callback(x, y, context);
    }
    return 1;
}
