// The RVG-THD card's frame turned into an image: the histogram cuts, the
// contrast table fitted to them, the spike smoothing and the image block.
// Pure functions over memory, shared by the plug-in, its tests and fuzzers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "win/types.h"

namespace thd {

inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 768;
inline constexpr int kLevels = 1024;
inline constexpr std::uint32_t kFrameBytes = 786432; // 0xC0000
inline constexpr std::uint32_t kImageBlockBytes = 394280;

using Histogram = std::array<std::uint32_t, kLevels>;
using ContrastTable = std::array<std::uint8_t, kLevels>;

// The lowest and highest levels left once 4/1000 of the samples are cut at
// each end. The walks stop at the table's ends (an empty or all-black
// frame gives 0 / 1023 instead of running past them).
int HistogramLowCut(const Histogram& histogram);
int HistogramHighCut(const Histogram& histogram);

// The fixed contrast curve between the cuts (0..1023 when low >= high).
ContrastTable BuildThdLut(const Histogram& histogram);

// Flattens isolated spikes: a pixel more than 4 levels away from the mean
// of its four neighbours becomes that mean (left and upper neighbours
// already smoothed).
void SmoothThdFrame(std::span<std::uint8_t> image, int width, int height);

// Converts a frame of 10-bit samples (top row first) through the table
// into bytes, in order.
void ConvertThdSamples(std::span<const std::uint16_t> samples, const ContrastTable& table,
                       std::span<std::uint8_t> pixels);

// The packed 8-bit bitmap of a 512 x 768 frame of bytes (top row first):
// a new moveable block the caller owns, or 0 when memory fails.
HGLOBAL BuildThdDib(std::span<const std::uint8_t> frame);

} // namespace thd
