/*
 * Checks an 8-bit bitmap block and improves its pixels in place. ReadBlockLayout must succeed
 * first, since it establishes that the header, 256 colours and all rows fit in the block.
 * ProcessSensorBlock then smooths the rows and, if asked, equalises them with a table built from
 * the smoothed pixels, so the order of the steps affects the result.
 */
#include "vix_image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "win/bitmap_types.h"

namespace visualixlink {

void SmoothSensorImage(std::span<std::uint8_t> pixels, int stride, int height) {
    if (stride < 3 || height < 3 || pixels.size() < std::size_t(stride) * std::size_t(height)) return;
    const std::size_t s = static_cast<std::size_t>(stride);
    std::vector<std::uint8_t> prev(pixels.begin(), pixels.begin() + s);
    std::vector<std::uint8_t> cur(pixels.begin() + s, pixels.begin() + 2 * s);
    std::vector<std::uint8_t> next(s);
    for (int y = 1; y <= height - 2; ++y) {
        std::memcpy(next.data(), pixels.data() + (y + 1) * s, s);
        bool changed = false;
        for (std::size_t x = 1; x + 1 < s; ++x) {
            const int sum = prev[x - 1] + prev[x] + prev[x + 1] + cur[x - 1] + cur[x + 1] + next[x - 1] +
                            next[x] + next[x + 1];
            const int mean = sum >> 3;
            // With all neighbours at 100, a pixel of 110 becomes 100, but one of 130 differs by
            // more than 16 and is kept, so strong detail survives.
            if (std::abs(cur[x] - mean) <= 16 && cur[x] != mean) {
                cur[x] = static_cast<std::uint8_t>(mean);
                changed = true;
            }
        }
        if (changed) std::memcpy(pixels.data() + y * s, cur.data(), s);
        // The smoothed row becomes prev, so later pixels average with smoothed values above and to
        // the left, but original ones below. The old prev ends up as the spare buffer.
        prev.swap(cur);
        cur.swap(next);
    }
}

Histogram BuildHistogram(std::span<const std::uint8_t> pixels, int width, int stride, int height) {
    Histogram h{};
    // The last row may lack its padding, so only its visible width is required.
    if (width <= 0 || height <= 0 || stride < width ||
        pixels.size() < std::size_t(stride) * std::size_t(height - 1) + std::size_t(width))
        return h;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ++h[pixels[std::size_t(y) * std::size_t(stride) + x]];
    return h;
}

// Whole-number root, rounded down: 255 gives 1 and 256 gives 2. The 64-bit powers matter because
// 16 to the eighth is 2^32, just beyond any count.
std::uint32_t EighthRoot(std::uint32_t count) {
    auto power8 = [](std::uint64_t r) {
        const std::uint64_t r2 = r * r, r4 = r2 * r2;
        return r4 * r4;
    };
    std::uint32_t r = 0;
    while (r < 16 && power8(r + 1) <= count) ++r;
    return r;
}

Lut BuildEqualizeLut(const Histogram& histogram) {
    Lut lut{};
    for (int i = 0; i < 256; ++i) lut[i] = static_cast<std::uint8_t>(i);
    std::uint32_t roots[256];
    std::uint32_t total = 0;
    for (int i = 0; i < 256; ++i) roots[i] = EighthRoot(histogram[i]);
    // Level 255 is left out so that the last entry comes to exactly 255. If only levels 10 and 20
    // have a root, each 1, entries up to 10 map to 0, 11 to 20 to 127, and the rest to 255.
    for (int i = 0; i < 255; ++i) total += roots[i];
    // An empty histogram, or one with pixels only at 255, keeps the identity table and avoids
    // dividing by zero.
    if (total == 0) return lut;
    std::uint32_t below = 0;
    for (int i = 0; i < 256; ++i) {
        lut[i] = static_cast<std::uint8_t>(255u * below / total);
        below += roots[i];
    }
    return lut;
}

void ApplyImageLut(std::span<std::uint8_t> pixels, int width, int stride, int height, const Lut& lut) {
    if (width <= 0 || height <= 0 || stride < width ||
        pixels.size() < std::size_t(stride) * std::size_t(height - 1) + std::size_t(width))
        return;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x) row[x] = lut[row[x]];
    }
}

bool ReadBlockLayout(std::span<const std::uint8_t> block, BlockLayout& layout) {
    BITMAPINFOHEADER h{};
    if (block.size() < sizeof h) return false;
    std::memcpy(&h, block.data(), sizeof h);
    if (h.biSize != sizeof h || h.biBitCount != 8 || h.biCompression != 0) return false;
    if (h.biClrUsed != 0 && h.biClrUsed != 256) return false;
    // Negative heights, which mark top-down bitmaps, are refused too.
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 0xFFFF || h.biHeight > 0xFFFF) return false;
    // Rows are padded to a multiple of four bytes: a width of 513 gives 516. The 64-bit type keeps
    // the size check below from overflowing.
    const std::uint64_t stride = (std::uint64_t(h.biWidth) + 3) & ~std::uint64_t(3);
    const std::uint64_t offset = sizeof h + 256 * 4;
    if (offset + stride * std::uint64_t(h.biHeight) > block.size()) return false;
    layout = {static_cast<int>(h.biWidth), static_cast<int>(h.biHeight), static_cast<int>(stride),
              static_cast<std::size_t>(offset)};
    return true;
}

bool ProcessSensorBlock(std::span<std::uint8_t> block, bool equalise) {
    BlockLayout l;
    if (!ReadBlockLayout(block, l)) return false;
    std::span<std::uint8_t> pixels = block.subspan(l.pixels_offset, std::size_t(l.stride) * l.height);
    SmoothSensorImage(pixels, l.stride, l.height);
    if (equalise)
        ApplyImageLut(pixels, l.width, l.stride, l.height,
                      BuildEqualizeLut(BuildHistogram(pixels, l.width, l.stride, l.height)));
    return true;
}

} // namespace visualixlink
