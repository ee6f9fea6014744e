// Moveable global memory blocks as the exports receive and hand them out.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "win/memory.h"

namespace radfiles {

// Locks a block for the length of a scope; empty when the handle is null or
// cannot be locked.
class LockedBlock {
  public:
    explicit LockedBlock(HGLOBAL h) : h_(h) {
        if (!h_) return;
        p_ = static_cast<std::uint8_t*>(GlobalLock(h_));
        if (p_) size_ = GlobalSize(h_);
    }
    ~LockedBlock() {
        if (p_) GlobalUnlock(h_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    explicit operator bool() const { return p_ != nullptr; }
    std::uint8_t* data() const { return p_; }
    std::size_t size() const { return size_; }
    std::span<std::uint8_t> bytes() const { return {p_, size_}; }

  private:
    HGLOBAL h_;
    std::uint8_t* p_ = nullptr;
    std::size_t size_ = 0;
};

// A new moveable block holding a copy of the bytes, or 0.
inline HGLOBAL NewBlock(std::span<const std::uint8_t> bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

} // namespace radfiles
