// Packed device-independent bitmaps: a BITMAPINFOHEADER, its colour table,
// then the rows (bottom-up unless the height is negative), each padded to 4
// bytes. This is the image type of every interface of the system; these
// helpers read its layout once, so no caller computes it on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "win/bitmap_types.h"

namespace packed_dib {

// Bytes of one row of `width` pixels at `bits_per_pixel`, padded to 4 bytes.
// 64-bit so that no width from an outside file can wrap it.
constexpr std::uint64_t row_stride(std::int64_t width, unsigned bits_per_pixel) {
    if (width < 0) width = -width;
    return ((static_cast<std::uint64_t>(width) * bits_per_pixel + 31) / 32) * 4;
}

// Entries of the colour table: biClrUsed when set, else 2^bpp for 1, 4 and 8
// bits per pixel, else none (BI_BITFIELDS adds three masks, counted apart).
constexpr std::uint32_t color_count(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed != 0) return h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount) ? (1u << h.biBitCount) : h.biClrUsed;
    if (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8) return 1u << h.biBitCount;
    return 0;
}

// Bytes between the start of the header and the colour table's end: where
// the pixels of a packed bitmap begin.
constexpr std::uint64_t bits_offset(const BITMAPINFOHEADER& h) {
    std::uint64_t masks = (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) ? 12 : 0;
    return static_cast<std::uint64_t>(h.biSize) + masks + 4ull * color_count(h);
}

constexpr std::uint64_t abs_height(const BITMAPINFOHEADER& h) {
    return h.biHeight < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(h.biHeight))
                          : static_cast<std::uint64_t>(h.biHeight);
}

// Bytes of the pixel rows of an uncompressed bitmap.
constexpr std::uint64_t image_size(const BITMAPINFOHEADER& h) {
    return row_stride(h.biWidth, h.biBitCount) * abs_height(h);
}

// Bytes of the whole packed bitmap (header, colours, rows).
constexpr std::uint64_t total_size(const BITMAPINFOHEADER& h) { return bits_offset(h) + image_size(h); }

inline RGBQUAD* colors(BITMAPINFOHEADER* h) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(h) + h->biSize);
}
inline const RGBQUAD* colors(const BITMAPINFOHEADER* h) {
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(h) + h->biSize);
}
inline std::uint8_t* bits(BITMAPINFOHEADER* h) { return reinterpret_cast<std::uint8_t*>(h) + bits_offset(*h); }
inline const std::uint8_t* bits(const BITMAPINFOHEADER* h) {
    return reinterpret_cast<const std::uint8_t*>(h) + bits_offset(*h);
}

// True when a block of `block_size` bytes holds a well-formed uncompressed
// packed bitmap: a known header size, a positive width, a nonzero height, a
// supported depth, and the colours and rows all inside the block. Check this
// before touching the pixels of a block that came from outside.
constexpr bool is_valid(const BITMAPINFOHEADER& h, std::uint64_t block_size) {
    if (block_size < sizeof(BITMAPINFOHEADER)) return false;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > block_size) return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    return total_size(h) <= block_size;
}

// Fills a BITMAPINFOHEADER for an uncompressed bottom-up bitmap.
constexpr BITMAPINFOHEADER make_header(std::int32_t width, std::int32_t height, unsigned bits_per_pixel,
                                       std::uint32_t colors_used = 0) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits_per_pixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image_size(h));
    h.biClrUsed = colors_used;
    return h;
}

}  // namespace packed_dib
