// Resampling of one packed bitmap into another of a different size: bicubic
// (cubic convolution, parameter -1, fixed point) for any change of size, and
// a sinc low-pass reduction for shrinking by the same kernel extent on both
// axes. Each colour byte of a 24-bit pixel is filtered on its own.
#pragma once

#include <array>
#include <cstdint>

#include "dibkit/image_view.h"
#include "win/memory.h"
#include "win/types.h"

namespace dibkit {

// The cubic weights of phase p (t = p / 256) for the samples at distances
// 2 - t, 1 - t, t and 1 + t, in 8.8 fixed point; each phase sums to 256.
using CubicWeights = std::array<std::array<std::int32_t, 4>, 256>;
const CubicWeights& cubic_weights() noexcept;

// Target columns made at a time; the work memory grows with this, never
// with the target's size.
inline constexpr std::int64_t kBicubicStripColumns = 8192;

// Fills the whole target from the source (same bytes per pixel). False only
// when work memory cannot be had (the target may then be partly written).
bool resample_bicubic(ConstImageView source, ImageView target,
                      std::int64_t strip_columns = kBicubicStripColumns) noexcept;
// Only the part of the target inside `part` (clipped to the target), each
// pixel as the whole resampling makes it; the rest is left as it is.
bool resample_bicubic_part(ConstImageView source, ImageView target, PixelRect part,
                           std::int64_t strip_columns = kBicubicStripColumns) noexcept;

enum class SincOutcome {
    refused,      // factor 0, empty source, depths differ, target under 10 pixels,
                  // empty interior, or no work memory: nothing written
    filled,       // the target was filled
    not_reducing, // the target is wider, higher or of the same size: nothing written
};
SincOutcome resample_sinc(ConstImageView source, ImageView target, double factor) noexcept;

} // namespace dibkit

// Block forms: the target's depth chooses the passes. ResampleBicubic returns
// 0 without touching the target when a depth is not 8 or 24. ResampleSinc
// returns 0 when refused (target untouched), else 1.
BOOL ResampleBicubic(HGLOBAL source, HGLOBAL target);
BOOL ResampleSinc(HGLOBAL source, HGLOBAL target, double factor);
