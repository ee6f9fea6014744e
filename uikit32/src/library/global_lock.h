// Typed access to the moveable global memory blocks that the library keeps
// its records, file names and pictures in.
#pragma once

#include <string>
#include <string_view>

#include "win/memory.h"

namespace uikit32 {

// Holds a block locked for a scope; null when the handle is 0 or not a
// block.
template <class T>
class Locked {
  public:
    explicit Locked(HGLOBAL h) : h_(h), p_(h ? static_cast<T*>(GlobalLock(h)) : nullptr) {}
    ~Locked() {
        if (p_) GlobalUnlock(h_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    HGLOBAL h_;
    T* p_;
};

// A block holding a terminated copy of the text, or 0.
HGLOBAL NewTextBlock(std::string_view text);
// The text of such a block (empty for 0).
std::string BlockText(HGLOBAL h);
// Frees a block and clears the handle; 0 and 0xFFFF mean none.
void FreeBlock(HGLOBAL& h);

} // namespace uikit32
