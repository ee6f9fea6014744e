/*
 * Turns a freehand outline into a floating selection: a cut-out picture, its mask, and the copies
 * that later rotating and resizing start from. The window-level calls fetch the record, the image
 * and the canvas bounds and pass them to LassoBegin, LassoExtend and LassoClose. While the lasso
 * is drawn, crossingLists is set and each segment goes to both the outline and these lists.
 * Closing derives the rectangle and the pixels from the lists, then frees them. The record owns
 * its blocks through raw handles, so a slot is freed before it is refilled.
 */
#include "floating_selection.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dib_lock.h"
#include "dib_utils.h"
#include "win/gdi.h"
#include "win/user.h"

namespace retoucher {

namespace {

// Frees what the snapshot owns; its rectangle and outline count keep their old values.
void free_snapshot(SelectionSnapshot& snapshot) {
    FreeCrossingLists(snapshot.lists);
    FreeOutline(snapshot.outline);
    FreeDib(snapshot.image);
    FreeDib(snapshot.mask);
}

// The outline and the lists being built; the first step of a drop.
void free_geometry(RetouchState& s) {
    s.selFloating = 0;
    s.selAngle = 0;
    FreeCrossingLists(s.crossingLists);
    FreeOutline(s.outlinePoints);
    FreeOutline(s.outlineCopy);
    s.outlinePointCount = 0;
}

LONG image_height(HGLOBAL image) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    return DibInfo(image, &w, &h, &bits) ? h : 0;
}

// Fills the rows of a selection picture from its crossing lists: the mask
// black on the spans and white elsewhere, the image kept on the spans and
// black elsewhere.
void cut_out(const CrossingLists& lists, const RECT& r, HGLOBAL image, HGLOBAL mask) {
    DibLock im(image), ma(mask);
    // Equal sizes at equal depth let one stride and one width serve both bitmaps.
    if (!im.is24() || !ma.is24() || im.width() != ma.width() || im.height() != ma.height()) return;
    const LONG w = im.width();
    // The image row is source and target at once, so the new row is put together aside and copied
    // back at the end.
    std::vector<BYTE> mrow(im.stride()), irow(im.stride());
    for (LONG y = r.top; y < r.bottom && y - r.top < im.height(); ++y) {
        std::memset(mrow.data(), 255, mrow.size());
        std::memset(irow.data(), 0, irow.size());
        BYTE* source = im.row(y - r.top);
        // The lists are indexed by image row, the pictures by y - r.top. Rows without a list come
        // out white in the mask and black in the image.
        if (y >= 0 && static_cast<std::size_t>(y) < lists.rows.size()) {
            ForEachSpan(lists.rows[static_cast<std::size_t>(y)], [&](LONG xa, LONG xb) {
                // With r.left at 10, a span from 12 to 15 becomes a = 2 and b = 5: nine bytes
                // starting at byte 6. The right end is exclusive.
                const LONG a = std::max<LONG>(xa - r.left, 0), b = std::min<LONG>(xb - r.left, w);
                if (a >= b) return;
                const auto from = static_cast<std::size_t>(a) * 3;
                const auto count = static_cast<std::size_t>(b - a) * 3;
                std::memset(mrow.data() + from, 0, count);
                std::memcpy(irow.data() + from, source + from, count);
            });
        }
        std::memcpy(ma.row(y - r.top), mrow.data(), mrow.size());
        std::memcpy(source, irow.data(), irow.size());
    }
}

} // namespace

void FreeDib(HGLOBAL& slot) {
    if (slot) GlobalFree(slot);
    slot = HGLOBAL();
}

// The slot is freed before the copy is made, so source must not be the slot's own block. A null
// source leaves the slot null.
void ReplaceDib(HGLOBAL& slot, HGLOBAL source) {
    FreeDib(slot);
    slot = DibDuplicate(source, TRUE);
}

RECT CanvasImageBounds(HWND canvas) {
    RECT r{};
    if (!canvas) return r;
    GetClientRect(canvas, &r);
    HDC dc = GetDC(canvas);
    // Treats the rectangle as its two corner points and maps them from client to image coordinates
    // through the canvas's own context.
    DPtoLP(dc, reinterpret_cast<POINT*>(&r), 2);
    ReleaseDC(canvas, dc);
    return r;
}

