// Nearest-neighbour crop and scale of packed bitmaps.
#include <algorithm>
#include <cstring>

#include "dibkit/dib_toolkit.h"
#include "dibkit/index_map.h"
#include "dibkit/pixel_ops.h"
#include "locked_dib.h"
#include "scratch.h"

namespace dibkit {
namespace {

// Clamps one axis of the source rectangle: a negative start becomes 0, a
// start beyond the image becomes length - size - 1 (never below 0), and the
// size is cut at the image's end.
void clamp_source_axis(std::int64_t& start, std::int64_t& size, std::int64_t length) {
    if (start < 0) start = 0;
    // With length 100 and size 30, a start of 120 becomes 69, so the window covers 69 to 98.
    if (start >= length) start = length - size - 1;
    // Repeated because a size of length or more makes the start negative again: length 100 and
    // size 100 give -1.
    if (start < 0) start = 0;
    if (start + size > length) size = length - start;
    if (size < 0) size = 0;
}

// Unlike the source axis, a start beyond the end is not pulled back: start 120 with size 30 and
// length 100 gives size -20, which becomes 0.
void clamp_target_axis(std::int64_t& start, std::int64_t& size, std::int64_t length) {
    if (start < 0) start = 0;
    if (start + size > length) size = length - start;
    if (size < 0) size = 0;
}

// The columns are absolute source columns with the crop offset already added, while target points
// at the first pixel to write.
template <int Bytes>
void copy_scaled_row(const std::uint8_t* source, std::uint8_t* target, const std::int32_t* columns,
                     std::int64_t count) {
    for (std::int64_t c = 0; c < count; ++c) {
        const std::uint8_t* in = source + static_cast<std::ptrdiff_t>(columns[c]) * Bytes;
        for (int b = 0; b < Bytes; ++b) target[c * Bytes + b] = in[b];
    }
}

} // namespace

// Returns false only when the index maps cannot be allocated. Empty views, differing depths and
// rectangles cut to nothing return true and leave the target untouched.
bool crop_scale_rows(ConstImageView source, PixelRect source_rect, ImageView target,
                     PixelRect target_rect) noexcept {
    if (source.empty() || target.empty() || source.bytes_per_pixel != target.bytes_per_pixel)
        return true;
    std::int64_t x0 = source_rect.x, y0 = source_rect.y, w = source_rect.width,
                 h = source_rect.height;
    std::int64_t tx = target_rect.x, ty = target_rect.y, tw = target_rect.width,
                 th = target_rect.height;
    clamp_source_axis(x0, w, source.width);
    clamp_source_axis(y0, h, source.height);
    clamp_target_axis(tx, tw, target.width);
    clamp_target_axis(ty, th, target.height);
    if (w == 0 || h == 0 || tw == 0 || th == 0) return true;

    auto columns = detail::try_alloc<std::int32_t>(static_cast<std::size_t>(tw));
    auto rows = detail::try_alloc<std::int32_t>(static_cast<std::size_t>(th));
    if (!columns || !rows) return false;
    build_index_map({columns.get(), static_cast<std::size_t>(tw)}, w);
    build_index_map({rows.get(), static_cast<std::size_t>(th)}, h);
    // The limit applies within the crop, before x0 turns the entry into a column of the whole
    // source: with x0 = 10 and w = 4, entry 3 becomes column 13.
    for (std::int64_t c = 0; c < tw; ++c)
        columns[c] = static_cast<std::int32_t>(std::min<std::int64_t>(columns[c], w - 1) + x0);

    const int bytes = source.bytes_per_pixel;
    const std::size_t row_bytes = static_cast<std::size_t>(tw) * static_cast<std::size_t>(bytes);
    // Equal lengths make build_index_map yield 0, 1, 2 and so on, so each row is one contiguous
    // run starting at x0.
    const bool unscaled = tw == w;
    for (std::int64_t r = 0; r < th; ++r) {
        const std::int64_t source_row = y0 + std::min<std::int64_t>(rows[r], h - 1);
        std::uint8_t* out = target.row(ty + r) + tx * bytes;
        // An enlarged axis repeats source rows: copy the row just made.
        if (r > 0 && rows[r] == rows[r - 1]) {
            // Two source rows stretched to four give the map 0, 0, 1, 1, so target rows 1 and 3
            // are copies of rows 0 and 2.
            std::memcpy(out, target.row(ty + r - 1) + tx * bytes, row_bytes);
            continue;
        }
        const std::uint8_t* in = source.row(source_row);
        if (unscaled)
            std::memcpy(out, in + x0 * bytes, row_bytes);
        else if (bytes == 1)
            copy_scaled_row<1>(in, out, columns.get(), tw);
        else
            copy_scaled_row<3>(in, out, columns.get(), tw);
    }
    return true;
}

bool scale_nearest(ConstImageView source, ImageView target) noexcept {
    return crop_scale_rows(source, {0, 0, source.width, source.height}, target,
                           {0, 0, target.width, target.height});
}

VisibleParts visible_rects(std::int64_t W, std::int64_t H, std::int64_t x, std::int64_t y,
                           std::int64_t w, std::int64_t h, std::int64_t tw,
                           std::int64_t th) noexcept {
    VisibleParts p;
    // Leaves before the divisions by w and h below.
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0 || W <= 0 || H <= 0) return p;
    // Depends on the sizes alone, not on whether the rectangle meets the image, so callers must
    // handle an empty overlap themselves.
    p.visible = true;
    p.source_left = std::max<std::int64_t>(x, 0);
    // Right and bottom edges are inclusive, hence the - 1.
    p.source_right = std::min(x + w - 1, W - 1);
    p.source_top = std::max<std::int64_t>(y, 0);
    p.source_bottom = std::min(y + h - 1, H - 1);
    // Unsigned divisions of non-negative products, as the toolkit has always
    // computed them; a x b / c with a, b >= 0 (at most 2^32 each).
    const auto scale = [](std::int64_t a, std::int64_t b, std::int64_t c) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) *
                                         static_cast<std::uint64_t>(b) /
                                         static_cast<std::uint64_t>(c));
    };
    // The part hanging off the left is scaled to target pixels: x = -10, w = 40 and tw = 80 leave
    // the first 20 target columns uncovered.
    p.target_left = x < 0 ? scale(-x, tw, w) : 0;
    // The max keeps the factor from going negative when the rectangle starts beyond the image,
    // since scale casts it to unsigned.
    p.target_right = x + w > W - 1 ? scale(tw, std::max<std::int64_t>(W - x, 0), w) : tw - 1;
    p.target_top = y < 0 ? scale(-y, th, h) : 0;
    p.target_bottom = y + h > H - 1 ? scale(th, std::max<std::int64_t>(H - y, 0), h) : th - 1;
    return p;
}

} // namespace dibkit

