// Packed bitmaps reach the toolkit from outside files and the clipboard: any
// block, whatever its header claims, must be refused or handled inside its
// bounds. The input is a block's bytes; its last byte picks target sizes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dibkit/dibkit.h"

namespace {

void free_block(HGLOBAL h) {
    if (h) GlobalFree(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    const std::uint8_t knob = data[size - 1];
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 1);
    if (!block) return 0;
    std::memcpy(GlobalLock(block), data, size - 1);
    GlobalUnlock(block);

    const LONG tw = 1 + (knob & 15) * 3, th = 1 + (knob >> 4) * 3;
    LONG w = 0, h = 0;
    WORD bpp = 0;
    GetDibSize(block, &w, &h, &bpp);
    if (BYTE* bits = LockDibBits(block)) {
        (void)bits;
        UnlockDib(block);
    }
    free_block(RotateDibClockwise(block));
    free_block(RotateDibCounterClockwise(block));
    free_block(ResizeDib(block, tw, th));
    free_block(CropScaleDib(block, -3, 2, tw, th, th, tw));
    free_block(CropScaleDibPartial(block, -(knob & 7), -(knob >> 5), 9, 7, tw, th));
    free_block(BoxBlurDib(block, knob & 7));
    free_block(DitherResizeDib(block, tw, th));
    HGLOBAL copy = CloneDib(block);
    BYTE table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(i);
    EqualizeLut(block, table);
    AutoLevelsLut(block, table);
    UnsharpDib(block, knob);
    ThresholdUnsharpDib(block, knob & 15, 5, 3);
    RingSharpenDib(block);
    ReliefDib(block);
    MirrorDib(block);
    FlipDib(block);
    RotateDibHalf(block);
    CopyDibInto(copy, block);
    free_block(copy);
    GlobalFree(block);
    return 0;
}
