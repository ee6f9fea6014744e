// ".BMP" files come from wherever the user picks them: read any bytes, and
// when a packed bitmap comes out, its header must describe a block that
// holds every row it claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "bmp_loading.h"
#include "win/bitmap_types.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGLOBAL dib = PackedBitmapFromBmp(std::span<const std::uint8_t>(data, size));
    if (!dib) return 0;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    std::uint64_t stride = (std::uint64_t{h->biBitCount} * h->biWidth + 31) / 32 * 4;
    std::uint64_t need = 40 + 4 * std::uint64_t{h->biClrUsed} + stride * h->biHeight;
    if (h->biSize != 40 || h->biWidth <= 0 || h->biHeight <= 0 || GlobalSize(dib) < need)
        std::abort();
    GlobalUnlock(dib);
    GlobalFree(dib);
    return 0;
}
