// The operations on a floating selection: moves, flips, mirrors, resizes,
// the colour steps, the stamp, and the outline of a placed saved selection.
#include <algorithm>
#include <cstdint>

#include "dib_utils.h"
#include "floating_selection.h"
#include "win/gdi.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace {

// Callers may pass a null canvas to mean the one held in the state.
HWND canvas_or_default(HWND canvas, const RetouchState& s) {
    return canvas ? canvas : s.canvasWnd;
}

void render(RetouchState& s) {
    retoucher::RenderSelectionLevels(s);
}

void repaint_both(HWND canvas, const RECT& before, const RECT& after) {
    retoucher::RepaintImageRects(canvas, before, after);
}

} // namespace

namespace retoucher {

// Reads the unadjusted picture and mask and writes the shown ones, so the levels are totals
// applied afresh each time and repeated steps do not pile up rounding losses.
void RenderSelectionLevels(RetouchState& s) {
    RenderSelection(s.selImageOriginal, s.selImage, s.selMaskOriginal, s.selMask, s.selContrast,
                    s.selBrightness, s.selSaturation, s.selHue, s.selWhitening);
}

// Takes both rectangles in the canvas's image units and repaints them at once. It relies on the DC
// from GetDC carrying the image mapping, since the conversion uses whatever mapping that DC has.
void RepaintImageRects(HWND canvas, const RECT& before, const RECT& after) {
    if (!canvas) return;
    HDC dc = GetDC(canvas);
    RECT a = before, b = after;
    // A RECT is laid out as two POINTs, so its two corners are converted in one call.
    LPtoDP(dc, reinterpret_cast<POINT*>(&a), 2);
    LPtoDP(dc, reinterpret_cast<POINT*>(&b), 2);
    ReleaseDC(canvas, dc);
    // One extra device pixel on each side covers edges that the conversion rounded inwards.
    InflateRect(&a, 1, 1);
    InflateRect(&b, 1, 1);
    InvalidateRect(canvas, &a, FALSE);
    InvalidateRect(canvas, &b, FALSE);
    // Paints now instead of waiting for the next paint message, so that a drag shows each step.
    UpdateWindow(canvas);
}

} // namespace retoucher

namespace {

// A colour level changed: the shown picture is built again from the
// unadjusted one and drawn.
BOOL after_step(HWND canvas, RetouchState& s) {
    render(s);
    RedrawFloatingSelection(canvas_or_default(canvas, s));
    return 1;
}

using TurnDib = BOOL (*)(HGLOBAL);
using TurnLists = retoucher::CrossingLists* (*)(const retoucher::CrossingLists&, const RECT&);

// Flip and mirror: the four pictures turned in place, the outline reflected
// about its own extremes on the turned axis, the lists rebuilt from the copy.
BOOL turn(HWND canvas, TurnDib turn_dib, LONG POINT::*axis, TurnLists turn_lists) {
    RetouchState* s = CurrentState();
    // All four pictures are needed, because turning only some would leave image and mask facing
    // different ways. Nothing is changed in that case, yet the result is still 1.
    if (!s || !s->selImage || !s->selImageOriginal || !s->selMask || !s->selMaskOriginal) return 1;
    for (HGLOBAL dib : {s->selImage, s->selImageOriginal, s->selMask, s->selMaskOriginal})
        turn_dib(dib);
    if (s->outlinePoints && !s->outlinePoints->empty()) {
        const auto [lo, hi] = std::minmax_element(
            s->outlinePoints->begin(), s->outlinePoints->end(),
            [axis](const POINT& a, const POINT& b) { return a.*axis < b.*axis; });
        // Reflecting about the outline's own extremes leaves them in place: for values from 10 to
        // 30 the sum is 40, so 12 becomes 28 and 10 becomes 30. The sum is taken before any point
        // changes, and the copy is turned with the same one so that both outlines stay aligned.
        const LONG sum = (*lo).*axis + (*hi).*axis;
        for (retoucher::Outline* outline : {s->outlinePoints, s->outlineCopy})
            if (outline)
                for (POINT& p : *outline) p.*axis = sum - p.*axis;
    }
    retoucher::FreeCrossingLists(s->crossingLists);
    // The lists are turned within selRectAtCreation, so that rectangle and crossingListsCopy must
    // describe the same position of the selection.
    if (s->crossingListsCopy)
        s->crossingLists = turn_lists(*s->crossingListsCopy, s->selRectAtCreation);
    retoucher::Rebase(*s, s->selImageOriginal, true);
    // The shown picture starts again from the turned original, and the render then applies the
    // current levels to it.
    retoucher::ReplaceDib(s->selImage, s->selImageOriginal);
    render(*s);
    RedrawFloatingSelection(canvas_or_default(canvas, *s));
    return 1;
}

} // namespace

