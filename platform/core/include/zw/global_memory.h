// Limits of the global memory blocks (GlobalAlloc), for code that sizes a
// block before asking for it.
#pragma once

#include "win/types.h"

namespace zw {

// A 32-bit process never gets more than 2 GB in one block: GlobalAlloc and
// GlobalReAlloc refuse anything larger at once.
inline constexpr SIZE_T kMaxGlobalBlockBytes = 0x7FFFFFFF;

} // namespace zw
