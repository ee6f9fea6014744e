// "MSVFW32.DLL": DrawDib over StretchDIBits. DDF_HALFTONE draws in HALFTONE
// stretch mode; the destination's mode is put back afterwards.
#include <cstdint>

#include "packed_dib.h"
#include "win/vfw.h"
#include "zw/module.h"
#include "zw/withheld_exports.h"

namespace {

// Starts at 1 because a null handle means failure to DrawDibClose and DrawDibDraw.
std::uint32_t g_next_drawdib = 1;

BOOL WINAPI MsVfwMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Done at process attach, before the loading code can ask for the exports.
    if (reason == DLL_PROCESS_ATTACH) zw::video::withhold_configured_exports(instance, "MSVFW32.DLL");
    return TRUE;
}

}  // namespace

HDRAWDIB DrawDibOpen() { return HDRAWDIB(g_next_drawdib++); }

// A handle owns no resources, so there is nothing to free and only null is refused.
BOOL DrawDibClose(HDRAWDIB drawdib) { return drawdib ? TRUE : FALSE; }

BOOL DrawDibDraw(HDRAWDIB drawdib, HDC dc, int x_dst, int y_dst, int dx_dst, int dy_dst, LPBITMAPINFOHEADER header,
                 LPVOID bits, int x_src, int y_src, int dx_src, int dy_src, UINT flags) {
    if (!drawdib || !header) return FALSE;
    // Succeeds before the device context or the pixels are touched.
    if (flags & DDF_DONTDRAW) return TRUE;
    const int width = header->biWidth;
    const int height = static_cast<int>(packed_dib::abs_height(*header));
    // Negative extents mean "natural size". The source is settled first because the destination
    // falls back on it.
    if (dx_src < 0) dx_src = width;
    if (dy_src < 0) dy_src = height;
    if (dx_dst < 0) dx_dst = dx_src;
    if (dy_dst < 0) dy_dst = dy_src;
    // Without separate bits the bitmap is packed: its pixels are located from the header.
    const void* pixels = bits ? bits : packed_dib::bits(header);
    // DrawDib counts source rows from the top; StretchDIBits counts those of
    // a bottom-up bitmap from the bottom.
    const int y_from_bottom = header->biHeight > 0 ? height - y_src - dy_src : y_src;
    const int old_mode = (flags & DDF_HALFTONE) ? SetStretchBltMode(dc, HALFTONE) : 0;
    // For a bottom-up bitmap of 576 rows, the top 100 rows (y_src 0, dy_src 100) start at 576 - 0
    // - 100 = 476.
    const int lines = StretchDIBits(dc, x_dst, y_dst, dx_dst, dy_dst, x_src, y_from_bottom, dx_src, dy_src, pixels,
                                    reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    if (flags & DDF_HALFTONE) SetStretchBltMode(dc, old_mode);
    return lines != 0 ? TRUE : FALSE;
}

ZW_MODULE_EXPORTS(
    {0, "DrawDibOpen", (void*)&DrawDibOpen},
    {0, "DrawDibClose", (void*)&DrawDibClose},
    {0, "DrawDibDraw", (void*)&DrawDibDraw},
)
ZW_MODULE_ENTRY(MsVfwMain)
