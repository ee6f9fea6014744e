/*
 * Turns the floating selection by going back to rotateBase: its outline is rotated and traced into
 * fresh crossing lists, and the pixels inside those lists are fetched from the base picture.
 * TurnSelection drives the steps, which pass their results on through RetouchState, and keeps the
 * running total in selAngle. BeginRotatedOutline has to succeed before the extend and close steps,
 * which do nothing without crossingLists. RebaseAfterRotation then hands the result to the resize
 * base but leaves rotateBase alone, so the next turn starts from the same picture. RotateSelection
 * adds the canvas, the system metrics and the repaint.
 */
#include "selection_rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib_lock.h"
#include "dib_utils.h"
#include "floating_selection.h"
#include "selection_tracking.h"
#include "win/gdi.h"
#include "win/user.h"

namespace retoucher {

namespace {

struct Turn {
    double s, c;
};

Turn turn_of(LONG degrees) {
    const double a = degrees * kPi / 180.0;
    return Turn{std::sin(a), std::cos(a)};
}

// Halves are truncated: left 10 and right 21 give 15. RotateOutline and RotateSelectionPixels must
// turn about the same point, so both take it from here with the base rectangle.
POINT centre_of(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Null for missing lists and for a row outside them, so callers may pass a y that the rotation has
// thrown off the image.
const std::vector<LONG>* list_row(const CrossingLists* lists, LONG y) {
    if (!lists || y < 0 || static_cast<std::size_t>(y) >= lists->rows.size()) return nullptr;
    return &lists->rows[static_cast<std::size_t>(y)];
}

bool has_span(const CrossingLists* lists, LONG y) {
    const auto* row = list_row(lists, y);
    bool any = false;
    if (row) ForEachSpan(*row, [&](LONG, LONG) { any = true; });
    return any;
}

// The base row a backward-turned position reads: its own when it has spans,
// else the nearest one that has (the lower row first at each distance).
LONG source_row(const CrossingLists* lists, const RECT& base, LONG sy) {
    if (has_span(lists, sy)) return sy;
    // The distance grows until both directions have left the base, which ends the loop even when
    // no row has spans; sy then comes back unchanged. With top 10 and sy 12 the upward side drops
    // out at distance 2, since base.top itself is not tried.
    for (LONG d = 1;; ++d) {
        const LONG down = sy + d, up = sy - d;
        const bool down_in = down<base.bottom, up_in = up> base.top;
        if (!down_in && !up_in) return sy;
        if (down_in && has_span(lists, down)) return down;
        if (up_in && has_span(lists, up)) return up;
    }
}

// The column inside one of the row's spans, or the nearest span end.
LONG source_column(const std::vector<LONG>* row, LONG sx, LONG baseWidth) {
    if (!row) return sx;
    // Only an end nearer than the base's width is taken; otherwise sx stays as it was. With spans
    // 10..20 and 40..50 (ends excluded), sx 24 is 5 from column 19 and 16 from column 40, so 19 is
    // chosen. On a tie the earlier span keeps it.
    LONG chosen = sx, best = baseWidth;
    bool inside = false;
    ForEachSpan(*row, [&](LONG xa, LONG xb) {
        if (inside) return;
        if (xa <= sx && sx < xb) {
            chosen = sx;
            inside = true;
            return;
        }
        const LONG to_a = std::abs(sx - xa), to_b = std::abs(sx - (xb - 1));
        const LONG d = std::min(to_a, to_b);
        if (d < best) {
            best = d;
            chosen = to_a < to_b ? xa : xb - 1;
        }
    });
    return chosen;
}

LONG image_height(HGLOBAL image) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    return DibInfo(image, &w, &h, &bits) ? h : 0;
}

} // namespace

// Positive degrees turn counter-clockwise on the screen: dy is measured upwards and flipped back
// at the end. About centre (100,100) the point (150,100) turned by 90 lands on (100,50). The base
// outline is only read, and without it or a current outline nothing changes.
void RotateOutline(RetouchState& s, LONG degrees, LONG w, LONG h, SIZE frame) {
    const Outline* base = s.rotateBase.outline;
    if (!base || !s.outlinePoints) return;
    const Turn t = turn_of(degrees);
    const POINT c = centre_of(s.rotateBase.rect);
    const LONG count = std::min<LONG>(s.rotateBase.outlineCount, static_cast<LONG>(base->size()));
    auto turned = std::make_unique<Outline>(base->size());
    // Keeps the points off the image border by twice the frame's thickness: with w 200 and
    // frame.cx 4, x ends up between 9 and 191.
    const LONG lo_x = 2 * frame.cx, hi_x = w - 1 - 2 * frame.cx;
    const LONG lo_y = 2 * frame.cy, hi_y = h - 1 - 2 * frame.cy;
    for (LONG i = 0; i < count; ++i) {
        const POINT p = (*base)[static_cast<std::size_t>(i)];
        const double dx = p.x - c.x, dy = c.y - p.y;
        LONG x = static_cast<LONG>(std::trunc(c.x + (dx * t.c - dy * t.s)));
        LONG y = static_cast<LONG>(std::trunc(c.y - (dx * t.s + dy * t.c)));
        if (x <= lo_x)
            x = lo_x + 1;
        else if (x >= hi_x)
            x = hi_x;
        if (y <= lo_y)
            y = lo_y + 1;
        else if (y >= hi_y)
            y = hi_y;
        (*turned)[static_cast<std::size_t>(i)] = POINT{x, y};
    }
    FreeOutline(s.outlinePoints);
    s.outlinePoints = turned.release();
    s.outlinePointCount = count;
}

// Clears the old outline, lists and originals before anything can fail, so after a false answer
// they are already gone. selRect restarts as an empty rectangle at p, and both lasso points are
// set to p: the next segment starts there and the closing one ends there.
bool BeginRotatedOutline(RetouchState& s, HGLOBAL image, POINT p) {
    FreeCrossingLists(s.crossingLists);
    FreeOutline(s.outlinePoints);
    FreeOutline(s.outlineCopy);
    s.outlinePointCount = 0;
    FreeDib(s.selImageOriginal);
    FreeDib(s.selMaskOriginal);
    if (s.selComposite) DeleteObject(s.selComposite);
    s.selComposite = HBITMAP();
    if (!image) return false;
    s.crossingRowCount = image_height(image);
    // One row per image line, because the lists are indexed by the image's y and not by the
    // selection's.
    s.crossingLists = NewCrossingLists(s.crossingRowCount);
    if (!s.crossingLists) return false;
    p = POINT{std::max<LONG>(p.x, 1), std::max<LONG>(p.y, 1)};
    s.selRect = RECT{p.x, p.y, p.x, p.y};
    s.lassoFirstPoint = s.lassoLastPoint = p;
    AppendOutlinePoint(s, p);
    return true;
}

bool ExtendRotatedOutline(RetouchState& s, const RECT& bounds, POINT p) {
    if (!s.crossingLists) return false;
    p = ClampLassoPoint(bounds, p);
    // Truncation can put neighbouring outline points on the same pixel; a repeated point adds no
    // segment.
    if (p.x == s.lassoLastPoint.x && p.y == s.lassoLastPoint.y) return true;
    AddSegment(s, s.lassoLastPoint, p);
    s.lassoLastPoint = p;
    return true;
}

bool CloseRotatedOutline(RetouchState& s, HGLOBAL image, const RECT& bounds, POINT p, SIZE handle) {
    if (!s.crossingLists) return false;
    if (p.x != s.lassoFirstPoint.x || p.y != s.lassoFirstPoint.y) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow, when the bounds are very narrow.
        p.x = std::clamp(p.x, bounds.left + 1, std::max(bounds.left + 1, bounds.right - 1));
        p.y = std::clamp(p.y, bounds.top + 1, std::max(bounds.top + 1, bounds.bottom - 1));
        AddSegment(s, p, s.lassoFirstPoint);
    }
    // The bounds come first: RotateSelectionPixels works on selRect, which BeginRotatedOutline
    // left empty.
    ComputeSelectionBounds(s, handle);
    RotateSelectionPixels(s, image);
    return true;
}

