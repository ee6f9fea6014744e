// The whole-image colour adjustment on a 1,600 x 1,200 24-bit still: neutral
// (one table lookup per channel) and with saturation and hue set (the HLS
// step on every pixel); beside it, in the same run, Pillow converting the
// same still to HSV and back, timed inside Python. Measured and reported,
// never gating; the Pillow row is skipped when Python has no Pillow.
#include <benchmark/benchmark.h>

#include "bench_still.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

// The same still as a BMP file for Python to load.
std::filesystem::path write_still_bmp() {
    HGLOBAL dib = still();
    const std::size_t size = GlobalSize(dib);
    const auto path = std::filesystem::temp_directory_path() / "retoucher_colour_bench.bmp";
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + size);
    const std::uint32_t offset = 54;
    const char magic[2] = {'B', 'M'};
    const std::uint32_t reserved = 0;
    out.write(magic, 2);
    out.write(reinterpret_cast<const char*>(&fileSize), 4);
    out.write(reinterpret_cast<const char*>(&reserved), 4);
    out.write(reinterpret_cast<const char*>(&offset), 4);
    out.write(static_cast<const char*>(GlobalLock(dib)), static_cast<std::streamsize>(size));
    GlobalUnlock(dib);
    GlobalFree(dib);
    return path;
}

// Seconds per RGB -> HSV -> RGB round trip of the loaded still, timed in
// Python; negative when Pillow cannot run.
double pillow_seconds(int rounds) {
    const auto path = write_still_bmp();
    const std::string command = "/usr/bin/python3 -c \"import sys,time\nfrom PIL import Image\n"
                                "im=Image.open(sys.argv[1]).convert('RGB'); im.load()\n"
                                "t=time.perf_counter()\nfor _ in range(" +
                                std::to_string(rounds) +
                                "): im.convert('HSV').convert('RGB')\n"
                                "print((time.perf_counter()-t)/" +
                                std::to_string(rounds) + ")\" '" + path.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    double seconds = -1;
    if (pipe && std::fscanf(pipe.get(), "%lf", &seconds) != 1) seconds = -1;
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
