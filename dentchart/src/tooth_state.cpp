/*
 * Paints one state of one tooth, by two routes. draw_tooth_state_element() selects a brush in the
 * requested colour, and a switch over the state then draws the realistic look or the schematic
 * pieces. draw_tooth_state_coloured() is schematic only and works in two passes: the tooth in its
 * own colour, then the state's pieces over it in the line colour. The pieces paint with the DC's
 * current objects, so a selection has to be in force before the pieces that rely on it are called.
 */
#include "tooth_state.h"

#include "chart_geometry.h"
#include "gdi_objects.h"
#include "gradient.h"
#include "gums.h"
#include "realistic_tooth.h"
#include "tooth_pieces.h"

namespace dentchart {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = 0xC0C0C0;
// COLORREF keeps red in the low byte, so this is red 200, green 192, blue 192.
constexpr COLORREF kSelectedCell = 0xC0C0C8;

// Depths of 8 bits per pixel or fewer count as palette devices. They use the system button face
// for a selected cell and get the schematic drawing.
bool palette_device(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) <= 8; }

COLORREF cell_colour(HDC dc, bool selected) {
    if (!selected) return kWhite;
    return palette_device(dc) ? GetSysColor(COLOR_BTNFACE) : kSelectedCell;
}

void paint_cell(HDC dc, int quadrant, const RECT& rect, bool selected) {
    const OwnedBrush brush(CreateSolidBrush(cell_colour(dc, selected)));
    if (selected)
        fill_cell_background(dc, rect, brush, upper_jaw(quadrant));
    else
        FillRect(dc, &rect, brush);
}

// The colour erasing draws use: the selected cell's button face, else white.
COLORREF erase_colour(bool cell_selected) { return cell_selected ? GetSysColor(COLOR_BTNFACE) : kWhite; }

void draw_ground_tooth(HDC dc, ToothPieces& pieces, const ElementRequest& r, HBRUSH colour_brush) {
    const OwnedBrush grey(CreateSolidBrush(kGrey));
    if (r.realistic) clip_ground_tooth(dc, r.quadrant, r.tooth, r.tilt);
    {
        const OwnedBrush erase_brush(CreateSolidBrush(erase_colour(r.cell_selected)));
        // Polygon draws its outline with the pen, so the pen needs the erase colour too; otherwise
        // an outline would remain around the erased crown.
        const OwnedPen erase_pen(CreatePen(PS_SOLID, 1, erase_colour(r.cell_selected)));
        Selection brush_in(dc, erase_brush);
        Selection pen_in(dc, erase_pen);
        // The realistic side view shows the gums where the crown was ground.
        pieces.fill_crown_tilted(!r.realistic);
    }
    // The ring does not go through the tilt transform. It is shifted by the kind in x and the
    // variant in y, so kind 2 with variant 5 moves it by (2, 5) chart units.
    pieces.ground_ring(colour_brush, grey, {r.tilt.kind, r.tilt.variant});
}

// Erases all roots, then draws the socket and puts back the roots named in `detail`. The order
// matters, because the erasing polygons would cover anything drawn earlier. The roots put back
// take the brush the caller selected, so the erase selections must have ended by then.
void draw_absent_root(HDC dc, ToothPieces& pieces, bool cell_selected, int detail) {
    {
        const OwnedBrush erase_brush(CreateSolidBrush(erase_colour(cell_selected)));
        const OwnedPen erase_pen(CreatePen(PS_SOLID, 1, erase_colour(cell_selected)));
        Selection brush_in(dc, erase_brush);
        Selection pen_in(dc, erase_pen);
        pieces.all_roots_and_ticks();
    }
    pieces.socket(false);
    pieces.roots(detail);
}

RealisticRequest realistic_request(const ElementRequest& r) {
    return {r.quadrant, r.tooth, r.views, r.cell_selected, r.tilt};
}

