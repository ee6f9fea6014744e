/*
 * Computes and draws the outline shown while the floating selection is moved, resized or turned.
 * Each tracker handles one drag as press, moves and release, and keeps its progress in
 * RetouchState (trackRect and the offsets, or the rotation's centre and start angle), so the
 * messages must arrive in that order. The geometry functions in the namespace touch neither window
 * nor state; the trackers feed them the mouse point and the client limits. Because the outline is
 * drawn by inverting pixels, each shape must be drawn again unchanged before it is replaced.
 */
#include "selection_tracking.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "brush_sprite.h"
#include "plain_drawing.h"
#include "retouch_state.h"
#include "win/gdi.h"
#include "win/user.h"

namespace retoucher {

namespace {

// With cyFrame 4 this is 9 pixels. It comes from the vertical metric but also serves the right
// side and the test on the left.
LONG margin(const TrackBounds& b) {
    return 2 * b.cyFrame + 1;
}

// Against the client's sides. The left side keeps 2 x SM_CXFRAME + 1.
void hold_left_top(LONG& left, LONG& top, const TrackBounds& b) {
    const LONG m = margin(b);
    if (left - m < b.client.left) left = b.client.left + 2 * b.cxFrame + 1;
    if (top - m < b.client.top) top = b.client.top + m;
}

// 10 is the left edge alone, 13 and 16 its upper and lower corners. A corner code answers true in
// two of these four tests, which is how it drags two edges.
bool drags_left(DWORD hit) {
    return hit == 10 || hit == 13 || hit == 16;
}
bool drags_right(DWORD hit) {
    return hit == 11 || hit == 14 || hit == 17;
}
bool drags_top(DWORD hit) {
    return hit == 12 || hit == 13 || hit == 14;
}
bool drags_bottom(DWORD hit) {
    return hit == 15 || hit == 16 || hit == 17;
}

} // namespace

// The right and bottom limits are applied last, so they win when the rectangle is too large for
// the client. With a client 200 wide, a margin of 9 and a width of 50, a wanted left of 160
// becomes 141 and the right side stops at 191.
RECT MovedTrackRect(const RECT& r, POINT offset, POINT at, const TrackBounds& b) {
    const LONG w = r.right - r.left, h = r.bottom - r.top, m = margin(b);
    LONG left = at.x - offset.x, top = at.y - offset.y;
    hold_left_top(left, top, b);
    if (left + m + w > b.client.right) left = b.client.right - w - m;
    if (top + m + h > b.client.bottom) top = b.client.bottom - h - m;
    return RECT{left, top, left + w, top + h};
}

// The distance from the pressed point to each dragged edge, so the edge does not jump to the
// mouse: a press at 23 on a left edge at 20 gives 3. Edges that are not dragged keep 0.
POINT ResizeOffset(const RECT& r, DWORD hit, POINT at) {
    POINT o{};
    if (drags_left(hit)) o.x = at.x - r.left;
    if (drags_right(hit)) o.x = at.x - r.right;
    if (drags_top(hit)) o.y = at.y - r.top;
    if (drags_bottom(hit)) o.y = at.y - r.bottom;
    return o;
}

RECT ResizedTrackRect(const RECT& r, DWORD hit, POINT offset, POINT at, LONG minWidth,
                      LONG minHeight, const TrackBounds& b) {
    // With minWidth 10 and the right edge at 100, a dragged left edge stops at 84.
    const LONG wmin = minWidth + 6, hmin = minHeight + 6, m = margin(b);
    // A dragged edge follows the point, kept the minimum from the fixed one.
    RECT out = r;
    if (drags_left(hit)) out.left = std::min(at.x - offset.x, out.right - wmin);
    if (drags_right(hit)) out.right = std::max(at.x - offset.x, out.left + wmin);
    if (drags_top(hit)) out.top = std::min(at.y - offset.y, out.bottom - hmin);
    if (drags_bottom(hit)) out.bottom = std::max(at.y - offset.y, out.top + hmin);
    // The limits apply to all four edges, so an edge that is not being dragged is also moved if it
    // lies too close to a side.
    hold_left_top(out.left, out.top, b);
    if (out.right + m > b.client.right) out.right = b.client.right - m;
    if (out.bottom + m > b.client.bottom) out.bottom = b.client.bottom - m;
    return out;
}

// atan covers only the right half, so points left of the centre get half a turn added: about
// (100,100), the point (50,50) gives -45 + 180 = 135 degrees. The vertical case is split off to
// avoid dividing by zero. Crossing straight below the centre makes the angle jump by a full turn,
// so a drag from 260 to -80 degrees yields -340 instead of 20, which is the same position.
double AngleAround(POINT c, LONG x, LONG y) {
    if (x == c.x) return y < c.y ? 1.5707963 : -1.5707963;
    double a = std::atan(static_cast<double>(c.y - y) / static_cast<double>(x - c.x));
    if (x < c.x) a += kPi;
    return a;
}

// Truncated towards zero in both directions: 12.9 gives 12 and -12.9 gives -12.
LONG TurnDegrees(double radians) {
    return static_cast<LONG>(std::trunc(radians * 180.0 / kPi));
}

} // namespace retoucher

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace {

// The five points of the turned rectangle, kept between the messages of one
// rotation drag.
POINT g_rotatePolygon[5];

retoucher::TrackBounds bounds_of(HWND frame) {
    retoucher::TrackBounds b{};
    GetClientRect(frame, &b.client);
    b.cxFrame = GetSystemMetrics(SM_CXFRAME);
    b.cyFrame = GetSystemMetrics(SM_CYFRAME);
    return b;
}

// Three nested focus rectangles: XOR, so a second call erases the first.
void draw_track_frame(HWND frame, const RECT& r) {
    HDC dc = GetDC(frame);
    if (!dc) return;
    DrawNestedFocusRects(dc, &r, 3, 3);
    ReleaseDC(frame, dc);
}

void draw_rotate_polygon(HWND frame) {
    HDC dc = GetDC(frame);
    if (!dc) return;
    // R2_NOT inverts what is on the screen whatever the pen's colour, so drawing the same polygon
    // a second time removes it.
    const int rop = SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_DOT, 0, RGB(255, 255, 255));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const int mode = SetBkMode(dc, OPAQUE);
    const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
    Polyline(dc, g_rotatePolygon, 5);
    SetBkColor(dc, back);
    SetBkMode(dc, mode);
    // The pen has to be deselected before it is deleted, and the DC gets its old settings back
    // before its release.
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SetROP2(dc, rop);
    ReleaseDC(frame, dc);
}

