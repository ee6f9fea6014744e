// The lens picture. The two layers of the lens are the same crop of the
// image seen through two tables: the record's outside the disc, the local
// stretch inside it. So the region is cropped once, into a buffer kept for
// the loupe's life, and each pixel is looked up in the table of its side of
// the disc straight into one picture, drawn onto the loupe bitmap in one
// call. Everything a move does not change (the disc's spans, the record's
// table, the index maps of the crop, the DC holding the bitmap) is kept
// from one move to the next, so that a move allocates nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/image_view.h"
#include "dibkit/index_map.h"
#include "dibkit/palette_tables.h"
#include "dibkit/pixel_ops.h"
#include "locked_image.h"
#include "loupe.h"
#include "loupe_lens.h"
#include "packed_dib.h"
#include "viewer.h"
#include "win/gdi.h"
#include "workstation_context.h"

namespace {

using Table = std::array<BYTE, 256>;

// What the record's table and the layers' colours depend on.
struct Look {
    HGLOBAL image{};
    int kind = -1, contrast = 0, brightness = 0, flags = 0, gamma = 0;
    bool palette_screen = false;
    bool operator==(const Look&) const = default;
};

// One axis of a crop: which source pixel each target pixel takes (before
// the source start is added), kept for the lengths it was made for.
struct AxisMap {
    std::vector<std::int32_t> map;
    std::int64_t source = -1, target = -1;
    const std::int32_t* get(std::int64_t source_length, std::int64_t target_length) {
        if (source_length != source || target_length != target) {
            map.resize(static_cast<std::size_t>(target_length));
            dibkit::build_index_map(map, source_length);
            for (auto& m : map) m = static_cast<std::int32_t>(std::min<std::int64_t>(m, source_length - 1));
            source = source_length;
            target = target_length;
        }
        return map.data();
    }
};

// A packed-bitmap header with room for 256 colours or palette indexes.
struct Header {
    BITMAPINFOHEADER h{};
    std::array<RGBQUAD, 256> colours{};
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

struct Lens {
    // The DC holding the loupe bitmap, and what it held before.
    HDC memory{};
    HBITMAP held{};
    HGDIOBJ previous{};
    HPALETTE previous_palette{};
    bool palette_selected = false;
    int palette_kind = -1;

    // While a loupe is held the DC and the record's table are kept.
    bool held_press = false;
    int screen_bits = 0;
    // The sizes the loupe bitmap and the context's mask were last made for.
    SIZE bitmap{0, 0}, mask{0, 0};

    int width = 0, height = 0;
    // Per row (storage order) the columns [first, last) inside the disc.
    std::vector<std::pair<int, int>> disc;

    // The cropped region, rows in storage order, 8 or 24 bits.
    std::vector<std::uint8_t> region;
    int region_bytes = 0;
    std::size_t region_stride = 0;
    AxisMap columns, rows;

    // The record's table as colours (or palette indexes) outside the disc,
    // and the table the local stretch starts from.
    Look look;
    std::array<std::uint32_t, 256> outer{};
    std::array<std::uint8_t, 256> outer8{}; // palette indexes fit a byte
    Table stretch_base{};

    // The picture drawn onto the bitmap: 32-bit colours, or 8-bit palette
    // indexes on a palette screen, or the 24-bit region as it is.
    Header header;
    std::vector<std::uint32_t> picture32;
    std::vector<std::uint8_t> picture8;
    const void* bits = nullptr;
    UINT usage = DIB_RGB_COLORS;
    int kind = 0;
    bool stale = false; // the picture is not on the bitmap yet

