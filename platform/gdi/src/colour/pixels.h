// Reading and writing pixel values of 1-, 8- and 32-bit surfaces. A pixel
// value is what the surface stores: 0x00RRGGBB, a palette index, or a bit.
#pragma once

#include <cstdint>
#include <cstring>

#include "zw/gdi_surface.h"

namespace zw::gdi {

// The bits a stored pixel may use. Raster operations that complement a value set all 32 bits, so
// their result is cut with this mask before it is stored.
constexpr std::uint32_t value_mask(int bpp) { return bpp == 32 ? 0xFFFFFFu : bpp == 8 ? 0xFFu : 1u; }

// No bounds are checked here or in the functions below: x and y must lie inside the surface.
inline std::uint32_t read_pixel(const Surface& s, int x, int y) {
    const std::uint8_t* r = s.row(y);
    switch (s.bits_per_pixel()) {
    case 32: {
        std::uint32_t v;
        std::memcpy(&v, r + 4 * x, 4);
        return v & 0xFFFFFFu;
    }
    case 8: return r[x];
    // The leftmost pixel is the highest bit of its byte. For x = 10 the byte is 10 >> 3 = 1 and
    // the shift is 7 - 2 = 5.
    default: return (r[x >> 3] >> (7 - (x & 7))) & 1u;
    }
}

inline void write_pixel(Surface& s, int x, int y, std::uint32_t v) {
    std::uint8_t* r = s.row(y);
    switch (s.bits_per_pixel()) {
    case 32: {
        v &= 0xFFFFFFu;
        std::memcpy(r + 4 * x, &v, 4);
        break;
    }
    case 8: r[x] = static_cast<std::uint8_t>(v); break;
    default: {
        std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        if (v & 1)
            r[x >> 3] |= bit;
        else
            r[x >> 3] &= static_cast<std::uint8_t>(~bit);
    }
    }
}

// Reads n pixel values of row y from x into out.
inline void read_row(const Surface& s, int y, int x, int n, std::uint32_t* out) {
    const std::uint8_t* r = s.row(y);
    switch (s.bits_per_pixel()) {
    case 32:
        std::memcpy(out, r + 4 * x, 4 * static_cast<std::size_t>(n));
        // The top byte of a 32-bit pixel is not part of the value, so it is cleared just as
        // read_pixel does.
        for (int i = 0; i < n; ++i) out[i] &= 0xFFFFFFu;
        break;
    case 8:
        for (int i = 0; i < n; ++i) out[i] = r[x + i];
        break;
    default:
        for (int i = 0; i < n; ++i) out[i] = (r[(x + i) >> 3] >> (7 - ((x + i) & 7))) & 1u;
    }
}

// The 32-bit case copies the values unmasked, unlike write_pixel, so the caller supplies them with
// a clear top byte. n must not be negative, because it is converted to size_t for the copy.
inline void write_row(Surface& s, int y, int x, int n, const std::uint32_t* in) {
    std::uint8_t* r = s.row(y);
    switch (s.bits_per_pixel()) {
    case 32: std::memcpy(r + 4 * x, in, 4 * static_cast<std::size_t>(n)); break;
    case 8:
        for (int i = 0; i < n; ++i) r[x + i] = static_cast<std::uint8_t>(in[i]);
        break;
    default:
        for (int i = 0; i < n; ++i) {
            int xx = x + i;
            std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (xx & 7));
            if (in[i] & 1)
                r[xx >> 3] |= bit;
            else
                r[xx >> 3] &= static_cast<std::uint8_t>(~bit);
        }
    }
}

}  // namespace zw::gdi
