/*
 * Finds a grey curve by binary search over 192 thresholds, which must stay in ascending order; a
 * gamma equal to a threshold gets the table after it.
 */
#include "tone_tables.h"

#include <algorithm>

namespace radfiles {

namespace {
#include "tone_tables_data.inc"
} // namespace

int FindToneTable(std::int32_t gamma) {
    if (gamma < 1 || gamma > 799) gamma = 100;
    const std::int32_t* end = kToneThresholds + 192;
    return static_cast<int>(std::upper_bound(kToneThresholds, end, gamma) - kToneThresholds);
}

const std::uint8_t* ToneTable(int index) {
    return kToneTables[index];
}

} // namespace radfiles
