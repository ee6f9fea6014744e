// Locking a packed bitmap's block and checking its layout before its pixels
// are touched, and owning a new block until it is handed to the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dibkit/image_view.h"
#include "packed_dib.h"
#include "win/bitmap_types.h"
#include "win/memory.h"

namespace dibkit::detail {

inline constexpr unsigned kDepth8 = 1;
inline constexpr unsigned kDepth24 = 2;

// Locks a block for the lifetime of the object.
class LockedDib {
  public:
    explicit LockedDib(HGLOBAL block) : block_(block) {
        if (!block) return;
        size_ = GlobalSize(block);
        if (size_ < sizeof(BITMAPINFOHEADER)) return;
        base_ = static_cast<std::uint8_t*>(GlobalLock(block));
    }
    ~LockedDib() {
        if (base_) GlobalUnlock(block_);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;

    // The header can be read (the block holds at least one header).
    bool locked() const { return base_ != nullptr; }
    std::uint8_t* base() const { return base_; }
    std::size_t size() const { return size_; }
    BITMAPINFOHEADER* header() const { return reinterpret_cast<BITMAPINFOHEADER*>(base_); }

    // Header, colour table and rows all lie inside the block.
    bool well_formed() const { return base_ && packed_dib::is_valid(*header(), size_); }

    // An uncompressed bottom-up image of one of the given depths.
    bool is_image(unsigned depths) const {
        if (!well_formed()) return false;
        const BITMAPINFOHEADER& h = *header();
        if (h.biCompression != BI_RGB || h.biHeight <= 0) return false;
        if (h.biBitCount == 8) return (depths & kDepth8) != 0;
        if (h.biBitCount == 24) return (depths & kDepth24) != 0;
        return false;
    }

    std::uint8_t* bits() const { return packed_dib::bits(header()); }
    std::int32_t bytes_per_pixel() const { return header()->biBitCount / 8; }
    ImageView view() const {
        const BITMAPINFOHEADER& h = *header();
        return make_view(bits(), h.biWidth, h.biHeight, h.biBitCount / 8);
    }

  private:
    HGLOBAL block_;
    std::size_t size_ = 0;
    std::uint8_t* base_ = nullptr;
};

// Owns a global block until release() hands it over; frees it otherwise.
class OwnedBlock {
  public:
    explicit OwnedBlock(HGLOBAL block = nullptr) : block_(block) {}
    ~OwnedBlock() {
        if (block_) GlobalFree(block_);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;

    HGLOBAL get() const { return block_; }
    HGLOBAL release() {
        HGLOBAL b = block_;
        block_ = nullptr;
        return b;
    }
    explicit operator bool() const { return static_cast<bool>(block_); }

  private:
    HGLOBAL block_;
};

} // namespace dibkit::detail
