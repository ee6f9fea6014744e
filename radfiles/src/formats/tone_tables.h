// Grey curves chosen by gamma: 193 constant 256-byte tables.
#pragma once

#include <cstdint>

namespace radfiles {

inline constexpr int kToneTableCount = 193;

// Index 0..192 of the table serving a gamma in hundredths; a gamma below 1
// or above 799 counts as 100 (neutral).
int FindToneTable(std::int32_t gamma);

// The 256 bytes of table `index` (0..192).
const std::uint8_t* ToneTable(int index);

} // namespace radfiles
