// DrawFrameControl: push buttons, check boxes, radio buttons, scroll-bar
// arrows, caption buttons and menu marks in the classic look, scaled to the
// rectangle.
#include <algorithm>
#include <cstdlib>

#include "canvas.h"
#include "mapping.h"
#include "raster_shapes.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Builds each control from system-colour fills, borders made by DrawEdge and glyphs scaled to the
// space left. DrawFrameControl opens one canvas and passes it, with a copy of the rectangle, to
// the drawer for the control type. Push, scroll and caption buttons share button_face, which
// shrinks the rectangle to the inside of the border. DrawEdge works in logical units while the
// canvas takes device units, so rectangles are converted between the border step and the glyph
// step.
Paint sys_paint(Canvas& c, int index) { return c.solid(GetSysColor(index), R2_COPYPEN); }

// BF_ADJUST is added to whatever the caller asks for, so `r` comes back as the area inside the
// border.
void edge(HDC hdc, RECT& r, UINT edge_kind, UINT flags) {
    DrawEdge(hdc, &r, edge_kind, flags | BF_ADJUST);
}

// A square of side min(width, height), centred in the rectangle.
RECT centred_square(const RECT& r) {
    // A rectangle 20 wide and 10 high gives a side of 10, moved 5 to the right and 0 down.
    int s = std::min(r.right - r.left, r.bottom - r.top);
    int x = r.left + (r.right - r.left - s) / 2, y = r.top + (r.bottom - r.top - s) / 2;
    return RECT{x, y, x + s, y + s};
}

