// The whole-image colour adjustment on a 1,600 x 1,200 24-bit still: neutral
// (one table lookup per channel) and with saturation and hue set (the HLS
// step on every pixel); beside it, in the same run, Pillow converting the
// same still to HSV and back, timed inside Python. Measured and reported,
// never gating; the Pillow row is skipped when Python has no Pillow.
#include <benchmark/benchmark.h>

#include "bench_still.h"

#include <filesystem>
#include <string>

#include "colour_model.h"
#include "dib_utils.h"
#include "win/memory.h"

namespace {

constexpr LONG kWidth = rbench::kStillWidth, kHeight = rbench::kStillHeight;

using rbench::still;

void adjust(benchmark::State& state, int saturation, int hue) {
    HGLOBAL source = still();
    HGLOBAL destination = DibCreate(kWidth, kHeight, 24);
    for (auto _ : state) AdjustDibColours(source, destination, 20, -10, saturation, hue);
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    GlobalFree(source);
    GlobalFree(destination);
}

void BM_AdjustNeutral(benchmark::State& state) {
    adjust(state, 50, 0);
}
void BM_AdjustSaturationAndHue(benchmark::State& state) {
    adjust(state, 30, 40);
}

// Seconds per RGB -> HSV -> RGB round trip of the loaded still, timed in
// Python; negative when Pillow cannot run.
double pillow_seconds(int rounds) {
    const auto path = std::filesystem::temp_directory_path() / "retoucher_colour_bench.bmp";
    HGLOBAL dib = still();
    rbench::write_bmp(dib, path);
    GlobalFree(dib);
    const double seconds =
        rbench::python_number("import sys,time\nfrom PIL import Image\n"
                              "im=Image.open(sys.argv[1]).convert('RGB'); im.load()\n"
                              "t=time.perf_counter()\nfor _ in range(" +
                                  std::to_string(rounds) +
                                  "): im.convert('HSV').convert('RGB')\n"
                                  "print((time.perf_counter()-t)/" +
                                  std::to_string(rounds) + ")",
                              "'" + path.string() + "'");
    std::filesystem::remove(path);
    return seconds;
}

void BM_PillowHsvRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = pillow_seconds(5);
        if (seconds < 0) {
            state.SkipWithError("no Python with Pillow");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_AdjustNeutral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustSaturationAndHue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowHsvRoundTrip)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
