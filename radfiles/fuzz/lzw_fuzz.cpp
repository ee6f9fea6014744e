// The LZW strip decoder on any bytes: the first two bytes give the output
// size, the rest is the strip. Then the encoder on the same bytes, whose
// strip must decode back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lzw_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t n = (std::size_t(data[0]) << 8 | data[1]) + 1;
    std::span<const std::uint8_t> strip(data + 2, size - 2);
    std::vector<std::uint8_t> out(n);
    radfiles::LzwDecodeStrip(strip, out);

    if (strip.empty()) return 0;
    std::vector<std::uint8_t> coded(radfiles::lzw_encode_bound(strip.size()));
    coded.resize(radfiles::LzwEncodeStrip(coded, strip));
    std::vector<std::uint8_t> back(strip.size());
    if (radfiles::LzwDecodeStrip(coded, back) != 1 ||
        !std::equal(back.begin(), back.end(), strip.begin()))
        std::abort();
    return 0;
}
