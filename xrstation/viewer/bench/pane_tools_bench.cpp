// Frames per second of the mouse tools on a 1,024 x 768 pane showing a
// 1,600 x 1,200 radiograph at 32 bits: panning at real size by 8 pixels a
// move, dragging the zoom rectangle by 8 pixels a move, and the release
// that redraws the zoomed region. Beside them, the physical floor: the
// pane's shown pixels through a 256-entry table and copied once. The
// report ends with the ratios tool / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app_palette.h"
#include "bench_scene.h"
#include "dibkit/dib_toolkit.h"
#include "image_pane.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "seconds_collector.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"

namespace {

constexpr int kImageWidth = 1600, kImageHeight = 1200;
constexpr int kPaneWidth = 1024, kPaneHeight = 768;
constexpr int kStep = 8;

HWND g_pane{};
HGLOBAL g_list{};

// The pane, shown, with a record of the radiograph.
void open_pane() {
    StartBenchWorkstation(32);
    WNDCLASS wc{};
    wc.lpfnWndProc = ImagePaneProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "BenchPane";
    RegisterClass(&wc);
    g_pane = CreateWindowEx(0, "BenchPane", "", WS_POPUP | WS_VISIBLE, 0, 0, kPaneWidth,
                            kPaneHeight, HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
    g_list = MakeWavyRecordList(kImageWidth, kImageHeight);
    SetPaneRecord(g_pane, g_list, 0);
    ActivatePane(g_pane);
    UpdateWindow(g_pane);
}

// One step of a back-and-forth walk of `reach` pixels.
int walk(int step, int reach) {
    const int period = 2 * reach / kStep;
    const int k = step % period;
    return (k < period / 2 ? k : period - k) * kStep;
}

void pan(benchmark::State& state) {
    Context->fitToPane = 0;
    SetScrollRange(g_pane, SB_HORZ, 0, kImageWidth - kPaneWidth, FALSE);
    SetScrollRange(g_pane, SB_VERT, 0, kImageHeight - kPaneHeight, FALSE);
    SetScrollPos(g_pane, SB_HORZ, 0, FALSE);
    SetScrollPos(g_pane, SB_VERT, 0, FALSE);
    InvalidateRect(g_pane, nullptr, TRUE);
    UpdateWindow(g_pane);
    const int start = 800;
    PaneMouseDown(g_pane, 0, MAKELPARAM(start, 400));
    int step = 0, furthest = 0;
    for (auto _ : state) {
        PaneMouseMove(g_pane, 0, MAKELPARAM(start - walk(++step, 500), 400));
        furthest = std::max(furthest, GetScrollPos(g_pane, SB_HORZ));
    }
    PaneMouseUp(g_pane, 0, MAKELPARAM(start, 400));
    if (step > 2 && furthest == 0) state.SkipWithError("the image did not scroll");
    ReportFps(state);
}

void zoom_setup() {
    Context->fitToPane = 1;
    SetScrollRange(g_pane, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(g_pane, SB_VERT, 0, 0, FALSE);
    StartZoomRect(g_pane);
    UpdateWindow(g_pane);
}

void zoom_drag(benchmark::State& state) {
    zoom_setup();
    const int x = kPaneWidth / 2, y = kPaneHeight / 2;
    PaneMouseDown(g_pane, 0, MAKELPARAM(x, y));
    int step = 0;
    for (auto _ : state) {
        const int d = walk(++step, 200);
        PaneMouseMove(g_pane, 0, MAKELPARAM(x + d, y + d / 2));
    }
    if (!Context->mouseTracking) state.SkipWithError("the zoom rectangle was not picked up");
    PaneMouseUp(g_pane, 0, MAKELPARAM(x, y));
    UpdateWindow(g_pane);
    StopZoomRect(g_pane);
    ReportFps(state);
}

void zoom_release(benchmark::State& state) {
    zoom_setup();
    const int x = kPaneWidth / 2, y = kPaneHeight / 2;
    for (auto _ : state) {
        Context->mouseTracking = 1; // as after a press inside the rectangle
        PaneMouseUp(g_pane, 0, MAKELPARAM(x, y));
        UpdateWindow(g_pane);
    }
    StopZoomRect(g_pane);
    ReportFps(state);
}

// The floor of the pane's frame.
void floor_loop(benchmark::State& state) {
    PaneFloorLoop(state, kPaneWidth, kPaneHeight);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    open_pane();
    RegisterTimed("pan_8px", pan);
    RegisterTimed("zoom_drag_8px", zoom_drag);
    RegisterTimed("zoom_release", zoom_release);
    RegisterTimed("floor_1024x768", floor_loop);
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    PrintFloorRatios(collector.seconds, "tool", {"pan_8px", "zoom_drag_8px", "zoom_release"},
                     "floor_1024x768");
    benchmark::Shutdown();
    DestroyWindow(g_pane);
    return 0;
}
