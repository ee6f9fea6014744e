/*
 * Fills the floating selection's picture and mask, either for its current colour levels or for a
 * new size. RenderSelection maps each destination pixel to a source pixel and adjusts those the
 * mask marks as inside. ResampleSelectionSpans takes the crossing lists from the run's state and
 * hands them to ResampleSpans, which stretches each base span over the matching new one. Both
 * routines lock their bitmaps through Pair, check format and size before writing, and build each
 * row in a buffer before storing it.
 */
#include "selection_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "colour_model.h"
#include "dib_lock.h"
#include "retouch_state.h"

using retoucher::DibLock;

namespace {

// Locks of a source and its destination (the source itself when none).
struct Pair {
    DibLock src;
    std::optional<DibLock> own;
    const DibLock* dst;
    // In place, dst points at this object's own src, so the bitmap is locked once. A Pair must
    // therefore stay where it was built, as a copy would point into the old one.
    Pair(HGLOBAL source, HGLOBAL destination) : src(source), dst(&src) {
        if (destination && destination != source) {
            own.emplace(destination);
            dst = &*own;
        }
    }
};

bool same_size(const DibLock& a, const DibLock& b) {
    return a.width() == b.width() && a.height() == b.height();
}

} // namespace

namespace retoucher {

void WhitenPixel(BYTE red, BYTE& green, BYTE& blue, int passes) {
    if (passes <= 0) return;
    const double grey = std::trunc((red + green + blue) / 3.0);
    // The weight is fixed from the incoming pixel and grows with the square of its brightness, so
    // dark pixels hardly change. Red 200, green 150, blue 100 has mean 150 and weight about 0.346,
    // and one pass gives green 171 and blue 153. Each pass moves a value part of the way to 255,
    // never past it.
    const double g = (grey / 255) * (grey / 255);
    double gr = green, bl = blue;
    for (int i = 0; i < passes; ++i) {
        const double ng = std::trunc((1 - 0.6 * g) * gr + 0.6 * g * 255);
        const double nb = std::trunc((1 - g) * bl + g * 255);
        // Once a pass changes nothing, no later pass will.
        if (ng == gr && nb == bl) break;
        gr = ng;
        bl = nb;
    }
    green = static_cast<BYTE>(gr);
    blue = static_cast<BYTE>(bl);
}

void ResampleSpans(HGLOBAL srcImage, HGLOBAL dstImage, HGLOBAL srcMask, HGLOBAL dstMask,
                   const RECT& r, const CrossingLists& current, const RECT& baseRect,
                   const CrossingLists& base) {
    if (!srcImage || !srcMask) return;
    Pair image(srcImage, dstImage), mask(srcMask, dstMask);
    if (!image.src.is24() || !image.dst->is24() || !mask.src.is24() || !mask.dst->is24() ||
        !same_size(image.src, mask.src) || !same_size(*image.dst, *mask.dst))
        return;
    const DibLock& si = image.src;
    const DibLock& di = *image.dst;
    const double baseH = static_cast<double>(baseRect.bottom) - baseRect.top;
    const double newH = static_cast<double>(r.bottom) - r.top;
    if (newH <= 0) return;
    std::vector<BYTE> irow(di.stride()), mrow(di.stride());
    for (LONG k = 0; k < di.height(); ++k) {
        // Memory row 0 is the bottom row of the picture, so k counts upwards from r.bottom - 1.
        const std::int64_t y = std::int64_t{r.bottom} - 1 - k;
        // The same row mapping as in ScaleCrossingLists, so a new row meets the base row its
        // crossings were scaled from. The clamp below catches the rows on the margin.
        const double exact = (baseRect.top + 1) + (y - (r.top + 1)) * baseH / newH;
        const std::int64_t sy = std::clamp<std::int64_t>(static_cast<std::int64_t>(exact),
                                                         baseRect.top, baseRect.bottom - 1);
        const std::int64_t sk = std::int64_t{baseRect.bottom} - 1 - sy;
        std::memcpy(irow.data(), di.memory_row(k), irow.size());
        // The mask row starts all white, so whatever no span covers counts as outside, while the
        // image row keeps the destination's present pixels there.
        std::memset(mrow.data(), 255, mrow.size());
        const bool have_source = sk >= 0 && sk < si.height() && sy >= 0 &&
                                 sy < static_cast<std::int64_t>(base.rows.size());
        if (have_source && y >= 0 && y < static_cast<std::int64_t>(current.rows.size())) {
            const BYTE* sirow = si.memory_row(static_cast<LONG>(sk));
            const BYTE* smrow = mask.src.memory_row(static_cast<LONG>(sk));
            const auto& from = base.rows[static_cast<std::size_t>(sy)];
            std::size_t next = 0; // where the search for the next base span goes on
            // Spans are matched by position: the first new span takes the first usable base span,
            // and so on. New spans left over when the base row runs out stay white in the mask.
            ForEachSpan(current.rows[static_cast<std::size_t>(y)], [&](LONG xa, LONG xb) {
                std::optional<std::pair<LONG, LONG>> match;
                while (!match && next + 1 < from.size()) {
                    const LONG a = from[next], b = from[next + 1];
                    if (a >= kCrossingEnd || b >= kCrossingEnd) {
                        next = from.size();
                        break;
                    }
                    next += 2;
                    // A pair with a crossing at column 0 is passed over, and the search goes on
                    // with the next pair.
                    if (a != 0 && b != 0) match.emplace(a, b);
                }
                if (!match) return;
                const auto [pa, pb] = *match;
                // Column pa + (x - xa) * (pb - 1 - pa) / (xb - 1 - xa), truncated:
                // stepped exactly in integers when nothing is negative.
                const std::int64_t run = std::int64_t{xb} - 1 - xa,
                                   rise = std::int64_t{pb} - 1 - pa;
                // For a new span 1..6 and a base span 10..20, run is 4 and rise 9, so whole is 2
                // and part 1. The columns are 10, 12, 14, 16, 19: first and last pixels of both
                // spans meet.
                const bool stepped = run > 0 && rise >= 0;
                const std::int64_t whole = stepped ? rise / run : 0,
                                   part = stepped ? rise % run : 0;
                std::int64_t column = pa, remainder = 0;
                for (LONG x = xa; x < xb; ++x) {
                    if (x > xa && stepped) {
                        column += whole;
                        remainder += part;
                        if (remainder >= run) {
                            remainder -= run;
                            ++column;
                        }
                    } else if (x > xa) {
                        // Reached only when rise is negative, as for an empty base span. run
                        // cannot be 0 here, because a span one pixel wide has no x beyond xa.
                        column = static_cast<std::int64_t>(
                            pa + (x - xa) * static_cast<double>(rise) / static_cast<double>(run));
                    }
                    // Columns are image coordinates, while the bitmaps begin at their rectangle's
                    // left edge. Pixels outside either bitmap are skipped and stay white in the
                    // mask.
                    const std::int64_t s = column - baseRect.left, d = std::int64_t{x} - r.left;
                    if (s < 0 || s >= si.width() || d < 0 || d >= di.width()) continue;
                    std::memcpy(irow.data() + d * 3, sirow + s * 3, 3);
                    std::memcpy(mrow.data() + d * 3, smrow + s * 3, 3);
                }
            });
        }
        std::memcpy(di.memory_row(k), irow.data(), irow.size());
        // The image's row length serves for the mask too, as both are 24-bit and equally wide.
        std::memcpy(mask.dst->memory_row(k), mrow.data(), mrow.size());
    }
}

} // namespace retoucher

