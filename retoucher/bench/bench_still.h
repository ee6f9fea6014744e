// The benchmarks' 1,600 x 1,200 24-bit still: a smooth pattern of every
// channel value.
#pragma once

#include "win/types.h"

namespace rbench {

inline constexpr LONG kStillWidth = 1600, kStillHeight = 1200;
HGLOBAL still();

} // namespace rbench
