#include "loupe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "drawing_header.h"
#include "locked_image.h"
#include "packed_dib.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

using Table = std::array<BYTE, 256>;

Table identity() {
    Table t;
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    return t;
}

// The sprite: the pane's window DC, the save-under buffer and where the
// lens stands.
struct Sprite {
    HWND pane{};
    HDC window{};
    HDC memory{};
    HBITMAP saved{};
    HGDIOBJ previous{};
    POINT at{};
    int width = 0, height = 0;
};
Sprite g_sprite;

void release_sprite() {
    if (g_sprite.memory) {
        if (g_sprite.previous) SelectObject(g_sprite.memory, g_sprite.previous);
        DeleteDC(g_sprite.memory);
    }
    if (g_sprite.saved) DeleteObject(g_sprite.saved);
    if (g_sprite.window) ReleaseDC(g_sprite.pane, g_sprite.window);
    g_sprite = {};
}

SIZE bitmap_size(HBITMAP bitmap) {
    BITMAP b{};
    if (!bitmap || !GetObject(bitmap, sizeof b, &b)) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

// The colour table of an 8-bit layer, as the pane's own drawing makes it.
void set_layer_colours(DrawingHeader& own, UINT* usage, const Table& table, int kind, int flags,
                       bool palette_screen) {
    if (palette_screen) {
        static constexpr std::array<int, 4> kBase = {0, 64, 0, 128};
        std::array<WORD, 256> indices;
        for (int i = 0; i < 256; ++i) {
            const int v = table[static_cast<std::size_t>(i)];
            indices[static_cast<std::size_t>(i)] = static_cast<WORD>(
                kind == 2 ? i : v * 64 / 256 + kBase[static_cast<std::size_t>(std::clamp(kind, 0, 3))]);
        }
        own.set_indices(indices);
        *usage = DIB_PAL_COLORS;
        return;
    }
    const bool false_colour = kind == 1 || (flags & kFalseColourFlag);
    for (int i = 0; i < 256; ++i) {
        const BYTE v = table[static_cast<std::size_t>(i)];
        RGBQUAD& c = own.colours[static_cast<std::size_t>(i)];
        if (false_colour && Context)
            c = {Context->falseColourRgb[v][2], Context->falseColourRgb[v][1],
                 Context->falseColourRgb[v][0], 0};
        else
            c = {v, v, v, 0};
    }
    *usage = DIB_RGB_COLORS;
}

// Draws a whole block at (0, 0) of the memory DC through its table.
void draw_layer(HDC dc, HGLOBAL block, const Table& table, int kind, int flags, bool palette_screen,
                DWORD rop) {
    LockedImage image(block);
    if (!image) return;
    const BITMAPINFOHEADER& h = *image.header();
    const BITMAPINFO* info = image.info();
    UINT usage = DIB_RGB_COLORS;
    DrawingHeader own(h, 256);
    if (h.biBitCount == 8) {
        set_layer_colours(own, &usage, table, kind, flags, palette_screen);
        info = own.info();
    }
    const int height = static_cast<int>(std::abs(h.biHeight));
    StretchDIBits(dc, 0, 0, h.biWidth, height, 0, 0, h.biWidth, height, image.bits(), info, usage,
                  rop);
}

void draw_mask(HDC dc, HGLOBAL mask) {
    LockedImage image(mask);
    if (!image) return;
    const BITMAPINFOHEADER& h = *image.header();
    DrawingHeader own(h, 256);
    for (int i = 0; i < 256; ++i)
        own.colours[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i),
                                                    static_cast<BYTE>(i), 0};
    const int height = static_cast<int>(std::abs(h.biHeight));
    StretchDIBits(dc, 0, 0, h.biWidth, height, 0, 0, h.biWidth, height, image.bits(), own.info(),
                  DIB_RGB_COLORS, SRCAND);
}

