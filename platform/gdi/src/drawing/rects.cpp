// Rectangle arithmetic, and filling, framing and inverting rectangles.
#include <algorithm>

#include "canvas.h"
#include "mapping.h"
#include "sys_colors.h"
#include "win/errors.h"

using namespace zw::gdi;

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

// A null pointer is refused by SetRect.
BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dest, const RECT* src) {
    if (!dest || !src) return FALSE;
    *dest = *src;
    return TRUE;
}

// Negative amounts shrink the rectangle and nothing is clamped: 0..4 with dx = -3 becomes 3..1,
// which IsRectEmpty reports as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Null counts as empty, and so does a rectangle whose sides are swapped on either axis.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->left >= rect->right || rect->top >= rect->bottom; }

BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // The result is built in a local, so dest may be the same rectangle as a or b. Rectangles that
    // merely touch don't intersect: 0..4 and 4..8 give left = right = 4.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r) || IsRectEmpty(a) || IsRectEmpty(b)) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // An empty operand is left out of the union instead of stretching it to its coordinates.
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) {
        *dest = *b;
        return TRUE;
    }
    if (eb) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    RECT r = *a;
    RECT i;
    if (IntersectRect(&i, a, b)) {
        // Only a cut that leaves a rectangle shrinks it: b must span a fully
        // along one axis.
        if (i.top == a->top && i.bottom == a->bottom) {
            // With a = 0..10 and b = 6..12 across the full height, the overlap 6..10 touches the
            // right side and r ends at 6. A strip at 4..6 touches neither side and leaves a whole.
            // If b covers a, left moves to 10 and the result is empty.
            if (i.left == a->left)
                r.left = i.right;
            else if (i.right == a->right)
                r.right = i.left;
        } else if (i.left == a->left && i.right == a->right) {
            if (i.top == a->top)
                r.top = i.bottom;
            else if (i.bottom == a->bottom)
                r.bottom = i.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    // Coordinates are compared as they stand, so two empty rectangles at different places are not
    // equal, and neither are two null pointers.
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    if (!rect) return FALSE;
    // Left and top belong to the rectangle, right and bottom don't, so a point on the edge shared
    // by two neighbours lies in only one of them.
    return p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = find_dc(hdc);
    // This must come before find_brush, which has to be given the brush that will really paint.
    brush = brush_or_sys_color(brush);
    if (!dc || !rect || !find_brush(brush)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return 0;
    // R2_COPYPEN is passed explicitly, so the raster operation set in the DC plays no part here.
    canvas.fill_rect(rect_to_device(dc->st, *rect), canvas.brush_paint(brush, R2_COPYPEN));
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = find_dc(hdc);
    brush = brush_or_sys_color(brush);
    if (!dc || !rect || !find_brush(brush)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Tested in logical units before the mapping, so a rectangle with swapped sides draws nothing.
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 0;
    Canvas canvas(*dc);
    if (!canvas.ok()) return 0;
    // One logical unit wide on every side.
    const DcState& st = dc->st;
    RECT d = rect_to_device(st, *rect);
    // The lower bound keeps the frame visible when a logical unit scales to less than a pixel.
    int w = std::max(1, length_x_to_device(st, 1)), h = std::max(1, length_y_to_device(st, 1));
    // A device box of 10 x 6 with w = h = 1 loses its 8 x 4 core, which leaves a frame of 28
    // pixels.
    Region frame = Region::combine(Region(d), Region(RECT{d.left + w, d.top + h, d.right - w, d.bottom - h}), RegionOp::Diff);
    canvas.fill_region(frame, canvas.brush_paint(brush, R2_COPYPEN));
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    Dc* dc = find_dc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    Paint p;
    p.kind = Paint::Kind::Solid;
    // R2_NOT flips what is already on the surface and uses no source colour, so none is set.
    // Inverting the same pixels again restores them.
    p.rop2 = R2_NOT;
    canvas.fill_rect(rect_to_device(dc->st, *rect), p);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    Dc* dc = find_dc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    RECT d = rect_to_device(dc->st, *rect);
    // An empty rectangle counts as drawn, not as an error.
    if (rect_empty(d)) return TRUE;
    // Every other pixel of the one-pixel border is inverted, so drawing the
    // same rectangle again takes it away.
    Paint p;
    p.kind = Paint::Kind::Solid;
    p.rop2 = R2_NOT;
    // As a region the border holds each corner pixel once. Four separate lines would meet at the
    // corners and could invert them twice.
    Region border = Region::combine(Region(d), Region(RECT{d.left + 1, d.top + 1, d.right - 1, d.bottom - 1}), RegionOp::Diff);
    // The pattern hangs on the device position, not on the rectangle's corner: with the corner at
    // (3,2) the sum 5 is odd and that pixel is left alone, while (4,2) is inverted.
    for (const Band& band : border.bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const Span& s : band.spans)
                for (int x = s.left; x < s.right; ++x)
                    if (((x + y) & 1) == 0) canvas.set_pixel(x, y, p);
    return TRUE;
}
