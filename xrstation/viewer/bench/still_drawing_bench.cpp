// One repaint of a stored still: DrawDibScaled of a 1,600 x 1,200 colour
// still into 1,000 x 750 on a 32-bit and on an 8-bit memory screen, beside
// ResizeDib alone on the same still to the same size. The report ends with
// the ratios repaint / resize.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench_scene.h"
#include "dibkit/dib_toolkit.h"
#include "pane_tools.h"
#include "seconds_collector.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kTargetWidth = 1000, kTargetHeight = 750;

HGLOBAL g_still{};

// A camera-like colour still: smooth shading in each channel.
HGLOBAL make_still() {
    HGLOBAL dib = NewDib(kWidth, kHeight, 24);
    BYTE* rows = LockDibBits(dib);
    // Each row is padded to a multiple of four bytes, as a DIB requires; 1,600 pixels take 4,800
    // bytes, so no padding is added here.
    const int stride = (kWidth * 3 + 3) & ~3;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = rows + y * stride + x * 3;
            // The three formulas stay within a BYTE: 20 to 220, 20 to 200, and at most 2,798 / 12
            // = 233, so no channel wraps and breaks the shading.
            p[0] = BYTE(120 + 100 * std::sin(x / 90.0));
            p[1] = BYTE(110 + 90 * std::cos(y / 60.0));
            p[2] = BYTE((x + y) / 12);
        }
    UnlockDib(dib);
    return dib;
}

// The benchmark library may call this several times while it settles the iteration count, so the
// DC and bitmap made here are also released here, outside the timed loop.
void repaint(benchmark::State& state, int bits) {
    StartBenchWorkstation(bits);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap and
    // would give a monochrome target.
    HBITMAP target = CreateCompatibleBitmap(screen, kTargetWidth, kTargetHeight);
    ReleaseDC(HWND(), screen);
    HGDIOBJ previous = SelectObject(dc, target);
    for (auto _ : state)
        DrawDibScaled(dc, g_still, 0, 0, kWidth, kHeight, 0, 0, kTargetWidth, kTargetHeight);
    // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
}

void resize_alone(benchmark::State& state) {
    for (auto _ : state) {
        HGLOBAL copy = ResizeDib(g_still, kTargetWidth, kTargetHeight);
        benchmark::DoNotOptimize(copy);
        // Freeing inside the loop is part of the measured time; without it each iteration would
        // leak an image.
        GlobalFree(copy);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_still = make_still();
    for (int bits : {32, 8})
        benchmark::RegisterBenchmark(("repaint/" + std::to_string(bits) + "bits").c_str(),
                                     [bits](benchmark::State& s) { repaint(s, bits); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("resize_alone", resize_alone)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const double resize = collector.seconds["resize_alone"];
    std::printf("\n%-14s %10s %10s %8s\n", "screen", "repaint ms", "resize ms", "ratio");
    for (const char* bits : {"32bits", "8bits"}) {
        const double r = collector.seconds[std::string("repaint/") + bits];
        // Both times must be above zero, which also guards the division; 0.012 s against 0.004 s
        // prints 12.0, 4.0 and 3.00.
        if (r > 0 && resize > 0)
            std::printf("%-14s %10.1f %10.1f %8.2f\n", bits, r * 1e3, resize * 1e3, r / resize);
    }
    benchmark::Shutdown();
    GlobalFree(g_still);
    return 0;
}
