// Any bytes as the scanner's bitmap file: read into a block, then the grey
// window applied to it; nothing is read or written outside either.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "digora_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    std::vector<std::uint8_t> block = phosphorlink::ReadBmpData(file);
    if (block.empty()) return 0;
    if (!phosphorlink::ApplyGreyLut(block, phosphorlink::BuildGreyWindowLut(40, 200))) __builtin_trap();
    return 0;
}