// The check mark of a check box, 7 x 7, scaled to `box`.
void check_mark(Canvas& c, const RECT& box, const Paint& p) {
    static const char* const kMark[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
    int w = box.right - box.left, h = box.bottom - box.top;
    // Each pixel of the box looks up its cell in the 7 x 7 pattern, so all sizes are covered
    // without gaps. In a box 14 high, rows 0 and 1 read pattern row 0 and row 13 reads row 6. An
    // empty box skips the loops, and with them the division.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (kMark[y * 7 / h][x * 7 / w] == '#') c.set_pixel(box.left + x, box.top + y, p);
}

// A solid triangle pointing up, down, left or right, centred in `r`.
void arrow(Canvas& c, const RECT& r, int direction, const Paint& p, int shift = 0) {
    int w = r.right - r.left, h = r.bottom - r.top;
    int half = std::max(1, (std::min(w, h) - 2) / 4);  // rows of the triangle - 1
    int cx = r.left + w / 2 + shift, cy = r.top + h / 2 + shift;
    // k runs from the tip to the base, and each line is 2k + 1 pixels long. A 16 x 16 area gives
    // half = 3, so the lines are 1, 3, 5 and 7 long; both the up and the down arrow then fill rows
    // cy - 2 to cy + 1.
    for (int k = 0; k <= half; ++k) {
        switch (direction) {
        case DFCS_SCROLLUP: c.fill_span(cy - half / 2 + k - 1, cx - k, cx + k + 1, p); break;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX: c.fill_span(cy + half / 2 - k, cx - k, cx + k + 1, p); break;
        case DFCS_SCROLLLEFT: c.fill_rect(RECT{cx - half / 2 + k - 1, cy - k, cx - half / 2 + k, cy + k + 1}, p); break;
        default: c.fill_rect(RECT{cx + half / 2 - k, cy - k, cx + half / 2 - k + 1, cy + k + 1}, p); break;
        }
    }
}

// Fills the face as well as drawing the border, and leaves `r` as the area inside it. Pushed and
// checked look alike here: both are sunken.
void button_face(HDC hdc, RECT& r, UINT state) {
    UINT flags = BF_RECT | BF_MIDDLE;
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    if (state & (DFCS_PUSHED | DFCS_CHECKED))
        edge(hdc, r, (state & (DFCS_FLAT | DFCS_MONO)) ? EDGE_SUNKEN : BDR_SUNKENOUTER | BDR_SUNKENINNER, flags);
    else
        edge(hdc, r, EDGE_RAISED, flags | BF_SOFT);
}

BOOL draw_button(HDC hdc, Canvas& c, RECT r, UINT state) {
    // The low five bits hold the kind of button, the higher ones its state. A plain check box has
    // kind 0, matches none of the bit tests and so ends up in the last part.
    UINT kind = state & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
        button_face(hdc, r, state);
        return TRUE;
    }
    const RECT dr = rect_to_device(c.dc().st, r);
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        RECT box = centred_square(dr);
        // Peels the disc from the outside in: each outline is subtracted before the next is taken.
        // The two rings and the middle therefore share no pixel and can be painted in any order.
        Region outer = ellipse_region(box);
        Region ring1 = region_outline(outer);
        Region inside1 = Region::combine(outer, ring1, RegionOp::Diff);
        Region ring2 = region_outline(inside1);
        Region middle = Region::combine(inside1, ring2, RegionOp::Diff);
        if (kind & DFCS_BUTTONRADIOMASK) {
            c.fill_region(outer, c.solid(RGB(0, 0, 0), R2_COPYPEN));
            return TRUE;
        }
        // Upper-left halves in the shadow colours, lower-right in the lights.
        auto split = [&](const Region& ring, int upper, int lower) {
            Paint up = sys_paint(c, upper), down = sys_paint(c, lower);
            // Twice the coordinate sum at the centre of the box, doubled to stay in whole numbers.
            // For a box from 0 to 12 it is 22, so pixels with x + y up to 10 are upper and those
            // from 11 on are lower.
            int diag = box.left + box.right + box.top + box.bottom - 2;
            for (const Band& band : ring.bands())
                for (int y = band.top; y < band.bottom; ++y)
                    for (const Span& s : band.spans)
                        for (int x = s.left; x < s.right; ++x) c.set_pixel(x, y, 2 * (x + y) < diag ? up : down);
        };
        split(ring1, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        split(ring2, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        c.fill_region(middle, sys_paint(c, (inactive || (state & DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW));
        if (state & DFCS_CHECKED) {
            // The dot is a third of the box but at least 2 pixels: a box of 12 gives a dot of 4,
            // set in by 4 on each side.
            int s = box.right - box.left, d = std::max(2, s / 3);
            int x = box.left + (s - d) / 2, y = box.top + (s - d) / 2;
            c.fill_region(ellipse_region(RECT{x, y, x + d, y + d}), sys_paint(c, inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        }
        return TRUE;
    }
    // Check boxes (two-state and three-state).
    RECT box = centred_square(dr);
    UINT flags = BF_RECT | BF_ADJUST;
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    // The square was found in device units, but DrawEdge expects logical ones. It hands back the
    // inside of the border in the same variable, which is then converted again for the fill.
    RECT logical = rect_to_logical(c.dc().st, box);
    DrawEdge(hdc, &logical, EDGE_SUNKEN, flags);
    RECT inner = rect_to_device(c.dc().st, logical);
    // A checked three-state box gets a grey field, and below a grey mark too, which tells it from
    // an ordinary checked box.
    bool grey = inactive || (state & DFCS_PUSHED) || ((kind & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED));
    c.fill_rect(inner, sys_paint(c, grey ? COLOR_BTNFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        int w = inner.right - inner.left, h = inner.bottom - inner.top;
        // Leaves a fifth free on each side: an inside 10 wide gives a mark 6 wide.
        RECT mark{inner.left + w / 5, inner.top + h / 5, inner.right - w / 5, inner.bottom - h / 5};
        check_mark(c, mark, sys_paint(c, inactive || (kind & DFCS_BUTTON3STATE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
    return TRUE;
}

void glyph_colours(Canvas& c, UINT state, Paint& ink, Paint& light) {
    ink = sys_paint(c, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    light = sys_paint(c, COLOR_3DHILIGHT);
}

BOOL draw_scroll(HDC hdc, Canvas& c, RECT r, UINT state) {
    UINT kind = state & 0x1F;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        c.fill_rect(r, sys_paint(c, COLOR_BTNFACE));
        Paint shadow = sys_paint(c, COLOR_3DSHADOW), light = sys_paint(c, COLOR_3DHILIGHT);
        int s = std::min(r.right - r.left, r.bottom - r.top);
        // k counts diagonals outward from the bottom corner, and i climbs along each one. In every
        // group of four the first is light, the next two are shadow and the last is skipped, so
        // the face colour shows as a gap.
        for (int k = 0; k < s; ++k) {
            Paint& p = (k % 4 == 0) ? light : (k % 4 == 3 ? light : shadow);
            if (k % 4 == 3) continue;
            for (int i = 0; i <= k; ++i) {
                int x = kind == DFCS_SCROLLSIZEGRIP ? r.right - 1 - k + i : r.left + k - i;
                c.set_pixel(x, r.bottom - 1 - i, p);
            }
        }
        return TRUE;
    }
    // The checked bit is removed because button_face would sink the button for it; here only
    // DFCS_PUSHED may do so.
    button_face(hdc, r, state & ~DFCS_CHECKED);
    RECT area = rect_to_device(c.dc().st, r);
    Paint ink, light;
    glyph_colours(c, state, ink, light);
    int shift = (state & DFCS_PUSHED) ? 1 : 0;
    // The light copy lies one pixel further down and right and must come first, so that the ink
    // covers it except along the rim. This gives the embossed look.
    if (state & DFCS_INACTIVE) arrow(c, area, static_cast<int>(kind), light, shift + 1);
    arrow(c, area, static_cast<int>(kind), ink, shift);
    return TRUE;
}

BOOL draw_caption(HDC hdc, Canvas& c, RECT r, UINT state) {
    button_face(hdc, r, state);
    RECT a = rect_to_device(c.dc().st, r);
    int shift = (state & DFCS_PUSHED) ? 1 : 0;
    OffsetRect(&a, shift, shift);
    int w = a.right - a.left, h = a.bottom - a.top;
    // The glyph takes the middle half of the face: 16 pixels leave 4 on each side and 8 for the
    // glyph.
    RECT g{a.left + w / 4, a.top + h / 4, a.right - w / 4, a.bottom - h / 4};
    Paint ink, light;
    glyph_colours(c, state, ink, light);
    // The stroke thickness t grows with the glyph, 12 pixels giving 2, and never falls below 1.
    int gw = g.right - g.left, gh = g.bottom - g.top, t = std::max(1, std::min(gw, gh) / 6);
    switch (state & 0x1F) {
    case DFCS_CAPTIONCLOSE:
        // Each row gets two spans of t + 1 pixels, one moving right from the left edge and one
        // moving left from the right edge, which cross to form the X.
        for (int i = 0; i < std::min(gw, gh); ++i) {
            c.fill_span(g.top + i, g.left + i, g.left + i + t + 1, ink);
            c.fill_span(g.top + i, g.right - 1 - i - t, g.right - i, ink);
        }
        break;
    case DFCS_CAPTIONMIN: c.fill_rect(RECT{g.left, g.bottom - 2 * t, g.left + gw * 2 / 3, g.bottom}, ink); break;
    case DFCS_CAPTIONMAX:
        c.fill_rect(RECT{g.left, g.top, g.right, g.top + 2 * t}, ink);
        // Subtracting the inner rectangle leaves a frame t thick on the left, right and bottom;
        // the bar above serves as its thicker top.
        c.fill_region(Region::combine(Region(g), Region(RECT{g.left + t, g.top, g.right - t, g.bottom - t}), RegionOp::Diff), ink);
        break;
    case DFCS_CAPTIONRESTORE: {
        // Each window takes two thirds of the glyph. In one of 12 x 12, the back covers x 4 to 12
        // and y 0 to 8, the front x 0 to 8 and y 4 to 12.
        RECT back{g.left + gw / 3, g.top, g.right, g.top + gh * 2 / 3};
        RECT front{g.left, g.top + gh / 3, g.left + gw * 2 / 3, g.bottom};
        for (RECT b : {back, front}) {
            c.fill_rect(RECT{b.left, b.top, b.right, b.top + 2 * t}, ink);
            c.fill_region(Region::combine(Region(b), Region(RECT{b.left + t, b.top, b.right - t, b.bottom - t}), RegionOp::Diff), ink);
        }
        break;
    }
    default: {  // help: a question mark
        // The strokes run along the top, down the right side, back to the middle and down the
        // stem. The stem stops 2t above the bottom and the dot is t high, which leaves a gap of t
        // between them.
        int cx = g.left + gw / 2;
        c.fill_rect(RECT{g.left + gw / 4, g.top, g.right - gw / 4, g.top + t}, ink);
        c.fill_rect(RECT{g.right - gw / 4 - t, g.top, g.right - gw / 4, g.top + gh / 2}, ink);
        c.fill_rect(RECT{cx - t / 2, g.top + gh / 2 - t, g.right - gw / 4, g.top + gh / 2}, ink);
        c.fill_rect(RECT{cx - t / 2, g.top + gh / 2, cx - t / 2 + t, g.bottom - 2 * t}, ink);
        c.fill_rect(RECT{cx - t / 2, g.bottom - t, cx - t / 2 + t, g.bottom}, ink);
    }
    }
    return TRUE;
}

BOOL draw_menu(Canvas& c, RECT r, UINT state) {
    // Menu marks are drawn black on white, to serve as masks.
    RECT a = rect_to_device(c.dc().st, r);
    c.fill_rect(a, c.solid(RGB(255, 255, 255), R2_COPYPEN));
    Paint ink = c.solid(RGB(0, 0, 0), R2_COPYPEN);
    int w = a.right - a.left, h = a.bottom - a.top;
    RECT g{a.left + w / 4, a.top + h / 4, a.right - w / 4, a.bottom - h / 4};
    switch (state & 0x1F) {
    case DFCS_MENUCHECK: check_mark(c, g, ink); break;
    case DFCS_MENUBULLET: c.fill_region(ellipse_region(RECT{a.left + w / 3, a.top + h / 3, a.right - w / 3, a.bottom - h / 3}), ink); break;
    // DFCS_MENUARROWRIGHT is the mark for right-to-left menus, whose submenus open to the left, so
    // the triangle points left despite the name.
    case DFCS_MENUARROWRIGHT: arrow(c, a, DFCS_SCROLLLEFT, ink); break;
    default: arrow(c, a, DFCS_SCROLLRIGHT, ink); break;
    }
    return TRUE;
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
    Dc* dc = find_dc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    // The drawers work on a copy, so the caller's rectangle changes only through the adjustment at
    // the end.
    RECT r = *rect;
    BOOL ok;
    switch (type) {
    case DFC_BUTTON: ok = draw_button(hdc, canvas, r, state); break;
    case DFC_SCROLL: ok = draw_scroll(hdc, canvas, r, state); break;
    case DFC_CAPTION: ok = draw_caption(hdc, canvas, r, state); break;
    case DFC_MENU:
    case DFC_POPUPMENU: ok = draw_menu(canvas, r, state); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    // Only push buttons report their inside, 2 units in from each side.
    if ((state & DFCS_ADJUSTRECT) && type == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONPUSH) InflateRect(rect, -2, -2);
    return ok;
}
