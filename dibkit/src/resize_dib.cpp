// Choosing the resampler of a resize.
#include <cmath>

#include "dibkit/dib_toolkit.h"
#include "dibkit/pixel_ops.h"
#include "dibkit/resample.h"
#include "locked_dib.h"

using dibkit::detail::kDepth24;
using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;
using dibkit::detail::OwnedBlock;

HGLOBAL ResizeDib(HGLOBAL dib, LONG width, LONG height) {
    if (width <= 0 || height <= 0) return nullptr;
    LockedDib source(dib);
    if (!source.is_image(kDepth8 | kDepth24)) return nullptr;
    const WORD depth = source.header()->biBitCount;
    OwnedBlock resized(NewDib(width, height, depth));
    if (!resized) return nullptr;
    CopyDibColorTable(dib, resized.get(), depth);
    LockedDib target(resized.get());
    if (!target.is_image(kDepth8 | kDepth24)) return nullptr;

    const std::int64_t W = source.header()->biWidth;
    const std::int64_t H = source.header()->biHeight;
    const double sx = static_cast<double>(W) / width;
    const double sy = static_cast<double>(H) / height;
    const auto kx = static_cast<std::int64_t>(2.0 * sx);
    const auto ky = static_cast<std::int64_t>(2.0 * sy);

    // The sinc reduction needs the same kernel extent on both axes. When it
    // refuses (a target under 10 pixels, no interior), the other paths fill
    // the image instead of handing it back unfilled.
    if (width < W && height < H && kx == ky &&
        dibkit::resample_sinc(source.view(), target.view(), 2.0) == dibkit::SincOutcome::filled)
        return resized.release();
    const bool filled = W > 4 && H > 4 ? dibkit::resample_bicubic(source.view(), target.view())
                                       : dibkit::scale_nearest(source.view(), target.view());
    return filled ? resized.release() : nullptr;
}
