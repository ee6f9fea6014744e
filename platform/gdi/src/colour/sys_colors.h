// System colours and their brushes.
#pragma once

#include "win/gdi.h"

namespace zw::gdi {

inline constexpr int kSysColorCount = 31;

// A brush argument of FillRect and friends: a real brush, or a system
// colour index plus one passed in its place.
HBRUSH brush_or_sys_color(HBRUSH brush);

}  // namespace zw::gdi