// Calls f(x, y, pixel) for each pixel of an 8-bit block (rows in storage order).
template <class F> void for_each_pixel(HGLOBAL block, F f) {
    if (!block) return;
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!h) return;
    if (h->biBitCount == 8) {
        const auto stride = packed_dib::row_stride(h->biWidth, 8);
        std::uint8_t* bits = packed_dib::bits(h);
        const int height = static_cast<int>(std::abs(h->biHeight));
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < h->biWidth; ++x) f(x, row, bits[row * stride + static_cast<std::size_t>(x)]);
    }
    GlobalUnlock(block);
}

HGLOBAL ensure_mask(int width, int height) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    HGLOBAL mask = Context->loupeMask;
    if (mask && GetDibSize(mask, &w, &h, &bits) && w == width && h == height) return mask;
    if (mask) GlobalFree(mask);
    Context->loupeMask = HGLOBAL();
    mask = NewDib(width, height, 8);
    if (!mask) return HGLOBAL();
    // Rows of the disc are symmetric, so storage order does not matter.
    for_each_pixel(mask, [&](int x, int y, std::uint8_t& p) {
        p = InsideLoupeDisc(x, y, width, height) ? 0 : 255;
    });
    Context->loupeMask = mask;
    return mask;
}

HBITMAP ensure_bitmap(HDC dc, int width, int height) {
    HBITMAP bitmap = Context->loupeBitmap;
    const SIZE size = bitmap_size(bitmap);
    if (bitmap && size.cx == width && size.cy == height) return bitmap;
    if (bitmap) DeleteObject(bitmap);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    Context->loupeBitmap = bitmap;
    return bitmap;
}

bool reaches_outside(LONG iw, LONG ih, int left, int bottom, int w, int h) {
    return left < 0 || bottom < 0 || left + w > iw || bottom + h > ih;
}

HGLOBAL crop(HGLOBAL image, bool partial, int left, int bottom, int sw, int sh, int w, int h) {
    return partial ? CropScaleDibPartial(image, left, bottom, sw, sh, w, h)
                   : CropScaleDib(image, left, bottom, sw, sh, w, h);
}

} // namespace

int LoupeFactor() {
    if (!Context) return 6;
    if (Context->loupeFactor < 3 || Context->loupeFactor > 10) Context->loupeFactor = 6;
    return Context->loupeFactor;
}

int LoupeSide(int areaWidth, int areaHeight, bool smallInSkin, int factor) {
    if (factor < 3 || factor > 10) factor = 6;
    int s = std::max(0, std::min(areaWidth, areaHeight)) / factor;
    if (smallInSkin) s *= 2;
    if (s % 2) --s;
    return s;
}

bool InsideLoupeDisc(int x, int y, int width, int height) {
    const std::int64_t dx = x - width / 2, dy = y - height / 2;
    const std::int64_t d2 = dx * dx + dy * dy;
    const std::int64_t r = width / 2;
    // The smallest n with n^2 >= d2 is below r exactly when d2 <= (r - 1)^2.
    return r >= 1 && d2 <= (r - 1) * (r - 1);
}

LoupeSource LoupeSourceRegion(int ix, int iy, int size, int imageWidth, int imageHeight) {
    LoupeSource s;
    s.size = size;
    s.left = ix - (size - 1) / 2;
    s.top = iy - (size - 1) / 2;
    s.bottomRow = imageHeight - s.top - size;
    s.outside = s.left + size < 0 || imageHeight - s.top < 0 || s.left > imageWidth - 2 ||
                s.bottomRow > imageHeight - 2;
    s.partial = reaches_outside(imageWidth, imageHeight, s.left, s.bottomRow, size, size);
    return s;
}

