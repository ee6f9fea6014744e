// The floating selection's two heavy steps on a round selection of 500 x 500
// pixels: one hue step (the rendering with saturation and hue off neutral,
// the HLS step on every inside pixel) and one resize to 1.5 times (span
// resampling of image and mask from the base, then the rendering). Beside
// them, in the same run, Pillow's HSV round trip of the same image and its
// nearest-neighbour resize of image and mask to the same size, timed inside
// Python. Measured and reported, never gating; the Pillow rows are skipped
// when Python has no Pillow.
#include <benchmark/benchmark.h>

#include "bench_still.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "dib_utils.h"
#include "floating_selection.h"
#include "retouch_state.h"
#include "selection_render.h"
#include "win/memory.h"

namespace {

using retoucher::RetouchState;

constexpr LONG kSide = 520;

// A run's record holding a round lasso of 500 x 500 pixels over a still.
struct RoundSelection {
    RetouchState s{};
    HGLOBAL image{};
    RoundSelection() {
        HGLOBAL big = rbench::still();
        const RECT square{0, 0, kSide, kSide};
        image = DibExtractRect(big, &square);
        GlobalFree(big);
        const RECT bounds = square;
        const double centre = kSide / 2.0, radius = 249.5;
        auto at = [&](int i) {
            const double a = i * 3.14159265358979 / 360;
            return POINT{static_cast<LONG>(std::lround(centre + radius * std::cos(a))),
                         static_cast<LONG>(std::lround(centre + radius * std::sin(a)))};
        };
        retoucher::LassoBegin(s, image, bounds, at(0));
        for (int i = 1; i < 720; ++i) retoucher::LassoExtend(s, bounds, at(i));
        retoucher::LassoClose(s, image, bounds, at(0), SIZE{8, 8});
    }
    ~RoundSelection() {
        retoucher::FreeSelection(s);
        GlobalFree(image);
    }
    LONG width() const { return s.selRect.right - s.selRect.left; }
    LONG height() const { return s.selRect.bottom - s.selRect.top; }
    RECT enlarged() const {
        return RECT{s.selRect.left, s.selRect.top, s.selRect.left + width() * 3 / 2,
                    s.selRect.top + height() * 3 / 2};
    }
};

void BM_SelectionHueStep(benchmark::State& state) {
    RoundSelection round;
    RetouchState& s = round.s;
    for (auto _ : state)
        RenderSelection(s.selImageOriginal, s.selImage, s.selMaskOriginal, s.selMask, 0, 0, 45, 3,
                        0);
    state.counters["Mpixel/s"] =
        benchmark::Counter(static_cast<double>(round.width()) * round.height(),
                           benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SelectionResizeToOneAndAHalf(benchmark::State& state) {
    RoundSelection round;
    RetouchState& s = round.s;
    retoucher::library().state = &s;
    const RECT base = s.selRect, larger = round.enlarged();
    for (auto _ : state) {
        ResizeSelection(HWND(), &larger);
        state.PauseTiming();
        ResizeSelection(HWND(), &base);
        state.ResumeTiming();
    }
    retoucher::library().state = nullptr;
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(larger.right - larger.left) * (larger.bottom - larger.top),
        benchmark::Counter::kIsIterationInvariantRate);
}

// Seconds per operation of the same image and mask in Pillow: the HSV
// round trip of the image, or the nearest resize of both to 1.5 times.
double pillow_seconds(bool resize) {
    RoundSelection round;
    const auto folder = std::filesystem::temp_directory_path();
    const auto image = folder / "retoucher_selection_image.bmp",
               mask = folder / "retoucher_selection_mask.bmp";
    rbench::write_bmp(round.s.selImage, image);
    rbench::write_bmp(round.s.selMask, mask);
    const RECT to = round.enlarged();
    const std::string work = resize ? "im.resize((" + std::to_string(to.right - to.left) + "," +
                                          std::to_string(to.bottom - to.top) +
                                          "),Image.NEAREST); mk.resize((" +
                                          std::to_string(to.right - to.left) + "," +
                                          std::to_string(to.bottom - to.top) + "),Image.NEAREST)"
                                    : "im.convert('HSV').convert('RGB')";
    const double seconds =
        rbench::python_number("import sys,time\nfrom PIL import Image\n"
                              "im=Image.open(sys.argv[1]).convert('RGB'); im.load()\n"
                              "mk=Image.open(sys.argv[2]).convert('RGB'); mk.load()\n"
                              "t=time.perf_counter()\nfor _ in range(20): " +
                                  work + "\nprint((time.perf_counter()-t)/20)",
                              "'" + image.string() + "' '" + mask.string() + "'");
    std::filesystem::remove(image);
    std::filesystem::remove(mask);
    return seconds;
}

void pillow(benchmark::State& state, bool resize) {
    for (auto _ : state) {
        const double seconds = pillow_seconds(resize);
        if (seconds < 0) {
            state.SkipWithError("no Python with Pillow");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_PillowHsvRoundTrip(benchmark::State& state) {
    pillow(state, false);
}
void BM_PillowNearestResize(benchmark::State& state) {
    pillow(state, true);
}

} // namespace

BENCHMARK(BM_SelectionHueStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowHsvRoundTrip)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionResizeToOneAndAHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowNearestResize)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