// A move of the mouse: the frame erased, the rectangle moved on, drawn again.
template <class Next>
void redraw_track_frame(HWND frame, RetouchState& s, Next next) {
    // Must use the rectangle drawn last; changing trackRect before this call would leave the old
    // frame on the screen.
    draw_track_frame(frame, s.trackRect);
    s.trackRect = next(bounds_of(frame));
    draw_track_frame(frame, s.trackRect);
}

// The end of a move or resize: the frame erased, the result handed back.
void end_frame_drag(HWND frame, RetouchState& s, RECT* rect) {
    draw_track_frame(frame, s.trackRect);
    ReleaseCapture();
    // This is the rectangle of the last mouse move; the release point itself is not used.
    if (rect) *rect = s.trackRect;
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    ShowSprite(s.canvasWnd);
}

} // namespace

// A press at (30,40) on a rectangle at (20,25) stores the offset (10,15), so a move to (50,60)
// puts the corner at (40,45) unless a client limit intervenes. The sprite hidden at the press
// comes back in end_frame_drag.
BOOL TrackMoveDrag(HWND frame, UINT message, int x, int y, RECT* rect) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!rect) return 1;
        HideSprite(s->canvasWnd);
        s->trackRect = *rect;
        s->trackOffsetX = x - rect->left;
        s->trackOffsetY = y - rect->top;
        draw_track_frame(frame, s->trackRect);
        SetCursor(LoadCursor(retoucher::library().module, MAKEINTRESOURCE(15001)));
        break;
    case WM_MOUSEMOVE:
        redraw_track_frame(frame, *s, [&](const retoucher::TrackBounds& b) {
            return retoucher::MovedTrackRect(s->trackRect, {s->trackOffsetX, s->trackOffsetY},
                                             {x, y}, b);
        });
        break;
    case WM_LBUTTONUP:
        end_frame_drag(frame, *s, rect);
        break;
    }
    return 1;
}

