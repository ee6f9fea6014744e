/*
 * Scales packed images by picking source pixels and loads images into the capture card's frame
 * memory. ResampleDib builds a new block and leaves its source alone, while LoadFrameMemory works
 * on the caller's header and switches the video scheme around the load.
 */
#include "frame_memory.h"

#include <algorithm>
#include <cstring>

#include "camera_dispatch.h"
#include "frozen_image.h"
#include "packed_dib.h"
#include "win/memory.h"

namespace camcapture {
namespace {

unsigned bytes_per_pixel(unsigned bits) { return (bits + 7) / 8; }

}  // namespace

// The result is unlocked and belongs to the caller. Null means unusable arguments or no memory.
HGLOBAL ResampleDib(const BITMAPINFOHEADER* src, const BYTE* pixels, int width, int height) {
    if (!src || !pixels || width <= 0 || height <= 0 || src->biWidth <= 0 || src->biHeight == 0) return nullptr;
    const unsigned bits = src->biBitCount;
    const std::uint64_t colors = bits == 8 ? (src->biClrUsed ? std::min<std::uint64_t>(src->biClrUsed, 256) : 256) : 0;
    const std::uint64_t out_stride = stored_row_bytes(width, bits ? bits : 8);
    const std::uint64_t size = sizeof(BITMAPINFOHEADER) + 4 * colors + out_stride * static_cast<std::uint64_t>(height);
    // Zero filling matters: row padding, and the rows of depths that are not copied, are never
    // written below.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return nullptr;
    auto* out = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER h = *src;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biSizeImage = static_cast<DWORD>(out_stride * static_cast<std::uint64_t>(height));
    std::memcpy(out, &h, sizeof h);
    // The colour table is read right behind the source header, so src must point at a header with
    // its table attached, even though the pixels come separately.
    if (colors) std::memcpy(out + sizeof h, reinterpret_cast<const std::uint8_t*>(src) + src->biSize, 4 * colors);
    if (bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32) {
        const unsigned bpp = bytes_per_pixel(bits);
        const std::uint64_t src_height = packed_dib::abs_height(*src);
        const std::uint64_t src_stride = stored_row_bytes(src->biWidth, bits);
        std::uint8_t* rows = out + sizeof h + 4 * colors;
        for (int y = 0; y < height; ++y) {
            // Clearing the lowest bit keeps to one field. From 576 to 480 rows, row 3 maps to 3 *
            // 576 / 480 = 3 and is then taken from row 2.
            const std::uint64_t sy = (static_cast<std::uint64_t>(y) * src_height / static_cast<std::uint64_t>(height)) & ~std::uint64_t{1};
            const BYTE* src_row = pixels + sy * src_stride;
            std::uint8_t* dst = rows + static_cast<std::uint64_t>(y) * out_stride;
            for (int x = 0; x < width; ++x) {
                const std::uint64_t sx = static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(src->biWidth) / static_cast<std::uint64_t>(width);
                std::memcpy(dst + static_cast<std::uint64_t>(x) * bpp, src_row + sx * bpp, bpp);
            }
        }
    }
    GlobalUnlock(block);
    return block;
}

int LoadFrameMemory(BITMAPINFOHEADER* header, void* pixels) {
    if (!header || dispatch().CameraModelFlag || !IsBound(Slot::FrameMemLoad)) return 0;
    if (header->biWidth != 720 && header->biWidth != 768) return 0;
    // This writes to the caller's header, which keeps the new image size afterwards.
    header->biSizeImage = static_cast<DWORD>(stored_row_bytes(header->biWidth, header->biBitCount) * packed_dib::abs_height(*header));
    SetVideoScheme(0);
    const int result = FrameMemLoad(header, pixels);
    // The scheme and the outputs are set whatever FrameMemLoad answered; its result is only passed
    // on.
    SetVideoScheme(3);
    SetYCOutput(1);
    SetCompOutput(0);
    return result;
}

}  // namespace camcapture
