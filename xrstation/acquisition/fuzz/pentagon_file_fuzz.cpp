// Any bytes as a Pentagon file: the layouts read are whole records, no more
// than the header counts and the bytes hold, each time field terminated;
// written back under the same header they read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "pentagon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto layouts = ParsePentagonFile(std::span(data, size));
    if (size < sizeof(PentagonHeader)) {
        if (!layouts.empty()) __builtin_trap();
        return 0;
    }
    std::uint16_t count;
    std::memcpy(&count, data + offsetof(PentagonHeader, count), sizeof count);
    if (layouts.size() > count ||
        sizeof(PentagonHeader) + layouts.size() * sizeof(PentagonLayout) > size)
        __builtin_trap();
    for (const PentagonLayout& layout : layouts) {
        if (layout.time[sizeof layout.time - 1] != 0) __builtin_trap();
        (void)PentagonLayoutText(layout);
    }
    PentagonHeader header;
    std::memcpy(&header, data, sizeof header);
    const auto again = ParsePentagonFile(PentagonFileBytes(header, layouts));
    if (again.size() != layouts.size() ||
        (!layouts.empty() &&
         std::memcmp(again.data(), layouts.data(), layouts.size() * sizeof(PentagonLayout)) != 0))
        __builtin_trap();
    return 0;
}
