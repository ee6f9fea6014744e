/*
 * Carries out block transfers in order of cost: operations without a source become a plain fill,
 * equal formats at equal size are copied row by row, and the rest goes through a general pixel
 * loop. That loop first takes a converted snapshot of the source, then builds one destination row
 * at a time from it and finally writes that row through the clip with the raster operation.
 * ValueConverter chooses its rule once, when constructed, and its answer to identity() helps
 * decide whether the fast copy may run. It keeps references to canvas and source, so both must
 * outlive it.
 */
#include "blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "color.h"
#include "pixels.h"
#include "rop.h"

namespace zw::gdi {

ValueConverter::ValueConverter(Canvas& dest, const Surface& source, std::uint32_t source_bk, bool from_dib)
    : dest_(dest), source_(source) {
    const Surface& d = dest.surface();
    const Surface& s = source;
    const bool s_mono = s.bits_per_pixel() == 1 && s.color_table().empty();
    const bool d_mono = d.bits_per_pixel() == 1 && d.color_table().empty();
    // The order of these tests matters. Equal formats need no conversion even for a DIB, and
    // from_dib must be tested before the monochrome cases, which depend on DC colours.
    if (s.bits_per_pixel() == d.bits_per_pixel() && s.color_table() == d.color_table()) {
        mode_ = Mode::Identity;
    } else if (from_dib) {
        mode_ = Mode::ViaRgb;
    } else if (s_mono && !d_mono) {
        mode_ = Mode::MonoToColor;
        // The colours are resolved now, so a later change of the DC's text or background colour
        // does not reach this converter.
        mono_[0] = dest.resolve(dest.dc().st.text_color);
        mono_[1] = dest.resolve(dest.dc().st.bk_color);
    } else if (d_mono && !s_mono) {
        mode_ = Mode::ColorToMono;
        source_bk_ = source_bk;
    } else {
        mode_ = Mode::ViaRgb;
    }
}

std::uint32_t ValueConverter::operator()(std::uint32_t v) {
    switch (mode_) {
    case Mode::Identity: return v;
    case Mode::MonoToColor: return mono_[v & 1];
    case Mode::ColorToMono: return v == source_bk_ ? 1u : 0u;
    case Mode::ViaRgb:
        if (source_.bits_per_pixel() <= 8) {
            // The table is filled on first use and not rebuilt, so the source's colours must stay
            // fixed for the life of the converter. An 8-bit source fills 256 entries, a 1-bit
            // source 2.
            if (!table_ready_) {
                int n = source_.bits_per_pixel() == 8 ? 256 : 2;
                for (int i = 0; i < n; ++i) table_[i] = dest_.from_rgb(surface_value_to_rgb(source_, static_cast<std::uint32_t>(i)));
                table_ready_ = true;
            }
            return table_[v & 0xFF];
        }
        // Deeper sources have too many values for a table, so only the last conversion is kept,
        // which pays off in runs of one colour.
        if (v != last_in_) {
            last_in_ = v;
            last_out_ = dest_.from_rgb(surface_value_to_rgb(source_, v));
        }
        return last_out_;
    }
    return v;
}

namespace {

struct Axis {
    // For each destination index: the first source index and one past the
    // last one it covers.
    std::vector<int> from, to;
};

// Maps each destination index to a range of source indices, computed in long long so the product
// cannot overflow. Shrinking 8 to 3 gives [0,2), [2,5), [5,8).
Axis make_axis(int dest_size, int source_size, bool flip) {
    Axis a;
    a.from.resize(static_cast<std::size_t>(dest_size));
    a.to.resize(static_cast<std::size_t>(dest_size));
    for (int i = 0; i < dest_size; ++i) {
        int k = flip ? dest_size - 1 - i : i;
        long long f = static_cast<long long>(k) * source_size / dest_size;
        long long t = static_cast<long long>(k + 1) * source_size / dest_size;
        // When enlarging, a range can come out empty and is widened to one source pixel.
        // Stretching 2 to 4 gives 0, 0, 1, 1 as the first indices. f is below source_size, so the
        // widened end stays in range.
        if (t <= f) t = f + 1;
        a.from[static_cast<std::size_t>(i)] = static_cast<int>(f);
        a.to[static_cast<std::size_t>(i)] = static_cast<int>(t);
    }
    return a;
}

// Only the surfaces are compared, not the rectangles. A true result without real overlap merely
// changes the row order.
bool same_surface_overlap(const BlitRequest& r) { return r.source == &r.dest->surface(); }

// 1:1 copy of the same pixel format, no raster operation but SRCCOPY.
bool try_fast_copy(const BlitRequest& r, int dx, int dy, int w, int h, int sx, int sy) {
    Canvas& dst = *r.dest;
    Surface& ds = dst.surface();
    const Surface& ss = *r.source;
    // Pixels are moved as whole bytes below, which cannot work for 1-bit surfaces, where eight
    // pixels share a byte.
    if (ds.bits_per_pixel() != ss.bits_per_pixel() || ds.bits_per_pixel() == 1) return false;
    if (ds.color_table() != ss.color_table()) return false;
    const int bytes = ds.bits_per_pixel() / 8;
    const POINT dorg = dst.origin(), sorg = r.source_origin;
    // The distance from a destination pixel to its source pixel, in surface coordinates.
    const int shift_x = (sx + sorg.x) - (dx + dorg.x), shift_y = (sy + sorg.y) - (dy + dorg.y);
    // Rows in an order that never overwrites a source row before it is read.
    const bool upwards = same_surface_overlap(r) && shift_y < 0;
    for (int k = 0; k < h; ++k) {
        const int y = upwards ? dy + h - 1 - k : dy + k;
        int dsy = y + dorg.y;
        int ssy = dsy + shift_y;
        if (ssy < 0 || ssy >= ss.height()) continue;
        dst.clip().for_each_in_row(dsy, dx + dorg.x, dx + dorg.x + w, [&](int a, int b) {
            int sa = a + shift_x, sb = b + shift_x;
            // Parts that fall outside the source are cut from both ranges, leaving those
            // destination pixels untouched. With a shift_x of -3 and a of 1, sa is -2, so a
            // becomes 3 and sa 0.
            if (sa < 0) {
                a -= sa;
                sa = 0;
            }
            if (sb > ss.width()) {
                b -= sb - ss.width();
                sb = ss.width();
            }
            if (a >= b) return;
            // memmove is needed because source and destination bytes can overlap when both lie on
            // the same row of one surface.
            std::memmove(ds.row(dsy) + a * bytes, ss.row(ssy) + sa * bytes, static_cast<std::size_t>(b - a) * bytes);
        });
    }
    return true;
}

}  // namespace

void blit(const BlitRequest& r) {
    Canvas& dst = *r.dest;
    if (!dst.ok()) return;
    int dw = r.width, dh = r.height;
    if (dw == 0 || dh == 0) return;
    // A negative extent mirrors, the rectangle then running back from and
    // including x (so x = right - 1 with -width covers [right - width, right)).
    int dx = dw < 0 ? r.x + dw + 1 : r.x;
    int dy = dh < 0 ? r.y + dh + 1 : r.y;
    int adw = dw < 0 ? -dw : dw, adh = dh < 0 ? -dh : dh;

    const bool uses_source = rop3_uses_source(r.rop) || (r.mask && rop3_uses_source(r.back_rop)) || r.transparent_rgb;
    const bool uses_pattern = rop3_uses_pattern(r.rop) || (r.mask && rop3_uses_pattern(r.back_rop));
    Paint pattern;
    if (uses_pattern) pattern = dst.brush_paint(R2_COPYPEN);
    if (uses_pattern && pattern.none() && !uses_source && !r.mask) return;  // a null brush paints nothing

    if (!uses_source) {
        Paint p = uses_pattern ? pattern : Paint{};
        if (!uses_pattern) p.kind = Paint::Kind::Solid;
        p.rop2 = rop2_of_rop3(r.rop);
        // Without a source nothing is mirrored: the rectangle is just normalised.
        dst.fill_rect(normalized(RECT{r.x, r.y, r.x + dw, r.y + dh}), p);
        return;
    }
    if (!r.source || !r.convert) return;
    int sw = r.swidth, sh = r.sheight;
    if (sw == 0 || sh == 0) return;
    int sx = sw < 0 ? r.sx + sw + 1 : r.sx;
    int sy = sh < 0 ? r.sy + sh + 1 : r.sy;
    int asw = sw < 0 ? -sw : sw, ash = sh < 0 ? -sh : sh;
    // Only differing signs mirror the picture; two negative extents cancel out.
    bool flip_x = (dw < 0) != (sw < 0);
    bool flip_y = (dh < 0) != (sh < 0);

    ValueConverter& convert = *r.convert;
    // The stretch mode need not be tested, because at equal sizes each destination pixel covers
    // exactly one source pixel.
    if (!r.mask && !r.transparent_rgb && r.rop == 0xCC && !flip_x && !flip_y && asw == adw && ash == adh &&
        convert.identity() && try_fast_copy(r, dx, dy, adw, adh, sx, sy))
        return;

    const Surface& ss = *r.source;
    Surface& ds = dst.surface();
    const POINT sorg = r.source_origin, dorg = dst.origin();
    Axis ax = make_axis(adw, asw, flip_x);
    Axis ay = make_axis(adh, ash, flip_y);
    const bool combine = r.stretch_mode != COLORONCOLOR;
    const std::uint32_t mask = dst.mask();

    // A snapshot of the source area, converted to destination values, so
    // that overlapping copies on one surface read the original pixels.
    const int ssx0 = sx + sorg.x, ssy0 = sy + sorg.y;
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(asw));
    std::vector<std::uint32_t> values(static_cast<std::size_t>(asw) * static_cast<std::size_t>(ash));
    // Stays 0 for pixels outside the source surface and for transparent ones. Such pixels take no
    // part in stretching and, if nothing else covers a destination pixel, leave it unchanged.
    std::vector<std::uint8_t> present(values.size(), 0);
    std::vector<std::uint32_t> rgbs;
    // Averages are written directly as rgb values, which is why a 32-bit destination is required.
    // At other depths this mode keeps the first present pixel of each block.
    const bool halftone = r.stretch_mode == HALFTONE && ds.bits_per_pixel() == 32;
    if (halftone) rgbs.resize(values.size());
    for (int j = 0; j < ash; ++j) {
        int yy = ssy0 + j;
        if (yy < 0 || yy >= ss.height()) continue;
        int x0 = std::max(0, ssx0), x1 = std::min(ss.width(), ssx0 + asw);
        if (x0 >= x1) continue;
        read_row(ss, yy, x0, x1 - x0, raw.data());
        for (int x = x0; x < x1; ++x) {
            // raw begins at the clipped x0, but values begins at the unclipped ssx0. With ssx0 of
            // -2, surface column 0 is raw[0] and column 2 of the snapshot.
            std::uint32_t v = raw[static_cast<std::size_t>(x - x0)];
            std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(asw) + static_cast<std::size_t>(x - ssx0);
            if (r.transparent_rgb && surface_value_to_rgb(ss, v) == *r.transparent_rgb) continue;
            values[k] = convert(v);
            if (halftone) rgbs[k] = surface_value_to_rgb(ss, v);
            present[k] = 1;
        }
    }

