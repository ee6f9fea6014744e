/*
 * Converts, stretches, inverts and flips grey pixels for 8-bit bitmaps. The conversions and
 * stretches count a histogram, derive a lookup table from it and then replace each pixel through
 * the table. The combined functions chain their tables before touching a pixel, so one mapping
 * pass gives the bytes that separate passes would. Counting therefore has to come before the first
 * pixel is overwritten. The pixel functions share no state and return without writing when a size
 * is not positive or a span is too short.
 */
#include "grey_conversions.h"

#include <algorithm>
#include <array>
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
    // Integer division drops the fraction: a pixel of 27 micrometres gives 37037. The test also
    // keeps a zero size from dividing.
    h.biXPelsPerMeter = pixel_width_um > 0 ? 1000000 / pixel_width_um : 0;
    h.biYPelsPerMeter = pixel_height_um > 0 ? 1000000 / pixel_height_um : 0;
    h.biClrUsed = 256;
    h.biClrImportant = 0;
    return h;
}

namespace {
std::vector<std::uint8_t> grey16_table(const std::vector<std::size_t>& histogram, std::size_t count);
} // namespace

void ConvertGrey16To8(std::span<const std::uint16_t> source, std::span<std::uint8_t> destination,
                      int width, int height, bool flip_vertical) {
    if (width <= 0 || height <= 0) return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::size_t stride = PaddedRow(width);
    // Source rows are packed and destination rows padded: at width 5 a row takes 5 values but 8
    // bytes.
    if (source.size() < count || destination.size() < stride * std::size_t(height)) return;
    const std::uint16_t max = *std::max_element(source.begin(), source.begin() + count);
    // For all zeros grey16_table returns an empty table, which the loop below would index out of
    // bounds.
    if (max == 0) return;

    std::vector<std::size_t> histogram(std::size_t(max) + 1);
    for (std::size_t i = 0; i < count; ++i) ++histogram[source[i]];
    const std::vector<std::uint8_t> table = grey16_table(histogram, count);

    for (int y = 0; y < height; ++y) {
        const std::uint16_t* in = source.data() + std::size_t(y) * width;
        const int row = flip_vertical ? height - 1 - y : y;
        std::uint8_t* out = destination.data() + std::size_t(row) * stride;
        for (int x = 0; x < width; ++x) out[x] = table[in[x]];
    }
}

// Whole strides are exchanged, padding included, and the middle row of an odd count stays in
// place.
void FlipRows(std::span<std::uint8_t> pixels, int row_length, int rows, bool invert) {
    if (row_length <= 0 || rows <= 0) return;
    const std::size_t stride = PaddedRow(row_length);
    if (pixels.size() < stride * std::size_t(rows)) return;
    for (int k = 0; k < rows / 2; ++k)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(k * stride),
                         pixels.begin() + std::ptrdiff_t(k * stride + stride),
                         pixels.begin() + std::ptrdiff_t((rows - 1 - k) * stride));
    // Padding is inverted too, so zero padding becomes 255 and counts as such in a later stretch
    // over the padded rows.
    if (invert)
        for (std::size_t i = 0; i < stride * std::size_t(rows); ++i)
            pixels[i] = static_cast<std::uint8_t>(255 - pixels[i]);
}

namespace {

using Histogram8 = std::array<std::size_t, 256>;

// Four interleaved counts break the store-to-load chains of one histogram.
template <class Value>
void count_values(const Value* v, std::size_t n, std::size_t* histogram, std::size_t bins) {
    // Four histograms of `bins` counters lie back to back, so a value has to be below `bins` or it
    // would be counted in its neighbour. The callers pass 256 for bytes and 65536 for 16-bit
    // values.
    std::vector<std::uint32_t> part(bins * 4);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++part[v[i]];
        ++part[bins + v[i + 1]];
        ++part[2 * bins + v[i + 2]];
        ++part[3 * bins + v[i + 3]];
    }
    for (; i < n; ++i) ++part[v[i]];
    // The sums are added to what `histogram` already holds, so the caller hands in zeroed counts.
    for (std::size_t b = 0; b < bins; ++b)
        histogram[b] += std::size_t(part[b]) + part[bins + b] + part[2 * bins + b] + part[3 * bins + b];
}

