/*
 * Moves packed bitmaps between global memory blocks and the clipboard, and tells whether such a
 * block is a grey 8-bit image. CopyClipboardDib keeps the clipboard open just while CopyDib
 * duplicates the block, so the returned copy does not depend on what the clipboard holds later.
 * The grey check works on plain bytes, and its handle overload locks the block around that check.
 */
#include "devkit/clipboard_dib.h"

#include <cstring>

#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"

namespace devkit {

HGLOBAL CopyDib(HGLOBAL block) {
    if (!block) return HGLOBAL{};
    const SIZE_T size = GlobalSize(block);
    if (size == 0) return HGLOBAL{};
    const void* from = GlobalLock(block);
    if (!from) return HGLOBAL{};
    HGLOBAL copy = GlobalAlloc(GHND, size);
    if (void* to = copy ? GlobalLock(copy) : nullptr) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    } else if (copy) {
        // GlobalFree returns null on success, so a copy that cannot be locked ends as the null
        // result.
        copy = GlobalFree(copy);
    }
    GlobalUnlock(block);
    return copy;
}

HGLOBAL CopyClipboardDib(HWND opener, AfterCopy after) {
    if (!OpenClipboard(opener)) return HGLOBAL{};
    const HGLOBAL copy = CopyDib(HGLOBAL(GetClipboardData(CF_DIB)));
    if (after == AfterCopy::Empty) EmptyClipboard();
    CloseClipboard();
    return copy;
}

int PutDibOnClipboard(HWND server, HGLOBAL block) {
    if (!server || !IsWindow(server) || !block) return 0;
    if (!OpenClipboard(server)) return 0;
    EmptyClipboard();
    const bool set = static_cast<bool>(SetClipboardData(CF_DIB, block));
    CloseClipboard();
    return set ? 1 : 0;
}

bool IsGreyPackedDib(std::span<const std::byte> bytes) {
    BITMAPINFOHEADER h;
    if (bytes.size() < sizeof h) return false;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (!packed_dib::is_valid(h, bytes.size()) || h.biBitCount != 8 || h.biCompression != BI_RGB ||
        h.biHeight <= 0 || packed_dib::color_count(h) != 256)
        return false;
    for (std::size_t i = 0; i < 256; ++i) {
        RGBQUAD c;
        // The colour table follows the header, so with a 40-byte header entry 2 starts at byte 48.
        // Copying avoids any alignment demand on the bytes.
        std::memcpy(&c, bytes.data() + h.biSize + 4 * i, sizeof c);
        if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) return false;
    }
    return true;
}

bool IsGreyPackedDib(HGLOBAL block) {
    if (!block) return false;
    const auto* p = static_cast<const std::byte*>(GlobalLock(block));
    if (!p) return false;
    const bool ok = IsGreyPackedDib(std::span(p, GlobalSize(block)));
    GlobalUnlock(block);
    return ok;
}

} // namespace devkit
