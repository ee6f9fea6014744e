// Bicubic resampling (cubic convolution with parameter -1) in 16.16 fixed
// point. The filter is separable and integer, so it runs as a horizontal
// pass per source row followed by a vertical pass per target row: the sums
// are exactly those of the two-dimensional formula.
#include <algorithm>
#include <cstring>

#include "dibkit/resample.h"
#include "locked_dib.h"
#include "scratch.h"

namespace dibkit {
namespace {

CubicWeights make_cubic_weights() {
    CubicWeights table{};
    for (int p = 0; p < 256; ++p) {
        // Single precision, as the weights have always been computed; every
        // intermediate value is exact in it (p^3 < 2^24).
        const float t = static_cast<float>(p) / 256.0f;
        const float t2 = t * t;
        const float t3 = t2 * t;
        table[p][0] = static_cast<std::int32_t>(256.0f * (t3 - t2));
        table[p][1] = static_cast<std::int32_t>(256.0f * (t + t2 - t3));
        table[p][2] = static_cast<std::int32_t>(256.0f * (t3 - 2.0f * t2 + 1.0f));
        table[p][3] = static_cast<std::int32_t>(256.0f * (2.0f * t2 - t3 - t));
    }
    return table;
}

// The four taps of target position x along one axis: source indices and
// weights for the samples i - 1, i, i + 1, i + 2 around source index i. A
// tap outside the source is dropped and its weight moved to the nearest tap
// inside: before index 0 to the centre, past the end to the next tap when
// that one is inside, else to the centre. The dropped tap keeps the centre's
// index with weight 0, so every read is inside.
struct Taps {
    std::int64_t index[4];
    std::int32_t weight[4];
};

Taps taps_at(std::int64_t x, std::int64_t source_length, std::int64_t target_length) {
    const CubicWeights& cubic = cubic_weights();
    const std::int64_t last = source_length - 1;
    // x * 256 * source_length / target_length, in 64 bits when the product
    // fits them (a 128-bit division is many times slower).
    const auto ux = static_cast<std::uint64_t>(x);
    const auto us = static_cast<std::uint64_t>(source_length);
    const auto ut = static_cast<std::uint64_t>(target_length);
    const auto u = static_cast<std::int64_t>(
        us == 0 || ux <= (UINT64_MAX >> 8) / us
            ? ux * 256u * us / ut
            : static_cast<std::uint64_t>(static_cast<unsigned __int128>(ux) * 256u * us / ut));
    const std::int64_t i = u >> 8;
    const auto& w = cubic[static_cast<std::size_t>(u & 255)];
    Taps t{{i - 1, i, i + 1, i + 2}, {w[3], w[2], w[1], w[0]}};
    if (t.index[0] < 0) {
        t.weight[1] += t.weight[0];
        t.weight[0] = 0;
        t.index[0] = i;
    }
    if (t.index[2] > last) {
        t.weight[1] += t.weight[2];
        t.weight[2] = 0;
        t.index[2] = i;
    }
    if (t.index[3] > last) {
        if (i + 1 <= last)
            t.weight[2] += t.weight[3];
        else
            t.weight[1] += t.weight[3];
        t.weight[3] = 0;
        t.index[3] = i;
    }
    return t;
}

// The taps of a strip of target columns, with the source indices times the
// bytes per pixel, laid out for the horizontal pass.
struct ColumnTaps {
    std::unique_ptr<std::int32_t[]> offset[4];
    std::unique_ptr<std::int32_t[]> weight[4];

    bool allocate(std::size_t n) {
        for (int k = 0; k < 4; ++k) {
            offset[k] = detail::try_alloc<std::int32_t>(n);
            weight[k] = detail::try_alloc<std::int32_t>(n);
            if (!offset[k] || !weight[k]) return false;
        }
        return true;
    }

