// Binary (pen) and ternary (blit) raster operations, evaluated bitwise on
// pixel values as the documented truth tables define them.
#pragma once

#include <cstdint>

#include "win/gdi.h"

namespace zw::gdi {

// R2_* codes 1..16: bit (p << 1 | d) of (code - 1) gives the result.
inline std::uint32_t rop2(int code, std::uint32_t p, std::uint32_t d) {
    switch (code) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return p ^ d;
    case R2_NOT: return ~d;
    case R2_NOP: return d;
    case R2_BLACK: return 0;
    case R2_WHITE: return ~0u;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPEN: return p & d;
    case R2_MERGEPEN: return p | d;
    case R2_NOTXORPEN: return ~(p ^ d);
    default: break;
    }
    unsigned index = static_cast<unsigned>(code - 1) & 0xF;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (index & (1u << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

// The ternary code's index byte: bit (p << 2 | s << 1 | d) gives the result.
constexpr std::uint8_t rop3_index(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFF); }
constexpr bool rop3_uses_source(std::uint8_t i) { return ((i >> 2) & 0x33) != (i & 0x33); }
constexpr bool rop3_uses_pattern(std::uint8_t i) { return ((i >> 4) & 0x0F) != (i & 0x0F); }
constexpr bool rop3_uses_dest(std::uint8_t i) { return ((i >> 1) & 0x55) != (i & 0x55); }

inline std::uint32_t rop3(std::uint8_t index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (index) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x33: return ~s;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xAA: return d;
    case 0xFB: return p | ~s | d;
    case 0xB8: return ((p ^ d) & s) ^ p;
    case 0xE2: return ((p ^ d) & s) ^ d;
    default: break;
    }
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (index & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

}  // namespace zw::gdi
