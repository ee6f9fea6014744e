// Any frame parameters and bytes: a bitmap that is well formed, or none.
#include <cstdint>
#include <cstring>
#include <vector>

#include "packed_dib.h"
#include "sane_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ztwain::Frame> frames;
    std::size_t at = 0;
    // Each frame: format, depth, three 16-bit sizes, then a byte count and the bytes.
    while (frames.size() < 4 && size - at >= 10) {
        ztwain::Frame f;
        f.layout.format = data[at] % 6;
        f.layout.depth = data[at + 1];
        std::int16_t v[3];
        std::memcpy(v, data + at + 2, sizeof v);
        f.layout.bytes_per_line = v[0];
        f.layout.pixels_per_line = v[1];
        f.layout.lines = v[2];
        const std::size_t count = std::min<std::size_t>(data[at + 8] * 16u, size - at - 10);
        at += 10;
        f.bytes.assign(data + at, data + at + count);
        at += count;
        frames.push_back(std::move(f));
    }
    const std::vector<std::uint8_t> dib = ztwain::PackedDibFromFrames(frames);
    if (!dib.empty()) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib.data(), sizeof h);
        if (!packed_dib::is_valid(h, dib.size())) __builtin_trap();
    }
    return 0;
}