// Moves the outline, rectangles, frame and crossing lists by one step. The pictures hold no
// position, so no pixels are rendered again.
BOOL MoveSelection(int dx, int dy) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    // Points pushed past the top or left edge are held at 1, as ShiftCrossingLists does with
    // columns. Their former distances are not kept, so moving back does not restore the shape of
    // this outline.
    if (s->outlinePoints)
        for (POINT& p : *s->outlinePoints)
            p = POINT{std::max<LONG>(p.x + dx, 1), std::max<LONG>(p.y + dy, 1)};
    const RECT before = s->selOuterRect;
    OffsetRect(&s->selRect, dx, dy);
    OffsetRect(&s->selOuterRect, dx, dy);
    // Both selection rectangles must be offset first, since the frame rectangles follow them and
    // the layout in turn starts from the outer frame rectangle.
    SetFrameRects();
    LayoutSelectionFrame();
    if (!IsRectEmpty(&s->selRect)) repaint_both(s->canvasWnd, before, s->selOuterRect);
    retoucher::FreeCrossingLists(s->crossingLists);
    // The shift covers this call's step only, so the copy has to describe the selection as it
    // stood before the call.
    if (s->crossingListsCopy)
        s->crossingLists = retoucher::ShiftCrossingLists(*s->crossingListsCopy, dx, dy);
    retoucher::Rebase(*s, s->selImageOriginal, true);
    return 1;
}

BOOL FlipSelection(HWND canvas) {
    return turn(canvas, &DibFlipVertical, &POINT::y, &retoucher::FlipCrossingLists);
}

BOOL MirrorSelection(HWND canvas) {
    return turn(canvas, &DibMirrorHorizontal, &POINT::x, &retoucher::MirrorCrossingLists);
}

