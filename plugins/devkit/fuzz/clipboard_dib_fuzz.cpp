// Any bytes, of any size, as the CF_DIB block a server leaves on the
// clipboard: the plug-in's copy must take exactly the block, and only a
// well-formed 8-bit packed bitmap may be taken as an image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devkit/clipboard_dib.h"
#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) return 0;
    if (size) std::memcpy(GlobalLock(block), data, size), GlobalUnlock(block);
    if (!OpenClipboard(HWND{})) {
        GlobalFree(block);
        return 0;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_DIB, block)) GlobalFree(block);
    CloseClipboard();

    HGLOBAL copy = devkit::CopyClipboardDib(HWND{});
    if (!copy) return 0;
    if (GlobalSize(copy) != size) std::abort();
    if (devkit::IsGreyPackedDib(copy)) {
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(copy));
        const std::uint8_t* bits = packed_dib::bits(h);
        unsigned sum = 0;
        for (std::uint64_t i = 0; i < packed_dib::image_size(*h); ++i) sum += bits[i];
        GlobalUnlock(copy);
        if (sum == 0xFFFFFFFFu) std::abort(); // keeps the loop
    }
    GlobalFree(copy);
    return 0;
}
