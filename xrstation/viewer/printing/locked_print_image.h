// An image block locked while a print job reads it.
#pragma once

#include <cstddef>
#include <utility>

#include "dibkit/dib_toolkit.h"
#include "packed_dib.h"
#include "win/gdi.h"
#include "win/memory.h"

// Bytes of one row of a packed bitmap, padded to 32 bits.
inline std::size_t PrintRowBytes(const BITMAPINFOHEADER& h) {
    return static_cast<std::size_t>(packed_dib::row_stride(h.biWidth, h.biBitCount));
}

// Its header and colour table, and its rows found after the table the
// header announces. Not valid (no header) when the block cannot be locked,
// is not an uncompressed 8- or 24-bit image, or its header, table or rows
// overflow it.
class LockedPrintImage {
  public:
    LockedPrintImage() = default;
    explicit LockedPrintImage(HGLOBAL block) : block_(block) {
        if (!block) return;
        const SIZE_T size = GlobalSize(block);
        auto* bytes = static_cast<BYTE*>(GlobalLock(block));
        if (!bytes) return;
        locked_ = true;
        if (size < sizeof(BITMAPINFOHEADER)) return;
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
        if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size || h->biWidth <= 0 || h->biHeight <= 0 ||
            h->biPlanes != 1 || h->biCompression != BI_RGB || h->biWidth > 65535 || h->biHeight > 65535)
            return;
        if (h->biBitCount != 8 && h->biBitCount != 24) return;
        const std::size_t table = DibColorTableBytes(h);
        const std::size_t rows = PrintRowBytes(*h) * static_cast<std::size_t>(h->biHeight);
        if (h->biSize + table > size || rows > size - h->biSize - table) return;
        header_ = h;
        bits_ = bytes + h->biSize + table;
    }
    ~LockedPrintImage() {
        if (locked_) GlobalUnlock(block_);
    }
    LockedPrintImage(LockedPrintImage&& other) noexcept { *this = std::move(other); }
    LockedPrintImage& operator=(LockedPrintImage&& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(locked_, other.locked_);
        std::swap(header_, other.header_);
        std::swap(bits_, other.bits_);
        return *this;
    }

    BITMAPINFOHEADER* header() const { return header_; }
    BYTE* bits() const { return bits_; }
    RGBQUAD* table() const {
        return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(header_) + header_->biSize);
    }

  private:
    HGLOBAL block_{};
    bool locked_ = false;
    BITMAPINFOHEADER* header_ = nullptr;
    BYTE* bits_ = nullptr;
};
