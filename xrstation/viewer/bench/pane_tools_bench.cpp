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
#include "dibkit/dib_toolkit.h"
#include "image_pane.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "radio_info.h"
#include "radio_records.h"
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

void start_workstation() {
    static WorkstationContext block{};
    zw::gdi::ScreenSettings screen;
    screen.width = 1920;
    screen.height = 1200;
    screen.bits_per_pixel = 32;
    zw::gdi::set_screen_settings(screen);
    Context = &block;
    for (int i = 0; i < 256; ++i) block.displayLut[i] = std::uint8_t(i);
    BuildAppPalette();
    BuildPaletteAnimation(0);
}

HGLOBAL make_radiograph() {
    HGLOBAL dib = NewGreyDib(kImageWidth, kImageHeight, nullptr);
    BYTE* bits = LockDibBits(dib);
    const int stride = (kImageWidth + 3) & ~3;
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            bits[y * stride + x] = BYTE(100 + 80 * std::sin(x / 50.0) * std::cos(y / 70.0));
    UnlockDib(dib);
    return dib;
}

// The pane, shown, with a record of the radiograph.
void open_pane() {
    start_workstation();
    WNDCLASS wc{};
    wc.lpfnWndProc = ImagePaneProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "BenchPane";
    RegisterClass(&wc);
    g_pane = CreateWindowEx(0, "BenchPane", "", WS_POPUP | WS_VISIBLE, 0, 0, kPaneWidth,
                            kPaneHeight, HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
    g_list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    RadioInfo* r = radio_records::LockRecord(g_list, 0);
    radio_info::sign(*r);
    r->image_marker = radio_info::kBitmapMarker;
    r->gamma = 100;
    r->working_image = make_radiograph().value;
    GlobalUnlock(g_list);
    SetPaneRecord(g_pane, g_list, 0);
    ActivatePane(g_pane);
    UpdateWindow(g_pane);
}

void report_fps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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
    report_fps(state);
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
    report_fps(state);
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
    report_fps(state);
}

// The floor: every shown pixel of the pane through a 256-entry table of
// 32-bit colours, then the frame copied once.
void floor_loop(benchmark::State& state) {
    const std::size_t n = std::size_t(kPaneWidth) * kPaneHeight;
    std::vector<std::uint8_t> source(n);
    for (std::size_t i = 0; i < n; ++i) source[i] = std::uint8_t(i * 2654435761u >> 24);
    std::vector<std::uint32_t> frame(n), shown(n);
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = 0x010101u * std::uint32_t(i);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) frame[i] = table[source[i]];
        std::memcpy(shown.data(), frame.data(), n * sizeof frame[0]);
        benchmark::DoNotOptimize(shown.data());
        benchmark::ClobberMemory();
    }
    report_fps(state);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    open_pane();
    const char* tools[] = {"pan_8px", "zoom_drag_8px", "zoom_release"};
    benchmark::RegisterBenchmark("pan_8px", pan)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("zoom_drag_8px", zoom_drag)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("zoom_release", zoom_release)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("floor_1024x768", floor_loop)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const double f = collector.seconds["floor_1024x768"];
    std::printf("\n%-16s %12s %12s %8s\n", "tool", "fps", "floor fps", "ratio");
    for (const char* t : tools) {
        const double d = collector.seconds[t];
        if (d > 0 && f > 0) std::printf("%-16s %12.1f %12.1f %8.2f\n", t, 1 / d, 1 / f, d / f);
    }
    benchmark::Shutdown();
    DestroyWindow(g_pane);
    return 0;
}