void draw_absent(HDC dc, ToothPieces& pieces, const ElementRequest& r) {
    // Here bit 0x01 chooses the gum line; in the face states the same bit is kFaceMesial.
    const bool gum_line = (r.detail & 0x01) != 0;
    if (r.realistic && r.short_layout) {
        draw_gums_patch(dc, r.quadrant, r.tooth, gum_line, r.tilt.kind, r.tilt.variant);
        return;
    }
    // If this answers false, the schematic form follows: the cell is cleared, then the socket line
    // is drawn on it. Clearing afterwards could wipe the line out.
    if (r.realistic && draw_tooth_gums(dc, r.quadrant, r.tooth)) return;
    if (r.short_layout)
        paint_tooth_cell_short(dc, r.quadrant, r.tooth, r.cell_selected);
    else
        paint_tooth_cell(dc, r.quadrant, r.tooth, r.cell_selected);
    pieces.socket(gum_line);
}

void draw_state(HDC dc, ToothPieces& pieces, const ElementRequest& r, HBRUSH colour_brush) {
    switch (r.state) {
    case kStateDeciduous:
        // Realistic: the deciduous look or nothing, never the schematic tooth.
        if (r.realistic) {
            draw_deciduous_tooth(dc, realistic_request(r));
            break;
        }
        [[fallthrough]];
    case kStateNormal:
        // If the realistic drawing answers false, the schematic crown and roots take its place. A
        // deciduous tooth arrives here only with `realistic` false, so in the same colour its
        // schematic form equals the normal one.
        if (r.realistic && draw_realistic_tooth(dc, realistic_request(r))) break;
        [[fallthrough]];
    case kStateCrownAndRoot:
        pieces.crown();
        pieces.roots(kAllRoots);
        break;
    case kStateAbsent: draw_absent(dc, pieces, r); break;
    case kStateCrownOnly: pieces.crown(); break;
    case kStateRootOnly:
        // The gum ticks come with this call even when `detail` names no root.
        if (pieces.side_view()) pieces.roots(r.detail);
        break;
    case kStateCanal: pieces.canals(r.detail); break;
    case kStateHalfCanal: pieces.half_canals(r.detail); break;
    case kStateFaces: pieces.faces(r.detail); break;
    case kStateRoundMarker: pieces.markers(MarkerKind::Round, r.detail, r.colour); break;
    case kStateCrossMarker: pieces.markers(MarkerKind::Cross, r.detail, r.colour); break;
    case kStateSupport: pieces.markers(MarkerKind::Square, r.detail, r.colour); break;
    case kStateCap: pieces.cap(); break;
    case kStateImplant: pieces.implant(); break;
    case kStatePost: pieces.post(); break;
    case kStateClasp: pieces.clasp(); break;
    case kStateGround: draw_ground_tooth(dc, pieces, r, colour_brush); break;
    case kStateAbsentRoot: draw_absent_root(dc, pieces, r.cell_selected, r.detail); break;
    case kStatePivotImplant:
        if (pieces.side_view()) pieces.implant();
        pieces.crown();
        break;
    case kStatePivotPost:
        if (pieces.side_view()) pieces.post();
        pieces.crown();
        break;
    case kStateScrewPost:
        if (pieces.side_view()) pieces.screw_posts(r.detail);
        break;
    default: break;  // above 20: nothing
    }
}

}  // namespace

int draw_tooth_state_element(HDC dc, const ElementRequest& request) {
    ElementRequest r = request;
    if (palette_device(dc)) r.realistic = false;
    const OwnedBrush brush(CreateSolidBrush(r.colour));
    // Locals are destroyed in reverse order, so this selection ends before the brush it uses is
    // freed.
    Selection brush_in(dc, brush);
    ToothPieces pieces(dc, r.quadrant, r.tooth, r.views, r.tilt);
    draw_state(dc, pieces, r, brush);
    return 1;
}

