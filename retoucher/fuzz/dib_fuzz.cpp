// Arbitrary blocks and rectangles through the bitmap helpers, the run's
// image check and the stroke tools' dabs (the block as image, coverage,
// start, kept copy and pick-up): the first 40 bytes choose rectangles,
// points, sizes, tool, mode and opacity, the rest is the block. Nothing may
// be read or written outside a block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "dab_kernels.h"
#include "dib_utils.h"
#include "image_check.h"
#include "win/memory.h"

namespace {

struct Choices {
    std::int32_t r[4];
    std::int32_t point[2];
    std::uint8_t size[2];
    std::uint8_t pad[14];
};
// The members fill 16 + 8 + 2 + 14 bytes without gaps, so the copy takes exactly 40 bytes and the
// block starts right behind them.
static_assert(sizeof(Choices) == 40);

HGLOBAL block_of(const std::uint8_t* data, std::size_t size) {
    // An input of just 40 bytes leaves nothing for the block; it becomes one zero byte, since a
    // moveable block of size 0 has no memory to lock.
    HGLOBAL h = GlobalAlloc(GHND, size ? size : 1);
    if (void* p = GlobalLock(h)) {
        if (size) std::memcpy(p, data, size);
        GlobalUnlock(h);
    }
    return h;
}

// Bitmaps beyond a few megapixels only make the run slow.
bool small_enough(HGLOBAL dib) {
    LONG w = 0, h = 0;
    // Signs are tested first because two negative sides would give a positive product, and 64 bits
    // keep the product from wrapping. 2048 by 2048 just passes.
    return DibInfo(dib, &w, &h, nullptr) && w >= 0 && h >= 0 && std::int64_t{w} * h <= (1 << 22);
}

void count(int, int, void* context) {
    ++*static_cast<int*>(context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(Choices)) return 0;
    Choices c;
    std::memcpy(&c, data, sizeof c);
    HGLOBAL image = block_of(data + sizeof c, size - sizeof c);
    (void)retoucher::IsRetouchableImage(image);
    if (small_enough(image)) {
        const RECT r{c.r[0], c.r[1], c.r[2], c.r[3]};
        COLORREF colour = 0;
        DibGetPixel(image, c.point[0], c.point[1], &colour);
        if (HGLOBAL part = DibExtractRect(image, &r)) GlobalFree(part);
        // Sides run from 1 to 17: a byte of 16 gives 17, and 17 gives 1.
        HGLOBAL small = DibCreate(c.size[0] % 17 + 1, c.size[1] % 17 + 1, 24);
        DibPasteRect(image, small, &r);
        DibPasteRect(small, image, &r);
        DibPasteMasked(image, small, small, POINT{c.point[0], c.point[1]});
        DibPasteMasked(small, image, image, POINT{c.point[0], c.point[1]});
        HGLOBAL mask = DibCreate(c.size[0] % 9 + 1, c.size[1] % 9 + 1, 8);
        // The size bytes go in unreduced, so the extent can exceed the mask: 200 makes a mask 3
        // wide but asks for 200.
        if (HGLOBAL part = DibExtractMasked(image, mask, c.r[0], c.r[1], c.size[0], c.size[1], 0))
            GlobalFree(part);
        if (HGLOBAL part = DibExtractMasked(small, image, c.r[0], c.r[1], c.size[0], c.size[1], 0))
            GlobalFree(part);
        if (HGLOBAL part = DibResize(image, c.size[0] + 1, c.size[1] + 1)) GlobalFree(part);
        if (HGLOBAL part = DibResize(small, c.size[0] % 64 + 1, c.size[1] % 64 + 1))
            GlobalFree(part);
        DibFlipVertical(image);
        DibMirrorHorizontal(image);
        DibCopyInto(small, image);
        DibCopyInto(image, small);
        if (HGLOBAL copy = DibDuplicate(image, TRUE)) GlobalFree(copy);
        if (void* m = GlobalLock(mask)) {
            // Sets all behind the 40-byte header to 1, the value of a covered pixel in a footprint
            // mask.
            std::memset(static_cast<std::uint8_t*>(m) + 40, 1, GlobalSize(mask) - 40);
            GlobalUnlock(mask);
        }
        retoucher::DabInputs dab;
        dab.tool = 0x75 + c.pad[0] % 6;
        dab.fadeMode = c.pad[1] & 1;
        dab.opacity = c.pad[2] % 101;
        dab.left = c.r[0];
        dab.top = c.r[1];
        dab.mask = mask;
        for (HGLOBAL other : {image, small}) {
            dab.image = other;
            // One handle fills four roles, so its locks nest, and its size need not match the
            // image's.
            dab.coverage = dab.startImage = dab.kept = dab.pickup = other == image ? small : image;
            retoucher::LayDab(dab);
        }
        GlobalFree(mask);
        GlobalFree(small);
    }
    int points = 0;
    // The remainder keeps the sign, so coordinates stay within -4095 to 4095 and the walk stays
    // short. It needs no bitmap and runs even when the image was refused.
    WalkLine(c.point[0] % 4096, c.point[1] % 4096, c.r[0] % 4096, c.r[1] % 4096, count, &points);
    GlobalFree(image);
    return 0;
}
