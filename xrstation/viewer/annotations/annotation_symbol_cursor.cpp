#include "annotation_symbol_cursor.h"

#include <algorithm>
#include <vector>

#include "annotation_paint.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user_draw.h"

namespace {

// The glyph drawn into a monochrome plane filled with `fill`; `twice` draws
// it again one pixel right and down (the AND plane's dark outline, so the
// glyph keeps an edge over any background).
std::vector<BYTE> glyph_plane(HDC dc, HBITMAP plane, int width, int height, const RECT& glyph, int code,
                              DWORD fill, COLORREF ink, bool twice) {
    HGDIOBJ old = SelectObject(dc, plane);
    PatBlt(dc, 0, 0, width, height, fill);
    DrawSymbol(dc, code, &glyph, ink);
    if (twice) {
        RECT shifted = glyph;
        OffsetRect(&shifted, 1, 1);
        DrawSymbol(dc, code, &shifted, ink);
    }
    SelectObject(dc, old);
    const int stride = (width + 15) / 16 * 2; // monochrome rows are word-aligned
    std::vector<BYTE> bits(static_cast<std::size_t>(stride) * height);
    GetBitmapBits(plane, LONG(bits.size()), bits.data());
    return bits;
}

} // namespace

HCURSOR BuildSymbolCursor(int code) {
    HFONT font = ScreenSymbolFont();
    if (!font) return HCURSOR();
    const int width = GetSystemMetrics(SM_CXCURSOR), height = GetSystemMetrics(SM_CYCURSOR);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    if (!dc) return HCURSOR();

    HGDIOBJ old_font = SelectObject(dc, font);
    const char glyph_char = static_cast<char>(code & 0xFF);
    SIZE size{};
    GetTextExtentPoint32(dc, &glyph_char, 1, &size);
    SelectObject(dc, old_font);
    // As wide as the glyph and as high as the cursor, the glyph centred in it.
    const RECT glyph{0, 0, std::min<LONG>(size.cx, width), height};

    HBITMAP and_plane = CreateBitmap(width, height, 1, 1, nullptr);
    HBITMAP xor_plane = CreateBitmap(width, height, 1, 1, nullptr);
    HCURSOR cursor{};
    if (and_plane && xor_plane) {
        const auto and_bits =
            glyph_plane(dc, and_plane, width, height, glyph, code, WHITENESS, RGB(0, 0, 0), true);
        const auto xor_bits =
            glyph_plane(dc, xor_plane, width, height, glyph, code, BLACKNESS, RGB(255, 255, 255), false);
        cursor = CreateCursor(HINSTANCE(), 0, 0, width, height, and_bits.data(), xor_bits.data());
    }
    if (and_plane) DeleteObject(and_plane);
    if (xor_plane) DeleteObject(xor_plane);
    DeleteDC(dc);
    return cursor;
}
