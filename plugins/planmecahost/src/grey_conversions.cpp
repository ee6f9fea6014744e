#include "grey_conversions.h"

#include <algorithm>
#include <vector>

namespace planmecahost {

BITMAPINFOHEADER InitGreyDibHeader(int width, int height, int pixel_width_um, int pixel_height_um) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = 0;
    h.biSizeImage = 0;
    h.biXPelsPerMeter = pixel_width_um > 0 ? 1000000 / pixel_width_um : 0;
    h.biYPelsPerMeter = pixel_height_um > 0 ? 1000000 / pixel_height_um : 0;
    h.biClrUsed = 256;
    h.biClrImportant = 0;
    return h;
}

void ConvertGrey16To8(std::span<const std::uint16_t> source, std::span<std::uint8_t> destination,
                      int width, int height, bool flip_vertical) {
    if (width <= 0 || height <= 0) return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::size_t stride = PaddedRow(width);
    if (source.size() < count || destination.size() < stride * std::size_t(height)) return;
    const std::uint16_t max = *std::max_element(source.begin(), source.begin() + count);
    if (max == 0) return;

    std::vector<std::size_t> histogram(std::size_t(max) + 1);
    for (std::size_t i = 0; i < count; ++i) ++histogram[source[i]];
    const std::size_t cut = count / 100;

    int low = 0;
    std::size_t sum = 0;
    for (int v = 0; v <= max; ++v) {
        sum += histogram[v];
        if (sum > cut) {
            low = v;
            break;
        }
    }
    int high = -1;
    sum = 0;
    for (int v = max; v >= 1; --v) {
        sum += histogram[v];
        if (sum > cut) {
            high = v;
            break;
        }
    }
    if (high < 0) high = std::min<int>(4095, max);
    const int range = std::max(1, high - low + 1);

    std::vector<std::uint8_t> table(std::size_t(max) + 1);
    for (int v = 0; v <= max; ++v)
        table[v] = v < low    ? 255
                   : v > high ? 0
                              : static_cast<std::uint8_t>(255 - ((v - low) * 256 / range));

    for (int y = 0; y < height; ++y) {
        const std::uint16_t* in = source.data() + std::size_t(y) * width;
        const int row = flip_vertical ? height - 1 - y : y;
        std::uint8_t* out = destination.data() + std::size_t(row) * stride;
        for (int x = 0; x < width; ++x) out[x] = table[in[x]];
    }
}

void FlipRows(std::span<std::uint8_t> pixels, int row_length, int rows, bool invert) {
    if (row_length <= 0 || rows <= 0) return;
    const std::size_t stride = PaddedRow(row_length);
    if (pixels.size() < stride * std::size_t(rows)) return;
    for (int k = 0; k < rows / 2; ++k)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(k * stride),
                         pixels.begin() + std::ptrdiff_t(k * stride + stride),
                         pixels.begin() + std::ptrdiff_t((rows - 1 - k) * stride));
    if (invert)
        for (std::size_t i = 0; i < stride * std::size_t(rows); ++i)
            pixels[i] = static_cast<std::uint8_t>(255 - pixels[i]);
}

void StretchHistogram8(std::span<std::uint8_t> pixels, int row_length, int rows) {
    if (row_length <= 0 || rows <= 0) return;
    const std::size_t total = std::size_t(row_length) * std::size_t(rows);
    if (pixels.size() < total) return;
    std::size_t histogram[256] = {};
    for (std::size_t i = 0; i < total; ++i) ++histogram[pixels[i]];
    const std::size_t cut = total * 4 / 100;
    int low = 0;
    std::size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
        sum += histogram[v];
        if (sum > cut) {
            low = v;
            break;
        }
    }
    int high = 256;
    sum = 0;
    for (int v = 255; v >= 1; --v) {
        sum += histogram[v];
        if (sum > cut) {
            high = v;
            break;
        }
    }
    int range = high - low + 1;
    if (range <= 0) range = 1;
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = v < low    ? 0
                   : v > high ? 255
                              : static_cast<std::uint8_t>(std::min(255, (v - low) * 256 / range));
    for (std::size_t i = 0; i < total; ++i) pixels[i] = table[pixels[i]];
}

} // namespace planmecahost