// Scales the outline, lists and pictures from resizeBase, not from the current state, so a drag
// made of many calls does not add up rounding and resampling losses.
BOOL ResizeSelection(HWND canvas, const RECT* newRect) {
    RetouchState* s = CurrentState();
    if (!s || !newRect) return 1;
    canvas = canvas_or_default(canvas, *s);
    const RECT& base = s->resizeBase.rect;
    // Copied, because newRect may point at a rectangle in the state that is overwritten below.
    const RECT to = *newRect;
    if (const retoucher::Outline* from = s->resizeBase.outline; from && !from->empty()) {
        const auto [lx, hx] = std::minmax_element(
            from->begin(), from->end(), [](const POINT& a, const POINT& b) { return a.x < b.x; });
        const auto [ly, hy] = std::minmax_element(
            from->begin(), from->end(), [](const POINT& a, const POINT& b) { return a.y < b.y; });
        const LONG minX = lx->x, maxX = hx->x, minY = ly->y, maxY = hy->y;
        // The outline keeps its distance from the rectangle's edges; only the part between its
        // extremes is scaled. With base 10..50, outline 11..49 and a new 10..90, the outline runs
        // 11..89, and a point at 30 goes to 11 + 19 * 78 / 38 = 50.
        const std::int64_t left = to.left + (minX - base.left),
                           right = to.right - (base.right - maxX);
        const std::int64_t top = to.top + (minY - base.top),
                           bottom = to.bottom - (base.bottom - maxY);
        // An outline without extent on an axis encloses nothing and never
        // gets here; the guard keeps the division safe all the same.
        const std::int64_t spanX = std::max<std::int64_t>(maxX - minX, 1),
                           spanY = std::max<std::int64_t>(maxY - minY, 1);
        retoucher::Outline scaled;
        // Space is reserved before the old outline is freed, so running out of memory here leaves
        // that outline in place.
        scaled.reserve(from->size());
        for (const POINT& p : *from)
            scaled.push_back(POINT{static_cast<LONG>(left + (p.x - minX) * (right - left) / spanX),
                                   static_cast<LONG>(top + (p.y - minY) * (bottom - top) / spanY)});
        retoucher::FreeOutline(s->outlinePoints);
        s->outlinePoints = std::make_unique<retoucher::Outline>(std::move(scaled)).release();
        s->outlinePointCount = static_cast<LONG>(s->outlinePoints->size());
    }
    const RECT before = s->selRect, outer_before = s->selOuterRect;
    s->selRect = to;
    ComputeOuterRect();
    SetFrameRects();
    retoucher::FreeCrossingLists(s->crossingLists);
    // Has to come before ResampleSelectionSpans, which reads these lists from the state as the
    // spans to fill.
    if (s->resizeBase.lists)
        s->crossingLists = retoucher::ScaleCrossingLists(*s->resizeBase.lists, base, to);
    if (EqualRect(&to, &before)) {
        retoucher::FreeCrossingLists(s->crossingLists);
        return 1;
    }
    retoucher::FreeDib(s->selImageOriginal);
    retoucher::FreeDib(s->selMask);
    // The resampling accepts only 24-bit pictures, and image and mask must have the same size.
    s->selImageOriginal = DibCreate(to.right - to.left, to.bottom - to.top, 24);
    s->selMask = DibCreate(to.right - to.left, to.bottom - to.top, 24);
    ResampleSelectionSpans(s->resizeBase.image, s->selImageOriginal, s->resizeBase.mask, s->selMask,
                           &to);
    retoucher::Rebase(*s, s->selImageOriginal, false);
    // The resampled mask also becomes the unadjusted one, which the render below reads together
    // with selImageOriginal.
    retoucher::ReplaceDib(s->selMaskOriginal, s->selMask);
    retoucher::ReplaceDib(s->selImage, s->selImageOriginal);
    render(*s);
    LayoutSelectionFrame();
    // The old outer rectangle is repainted too, or handles and buttons would remain where the
    // frame used to be.
    if (!IsRectEmpty(&s->selOuterRect)) repaint_both(canvas, outer_before, s->selOuterRect);
    return 1;
}

namespace {

// A colour level changed by `change`, then the shown picture built again.
template <class Change>
BOOL step_level(HWND canvas, Change change) {
    // The change must be made before after_step, whose render reads the levels from the state.
    RetouchState* s = CurrentState();
    if (!s) return 1;
    change(*s);
    return after_step(canvas, *s);
}

} // namespace

BOOL StepBrightnessDown(HWND canvas) {
    return step_level(canvas, [](RetouchState& s) {
        // There is no clamp here: the limit holds for multiples of 5, where -95 goes to -100 and
        // stops.
        if (s.selBrightness > -100) s.selBrightness -= 5;
    });
}

BOOL StepBrightnessUp(HWND canvas) {
    return step_level(canvas, [](RetouchState& s) {
        if (s.selBrightness < 100) s.selBrightness += 5;
    });
}

BOOL StepHue(HWND canvas, int d) {
    // The clamp can shorten a step: 126 plus 3 is held at 127, and one step back then gives 124.
    return step_level(canvas,
                      [d](RetouchState& s) { s.selHue = std::clamp(s.selHue + 3 * d, -127, 127); });
}

BOOL StepSaturation(HWND canvas, int d) {
    return step_level(canvas, [d](RetouchState& s) {
        s.selSaturation = std::clamp(s.selSaturation + 5 * d, 0, 100);
    });
}

BOOL StepContrast(HWND canvas, int d) {
    return step_level(canvas, [d](RetouchState& s) {
        s.selContrast = std::clamp(s.selContrast + 5 * d, -100, 100);
    });
}

BOOL StepWhitening(HWND canvas, int d) {
    // Whitening is a count of passes with no upper limit here; 0 turns it off.
    return step_level(canvas,
                      [d](RetouchState& s) { s.selWhitening = std::max(s.selWhitening + d, 0); });
}

