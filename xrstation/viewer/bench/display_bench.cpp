// Frames per second of DrawImageDib on a 1,600 x 1,200 radiograph with
// contrast, brightness and gamma set, onto a 32-bit surface at 1:1 and
// fitted to 1,024 x 768; beside each, the floor: a plain loop that puts the
// same number of shown pixels through a 256-entry table into the surface.
// At 8 bits, the cost of one UpdateDisplayLut per frame (the animated band
// in place of a redraw). A redraw of the same region at the same size
// reuses the region resampled before; the first drawing after a new image
// or target size ("first_draw/", nothing kept) resamples, beside its own
// floor: the toolkit's resample of the image to the target, then the
// table loop. The report ends with the ratios drawing / floor.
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
#include "display_drawing.h"
#include "dibkit/dib_toolkit.h"
#include "resampled_regions.h"
#include "seconds_collector.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kContrast = 30, kBrightness = -15, kGamma = 140;

HGLOBAL g_radiograph{};

// Smooth anatomy-like shading with a few bright restorations and noise.
std::uint8_t level_at(int x, int y) {
    const double u = double(x) / kWidth, v = double(y) / kHeight;
    double level = 60 + 90 * (0.5 + 0.5 * std::sin(u * 11.0) * std::cos(v * 7.0)) + 40 * v;
    if (std::fmod(u * 9.0, 1.0) < 0.18 && std::fmod(v * 3.0, 1.0) < 0.3) level += 70;
    std::uint32_t n = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    n ^= n >> 13;
    level += double((n >> 24) & 15) - 7.5;
    return std::uint8_t(std::clamp(level, 0.0, 255.0));
}

HGLOBAL make_radiograph() {
    const std::size_t stride = (kWidth + 3) & ~3;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                sizeof(BITMAPINFOHEADER) + 1024 + stride * kHeight);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *h = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    auto* table = reinterpret_cast<RGBQUAD*>(h + 1);
    for (int i = 0; i < 256; ++i) table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    auto* bits = reinterpret_cast<std::uint8_t*>(table + 256);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) bits[y * stride + x] = level_at(x, y);
    GlobalUnlock(block);
    return block;
}

// A 32-bit surface of the target's size in a memory DC.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    Surface(int width, int height) {
        HDC screen = GetDC(HWND());
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(HWND(), screen);
        previous = SelectObject(dc, bitmap);
    }
    ~Surface() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void draw(benchmark::State& state, int target_width, int target_height, bool first) {
    StartBenchWorkstation(32);
    Surface surface(target_width, target_height);
    for (auto _ : state) {
        if (first) ForgetResampledRegions();
        DrawImageDib(surface.dc, 3, kContrast, kBrightness, 0, kGamma, g_radiograph, 0, 0, kWidth,
                     kHeight, 0, 0, target_width, target_height);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The physical floor: every shown pixel through a 256-entry table of
// 32-bit colours into the surface's rows.
void floor_loop(benchmark::State& state, int target_width, int target_height) {
    std::vector<std::uint8_t> source(std::size_t(target_width) * target_height);
    for (int y = 0; y < target_height; ++y)
        for (int x = 0; x < target_width; ++x)
            source[std::size_t(y) * target_width + x] = level_at(x, y);
    std::vector<std::uint32_t> surface(source.size());
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = 0x010101u * std::uint32_t(255 - i);
    for (auto _ : state) {
        for (int y = 0; y < target_height; ++y) {
            const std::uint8_t* in =
                source.data() + std::size_t(target_height - 1 - y) * target_width;
            std::uint32_t* out = surface.data() + std::size_t(y) * target_width;
            for (int x = 0; x < target_width; ++x) out[x] = table[in[x]];
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The first drawing's floor: the image resampled to the target, then every
// shown pixel through the table as in floor_loop.
void resample_floor(benchmark::State& state, int target_width, int target_height) {
    std::vector<std::uint32_t> surface(std::size_t(target_width) * target_height);
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = 0x010101u * std::uint32_t(255 - i);
    const std::size_t stride = (std::size_t(target_width) + 3) & ~std::size_t{3};
    for (auto _ : state) {
        HGLOBAL resized = ResizeDib(g_radiograph, target_width, target_height);
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(resized));
        const auto* bits = reinterpret_cast<const std::uint8_t*>(h + 1) + 1024;
        for (int y = 0; y < target_height; ++y) {
            const std::uint8_t* in = bits + std::size_t(target_height - 1 - y) * stride;
            std::uint32_t* out = surface.data() + std::size_t(y) * target_width;
            for (int x = 0; x < target_width; ++x) out[x] = table[in[x]];
        }
        GlobalUnlock(resized);
        GlobalFree(resized);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void update_display_lut_8bits(benchmark::State& state) {
    StartBenchWorkstation(8);
    int step = 0;
    for (auto _ : state) {
        UpdateDisplayLut(HWND(), kNegativeFlag, (step * 7) % 200 - 100, (step * 13) % 200 - 100,
                         kGamma);
        ++step;
    }
    state.counters["per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_radiograph = make_radiograph();
    const struct {
        const char* name;
        int width, height;
    } targets[] = {{"1to1_1600x1200", kWidth, kHeight}, {"fit_1024x768", 1024, 768}};
    for (const auto& t : targets) {
        benchmark::RegisterBenchmark((std::string("draw/") + t.name).c_str(),
                                     [t](benchmark::State& s) { draw(s, t.width, t.height, false); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("first_draw/") + t.name).c_str(),
                                     [t](benchmark::State& s) { draw(s, t.width, t.height, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("floor/") + t.name).c_str(),
                                     [t](benchmark::State& s) { floor_loop(s, t.width, t.height); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("resample_floor/fit_1024x768",
                                 [](benchmark::State& s) { resample_floor(s, 1024, 768); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("update_display_lut/8bits", update_display_lut_8bits)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-16s %12s %12s %8s\n", "target", "draw fps", "floor fps", "ratio");
    for (const auto& t : targets) {
        const double d = collector.seconds["draw/" + std::string(t.name)];
        const double f = collector.seconds["floor/" + std::string(t.name)];
        if (d > 0 && f > 0) std::printf("%-16s %12.1f %12.1f %8.2f\n", t.name, 1 / d, 1 / f, d / f);
    }
    {
        const double d = collector.seconds["first_draw/fit_1024x768"];
        const double f = collector.seconds["resample_floor/fit_1024x768"];
        if (d > 0 && f > 0)
            std::printf("%-16s %12.1f %12.1f %8.2f  (first drawing beside resample + table)\n",
                        "first_fit", 1 / d, 1 / f, d / f);
    }
    if (const double u = collector.seconds["update_display_lut/8bits"]; u > 0)
        std::printf("UpdateDisplayLut at 8 bits: %.1f us a frame\n", u * 1e6);
    benchmark::Shutdown();
    GlobalFree(g_radiograph);
    return 0;
}
