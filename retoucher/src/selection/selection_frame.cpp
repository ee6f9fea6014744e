/*
 * Lays out, hit-tests and draws the frame of handles and buttons around a floating selection.
 * ComputeOuter grows the selection's rectangle, SetFrame copies both rectangles into the frame,
 * and LayoutFrameRects places 19 button rectangles from one table; each step reads what the one
 * before stored in RetouchState. FrameHitTest and the drawing functions then work from those
 * stored rectangles, so a moved selection needs all three steps again first. The functions at
 * global scope apply the same work to CurrentState() and do nothing useful without one.
 */
#include "selection_frame.h"

#include <cstdint>

#include "dib_utils.h"
#include "panel_helpers.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace retoucher {

namespace {

// One edge of a rectangle: an edge of the outer frame (L, T, R, B) plus
// `units` handle widths (or heights) plus `add` image pixels.
struct Coord {
    // place() takes any letter other than L, T or R as the bottom edge.
    char edge;
    // Negative from R and B, as those edges count inwards to the left and up.
    int units;
    int add;
};
struct Layout {
    DWORD code;
    // A pointer to member lets one table row serve both the layout, which writes the rectangle,
    // and the hit test, which reads it.
    RECT RetouchState::*rect;
    Coord left, top, right, bottom;
};

// In hit-test order.
constexpr Layout kLayout[19] = {
    {kHitStamp, &RetouchState::stampButtonRect, {'L', 3, 4}, {'T', 0, 0}, {'L', 5, 4}, {'T', 1, 0}},
    {kHitFlip,
     &RetouchState::flipButtonRect,
     {'R', -3, -2},
     {'T', 0, 0},
     {'R', -1, -2},
     {'T', 1, 0}},
    {kHitMirror,
     &RetouchState::mirrorButtonRect,
     {'R', -5, -3},
     {'T', 0, 0},
     {'R', -3, -3},
     {'T', 1, 0}},
    {kHitBrightnessMinus,
     &RetouchState::brightnessMinusButtonRect,
     {'L', 0, 0},
     {'T', 1, 1},
     {'L', 1, 0},
     {'T', 3, 1}},
    {kHitBrightnessPlus,
     &RetouchState::brightnessPlusButtonRect,
     {'L', 0, 0},
     {'T', 3, 2},
     {'L', 1, 0},
     {'T', 5, 2}},
    {kHitTopLeft,
     &RetouchState::topLeftHandleRect,
     {'L', 0, 0},
     {'T', 0, 0},
     {'L', 1, 0},
     {'T', 1, 0}},
    {kHitTopRight,
     &RetouchState::topRightHandleRect,
     {'R', -1, -1},
     {'T', 0, 0},
     {'R', 0, -1},
     {'T', 1, 0}},
    {kHitBottomRight,
     &RetouchState::bottomRightHandleRect,
     {'R', -1, -1},
     {'B', -1, 0},
     {'R', 0, -1},
     {'B', 0, 0}},
    {kHitBottomLeft,
     &RetouchState::bottomLeftHandleRect,
     {'L', 0, 0},
     {'B', -1, 0},
     {'L', 1, 0},
     {'B', 0, 0}},
    {kHitDrop, &RetouchState::dropButtonRect, {'L', 1, 2}, {'T', 0, 0}, {'L', 3, 2}, {'T', 1, 0}},
    {kHitRotate,
     &RetouchState::rotateButtonRect,
     {'R', -1, -1},
     {'T', 1, 1},
     {'R', 0, -1},
     {'T', 3, 1}},
    {kHitHueMinus,
     &RetouchState::hueMinusButtonRect,
     {'L', 0, 0},
     {'B', -3, -1},
     {'L', 1, 0},
     {'B', -1, -1}},
    {kHitHuePlus,
     &RetouchState::huePlusButtonRect,
     {'L', 0, 0},
     {'B', -5, -2},
     {'L', 1, 0},
     {'B', -3, -2}},
    {kHitSaturationMinus,
     &RetouchState::saturationMinusButtonRect,
     {'L', 1, 1},
     {'B', -1, -1},
     {'L', 3, 1},
     {'B', 0, -1}},
    {kHitSaturationPlus,
     &RetouchState::saturationPlusButtonRect,
     {'L', 3, 2},
     {'B', -1, -1},
     {'L', 5, 2},
     {'B', 0, -1}},
    {kHitContrastMinus,
     &RetouchState::contrastMinusButtonRect,
     {'R', -1, -1},
     {'B', -5, -3},
     {'R', 0, -1},
     {'B', -3, -3}},
    {kHitContrastPlus,
     &RetouchState::contrastPlusButtonRect,
     {'R', -1, -1},
     {'B', -3, -2},
     {'R', 0, -1},
     {'B', -1, -2}},
    {kHitWhiteningPlus,
     &RetouchState::whiteningPlusButtonRect,
     {'R', -3, -2},
     {'B', -1, -1},
     {'R', -1, -2},
     {'B', 0, -1}},
    {kHitWhiteningMinus,
     &RetouchState::whiteningMinusButtonRect,
     {'R', -5, -2},
     {'B', -1, -1},
     {'R', -3, -2},
     {'B', 0, -1}},
};

constexpr FrameButton button_of(const Layout& l) {
    return {l.code, l.rect};
}

// Works out one coordinate. With outer.right = 200 and handle.cx = 8, the flip button's left {'R',
// -3, -2} is 200 - 24 - 2 = 174 and its right {'R', -1, -2} is 190, so it is two handles wide.
LONG place(const RECT& outer, SIZE handle, const Coord& c) {
    const bool horizontal = c.edge == 'L' || c.edge == 'R';
    const LONG edge = c.edge == 'L'   ? outer.left
                      : c.edge == 'T' ? outer.top
                      : c.edge == 'R' ? outer.right
                                      : outer.bottom;
    return edge + c.units * (horizontal ? handle.cx : handle.cy) + c.add;
}

RECT device_rect(HDC dc, RECT r) {
    // A RECT is four LONGs laid out like two POINTs, its top-left and bottom-right corners, so one
    // call converts both.
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

// Row i here matches row i of kLayout. A new button needs a row in the table, an entry here and a
// larger size in both arrays.
const FrameButton kFrameButtons[19] = {
    button_of(kLayout[0]),  button_of(kLayout[1]),  button_of(kLayout[2]),  button_of(kLayout[3]),
    button_of(kLayout[4]),  button_of(kLayout[5]),  button_of(kLayout[6]),  button_of(kLayout[7]),
    button_of(kLayout[8]),  button_of(kLayout[9]),  button_of(kLayout[10]), button_of(kLayout[11]),
    button_of(kLayout[12]), button_of(kLayout[13]), button_of(kLayout[14]), button_of(kLayout[15]),
    button_of(kLayout[16]), button_of(kLayout[17]), button_of(kLayout[18])};

SIZE SelectionHandleSize(HWND canvas) {
    // Twice the system's window frame thickness, in device pixels. It is converted to the canvas's
    // logical units below, or returned as it is when there is no window.
    POINT p{2 * GetSystemMetrics(SM_CXFRAME), 2 * GetSystemMetrics(SM_CYFRAME)};
    if (canvas) {
        HDC dc = GetDC(canvas);
        DPtoLP(dc, &p, 1);
        ReleaseDC(canvas, dc);
    }
    return SIZE{p.x, p.y};
}

void LayoutFrameRects(RetouchState& s, SIZE handle) {
    // Reads outerFrameRect only, so that must be current before the call; selRect has no direct
    // influence here.
    for (const Layout& l : kLayout)
        s.*l.rect = RECT{
            place(s.outerFrameRect, handle, l.left), place(s.outerFrameRect, handle, l.top),
            place(s.outerFrameRect, handle, l.right), place(s.outerFrameRect, handle, l.bottom)};
}

void ComputeOuter(RetouchState& s) {
    // An empty selection leaves the earlier outer rectangle in place and does not clear it.
    if (IsRectEmpty(&s.selRect)) return;
    s.selOuterRect = s.selRect;
    // With a system frame of 4 the margin is 9, so a selection from 100 to 200 gets an outer
    // rectangle from 91 to 209. An 8-pixel handle on the left then ends at 99, one pixel short of
    // the selection.
    InflateRect(&s.selOuterRect, 2 * GetSystemMetrics(SM_CXFRAME) + 1,
                2 * GetSystemMetrics(SM_CYFRAME) + 1);
}

void SetFrame(RetouchState& s) {
    // The two frame rectangles change together or not at all, so an inner frame is never paired
    // with an outer one from another selection.
    if (IsRectEmpty(&s.selRect) || IsRectEmpty(&s.selOuterRect)) return;
    s.innerFrameRect = s.selRect;
    s.outerFrameRect = s.selOuterRect;
}

void LayoutFrame(RetouchState& s, SIZE handle) {
    // The order matters: SetFrame copies what ComputeOuter stored, and the button layout starts
    // from the copied outer frame.
    ComputeOuter(s);
    SetFrame(s);
    LayoutFrameRects(s, handle);
}

DWORD FrameHitTest(const RetouchState& s, SIZE handle, LONG x, LONG y) {
    const POINT p{x, y};
    if (IsRectEmpty(&s.outerFrameRect) || IsRectEmpty(&s.innerFrameRect) ||
        !PtInRect(&s.outerFrameRect, p))
        return kHitNone;
    // Buttons are tested before the edge bands, and the first match in table order wins where
    // rectangles overlap on a small selection.
    for (const Layout& l : kLayout)
        if (PtInRect(&(s.*l.rect), p)) return l.code;
    const RECT& in = s.innerFrameRect;
    // What is left is sorted into bands. With an inner frame from 100 to 200 and cx = 8, x up to
    // 108 is left and x from 192 is right. The sides come before top and bottom, so they take the
    // corners, and the space between inner and outer frame falls to the nearest band.
    if (x <= in.left + handle.cx) return kHitLeft;
    if (x >= in.right - handle.cx) return kHitRight;
    if (y <= in.top + handle.cy) return kHitTop;
    // Valid only after the three tests above have ruled out left, right and top.
    if (y < in.bottom - handle.cy) return kHitInside;
    return kHitBottom;
}

} // namespace retoucher

void ComputeOuterRect() {
    if (RetouchState* s = CurrentState()) retoucher::ComputeOuter(*s);
}

void SetFrameRects() {
    if (RetouchState* s = CurrentState()) retoucher::SetFrame(*s);
}

void LayoutSelectionFrame() {
    // Only places the buttons; ComputeOuterRect and SetFrameRects have to run first when the
    // selection has changed.
    if (RetouchState* s = CurrentState())
        retoucher::LayoutFrameRects(*s, retoucher::SelectionHandleSize(s->canvasWnd));
}

DWORD SelectionHitTest(int x, int y) {
    const RetouchState* s = CurrentState();
    if (!s) return kHitNone;
    // Uses the same handle size as the layout, so the edge bands agree with the buttons in
    // thickness.
    return retoucher::FrameHitTest(*s, retoucher::SelectionHandleSize(s->canvasWnd), x, y);
}

namespace {

// The retouched image with the selection's pixels over it inside the lasso,
// in a bitmap of the selection's size.
HBITMAP compose(HDC dc, const RetouchState& s) {
    const LONG w = s.selRect.right - s.selRect.left, h = s.selRect.bottom - s.selRect.top;
    HGLOBAL under = DibExtractRect(retoucher::RunImage(), &s.selRect);
    if (!under) return HBITMAP();
    HDC memory = CreateCompatibleDC(dc);
    // Made compatible with the target dc, not the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap made to match it would lose its colours.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, w, h) : HBITMAP();
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        const RECT all{0, 0, w, h};
        DibStretchToDC(memory, under, &all, SRCCOPY);
        // The mask's black clears the inside and its white keeps the outside. The OR that follows
        // puts the selection's pixels into the cleared part, and leaves the rest unchanged where
        // selImage is black.
        DibStretchToDC(memory, s.selMask, &all, SRCAND);
        DibStretchToDC(memory, s.selImage, &all, SRCPAINT);
        // A bitmap can be selected into one DC at a time, and draw_pixels selects this one into
        // another. The caller owns the bitmap and must delete it.
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    GlobalFree(under);
    return bitmap;
}

void draw_pixels(HDC dc, RetouchState& s) {
    if (IsRectEmpty(&s.selRect) || !s.selImage || !s.selMask) return;
    // Drops a leftover composite before the pointer is replaced, which would otherwise leak it.
    if (s.selComposite) DeleteObject(s.selComposite);
    s.selComposite = compose(dc, s);
    if (!s.selComposite) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, s.selComposite);
        const int mode = SetStretchBltMode(dc, COLORONCOLOR);
        const LONG w = s.selRect.right - s.selRect.left, h = s.selRect.bottom - s.selRect.top;
        // Source and destination have the same logical size, so any scaling comes from dc's
        // mapping; COLORONCOLOR then drops or repeats pixels without mixing colours.
        StretchBlt(dc, s.selRect.left, s.selRect.top, w, h, memory, 0, 0, w, h, SRCCOPY);
        SetStretchBltMode(dc, mode);
        // Deselected before deletion, since GDI does not delete a bitmap that is still selected
        // into a DC.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(s.selComposite);
    s.selComposite = HBITMAP();
}

void draw_outline(HDC dc, const retoucher::Outline& outline) {
    HPEN pen = CreatePen(PS_DOT, 0, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // Opaque mode fills the gaps between the white dots with the black background colour, so the
    // line shows on light and dark pictures alike. Pen width 0 stays one device pixel at any
    // scale.
    const int mode = SetBkMode(dc, OPAQUE);
    const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
    Polyline(dc, outline.data(), static_cast<int>(outline.size()));
    SetBkColor(dc, back);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void draw_frame(HDC dc, const RECT& r) {
    // Inverts the pixels under the line, so the pen's colour has no effect and drawing the same
    // frame twice restores the picture.
    const int rop = SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    // The null brush keeps Rectangle from inverting the selection inside the frame.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SetROP2(dc, rop);
}

// The drop button's face shows the five of a die.
void draw_die(HDC dc, RECT r) {
    DrawRaisedBox(dc, &r);
    InflateRect(&r, -5, -1);
    // Four corner pips take a third each way and the middle one takes the remainder. An inset face
    // 20 wide gives w = 6 and a middle pip of 20 - 12 = 8.
    const LONG w = (r.right - r.left) / 3, h = (r.bottom - r.top) / 3;
    for (const POINT at : {POINT{r.left, r.top}, POINT{r.right - w, r.top},
                           POINT{r.left, r.bottom - h}, POINT{r.right - w, r.bottom - h}})
        PatBlt(dc, at.x, at.y, w, h, BLACKNESS);
    PatBlt(dc, r.left + w, r.top + h, (r.right - w) - (r.left + w), (r.bottom - h) - (r.top + h),
           BLACKNESS);
}

void draw_buttons(HDC dc, const RetouchState& s) {
    // PATCOPY below paints the handles with the selected brush, so they come out white. It is a
    // stock object and is not deleted.
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    draw_die(dc, s.dropButtonRect);
    for (const RECT* handle : {&s.topLeftHandleRect, &s.topRightHandleRect, &s.bottomLeftHandleRect,
                               &s.bottomRightHandleRect})
        PatBlt(dc, handle->left, handle->top, handle->right - handle->left,
               handle->bottom - handle->top, PATCOPY);
    for (const RECT* face :
         {&s.stampButtonRect, &s.flipButtonRect, &s.mirrorButtonRect, &s.brightnessMinusButtonRect,
          &s.brightnessPlusButtonRect, &s.rotateButtonRect, &s.hueMinusButtonRect,
          &s.huePlusButtonRect, &s.saturationMinusButtonRect, &s.saturationPlusButtonRect,
          &s.contrastMinusButtonRect, &s.contrastPlusButtonRect, &s.whiteningPlusButtonRect,
          &s.whiteningMinusButtonRect})
        DrawRaisedBox(dc, face);
    SelectObject(dc, old);
}

} // namespace

BOOL DrawFloatingSelection(HDC dc) {
    RetouchState* s = CurrentState();
    // Returns 0 when there is no selection to draw. A selection without a frame still returns 1,
    // after its pixels and outline.
    if (!s || !dc || !s->outlinePoints || s->outlinePoints->empty()) return 0;
    // Pixels go first, as they would cover the outline, and the frame inverts whatever is already
    // there, so it has to follow both.
    draw_pixels(dc, *s);
    draw_outline(dc, *s->outlinePoints);
    if (IsRectEmpty(&s->innerFrameRect)) return 1;
    draw_frame(dc, s->innerFrameRect);
    draw_buttons(dc, *s);
    return 1;
}

void RedrawFloatingSelection(HWND canvas) {
    if (!canvas) return;
    HDC dc = GetDC(canvas);
    // Paints straight onto the window without invalidating it, so no paint message is involved.
    DrawFloatingSelection(dc);
    ReleaseDC(canvas, dc);
}

void InvalidateSelectionFrame(HWND canvas) {
    const RetouchState* s = CurrentState();
    if (!canvas || !s) return;
    HDC dc = GetDC(canvas);
    // InvalidateRect expects client pixels while the frame is kept in logical units, so it is
    // converted while the DC is still held.
    const RECT r = retoucher::device_rect(dc, s->outerFrameRect);
    ReleaseDC(canvas, dc);
    InvalidateRect(canvas, &r, FALSE);
    // Makes the window repaint at once instead of when its message queue runs empty; FALSE above
    // skips erasing the background, which avoids flicker.
    UpdateWindow(canvas);
}
