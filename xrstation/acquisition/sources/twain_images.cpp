/*
 * Edits packed bitmaps held in global memory blocks. One function changes an 8-bit header's width
 * in place, the other builds a separate 24-bit block and leaves the source to its caller. Both
 * first lock the given block and check its header against the block's real size, and the lock ends
 * with the scope.
 */
#include "twain_images.h"

#include <cstring>

#include "packed_dib.h"
#include "win/memory.h"

namespace sources {
namespace {

class Locked {
  public:
    // A null block gives a null header, so one test of header() covers a failed allocation as well
    // as a failed lock.
    explicit Locked(HGLOBAL block)
        : block_(block), header_(block ? static_cast<BITMAPINFOHEADER*>(GlobalLock(block)) : nullptr) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() {
        if (header_) GlobalUnlock(block_);
    }
    BITMAPINFOHEADER* header() const { return header_; }
    bool valid_bitmap() const { return header_ && packed_dib::is_valid(*header_, GlobalSize(block_)); }

  private:
    HGLOBAL block_;
    BITMAPINFOHEADER* header_;
};

} // namespace

int RoundPanoramicWidth(HGLOBAL dib) {
    Locked locked(dib);
    if (!locked.valid_bitmap()) return 0;
    BITMAPINFOHEADER& h = *locked.header();
    if (h.biBitCount != 8 || h.biWidth % 4 == 0) return 0;
    // Rows are already padded to 4 bytes, so the stride stays the same: 1021 becomes (1021 + 3) &
    // ~3 = 1024.
    h.biWidth = (h.biWidth + 3) & ~3;
    return 1;
}

HGLOBAL WidenGreyToRgb(HGLOBAL dib) {
    Locked source(dib);
    if (!source.valid_bitmap() || source.header()->biBitCount != 8) return HGLOBAL();
    const BITMAPINFOHEADER& from = *source.header();
    const std::int32_t width = from.biWidth;
    const std::int32_t rows = from.biHeight < 0 ? -from.biHeight : from.biHeight;
    // The signed height is kept, so the rows stay in the source's order.
    const BITMAPINFOHEADER header = packed_dib::make_header(width, from.biHeight, 24);
    HGLOBAL widened = GlobalAlloc(GHND, packed_dib::total_size(header));
    Locked target(widened);
    if (!target.header()) {
        if (widened) GlobalFree(widened);
        return HGLOBAL();
    }
    std::memcpy(target.header(), &header, sizeof header);
    const std::uint64_t inStride = packed_dib::row_stride(width, 8);
    const std::uint64_t outStride = packed_dib::row_stride(width, 24);
    const std::uint8_t* in = packed_dib::bits(source.header());
    std::uint8_t* out = packed_dib::bits(target.header());
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // The pixel byte itself is taken as grey; the colour table is not looked up.
            const std::uint8_t grey = in[y * inStride + x];
            std::uint8_t* pixel = out + y * outStride + 3 * static_cast<std::uint64_t>(x);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    return widened;
}

} // namespace sources