BOOL StampSelection(HWND canvas) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    // Pastes the adjusted picture through its mask into the run's image. The selection itself is
    // left as it is, so it can be moved and stamped again.
    DibPasteMasked(retoucher::RunImage(), s->selImage, s->selMask,
                   POINT{s->selRect.left, s->selRect.top});
    InvalidateSelectionFrame(canvas_or_default(canvas, *s));
    return 1;
}

namespace {

// A placed outline's points lie inside the image's bounds, off its edges.
POINT clamp_placed(HWND canvas, POINT p) {
    const RECT b = retoucher::CanvasImageBounds(canvas);
    // Bounds 0..100 allow 1 to 99. The inner max keeps the upper limit from falling below the
    // lower one on a very narrow image, which std::clamp does not permit.
    return POINT{std::clamp(p.x, b.left + 1, std::max(b.left + 1, b.right - 1)),
                 std::clamp(p.y, b.top + 1, std::max(b.top + 1, b.bottom - 1))};
}

} // namespace

// First of three calls: Begin, then Extend for each further point, then Close. The former outline,
// lists and unadjusted pictures are dropped before the image is checked, so they are gone even
// when this returns 0.
BOOL BeginPlacedOutline(int x, int y) {
    RetouchState* s = CurrentState();
    if (!s) return 0;
    retoucher::FreeCrossingLists(s->crossingLists);
    retoucher::FreeOutline(s->outlinePoints);
    retoucher::FreeOutline(s->outlineCopy);
    s->outlinePointCount = 0;
    s->selRect = s->selOuterRect = RECT{};
    retoucher::FreeDib(s->selImageOriginal);
    retoucher::FreeDib(s->selMaskOriginal);
    if (s->selComposite) DeleteObject(s->selComposite);
    // Cleared after deletion so that a later call does not delete the same bitmap again.
    s->selComposite = HBITMAP();
    LONG w = 0, h = 0;
    WORD bits = 0;
    if (!DibInfo(retoucher::RunImage(), &w, &h, &bits)) return 0;
    s->crossingRowCount = h;
    // One list for each image row, so row numbers are image y coordinates.
    s->crossingLists = retoucher::NewCrossingLists(h);
    if (!s->crossingLists) return 0;
    const POINT p{std::max(x, 1), std::max(y, 1)};
    s->selRect = RECT{p.x, p.y, p.x, p.y};
    s->lassoFirstPoint = s->lassoLastPoint = p;
    retoucher::AppendOutlinePoint(*s, p);
    return 1;
}

BOOL ExtendPlacedOutline(HWND canvas, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s || !s->crossingLists) return 0;
    const POINT p = clamp_placed(canvas_or_default(canvas, *s), POINT{x, y});
    // A repeated point, or one clamped onto the last, adds nothing but still counts as success.
    if (p.x == s->lassoLastPoint.x && p.y == s->lassoLastPoint.y) return 1;
    retoucher::AddSegment(*s, s->lassoLastPoint, p);
    s->lassoLastPoint = p;
    return 1;
}

BOOL ClosePlacedOutline(HWND canvas, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s || !s->crossingLists) return 0;
    canvas = canvas_or_default(canvas, *s);
    if (x != s->lassoFirstPoint.x || y != s->lassoFirstPoint.y) {
        // The closing segment starts at (x, y), not at lassoLastPoint, so the outline has no gap
        // only if the last extended point was this one.
        retoucher::AddSegment(*s, clamp_placed(canvas, POINT{x, y}), s->lassoFirstPoint);
    }
    // Taken after the closing segment, so the copy holds the closed outline; Flip and Mirror later
    // turn both.
    retoucher::ReplaceWithCopy(s->outlineCopy, s->outlinePoints);
    retoucher::ComputeSelectionBounds(*s, retoucher::SelectionHandleSize(canvas));
    retoucher::TakeSelectionSnapshots(*s);
    retoucher::FinishSelection(*s);
    InvalidateSelectionFrame(canvas);
    // Marked as floating only once bounds, snapshots and pictures have been dealt with.
    s->selFloating = 1;
    s->selAngle = 0;
    return 1;
}