    std::vector<std::uint32_t> row_values(static_cast<std::size_t>(adw));
    std::vector<std::uint8_t> row_present(static_cast<std::size_t>(adw));
    const std::uint8_t fg = r.rop, bg = r.back_rop;
    for (int j = 0; j < adh; ++j) {
        int y = dy + j;
        // COLORONCOLOR samples only the first source row and column of each range; the other modes
        // look at the whole block.
        int ya = ay.from[static_cast<std::size_t>(j)], yb = combine ? ay.to[static_cast<std::size_t>(j)] : ya + 1;
        for (int i = 0; i < adw; ++i) {
            int xa = ax.from[static_cast<std::size_t>(i)], xb = combine ? ax.to[static_cast<std::size_t>(i)] : xa + 1;
            bool any = false;
            std::uint32_t acc = 0;
            unsigned long long sr = 0, sg = 0, sb = 0, n = 0;
            for (int yy = ya; yy < yb; ++yy)
                for (int xx = xa; xx < xb; ++xx) {
                    std::size_t k = static_cast<std::size_t>(yy) * static_cast<std::size_t>(asw) + static_cast<std::size_t>(xx);
                    if (!present[k]) continue;
                    std::uint32_t v = values[k];
                    // The first present pixel starts the result, so missing ones cannot pull an
                    // AND or OR towards a false value.
                    if (!any) {
                        acc = v;
                        any = true;
                    } else if (r.stretch_mode == BLACKONWHITE) {
                        acc &= v;
                    } else if (r.stretch_mode == WHITEONBLACK) {
                        acc |= v;
                    }
                    if (halftone) {
                        std::uint32_t c = rgbs[k];
                        sr += (c >> 16) & 0xFF;
                        sg += (c >> 8) & 0xFF;
                        sb += c & 0xFF;
                        ++n;
                    }
                }
            // Adding n / 2 rounds to nearest: channel values 10 and 13 give (23 + 1) / 2 = 12.
            // Transparent pixels are not in n, and a single pixel keeps its converted value.
            if (halftone && n > 1)
                acc = static_cast<std::uint32_t>(((sr + n / 2) / n) << 16 | ((sg + n / 2) / n) << 8 | ((sb + n / 2) / n));
            row_values[static_cast<std::size_t>(i)] = acc;
            row_present[static_cast<std::size_t>(i)] = any ? 1 : 0;
        }
        int dsy = y + dorg.y;
        dst.clip().for_each_in_row(dsy, dx + dorg.x, dx + dorg.x + adw, [&](int a, int b) {
            for (int sxp = a; sxp < b; ++sxp) {
                // Turns the surface column back into an index into the row buffers, which start at
                // dx.
                int i = sxp - dorg.x - dx;
                if (!row_present[static_cast<std::size_t>(i)]) continue;
                std::uint8_t op = fg;
                if (r.mask) {
                    // The mask is indexed by destination position, so it is neither stretched nor
                    // mirrored with the source. Positions outside it count as 0 and select
                    // back_rop.
                    int mxp = r.mx + i, myp = r.my + j;
                    bool bit = mxp >= 0 && myp >= 0 && mxp < r.mask->width() && myp < r.mask->height() &&
                               read_pixel(*r.mask, mxp, myp) != 0;
                    op = bit ? fg : bg;
                }
                std::uint32_t s = row_values[static_cast<std::size_t>(i)];
                // A plain copy does not depend on the destination, so reading it back is skipped.
                if (op == 0xCC) {
                    write_pixel(ds, sxp, dsy, s & mask);
                    continue;
                }
                std::uint32_t p = 0;
                // The pattern is looked up in device coordinates, without the origin, so it stays
                // aligned to the DC wherever that lies on the surface.
                if (uses_pattern) pattern.value_at(sxp - dorg.x, y, p);
                std::uint32_t d = read_pixel(ds, sxp, dsy);
                write_pixel(ds, sxp, dsy, rop3(op, p, s, d) & mask);
            }
        });
    }
}

}  // namespace zw::gdi