// Walks the destination pixels and looks up a source for each, so rounding cannot leave holes
// inside the turned shape. Answers 0 only for a missing image; an empty selection or a missing
// base answers 1 with nothing done.
BOOL RotateSelectionPixels(RetouchState& s, HGLOBAL image) {
    if (!image) return 0;
    const CrossingLists* base_lists = s.rotateBase.lists;
    if (IsRectEmpty(&s.selRect) || !s.crossingLists || !base_lists) return 1;
    const RECT r = s.selRect, base = s.rotateBase.rect;
    FreeDib(s.selMask);
    s.selMask = DibExtractRect(image, &r);
    FreeDib(s.selImageOriginal);
    s.selImageOriginal = DibExtractRect(image, &r);
    DibLock mask(s.selMask), out(s.selImageOriginal), from(s.rotateBase.image);
    if (!mask.is24() || !out.is24()) return 1;
    const Turn t = turn_of(s.selAngle);
    const POINT c = centre_of(base);
    const LONG width = out.width(), base_width = base.right - base.left;
    std::vector<BYTE> mrow(mask.stride()), irow(out.stride());
    for (LONG y = r.top; y < r.bottom && y - r.top < out.height(); ++y) {
        // In the mask 255 is outside and 0 inside; the picture stays black wherever no pixel is
        // copied.
        std::memset(mrow.data(), 255, mrow.size());
        std::memset(irow.data(), 0, irow.size());
        if (const auto* row = list_row(s.crossingLists, y)) {
            ForEachSpan(*row, [&](LONG xa, LONG xb) {
                for (LONG x = std::max(xa, r.left); x < std::min(xb, r.left + width); ++x) {
                    const auto at = static_cast<std::size_t>(x - r.left) * 3;
                    mrow[at] = mrow[at + 1] = mrow[at + 2] = 0;
                    const double dx = x - c.x, dy = c.y - y;
                    // The inverse of the turn in RotateOutline, with the same centre and angle, so
                    // a pixel of the turned shape finds the base position it came from.
                    LONG sx = static_cast<LONG>(std::trunc(c.x + dy * t.s + dx * t.c));
                    LONG sy = static_cast<LONG>(std::trunc(c.y - (dy * t.c - dx * t.s)));
                    if (sy >= base.bottom)
                        sy = base.bottom - 1;
                    else if (sy <= base.top)
                        sy = base.top + 1;
                    if (sx >= base.right)
                        sx = base.right - 1;
                    else if (sx <= base.left)
                        sx = base.left + 1;
                    // The row is settled first because the column is then fitted to that row's
                    // spans. Near the edge, rounding can point just outside the base selection,
                    // and this pulls the sample back in.
                    sy = source_row(base_lists, base, sy);
                    sx = source_column(list_row(base_lists, sy), sx, base_width);
                    // The base picture is addressed from its bottom row up: with base.bottom 50,
                    // sy 12 is memory row 37.
                    const LONG col = sx - base.left, brow = base.bottom - sy - 1;
                    if (!from.is24() || col < 0 || col >= from.width() || brow < 0 ||
                        brow >= from.height())
                        continue;
                    std::memcpy(irow.data() + at,
                                from.memory_row(brow) + static_cast<std::size_t>(col) * 3, 3);
                }
            });
        }
        std::memcpy(mask.row(y - r.top), mrow.data(), mrow.size());
        std::memcpy(out.row(y - r.top), irow.data(), irow.size());
    }
    return 1;
}

