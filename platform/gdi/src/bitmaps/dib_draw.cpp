/*
 * Draws a rectangle of a DIB onto a canvas, with scaling, mirroring and clipping. RLE pictures are
 * first expanded to plain 8-bit rows, so that the later steps work on uncompressed data. Plain
 * copies then go straight from the DIB rows to the destination surface, unless they shrink in a
 * mode other than COLORONCOLOR; the rest is turned into a 32-bit surface and handed to the
 * blitter. On the direct route indexed pixels pass through a 256-entry table of destination
 * values, built once per call.
 */
#include "dib_draw.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "blit.h"
#include "color.h"
#include "pixels.h"

namespace zw::gdi {

// Entries that the DIB does not supply stay 0, so an 8-bit pixel can index the table without a
// bounds check. Palette indices, when present, win over colours.
void dib_color_lut(Canvas& dest, const DibInfo& info, std::uint32_t lut[256]) {
    std::fill(lut, lut + 256, 0u);
    if (!info.pal_indices.empty()) {
        dest.resolve_indices(info.pal_indices.data(), std::min<std::size_t>(info.pal_indices.size(), 256), lut);
        return;
    }
    const bool system_indexed = dest.bpp() == 8 && dest.surface().color_table().empty();
    for (std::size_t i = 0; i < info.colors.size() && i < 256; ++i) {
        // On a palette device the colours match the DC's logical palette.
        lut[i] = system_indexed ? dest.resolve(PALETTERGB(0, 0, 0) | rgb_to_colorref(info.colors[i])) : dest.from_rgb(info.colors[i]);
    }
}

namespace {

// Fills a top-down 32-bit surface with the rgb values of a DIB's rows.
Surface dib_to_surface(const DibInfo& info, const std::uint8_t* bits, int x, int top, int w, int h) {
    Surface s(w, h, 32);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    for (int r = 0; r < h; ++r) {
        int sr = top + r;
        if (sr < 0 || sr >= info.height) continue;
        // Asking for columns -2 to 2 reads only 0 to 2 and writes them at 2 to 4, so the pixels
        // keep their place in the surface.
        int x0 = std::max(0, x), x1 = std::min(info.width, x + w);
        if (x0 >= x1) continue;
        dib_row_rgb(info, dib_row(info, bits, sr), x0, x1 - x0, row.data());
        write_row(s, r, x0 - x, x1 - x0, row.data());
    }
    return s;
}

}  // namespace

void draw_dib(Canvas& dest, const DibInfo& in, const std::uint8_t* bits, const DibDraw& d) {
    if (!dest.ok() || d.width == 0 || d.height == 0 || d.swidth == 0 || d.sheight == 0) return;
    DibInfo info = in;
    // Declared out here because bits may point into it until the end of the call.
    std::vector<std::uint8_t> expanded;
    if (info.compression == BI_RLE8 || info.compression == BI_RLE4) {
        decode_rle(bits, info.compressed_bytes ? info.compressed_bytes : info.image_bytes, info.bpp, info.width,
                   info.height, false, expanded);
        // Describes what the decoder wrote: one byte per pixel, top row first, no padding. The row
        // lookups below depend on it.
        info.bpp = 8;
        info.compression = BI_RGB;
        info.top_down = true;
        info.stride = static_cast<std::size_t>(info.width);
        bits = expanded.data();
    }

    const int adw = std::abs(d.width), adh = std::abs(d.height);
    const int asw = std::abs(d.swidth), ash = std::abs(d.sheight);
    // A negative extent runs left from x, including x itself: x 10 and width -4 cover 7 to 10, so
    // dx is 7.
    const int dx = d.width < 0 ? d.x + d.width + 1 : d.x;
    const int dy = d.height < 0 ? d.y + d.height + 1 : d.y;
    const int sx = d.swidth < 0 ? d.sx + d.swidth + 1 : d.sx;
    const int stop = d.sheight < 0 ? d.stop + d.sheight + 1 : d.stop;
    // Two negative extents cancel out.
    const bool flip_x = (d.width < 0) != (d.swidth < 0);
    const bool flip_y = (d.height < 0) != (d.sheight < 0);
    // One axis is enough: 100x50 drawn at 200x40 counts as shrinking.
    const bool shrinking = asw > adw || ash > adh;
    const bool direct = d.rop == 0xCC && (d.stretch_mode == COLORONCOLOR || !shrinking);

    if (!direct) {
        Surface src = dib_to_surface(info, bits, sx, stop, asw, ash);
        ValueConverter convert(dest, src, 0, true);
        BlitRequest req;
        req.dest = &dest;
        req.x = d.x;
        req.y = d.y;
        req.width = d.width;
        req.height = d.height;
        req.source = &src;
        req.convert = &convert;
        // The surface holds just the source rectangle, so a mirrored source begins at its last
        // column: swidth -5 starts at 4.
        req.sx = d.swidth < 0 ? asw - 1 : 0;
        req.sy = d.sheight < 0 ? ash - 1 : 0;
        req.swidth = d.swidth;
        req.sheight = d.sheight;
        req.rop = d.rop;
        req.stretch_mode = d.stretch_mode;
        blit(req);
        return;
    }

    // Which source column and row each destination pixel shows.
    std::vector<int> cols(static_cast<std::size_t>(adw));
    // Three source columns on six destination ones give 0, 0, 1, 1, 2, 2, or the reverse when
    // flipped. The wide product keeps large extents from overflowing.
    for (int i = 0; i < adw; ++i) {
        int k = flip_x ? adw - 1 - i : i;
        cols[static_cast<std::size_t>(i)] = sx + static_cast<int>(static_cast<long long>(k) * asw / adw);
    }
    const bool indexed = info.bpp <= 8;
    std::uint32_t lut[256];
    if (indexed) dib_color_lut(dest, info, lut);
    const bool to32 = dest.bpp() == 32;
    const bool unit_x = asw == adw && !flip_x;
    Surface& ds = dest.surface();
    const POINT org = dest.origin();
    std::unordered_map<std::uint32_t, std::uint32_t> nearest;  // colour matches onto an indexed target

    const RECT clip_box = dest.device_clip_box();
    // The clip box is compared without the origin, whereas sy and the clip rows below include it.
    const int j0 = std::max(0, clip_box.top - dy), j1 = std::min(adh, clip_box.bottom - dy);
    for (int j = j0; j < j1; ++j) {
        int k = flip_y ? adh - 1 - j : j;
        int sr = stop + static_cast<int>(static_cast<long long>(k) * ash / adh);
        if (sr < 0 || sr >= info.height) continue;
        const std::uint8_t* row = dib_row(info, bits, sr);
        const int sy = dy + j + org.y;
        dest.clip().for_each_in_row(sy, dx + org.x, dx + org.x + adw, [&](int a, int b) {
            // Back to indexes into cols. Its values run in one direction, so trimming both ends
            // leaves no outside column in between.
            int i0 = a - org.x - dx, i1 = b - org.x - dx;
            // Columns outside the picture are left alone.
            while (i0 < i1 && (cols[static_cast<std::size_t>(i0)] < 0 || cols[static_cast<std::size_t>(i0)] >= info.width)) ++i0;
            while (i1 > i0 && (cols[static_cast<std::size_t>(i1 - 1)] < 0 || cols[static_cast<std::size_t>(i1 - 1)] >= info.width)) --i1;
            if (i0 >= i1) return;
            const int base = dx + org.x;
            if (to32) {
                auto* out = reinterpret_cast<std::uint32_t*>(ds.row(sy)) + base;
                if (indexed && info.bpp == 8) {
                    if (unit_x) {
                        // Shifted so that src[i] is the pixel for column i: with i0 3 and cols[3]
                        // 8, src is row + 5 and src[3] reads row[8].
                        const std::uint8_t* src = row + cols[static_cast<std::size_t>(i0)] - i0;
                        for (int i = i0; i < i1; ++i) out[i] = lut[src[i]];
                    } else {
                        for (int i = i0; i < i1; ++i) out[i] = lut[row[cols[static_cast<std::size_t>(i)]]];
                    }
                } else if (indexed) {
                    for (int i = i0; i < i1; ++i) out[i] = lut[dib_index(row, info.bpp, cols[static_cast<std::size_t>(i)])];
                } else if (unit_x) {
                    dib_row_rgb(info, row, cols[static_cast<std::size_t>(i0)], i1 - i0, out + i0);
                } else {
                    for (int i = i0; i < i1; ++i) dib_row_rgb(info, row, cols[static_cast<std::size_t>(i)], 1, out + i);
                }
                return;
            }
            if (dest.bpp() == 8 && indexed && info.bpp == 8) {
                std::uint8_t* out = ds.row(sy) + base;
                if (unit_x) {
                    const std::uint8_t* src = row + cols[static_cast<std::size_t>(i0)] - i0;
                    for (int i = i0; i < i1; ++i) out[i] = static_cast<std::uint8_t>(lut[src[i]]);
                } else {
                    for (int i = i0; i < i1; ++i)
                        out[i] = static_cast<std::uint8_t>(lut[row[cols[static_cast<std::size_t>(i)]]]);
                }
                return;
            }
            // Handles the remaining pairs, such as a 4-bit or 24-bit picture on an 8-bit
            // destination, one pixel at a time.
            for (int i = i0; i < i1; ++i) {
                int c = cols[static_cast<std::size_t>(i)];
                std::uint32_t v;
                if (indexed) {
                    v = lut[dib_index(row, info.bpp, c)];
                } else {
                    std::uint32_t px;
                    dib_row_rgb(info, row, c, 1, &px);
                    auto it = nearest.find(px);
                    // Each distinct colour is matched once per call, then reused.
                    if (it == nearest.end()) it = nearest.emplace(px, dest.from_rgb(px)).first;
                    v = it->second;
                }
                write_pixel(ds, base + i, sy, v);
            }
        });
    }
}

}  // namespace zw::gdi
