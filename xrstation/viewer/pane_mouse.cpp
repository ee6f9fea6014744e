// The pane's mouse handlers: a press activates the pane, a small image's
// skin takes it first, then the first tool on takes the press, its moves
// and its release: the zoom rectangle, the bone-density tool, measuring,
// annotations, the loupe, the implant slices, and otherwise panning or
// dragging the record to another pane.
#include <algorithm>

#include "image_pane.h"
#include "implant_slices.h"
#include "measure_tool.h"
#include "pan_tool.h"
#include "pane_drag.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "tool_palette.h"
#include "viewer_window.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zoom_rect_tool.h"

namespace {

// The cursor that loupe_press replaced, kept until the release puts it back.
HCURSOR g_cursor_before_loupe{};

bool tracking() {
    return Context && Context->mouseTracking;
}

void start_tracking(HWND pane) {
    SetCapture(pane);
    Context->mouseTracking = 1;
}

// The loupe's divisor of the pane's smaller side, 3 to 10.
int loupe_divisor() {
    const int factor = Context->loupeFactor;
    // Falling back to 6 also covers an unset 0, which would otherwise be divided by.
    return factor >= 3 && factor <= 10 ? factor : 6;
}

void loupe_press(HWND pane, POINT point) {
    if (!GetPaneDib(pane)) return;
    ClearMeasurementsIfMeasuring(pane);
    StopZoomRect(pane);
    RECT bound{};
    bool small = false;
    if (!GetPaneToolBound(pane, &bound, &small)) return;
    // A bound of 600 x 480 with divisor 6 gives a side of 80, doubled to 160 for a small image.
    int side = std::min(bound.right - bound.left, bound.bottom - bound.top) / loupe_divisor();
    if (small) side *= 2;
    const RECT square{point.x - side / 2, point.y - side / 2, point.x - side / 2 + side,
                      point.y - side / 2 + side};
    // The loupe starts only when its square lies strictly inside the bound. A press nearer the
    // edge starts no tracking, so the moves after it are ignored.
    if (square.left > bound.left && square.top > bound.top && square.right < bound.right &&
        square.bottom < bound.bottom) {
        start_tracking(pane);
        ShowLoupe(pane, WM_LBUTTONDOWN);
    }
    // The cursor is hidden even when the square did not fit, which is why PaneMouseUp restores it
    // outside its tracking test.
    g_cursor_before_loupe = SetCursor(HCURSOR());
    RefreshZoomPreview();
}

// The annotation tool works inside the bound; a small image's press
// outside its frame is dropped.
bool annotation_point(HWND pane, POINT* point, bool press) {
    RECT bound{};
    bool small = false;
    if (!GetPaneToolBound(pane, &bound, &small)) return false;
    if (press && small && !PtInRect(&bound, *point)) return false;
    *point = ClampIntoBound(*point, bound);
    return true;
}

} // namespace

int PaneMouseDown(HWND pane, WPARAM keyFlags, LPARAM lParam) {
    if (!Context) return 1;
    // Read before ActivatePane, because the bone-density branch below still needs to know whether
    // this press changed the pane.
    const bool was_active = GetPaneProp(pane, pane_props::kActive) != 0;
    if (!was_active) {
        ActivatePane(pane);
        PushPaneAdjustments(pane);
    }
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return 1;
    int width = 0, height = 0;
    GetPaneImageSize(pane, &width, &height);
    // A press on a skin button ends here and reaches no tool; with the zoom rectangle on it also
    // sends the record to the sensor display.
    if (IsSmallImageInFrame(width) && HitSkinButton(pane, lParam)) {
        if (IsZoomRectOn(pane)) ShowOnSensorDisplay(list, index);
        return 1;
    }
    POINT point = PointFromLParam(lParam);
    // The order of these tests sets which tool wins when several are on. PaneMouseMove and
    // PaneMouseUp must keep the same precedence, or a tool would get a press without its moves or
    // release.
    if (IsZoomRectOn(pane)) {
        ZoomRectPress(pane, point);
    } else if (IsBoneDensityOpen()) {
        if (!was_active) ResetDensitySamples();
        DensityMouseDown(pane, lParam);
    } else if (IsMeasureMode(pane)) {
        MeasurePress(pane, point);
    } else if (AnnotationMode) {
        // Leaving before start_tracking makes the moves and release of a refused press do nothing.
        if (!annotation_point(pane, &point, true)) return 1;
        AnnotationMouseDown(pane, keyFlags, point.x, point.y);
        start_tracking(pane);
    } else if (IsLoupeOn()) {
        loupe_press(pane, point);
    } else if (HasImplantSlices(pane)) {
        SlicePress(pane, point);
    } else if (CanPanPane(pane)) {
        PanPress(pane, point);
    } else {
        PaneDragPress(pane, point);
    }
    return 1;
}

int PaneMouseMove(HWND pane, WPARAM keyFlags, LPARAM lParam) {
    if (!Context) return 1;
    POINT point = PointFromLParam(lParam);
    // Handled ahead of the tracking test, so the density tool also gets moves while no button is
    // held.
    if (IsBoneDensityOpen() && !IsZoomRectOn(pane)) {
        DensityMouseMove(pane, keyFlags, lParam);
        return 1;
    }
    if (!tracking()) return 1;
    if (IsZoomRectOn(pane)) {
        ZoomRectMove(pane, point);
    } else if (IsMeasureMode(pane)) {
        MeasureMove(pane, point);
    } else if (AnnotationMode) {
        if (annotation_point(pane, &point, false))
            AnnotationMouseMove(pane, keyFlags, point.x, point.y);
    } else if (IsLoupeOn()) {
        ShowLoupe(pane, WM_MOUSEMOVE);
    } else if (HasImplantSlices(pane)) {
        SliceMove(pane, point);
    } else if (CanPanPane(pane)) {
        PanMove(pane, point);
    } else {
        PaneDragMove(pane, point);
    }
    return 1;
}

int PaneMouseUp(HWND pane, int rightButton, LPARAM lParam) {
    if (!Context) return 1;
    POINT point = PointFromLParam(lParam);
    if (IsZoomRectOn(pane)) {
        ZoomRectRelease(pane);
    } else if (IsBoneDensityOpen()) {
        DensityMouseUp(pane);
    } else if (IsMeasureMode(pane)) {
        MeasureRelease(pane, rightButton, point);
    } else if (AnnotationMode) {
        // A release counts only when its press was accepted, which the tracking flag records.
        if (tracking() && annotation_point(pane, &point, false))
            AnnotationMouseUp(pane, point.x, point.y);
    } else if (IsLoupeOn()) {
        if (tracking()) {
            ShowLoupe(pane, WM_LBUTTONUP);
            RemoveLoupe();
        }
        if (g_cursor_before_loupe) SetCursor(g_cursor_before_loupe);
        // Cleared so that a later release does not bring back an outdated cursor.
        g_cursor_before_loupe = HCURSOR();
    } else if (HasImplantSlices(pane)) {
        SliceRelease(pane);
    }
    // Reset after the tools have run, since the annotation and loupe branches test the flag.
    // Panning and record dragging need no branch of their own: ending the tracking and the capture
    // is all their release does.
    Context->mouseTracking = 0;
    if (GetCapture() == pane) ReleaseCapture();
    return 1;
}
