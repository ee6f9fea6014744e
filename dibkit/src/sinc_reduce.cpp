// Sinc low-pass reduction. The kernel is a product of a row factor and a
// column factor, so the interior is evaluated as a vertical pass over the
// source row band followed by a horizontal pass: the same sum as the
// two-dimensional formula in another order, in double precision.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dibkit/resample.h"
#include "locked_dib.h"
#include "scratch.h"

namespace dibkit {
namespace {

// Factors 1/s for offset 0 and sin(k pi / s) / (k pi) beyond, normalised so
// that the symmetric kernel over offsets -(n - 1) .. n - 1 sums to 1. Returns
// false when the sum vanishes.
bool sinc_factors(double* f, std::int64_t n, double s) {
    f[0] = 1.0 / s;
    double sum = f[0];
    for (std::int64_t k = 1; k < n; ++k) {
        const double a = static_cast<double>(k) * std::numbers::pi;
        f[k] = std::sin(a / s) / a;
        sum += 2.0 * f[k];
    }
    if (sum == 0.0 || !std::isfinite(sum)) return false;
    for (std::int64_t k = 0; k < n; ++k) f[k] /= sum;
    return true;
}

// v[s] += f (up[s] + down[s]) over [lo, hi): the vertical pass's inner loop.
__attribute__((target_clones("avx2", "default"))) void
add_row_pair(double* v, const std::uint8_t* up, const std::uint8_t* down, double f, std::size_t lo,
             std::size_t hi) {
    for (std::size_t s = lo; s < hi; ++s) v[s] += f * static_cast<double>(up[s] + down[s]);
}

// The kernel sums to 1 only up to rounding, so a flat area's sum may fall a
// hair below its level; truncating that would darken it by one. Sums within
// the slack of the next level are taken as that level.
constexpr double kRoundingSlack = 1e-6;

std::uint8_t to_level(double v) {
    v += kRoundingSlack;
    if (v < 0.0) return 0;
    if (v > 255.0) return 255;
    return static_cast<std::uint8_t>(v);
}

} // namespace

SincOutcome resample_sinc(ConstImageView source, ImageView target, double factor) noexcept {
    if (factor == 0.0 || std::isnan(factor) || source.empty() || target.bits == nullptr)
        return SincOutcome::refused;
    if (source.bytes_per_pixel != target.bytes_per_pixel) return SincOutcome::refused;
    const std::int64_t W = source.width, H = source.height;
    const std::int64_t TW = target.width, TH = target.height;
    if (TW < 10 || TH < 10) return SincOutcome::refused;
    if (TW > W || TH > H || (TW == W && TH == H)) return SincOutcome::not_reducing;

    const double sx = static_cast<double>(W) / static_cast<double>(TW);
    const double sy = static_cast<double>(H) / static_cast<double>(TH);
    const double ex = factor * sx;
    const double ey = factor * sy;
    // A kernel of no taps, or one wider than the source, has no interior.
    if (!(ex >= 1.0 && ey >= 1.0 && ex <= static_cast<double>(W) && ey <= static_cast<double>(H)))
        return SincOutcome::refused;
    const auto nx = static_cast<std::int64_t>(ex);
    const auto ny = static_cast<std::int64_t>(ey);
    const auto mx = static_cast<std::int64_t>(static_cast<double>(nx) / sx) + 1;
    const auto my = static_cast<std::int64_t>(static_cast<double>(ny) / sy) + 1;
    if (mx >= TW - 2 || my >= TH - 2) return SincOutcome::refused;

    const int bytes = source.bytes_per_pixel;
    auto column_factors = detail::try_alloc<double>(static_cast<std::size_t>(nx));
    auto row_factors = detail::try_alloc<double>(static_cast<std::size_t>(ny));
    auto source_column = detail::try_alloc<std::int64_t>(static_cast<std::size_t>(TW));
    auto source_row = detail::try_alloc<std::int64_t>(static_cast<std::size_t>(TH));
    auto band = detail::try_alloc<double>(source.row_bytes());
    if (!column_factors || !row_factors || !source_column || !source_row || !band)
        return SincOutcome::refused;
    if (!sinc_factors(column_factors.get(), nx, sx) || !sinc_factors(row_factors.get(), ny, sy))
        return SincOutcome::refused;

    for (std::int64_t x = 0; x < TW; ++x)
        source_column[x] = static_cast<std::int64_t>(static_cast<double>(x) * sx);
    for (std::int64_t y = 0; y < TH; ++y)
        source_row[y] = static_cast<std::int64_t>(static_cast<double>(y) * sy);

    // The interior, where every tap lies inside the source. The margins keep
    // it there; the checks only guard against rounding of the products.
    std::int64_t x_lo = mx, x_hi = TW - 1 - mx, y_lo = my, y_hi = TH - 1 - my;
    while (x_lo <= x_hi && source_column[x_lo] - (nx - 1) < 0) ++x_lo;
    while (x_lo <= x_hi && source_column[x_hi] + (nx - 1) > W - 1) --x_hi;
    while (y_lo <= y_hi && source_row[y_lo] - (ny - 1) < 0) ++y_lo;
    while (y_lo <= y_hi && source_row[y_hi] + (ny - 1) > H - 1) --y_hi;

    const auto copy_nearest = [&](std::int64_t x, std::int64_t y) {
        const std::uint8_t* in = source.pixel(source_column[x], source_row[y]);
        std::uint8_t* out = target.pixel(x, y);
        for (int b = 0; b < bytes; ++b) out[b] = in[b];
    };

    const double* cf = column_factors.get();
    const double* rf = row_factors.get();
    double* v = band.get();
    for (std::int64_t y = 0; y < TH; ++y) {
        if (y < y_lo || y > y_hi) {
            for (std::int64_t x = 0; x < TW; ++x) copy_nearest(x, y);
            continue;
        }
        for (std::int64_t x = 0; x < x_lo; ++x) copy_nearest(x, y);
        for (std::int64_t x = x_hi + 1; x < TW; ++x) copy_nearest(x, y);
        if (x_lo > x_hi) continue;

        // Vertical pass over the source columns that the row's taps reach.
        const std::int64_t cy = source_row[y];
        const auto s_lo = static_cast<std::size_t>((source_column[x_lo] - (nx - 1)) * bytes);
        const auto s_hi = static_cast<std::size_t>((source_column[x_hi] + (nx - 1) + 1) * bytes);
        const std::uint8_t* centre = source.row(cy);
        for (std::size_t s = s_lo; s < s_hi; ++s) v[s] = rf[0] * centre[s];
        for (std::int64_t j = 1; j < ny; ++j)
            add_row_pair(v, source.row(cy + j), source.row(cy - j), rf[j], s_lo, s_hi);

        // Horizontal pass for every interior target pixel of the row.
        std::uint8_t* out = target.row(y);
        for (std::int64_t x = x_lo; x <= x_hi; ++x) {
            const double* c = v + source_column[x] * bytes;
            for (int b = 0; b < bytes; ++b) {
                double sum = cf[0] * c[b];
                for (std::int64_t i = 1; i < nx; ++i)
                    sum += cf[i] * (c[b + i * bytes] + c[b - i * bytes]);
                out[x * bytes + b] = to_level(sum);
            }
        }
    }
    return SincOutcome::filled;
}

} // namespace dibkit

using dibkit::detail::kDepth24;
using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;

BOOL ResampleSinc(HGLOBAL source, HGLOBAL target, double factor) {
    LockedDib from(source);
    LockedDib to(target);
    if (!from.is_image(kDepth8 | kDepth24) || !to.is_image(kDepth8 | kDepth24)) return 0;
    return dibkit::resample_sinc(from.view(), to.view(), factor) == dibkit::SincOutcome::refused
               ? 0
               : 1;
}
