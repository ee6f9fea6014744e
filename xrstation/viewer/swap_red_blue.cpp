/*
 * Reorders the pixels in place, so a second call undoes the first; rows start at the padded
 * stride, 16 bytes for width 5.
 */
#include "swap_red_blue.h"

#include <cstddef>
#include <utility>

int SwapRedBlue(LPBYTE rows, std::uint32_t width, std::uint32_t height) {
    if (!rows) return 0;
    const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    for (std::size_t row = 0; row < height; ++row) {
        BYTE* pixel = rows + row * stride;
        for (std::uint32_t i = 0; i < width; ++i, pixel += 3) std::swap(pixel[0], pixel[2]);
    }
    return 1;
}
