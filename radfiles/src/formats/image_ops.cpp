/*
 * Makes zeroed pixel blocks within the size limit, and turns, brightens and resamples 8-bit
 * images. The turning and resampling functions that return a new block get it from make_block and
 * hand back an empty vector when the input is too short or the block cannot be made; those working
 * in place return without a change when the block is too small for the size given.
 */
#include "image_ops.h"

#include <algorithm>
#include <new>

namespace radfiles {

bool make_block(std::vector<std::uint8_t>& v, std::uint64_t n) {
    v.clear();
    // Tested before the cast, so a 64-bit size is never cut short where size_t has 32 bits.
    if (n > kMaxBlockBytes) return false;
    try {
        v.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void TurnHalf(std::span<std::uint8_t> pixels, std::size_t stride, std::size_t height) {
    if (height == 0 || stride == 0 || pixels.size() < stride * height) return;
    // Rows {1, 2} and {3, 4} become {4, 3} and {2, 1}. An odd height leaves its middle row to the
    // step below, as i and j meet there.
    for (std::size_t i = 0, j = height - 1; i < j; ++i, --j) {
        auto a = pixels.subspan(i * stride, stride);
        auto b = pixels.subspan(j * stride, stride);
        std::swap_ranges(a.begin(), a.end(), b.begin());
        std::reverse(a.begin(), a.end());
        std::reverse(b.begin(), b.end());
    }
    if (height % 2) {
        auto mid = pixels.subspan(height / 2 * stride, stride);
        std::reverse(mid.begin(), mid.end());
    }
}

std::vector<std::uint8_t> TurnQuarterClockwise(std::span<const std::uint8_t> pixels, unsigned width,
                                               unsigned height) {
    const std::size_t ws = (std::size_t(width) + 3) & ~std::size_t(3);
    const std::size_t hs = (std::size_t(height) + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> out;
    if (pixels.size() < ws * height || !make_block(out, std::uint64_t(ws) * hs)) return {};
    for (std::size_t k = 0; k < height; ++k) {
        // Source row height - 1 - k becomes column k, and source column c becomes row c. With 3
        // rows the bottom one fills column 0, the top one column 2, and column 3 stays 0 as
        // padding.
        const std::uint8_t* src = pixels.data() + (height - 1 - k) * ws;
        for (std::size_t c = 0; c < ws; ++c) out[c * hs + k] = src[c];
    }
    return out;
}

void BrightnessStretch(std::span<std::uint8_t> pixels, std::size_t stride, unsigned width,
                       unsigned height, unsigned top, unsigned left) {
    if (pixels.size() < std::size_t(width) * height || stride < width) return;
    unsigned m = 0;
    // Adding the margin to the index, not taking it from the size, keeps margins larger than the
    // image from wrapping; the loop then does not run.
    for (std::size_t y = top; y + top < height; ++y)
        for (std::size_t x = left; x + left < width; ++x)
            m = std::max<unsigned>(m, pixels[y * stride + x]);
    if (m == 0) m = 255;
    if (m == 255) return;
    const std::size_t n = std::size_t(width) * height;
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] = static_cast<std::uint8_t>(std::min(255u, pixels[i] * 255u / m));
}

void StretchSmallSensorImage(std::span<std::uint8_t> pixels, std::size_t stride, unsigned width,
                             unsigned height) {
    if (width != 80 && width != 160) return;
    std::fill_n(pixels.begin(), std::min<std::size_t>(pixels.size(), 2 * stride), 0);
    // The blanked rows stay blank, as 0 scales to 0. A width of 80 gives side margins of 4, 160
    // gives 8.
    BrightnessStretch(pixels, stride, width, height, height / 20, width / 20);
}

std::vector<std::uint8_t> ResamplePixels(std::span<const std::uint8_t> source, unsigned sw,
                                         unsigned sh, unsigned width, unsigned height) {
    const std::size_t stride = (std::size_t(sw) + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> out;
    if (width == 0 || height == 0 || sw == 0 || sh == 0 || source.size() < stride * sh ||
        !make_block(out, std::uint64_t(width) * height))
        return {};
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = source.data() + (y * sh / height) * stride;
        // Rounding down keeps the index below sw: from 10 columns to 4, the columns taken are 0,
        // 2, 5 and 7.
        for (std::size_t x = 0; x < width; ++x) out[y * width + x] = row[x * sw / width];
    }
    return out;
}

} // namespace radfiles