using dibkit::detail::kDepth24;
using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;
using dibkit::detail::OwnedBlock;

namespace {

// Turns inclusive edges into a start and a size: left 5 and right 14 give width 10. The
// subtraction runs in 64 bits and is limited only afterwards.
dibkit::PixelRect clamp_rect(std::int64_t left, std::int64_t top, std::int64_t right,
                             std::int64_t bottom) {
    const auto to32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {to32(left), to32(top), to32(right - left + 1), to32(bottom - top + 1)};
}

} // namespace

HGLOBAL CropScaleDib(HGLOBAL dib, LONG x, LONG y, LONG width, LONG height, LONG targetWidth,
                     LONG targetHeight) {
    LockedDib source(dib);
    if (!source.is_image(kDepth8 | kDepth24)) return nullptr;
    // An 8-bit result carries the grey ramp that NewDib writes. NewDib also refuses target sizes
    // of zero or less, so crop_scale_rows sees only positive ones.
    OwnedBlock scaled(NewDib(targetWidth, targetHeight, source.header()->biBitCount));
    if (!scaled) return nullptr;
    LockedDib target(scaled.get());
    if (!target.is_image(kDepth8 | kDepth24)) return nullptr;
    if (!dibkit::crop_scale_rows(source.view(), {x, y, width, height}, target.view(),
                                 {0, 0, targetWidth, targetHeight}))
        return nullptr;
    return scaled.release();
}

HGLOBAL CropScaleDibPartial(HGLOBAL dib, LONG x, LONG y, LONG width, LONG height, LONG targetWidth,
                            LONG targetHeight) {
    LockedDib source(dib);
    if (!source.is_image(kDepth8 | kDepth24)) return nullptr;
    const std::int64_t W = source.header()->biWidth;
    const std::int64_t H = source.header()->biHeight;
    // x and y are widened first so that the sums cannot wrap. A rectangle ending exactly at column
    // 0, such as x = -30 with width 30, passes: its source part runs from 0 to -1, so its width is
    // 0 and the result stays all zero.
    if (std::int64_t{x} + width < 0 || std::int64_t{y} + height < 0 || x > W - 1 || y > H - 1)
        return nullptr;
    OwnedBlock scaled(NewDib(targetWidth, targetHeight, source.header()->biBitCount));
    if (!scaled) return nullptr;
    LockedDib target(scaled.get());
    if (!target.is_image(kDepth8 | kDepth24)) return nullptr;
    // NewDib clears the block: what lies outside the image stays 0.
    const dibkit::VisibleParts parts =
        dibkit::visible_rects(W, H, x, y, width, height, targetWidth, targetHeight);
    // A width or height of zero or less leaves visible unset, and the cleared target is returned
    // as it is.
    if (parts.visible &&
        !dibkit::crop_scale_rows(source.view(),
                                 clamp_rect(parts.source_left, parts.source_top, parts.source_right,
                                            parts.source_bottom),
                                 target.view(),
                                 clamp_rect(parts.target_left, parts.target_top, parts.target_right,
                                            parts.target_bottom)))
        return nullptr;
    return scaled.release();
}

BOOL VisibleRects(LONG imageWidth, LONG imageHeight, LONG x, LONG y, LONG width, LONG height,
                  LONG targetWidth, LONG targetHeight, RECT* sourcePart, RECT* targetPart) {
    const dibkit::VisibleParts p = dibkit::visible_rects(imageWidth, imageHeight, x, y, width,
                                                         height, targetWidth, targetHeight);
    // Neither output rectangle is written in this case.
    if (!p.visible) return 0;
    const auto to32 = [](std::int64_t v) {
        // Scaled edges can exceed 32 bits: x = -2000000 with width 1 and target width 2000 gives
        // 4000000000, which is limited to 2147483647.
        return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    if (sourcePart)
        *sourcePart = RECT{to32(p.source_left), to32(p.source_top), to32(p.source_right),
                           to32(p.source_bottom)};
    if (targetPart)
        *targetPart = RECT{to32(p.target_left), to32(p.target_top), to32(p.target_right),
                           to32(p.target_bottom)};
    return 1;
}
