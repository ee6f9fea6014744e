/*
 * Copies text into and out of global blocks, locking them only meanwhile.
 */
#include "global_lock.h"

#include <cstring>

namespace uikit32 {

HGLOBAL NewTextBlock(std::string_view text) {
    // GHND zeroes the block, so the extra byte already terminates the text.
    HGLOBAL h = GlobalAlloc(GHND, text.size() + 1);
    Locked<char> p(h);
    if (!p) {
        if (h) GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p.get(), text.data(), text.size());
    return h;
}

std::string BlockText(HGLOBAL h) {
    Locked<char> p(h);
    if (!p) return {};
    // Bounded by the block's size, should no terminator be there.
    return std::string(p.get(), strnlen(p.get(), GlobalSize(h)));
}

void FreeBlock(HGLOBAL& h) {
    if (h && h.value != 0xFFFF) GlobalFree(h);
    h = nullptr;
}

} // namespace uikit32
