// Frames per second of a contrast thumb drag on the tools palette over a
// 1,024 x 768 pane showing a 1,600 x 1,200 radiograph, one mouse move
// (one thumb-track step) per frame: at 32 bits each step repaints the pane,
// at 8 bits the animated palette band carries the change. Beside them, the
// physical floor: the pane's shown pixels through a 256-entry table and
// copied once. The report ends with the ratios drag / floor.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_scene.h"
#include "image_pane.h"
#include "pane_props.h"
#include "seconds_collector.h"
#include "tool_palette.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kImageWidth = 1600, kImageHeight = 1200;
constexpr int kPaneWidth = 1024, kPaneHeight = 768;
constexpr int kContrastBar = 128;

HWND g_viewer{}, g_pane{}, g_palette{}, g_bar{};
HGLOBAL g_list{};

// A viewer holding the single pane (item 200) with the radiograph, fitted,
// and a palette holding the contrast bar.
void open_windows(int bits) {
    StartBenchWorkstation(bits);
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ImagePaneProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "BenchPane";
        RegisterClass(&wc);
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BenchViewer";
        RegisterClass(&wc);
        registered = true;
    }
    g_viewer = CreateWindowEx(0, "BenchViewer", "", WS_POPUP | WS_VISIBLE, 0, 0, kPaneWidth,
                              kPaneHeight, HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
    g_pane = CreateWindowEx(0, "BenchPane", "", WS_CHILD | WS_VISIBLE, 0, 0, kPaneWidth,
                            kPaneHeight, g_viewer, HMENU(200), GetModuleHandle(nullptr), nullptr);
    g_palette = CreateWindowEx(0, "BenchViewer", "", WS_POPUP | WS_VISIBLE, 1100, 0, 200, 100, HWND(),
                               HMENU(), GetModuleHandle(nullptr), nullptr);
    g_bar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 200, 16,
                           g_palette, HMENU(kContrastBar), GetModuleHandle(nullptr), nullptr);
    SetScrollRange(g_bar, SB_CTL, -100, 100, FALSE);
    Context->viewerWindow = g_viewer;
    Context->paletteWindow = g_palette;
    Context->displayMode = 0;
    Context->fitToPane = 1;
    g_list = MakeWavyRecordList(kImageWidth, kImageHeight);
    SetPaneRecord(g_pane, g_list, 0);
    ActivatePane(g_pane);
    UpdateWindow(g_pane);
}

void close_windows() {
    SetPaneRecord(g_pane, HGLOBAL(1), 0);
    DestroyWindow(g_palette);
    DestroyWindow(g_viewer);
    Context->viewerWindow = Context->paletteWindow = HWND();
}

// One mouse move of the thumb, then what the screen shows of it.
void drag(benchmark::State& state, int bits) {
    open_windows(bits);
    int step = 0;
    for (auto _ : state) {
        const int position = (step++ % 80) - 40;
        ScrollAdjustment(g_palette, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(position)), g_bar);
        UpdateWindow(g_pane);
    }
    ReportFps(state);
    int contrast = 0, brightness = 0, flags = 0, gamma = 0;
    GetImageAdjustments(g_list, 0, &contrast, &brightness, &flags, &gamma);
    if (contrast == 0 && step > 1) state.SkipWithError("the drag did not reach the record");
    close_windows();
}

void floor_loop(benchmark::State& state) {
    PaneFloorLoop(state, kPaneWidth, kPaneHeight);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterTimed("contrast_drag_32bits", [](benchmark::State& s) { drag(s, 32); });
    RegisterTimed("contrast_drag_8bits", [](benchmark::State& s) { drag(s, 8); });
    RegisterTimed("floor_1024x768", floor_loop);
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    PrintFloorRatios(collector.seconds, "drag", {"contrast_drag_32bits", "contrast_drag_8bits"},
                     "floor_1024x768");
    benchmark::Shutdown();
    return 0;
}
