// Views of the pixel rows of a packed bitmap, in storage order (row 0 is the
// bottom row of the picture). The pure image routines work on these views, so
// the arithmetic is tested without global memory; the block routines lock a
// block, make a view and call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "packed_dib.h"

namespace dibkit {

template <class Byte>
struct BasicImageView {
    Byte* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytes_per_pixel = 1; // 1 (8-bit) or 3 (24-bit, blue green red)
    std::size_t stride = 0;           // bytes from one row to the next

    Byte* row(std::int64_t y) const { return bits + static_cast<std::size_t>(y) * stride; }
    Byte* pixel(std::int64_t x, std::int64_t y) const {
        return row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes_per_pixel);
    }
    std::size_t row_bytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes_per_pixel);
    }
    bool empty() const { return bits == nullptr || width <= 0 || height <= 0; }

    operator BasicImageView<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {bits, width, height, bytes_per_pixel, stride};
    }
};

using ImageView = BasicImageView<std::uint8_t>;
using ConstImageView = BasicImageView<const std::uint8_t>;

// A view over rows laid out as in a packed bitmap (padded to 4 bytes).
template <class Byte>
BasicImageView<Byte> make_view(Byte* bits, std::int32_t width, std::int32_t height,
                               std::int32_t bytes_per_pixel) {
    return {bits, width, height, bytes_per_pixel,
            static_cast<std::size_t>(
                packed_dib::row_stride(width, static_cast<unsigned>(bytes_per_pixel) * 8))};
}

// A rectangle of pixels: first column, first row (storage order), size.
struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

} // namespace dibkit