// Keeps the point off the border: with bounds from 0 to 100, x ends up between 1 and 98.
POINT ClampLassoPoint(const RECT& bounds, POINT p) {
    if (p.x <= bounds.left)
        p.x = bounds.left + 1;
    else if (p.x >= bounds.right - 1)
        p.x = bounds.right - 2;
    if (p.y <= bounds.top)
        p.y = bounds.top + 1;
    else if (p.y >= bounds.bottom - 1)
        p.y = bounds.bottom - 2;
    return p;
}

namespace {

// Bounds that start at -20 would still let x be -19, so both coordinates are raised to at least 1.
POINT clamp_raised(const RECT& bounds, POINT p) {
    p = ClampLassoPoint(bounds, p);
    return POINT{std::max<LONG>(p.x, 1), std::max<LONG>(p.y, 1)};
}

} // namespace

void AppendOutlinePoint(RetouchState& s, POINT p) {
    // The record must stay trivially copyable, so it holds a plain pointer and takes over
    // ownership here; FreeOutline gives it up.
    if (!s.outlinePoints) s.outlinePoints = std::make_unique<Outline>().release();
    try {
        s.outlinePoints->push_back(p);
    } catch (const std::bad_alloc&) {
        // The outline keeps its earlier points.
    }
    // Read back from the list, so the count stays right even when the point could not be added.
    s.outlinePointCount = static_cast<LONG>(s.outlinePoints->size());
}

void AddSegment(RetouchState& s, POINT from, POINT to) {
    if (!s.outlinePoints) s.outlinePoints = std::make_unique<Outline>().release();
    AddOutlineSegment(*s.outlinePoints, s.crossingLists, from, to);
    s.outlinePointCount = static_cast<LONG>(s.outlinePoints->size());
}

// Runs before each new lasso, on a drop and at the end of the run, so it has to cope with slots
// that are already empty.
void FreeSelection(RetouchState& s) {
    free_geometry(s);
    s.selRect = s.innerFrameRect = s.selOuterRect = s.outerFrameRect = RECT{};
    for (HGLOBAL* dib : {&s.selImage, &s.selMask, &s.selImageOriginal, &s.selMaskOriginal})
        FreeDib(*dib);
    if (s.selComposite) DeleteObject(s.selComposite);
    s.selComposite = HBITMAP();
    FreeCrossingLists(s.crossingListsCopy);
    free_snapshot(s.rotateBase);
    free_snapshot(s.resizeBase);
}

void LassoBegin(RetouchState& s, HGLOBAL image, const RECT& bounds, POINT p) {
    p = ClampLassoPoint(bounds, p);
    FreeSelection(s);
    // One list per image row, which is what lets cut_out look up spans by image y.
    s.crossingRowCount = image_height(image);
    s.crossingLists = NewCrossingLists(s.crossingRowCount);
    // Without lists no lasso is under way, and LassoExtend and LassoClose then answer false.
    if (!s.crossingLists) return;
    s.selRect = RECT{p.x, p.y, p.x, p.y};
    s.lassoFirstPoint = s.lassoLastPoint = p;
    AppendOutlinePoint(s, p);
}

bool LassoExtend(RetouchState& s, const RECT& bounds, POINT p) {
    if (!s.crossingLists) return false;
    p = clamp_raised(bounds, p);
    // A repeated point adds nothing, and false spares the caller a redraw.
    if (p.x == s.lassoLastPoint.x && p.y == s.lassoLastPoint.y) return false;
    AddSegment(s, s.lassoLastPoint, p);
    s.lassoLastPoint = p;
    return true;
}

void ComputeSelectionBounds(RetouchState& s, SIZE handle) {
    s.selRect = s.crossingLists ? CrossingBounds(*s.crossingLists) : RECT{};
    LayoutFrame(s, handle);
}

// Answers 0 only for a null image. An empty selection or a failed cut still gives 1, with selImage
// left null.
BOOL ExtractSelection(RetouchState& s, HGLOBAL image) {
    if (!image) return 0;
    FreeDib(s.selImage);
    FreeDib(s.selImageOriginal);
    if (IsRectEmpty(&s.selRect) || !s.crossingLists) return 1;
    s.selImage = DibExtractRect(image, &s.selRect);
    if (!s.selImage) return 1;
    // Copying the picture gives the mask a matching header and size; cut_out then overwrites its
    // rows.
    ReplaceDib(s.selMask, s.selImage);
    cut_out(*s.crossingLists, s.selRect, s.selImage, s.selMask);
    return 1;
}

