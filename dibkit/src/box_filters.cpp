// Box mean and the two unsharp masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "box_window.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "locked_dib.h"
#include "scratch.h"

namespace dibkit {
namespace {

constexpr std::int64_t kMaxBoxRadius = 10921;

// Largest r whose window of 2r + 1 pixels still fits the shorter side: 8 pixels give 3, a window
// of 7.
std::int64_t half_shorter_side(std::int32_t width, std::int32_t height) {
    return (std::min<std::int64_t>(width, height) - 1) / 2;
}

// A copy of the pixel rows of an image, with the same stride.
struct RowsCopy {
    std::unique_ptr<std::uint8_t[]> bytes;
    // Points into bytes, so it must not be used after this object is gone.
    ImageView view;

    bool make(ConstImageView image) {
        const std::size_t size = image.stride * static_cast<std::size_t>(image.height);
        bytes = detail::try_alloc<std::uint8_t>(size);
        if (!bytes) return false;
        std::memcpy(bytes.get(), image.bits, size);
        view = {bytes.get(), image.width, image.height, image.bytes_per_pixel, image.stride};
        return true;
    }
};

} // namespace

// A radius of 300 on a 640 x 480 image comes out as 239, and a negative one as 0. The limit
// matters because BoxWindow::start() reads rows and columns 0 to 2r without checking the size.
std::int64_t box_blur_radius(std::int64_t radius, std::int32_t width,
                             std::int32_t height) noexcept {
    return std::max<std::int64_t>(
        0, std::min({radius, kMaxBoxRadius, half_shorter_side(width, height)}));
}

// The target must not share rows with the source: the window reads each row a second time when it
// leaves, r + 1 rows after it was the centre. False means that start() found no work memory, and
// the target is untouched then.
bool box_blur(ConstImageView source, ImageView target, std::int64_t radius) noexcept {
    if (source.empty() || source.bytes_per_pixel != 1 || radius <= 0) return true;
    detail::BoxWindow window;
    if (!window.start(source, radius)) return false;
    const std::int64_t x0 = window.first_column();
    const auto count = static_cast<std::size_t>(window.last_column() - x0 + 1);
    for (std::int64_t y = window.first_row(); y < window.end_row(); ++y) {
        const std::uint8_t* means = window.next_row();
        std::memcpy(target.row(y) + x0, means + x0, count);
    }
    return true;
}

bool unsharp(ImageView image, unsigned radius) noexcept {
    if (image.empty() || image.bytes_per_pixel != 1) return true;
    // Only the low byte of the radius counts: 300 becomes 44, and 256 becomes 0, which leaves the
    // image as it is and still returns true.
    std::int64_t r = std::min<std::int64_t>(radius & 255, 73);
    r = std::min(r, half_shorter_side(image.width, image.height));
    if (r <= 0) return true; // a window of one pixel is its own mean
    // The means must come from unsharpened pixels, and rows already written would otherwise enter
    // the sums again as they leave the window.
    RowsCopy original;
    if (!original.make(image)) return false;
    detail::BoxWindow window;
    if (!window.start(original.view, r)) return false;
    const std::int64_t x0 = window.first_column(), x1 = window.last_column();
    for (std::int64_t y = window.first_row(); y < window.end_row(); ++y) {
        const std::uint8_t* means = window.next_row();
        const std::uint8_t* in = original.view.row(y);
        std::uint8_t* out = image.row(y);
        for (std::int64_t x = x0; x <= x1; ++x) {
            const int v = in[x];
            // The multiplication comes first and the division truncates toward zero: 100 over a
            // mean of 90 gives 100 + 40 / 3 = 113, and 90 under a mean of 100 gives 77.
            out[x] = static_cast<std::uint8_t>(std::clamp(v + 4 * (v - means[x]) / 3, 0, 255));
        }
    }
    return true;
}

// Smooths the image, pushes each smoothed pixel away from its window mean by a tabulated amount,
// then smooths lightly again. Unlike unsharp(), it returns false when the radius or the image is
// too small to do anything.
bool threshold_unsharp(ImageView image, double radius, double gain, double threshold) noexcept {
    if (image.empty() || image.bytes_per_pixel != 1) return false;
    if (!std::isfinite(radius) || !std::isfinite(gain) || !std::isfinite(threshold) || radius < 1.0)
        return false;
    // The cap at 1e9 comes before the cast because converting a double beyond the integer's range
    // is undefined. The fraction is dropped, so 2.9 counts as 2.
    const std::int64_t r =
        std::min(std::min(static_cast<std::int64_t>(std::min(radius, 1e9)), kMaxBoxRadius),
                 half_shorter_side(image.width, image.height));
    if (r <= 0) return false;

    // S: the image smoothed by a box mean of radius 3.
    const std::int64_t smooth_radius = box_blur_radius(3, image.width, image.height);
    if (smooth_radius <= 0) return false;
    RowsCopy smoothed;
    if (!smoothed.make(image) || !box_blur(image, smoothed.view, smooth_radius)) return false;

    // The change for each difference d from the window mean: the gain above
    // a dead band of the threshold (the truncated gain below the mean).
    std::array<int, 511> change{};
    const double whole_gain = std::trunc(gain);
    for (int d = -255; d <= 255; ++d) {
        double c = 0.0;
        // With gain 2.5 and threshold 10, d = 20 gives 50 - 10 = 40, while d = -20 uses the whole
        // gain 2 and gives -40 + 10 = -30. At d = 3 the result would be negative, so the change is
        // 0.
        if (d > 0) c = std::max(0.0, std::trunc(gain * d - threshold));
        if (d < 0) c = std::min(0.0, std::trunc(whole_gain * d + threshold));
        // The clamp keeps the conversion to int defined even for a huge gain; a change of 1024
        // already drives any pixel to 0 or 255.
        change[static_cast<std::size_t>(d + 255)] =
            static_cast<int>(std::clamp(c, -1024.0, 1024.0));
    }

    // The work is done on a copy, so that missing memory at any step leaves
    // the image as it was.
    RowsCopy stage;
    if (!stage.make(image)) return false;
    detail::BoxWindow window;
    if (!window.start(smoothed.view, r)) return false;
    const std::int64_t x0 = window.first_column(), x1 = window.last_column();
    for (std::int64_t y = window.first_row(); y < window.end_row(); ++y) {
        const std::uint8_t* means = window.next_row();
        const std::uint8_t* s = smoothed.view.row(y);
        std::uint8_t* out = stage.view.row(y);
        // The side columns, which have no full window, thus take the smoothed values, while rows
        // above and below the loop's range keep the original pixels from the copy.
        std::memcpy(out, s, image.row_bytes());
        for (std::int64_t x = x0; x <= x1; ++x) {
            const int o = s[x];
            out[x] = static_cast<std::uint8_t>(
                std::clamp(o + change[static_cast<std::size_t>(o - means[x] + 255)], 0, 255));
        }
    }

    // Last, a box mean of radius 1 over the result (into the smoothed copy,
    // which is no longer needed).
    const std::size_t size = image.stride * static_cast<std::size_t>(image.height);
    const std::int64_t final_radius = box_blur_radius(1, image.width, image.height);
    if (final_radius > 0) {
        // box_blur() writes only where the window fits, so its target needs the borders of the
        // stage beforehand.
        std::memcpy(smoothed.bytes.get(), stage.bytes.get(), size);
        if (!box_blur(stage.view, smoothed.view, final_radius)) return false;
        std::memcpy(image.bits, smoothed.bytes.get(), size);
    } else {
        std::memcpy(image.bits, stage.bytes.get(), size);
    }
    return true;
}

} // namespace dibkit