void RenderSelection(HGLOBAL srcImage, HGLOBAL dstImage, HGLOBAL srcMask, HGLOBAL dstMask,
                     int contrast, int brightness, int saturation, int hue, int whitening) {
    if (!srcImage || !srcMask) return;
    Pair image(srcImage, dstImage), mask(srcMask, dstMask);
    const DibLock& si = image.src;
    const DibLock& di = *image.dst;
    // Each image must match its own mask in size, but source and destination may differ, in which
    // case the picture is resampled.
    if (!si.is24() || !di.is24() || !mask.src.is24() || !mask.dst->is24() ||
        !same_size(si, mask.src) || !same_size(di, *mask.dst))
        return;
    const retoucher::ColourStep step(contrast, brightness, saturation, hue, 255);
    const LONG sw = si.width(), sh = si.height(), dw = di.width(), dh = di.height();
    std::vector<LONG> columns(static_cast<std::size_t>(dw));
    // The source column for each x is worked out once for all rows: 4 columns spread over 8 give
    // 0, 0, 1, 1, 2, 2, 3, 3.
    for (LONG x = 0; x < dw; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<LONG>(std::int64_t{x} * sw / dw);
    std::vector<BYTE> irow(di.stride()), mrow(di.stride());
    for (LONG y = 0; y < dh; ++y) {
        const auto sy = static_cast<LONG>(std::int64_t{y} * sh / dh);
        const BYTE* sirow = si.memory_row(sy);
        const BYTE* smrow = mask.src.memory_row(sy);
        // Starting from the destination's row preserves its pixels outside the selection, which
        // the loop below does not write.
        std::memcpy(irow.data(), di.memory_row(y), irow.size());
        std::memcpy(mrow.data(), mask.dst->memory_row(y), mrow.size());
        for (LONG x = 0; x < dw; ++x) {
            const std::size_t sx =
                static_cast<std::size_t>(columns[static_cast<std::size_t>(x)]) * 3;
            BYTE* m = mrow.data() + static_cast<std::size_t>(x) * 3;
            std::memcpy(m, smrow + sx, 3);
            // The mask is copied for every pixel, but colour is written only where its red byte is
            // 0.
            if (m[2] != 0) continue;
            BYTE blue = sirow[sx], green = sirow[sx + 1], red = sirow[sx + 2];
            step.apply(red, green, blue);
            // Whitening comes after the colour step, so its weight follows the adjusted
            // brightness.
            if (whitening > 0) retoucher::WhitenPixel(red, green, blue, whitening);
            BYTE* p = irow.data() + static_cast<std::size_t>(x) * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
        std::memcpy(di.memory_row(y), irow.data(), irow.size());
        std::memcpy(mask.dst->memory_row(y), mrow.data(), mrow.size());
    }
}

// The state's crossing lists must already be those of newRect, as ResizeSelection arranges.
// Without them or the base lists nothing is written, and the destination stays as it was created.
void ResampleSelectionSpans(HGLOBAL srcImage, HGLOBAL dstImage, HGLOBAL srcMask, HGLOBAL dstMask,
                            const RECT* newRect) {
    const retoucher::RetouchState* s = retoucher::CurrentState();
    if (!s || !newRect || !s->crossingLists || !s->resizeBase.lists) return;
    retoucher::ResampleSpans(srcImage, dstImage, srcMask, dstMask, *newRect, *s->crossingLists,
                             s->resizeBase.rect, *s->resizeBase.lists);
}
