/*
 * Turns the server's bitmap file into a packed 8-bit bitmap in global memory and maps its pixels
 * through a grey table. ReadBmpFile loads the file, ReadBmpData checks it and lays out the block,
 * and ApplyGreyLut later changes the pixels in place with a table from BuildGreyWindowLut. Reader
 * and table step share one layout: the pixels start after the header and 256 colours, at byte 40 +
 * 1024 = 1064.
 */
#include "digora_image.h"

#include <cstring>
#include <fstream>

#include "win/bitmap_types.h"
#include "win/memory.h"
#include "zw/paths.h"

namespace phosphorlink {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = sizeof(BITMAPINFOHEADER);
// A scanner's plate at its finest is far below this; larger claims are damaged files.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

// Copies the bytes because a field such as the one at offset 10 is not aligned for a direct read;
// the caller makes sure that four bytes are there.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

} // namespace

std::vector<std::uint8_t> ReadBmpData(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return {};
    const std::uint32_t pixel_offset = u32(file, 10);
    BITMAPINFOHEADER h;
    std::memcpy(&h, file.data() + kFileHeader, kInfoHeader);
    if (h.biSize != kInfoHeader || h.biBitCount != 8 || h.biCompression != 0) return {};
    // A negative height marks a top-down bitmap and is refused. The upper bounds keep the 64-bit
    // products below far from overflow.
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 0xFFFF || h.biHeight > 0xFFFF) return {};
    const std::uint32_t colours = h.biClrUsed ? h.biClrUsed : 256;
    if (colours > 256) return {};
    // Rows are padded to a multiple of four bytes: a width of 101 takes 104.
    const std::uint64_t stride = (std::uint64_t(h.biWidth) + 3) & ~std::uint64_t(3);
    const std::uint64_t rows = stride * std::uint64_t(h.biHeight);
    const std::uint64_t image_size = h.biSizeImage ? h.biSizeImage : rows;
    if (image_size < rows) return {};
    const std::uint64_t palette_at = kFileHeader + kInfoHeader;
    if (palette_at + std::uint64_t(colours) * 4 > file.size()) return {};
    const std::uint64_t pixels_at = pixel_offset ? pixel_offset : palette_at + std::uint64_t(colours) * 4;
    // The first test keeps the subtraction from wrapping, and subtracting avoids a sum that a
    // large offset could distort.
    if (pixels_at > file.size() || image_size > file.size() - pixels_at) return {};

    std::vector<std::uint8_t> block(kInfoHeader + 256 * 4 + image_size);
    h.biClrUsed = 256;
    h.biSizeImage = static_cast<DWORD>(image_size);
    std::memcpy(block.data(), &h, kInfoHeader);
    auto* palette = reinterpret_cast<RGBQUAD*>(block.data() + kInfoHeader);
    // The grey ramp goes in first and the file's colours over it: with 16 colours, entries 16 to
    // 255 stay grey.
    for (int i = 0; i < 256; ++i) {
        const auto g = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{g, g, g, 0};
    }
    std::memcpy(palette, file.data() + palette_at, std::size_t(colours) * 4);
    std::memcpy(block.data() + kInfoHeader + 256 * 4, file.data() + pixels_at, image_size);
    return block;
}

HGLOBAL ReadBmpFile(const std::string& path) {
    const auto linux_path = zw::to_linux_path(path);
    if (!linux_path) return HGLOBAL{};
    std::ifstream in(*linux_path, std::ios::binary);
    if (!in) return HGLOBAL{};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || std::uint64_t(size) > kMaxFileBytes) return HGLOBAL{};
    in.seekg(0);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(file.data()), size)) return HGLOBAL{};
    const std::vector<std::uint8_t> dib = ReadBmpData(file);
    if (dib.empty()) return HGLOBAL{};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dib.size());
    void* to = block ? GlobalLock(block) : nullptr;
    // GlobalFree returns null on success, so a block that cannot be locked is released and null is
    // returned.
    if (!to) return block ? GlobalFree(block) : HGLOBAL{};
    std::memcpy(to, dib.data(), dib.size());
    GlobalUnlock(block);
    return block;
}

GreyLut BuildGreyWindowLut(unsigned low, unsigned high) {
    if (low >= high) {
        low = 0;
        high = 255;
    }
    GreyLut lut{};
    const unsigned count = high - low + 1;
    // For 40..200 the count is 161, so entry 120 is 80 * 255 / 161 = 126. The bound on low + i
    // matters because a reported window can go beyond 255.
    for (unsigned i = 0; i < count && low + i < 256; ++i) lut[low + i] = static_cast<std::uint8_t>(i * 255 / count);
    // Replaces the stretch's own value at `high`, which is 253 for 40..200, with full white.
    for (unsigned i = high; i < 256; ++i) lut[i] = 255;
    return lut;
}

bool ApplyGreyLut(std::span<std::uint8_t> block, const GreyLut& lut) {
    if (block.size() < kInfoHeader) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), kInfoHeader);
    if (h.biBitCount != 8 || h.biWidth <= 0 || h.biHeight <= 0) return false;
    const std::uint64_t stride = (std::uint64_t(h.biWidth) + 3) & ~std::uint64_t(3);
    const std::uint64_t at = kInfoHeader + 256 * 4;
    // The header is checked against the block's real size before any pixel is touched, so a
    // refused block is left unchanged.
    if (at + stride * std::uint64_t(h.biHeight) > block.size()) return false;
    for (std::uint64_t y = 0; y < std::uint64_t(h.biHeight); ++y) {
        std::uint8_t* row = block.data() + at + y * stride;
        for (LONG x = 0; x < h.biWidth; ++x) row[x] = lut[row[x]];
    }
    return true;
}

} // namespace phosphorlink
