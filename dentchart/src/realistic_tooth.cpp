/*
 * Draws a tooth from the mouth bitmaps. A straight tooth is one copy from the full picture. A
 * tilted one goes through cut-outs cached in the library state: the side view is rebuilt row by
 * row into a leaning bitmap and copied through an equally leaning mask, while the occlusal view is
 * copied unleaned. The pictures must be loaded before a cut-out is made, and the marked outline
 * comes last so that it lies on top.
 */
#include "realistic_tooth.h"

#include "gdi_objects.h"
#include "gums.h"
#include "library_state.h"
#include "mouth_bitmaps.h"
#include "tooth_pieces.h"
#include "tooth_record.h"
#include "view_bands.h"

namespace dentchart {
namespace {

// Cut-out cache slots of a tooth.
enum : int { kSideTeeth = 0, kSideMask = 1, kOcclusalTeeth = 2, kOcclusalMask = 3 };

// Where one source row lands in the tilted bitmap; x may be negative, and what falls outside is
// clipped.
struct TiltedRow {
    int x, y, width;
};

bool side_only(int views) {
    return views == kSideView;
}

// The area of the rectangle the picture copy covers: all of it, or without
// the occlusal band when only the side view is asked.
Area tooth_area(const RealisticRequest& r, int extra_width) {
    const RECT& rect = tooth_record(r.quadrant, r.tooth).rect;
    Area a{rect.left, rect.top, rect.right - rect.left + extra_width, rect.bottom - rect.top};
    if (side_only(r.views)) {
        const Band band = side_band(upper_jaw(r.quadrant), r.tooth, rect.top, rect.bottom);
        a.y = band.top;
        a.height = band.bottom - band.top;
    }
    return a;
}

// The pen the caller has selected is the signal. A pen that GetObject does not describe as a plain
// LOGPEN counts as unmarked.
bool marked_pen(HDC dc) {
    LOGPEN pen{};
    const HGDIOBJ current = GetCurrentObject(dc, OBJ_PEN);
    return current && GetObject(current, sizeof pen, &pen) == sizeof pen &&
           pen.lopnColor == kMarkedPen;
}

// A marked tooth gets its crown in the asked views and all its roots
// outlined with the current (green) pen over the picture.
void outline_if_marked(HDC dc, const RealisticRequest& r, Tilt tilt) {
    if (!marked_pen(dc)) return;
    // Hollow, so that the shapes drawn by the pieces do not fill over the picture.
    Selection hollow(dc, GetStockObject(HOLLOW_BRUSH));
    ToothPieces pieces(dc, r.quadrant, r.tooth, r.views, tilt);
    pieces.crown();
    pieces.roots(kAllRoots);
}

// The tooth's cut-outs of the teeth and mask pictures for one view, made on
// first use and kept until unload; false when one cannot be made.
bool cut_outs(HDC dc, const RealisticRequest& r, const Area& source, int teeth_slot,
              HBITMAP out[2]) {
    LibraryState& s = library_state();
    // One row per tooth: with eight teeth to a quadrant, quadrant 3, tooth 7 is row 31.
    auto& slots = s.cache[r.quadrant * kTeethPerQuadrant + r.tooth];
    const HBITMAP pictures[2] = {s.teeth, s.mask};
    for (int i = 0; i < 2; ++i) {
        HBITMAP& slot = slots[teeth_slot + i];
        // A cached cut-out keeps the size of its first use, so a slot must be asked for with the
        // same source area each time.
        if (!slot) {
            // Declared inside the loop so that the slot is out of its DC before anyone selects it
            // again; a bitmap can be in only one DC at a time.
            MemoryDc from(dc), to(dc);
            if (!from || !to) return false;
            slot = CreateCompatibleBitmap(dc, source.width, source.height);
            if (!slot) return false;
            from.select(pictures[i]);
            to.select(slot);
            BitBlt(to, 0, 0, source.width, source.height, from, source.x, source.y, SRCCOPY);
        }
        out[i] = slot;
    }
    return true;
}

int draw_tilted_side(HDC dc, const RealisticRequest& r) {
    // The request is rebuilt with the side view alone, so the area and the cached size do not
    // depend on the views asked. The 2 extra units match the width that tilt_point works with,
    // which keeps picture and outline together.
    const Area destination = tooth_area({r.quadrant, r.tooth, kSideView, false, r.tilt}, 2);
    const Area source = bitmap_area(destination, library_state().teeth);
    HBITMAP cut[2];
    if (!cut_outs(dc, r, source, kSideTeeth, cut)) return 0;
    // Only the straight cut-outs are cached; the leaning copies are made for each drawing and
    // deleted on return.
    const OwnedObject<HBITMAP> teeth(
        tilt_bitmap(dc, cut[0], source.width, source.height, r.quadrant, r.tooth, r.tilt, false));
    const OwnedObject<HBITMAP> mask(
        tilt_bitmap(dc, cut[1], source.width, source.height, r.quadrant, r.tooth, r.tilt, true));
    if (!teeth.get() || !mask.get()) return 0;
    return blit_masked(dc, destination, teeth, mask, {0, 0, source.width, source.height}) ? 1 : 0;
}

int draw_occlusal_cut_out(HDC dc, const RealisticRequest& r) {
    const RECT& rect = tooth_record(r.quadrant, r.tooth).rect;
    const bool upper = upper_jaw(r.quadrant);
    const int height = upper ? upper_occlusal_height(r.tooth) : kLowerOcclusalHeight;
    const Area destination{rect.left, upper ? rect.bottom - rect.top - height : rect.top,
                           rect.right - rect.left, height};
    const Area source = bitmap_area(destination, library_state().teeth);
    HBITMAP cut[2];
    if (!cut_outs(dc, r, source, kOcclusalTeeth, cut)) return 0;
    return blit_masked(dc, destination, cut[0], cut[1], {0, 0, source.width, source.height}) ? 1
                                                                                             : 0;
}

// x of a tilted row's band and the rows' first y, from the tooth's
// quadrant and the tilt (integer divisions after the products).
TiltedRow tilted_row(int row, int W, int H, int quadrant, int tooth, Tilt tilt) {
    const bool upper = quadrant <= 1;
    // Displacement keeps the full width, squeezes the rows and shifts them. Upper jaw, variant 1,
    // H 140: d is 20 and row 64 lands at 20 + 56 = 76.
    if (tilt.kind == 0) {
        int d, f;
        if (upper) {
            d = tilt.variant == 1 ? H / 7 : -(H / 30);
            f = tilt.variant == 1 ? 28 : 29;
        } else {
            d = tilt.variant == 1 ? -(H / 22) : H / 8;
            f = 28;
        }
        return {0, d + row * f / 32, W};
    }
    // Leaning bands are narrowed by a sixth to make room for the slide. For W 60 and H 120, s is
    // 10 and k is 50; `up` grows from 0 to 10 at row 60 while `down` falls from 20 to 10, so kind
    // 1 in quadrant 0 starts at x -10 and reaches 0 halfway.
    const int s = W / 6, k = W - s, th = W / 3;
    const int up = row * W / (3 * H), down = (H - row) * W / (3 * H);
    // The molar correction enters only kind 1 in the lower quadrants, 2 and 3.
    const bool molar = tooth == 5 || tooth == 6;
    const int t = molar ? -(W / 8) : 0, r = molar ? W / 8 : 0;
    int x;
    if (tilt.kind == 1) {
        const int xs[4] = {up - s, down, th + t - down, s + r - up};
        x = xs[quadrant];
    } else {
        const int xs[4] = {down, up - s, s - up, th - down};
        x = xs[quadrant];
    }
    int y0;
    if (tilt.variant == 0)
        y0 = upper ? H / 12 : 0;
    else if (tilt.variant == 1)
        y0 = upper ? H / 8 : -(H / 22);
    else
        y0 = upper ? 0 : H / 8;
    // 32 source rows share 29 target rows, so now and then a row overwrites the one before: rows 0
    // and 1 both land at y0.
    return {x, y0 + row * 29 / 32, k};
}

} // namespace

HBITMAP tilt_bitmap(HDC dc, HBITMAP cut_out, int width, int height, int quadrant, int tooth,
                    Tilt tilt, bool mask) {
    HBITMAP tilted = CreateCompatibleBitmap(dc, width, height);
    if (!tilted) return nullptr;
    MemoryDc from(dc), to(dc);
    if (!from || !to) {
        DeleteObject(tilted);
        return nullptr;
    }
    to.select(tilted);
    {
        // What no band reaches must leave the destination alone: white does so in the mask's AND,
        // black in the picture's OR.
        const COLORREF fill = mask ? RGB(255, 255, 255) : RGB(0, 0, 0);
        const OwnedBrush brush(CreateSolidBrush(fill));
        Selection brush_in(to, brush);
        // Rectangle draws its border with the pen, so the pen must have the fill's colour or a
        // frame would show.
        Selection pen_in(to, GetStockObject(mask ? WHITE_PEN : BLACK_PEN));
        Rectangle(to, 0, 0, width, height);
    }
    from.select(cut_out);
    const PixelStretch pixels(to);
    for (int row = 0; row < height; ++row) {
        const TiltedRow band = tilted_row(row, width, height, quadrant, tooth, tilt);
        StretchBlt(to, band.x, band.y, band.width, 1, from, 0, row, width, 1, SRCCOPY);
    }
    // The caller owns the result, which leaves its memory DC as this function returns.
    return tilted;
}

int draw_realistic_tooth(HDC dc, const RealisticRequest& r) {
    if (!realistic_depth(dc)) return 0;
    if (!r.tilt.none()) return draw_tilted_realistic_tooth(dc, r);
    if (!ensure_teeth_bitmap()) return 0;
    const LibraryState& s = library_state();
    const Area destination = tooth_area(r, 0);
    const Area source = bitmap_area(destination, s.teeth);
    // The composed picture brings its own gums and so covers the cell's background; without it, or
    // when the cell is not selected, the tooth is laid through the mask over what is already
    // there.
    const bool drawn = s.mouth && r.cell_selected
                           ? blit_picture(dc, destination, s.mouth, source, SRCCOPY)
                           : blit_masked(dc, destination, s.teeth, s.mask, source);
    if (!drawn) return 0;
    outline_if_marked(dc, r, Tilt{});
    return 1;
}

int draw_deciduous_tooth(HDC dc, const RealisticRequest& r) {
    const int first = draw_realistic_tooth(dc, r);
    if (!realistic_depth(dc) || !ensure_teeth_bitmap()) return first;
    const RECT& rect = tooth_record(r.quadrant, r.tooth).rect;
    const bool upper = upper_jaw(r.quadrant);
    // The part left without an occlusal band is squeezed to 5/8 of its height at full width. For n
    // 80 the copy is 50 high; the upper jaw keeps its top edge, the lower starts 30 further down
    // and keeps its bottom edge.
    const int n = rect.bottom - rect.top - kLowerOcclusalHeight;
    const int y0 = upper ? rect.top : rect.top + kLowerOcclusalHeight;
    const int width = rect.right - rect.left;
    const Area destination{rect.left, upper ? y0 : y0 + n * 3 / 8, width, n * 5 / 8};
    const LibraryState& s = library_state();
    return blit_masked(dc, destination, s.teeth, s.mask,
                       bitmap_area({rect.left, y0, width, n}, s.teeth))
               ? 1
               : 0;
}

int draw_tilted_realistic_tooth(HDC dc, const RealisticRequest& r) {
    if (!realistic_depth(dc) || !ensure_teeth_bitmap()) return 0;
    if (r.cell_selected) {
        // The gums go first because the masked copies keep what lies beneath. Their result is
        // ignored: without them the tooth is drawn on the present background.
        const Area gums = tooth_area(r, 2);
        const RECT place{gums.x, gums.y, gums.x + gums.width, gums.y + gums.height};
        draw_gums_rect(dc, place, place);
    }
    // A failure here returns 0 even though the gums, or the side view, may already be painted.
    if ((r.views & kSideView) && !draw_tilted_side(dc, r)) return 0;
    if ((r.views & kOcclusalView) && !draw_occlusal_cut_out(dc, r)) return 0;
    outline_if_marked(dc, r, r.tilt);
    return 1;
}

} // namespace dentchart