int draw_tooth_state_coloured(HDC dc, const ColouredRequest& r) {
    // Rejected states answer 1 as well, so the result does not tell whether anything was drawn.
    if (r.state < 0 || r.state > kHighestState) return 1;
    ToothPieces pieces(dc, r.quadrant, r.tooth, r.views, Tilt{});
    // An absent tooth has no base to paint, so it leaves before any brush is made. Its line is
    // drawn with the DC's own pen.
    if (r.state == kStateAbsent) {
        pieces.socket((r.detail & 0x01) != 0);
        return 1;
    }
    const OwnedBrush fill(CreateSolidBrush(r.state == kStateDeciduous ? r.milk_colour : r.tooth_colour));
    const OwnedBrush line(CreateSolidBrush(r.line_colour));
    const OwnedPen line_pen(r.keep_pen ? HPEN() : CreatePen(PS_SOLID, 0, r.line_colour));
    // With keep_pen the DC's current pen is used and line_pen stays null. Only the canal,
    // half-canal and clasp cases below select this pen.
    const HGDIOBJ own_pen = r.keep_pen ? GetCurrentObject(dc, OBJ_PEN) : HGDIOBJ(line_pen.get());
    const bool side = pieces.side_view();
    {
        Selection brush_in(dc, fill);
        // The base pass leaves out the crown for root-only and the roots for crown-only. A ground
        // tooth's crown is painted in its own case below.
        if (r.state != kStateRootOnly && r.state != kStateGround) pieces.crown();
        if (side && r.state != kStateCrownOnly) pieces.roots(kAllRoots);
    }
    // From here on pieces are filled in the line colour. States 0 and 1 have no case, so the base
    // pass is their whole drawing.
    Selection brush_in(dc, line);
    switch (r.state) {
    case kStateCrownOnly:
        pieces.socket(false);
        pieces.crown();
        break;
    case kStateCrownAndRoot:
        pieces.crown();
        if (side) pieces.roots(kAllRoots);
        break;
    case kStateRootOnly:
        if (side) pieces.roots(r.detail);
        break;
    case kStateCanal:
        if (side) {
            Selection pen_in(dc, own_pen);
            pieces.canals(r.detail);
        }
        break;
    case kStateFaces: pieces.faces(r.detail); break;
    case kStateRoundMarker: pieces.markers(MarkerKind::Round, r.detail, r.line_colour); break;
    case kStateCrossMarker: pieces.markers(MarkerKind::Cross, r.detail, r.line_colour); break;
    case kStateSupport: pieces.markers(MarkerKind::Square, r.detail, r.line_colour); break;
    case kStateCap: pieces.cap(); break;
    case kStateImplant:
        if (side) pieces.implant();
        break;
    case kStatePost:
        if (side) pieces.post();
        break;
    case kStateClasp:
        if (side) {
            Selection pen_in(dc, own_pen);
            pieces.clasp();
        }
        break;
    case kStateHalfCanal:
        if (side) {
            Selection pen_in(dc, own_pen);
            pieces.half_canals(r.detail);
        }
        break;
    case kStateGround: {
        {
            const OwnedBrush face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
            Selection face_in(dc, face);
            pieces.crown();
        }
        // One brush serves as fill and frame, so the ring shows no separate edge; the offset is
        // zero because this route has no tilt.
        pieces.ground_ring(line, line, {0, 0});
        break;
    }
    case kStateAbsentRoot: {
        {
            // Covers the roots of the base pass. The block ends this selection so that the roots
            // in `detail` are filled with the line brush.
            const OwnedBrush face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
            Selection face_in(dc, face);
            pieces.all_roots_and_ticks();
        }
        pieces.socket(false);
        pieces.roots(r.detail);
        break;
    }
    case kStatePivotImplant:
        if (side) pieces.implant();
        pieces.crown();
        break;
    case kStatePivotPost:
        if (side) pieces.post();
        pieces.crown();
        break;
    case kStateScrewPost:
        if (side) pieces.screw_posts(r.detail);
        break;
    default: break;
    }
    return 1;
}

void paint_tooth_cell(HDC dc, int quadrant, int tooth, bool selected) {
    // The record's rectangle holds both views, so clearing the cell removes both, whichever is
    // drawn next.
    paint_cell(dc, quadrant, tooth_record(quadrant, tooth).rect, selected);
}

void paint_tooth_cell_short(HDC dc, int quadrant, int tooth, bool selected) {
    const RECT& full = tooth_record(quadrant, tooth).rect;
    const int edge = (quadrant == 1 || quadrant == 2) ? 0 : 168;
    paint_cell(dc, quadrant, RECT{full.left, edge, full.right, edge}, selected);
}

}  // namespace dentchart