// The stretch table of a histogram of `total` bytes: 4% cut at each end.
std::array<std::uint8_t, 256> stretch_table(const Histogram8& histogram, std::size_t total) {
    // For 1000 bytes the cut is 40: low is the first value at which the count from below exceeds
    // 40, high the first from above.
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
    // 256 remains when the values 1 to 255 together do not exceed the cut. Low is then 0 and range
    // 257, so each byte v above 0 becomes v - 1.
    int high = 256;
    sum = 0;
    for (int v = 255; v >= 1; --v) {
        sum += histogram[v];
        if (sum > cut) {
            high = v;
            break;
        }
    }
    // With low 50 and high 149 the range is 100, so 50 maps to 0, 100 to 128 and 149 to 253. If
    // all bytes are 200, low and high are both 200 and that grey maps to 0.
    int range = high - low + 1;
    if (range <= 0) range = 1;
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = v < low    ? 0
                   : v > high ? 255
                              : static_cast<std::uint8_t>(std::min(255, (v - low) * 256 / range));
    return table;
}

// The 1% cut table of 12-bit values (index: the value), inverted; empty
// when every value is 0.
std::vector<std::uint8_t> grey16_table(const std::vector<std::size_t>& histogram, std::size_t count) {
    // Trailing empty bins are dropped, so the table ends at the greatest value present, whether
    // the caller passed a histogram of that size or all 65536 bins.
    int max = static_cast<int>(histogram.size()) - 1;
    while (max > 0 && histogram[max] == 0) --max;
    if (max == 0) return {};
    // Below 100 pixels the cut is 0, and low is simply the smallest value present.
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
    // Reached when the values above 0 make up no more than the cut, as with 50 nonzero pixels in
    // 10000. The greatest value present, at most 4095, then ends the range.
    if (high < 0) high = std::min<int>(4095, max);
    // With low 100 and high 1123 the range is 1024: value 100 gives 255, 612 gives 127 and 1123
    // gives 0.
    const int range = std::max(1, high - low + 1);
    std::vector<std::uint8_t> table(std::size_t(max) + 1);
    for (int v = 0; v <= max; ++v)
        table[v] = v < low    ? 255
                   : v > high ? 0
                              : static_cast<std::uint8_t>(255 - ((v - low) * 256 / range));
    return table;
}

} // namespace

// The bytes are taken as one run of row_length * rows. For padded rows the caller passes the
// padded length: 10 rows of 5 in strides of 8 need row_length 8, or only 50 of the 80 bytes are
// stretched.
void StretchHistogram8(std::span<std::uint8_t> pixels, int row_length, int rows) {
    if (row_length <= 0 || rows <= 0) return;
    const std::size_t total = std::size_t(row_length) * std::size_t(rows);
    if (pixels.size() < total) return;
    Histogram8 histogram{};
    count_values(pixels.data(), total, histogram.data(), 256);
    const auto table = stretch_table(histogram, total);
    for (std::size_t i = 0; i < total; ++i) pixels[i] = table[pixels[i]];
}

void ConvertGrey16To8Equalized(std::span<const std::uint16_t> source, std::span<std::uint8_t> destination,
                               int width, int height, bool flip_vertical, bool equalize) {
    if (width <= 0 || height <= 0) return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::size_t stride = PaddedRow(width);
    if (source.size() < count || destination.size() < stride * std::size_t(height)) return;
    std::vector<std::size_t> histogram(65536);
    count_values(source.data(), count, histogram.data(), histogram.size());
    std::vector<std::uint8_t> table = grey16_table(histogram, count);
    if (table.empty()) return; // all zeros: left black
    if (equalize) {
        // The converted bytes' histogram follows from the values' one; the
        // padding bytes count as 0 and are mapped too.
        Histogram8 bytes{};
        // Several values can share one byte, so their counts add up.
        for (std::size_t v = 0; v < table.size(); ++v) bytes[table[v]] += histogram[v];
        const std::size_t padding = (stride - std::size_t(width)) * std::size_t(height);
        bytes[0] += padding;
        const auto stretch = stretch_table(bytes, stride * std::size_t(height));
        // Each value now leads straight to its stretched byte, so the pixels are mapped once.
        for (auto& t : table) t = stretch[t];
        // stretch[0] is 0, since 0 lies either below low or at it. The padding thus ends as 0
        // whatever the destination held before.
        if (padding)
            for (int y = 0; y < height; ++y)
                std::fill_n(destination.data() + std::size_t(y) * stride + width, stride - width, stretch[0]);
    }
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* in = source.data() + std::size_t(y) * width;
        const int row = flip_vertical ? height - 1 - y : y;
        std::uint8_t* out = destination.data() + std::size_t(row) * stride;
        for (int x = 0; x < width; ++x) out[x] = table[in[x]];
    }
}

