/*
 * Converts between packed bitmaps and the two 24-bit forms exchanged with callers, and wraps the
 * results in global memory. layout_of is the gate on the way out: it checks the header and works
 * out where the table and rows lie, and export_image reads the pixels by that layout.
 * packed_from_raw goes the other way and turns raw RGB rows into a bottom-up image. The
 * conversions return vectors and share no state, so a global block has to stay locked only while
 * its bytes are read.
 */
#include "frozen_image.h"

#include <cstring>

#include "packed_dib.h"
#include "win/memory.h"
#include "win/gdi.h"
#include "win/user.h"

namespace camcapture {
namespace {

// The header of a 24-bit bottom-up image.
BITMAPINFOHEADER header24(std::uint32_t width, std::uint32_t height) {
    // biSizeImage stays 0, which BI_RGB allows; packed_from_raw fills it in, export_image does
    // not.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    return h;
}

struct SourceLayout {
    BITMAPINFOHEADER header{};
    std::uint64_t colors = 0;  // colour table entries
    std::uint64_t pixels_at = 0;
    std::uint64_t stride = 0;
    std::uint64_t height = 0;
};

// On false, `l` may be partly filled and must not be used. The header is copied out because the
// block's bytes need not be aligned for it.
bool layout_of(std::span<const std::uint8_t> block, SourceLayout& l) {
    if (block.size() < sizeof(BITMAPINFOHEADER)) return false;
    std::memcpy(&l.header, block.data(), sizeof l.header);
    const auto& h = l.header;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > block.size()) return false;
    if (h.biWidth <= 0 || h.biHeight == 0) return false;
    const unsigned bits = h.biBitCount;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    // For 8 bits a count of 0 means the full 256 entries, and larger counts are cut to 256. With
    // biSize 40 and biClrUsed 16 the pixels start at 40 + 4 x 16 = 104.
    l.colors = bits == 8 ? (h.biClrUsed ? std::min<std::uint64_t>(h.biClrUsed, 256) : 256) : 0;
    l.pixels_at = h.biSize + 4 * l.colors;
    l.stride = stored_row_bytes(h.biWidth, bits);
    l.height = packed_dib::abs_height(h);
    return l.pixels_at + l.stride * l.height <= block.size();
}

}  // namespace

std::uint64_t stored_row_bytes(std::int64_t width, unsigned bits) {
    // Rounding up makes 15 bits (15 + 7) / 8 = 2 bytes. The mask below pads the row: 5 pixels of
    // 24 bits are 15 bytes, 15 + 3 = 18, and clearing the low two bits gives 16.
    const unsigned bytes_per_pixel = (bits + 7) / 8;
    return (static_cast<std::uint64_t>(width) * bytes_per_pixel + 3) & ~std::uint64_t{3};
}

std::uint64_t raw_row_bytes(std::uint64_t width) { return (width * 3 + 3) & ~std::uint64_t{3}; }

bool is_acceptable_image(std::span<const std::uint8_t> block) {
    SourceLayout l;
    return layout_of(block, l);
}

