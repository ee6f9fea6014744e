// A locked view of one of the retoucher's packed bitmaps: the header, the
// pixel rows and their stride, checked against the block's size before any
// pixel is touched. The retoucher's own blocks carry no colour table (an
// 8-bit mask's rows follow the 40-byte header), so only an explicit colour
// count (biClrUsed) reserves table room here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/types.h"

namespace retoucher {

class DibLock {
  public:
    explicit DibLock(HGLOBAL dib);
    ~DibLock();
    DibLock(const DibLock&) = delete;
    DibLock& operator=(const DibLock&) = delete;

    // An uncompressed bottom-up bitmap whose rows lie inside the block.
    bool ok() const { return pixels_ != nullptr; }
    bool is24() const { return ok() && bits_ == 24; }
    LONG width() const { return width_; }
    LONG height() const { return height_; }
    WORD bits() const { return bits_; }
    std::size_t stride() const { return stride_; }
    BITMAPINFOHEADER* header() const { return header_; }
    // Row y counted from the top of the picture.
    BYTE* row(LONG y) const {
        return pixels_ + static_cast<std::size_t>(height_ - 1 - y) * stride_;
    }
    // Row k in memory order (0 the bottom row).
    BYTE* memory_row(LONG k) const { return pixels_ + static_cast<std::size_t>(k) * stride_; }
    std::size_t bytes_per_pixel() const { return bits_ / 8u; }

  private:
    HGLOBAL dib_{};
    BITMAPINFOHEADER* header_ = nullptr;
    BYTE* pixels_ = nullptr;
    LONG width_ = 0;
    LONG height_ = 0;
    WORD bits_ = 0;
    std::size_t stride_ = 0;
};

// Bytes of one w-pixel row at b bits per pixel, padded to 4 bytes.
std::size_t DibRowBytes(LONG width, WORD bits);

} // namespace retoucher
