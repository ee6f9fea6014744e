// Creating, measuring, locking and copying packed bitmaps in global blocks.
#include <algorithm>
#include <cstring>
#include <limits>

#include "dibkit/dib_toolkit.h"
#include "locked_dib.h"
#include "packed_dib.h"
#include "zw/global_memory.h"

using dibkit::detail::LockedDib;
using dibkit::detail::OwnedBlock;

namespace {

constexpr std::uint64_t kGreyTableBytes = 256 * sizeof(RGBQUAD);
// Image sizes are recorded in the 32-bit size field of the header.
constexpr std::uint64_t kMaxImageBytes = std::numeric_limits<DWORD>::max() - 2 * kGreyTableBytes;

// A new block of `bytes`, cleared, holding a header for width x height at
// `bits_per_pixel`; null at once when the size is beyond the platform's
// block limit, else when it cannot be allocated.
HGLOBAL new_block(LONG width, LONG height, unsigned bits_per_pixel, std::uint64_t bytes,
                  DWORD colors) {
    if (bytes > zw::kMaxGlobalBlockBytes) return nullptr;
    OwnedBlock block(GlobalAlloc(GHND, static_cast<SIZE_T>(bytes)));
    if (!block) return nullptr;
    LockedDib dib(block.get());
    if (!dib.locked()) return nullptr;
    BITMAPINFOHEADER header = packed_dib::make_header(width, height, bits_per_pixel, colors);
    header.biClrImportant = colors;
    std::memcpy(dib.base(), &header, sizeof header);
    return block.release();
}

} // namespace

BOOL GetDibSize(HGLOBAL dib, LONG* width, LONG* height, WORD* bitsPerPixel) {
    if (!dib) {
        if (width) *width = 0;
        if (height) *height = 0;
        if (bitsPerPixel) *bitsPerPixel = 0;
        return 0;
    }
    LockedDib locked(dib);
    if (!locked.locked()) return 0;
    const BITMAPINFOHEADER& h = *locked.header();
    if (width) *width = h.biWidth;
    if (height) *height = h.biHeight;
    if (bitsPerPixel) *bitsPerPixel = static_cast<WORD>(unsigned{h.biPlanes} * h.biBitCount);
    return 1;
}

LONG GetDibWidth(HGLOBAL dib) {
    LockedDib locked(dib);
    return locked.locked() ? locked.header()->biWidth : 0;
}

LONG GetDibHeight(HGLOBAL dib) {
    LockedDib locked(dib);
    return locked.locked() ? locked.header()->biHeight : 0;
}

DWORD DibColorCount(const BITMAPINFOHEADER* header) {
    return header ? packed_dib::color_count(*header) : 0;
}

DWORD DibColorTableBytes(const BITMAPINFOHEADER* header) {
    return header ? static_cast<DWORD>(4ull * packed_dib::color_count(*header)) : 0;
}

HGLOBAL NewDib(LONG width, LONG height, WORD bitsPerPixel) {
    if (bitsPerPixel == 8) return NewGreyDib(width, height, nullptr);
    if (bitsPerPixel == 24) return NewRgbDib(width, height);
    return nullptr;
}

HGLOBAL NewGreyDib(LONG width, LONG height, const RGBQUAD* colorTable) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::uint64_t image =
        packed_dib::row_stride(width, 8) * static_cast<std::uint64_t>(height);
    if (image > kMaxImageBytes) return nullptr;
    // Cleared, unlike the original allocation: the row padding must be zero
    // and no stale memory may leak into an image that a caller fills only in
    // part.
    HGLOBAL block =
        new_block(width, height, 8, sizeof(BITMAPINFOHEADER) + kGreyTableBytes + image, 256);
    if (!block) return nullptr;
    LockedDib dib(block);
    auto* colors = packed_dib::colors(dib.header());
    if (colorTable) {
        std::memcpy(colors, colorTable, kGreyTableBytes);
    } else {
        for (int i = 0; i < 256; ++i) {
            const auto g = static_cast<BYTE>(i);
            colors[i] = RGBQUAD{g, g, g, 0};
        }
    }
    return block;
}

HGLOBAL NewRgbDib(LONG width, LONG height) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::uint64_t stride = packed_dib::row_stride(width, 24);
    const std::uint64_t image = stride * static_cast<std::uint64_t>(height);
    if (image > kMaxImageBytes) return nullptr;
    // One spare row beyond the image, as the toolkit has always allocated.
    return new_block(width, height, 24, sizeof(BITMAPINFOHEADER) + image + stride, 0);
}

BYTE* LockDibBits(HGLOBAL dib) {
    if (!dib) return nullptr;
    const SIZE_T size = GlobalSize(dib);
    if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
    auto* base = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!base) return nullptr;
    if (!packed_dib::is_valid(*base, size)) {
        GlobalUnlock(dib);
        return nullptr;
    }
    return packed_dib::bits(base);
}

void UnlockDib(HGLOBAL dib) {
    if (dib) GlobalUnlock(dib);
}

HGLOBAL CloneDib(HGLOBAL dib) {
    if (!dib) return nullptr;
    const SIZE_T size = GlobalSize(dib);
    if (size == 0) return nullptr;
    OwnedBlock copy(GlobalAlloc(GHND, size));
    if (!copy) return nullptr;
    void* from = GlobalLock(dib);
    if (!from) return nullptr;
    void* to = GlobalLock(copy.get());
    if (to) std::memcpy(to, from, size);
    GlobalUnlock(dib);
    if (!to) return nullptr;
    GlobalUnlock(copy.get());
    return copy.release();
}

BOOL CopyDibInto(HGLOBAL target, HGLOBAL source) {
    if (!target || !source) return 0;
    const SIZE_T source_size = GlobalSize(source);
    if (source_size == 0 || GlobalSize(target) < source_size) return 0;
    if (target == source) return 1;
    void* from = GlobalLock(source);
    if (!from) return 0;
    void* to = GlobalLock(target);
    if (to) {
        std::memcpy(to, from, source_size);
        GlobalUnlock(target);
    }
    GlobalUnlock(source);
    return to ? 1 : 0;
}

BOOL CopyDibResolution(HGLOBAL source, HGLOBAL target) {
    LockedDib from(source);
    LockedDib to(target);
    if (!from.locked() || !to.locked()) return 0;
    to.header()->biXPelsPerMeter = from.header()->biXPelsPerMeter;
    to.header()->biYPelsPerMeter = from.header()->biYPelsPerMeter;
    return 1;
}

BOOL CopyDibColorTable(HGLOBAL source, HGLOBAL target, WORD bitsPerPixel) {
    if (bitsPerPixel != 8) return 0;
    LockedDib from(source);
    LockedDib to(target);
    if (!from.well_formed() || !to.well_formed()) return 0;
    if (source == target) return 1;
    // Both tables normally hold 256 entries; a shorter one (from an outside
    // file) is copied as far as both reach, never beyond either block.
    const std::uint32_t entries = std::min(
        {256u, packed_dib::color_count(*from.header()), packed_dib::color_count(*to.header())});
    std::memcpy(packed_dib::colors(to.header()), packed_dib::colors(from.header()),
                entries * sizeof(RGBQUAD));
    return 1;
}
