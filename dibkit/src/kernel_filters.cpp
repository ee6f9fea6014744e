// The ring sharpening and the relief: small fixed kernels applied in place,
// every output computed from the unfiltered values.
#include <algorithm>
#include <cstring>

#include "dibkit/filters.h"
#include "locked_dib.h"
#include "scratch.h"
#include "win/keyboard_state.h"

namespace dibkit {

bool ring_sharpen(ImageView image) noexcept {
    if (image.empty() || image.bytes_per_pixel != 1) return true;
    const std::int64_t W = image.width, H = image.height;
    const std::int64_t first_row = 5, last_row = H - 4;
    const std::int64_t x0 = 4, x1 = W - 5;
    if (first_row > last_row || x0 > x1) return true;

    // Unfiltered copies of the two rows below the current one and of the
    // current one; the rows above are not written yet.
    const std::size_t width = image.row_bytes();
    auto saved = detail::try_alloc<std::uint8_t>(4 * width);
    if (!saved) return false;
    std::uint8_t* below2 = saved.get();
    std::uint8_t* below1 = below2 + width;
    std::uint8_t* current = below1 + width;
    std::uint8_t* out = current + width;
    std::memcpy(below2, image.row(first_row - 2), width);
    std::memcpy(below1, image.row(first_row - 1), width);

    for (std::int64_t c = first_row; c <= last_row; ++c) {
        std::memcpy(current, image.row(c), width);
        const std::uint8_t* above1 = image.row(c + 1);
        const std::uint8_t* above2 = image.row(c + 2);
        for (std::int64_t x = x0; x <= x1; ++x) {
            const int ring = (below2[x - 4] >> 3) + (below2[x - 3] >> 3) + (below2[x] >> 3) +
                             (below2[x + 3] >> 3) + (below2[x + 4] >> 3) + (above2[x - 4] >> 3) +
                             (above2[x - 3] >> 3) + (above2[x] >> 3) + (above2[x + 3] >> 3) +
                             (above2[x + 4] >> 3) + (below1[x - 4] >> 3) + (below1[x + 4] >> 3) +
                             (current[x - 4] >> 3) + (current[x + 4] >> 3) + (above1[x - 4] >> 3) +
                             (above1[x + 4] >> 3);
            out[x] = static_cast<std::uint8_t>(std::clamp((4 * current[x] - ring) / 2, 0, 255));
        }
        std::memcpy(image.row(c) + x0, out + x0, static_cast<std::size_t>(x1 - x0 + 1));
        std::swap(below2, below1);
        std::swap(below1, current); // the old current row becomes the row below
    }
    return true;
}

bool relief(ImageView image, bool control_held) noexcept {
    if (image.empty() || image.bytes_per_pixel != 1) return true;
    const std::int64_t W = image.width, H = image.height;
    // With fewer than 3 columns the kernel writes nothing: leave the image.
    if (W < 3 || H < 4) return true;
    auto buffer = detail::try_alloc<std::uint8_t>(image.stride);
    if (!buffer) return false;
    std::uint8_t* out = buffer.get();
    // Rows go upwards, so rows y + 1 and y + 2 are still unfiltered.
    for (std::int64_t y = 1; y <= H - 3; ++y) {
        const std::uint8_t* p0 = image.row(y);
        const std::uint8_t* p1 = image.row(y + 1);
        const std::uint8_t* p2 = image.row(y + 2);
        std::memset(out, 0, image.stride);
        if (control_held) {
            for (std::int64_t x = 2; x < W; ++x)
                out[x] =
                    static_cast<std::uint8_t>(std::clamp(4 * p0[x] - 4 * p2[x - 2] + 128, 0, 255));
        } else {
            for (std::int64_t x = 2; x < W; ++x)
                out[x] = static_cast<std::uint8_t>(
                    std::clamp(p1[x - 1] + 4 * p0[x] - 4 * p2[x - 2], 0, 255));
        }
        std::memcpy(image.row(y), out, image.stride);
    }
    return true;
}

} // namespace dibkit

using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;

BOOL RingSharpenDib(HGLOBAL image) {
    LockedDib dib(image);
    if (!dib.is_image(kDepth8)) return 0;
    return dibkit::ring_sharpen(dib.view()) ? 1 : 0;
}

BOOL ReliefDib(HGLOBAL image) {
    LockedDib dib(image);
    if (!dib.is_image(kDepth8)) return 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    return dibkit::relief(dib.view(), control) ? 1 : 0;
}
