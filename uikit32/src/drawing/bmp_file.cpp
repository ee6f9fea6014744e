/*
 * Turns the bytes of a bitmap file into one contiguous block of header, palette and rows.
 * PackBmpFile first checks the header fields, then works out palette, image and total sizes in 64
 * bits and compares them with the size limit and the file's length. Only after that does it
 * allocate and copy, so a refused file yields nothing at all.
 */
#include "bmp_file.h"

#include <cstring>

#include "packed_dib.h"
#include "win/bitmap_types.h"

namespace uikit32 {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kLargestHeader = 124;

// Little-endian, and the caller guarantees four bytes at `at`: 36 04 00 00 reads as 0x436, or
// 1078.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool depth_known(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::optional<std::vector<std::uint8_t>> PackBmpFile(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeader + sizeof(BITMAPINFOHEADER)) return std::nullopt;
    if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
    std::uint32_t bits_offset = u32(file, 10);

    BITMAPINFOHEADER h;
    // Copied out because the header starts at byte 14, which is not aligned for the structure.
    std::memcpy(&h, file.data() + kFileHeader, sizeof h);
    std::uint32_t header_size = h.biSize;
    if (header_size == kCoreHeader || header_size < sizeof h || header_size > kLargestHeader)
        return std::nullopt;
    if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight <= 0 || h.biHeight > kMaxDibSide)
        return std::nullopt;
    if (h.biPlanes != 1 || !depth_known(h.biBitCount) || h.biCompression != BI_RGB)
        return std::nullopt;

    // Zero means a full table at 8 bits or fewer, for example 16 entries at 4 bits; deeper
    // pictures keep 0.
    std::uint32_t colours = h.biClrUsed & 0xFFFF;
    if (colours == 0 && h.biBitCount <= 8) colours = 1u << h.biBitCount;
    std::uint32_t max_colours = h.biBitCount <= 8 ? 1u << h.biBitCount : 256u;
    if (colours > max_colours) return std::nullopt;

    std::uint64_t rows =
        packed_dib::row_stride(h.biWidth, h.biBitCount) * static_cast<std::uint64_t>(h.biHeight);
    // A stated size may exceed the rows, as with trailing padding, but not fall short of them.
    std::uint64_t image = h.biSizeImage ? h.biSizeImage : rows;
    if (image < rows) return std::nullopt;
    std::uint64_t total = sizeof h + 4ull * colours + image;
    if (total > kMaxDibBytes) return std::nullopt;

    // The palette follows the file's own header, whatever its size.
    std::uint64_t palette_at = kFileHeader + header_size;
    // Without an offset the pixels follow the palette: 14 + 40 + 4 * 256 = 1078 for 256 colours.
    std::uint64_t pixels_at = bits_offset ? bits_offset : palette_at + 4ull * colours;
    if (palette_at + 4ull * colours > file.size() || pixels_at + image > file.size())
        return std::nullopt;

    h.biSize = sizeof h;
    h.biClrUsed = colours;
    h.biSizeImage = static_cast<std::uint32_t>(image);
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(total));
    std::memcpy(dib.data(), &h, sizeof h);
    std::memcpy(dib.data() + sizeof h, file.data() + palette_at, 4ull * colours);
    std::memcpy(dib.data() + sizeof h + 4ull * colours, file.data() + pixels_at,
                static_cast<std::size_t>(image));
    return dib;
}

} // namespace uikit32
