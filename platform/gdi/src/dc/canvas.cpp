/*
 * Draws spans, rectangles, regions and single pixels on the surface of a device context. A colour
 * or brush is first resolved to a Paint, whose values are already in the form the surface stores,
 * and the fill calls then apply it. They all end in fill_span, the one place that adds the origin,
 * clips and applies the raster operation. Bitmaps with shadowed bits are read in when the
 * outermost Canvas is built and written back when it is destroyed, so a Canvas must live as long
 * as the drawing it serves.
 */
#include "canvas.h"

#include <algorithm>

#include "color.h"
#include "pixels.h"
#include "rop.h"
#include "system_palette.h"

namespace zw::gdi {

namespace {

constexpr std::uint8_t kHatch[6][8] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// The % operator keeps the sign of a: -3 % 8 is -3, which becomes 5 here. Patterns thus repeat
// evenly to the left of and above the brush origin.
int positive_mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

// An unknown style falls back to the horizontal hatch, so the index never leaves the table.
const std::uint8_t* hatch_rows(int hatch) { return kHatch[hatch >= 0 && hatch <= 5 ? hatch : 0]; }

// Gives the paint's value at a point, or false when the pixel is to be left alone, as in the gaps
// of a hatch with a transparent background. Coordinates are those of the context, before its
// origin is added.
bool Paint::value_at(int x, int y, std::uint32_t& v) const {
    switch (kind) {
    case Kind::Solid: v = color; return true;
    case Kind::Pattern:
        v = pattern[static_cast<std::size_t>(positive_mod(y - org.y, ph) * pw + positive_mod(x - org.x, pw))];
        return true;
    case Kind::Hatch: {
        int bit = (hatch[positive_mod(y - org.y, 8)] >> (7 - positive_mod(x - org.x, 8))) & 1;
        if (bit) {
            v = color;
            return true;
        }
        if (bg_transparent) return false;
        v = bg;
        return true;
    }
    case Kind::None: return false;
    }
    return false;
}

std::uint32_t surface_value_to_rgb(const Surface& s, std::uint32_t value) {
    switch (s.bits_per_pixel()) {
    case 32: return value & 0xFFFFFF;
    case 8:
        // A surface with its own colour table is independent of the system palette; a value beyond
        // the table reads as black.
        if (!s.color_table().empty()) return value < s.color_table().size() ? s.color_table()[value] : 0;
        return system_palette_rgb(static_cast<int>(value));
    default:
        if (s.color_table().size() >= 2) return s.color_table()[value & 1];
        return (value & 1) ? 0xFFFFFF : 0;
    }
}

Canvas::Canvas(Dc& dc, bool writes) : dc_(dc), writes_(writes) {
    screen_dc_used(dc, writes);
    surface_ = dc_surface(dc);
    if (!surface_) return;
    BitmapObject* bitmap = dc.kind == DcKind::Memory ? dc_bitmap(dc) : nullptr;
    if (bitmap && bitmap->shadowed) {
        // Nested canvases (a drawing call made inside another) share one
        // pass over the bits: the outermost reads them and writes them back.
        shadow_ = bitmap;
        // Reading the bits again in a nested Canvas would overwrite what the outer one has drawn
        // but not yet written back.
        if (shadow_->access_depth++ == 0) shadow_->pull();
    }
    clip_ = &effective_clip(dc);
    mask_ = value_mask(surface_->bits_per_pixel());
}

Canvas::~Canvas() {
    if (!shadow_) return;
    // The flag sits on the bitmap, so writes made by a nested Canvas are still pushed when the
    // outermost one was opened only for reading.
    if (writes_) shadow_->shadow_dirty = true;
    if (--shadow_->access_depth == 0 && shadow_->shadow_dirty) {
        shadow_->push();
        shadow_->shadow_dirty = false;
    }
}

std::uint32_t Canvas::to_rgb(std::uint32_t value) const { return surface_value_to_rgb(*surface_, value); }

// The inverse of to_rgb, exact only when the surface can show the colour; otherwise the nearest
// one is taken. It needs a surface, as does resolve.
std::uint32_t Canvas::from_rgb(std::uint32_t rgb) const {
    switch (surface_->bits_per_pixel()) {
    case 32: return rgb & 0xFFFFFF;
    case 8:
        if (!surface_->color_table().empty()) return static_cast<std::uint32_t>(nearest_rgb_index(surface_->color_table(), rgb));
        return static_cast<std::uint32_t>(nearest_system_index(rgb));
    default:
        // A table longer than two could yield a higher index, so only the lowest bit is kept for a
        // 1-bit pixel.
        if (surface_->color_table().size() >= 2) return static_cast<std::uint32_t>(nearest_rgb_index(surface_->color_table(), rgb)) & 1;
        return static_cast<std::uint32_t>(mono_of_rgb(rgb));
    }
}

// Does for a run of palette indices what resolve does for one PALETTEINDEX colour, but looks the
// palette up only once. Without palette entries the result is black.
void Canvas::resolve_indices(const WORD* indices, std::size_t count, std::uint32_t* out) const {
    PaletteObject* palette = dc_palette(dc_);
    const bool system_indexed = surface_->bits_per_pixel() == 8 && surface_->color_table().empty();
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = indices[k];
        // Only a surface that uses the system palette can store a mapped slot directly. With its
        // own table the slot number would mean another colour, so the entry's colour is matched
        // instead.
        if (system_indexed && palette && palette->realized && i < palette->mapping.size()) {
            out[k] = palette->mapping[i];
            continue;
        }
        if (!palette || palette->entries.empty()) {
            out[k] = from_rgb(0u);
            continue;
        }
        // An index past the end of the palette uses entry 0.
        if (i >= palette->entries.size()) i = 0;
        const PALETTEENTRY& e = palette->entries[i];
        out[k] = from_rgb(entry_rgb(e.peRed, e.peGreen, e.peBlue));
    }
}

// Turns a COLORREF into a pixel value. On an 8-bit surface without its own table, a plain RGB(0,
// 0, 250) becomes the nearest static colour, blue (0, 0, 255) at index 252, even if a claimed slot
// holds an exact match.
std::uint32_t Canvas::resolve(COLORREF color) const {
    PaletteObject* palette = dc_palette(dc_);
    auto entry_rgb_of = [&](std::size_t i) {
        if (!palette || palette->entries.empty()) return 0u;
        if (i >= palette->entries.size()) i = 0;
        const PALETTEENTRY& e = palette->entries[i];
        return entry_rgb(e.peRed, e.peGreen, e.peBlue);
    };
    const int bpp = surface_->bits_per_pixel();
    const bool system_indexed = bpp == 8 && surface_->color_table().empty();
    if (is_palette_index(color)) {
        std::size_t i = color & 0xFFFF;
        if (system_indexed && palette && palette->realized && i < palette->mapping.size()) return palette->mapping[i];
        return from_rgb(entry_rgb_of(i));
    }
    std::uint32_t rgb = colorref_to_rgb(color & 0xFFFFFF);
    if (system_indexed) {
        if (is_palette_rgb(color) && palette && !palette->entries.empty()) {
            // The nearest entry of the selected palette, as realised.
            int best = 0, best_d = 1 << 30;
            for (std::size_t i = 0; i < palette->entries.size(); ++i) {
                int d = rgb_distance(rgb, entry_rgb_of(i));
                if (d < best_d) {
                    best_d = d;
                    best = static_cast<int>(i);
                }
            }
            if (palette->realized && static_cast<std::size_t>(best) < palette->mapping.size()) return palette->mapping[best];
            // Before it is realised the palette has no usable slot, so its chosen colour is
            // matched against the whole system palette.
            return static_cast<std::uint32_t>(nearest_system_index(entry_rgb_of(static_cast<std::size_t>(best))));
        }
        // Plain colours show as the nearest static colour; programs reach
        // the other entries through PALETTEINDEX and PALETTERGB.
        return static_cast<std::uint32_t>(nearest_static_index(rgb));
    }
    return from_rgb(rgb);
}

Paint Canvas::solid(COLORREF color, int rop2) const {
    Paint p;
    p.kind = Paint::Kind::Solid;
    p.color = resolve(color);
    p.rop2 = rop2;
    return p;
}

Paint Canvas::brush_paint(HBRUSH handle, int rop2) const {
    Paint p;
    p.rop2 = rop2;
    p.org = dc_.st.brush_org;
    BrushObject* brush = find_brush(handle);
    if (!brush) return p;
    // The stock DC brush takes its colour from the context, so it is handled before the brush's
    // own style is looked at.
    if (brush->stock && brush == find_brush(stock_object(DC_BRUSH))) return solid(dc_.st.dc_brush_color, rop2);
    switch (brush->style) {
    case BS_SOLID: return solid(brush->color, rop2);
    case BS_HATCHED:
        p.kind = Paint::Kind::Hatch;
        p.hatch = hatch_rows(brush->hatch);
        p.color = resolve(brush->color);
        // The background colour is resolved even in transparent mode; value_at then leaves the
        // gaps untouched and does not use it.
        p.bg = resolve(dc_.st.bk_color);
        p.bg_transparent = dc_.st.bk_mode == TRANSPARENT;
        return p;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        const Surface* pat = brush->pattern.get();
        // An empty pattern must stop here, since value_at divides by its width and height.
        if (!pat || pat->width() <= 0 || pat->height() <= 0) return p;
        p.kind = Paint::Kind::Pattern;
        p.pw = pat->width();
        p.ph = pat->height();
        // The whole pattern is converted to target values once, so filling only copies them. The
        // Paint therefore fits just this surface and the text, background and palette state at
        // this moment.
        p.pattern.resize(static_cast<std::size_t>(p.pw) * static_cast<std::size_t>(p.ph));
        const int target_bpp = surface_->bits_per_pixel();
        std::uint32_t mono_values[2];
        if (brush->pattern_mono) {
            // On a 1-bit target without a colour table the pattern bits are used as they are.
            // Elsewhere 0 bits take the text colour and 1 bits the background colour.
            if (target_bpp == 1 && surface_->color_table().empty()) {
                mono_values[0] = 0;
                mono_values[1] = 1;
            } else {
                mono_values[0] = resolve(dc_.st.text_color);
                mono_values[1] = resolve(dc_.st.bk_color);
            }
        }
        for (int y = 0; y < p.ph; ++y)
            for (int x = 0; x < p.pw; ++x) {
                std::uint32_t v = read_pixel(*pat, x, y);
                std::uint32_t out;
                if (brush->pattern_mono)
                    out = mono_values[v & 1];
                else if (!brush->pal_indices.empty() && pat->bits_per_pixel() == 8)
                    out = resolve(PALETTEINDEX(v < brush->pal_indices.size() ? brush->pal_indices[v] : 0));
                else if (pat->bits_per_pixel() == target_bpp && target_bpp != 32 && pat->color_table() == surface_->color_table())
                    out = v;
                else
                    out = from_rgb(surface_value_to_rgb(*pat, v));
                p.pattern[static_cast<std::size_t>(y * p.pw + x)] = out;
            }
        return p;
    }
    default: return p;  // BS_NULL
    }
}

