// A stroke of 200 mouse moves through the canvas of a run over a 1,600 x
// 1,200 24-bit still (dabs, invalidation, painting, the sprite), as frames
// per second, at the largest canvas the screen holds and fitted to 1,024 x
// 768; beside it the floor: a plain loop that blends the same footprints at
// the same points and copies the same dirty rectangles (24 to 32 bits) into
// a surface. Each stroke's run also times its floor and prints the ratio
// ("x_floor", goal: 2 or less). Measured and reported, never gating.
#include <benchmark/benchmark.h>

#include "bench_still.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brush_mask.h"
#include "dib_utils.h"
#include "later_parts.h"
#include "retouch_run.h"
#include "retouch_state.h"
#include "tool_settings.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace {

using namespace retoucher;

constexpr LONG kWidth = rbench::kStillWidth, kHeight = rbench::kStillHeight;
constexpr int kMoves = 200;

using rbench::still;

// The library copied into a Windows folder and loaded for its resources.
HMODULE load_library() {
    static HMODULE module = [] {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(1600, 1200, 32);
        const auto folder = zw::resolve_windows_path("C:\\RTBENCH")->linux_path;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "retoucher.DLL",
            folder / "retoucher.DLL", std::filesystem::copy_options::overwrite_existing);
        HMODULE m = LoadLibrary("C:\\RTBENCH\\retoucher.DLL");
        library() = LibraryGlobals{};
        library().module = m;
        return m;
    }();
    return module;
}

// The mouse path: a zigzag over the canvas's middle, in client pixels.
std::vector<POINT> path(const RECT& client) {
    std::vector<POINT> points;
    const int w = client.right, h = client.bottom;
    for (int i = 0; i <= kMoves; ++i) {
        const int x = w / 8 + (3 * w / 4) * i / kMoves;
        const int y = h / 3 + ((i / 20) % 2 ? (i % 20) : 20 - (i % 20)) * h / 60;
        points.push_back({x, y});
    }
    return points;
}

struct Setup {
    const char* name;
    LONG tool, fade, size;
    bool fitted;
};

double floor_seconds(Setup setup);