    // The DC the picture is drawn onto straight, with the palette it had.
    HDC target{};
    HPALETTE target_previous{};
    int target_kind = -1;
};
Lens g_lens;

Table identity() {
    Table t;
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    return t;
}

SIZE bitmap_size(HBITMAP bitmap) {
    BITMAP b{};
    if (!bitmap || !GetObject(bitmap, sizeof b, &b)) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

void release_memory_dc() {
    if (!g_lens.memory) return;
    if (g_lens.palette_selected) SelectPalette(g_lens.memory, g_lens.previous_palette, FALSE);
    if (g_lens.previous) SelectObject(g_lens.memory, g_lens.previous);
    DeleteDC(g_lens.memory);
    g_lens.memory = HDC();
    g_lens.held = HBITMAP();
    g_lens.bitmap = SIZE{0, 0};
    g_lens.bits = nullptr;
    g_lens.stale = false;
    g_lens.previous = HGDIOBJ();
    g_lens.previous_palette = HPALETTE();
    g_lens.palette_selected = false;
    g_lens.palette_kind = -1;
}

// The loupe bitmap of the size, selected into the kept DC.
HDC bitmap_dc(HDC dc, int width, int height) {
    HBITMAP bitmap = Context->loupeBitmap;
    if (g_lens.memory && g_lens.held == bitmap && g_lens.bitmap.cx == width &&
        g_lens.bitmap.cy == height)
        return g_lens.memory;
    const SIZE size = bitmap_size(bitmap);
    if (!bitmap || size.cx != width || size.cy != height) {
        release_memory_dc();
        if (bitmap) DeleteObject(bitmap);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        Context->loupeBitmap = bitmap;
        if (!bitmap) return HDC();
    }
    if (g_lens.memory && g_lens.held == bitmap) return g_lens.memory;
    release_memory_dc();
    g_lens.memory = CreateCompatibleDC(dc);
    if (!g_lens.memory) return HDC();
    g_lens.previous = SelectObject(g_lens.memory, bitmap);
    g_lens.held = bitmap;
    g_lens.bitmap = SIZE{width, height};
    SetStretchBltMode(g_lens.memory, COLORONCOLOR);
    return g_lens.memory;
}

void select_palette(int kind) {
    if (g_lens.palette_kind == kind) return;
    const HPALETTE old = SelectAppPalette(g_lens.memory, kind);
    if (!g_lens.palette_selected) {
        g_lens.previous_palette = old;
        g_lens.palette_selected = true;
    }
    RealizePalette(g_lens.memory);
    g_lens.palette_kind = kind;
}

// The disc mask, kept in the context as the loupe's own record of it.
void keep_mask(int width, int height) {
    if (g_lens.held_press && g_lens.mask.cx == width && g_lens.mask.cy == height &&
        HGLOBAL(Context->loupeMask))
        return;
    LONG w = 0, h = 0;
    WORD bits = 0;
    HGLOBAL mask = Context->loupeMask;
    if (mask && GetDibSize(mask, &w, &h, &bits) && w == width && h == height) {
        g_lens.mask = SIZE{width, height};
        return;
    }
    if (mask) GlobalFree(mask);
    Context->loupeMask = HGLOBAL();
    mask = NewDib(width, height, 8);
    if (!mask) return;
    if (auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(mask))) {
        const std::size_t stride = packed_dib::row_stride(width, 8);
        std::uint8_t* bits8 = packed_dib::bits(header);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits8[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] =
                    InsideLoupeDisc(x, y, width, height) ? 0 : 255;
        GlobalUnlock(mask);
    }
    Context->loupeMask = mask;
    g_lens.mask = SIZE{width, height};
}

void size_lens(int width, int height) {
    if (g_lens.width == width && g_lens.height == height) return;
    g_lens.width = width;
    g_lens.height = height;
    g_lens.disc.assign(static_cast<std::size_t>(height), {0, 0});
    for (int y = 0; y < height; ++y) {
        int first = 0;
        while (first < width && !InsideLoupeDisc(first, y, width, height)) ++first;
        int last = first;
        while (last < width && InsideLoupeDisc(last, y, width, height)) ++last;
        g_lens.disc[static_cast<std::size_t>(y)] = {first, last};
    }
    g_lens.picture32.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    g_lens.picture8.assign(packed_dib::row_stride(width, 8) * static_cast<std::size_t>(height), 0);
}

// One axis of a crop rectangle clamped as the toolkit's crop clamps it.
void clamp_source_axis(std::int64_t& start, std::int64_t& size, std::int64_t length) {
    if (start < 0) start = 0;
    if (start >= length) start = length - size - 1;
    if (start < 0) start = 0;
    if (start + size > length) size = length - start;
    if (size < 0) size = 0;
}
void clamp_target_axis(std::int64_t& start, std::int64_t& size, std::int64_t length) {
    if (start < 0) start = 0;
    if (start + size > length) size = length - start;
    if (size < 0) size = 0;
}

// The toolkit's nearest-neighbour crop into the kept region buffer, with
// index maps kept between moves.
void crop_into(dibkit::ConstImageView source, std::int64_t x0, std::int64_t y0, std::int64_t w,
               std::int64_t h, std::int64_t tx, std::int64_t ty, std::int64_t tw, std::int64_t th) {
    const int bytes = g_lens.region_bytes;
    clamp_source_axis(x0, w, source.width);
    clamp_source_axis(y0, h, source.height);
    clamp_target_axis(tx, tw, g_lens.width);
    clamp_target_axis(ty, th, g_lens.height);
    if (w == 0 || h == 0 || tw == 0 || th == 0) return;
    const std::int32_t* columns = g_lens.columns.get(w, tw);
    const std::int32_t* rows = g_lens.rows.get(h, th);
    const std::size_t row_bytes = static_cast<std::size_t>(tw) * static_cast<std::size_t>(bytes);
    std::uint8_t* target = g_lens.region.data();
    const std::size_t stride = g_lens.region_stride;
    for (std::int64_t r = 0; r < th; ++r) {
        std::uint8_t* out = target + static_cast<std::size_t>(ty + r) * stride + static_cast<std::size_t>(tx * bytes);
        if (r > 0 && rows[r] == rows[r - 1]) {
            std::memcpy(out, out - stride, row_bytes);
            continue;
        }
        const std::uint8_t* in = source.row(y0 + rows[r]) + x0 * bytes;
        if (tw == w) {
            std::memcpy(out, in, row_bytes);
        } else if (bytes == 1) {
            for (std::int64_t c = 0; c < tw; ++c) out[c] = in[columns[c]];
        } else {
            for (std::int64_t c = 0; c < tw; ++c)
                std::memcpy(out + c * 3, in + static_cast<std::ptrdiff_t>(columns[c]) * 3, 3);
        }
    }
}

// The colour (0x00RRGGBB) or palette index of a table entry, as the pane's
// own drawing gives it.
std::uint32_t colour_of(int value, int level, const Look& look) {
    if (look.palette_screen) {
        static constexpr std::array<int, 4> kBase = {0, 64, 0, 128};
        return look.kind == 2 ? static_cast<std::uint32_t>(level)
                              : static_cast<std::uint32_t>(
                                    value * 64 / 256 + kBase[static_cast<std::size_t>(std::clamp(look.kind, 0, 3))]);
    }
    const auto v = static_cast<std::uint32_t>(value);
    if ((look.kind == 1 || (look.flags & kFalseColourFlag)) && Context) {
        const auto& c = Context->falseColourRgb[value];
        return std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
    }
    return v << 16 | v << 8 | v;
}

void make_tables(const Look& look) {
    if (g_lens.look == look) return;
    const bool plain = look.palette_screen && (look.kind == 0 || look.kind == 2);
    const bool boost = (look.flags & kBoostFlag) != 0, negative = (look.flags & kNegativeFlag) != 0;
    Table outer = identity(), stretch = identity();
    if (!plain) {
        ApplyGammaToLut(outer.data(), look.gamma);
        if (look.flags & kEqualiseFlag) EqualizeLut(look.image, outer.data());
        AdjustLut(outer.data(), boost, negative, look.contrast, look.brightness);
        ApplyGammaToLut(stretch.data(), 100);
        AdjustLut(stretch.data(), boost, negative, look.contrast, look.brightness);
    }
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = colour_of(outer[static_cast<std::size_t>(i)], i, look);
        g_lens.outer[static_cast<std::size_t>(i)] = c;
        g_lens.outer8[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c);
    }
    g_lens.stretch_base = stretch;
    g_lens.look = look;
}

void flush_picture() {
    if (!g_lens.stale || !g_lens.memory || !g_lens.bits) return;
    StretchDIBits(g_lens.memory, 0, 0, g_lens.width, g_lens.height, 0, 0, g_lens.width,
                  g_lens.height, g_lens.bits, g_lens.header.info(), g_lens.usage, SRCCOPY);
    g_lens.stale = false;
}

void restore_target_palette() {
    if (g_lens.target) SelectPalette(g_lens.target, g_lens.target_previous, FALSE);
    g_lens.target = HDC();
    g_lens.target_previous = HPALETTE();
    g_lens.target_kind = -1;
}

template <class Pixel>
void compose(Pixel* picture, std::size_t stride, const Pixel* outer, const Pixel* inner) {
    const int w = g_lens.width;
    for (int y = 0; y < g_lens.height; ++y) {
        const std::uint8_t* in = g_lens.region.data() + static_cast<std::size_t>(y) * g_lens.region_stride;
        Pixel* out = picture + static_cast<std::size_t>(y) * stride;
        const auto [first, last] = g_lens.disc[static_cast<std::size_t>(y)];
        for (int x = 0; x < first; ++x) out[x] = outer[in[x]];
        for (int x = first; x < last; ++x) out[x] = inner[in[x]];
        for (int x = last; x < w; ++x) out[x] = outer[in[x]];
    }
}

} // namespace

