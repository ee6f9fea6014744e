/*
 * Turns a packed DIB into a BMP file by placing a 14-byte file header in front of its unchanged
 * bytes; a DIB that is too short, not valid or too large for the 32-bit size field gives an empty
 * vector.
 */
#include <cstring>

#include "packed_dib.h"
#include "zw/bmp_file.h"
#include "zw/res/byte_io.h"

namespace zw::gdi::bmp {

std::vector<std::uint8_t> write_bmp(std::span<const std::uint8_t> dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof(h));
    if (!packed_dib::is_valid(h, dib.size())) return {};
    const std::uint64_t total = packed_dib::total_size(h);
    const std::uint64_t offset = 14 + packed_dib::bits_offset(h);
    if (14 + total > 0xFFFFFFFFull) return {};
    zw::res::ByteWriter w;
    w.u16(0x4D42);                                // bfType "BM"
    w.u32(static_cast<std::uint32_t>(14 + total));  // bfSize
    w.u16(0);                                     // bfReserved1
    w.u16(0);                                     // bfReserved2
    w.u32(static_cast<std::uint32_t>(offset));      // bfOffBits
    // Bytes after the DIB's own total are left out.
    w.append(dib.first(static_cast<std::size_t>(total)));
    return w.take();
}

}  // namespace zw::gdi::bmp
