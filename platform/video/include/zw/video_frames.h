// Camera frames as packed device-independent bitmaps, the form capture
// drivers hand them out in.
#pragma once

#include <cstdint>
#include <vector>

#include "win/bitmap_types.h"

namespace zw::video {

// The header (and, for 8 bits, 256 grey colours) of a capture format.
std::vector<std::uint8_t> capture_format(std::uint32_t width, std::uint32_t height, int bits);

// Frame `n` of the camera in that format: header, colours, bottom-up rows
// padded to 4 bytes. 8 bits are grey levels (BT.601 luma), 16 bits 5-5-5,
// 24 bits blue, green, red, 32 bits blue, green, red, 0. With `interlaced`
// every second row (counted from the top, starting with the second) comes
// from frame n + 1, as the second field of an interlaced camera. An
// unplugged camera gives a black frame.
std::vector<std::uint8_t> packed_camera_frame(std::uint64_t n, std::uint32_t width, std::uint32_t height,
                                              int bits, bool interlaced);

// The same from top-down RGB24 pixels.
std::vector<std::uint8_t> packed_from_rgb(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                          std::uint32_t height, int bits);

}  // namespace zw::video
