// The library's per-thread buffers: the text scratch that edit-field
// operations work in, and the string buffer that `strtrim` returns.
#pragma once

#include <cstddef>

namespace uikit32 {

inline constexpr std::size_t kScratchBytes = 8192;
inline constexpr std::size_t kStringBufferChars = 1024;

struct ThreadScratch {
    char text[kScratchBytes];
    char string[kStringBufferChars];
};

// The calling thread's block, made on first use, freed when the thread ends.
ThreadScratch& Scratch();

} // namespace uikit32
