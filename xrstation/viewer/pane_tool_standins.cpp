// Stand-ins for the tools not built yet: each logs its call; the drawing
// ones draw nothing, the state questions answer what tests set.
#include <string>

#include "call_log.h"
#include "image_pane.h"
#include "implant_slices.h"
#include "measure_tool.h"
#include "pan_tool.h"
#include "pane_drag.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "win/gdi.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zoom_rect_tool.h"

int AnnotationMode = 0;
int ImplantSlicesOn = 0;
HWND DensityWindow{};

namespace {

int g_implant_window = 0;
RECT g_implant_handle{};
int g_local_processing = 0;

std::string with_point(const char* name, LPARAM lParam) {
    return std::string(name) + " " + std::to_string(static_cast<short>(LOWORD(lParam))) + "," +
           std::to_string(static_cast<short>(HIWORD(lParam)));
}

} // namespace

// The first steps of the real handler: the pane becomes the active one, and
// a small image's skin takes the press first.
int PaneMouseDown(HWND pane, WPARAM, LPARAM lParam) {
    LogCall(with_point("PaneMouseDown", lParam));
    if (!GetPaneProp(pane, pane_props::kActive)) ActivatePane(pane);
    int width, height;
    GetPaneImageSize(pane, &width, &height);
    if (IsSmallImageInFrame(width) && HitSkinButton(pane, lParam)) return 1;
    if (IsZoomRectOn(pane)) {
        ZoomRectPress(pane, PointFromLParam(lParam));
    } else if (IsMeasureMode(pane)) {
        MeasurePress(pane, PointFromLParam(lParam));
    } else if (!IsBoneDensityOpen() && !AnnotationMode && !IsLoupeOn() && HasImplantSlices(pane)) {
        SlicePress(pane, PointFromLParam(lParam));
    } else if (!IsZoomRectOn(pane) && !IsBoneDensityOpen() && !AnnotationMode && !IsLoupeOn() &&
               !HasImplantSlices(pane)) {
        if (CanPanPane(pane))
            PanPress(pane, PointFromLParam(lParam));
        else
            PaneDragPress(pane, PointFromLParam(lParam));
    }
    return 1;
}
int PaneMouseMove(HWND pane, WPARAM, LPARAM lParam) {
    LogCall(with_point("PaneMouseMove", lParam));
    if (IsZoomRectOn(pane))
        ZoomRectMove(pane, PointFromLParam(lParam));
    else if (IsMeasureMode(pane))
        MeasureMove(pane, PointFromLParam(lParam));
    else if (!AnnotationMode && !IsLoupeOn() && HasImplantSlices(pane))
        SliceMove(pane, PointFromLParam(lParam));
    else if (!IsZoomRectOn(pane) && !AnnotationMode && !IsLoupeOn() && !HasImplantSlices(pane) &&
             Context && Context->mouseTracking) {
        if (CanPanPane(pane))
            PanMove(pane, PointFromLParam(lParam));
        else
            PaneDragMove(pane, PointFromLParam(lParam));
    }
    return 1;
}
int PaneMouseUp(HWND pane, int rightButton, LPARAM lParam) {
    LogCall(with_point(rightButton ? "PaneMouseUp right" : "PaneMouseUp left", lParam));
    if (IsZoomRectOn(pane))
        ZoomRectRelease(pane);
    else if (IsMeasureMode(pane))
        MeasureRelease(pane, rightButton, PointFromLParam(lParam));
    else if (!AnnotationMode && !IsLoupeOn() && HasImplantSlices(pane))
        SliceRelease(pane);
    if (Context) Context->mouseTracking = 0;
    if (GetCapture() == pane) ReleaseCapture();
    return 1;
}
void PaintAnnotations(HWND, HDC) {
    LogCall("PaintAnnotations");
}
int IsImplantWindowOpen() {
    return g_implant_window;
}
int HitTestImplant(HWND, int x, int y) {
    const POINT p{x, y};
    return PtInRect(&g_implant_handle, p) ? 1 : 0;
}

void RefreshZoomPreview() {
    LogCall("RefreshZoomPreview");
}
int IsLocalProcessingOn() {
    return g_local_processing;
}

int DrawDensityLine(HWND) {
    LogCall("DrawDensityLine");
    return DensityWindow ? 1 : 0;
}

void DetachRadioFromStatus(HGLOBAL, int index) {
    LogCall("DetachRadioFromStatus " + std::to_string(index));
}
void SetStandinImplantWindow(int open, RECT handle) {
    g_implant_window = open;
    g_implant_handle = handle;
}
void SetStandinLocalProcessing(int on) {
    g_local_processing = on;
}