std::vector<std::uint8_t> export_image(std::span<const std::uint8_t> block, bool packed, std::uint32_t& width,
                                       std::uint32_t& height) {
    // Zeroed first so that a refused block reports 0 x 0; the real size is written after the rows
    // are converted.
    width = height = 0;
    SourceLayout l;
    if (!layout_of(block, l)) return {};
    const auto w = static_cast<std::uint32_t>(l.header.biWidth);
    const auto h = static_cast<std::uint32_t>(l.height);
    const std::uint64_t out_stride = raw_row_bytes(w);
    const std::size_t head = packed ? sizeof(BITMAPINFOHEADER) : 0;
    // The vector starts zeroed, so the padding at the end of a row stays 0 without being written.
    std::vector<std::uint8_t> out(head + out_stride * h);
    if (packed) {
        const BITMAPINFOHEADER oh = header24(w, h);
        std::memcpy(out.data(), &oh, sizeof oh);
    }
    const std::uint8_t* pixels = block.data() + l.pixels_at;
    const std::uint8_t* table = block.data() + l.header.biSize;
    const unsigned bits = l.header.biBitCount;
    const bool bottom_up = l.header.biHeight > 0;
    for (std::uint32_t stored = 0; stored < h; ++stored) {
        const std::uint8_t* src = pixels + stored * l.stride;
        // Packed keeps the stored order; raw puts the top row first.
        const std::uint32_t out_row = packed || !bottom_up ? stored : h - 1 - stored;
        // For a bottom-up source of 480 rows the raw form sends stored row 0 to output row 479.
        std::uint8_t* dst = out.data() + head + out_row * out_stride;
        for (std::uint32_t x = 0; x < w; ++x, dst += 3) {
            std::uint8_t r = 0, g = 0, b = 0;
            switch (bits) {
            case 8:
                // A table may be shorter than 256 entries; without the test an index past its end
                // would read pixel bytes as a colour.
                if (src[x] < l.colors) {
                    const std::uint8_t* q = table + 4 * src[x];
                    b = q[0], g = q[1], r = q[2];
                }
                break;
            case 15:
            case 16: {
                // Low byte first, five bits a channel; 16-bit pixels are read like 15-bit ones and
                // the top bit is ignored. The five bits land at the top of the byte, so 0x7FFF
                // becomes 248, 248, 248 and not 255.
                const unsigned word = src[2 * x] | (src[2 * x + 1] << 8);
                r = static_cast<std::uint8_t>((word >> 7) & 0xF8);
                g = static_cast<std::uint8_t>((word >> 2) & 0xF8);
                b = static_cast<std::uint8_t>((word & 0x1F) << 3);
                break;
            }
            default: {
                const std::uint8_t* p = src + x * (bits / 8);
                b = p[0], g = p[1], r = p[2];
            }
            }
            if (packed) dst[0] = b, dst[1] = g, dst[2] = r;
            else dst[0] = r, dst[1] = g, dst[2] = b;
        }
    }
    width = w;
    height = h;
    return out;
}

std::vector<std::uint8_t> packed_from_raw(std::span<const std::uint8_t> buffer, std::uint32_t width,
                                          std::uint32_t height) {
    const std::uint64_t stride = raw_row_bytes(width);
    if (width == 0 || height == 0 || buffer.size() < stride * height) return {};
    BITMAPINFOHEADER h = header24(width, height);
    h.biSizeImage = static_cast<DWORD>(stride * height);
    std::vector<std::uint8_t> out(sizeof h + stride * height);
    std::memcpy(out.data(), &h, sizeof h);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Output row 0 comes from the last input row, and inside the row red and blue change
        // places.
        const std::uint8_t* src = buffer.data() + (height - 1 - y) * stride;
        std::uint8_t* dst = out.data() + sizeof h + y * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return out;
}

// The returned block is unlocked and belongs to the caller.
HGLOBAL new_block(std::span<const std::uint8_t> bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

HGLOBAL ExportFrozenImage(HGLOBAL image, bool packed, WORD* width, WORD* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!image) return nullptr;
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(image));
    if (!p) return nullptr;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::uint32_t w = 0, h = 0;
    const auto bytes = export_image({p, GlobalSize(image)}, packed, w, h);
    // The export is a copy, so the source can be unlocked before the new block is allocated. The
    // source block is not freed here.
    GlobalUnlock(image);
    HGLOBAL out = bytes.empty() ? nullptr : new_block(bytes);
    // Restored before the result is tested, so the failure path gets its cursor back too.
    SetCursor(old);
    if (!out) return nullptr;
    if (width) *width = static_cast<WORD>(w);
    if (height) *height = static_cast<WORD>(h);
    return out;
}

}  // namespace camcapture
