// A packed bitmap's block locked for the life of the object, with its
// header, colour table and rows checked to lie inside the block; and a work
// block freed with the object.
#pragma once

#include <cstdint>
#include <utility>

#include "packed_dib.h"
#include "win/bitmap_types.h"
#include "win/memory.h"

class LockedImage {
  public:
    explicit LockedImage(HGLOBAL block) : block_(block) {
        if (!block || GlobalSize(block) < sizeof(BITMAPINFOHEADER)) return;
        base_ = static_cast<std::uint8_t*>(GlobalLock(block));
        if (base_ && !packed_dib::is_valid(*header(), GlobalSize(block))) {
            GlobalUnlock(block);
            base_ = nullptr;
        }
    }
    ~LockedImage() {
        if (base_) GlobalUnlock(block_);
    }
    LockedImage(const LockedImage&) = delete;
    LockedImage& operator=(const LockedImage&) = delete;

    explicit operator bool() const { return base_ != nullptr; }
    const BITMAPINFOHEADER* header() const { return reinterpret_cast<BITMAPINFOHEADER*>(base_); }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(base_); }
    const std::uint8_t* bits() const { return packed_dib::bits(header()); }
    int depth() const { return header()->biBitCount * header()->biPlanes; }

  private:
    HGLOBAL block_;
    std::uint8_t* base_ = nullptr;
};

class OwnedBlock {
  public:
    OwnedBlock() = default;
    explicit OwnedBlock(HGLOBAL block) : block_(block) {}
    ~OwnedBlock() {
        if (block_) GlobalFree(block_);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    HGLOBAL get() const { return block_; }

  private:
    HGLOBAL block_{};
};