    void build(std::int64_t source_length, std::int64_t target_length, std::int32_t scale,
               std::int64_t first, std::int64_t count) {
        for (std::int64_t x = 0; x < count; ++x) {
            const Taps t = taps_at(first + x, source_length, target_length);
            for (int k = 0; k < 4; ++k) {
                offset[k][x] = static_cast<std::int32_t>(t.index[k] * scale);
                weight[k][x] = t.weight[k];
            }
        }
    }
};

// One source row filtered horizontally: for every target sample, the 8.8
// weighted sum of its four taps.
template <int Bytes>
void filter_row(const std::uint8_t* in, std::int32_t* out, const ColumnTaps& columns,
                std::int64_t width) {
    const std::int32_t* o0 = columns.offset[0].get();
    const std::int32_t* o1 = columns.offset[1].get();
    const std::int32_t* o2 = columns.offset[2].get();
    const std::int32_t* o3 = columns.offset[3].get();
    const std::int32_t* w0 = columns.weight[0].get();
    const std::int32_t* w1 = columns.weight[1].get();
    const std::int32_t* w2 = columns.weight[2].get();
    const std::int32_t* w3 = columns.weight[3].get();
    for (std::int64_t x = 0; x < width; ++x) {
        for (int b = 0; b < Bytes; ++b) {
            out[x * Bytes + b] = w0[x] * in[o0[x] + b] + w1[x] * in[o1[x] + b] +
                                 w2[x] * in[o2[x] + b] + w3[x] * in[o3[x] + b];
        }
    }
}

// The vertical pass: 16.16 sums of four filtered rows, shifted and clamped.
__attribute__((target_clones("avx2", "default"))) void
combine_rows(const std::int32_t* const rows[4], const std::int32_t weights[4], std::uint8_t* out,
             std::size_t count) {
    const std::int32_t* r0 = rows[0];
    const std::int32_t* r1 = rows[1];
    const std::int32_t* r2 = rows[2];
    const std::int32_t* r3 = rows[3];
    const std::int32_t a = weights[0], b = weights[1], c = weights[2], d = weights[3];
    for (std::size_t x = 0; x < count; ++x) {
        const std::int32_t v = (a * r0[x] + b * r1[x] + c * r2[x] + d * r3[x]) >> 16;
        out[x] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
}

} // namespace

const CubicWeights& cubic_weights() noexcept {
    static const CubicWeights table = make_cubic_weights();
    return table;
}

bool resample_bicubic(ConstImageView source, ImageView target,
                      std::int64_t strip_columns) noexcept {
    return resample_bicubic_part(source, target, {0, 0, target.width, target.height},
                                 strip_columns);
}

bool resample_bicubic_part(ConstImageView source, ImageView target, PixelRect part,
                           std::int64_t strip_columns) noexcept {
    if (source.empty() || target.empty() || source.bytes_per_pixel != target.bytes_per_pixel)
        return true;
    const std::int64_t x0 = std::max<std::int64_t>(part.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(part.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{part.x} + part.width, target.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{part.y} + part.height, target.height);
    if (x0 >= x1 || y0 >= y1) return true;
    const int bytes = source.bytes_per_pixel;
    // The target is made strip by strip of columns, and the row taps are
    // worked out row by row, so the work memory stays bounded however wide
    // or high the target is.
    const std::int64_t strip = std::clamp<std::int64_t>(strip_columns, 1, x1 - x0);
    ColumnTaps columns;
    if (!columns.allocate(static_cast<std::size_t>(strip))) return false;
    // Filtered source rows, kept in slot (row & 3): the four rows that one
    // target row needs are consecutive, so they never share a slot.
    const auto samples = static_cast<std::size_t>(strip * bytes);
    auto cache = detail::try_alloc<std::int32_t>(4 * samples);
    if (!cache) return false;

    for (std::int64_t first = x0; first < x1; first += strip) {
        const std::int64_t count = std::min(strip, x1 - first);
        columns.build(source.width, target.width, bytes, first, count);
        std::int64_t cached_row[4] = {-1, -1, -1, -1};
        for (std::int64_t y = y0; y < y1; ++y) {
            const Taps rows = taps_at(y, source.height, target.height);
            const std::int32_t* filtered[4];
            for (int k = 0; k < 4; ++k) {
                const std::int64_t r = rows.index[k];
                const auto slot = static_cast<std::size_t>(r & 3);
                std::int32_t* line = cache.get() + slot * samples;
                if (cached_row[slot] != r) {
                    if (bytes == 1)
                        filter_row<1>(source.row(r), line, columns, count);
                    else
                        filter_row<3>(source.row(r), line, columns, count);
                    cached_row[slot] = r;
                }
                filtered[k] = line;
            }
            combine_rows(filtered, rows.weight, target.row(y) + first * bytes,
                         static_cast<std::size_t>(count * bytes));
        }
    }
    return true;
}

} // namespace dibkit

using dibkit::detail::kDepth24;
using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;

BOOL ResampleBicubic(HGLOBAL source, HGLOBAL target) {
    LockedDib from(source);
    LockedDib to(target);
    if (!from.is_image(kDepth8 | kDepth24) || !to.is_image(kDepth8 | kDepth24)) return 0;
    // The target's depth chooses the passes; a source of another depth is
    // not read with it (the toolkit always gives both the same depth).
    if (from.bytes_per_pixel() != to.bytes_per_pixel()) return 0;
    return dibkit::resample_bicubic(from.view(), to.view()) ? 1 : 0;
}