HBITMAP RenderLoupe(HDC dc, int displayKind, int contrast, int brightness, int flags, int gamma,
                    HGLOBAL image, int sourceLeft, int sourceBottomRow, int sourceWidth,
                    int sourceHeight, int width, int height) {
    if (!Context || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return HBITMAP();
    LONG iw = 0, ih = 0;
    WORD depth = 0;
    if (!GetDibSize(image, &iw, &ih, &depth)) return HBITMAP();
    const HBITMAP bitmap = ensure_bitmap(dc, width, height);
    const HGLOBAL mask = ensure_mask(width, height);
    if (!bitmap || !mask) return HBITMAP();
    const bool palette_screen = GetScreenBitsPerPixel() == 8;
    const bool plain = palette_screen && (displayKind == 0 || displayKind == 2);
    const bool boost = (flags & kBoostFlag) != 0, negative = (flags & kNegativeFlag) != 0;
    const bool partial =
        reaches_outside(iw, ih, sourceLeft, sourceBottomRow, sourceWidth, sourceHeight);

    OwnedBlock layer1(
        crop(image, partial, sourceLeft, sourceBottomRow, sourceWidth, sourceHeight, width, height));
    OwnedBlock layer2(
        crop(image, partial, sourceLeft, sourceBottomRow, sourceWidth, sourceHeight, width, height));
    if (!layer1.get() || !layer2.get()) return HBITMAP();

    Table table1 = identity(), table2 = identity();
    if (!plain) {
        ApplyGammaToLut(table1.data(), gamma);
        if (flags & kEqualiseFlag) EqualizeLut(image, table1.data());
        AdjustLut(table1.data(), boost, negative, contrast, brightness);
        ApplyGammaToLut(table2.data(), 100);
        AdjustLut(table2.data(), boost, negative, contrast, brightness);
        if (partial) {
            RECT source_part{}, target_part{};
            if (VisibleRects(iw, ih, sourceLeft, sourceBottomRow, sourceWidth, sourceHeight, width,
                             height, &source_part, &target_part))
                AutoLevelsLutInRect(layer2.get(), table2.data(), &target_part);
        } else {
            AutoLevelsLut(layer2.get(), table2.data());
        }
    }
    const std::uint8_t black = negative ? 255 : 0;
    for_each_pixel(layer2.get(), [&](int x, int y, std::uint8_t& p) {
        if (!InsideLoupeDisc(x, y, width, height)) p = black;
    });

    const HDC memory = CreateCompatibleDC(dc);
    if (!memory) return HBITMAP();
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const HPALETTE old_palette = SelectAppPalette(memory, displayKind);
    RealizePalette(memory);
    SetStretchBltMode(memory, COLORONCOLOR);
    draw_layer(memory, layer1.get(), table1, displayKind, flags, palette_screen, SRCCOPY);
    draw_mask(memory, mask);
    draw_layer(memory, layer2.get(), table2, displayKind, flags, palette_screen, SRCPAINT);
    if (old_palette) SelectPalette(memory, old_palette, FALSE);
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

// Client coordinates to those of the pane's window DC.
POINT to_window(HWND pane, POINT client) {
    POINT origin{0, 0};
    ClientToScreen(pane, &origin);
    RECT frame{};
    GetWindowRect(pane, &frame);
    return POINT{client.x + origin.x - frame.left, client.y + origin.y - frame.top};
}

int MoveSprite(HWND pane, HBITMAP bitmap, POINT position, UINT message) {
    position = to_window(pane, position);
    if (message == WM_LBUTTONDOWN) {
        release_sprite();
        const SIZE size = bitmap_size(bitmap);
        g_sprite.pane = pane;
        g_sprite.width = size.cx;
        g_sprite.height = size.cy;
        g_sprite.window = GetWindowDC(pane);
        if (g_sprite.window) {
            g_sprite.saved = CreateCompatibleBitmap(g_sprite.window, std::max(1, size.cx),
                                                    std::max(1, size.cy));
            g_sprite.memory = CreateCompatibleDC(g_sprite.window);
        }
        if (!g_sprite.window || !g_sprite.saved || !g_sprite.memory) {
            release_sprite();
            return 0;
        }
        g_sprite.previous = SelectObject(g_sprite.memory, g_sprite.saved);
        g_sprite.at = position;
        BitBlt(g_sprite.memory, 0, 0, size.cx, size.cy, g_sprite.window, position.x, position.y,
               SRCCOPY);
    } else if (message == WM_MOUSEMOVE) {
        if (!g_sprite.memory || g_sprite.pane != pane) return 0;
        const int w = g_sprite.width, h = g_sprite.height;
        const POINT old = g_sprite.at;
        const int dx = position.x - old.x, dy = position.y - old.y;
        if (dx == 0 && dy == 0) return 1;
        // The whole old square goes back first, then the new one is read:
        // where the two overlap the pane then holds its own pixels again,
        // so no trace of the lens is kept in the buffer or left on the pane.
        BitBlt(g_sprite.window, old.x, old.y, w, h, g_sprite.memory, 0, 0, SRCCOPY);
        BitBlt(g_sprite.memory, 0, 0, w, h, g_sprite.window, position.x, position.y, SRCCOPY);
        g_sprite.at = position;
    } else if (message == WM_LBUTTONUP) {
        if (!g_sprite.memory) return 0;
        BitBlt(g_sprite.window, g_sprite.at.x, g_sprite.at.y, g_sprite.width, g_sprite.height,
               g_sprite.memory, 0, 0, SRCCOPY);
        release_sprite();
        return 1;
    }
    // The lens on the pane at the current position.
    const HDC memory = CreateCompatibleDC(g_sprite.window);
    if (!memory) return 1;
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(g_sprite.window, g_sprite.at.x, g_sprite.at.y, g_sprite.width, g_sprite.height, memory, 0,
           0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return 1;
}

void RemoveLoupe() {
    if (const HWND pane = GetActivePane()) InvalidateRect(pane, nullptr, FALSE);
}

int ShowLoupe(HWND pane, UINT message) {
    if (!Context) return 0;
    if (message == WM_LBUTTONUP) return MoveSprite(pane, HBITMAP(), POINT{}, message);
    const HWND active = GetActivePane();
    HGLOBAL list{};
    int index = 0;
    if (!active || !GetPaneRecord(active, &list, &index)) return 0;
    const HGLOBAL image = GetPaneDib(active);
    LONG iw = 0, ih = 0;
    WORD depth = 0;
    if (!image || !GetDibSize(image, &iw, &ih, &depth) || iw <= 0 || ih <= 0) return 0;

    const bool small_in_skin = iw <= kSmallImageWidth && Context->displayMode == display_mode::kSingle;
    RECT area{};
    if (small_in_skin)
        area = Context->skinArea;
    else
        GetClientRect(pane, &area);
    const int s = LoupeSide(area.right - area.left, area.bottom - area.top, small_in_skin,
                            LoupeFactor());
    if (s <= 0) return 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(pane, &cursor);
    const RECT square{cursor.x - s / 2, cursor.y - s / 2, cursor.x - s / 2 + s, cursor.y - s / 2 + s};

    int size = s + 1;
    if (Context->fitToPane || small_in_skin) {
        POINT a{square.left, square.top}, b{square.right, square.bottom};
        WindowToImagePoint(pane, iw, ih, &a);
        WindowToImagePoint(pane, iw, ih, &b);
        size = b.x - a.x + 1;
    }
    POINT centre{square.left + s / 2, square.top + s / 2};
    WindowToImagePoint(pane, iw, ih, &centre);
    const LoupeSource source = LoupeSourceRegion(centre.x, centre.y, size, iw, ih);
    if (source.outside || size <= 0) {
        RemoveLoupe();
        return 0;
    }
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    if (gamma == 0) gamma = 100;
    // The band the pane itself draws in.
    const int kind = GetPaneProp(pane, pane_props::kActive) ? 0 : (flags & kFalseColourFlag) ? 1 : 3;
    const HDC dc = GetDC(pane);
    const HBITMAP lens = RenderLoupe(dc, kind, contrast, brightness, flags, gamma, image,
                                     source.left, source.bottomRow, size, size, s + 1, s + 1);
    ReleaseDC(pane, dc);
    if (!lens) return 0;
    return MoveSprite(pane, lens, POINT{square.left, square.top}, message);
}
