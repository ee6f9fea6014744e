// Operations on 8-bit pixel blocks: rows top first, each `stride` bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace radfiles {

// The largest block the library makes: what a 32-bit process could allocate.
inline constexpr std::uint64_t kMaxBlockBytes = 0x7FFFFFFF;

// Resizes `v` to n zero bytes; false (and `v` empty) when n is beyond
// kMaxBlockBytes or memory runs out.
bool make_block(std::vector<std::uint8_t>& v, std::uint64_t n);

// Turns the image by half a turn in place: rows i and h-1-i exchanged and
// both reversed byte by byte (the middle row of an odd height reversed).
void TurnHalf(std::span<std::uint8_t> pixels, std::size_t stride, std::size_t height);

// The image turned a quarter turn clockwise: the source has `height` rows of
// width rounded up to 4 bytes; the result has that many rows (padding
// columns included) of height rounded up to 4 bytes, zero-filled first.
// Empty when it cannot be made.
std::vector<std::uint8_t> TurnQuarterClockwise(std::span<const std::uint8_t> pixels, unsigned width,
                                               unsigned height);

// Stretches the brightness so that the largest value inside the margins
// becomes 255: the maximum m is taken over rows [top, height - top) and
// columns [left, width - left) (255 when that is empty or m is 0), then
// every byte of the first width x height is scaled by 255 / m, capped.
void BrightnessStretch(std::span<std::uint8_t> pixels, std::size_t stride, unsigned width,
                       unsigned height, unsigned top, unsigned left);

// A main image from the small sensors, 80 or 160 pixels wide, is shown
// with its first two rows blank and its brightness stretched (margins of a
// twentieth); images of other widths stay as they are.
void StretchSmallSensorImage(std::span<std::uint8_t> pixels, std::size_t stride, unsigned width,
                             unsigned height);

// Nearest-neighbour resampling to width x height bytes (rows not padded):
// target (x, y) takes source (x * sw / width, y * sh / height); source rows
// are sw rounded up to 4 bytes apart.
std::vector<std::uint8_t> ResamplePixels(std::span<const std::uint8_t> source, unsigned sw,
                                         unsigned sh, unsigned width, unsigned height);

} // namespace radfiles