void run_stroke(benchmark::State& state, Setup setup) {
    if (!load_library()) {
        state.SkipWithError("no library");
        return;
    }
    HGLOBAL image = still();
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const LONG cw = setup.fitted ? 1024 : kWidth, ch = setup.fitted ? 768 : kHeight;
    const RECT image_rect{0, 0, cw + 2 * fx, ch + 2 * fy + caption};
    const RECT panel_rect{1500, 0, 1580, 400};
    if (!BeginRun(HWND(), image, &image_rect, &panel_rect)) {
        GlobalFree(image);
        state.SkipWithError("no run");
        return;
    }
    zw::test::pump();
    RetouchState& s = *CurrentState();
    s.currentTool = setup.tool;
    s.fadeMode = setup.fade;
    s.brushWidth = s.brushHeight = setup.size;
    s.opacity = 60;
    s.mouseInCanvas = 1;
    RebuildBrush(s.canvasWnd, TRUE);
    while (s.spriteShowCount < 1) ShowSprite(s.canvasWnd);
    RECT client{};
    GetClientRect(s.canvasWnd, &client);
    const auto points = path(client);
    auto screen = [&](POINT p) {
        ClientToScreen(s.canvasWnd, &p);
        return p;
    };
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zw::test::advance(2000); // no double click with the last stroke's release
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const POINT first = screen(points.front());
        zw::test::mouse_move(first.x, first.y);
        zw::test::mouse_down(first.x, first.y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const POINT p = screen(points[i]);
            zw::test::mouse_move(p.x, p.y);
        }
        const POINT last = screen(points.back());
        zw::test::mouse_up(last.x, last.y);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (s.undoCount != 1) state.SkipWithError("the stroke left no undo entry");
        UndoReset();
        state.ResumeTiming();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(kMoves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    // The floor of the same tool and size, timed here so the ratio compares
    // two figures of one run.
    const double floor = floor_seconds(setup);
    const double stroke =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["x_floor"] = floor > 0 ? stroke / floor : 0;
    state.SetLabel(std::to_string(client.right) + "x" + std::to_string(client.bottom));
    DestroyWindow(s.frameWnd);
    EndRun();
    // The frame's end posts a quit that belongs to no loop here.
    MSG quit;
    while (PeekMessage(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    GlobalFree(image);
}

// The floor: the same dabs (the points the canvas maps the path to, joined by
// lines as the Brush walks them) blended straight into a 24-bit buffer
// through the footprint, each move's dirty rectangle copied to a 32-bit
// surface row by row.
class Floor {
  public:
    explicit Floor(Setup setup) : setup_(setup) {
        const double scale_x = setup.fitted ? double(kWidth) / 1024 : 1.0;
        const double scale_y = setup.fitted ? double(kHeight) / 768 : 1.0;
        const RECT client{0, 0, setup.fitted ? 1024 : kWidth, setup.fitted ? 768 : kHeight};
        std::vector<POINT> points;
        for (POINT p : path(client))
            points.push_back({static_cast<LONG>(p.x * scale_x), static_cast<LONG>(p.y * scale_y)});
        const int spread = setup.tool == kToolAerograph && setup.fade == 1 ? 2 : 1;
        const int w = setup.size * spread, h = setup.size * spread;
        HGLOBAL mask_block = DrawFootprintMask(w, h, 0);
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(w * h));
        {
            auto* bits = static_cast<std::uint8_t*>(GlobalLock(mask_block)) + 40;
            const int stride = (w + 3) & ~3;
            for (int y = 0; y < h; ++y)
                std::memcpy(&mask[static_cast<std::size_t>(y * w)],
                            bits + static_cast<std::size_t>((h - 1 - y) * stride),
                            static_cast<std::size_t>(w));
            GlobalUnlock(mask_block);
            GlobalFree(mask_block);
        }
        const std::size_t stride = (kWidth * 3 + 3) & ~3u;
        points_ = std::move(points);
        mask_ = std::move(mask);
        w_ = w;
        h_ = h;
        spread_ = spread;
        image_.assign(stride * kHeight, 90);
        surface_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    }

    // One stroke of the floor: the dabs of every move and its dirty copy.
    void stroke() {
        const Setup setup = setup_;
        const auto& points = points_;
        const auto& mask = mask_;
        const int w = w_, h = h_, spread = spread_;
        const std::size_t stride = (kWidth * 3 + 3) & ~3u;
        auto& image = image_;
        auto& surface = surface_;
        auto dab = [&](int cx, int cy) {
            const int left = cx - (setup.size / 2) * spread, top = cy - (setup.size / 2) * spread;
            for (int r = std::max(0, -top); r < h && top + r < kHeight; ++r) {
                std::uint8_t* row = &image[stride * static_cast<std::size_t>(top + r)];
                for (int c = std::max(0, -left); c < w && left + c < kWidth; ++c) {
                    if (!mask[static_cast<std::size_t>(r * w + c)]) continue;
                    std::uint8_t* p = row + (left + c) * 3;
                    for (int i = 0; i < 3; ++i)
                        p[i] = static_cast<std::uint8_t>((p[i] * 40 + 200 * 60) / 100);
                }
            }
        };
        auto copy = [&](RECT r) {
            r.left = std::max<LONG>(r.left, 0);
            r.top = std::max<LONG>(r.top, 0);
            r.right = std::min<LONG>(r.right, kWidth);
            r.bottom = std::min<LONG>(r.bottom, kHeight);
            for (LONG y = r.top; y < r.bottom; ++y) {
                const std::uint8_t* from =
                    &image[stride * static_cast<std::size_t>(y)] + r.left * 3;
                std::uint32_t* to = &surface[static_cast<std::size_t>(y) * kWidth + r.left];
                for (LONG x = 0; x < r.right - r.left; ++x)
                    to[x] = std::uint32_t{from[x * 3]} | std::uint32_t{from[x * 3 + 1]} << 8 |
                            std::uint32_t{from[x * 3 + 2]} << 16;
            }
        };
        const bool line = setup.tool == kToolBrush;
        {
            for (std::size_t i = 1; i < points.size(); ++i) {
                const POINT a = points[i - 1], b = points[i];
                RECT dirty{std::min(a.x, b.x) - w, std::min(a.y, b.y) - h, std::max(a.x, b.x) + w,
                           std::max(a.y, b.y) + h};
                if (line) {
                    WalkLine(
                        b.x, b.y, a.x, a.y,
                        [](int x, int y, void* f) { (*static_cast<decltype(dab)*>(f))(x, y); },
                        &dab);
                } else {
                    dab(a.x, a.y);
                }
                copy(dirty);
            }
            benchmark::DoNotOptimize(surface.data());
        }
    }

  private:
    Setup setup_;
    std::vector<POINT> points_;
    std::vector<std::uint8_t> mask_;
    int w_ = 0, h_ = 0, spread_ = 1;
    std::vector<std::uint8_t> image_;
    std::vector<std::uint32_t> surface_;
};

void floor_loop(benchmark::State& state, Setup setup) {
    Floor floor(setup);
    for (auto _ : state) floor.stroke();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(kMoves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// The floor's median stroke time in seconds, taken in the stroke's own run.
double floor_seconds(Setup setup) {
    Floor floor(setup);
    floor.stroke();
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const auto start = std::chrono::steady_clock::now();
        floor.stroke();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 10, times.end());
    return times[10];
}

const Setup kSetups[] = {
    {"Brush/Full/16", kToolBrush, 0, 16, false},
    {"Brush/Smooth/16", kToolBrush, 1, 16, false},
    {"Brush/Full/48", kToolBrush, 0, 48, false},
    {"Brush/Smooth/48", kToolBrush, 1, 48, false},
    {"Aerograph/Smooth/16", kToolAerograph, 1, 16, false},
    {"Smooth/16", kToolSmooth, 0, 16, false},
};

} // namespace

int main(int argc, char** argv) {
    for (bool fitted : {false, true})
        for (Setup s : kSetups) {
            s.fitted = fitted;
            const std::string name = std::string(s.name) + (fitted ? "/fitted" : "/full");
            benchmark::RegisterBenchmark(("stroke/" + name).c_str(), run_stroke, s)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("floor/" + name).c_str(), floor_loop, s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