namespace {

// Invert, then (with equalize) stretch, as one table over the bytes.
std::array<std::uint8_t, 256> invert_stretch_table(const std::uint8_t* pixels, std::size_t total, bool equalize) {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(255 - v);
    if (equalize) {
        // Stretching counts the inverted bytes: the histogram reversed.
        Histogram8 counted{}, inverted{};
        count_values(pixels, total, counted.data(), 256);
        for (int v = 0; v < 256; ++v) inverted[255 - v] = counted[v];
        const auto stretch = stretch_table(inverted, total);
        // A source byte 10 inverts to 245, is counted in inverted[245] and takes stretch[245].
        for (int v = 0; v < 256; ++v) table[v] = stretch[255 - v];
    }
    return table;
}

} // namespace

// Flips and maps in place in one pass. Each byte has to go through the table exactly once, because
// a second lookup would invert it back or stretch it again.
void FlipInvertStretch8(std::span<std::uint8_t> pixels, int row_length, int rows, bool equalize) {
    if (row_length <= 0 || rows <= 0) return;
    const std::size_t stride = PaddedRow(row_length);
    const std::size_t total = stride * std::size_t(rows);
    if (pixels.size() < total) return;
    const auto table = invert_stretch_table(pixels.data(), total, equalize);
    std::uint8_t* p = pixels.data();
    for (int k = 0; k < rows / 2; ++k) {
        std::uint8_t* a = p + std::size_t(k) * stride;
        std::uint8_t* b = p + std::size_t(rows - 1 - k) * stride;
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t t = table[a[i]];
            a[i] = table[b[i]];
            b[i] = t;
        }
    }
    // The middle row of an odd count has no partner in the loop above but still needs mapping.
    if (rows % 2) {
        std::uint8_t* middle = p + std::size_t(rows / 2) * stride;
        for (std::size_t i = 0; i < stride; ++i) middle[i] = table[middle[i]];
    }
}

// The spans must not overlap, because turned rows are written while source bytes are still to be
// read. For 3 rows of 5 bytes the source needs 24 bytes (3 strides of 8) and the destination 20 (5
// strides of 4).
void FlipInvertStretchTurn8(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                            int row_length, int rows, bool equalize) {
    if (row_length <= 0 || rows <= 0) return;
    const std::size_t stride = PaddedRow(row_length), total = stride * std::size_t(rows);
    const std::size_t turned_stride = PaddedRow(rows);
    if (source.size() < total || destination.size() < turned_stride * std::size_t(row_length)) return;
    const auto table = invert_stretch_table(source.data(), total, equalize);
    const std::uint8_t* src = source.data();
    std::uint8_t* dst = destination.data();
    if (turned_stride > std::size_t(rows))
        for (int k = 0; k < row_length; ++k)
            std::fill_n(dst + std::size_t(k) * turned_stride + rows, turned_stride - rows, 0);
    // Turned row k, column c comes from source row rows-1-c (the flip),
    // column row_length-1-k (the turn). In tiles, so that both the source
    // rows read and the turned rows written stay in cache.
    constexpr int kTile = 64;
    for (int k0 = 0; k0 < row_length; k0 += kTile)
        for (int c0 = 0; c0 < rows; c0 += kTile) {
            const int k1 = std::min(row_length, k0 + kTile), c1 = std::min(rows, c0 + kTile);
            for (int k = k0; k < k1; ++k) {
                std::uint8_t* to = dst + std::size_t(k) * turned_stride;
                // Points into the last source row, and each step of c goes one row up. With 3 rows
                // of 5 bytes at stride 8, k = 0 starts at offset 20 and reads 20, 12 and 4.
                const std::uint8_t* from = src + std::size_t(rows - 1) * stride + (row_length - 1 - k);
                for (int c = c0; c < c1; ++c) to[c] = table[from[-std::ptrdiff_t(c) * std::ptrdiff_t(stride)]];
            }
        }
}

} // namespace planmecahost
