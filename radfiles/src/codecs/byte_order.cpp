/*
 * Converts big-endian directory entries to little-endian and reverses byte runs in place.
 */
#include "byte_order.h"

#include <algorithm>
#include <utility>

namespace radfiles {

void SwapIfdEntry(TiffEntry& e) {
    e.tag = Swap16(e.tag);
    e.type = Swap16(e.type);
    e.count = Swap32(e.count);
    // Type and count must already be swapped, because both decide whether the field holds values
    // or an offset.
    const unsigned size = tiff_type_size(e.type);
    if (!e.values_inline() || size == 4) {
        std::swap(e.value[0], e.value[3]);
        std::swap(e.value[1], e.value[2]);
    } else if (size == 2) {
        std::swap(e.value[0], e.value[1]);
        std::swap(e.value[2], e.value[3]);
    }
}

void ReverseBytes(std::span<std::uint8_t> bytes) {
    std::reverse(bytes.begin(), bytes.end());
}

} // namespace radfiles