// Fills x0 up to but not including x1 on row y. With an origin x of 100, the span 5 to 10 covers
// surface pixels 105 to 109 before clipping, and pixel 107 asks the paint for x = 7.
void Canvas::fill_span(int y, int x0, int x1, const Paint& paint) {
    if (paint.none() || x0 >= x1 || !surface_) return;
    const int ox = dc_.origin.x, oy = dc_.origin.y;
    const int sy = y + oy;
    Surface& s = *surface_;
    clip_->for_each_in_row(sy, x0 + ox, x1 + ox, [&](int a, int b) {
        // A plain solid copy needs neither the old pixels nor a value per position, so whole runs
        // are filled at once. The return leaves only the current clipped run; later runs are still
        // visited.
        if (paint.kind == Paint::Kind::Solid && paint.rop2 == R2_COPYPEN) {
            if (s.bits_per_pixel() == 32) {
                auto* row = reinterpret_cast<std::uint32_t*>(s.row(sy));
                std::fill(row + a, row + b, paint.color & 0xFFFFFFu);
                return;
            }
            if (s.bits_per_pixel() == 8) {
                std::fill(s.row(sy) + a, s.row(sy) + b, static_cast<std::uint8_t>(paint.color));
                return;
            }
        }
        for (int sx = a; sx < b; ++sx) {
            std::uint32_t p;
            if (!paint.value_at(sx - ox, y, p)) continue;
            // R2_COPYPEN ignores the destination, so the read is saved and 0 stands in for it.
            std::uint32_t d = paint.rop2 == R2_COPYPEN ? 0 : read_pixel(s, sx, sy);
            write_pixel(s, sx, sy, rop2(paint.rop2, p, d) & mask_);
        }
    });
}

// The right and bottom edges are not drawn: a rectangle from 2 to 5 fills rows 2, 3 and 4.
void Canvas::fill_rect(const RECT& r, const Paint& paint) {
    RECT n = normalized(r);
    for (int y = n.top; y < n.bottom; ++y) fill_span(y, n.left, n.right, paint);
}

void Canvas::fill_region(const Region& region, const Paint& paint) {
    for (const Band& band : region.bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const Span& s : band.spans) fill_span(y, s.left, s.right, paint);
}

// Drawn as a span one pixel wide, so clipping, origin and raster operation apply as they do to any
// fill.
void Canvas::set_pixel(int x, int y, const Paint& paint) { fill_span(y, x, x + 1, paint); }

RECT Canvas::device_clip_box() const {
    RECT b = clip_->bounds();
    // The clip region is in surface coordinates; taking the origin off gives the coordinates
    // fill_span expects.
    return RECT{b.left - dc_.origin.x, b.top - dc_.origin.y, b.right - dc_.origin.x, b.bottom - dc_.origin.y};
}

}  // namespace zw::gdi
