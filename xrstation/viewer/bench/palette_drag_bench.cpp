// Frames per second of a contrast thumb drag on the tools palette over a
// 1,024 x 768 pane showing a 1,600 x 1,200 radiograph, one mouse move
// (one thumb-track step) per frame: at 32 bits each step repaints the pane,
// at 8 bits the animated palette band carries the change. Beside them, the
// physical floor: the pane's shown pixels through a 256-entry table and
// copied once. The report ends with the ratios drag / floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "image_pane.h"
#include "pane_props.h"
#include "radio_info.h"
#include "radio_records.h"
#include "tool_palette.h"
#include "win/memory.h"
#include "win/messages.h"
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
constexpr int kContrastBar = 128;

HWND g_viewer{}, g_pane{}, g_palette{}, g_bar{};
HGLOBAL g_list{};

void start_workstation(int bits) {
    static WorkstationContext block{};
    zw::gdi::ScreenSettings screen;
    screen.width = 1920;
    screen.height = 1200;
    screen.bits_per_pixel = bits;
    zw::gdi::set_screen_settings(screen);
    if (Context) RestoreSystemPalette();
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

// A viewer holding the single pane (item 200) with the radiograph, fitted,
// and a palette holding the contrast bar.
void open_windows(int bits) {
    start_workstation(bits);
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
    // A pane that lets its record go frees the record's working image: each
    // run gets its own record.
    {
        g_list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
        RadioInfo* r = radio_records::LockRecord(g_list, 0);
        radio_info::sign(*r);
        r->image_marker = radio_info::kBitmapMarker;
        r->gamma = 100;
        r->working_image = make_radiograph().value;
        GlobalUnlock(g_list);
    }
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

void report_fps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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
    report_fps(state);
    int contrast = 0, brightness = 0, flags = 0, gamma = 0;
    GetImageAdjustments(g_list, 0, &contrast, &brightness, &flags, &gamma);
    if (contrast == 0 && step > 1) state.SkipWithError("the drag did not reach the record");
    close_windows();
}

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

class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            std::string name = run.benchmark_name();
            if (const auto cut = name.find("/real_time"); cut != std::string::npos) name.erase(cut);
            seconds[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* drags[] = {"contrast_drag_32bits", "contrast_drag_8bits"};
    benchmark::RegisterBenchmark(drags[0], [](benchmark::State& s) { drag(s, 32); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(drags[1], [](benchmark::State& s) { drag(s, 8); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("floor_1024x768", floor_loop)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double f = collector.seconds["floor_1024x768"];
    std::printf("\n%-22s %12s %12s %8s\n", "drag", "fps", "floor fps", "ratio");
    for (const char* d : drags) {
        const double s = collector.seconds[d];
        if (s > 0 && f > 0) std::printf("%-22s %12.1f %12.1f %8.2f\n", d, 1 / s, 1 / f, s / f);
    }
    benchmark::Shutdown();
    return 0;
}
