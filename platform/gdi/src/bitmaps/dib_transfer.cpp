// StretchDIBits and SetDIBitsToDevice.
#include <functional>
#include <string_view>

#include "dib_draw.h"
#include "dc.h"
#include "mapping.h"
#include "rop.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Maps both corners of the destination to device units, so the mapping mode can scale or mirror
// the picture, and converts the source rows to a count from the top. Returns the number of source
// rows asked for, or 0 on failure.
int stretch_dibits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    DibInfo di;
    if (!bits || !parse_dib_info(info, usage, di)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return 0;
    POINT a = to_device(dc->st, POINT{x, y});
    POINT b = to_device(dc->st, POINT{x + width, y + height});
    DibDraw d;
    d.x = a.x;
    d.y = a.y;
    d.width = b.x - a.x;
    d.height = b.y - a.y;
    d.sx = src_x;
    // Source rows count from the bottom of a bottom-up picture.
    int sh = src_height < 0 ? -src_height : src_height;
    // With a negative height the rectangle extends downwards from src_y, so its lower bound is the
    // sum. In a bottom-up picture of 100 rows, src_y 30 with height -20 gives low 10 and top 100 -
    // 10 - 20 = 70.
    int low = src_height < 0 ? src_y + src_height : src_y;
    int top = di.top_down ? low : di.height - low - sh;
    // A mirrored source starts at its far edge, 90 in that example, and keeps its negative height.
    d.stop = src_height < 0 ? top + sh : top;
    d.swidth = src_width;
    d.sheight = src_height;
    d.rop = rop3_index(rop);
    d.stretch_mode = dc->st.stretch_mode;
    // Operations that ignore the source go to PatBlt. It takes logical coordinates, so it gets the
    // original rectangle and not the mapped one.
    if (!rop3_uses_source(d.rop)) {
        BOOL ok = PatBlt(hdc, x, y, width, height, rop);
        return ok ? sh : 0;
    }
    draw_dib(canvas, di, static_cast<const std::uint8_t*>(bits), d);
    return sh;
}

// Copies without scaling: only the origin goes through the mapping, while width and height are
// used directly as device pixels. Returns the number of scan lines taken from the buffer, even
// when none of them falls inside the rectangle.
int set_dibits_to_device(HDC hdc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start_scan,
                      UINT scan_lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    DibInfo di;
    if (!bits || !parse_dib_info(info, usage, di)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (di.compression == BI_RLE8 || di.compression == BI_RLE4) {
        // Compressed pictures come whole; draw them as a plain copy.
        start_scan = 0;
        scan_lines = static_cast<UINT>(di.height);
    }
    // After this check the subtraction in the next line cannot wrap below zero.
    if (start_scan >= static_cast<UINT>(di.height) || scan_lines == 0) return 0;
    UINT lines = std::min<UINT>(scan_lines, static_cast<UINT>(di.height) - start_scan);
    Canvas canvas(*dc);
    if (!canvas.ok()) return 0;
    // The bits hold only rows start_scan .. start_scan + lines - 1 (counted
    // from the bottom of a bottom-up picture, from the top of a top-down
    // one): describe them as a picture of their own.
    DibInfo band = di;
    // The height must shrink along with the buffer, because dib_row finds the rows of a bottom-up
    // picture by counting back from it.
    band.height = static_cast<int>(lines);
    band.image_bytes = band.stride * lines;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    POINT at = to_device(dc->st, POINT{x, y});
    // The destination row of the source rectangle's first row (top-down).
    int rect_top = di.top_down ? src_y : di.height - src_y - h;
    // Both tops count from the top of the whole picture. With 100 bottom-up rows, start_scan 20
    // and 30 lines, the band covers rows 50 to 79.
    int band_top = di.top_down ? static_cast<int>(start_scan) : di.height - static_cast<int>(start_scan) - band.height;
    // Only the overlap is drawn. If the rectangle covers rows 30 to 89 and the band rows 50 to 79,
    // drawing starts 20 rows below the origin, is 30 rows high and reads from row 0 of the band.
    int from = std::max(rect_top, band_top), to = std::min(rect_top + h, band_top + band.height);
    if (from >= to || w <= 0) return static_cast<int>(lines);
    DibDraw d;
    d.x = at.x;
    d.y = at.y + (from - rect_top);
    d.width = w;
    d.height = to - from;
    d.sx = src_x;
    d.stop = from - band_top;
    d.swidth = w;
    d.sheight = to - from;
    draw_dib(canvas, band, static_cast<const std::uint8_t*>(bits), d);
    return static_cast<int>(lines);
}

// A printer's device answers for the transfers through its DC (the test
// devices record them and can make them fail).
int through_device(HDC hdc, std::string_view call, int x, int y, int width, int height, int lines,
                   const BITMAPINFO* info, UINT usage, const std::function<int()>& draw) {
    Dc* dc = dc_or_error(hdc);
    // Without a valid DC the drawing function still runs, since it makes the same check and
    // supplies the return value.
    if (!dc || dc->kind != DcKind::Printer || !dc->device) return draw();
    ImageTransfer t;
    t.call = call;
    POINT a = to_device(dc->st, POINT{x, y});
    POINT b = to_device(dc->st, POINT{x + width, y + height});
    t.destination = RECT{a.x, a.y, b.x, b.y};
    DibInfo di;
    // A header that cannot be parsed leaves the source fields at their defaults; reporting the
    // error is left to `draw`.
    if (info && parse_dib_info(info, usage, di)) {
        t.source_width = di.width;
        // The sign carries the row order as in biHeight: negative means top-down.
        t.source_height = di.top_down ? -di.height : di.height;
        t.bits_per_pixel = di.bpp;
    }
    t.lines = lines;
    return dc->device->image_transfer(t, draw);
}

}  // namespace

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    // The lambda captures the arguments by reference, so the device may call it only before
    // image_transfer returns.
    return through_device(hdc, "StretchDIBits", x, y, width, height, src_height < 0 ? -src_height : src_height, info,
                          usage, [&] {
                              return stretch_dibits(hdc, x, y, width, height, src_x, src_y, src_width, src_height, bits,
                                                    info, usage, rop);
                          });
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start_scan,
                      UINT scan_lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    return through_device(hdc, "SetDIBitsToDevice", x, y, static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(scan_lines), info, usage, [&] {
                              return set_dibits_to_device(hdc, x, y, width, height, src_x, src_y, start_scan,
                                                          scan_lines, bits, info, usage);
                          });
}
