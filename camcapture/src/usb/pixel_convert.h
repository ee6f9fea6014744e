// Conversion of camera frames between YUY2 (packed 4:2:2: Y0, U, Y1, V per
// pair of pixels) and 24-bit rows (blue, green, red), through fixed-point
// tables built once per process, and the block copy that moves frame rows
// into video memory.
//
// Rows: a 24-bit row of w pixels takes (3w + 3) & ~3 bytes, a YUY2 row
// (2w + 3) & ~3; row k goes to row k (no flip). Only w / 2 pairs of a row
// are converted, so an odd last pixel is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/types.h"

namespace camcapture {

struct Bgr {
    BYTE blue, green, red;
    bool operator==(const Bgr&) const = default;
};
struct Yuv {
    BYTE y, u, v;
    bool operator==(const Yuv&) const = default;
};

// Video range (16..235) to full range: 1.164 x (Y - 16 + chroma term),
// clamped to 0..255, with the chroma terms of tables centred on 127.5.
Bgr YuvToRgbPixel(BYTE y, BYTE u, BYTE v);
// Full-range analogue YUV (Y, U and V each 0..255, chroma centred on 128).
Yuv RgbToYuvPixel(BYTE blue, BYTE green, BYTE red);

constexpr std::size_t Rgb24RowBytes(std::size_t width) {
    return (3 * width + 3) & ~std::size_t{3};
}
constexpr std::size_t Yuy2RowBytes(std::size_t width) {
    return (2 * width + 3) & ~std::size_t{3};
}

int ConvertYuy2ToRgb24(BYTE* destination, const BYTE* source, int width, int height);
// Each pair takes the chroma of its second pixel.
int ConvertRgb24ToYuy2(const BYTE* source, BYTE* destination, int width, int height);

// Copies n bytes (the C library's copy, the fastest there is). A run of
// copies ends with `EndBlockCopies`.
void BlockCopy(void* destination, const void* source, std::size_t n);
void EndBlockCopies();

} // namespace camcapture
