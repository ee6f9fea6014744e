// Lines and single pixels: MoveToEx, LineTo, polylines, SetPixel, GetPixel.
#include <vector>

#include "color.h"
#include "mapping.h"
#include "pixels.h"
#include "stroke.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Maps logical points to device units and strokes them with stroke_path, or reads and writes
// single pixels through a Canvas. The DC keeps the current position in logical units: MoveToEx,
// LineTo and PolylineTo move it, while Polyline and PolyPolyline leave it alone. The DC also holds
// style_phase, which must be 0 where a line is to start its pattern afresh.
std::vector<POINT> to_device_points(Dc& dc, const POINT* points, std::size_t count) {
    std::vector<POINT> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = to_device(dc.st, points[i]);
    return out;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.position;
    dc->st.position = POINT{x, y};
    dc->st.style_phase = 0;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (position) *position = dc->st.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    POINT from = dc->st.position;
    // The position moves before the canvas is checked, so it advances, and the call succeeds, even
    // when there is nothing to draw on.
    dc->st.position = POINT{x, y};
    Canvas canvas(*dc);
    if (!canvas.ok()) return TRUE;
    stroke_path(canvas, {to_device(dc->st, from), to_device(dc->st, POINT{x, y})}, false);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return TRUE;
    // The polyline starts its pattern from 0, and the saved phase is put back so that a run of
    // LineTo calls around it is not disturbed.
    int phase = dc->st.style_phase;
    dc->st.style_phase = 0;
    stroke_path(canvas, to_device_points(*dc, points, static_cast<std::size_t>(count)), false);
    dc->st.style_phase = phase;
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (!points || count == 0) return FALSE;
    std::vector<POINT> path;
    path.reserve(count + 1);
    // The path starts at the current position, so this must be read before it is replaced below.
    // It also explains the extra place reserved and why a single point is enough here.
    path.push_back(to_device(dc->st, dc->st.position));
    for (DWORD i = 0; i < count; ++i) path.push_back(to_device(dc->st, points[i]));
    dc->st.position = points[count - 1];
    Canvas canvas(*dc);
    if (canvas.ok()) stroke_path(canvas, path, false);
    return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (!points || !counts) return FALSE;
    Canvas canvas(*dc);
    const POINT* p = points;
    for (DWORD k = 0; k < polylines; ++k) {
        // A line needs two points. A shorter entry ends the call, and the lines before it stay
        // drawn.
        if (counts[k] < 2) return FALSE;
        dc->st.style_phase = 0;
        if (canvas.ok()) stroke_path(canvas, to_device_points(*dc, p, counts[k]), false);
        // The points of all lines lie back to back: with counts 3 and 2, the second line starts at
        // points[3].
        p += counts[k];
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return static_cast<COLORREF>(-1);
    Canvas canvas(*dc);
    if (!canvas.ok()) return static_cast<COLORREF>(-1);
    POINT p = to_device(dc->st, POINT{x, y});
    // The clip region is in surface coordinates, so the DC's origin is added for the test;
    // set_pixel below takes the point without it.
    if (!canvas.clip().contains(p.x + dc->origin.x, p.y + dc->origin.y)) return static_cast<COLORREF>(-1);
    Paint paint = canvas.solid(color, R2_COPYPEN);
    canvas.set_pixel(p.x, p.y, paint);
    // Returns the colour the surface really holds, which can differ from the one asked for when
    // its format has fewer colours.
    return rgb_to_colorref(canvas.to_rgb(paint.color));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != static_cast<COLORREF>(-1); }

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return CLR_INVALID;
    Canvas canvas(*dc, false);
    if (!canvas.ok()) return CLR_INVALID;
    POINT p = to_device(dc->st, POINT{x, y});
    int sx = p.x + dc->origin.x, sy = p.y + dc->origin.y;
    if (!canvas.clip().contains(sx, sy)) return CLR_INVALID;
    // Unlike set_pixel, read_pixel works on the surface itself, so it takes the coordinates with
    // the origin added. Its raw value still has to be turned into a colour.
    return rgb_to_colorref(canvas.to_rgb(read_pixel(canvas.surface(), sx, sy)));
}
