/*
 * Locks a global memory block as a packed bitmap and publishes its size, depth and pixel pointer
 * only after the header has passed every check. A block that fails a check stays locked until the
 * destructor, with those fields left unset.
 */
#include "dib_lock.h"

#include "packed_dib.h"

namespace retoucher {

std::size_t DibRowBytes(LONG width, WORD bits) {
    return static_cast<std::size_t>(packed_dib::row_stride(width, bits));
}

DibLock::DibLock(HGLOBAL dib) : dib_(dib) {
    if (!dib) return;
    const std::uint64_t size = GlobalSize(dib);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!h) {
        // Forgetting the handle keeps the destructor from unlocking a block that was never locked.
        dib_ = nullptr;
        return;
    }
    header_ = h;
    if (size < sizeof(BITMAPINFOHEADER)) return;
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size) return;
    if (h->biWidth <= 0 || h->biHeight <= 0 || h->biPlanes != 1 || h->biCompression != BI_RGB)
        return;
    switch (h->biBitCount) {
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return;
    }
    const std::uint64_t offset = static_cast<std::uint64_t>(h->biSize) + 4ull * h->biClrUsed;
    const std::uint64_t stride = packed_dib::row_stride(h->biWidth, h->biBitCount);
    // The offset is tested first so that size - offset cannot wrap below zero.
    if (offset > size || stride * static_cast<std::uint64_t>(h->biHeight) > size - offset) return;
    width_ = h->biWidth;
    height_ = h->biHeight;
    bits_ = h->biBitCount;
    stride_ = static_cast<std::size_t>(stride);
    pixels_ = reinterpret_cast<BYTE*>(h) + offset;
}

DibLock::~DibLock() {
    if (dib_) GlobalUnlock(dib_);
}

} // namespace retoucher
