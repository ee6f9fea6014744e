// The frame's conversion on any samples: histogram, contrast table,
// conversion and smoothing over a frame filled from the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "thd_frame.h"

// Runs the frame conversion on a full frame of samples taken from the input, and traps if a
// histogram cut leaves the range 0 to 1023.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace thd;
    if (size < 2) return 0;
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
    Histogram histogram{};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The modulus keeps the pair of bytes inside the input, repeating it as needed: 5 bytes
        // give offsets 0, 2, 0, 2. A single byte would make it zero.
        const std::size_t at = (i * 2) % (size - 1);
        samples[i] = static_cast<std::uint16_t>((data[at] | data[at + 1] << 8) & 0x3FF);
        ++histogram[samples[i]];
    }
    const int low = HistogramLowCut(histogram), high = HistogramHighCut(histogram);
    if (low < 0 || low > 1023 || high < 0 || high > 1023) __builtin_trap();
    const ContrastTable table = BuildThdLut(histogram);
    std::vector<std::uint8_t> pixels(samples.size());
    ConvertThdSamples(samples, table, pixels);
    SmoothThdFrame(pixels, kFrameWidth, kFrameHeight);
    return 0;
}
