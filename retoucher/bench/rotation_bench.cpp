// Turning a square floating selection of 500 x 500 pixels by 30 degrees (its
// box grows to about 683 x 683): the outline turned and traced again, the
// mask from the lists and every inside pixel sampled backwards from the
// base, then the rendering. Beside it, in the same run, Pillow's nearest
// rotation with expansion of the same image and mask timed inside Python,
// and the toolkit's own resampling of the base to the turned box
// (ResizeDib to 683 x 683). Measured and reported, never gating.
#include <benchmark/benchmark.h>

#include "bench_still.h"

#include <filesystem>
#include <string>

#include "dib_utils.h"
#include "dibkit/dib_toolkit.h"
#include "floating_selection.h"
#include "retouch_state.h"
#include "selection_rotation.h"
#include "win/memory.h"

namespace {

using retoucher::RetouchState;

constexpr LONG kSide = 800;

// A square lasso of 500 x 500 pixels in the middle of an 800 x 800 still.
struct SquareSelection {
    RetouchState s{};
    HGLOBAL image{};
    RECT bounds{0, 0, kSide, kSide};
    SquareSelection() {
        HGLOBAL big = rbench::still();
        image = DibExtractRect(big, &bounds);
        GlobalFree(big);
        const POINT corners[] = {{150, 150}, {649, 150}, {649, 649}, {150, 649}};
        retoucher::LassoBegin(s, image, bounds, corners[0]);
        for (int i = 1; i < 4; ++i) retoucher::LassoExtend(s, bounds, corners[i]);
        retoucher::LassoClose(s, image, bounds, corners[3], SIZE{8, 8});
    }
    ~SquareSelection() {
        retoucher::FreeSelection(s);
        GlobalFree(image);
    }
    void turn(LONG degrees) {
        retoucher::TurnSelection(s, image, bounds, SIZE{8, 8}, SIZE{4, 4}, degrees);
    }
};

void BM_SelectionTurnBy30(benchmark::State& state) {
    SquareSelection square;
    LONG w = 0, h = 0;
    for (auto _ : state) {
        square.turn(30);
        state.PauseTiming();
        w = square.s.selRect.right - square.s.selRect.left;
        h = square.s.selRect.bottom - square.s.selRect.top;
        square.turn(-30);
        state.ResumeTiming();
    }
    state.counters["box_w"] = static_cast<double>(w);
    state.counters["box_h"] = static_cast<double>(h);
}

void BM_ToolkitResizeToTurnedBox(benchmark::State& state) {
    SquareSelection square;
    for (auto _ : state) {
        HGLOBAL resized = ResizeDib(square.s.rotateBase.image, 683, 683);
        benchmark::DoNotOptimize(resized);
        if (resized) GlobalFree(resized);
    }
}

void BM_PillowNearestRotateExpand(benchmark::State& state) {
    for (auto _ : state) {
        SquareSelection square;
        const auto folder = std::filesystem::temp_directory_path();
        const auto image = folder / "retoucher_turn_image.bmp",
                   mask = folder / "retoucher_turn_mask.bmp";
        rbench::write_bmp(square.s.rotateBase.image, image);
        rbench::write_bmp(square.s.rotateBase.mask, mask);
        const double seconds =
            rbench::python_number("import sys,time\nfrom PIL import Image\n"
                                  "im=Image.open(sys.argv[1]).convert('RGB'); im.load()\n"
                                  "mk=Image.open(sys.argv[2]).convert('RGB'); mk.load()\n"
                                  "t=time.perf_counter()\nfor _ in range(20): "
                                  "im.rotate(30,resample=Image.NEAREST,expand=True); "
                                  "mk.rotate(30,resample=Image.NEAREST,expand=True)\n"
                                  "print((time.perf_counter()-t)/20)",
                                  "'" + image.string() + "' '" + mask.string() + "'");
        std::filesystem::remove(image);
        std::filesystem::remove(mask);
        if (seconds < 0) {
            state.SkipWithError("no Python with Pillow");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(BM_SelectionTurnBy30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowNearestRotateExpand)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolkitResizeToTurnedBox)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