// hitCode is not stored, so the caller has to pass the same code with each message of a drag. Each
// move starts from the previous trackRect, but the dragged edges are set from the mouse point, so
// no error builds up.
BOOL TrackResizeDrag(HWND frame, UINT message, int x, int y, DWORD hitCode, RECT* rect,
                     int minWidth, int minHeight) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!rect) return 1;
        HideSprite(s->canvasWnd);
        s->trackRect = *rect;
        const POINT o = retoucher::ResizeOffset(*rect, hitCode, {x, y});
        s->trackOffsetX = o.x;
        s->trackOffsetY = o.y;
        draw_track_frame(frame, s->trackRect);
        break;
    }
    case WM_MOUSEMOVE:
        redraw_track_frame(frame, *s, [&](const retoucher::TrackBounds& b) {
            return retoucher::ResizedTrackRect(s->trackRect, hitCode,
                                               {s->trackOffsetX, s->trackOffsetY}, {x, y}, minWidth,
                                               minHeight, b);
        });
        break;
    case WM_LBUTTONUP:
        end_frame_drag(frame, *s, rect);
        break;
    }
    return 1;
}

// Turns counter-clockwise on the screen for positive angles. The offset is truncated, not the
// final coordinate, so results lean towards the centre: with cx 100 and an offset of -0.5, x is
// 100, where RotateOutline would give 99. The drawn outline may therefore differ by a pixel from
// the turned selection.
POINT RotatePointAbout(int cx, int cy, int x, int y, double a) {
    const double dx = x - cx, dy = cy - y, c = std::cos(a), sn = std::sin(a);
    return POINT{cx + static_cast<LONG>(std::trunc(c * dx - sn * dy)),
                 cy - static_cast<LONG>(std::trunc(sn * dx + c * dy))};
}

// trackRect stays unturned for the whole drag, and `rect` is not written at the release.
BOOL TrackRotateDrag(HWND frame, UINT message, int x, int y, RECT* rect) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!rect) return 1;
        s->rotateDragActive = 1;
        s->trackRect = *rect;
        const RECT& r = *rect;
        s->rotateCentre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        s->rotateStartAngle = retoucher::AngleAround(s->rotateCentre, x, y);
        const POINT corners[5] = {{r.left, r.top},
                                  {r.right, r.top},
                                  {r.right, r.bottom},
                                  {r.left, r.bottom},
                                  {r.left, r.top}};
        std::copy(std::begin(corners), std::end(corners), g_rotatePolygon);
        break;
    }
    case WM_MOUSEMOVE: {
        // The previous polygon is drawn again, which erases it; at the first
        // move that inverts the unturned rectangle, left until the repaint.
        draw_rotate_polygon(frame);
        // Measured from the press, not from the previous move, and applied to the unturned corners
        // below, so rounding does not accumulate over a long drag.
        const double a = retoucher::AngleAround(s->rotateCentre, x, y) - s->rotateStartAngle;
        const RECT& r = s->trackRect;
        const POINT c = s->rotateCentre;
        const POINT corners[4] = {
            {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        for (int i = 0; i < 4; ++i)
            g_rotatePolygon[i] = RotatePointAbout(c.x, c.y, corners[i].x, corners[i].y, a);
        g_rotatePolygon[4] = g_rotatePolygon[0];
        draw_rotate_polygon(frame);
        break;
    }
    case WM_LBUTTONUP:
        draw_rotate_polygon(frame);
        // Computed afresh from the release point, so it counts even when no move preceded it.
        s->rotateDegrees = retoucher::TurnDegrees(retoucher::AngleAround(s->rotateCentre, x, y) -
                                                  s->rotateStartAngle);
        s->rotateDragActive = 0;
        break;
    }
    return 1;
}
