// What the viewer's benchmarks share: the workstation started on a screen
// of a chosen depth, a smooth 8-bit radiograph, the fps counter and the
// physical floor of a pane's frame (every shown pixel through a 256-entry
// table of 32-bit colours, then the frame copied once).
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "radio_info.h"
#include "radio_records.h"
#include "win/memory.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"

inline void StartBenchWorkstation(int bits) {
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

inline HGLOBAL MakeWavyRadiograph(int width, int height) {
    HGLOBAL dib = NewGreyDib(width, height, nullptr);
    BYTE* bits = LockDibBits(dib);
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * stride + x] = BYTE(100 + 80 * std::sin(x / 50.0) * std::cos(y / 70.0));
    UnlockDib(dib);
    return dib;
}

// A record list of one signed record showing a wavy radiograph. A pane
// that lets its record go frees the record's working image, so each run
// makes its own list.
inline HGLOBAL MakeWavyRecordList(int width, int height) {
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    RadioInfo* r = radio_records::LockRecord(list, 0);
    radio_info::sign(*r);
    r->image_marker = radio_info::kBitmapMarker;
    r->gamma = 100;
    r->working_image = MakeWavyRadiograph(width, height).value;
    GlobalUnlock(list);
    return list;
}

inline void ReportFps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

inline void PaneFloorLoop(benchmark::State& state, int width, int height) {
    const std::size_t n = std::size_t(width) * height;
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
    ReportFps(state);
}

// A benchmark in milliseconds of real time.
inline void RegisterTimed(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The table of frames per second beside the floor's and their ratio.
inline void PrintFloorRatios(const std::map<std::string, double>& seconds, const char* heading,
                             std::initializer_list<const char*> names, const char* floor) {
    const auto f = seconds.find(floor);
    std::printf("\n%-22s %12s %12s %8s\n", heading, "fps", "floor fps", "ratio");
    for (const char* name : names) {
        const auto d = seconds.find(name);
        if (d != seconds.end() && f != seconds.end() && d->second > 0 && f->second > 0)
            std::printf("%-22s %12.1f %12.1f %8.2f\n", name, 1 / d->second, 1 / f->second,
                        d->second / f->second);
    }
}
