// Pane accessors: the record a pane shows, read through its properties 5
// and 6, and the fields of that record the viewer reads and writes.
#include "pane_props.h"

#include <cstring>

#include "record_lock.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

ULONG_PTR GetPaneProp(HWND window, int key) {
    // MAKEINTATOM passes the small integer in place of a name, so reading, setting and removing a
    // property must all use the same form.
    return static_cast<ULONG_PTR>(GetProp(window, MAKEINTATOM(key)));
}

void SetPaneProp(HWND window, int key, ULONG_PTR value) {
    SetProp(window, MAKEINTATOM(key), value);
}

// Both results are cleared before the first test, so callers may pass uninitialised variables. The
// list alone decides success: index 0 is a valid record and looks the same as a missing property.
int GetPaneRecord(HWND pane, HGLOBAL* list, int* index) {
    *list = HGLOBAL();
    *index = 0;
    if (!IsWindow(pane)) return 0;
    *list = HGLOBAL(static_cast<std::uint32_t>(GetPaneProp(pane, pane_props::kList)));
    *index = static_cast<int>(GetPaneProp(pane, pane_props::kIndex));
    return *list ? 1 : 0;
}

// This and the accessors below hand ReadPaneRecord or WritePaneRecord a small function that
// touches one field, so no pointer into the record outlives the call.
HGLOBAL GetPaneDib(HWND pane) {
    return HGLOBAL(ReadPaneRecord(pane, [](const RadioInfo& r) { return r.working_image; }));
}
int SetPaneDib(HWND pane, HGLOBAL dib) {
    // Only the stored handle is replaced; the function passed here frees nothing, so the previous
    // image remains the caller's concern.
    return WritePaneRecord(pane, [=](RadioInfo& r) { r.working_image = dib.value; });
}
HGLOBAL GetPaneUnfilteredDib(HWND pane) {
    return HGLOBAL(ReadPaneRecord(pane, [](const RadioInfo& r) { return r.unfiltered_copy; }));
}
int SetPaneUnfilteredDib(HWND pane, HGLOBAL dib) {
    return WritePaneRecord(pane, [=](RadioInfo& r) { r.unfiltered_copy = dib.value; });
}
HGLOBAL GetPaneThumbnail(HWND pane) {
    return HGLOBAL(ReadPaneRecord(pane, [](const RadioInfo& r) { return r.thumbnail; }));
}
int SetPaneThumbnail(HWND pane, HGLOBAL dib) {
    return WritePaneRecord(pane, [=](RadioInfo& r) { r.thumbnail = dib.value; });
}
int GetPaneLevel(HWND pane) {
    return ReadPaneRecord(pane, [](const RadioInfo& r) { return int{r.level}; });
}
int IsZoomRectOn(HWND pane) {
    return ReadPaneRecord(pane, [](const RadioInfo& r) { return int{r.zoom_mode}; });
}
int IsZoomFrameShown(HWND pane) {
    return ReadPaneRecord(pane, [](const RadioInfo& r) { return int{r.zoom_frame_shown}; });
}
int SetZoomFrameShown(HWND pane, int value) {
    return WritePaneRecord(pane, [=](RadioInfo& r) { r.zoom_frame_shown = value; });
}

// The rectangle is copied whether or not zoom is on, so a result of 0 does not mean it was left
// unwritten. When no record can be read it keeps its old contents.
int GetZoomRect(HWND pane, RECT* rect, int windowCoords) {
    return ReadPaneRecord(pane, [&](const RadioInfo& r) {
        std::int32_t v[4]; // the record's fields may be misaligned
        std::memcpy(v, windowCoords ? r.zoom_window : r.zoom_image, sizeof v);
        *rect = RECT{v[0], v[1], v[2], v[3]};
        return int{r.zoom_mode};
    });
}

int SetZoomRect(HWND pane, const RECT* rect, int windowCoords) {
    // WritePaneRecord's own result is not the zoom field, so that is carried out through this
    // captured variable; it stays 0 when the record cannot be reached.
    int on = 0;
    WritePaneRecord(pane, [&](RadioInfo& r) {
        const std::int32_t v[4]{rect->left, rect->top, rect->right, rect->bottom};
        std::memcpy(windowCoords ? r.zoom_window : r.zoom_image, v, sizeof v);
        on = r.zoom_mode;
    });
    return on;
}

int IsMeasureMode(HWND pane) {
    return ReadPaneRecord(pane, [](const RadioInfo& r) { return int{r.measure_mode}; });
}
int SetMeasureMode(HWND pane, int value) {
    return WritePaneRecord(pane, [=](RadioInfo& r) { r.measure_mode = value; });
}

// Unlike the zoom and measure modes, the loupe is a setting of the Context and not of a record, so
// it applies to all panes at once.
int IsLoupeOn() {
    return Context ? Context->loupeOn : 0;
}
int SetLoupeOn(int value) {
    if (!Context) return 0;
    Context->loupeOn = value;
    return 1;
}