// Makes the turned selection the starting point for a later resize. rotateBase is deliberately
// absent here: overwriting it would make the next turn resample this result while selAngle still
// holds the total.
void RebaseAfterRotation(RetouchState& s) {
    ReplaceWithCopy(s.crossingListsCopy, s.crossingLists);
    ReplaceWithCopy(s.resizeBase.lists, s.crossingLists);
    s.selRectAtCreation = s.resizeBase.rect = s.selRect;
    s.resizeBase.outlineCount = s.outlinePointCount;
    if (s.outlinePoints) {
        ReplaceWithCopy(s.outlineCopy, s.outlinePoints);
        ReplaceWithCopy(s.resizeBase.outline, s.outlinePoints);
    }
    // Only now, after both copies have been taken from it.
    FreeCrossingLists(s.crossingLists);
    ReplaceDib(s.resizeBase.image, s.selImageOriginal);
    ReplaceDib(s.resizeBase.mask, s.selMask);
    ReplaceDib(s.selMaskOriginal, s.selMask);
    ReplaceDib(s.selImage, s.selImageOriginal);
    RenderSelectionLevels(s);
}

void TurnSelection(RetouchState& s, HGLOBAL image, const RECT& bounds, SIZE handle, SIZE frame,
                   LONG degrees) {
    if (degrees == 0) return;
    // The total since the base, not this drag alone: 350 plus 20 wraps to 10. An exact 360 is not
    // wrapped, but the modulo below still treats it as back at the base.
    s.selAngle += degrees;
    if (s.selAngle > 360)
        s.selAngle -= 360;
    else if (s.selAngle < -360)
        s.selAngle += 360;
    if (s.selAngle % 360 != 0) {
        LONG w = 0, h = 0;
        WORD bits = 0;
        DibInfo(image, &w, &h, &bits);
        RotateOutline(s, s.selAngle, w, h, frame);
        if (!s.outlinePoints || s.outlinePoints->empty()) return;
        // A copy, because BeginRotatedOutline frees outlinePoints before the loop has read the
        // points.
        const Outline turned = *s.outlinePoints;
        if (!BeginRotatedOutline(s, image, turned.front())) return;
        for (std::size_t i = 1; i < turned.size(); ++i) ExtendRotatedOutline(s, bounds, turned[i]);
        CloseRotatedOutline(s, image, bounds, turned.back(), handle);
    } else {
        // Back to the base: everything as it was last re-based.
        ReplaceDib(s.selImageOriginal, s.rotateBase.image);
        ReplaceDib(s.selMask, s.rotateBase.mask);
        s.selRect = s.rotateBase.rect;
        ReplaceWithCopy(s.outlinePoints, s.rotateBase.outline);
        s.outlinePointCount = s.rotateBase.outlineCount;
        ReplaceWithCopy(s.crossingLists, s.rotateBase.lists);
        ComputeOuter(s);
        SetFrame(s);
    }
    RebaseAfterRotation(s);
    LayoutFrameRects(s, handle);
}

} // namespace retoucher

BOOL RotateSelection(HWND canvas, int degrees) {
    retoucher::RetouchState* s = retoucher::CurrentState();
    if (!s || degrees == 0) return 1;
    if (!canvas) canvas = s->canvasWnd;
    // Taken before the turn, so that the area the frame leaves is repainted along with the one it
    // now covers.
    const RECT before = s->selOuterRect;
    retoucher::TurnSelection(*s, retoucher::RunImage(), retoucher::CanvasImageBounds(canvas),
                             retoucher::SelectionHandleSize(canvas),
                             SIZE{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)},
                             degrees);
    if (!IsRectEmpty(&s->selOuterRect))
        retoucher::RepaintImageRects(canvas, before, s->selOuterRect);
    return 1;
}
