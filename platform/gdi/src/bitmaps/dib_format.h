// The layout of a device-independent bitmap given as a BITMAPINFO and its
// bits: header kinds, colour tables (RGB or palette indices), masks, row
// order, and reading its pixels as rgb values or indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win/bitmap_types.h"

namespace zw::gdi {

struct DibInfo {
    int width = 0;
    int height = 0;  // rows, always positive
    bool top_down = false;
    int bpp = 0;
    DWORD compression = BI_RGB;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
    std::vector<std::uint32_t> colors;   // rgb colour table (DIB_RGB_COLORS)
    std::vector<WORD> pal_indices;       // palette indices (DIB_PAL_COLORS)
    std::size_t stride = 0;
    std::size_t header_bytes = 0;        // header, masks and colour table
    std::size_t image_bytes = 0;         // stride * height (uncompressed)
    std::size_t compressed_bytes = 0;    // biSizeImage for RLE
};

// Reads the header and colour table; false for a header this layer cannot
// draw. `available` bounds what may be read (SIZE_MAX when the caller
// vouches for the block).
bool parse_dib_info(const void* info, UINT usage, DibInfo& out, std::size_t available = SIZE_MAX);

// The bytes of row r counted from the top of the picture.
inline const std::uint8_t* dib_row(const DibInfo& d, const std::uint8_t* bits, int r) {
    int stored = d.top_down ? r : d.height - 1 - r;
    return bits + static_cast<std::size_t>(stored) * d.stride;
}
inline std::uint8_t* dib_row(const DibInfo& d, std::uint8_t* bits, int r) {
    int stored = d.top_down ? r : d.height - 1 - r;
    return bits + static_cast<std::size_t>(stored) * d.stride;
}

// The palette index of pixel x of a row (1, 4 and 8 bits per pixel).
inline unsigned dib_index(const std::uint8_t* row, int bpp, int x) {
    switch (bpp) {
    case 8: return row[x];
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    }
}

// Pixels [x, x + n) of a row of 16, 24 or 32 bits as rgb values.
void dib_row_rgb(const DibInfo& d, const std::uint8_t* row, int x, int n, std::uint32_t* out);

// Writes rgb values as pixels of a 16, 24 or 32-bit row.
void dib_write_rgb(const DibInfo& d, std::uint8_t* row, int x, int n, const std::uint32_t* in);
inline void dib_write_index(std::uint8_t* row, int bpp, int x, unsigned v) {
    switch (bpp) {
    case 8: row[x] = static_cast<std::uint8_t>(v); break;
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    default: {
        std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        if (v & 1)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<std::uint8_t>(~bit);
    }
    }
}

// Expands RLE8 or RLE4 data into 8-bit indices, top-down rows of `width`
// bytes; pixels the data skips stay 0. Stops at the end of the data or of
// the picture; false when the data is damaged before its end marker.
bool decode_rle(const std::uint8_t* data, std::size_t size, int bpp, int width, int height, bool top_down,
                std::vector<std::uint8_t>& out);

}  // namespace zw::gdi