// Makes the current shape the new starting point for rotation and, with resizeToo, for resizing.
// It uses up crossingLists, so whatever still needs them must run first. The image passed in must
// not be one of the snapshots' own blocks, since those are freed before the copy.
void Rebase(RetouchState& s, HGLOBAL image, bool resizeToo) {
    ReplaceWithCopy(s.rotateBase.lists, s.crossingLists);
    ReplaceWithCopy(s.crossingListsCopy, s.crossingLists);
    if (resizeToo) ReplaceWithCopy(s.resizeBase.lists, s.crossingLists);
    FreeCrossingLists(s.crossingLists);
    s.rotateBase.rect = s.selRectAtCreation = s.selRect;
    if (resizeToo) s.resizeBase.rect = s.selRect;
    if (s.outlinePoints) {
        ReplaceWithCopy(s.outlineCopy, s.outlinePoints);
        ReplaceWithCopy(s.rotateBase.outline, s.outlinePoints);
        if (resizeToo) ReplaceWithCopy(s.resizeBase.outline, s.outlinePoints);
    }
    s.selAngle = 0;
    s.rotateBase.outlineCount = s.outlinePointCount;
    ReplaceDib(s.rotateBase.image, image);
    ReplaceDib(s.rotateBase.mask, s.selMask);
    if (!resizeToo) return;
    s.resizeBase.outlineCount = s.outlinePointCount;
    ReplaceDib(s.resizeBase.image, image);
    ReplaceDib(s.resizeBase.mask, s.selMask);
}

void TakeSelectionSnapshots(RetouchState& s) {
    Rebase(s, s.selImage, true);
}

// Keeps separate copies of picture and mask beside the working ones and resets the adjustments;
// saturation starts at 50, the others at 0.
void FinishSelection(RetouchState& s) {
    FreeCrossingLists(s.crossingLists);
    ReplaceDib(s.selImageOriginal, s.selImage);
    ReplaceDib(s.selMaskOriginal, s.selMask);
    s.selBrightness = s.selContrast = s.selHue = s.selWhitening = 0;
    s.selSaturation = 50;
    s.selRectAtCreation = s.selRect;
}

bool LassoClose(RetouchState& s, HGLOBAL image, const RECT& bounds, POINT p, SIZE handle) {
    if (!s.crossingLists) return false;
    // Ending exactly on the first point needs no closing segment.
    if (p.x != s.lassoFirstPoint.x || p.y != s.lassoFirstPoint.y) {
        AddSegment(s, clamp_raised(bounds, p), s.lassoFirstPoint);
    }
    ReplaceWithCopy(s.outlineCopy, s.outlinePoints);
    // The order matters: the bounds need the closed outline, the cut-out needs bounds and lists,
    // and the snapshots free the lists. selFloating is set once the pieces have been made.
    ComputeSelectionBounds(s, handle);
    ExtractSelection(s, image);
    TakeSelectionSnapshots(s);
    FinishSelection(s);
    s.selFloating = 1;
    s.selAngle = 0;
    return true;
}

} // namespace retoucher

using retoucher::CurrentState;
using retoucher::RetouchState;

BOOL BeginLasso(HWND canvas, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    // LassoBegin would free the old selection too, but only DropSelection also has its frame
    // repainted.
    DropSelection();
    retoucher::LassoBegin(*s, retoucher::RunImage(), retoucher::CanvasImageBounds(canvas),
                          POINT{x, y});
    return 1;
}

BOOL ExtendLasso(HWND canvas, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s || !s->crossingLists) return 0;
    // Redraws only when the point really extended the outline.
    if (retoucher::LassoExtend(*s, retoucher::CanvasImageBounds(canvas), POINT{x, y}))
        RedrawFloatingSelection(canvas);
    return 1;
}

BOOL CloseLasso(HWND canvas, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s || !s->crossingLists) return 0;
    retoucher::LassoClose(*s, retoucher::RunImage(), retoucher::CanvasImageBounds(canvas),
                          POINT{x, y}, retoucher::SelectionHandleSize(canvas));
    InvalidateSelectionFrame(canvas);
    return 1;
}

BOOL DropSelection() {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    // The outline goes first, so that the repaint shows the image alone.
    retoucher::FreeCrossingLists(s->crossingLists);
    retoucher::FreeOutline(s->outlinePoints);
    s->outlinePointCount = 0;
    // The rectangles still tell whether there is anything to repaint; FreeSelection empties them,
    // so it has to come afterwards.
    if (!IsRectEmpty(&s->selRect) || !IsRectEmpty(&s->selOuterRect))
        InvalidateSelectionFrame(s->canvasWnd);
    retoucher::FreeSelection(*s);
    return 1;
}
