// Any bytes as the image block a WM_COPYDATA brings: checked, then smoothed
// and equalised in place; nothing is read or written outside the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vix_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> block(data, data + size);
    block.shrink_to_fit();
    visualixlink::ProcessSensorBlock(block, true);
    return 0;
}
