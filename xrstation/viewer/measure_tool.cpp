/*
 * Turns a mouse drag on a pane into a stored measurement. MeasurePress starts the gesture,
 * MeasureMove shifts the rubber band, and MeasureRelease hands the end points to
 * AddMeasureSegment. They share the gesture state in Context: mouseLastPoint is the fixed start,
 * mousePoint the end last drawn, and mouseTracking gates the drawing. The band is inverted
 * straight onto the pane, so mousePoint must keep the drawn end until that band has been inverted
 * again.
 */
#include "measure_tool.h"

#include <algorithm>
#include <cstdlib>

#include "calibration.h"
#include "measurements.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kCalibrationMinimum = 16; // pixels moved in x or y, exclusive
constexpr int kCrossHalf = 8;

// The band from the press point to `end` with a cross at the end, drawn
// by inversion: drawing it again erases it.
void draw_band(HWND pane, POINT start, POINT end) {
    HDC dc = GetDC(pane);
    if (!dc) return;
    // R2_NOT ignores the pen's colour. LineTo leaves out its last pixel, so each arm of the cross
    // runs from -8 to +7 around the end.
    const int old_rop = SetROP2(dc, R2_NOT);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, start.x, start.y, nullptr);
    LineTo(dc, end.x, end.y);
    MoveToEx(dc, end.x - kCrossHalf, end.y, nullptr);
    LineTo(dc, end.x + kCrossHalf, end.y);
    MoveToEx(dc, end.x, end.y - kCrossHalf, nullptr);
    LineTo(dc, end.x, end.y + kCrossHalf);
    SelectObject(dc, old_pen);
    SetROP2(dc, old_rop);
    ReleaseDC(pane, dc);
}

} // namespace

void MeasurePress(HWND pane, POINT point) {
    if (!Context) return;
    RECT bound{};
    bool small = false;
    if (!GetPaneToolBound(pane, &bound, &small)) return;
    if (small && !PtInRect(&bound, point)) return;
    BeginPaneGesture(pane, point);
}

void MeasureMove(HWND pane, POINT point) {
    if (!Context || !Context->mouseTracking) return;
    RECT bound{};
    bool small = false;
    if (!GetPaneToolBound(pane, &bound, &small)) return;
    const POINT start = Context->mouseLastPoint;
    draw_band(pane, start, Context->mousePoint);
    const POINT end = ClampIntoBound(point, bound);
    Context->mousePoint = end;
    draw_band(pane, start, end);
}

void MeasureRelease(HWND pane, int rightButton, POINT point) {
    if (!Context) return;
    if (Context->mouseTracking) {
        RECT bound{};
        bool small = false;
        if (GetPaneToolBound(pane, &bound, &small)) {
            const POINT start = Context->mouseLastPoint;
            draw_band(pane, start, Context->mousePoint);
            const POINT end = ClampIntoBound(point, bound);
            Context->mousePoint = end;
            const int sx = GetScrollPos(pane, SB_HORZ), sy = GetScrollPos(pane, SB_VERT);
            // With `small` set, points are counted from the bound's corner to match `area`, which
            // starts at 0: x 120 with bound.left 100 and no scroll becomes 20.
            const int ox = small ? bound.left : 0, oy = small ? bound.top : 0;
            if (end.x != start.x || end.y != start.y) {
                const RECT area{0, 0, bound.right - bound.left, bound.bottom - bound.top};
                AddMeasureSegment(pane, &area, start.x + sx - ox, start.y + sy - oy,
                                  end.x + sx + 1 - ox, end.y + sy + 1 - oy);
            }
            // Either direction is enough: 16 pixels open no dialog, 17 do. Unlike the segment,
            // these points keep the bound's offset.
            if (rightButton && (std::abs(end.x - start.x) > kCalibrationMinimum ||
                                std::abs(end.y - start.y) > kCalibrationMinimum))
                ShowCalibrateDialog(pane, &bound, start.x + sx, start.y + sy, end.x + sx,
                                    end.y + sy);
            InvalidateRect(pane, nullptr, TRUE);
        }
    }
    // Cleared even when no segment was added, so later moves draw nothing.
    Context->mouseTracking = 0;
    if (GetCapture() == pane) ReleaseCapture();
}
