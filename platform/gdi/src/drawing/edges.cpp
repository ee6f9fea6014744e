// DrawEdge: the 3-D borders of the classic look, in the system colours.
#include <algorithm>
#include <cstdlib>

#include "canvas.h"
#include "mapping.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Draws a border as up to two nested rings, each one device pixel thick, with one system colour
// for the top and left sides and another for the bottom and right. DrawEdge maps the rectangle to
// device units and picks the colours from the edge and flags, with -1 standing for no ring. It
// then calls draw_ring and inset for the outer ring before the inner one, so that the second
// starts where the first ended. Diagonal edges take a separate path that draws a single line and
// returns.
struct EdgeColors {
    int top_left;
    int bottom_right;
};

void draw_ring(Canvas& canvas, const RECT& r, UINT flags, COLORREF tl, COLORREF br) {
    Paint a = canvas.solid(tl, R2_COPYPEN), b = canvas.solid(br, R2_COPYPEN);
    // Top-left first; bottom-right takes the two corners it shares.
    if (flags & BF_TOP) canvas.fill_rect(RECT{r.left, r.top, r.right - 1, r.top + 1}, a);
    if (flags & BF_LEFT) canvas.fill_rect(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, a);
    if (flags & BF_BOTTOM) canvas.fill_rect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, b);
    if (flags & BF_RIGHT) canvas.fill_rect(RECT{r.right - 1, r.top, r.right, r.bottom}, b);
}

// Moves in only the sides that were drawn, so where a side is left out the next ring and the fill
// reach the rectangle's own edge.
RECT inset(RECT r, UINT flags) {
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
    return r;
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    Dc* dc = find_dc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    RECT r = rect_to_device(dc->st, *rect);
    const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    int outer_tl = -1, outer_br = -1, inner_tl = -1, inner_br = -1;
    if (flags & BF_MONO) {
        // With one colour per ring, an inner edge asked for alone is drawn as the outer ring. A
        // second ring appears only when both are asked for.
        if (outer || inner) outer_tl = outer_br = COLOR_WINDOWFRAME;
        if (outer && inner) inner_tl = inner_br = COLOR_WINDOW;
    } else if (flags & BF_FLAT) {
        if (outer || inner) outer_tl = outer_br = COLOR_BTNSHADOW;
        if (outer && inner) inner_tl = inner_br = COLOR_BTNFACE;
    } else {
        // Soft edges swap the top-left colours of the two rings and leave the bottom-right ones as
        // they are.
        const bool soft = (flags & BF_SOFT) != 0;
        // Compared for equality, so an edge with both the raised and the sunken bit set matches
        // neither case and gets no ring.
        if (outer == BDR_RAISEDOUTER) {
            outer_tl = soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT;
            outer_br = COLOR_3DDKSHADOW;
        } else if (outer == BDR_SUNKENOUTER) {
            outer_tl = soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW;
            outer_br = COLOR_3DHILIGHT;
        }
        if (inner == BDR_RAISEDINNER) {
            inner_tl = soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT;
            inner_br = COLOR_3DSHADOW;
        } else if (inner == BDR_SUNKENINNER) {
            inner_tl = soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW;
            inner_br = COLOR_3DLIGHT;
        }
    }
    if (flags & BF_DIAGONAL) {
        // A diagonal edge: one line in each colour from corner to corner.
        POINT a{r.left, r.bottom - 1}, b{r.right - 1, r.top};
        if ((flags & BF_RECT) == BF_DIAGONAL_ENDTOPLEFT || (flags & BF_RECT) == BF_DIAGONAL_ENDBOTTOMRIGHT) {
            a = POINT{r.left, r.top};
            b = POINT{r.right - 1, r.bottom - 1};
        }
        // The outer ring's bottom-right colour is preferred; the inner one serves when there is no
        // outer ring.
        int color = outer_br >= 0 ? outer_br : inner_br;
        if (color >= 0) {
            Paint p = canvas.solid(GetSysColor(color), R2_COPYPEN);
            // Steps along the longer axis so that the line has no gaps. With dx 4 and dy -2, n is
            // 4 and y moves by 0, 0, -1, -1, -2. When both are 0, n is 0 and the tests below avoid
            // dividing by it.
            long long dx = b.x - a.x, dy = b.y - a.y, n = std::max(std::llabs(dx), std::llabs(dy));
            for (long long i = 0; i <= n; ++i)
                canvas.set_pixel(static_cast<int>(a.x + (n ? dx * i / n : 0)), static_cast<int>(a.y + (n ? dy * i / n : 0)), p);
        }
        return TRUE;
    }
    // The two colours of a ring are set together, so testing the top-left one is enough.
    if (outer_tl >= 0) {
        draw_ring(canvas, r, flags, GetSysColor(outer_tl), GetSysColor(outer_br));
        r = inset(r, flags);
    }
    if (inner_tl >= 0) {
        draw_ring(canvas, r, flags, GetSysColor(inner_tl), GetSysColor(inner_br));
        r = inset(r, flags);
    }
    if (flags & BF_MIDDLE) canvas.fill_rect(r, canvas.solid(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE), R2_COPYPEN));
    // Returns the area inside the rings, in logical units. The frame controls depend on this to
    // place their glyphs.
    if (flags & BF_ADJUST) *rect = rect_to_logical(dc->st, r);
    return TRUE;
}