HBITMAP RenderLoupe(HDC dc, int displayKind, int contrast, int brightness, int flags, int gamma,
                    HGLOBAL image, int sourceLeft, int sourceBottomRow, int sourceWidth,
                    int sourceHeight, int width, int height) {
    if (!Context || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return HBITMAP();
    LockedImage locked(image);
    if (!locked) return HBITMAP();
    const BITMAPINFOHEADER& ih = *locked.header();
    const int depth = ih.biBitCount;
    const LONG iw = ih.biWidth, iheight = ih.biHeight;
    if ((depth != 8 && depth != 24) || iw <= 0 || iheight <= 0) return HBITMAP();
    const HDC memory = bitmap_dc(dc, width, height);
    if (!memory) return HBITMAP();
    keep_mask(width, height);
    size_lens(width, height);

    // The region, cropped once; what lies beyond the image stays 0.
    const int bytes = depth / 8;
    const std::size_t stride = packed_dib::row_stride(width, static_cast<unsigned>(depth));
    g_lens.region_bytes = bytes;
    g_lens.region_stride = stride;
    g_lens.region.resize(stride * static_cast<std::size_t>(height));
    const auto source = dibkit::make_view(static_cast<const std::uint8_t*>(locked.bits()), iw,
                                          iheight, bytes);
    const bool partial = sourceLeft < 0 || sourceBottomRow < 0 ||
                         std::int64_t{sourceLeft} + sourceWidth > iw ||
                         std::int64_t{sourceBottomRow} + sourceHeight > iheight;
    dibkit::VisibleParts parts;
    if (partial) {
        std::fill(g_lens.region.begin(), g_lens.region.end(), 0);
        if (std::int64_t{sourceLeft} + sourceWidth < 0 ||
            std::int64_t{sourceBottomRow} + sourceHeight < 0 || sourceLeft > iw - 1 ||
            sourceBottomRow > iheight - 1)
            return HBITMAP();
        parts = dibkit::visible_rects(iw, iheight, sourceLeft, sourceBottomRow, sourceWidth,
                                      sourceHeight, width, height);
        if (parts.visible)
            crop_into(source, parts.source_left, parts.source_top,
                      parts.source_right - parts.source_left + 1,
                      parts.source_bottom - parts.source_top + 1, parts.target_left,
                      parts.target_top, parts.target_right - parts.target_left + 1,
                      parts.target_bottom - parts.target_top + 1);
    } else {
        crop_into(source, sourceLeft, sourceBottomRow, sourceWidth, sourceHeight, 0, 0, width,
                  height);
    }

    select_palette(displayKind);
    Header& header = g_lens.header;
    header.h = BITMAPINFOHEADER{};
    header.h.biSize = sizeof(BITMAPINFOHEADER);
    header.h.biWidth = width;
    header.h.biHeight = height;
    header.h.biPlanes = 1;
    header.h.biCompression = BI_RGB;
    UINT usage = DIB_RGB_COLORS;
    const void* bits = nullptr;
    if (depth == 24) {
        // Images that are not 8-bit have no table: both layers are the crop.
        header.h.biBitCount = 24;
        bits = g_lens.region.data();
    } else {
        Look look;
        look.image = image;
        look.kind = displayKind;
        look.contrast = contrast;
        look.brightness = brightness;
        look.flags = flags;
        look.gamma = gamma;
        if (!g_lens.held_press || g_lens.screen_bits == 0) g_lens.screen_bits = GetScreenBitsPerPixel();
        look.palette_screen = g_lens.screen_bits == 8;
        make_tables(look);
        // The local stretch, measured inside the disc (and the image).
        Table stretch = g_lens.stretch_base;
        const bool plain = look.palette_screen && (displayKind == 0 || displayKind == 2);
        if (!plain) {
            const auto view = dibkit::make_view(static_cast<const std::uint8_t*>(g_lens.region.data()),
                                                width, height, 1);
            if (partial) {
                if (parts.visible)
                    dibkit::auto_levels_lut(view, stretch,
                                            dibkit::LevelRect{parts.target_left, parts.target_top,
                                                              parts.target_right, parts.target_bottom});
            } else {
                dibkit::auto_levels_lut(view, stretch);
            }
        }
        std::array<std::uint32_t, 256> inner;
        for (int i = 0; i < 256; ++i)
            inner[static_cast<std::size_t>(i)] = colour_of(stretch[static_cast<std::size_t>(i)], i, look);
        if (look.palette_screen) {
            // Palette indexes straight: the table maps each to itself.
            header.h.biBitCount = 8;
            header.h.biClrUsed = 256;
            auto* indexes = reinterpret_cast<WORD*>(header.colours.data());
            for (int i = 0; i < 256; ++i) indexes[i] = static_cast<WORD>(i);
            usage = DIB_PAL_COLORS;
            std::array<std::uint8_t, 256> inner8;
            for (int i = 0; i < 256; ++i)
                inner8[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(inner[static_cast<std::size_t>(i)]);
            compose(g_lens.picture8.data(), packed_dib::row_stride(width, 8), g_lens.outer8.data(),
                    inner8.data());
            bits = g_lens.picture8.data();
        } else {
            header.h.biBitCount = 32;
            compose(g_lens.picture32.data(), static_cast<std::size_t>(width), g_lens.outer.data(),
                    inner.data());
            bits = g_lens.picture32.data();
        }
    }
    g_lens.bits = bits;
    g_lens.usage = usage;
    g_lens.kind = displayKind;
    // While the button is held the picture goes straight onto the pane
    // (DrawLoupePicture); the bitmap takes it when it is asked for.
    g_lens.stale = true;
    const HBITMAP bitmap = g_lens.held;
    if (!g_lens.held_press) EndLoupeDrawing();
    return bitmap;
}

void BeginLoupeDrawing() {
    EndLoupeDrawing();
    g_lens.held_press = true;
}

HDC LoupeBitmapDc(HBITMAP bitmap) {
    if (!bitmap || !g_lens.memory || g_lens.held != bitmap) return HDC();
    flush_picture();
    return g_lens.memory;
}

bool DrawLoupePicture(HBITMAP bitmap, HDC dc, int x, int y) {
    if (!bitmap || !g_lens.memory || g_lens.held != bitmap || !g_lens.bits || !dc) return false;
    if (g_lens.target != dc || g_lens.target_kind != g_lens.kind) {
        restore_target_palette();
        // The pane's palette band, as the lens's own DC has it.
        g_lens.target = dc;
        g_lens.target_previous = SelectAppPalette(dc, g_lens.kind);
        RealizePalette(dc);
        g_lens.target_kind = g_lens.kind;
    }
    StretchDIBits(dc, x, y, g_lens.width, g_lens.height, 0, 0, g_lens.width, g_lens.height,
                  g_lens.bits, g_lens.header.info(), g_lens.usage, SRCCOPY);
    return true;
}

void EndLoupeDrawing() {
    flush_picture();
    restore_target_palette();
    release_memory_dc();
    g_lens.look = Look{};
    g_lens.held_press = false;
    g_lens.screen_bits = 0;
    g_lens.bitmap = g_lens.mask = SIZE{0, 0};
}