using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;
using dibkit::detail::OwnedBlock;

HGLOBAL BoxBlurDib(HGLOBAL image, LONG radius) {
    LockedDib source(image);
    if (!source.is_image(kDepth8)) return nullptr;
    const std::int64_t r =
        dibkit::box_blur_radius(radius, source.header()->biWidth, source.header()->biHeight);
    // With no room for a window the caller gets no block, rather than an unchanged copy.
    if (r <= 0) return nullptr;
    // The clone supplies the header, the colour table and the border pixels that box_blur() does
    // not write. It belongs to result until release() hands it to the caller.
    OwnedBlock result(CloneDib(image));
    if (!result) return nullptr;
    LockedDib target(result.get());
    if (!target.is_image(kDepth8) || !dibkit::box_blur(source.view(), target.view(), r))
        return nullptr;
    return result.release();
}

// Returns 1 also when the effective radius is 0 and nothing changes; 0 means an unusable block or
// missing memory.
BOOL UnsharpDib(HGLOBAL image, UINT radius) {
    LockedDib dib(image);
    if (!dib.is_image(kDepth8)) return 0;
    return dibkit::unsharp(dib.view(), radius) ? 1 : 0;
}

BOOL ThresholdUnsharpDib(HGLOBAL image, double radius, double gain, double threshold) {
    LockedDib dib(image);
    if (!dib.is_image(kDepth8)) return 0;
    return dibkit::threshold_unsharp(dib.view(), radius, gain, threshold) ? 1 : 0;
}
