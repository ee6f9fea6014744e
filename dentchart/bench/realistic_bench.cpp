// The realistic chart: the gums background and the 32 teeth as pictures,
// beside its floor, one StretchBlt of the composed mouth picture onto the
// same client; and a tilted tooth (one stretch per row of its cut-outs)
// beside the same tooth untilted. The "ratio" benchmarks run both in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "background.h"
#include "bench_surface.h"
#include "chart_mapping.h"
#include "library_state.h"
#include "mouth_bitmaps.h"
#include "realistic_tooth.h"
#include "tooth_state.h"
#include "win/gdi.h"
#include "win/user.h"
#include "zw/bmp_file.h"

namespace {

using namespace dentchart;

using dentchart_bench::kHeight;
using dentchart_bench::kWidth;
using dentchart_bench::Surface;

// A picture file of the build as a device-dependent bitmap, as the
// library's resources load.
HBITMAP load_picture(const std::string& name) {
    std::ifstream in(std::string(DENTCHART_PICTURES_DIR) + "/" + name, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto read = zw::gdi::bmp::read_bmp(file);
    // Null is the only sign of failure; pictures_loaded tests for it and the benchmarks then skip.
    if (!read.ok()) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(read.dib.data());
    // In a bitmap header a zero colour count stands for the full table, 256 entries at 8 bits per
    // pixel.
    const std::size_t colours = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : 256;
    // The pixels follow the header and the colour table of 4-byte entries: with a 40-byte header
    // and 256 colours they start at 40 + 1024 = 1064.
    const std::uint8_t* bits = read.dib.data() + info->bmiHeader.biSize + 4 * colours;
    HDC screen = GetDC(HWND());
    HBITMAP b = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ReleaseDC(HWND(), screen);
    return b;
}

// The library's pictures, loaded once for the whole run.
bool pictures_loaded() {
    // The static's initialiser runs once, at the first call, so a failure is remembered too and
    // not retried by later benchmarks.
    static const bool loaded = [] {
        LibraryState& s = library_state();
        s.teeth = load_picture("mouth_teeth.bmp");
        s.mask = load_picture("mouth_mask.bmp");
        s.gums = load_picture("mouth_gums.bmp");
        // Comes after the three handles are stored. Nothing here assigns s.mouth, so the test
        // below also checks what this call left there.
        load_mouth_bitmaps();
        return s.teeth && s.mask && s.gums && s.mouth;
    }();
    return loaded;
}

// The background goes first because the teeth are painted over it.
void paint_realistic_chart(HDC dc) {
    draw_chart_background(dc, false);
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            ElementRequest r;
            r.quadrant = q;
            r.tooth = t;
            // The remaining fields keep their defaults, so each request draws one tooth and no
            // added states.
            r.realistic = true;
            draw_tooth_state_element(dc, r);
        }
}

void paint_floor(HDC dc) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, library_state().mouth);
    // COLORONCOLOR drops surplus rows and columns without combining them, which keeps the stretch
    // cheap, as a floor should be.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, 587, 319, memory, 0, 0, kMouthWidth, kMouthHeight, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so the shared mouth picture is released
    // before the DC goes.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Runs both workloads in every iteration, so that changes in machine speed touch both sums alike.
// The benchmark's own time covers the pair; the result to read is the counter, where 2 means the
// measured work took twice as long as the floor.
template <class A, class B>
void ratio(benchmark::State& state, A&& measured, B&& floor) {
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measured();
        // One reading ends the first interval and starts the second, so no time between them is
        // lost.
        const auto t1 = Clock::now();
        floor();
        b += Clock::now() - t1;
        a += t1 - t0;
    }
    state.counters["ratio"] = static_cast<double>(a.count()) / static_cast<double>(b.count());
}

void BM_RealisticChart(benchmark::State& state) {
    // The skip has to come before the timing loop, which must not run without pictures.
    if (!pictures_loaded()) return state.SkipWithError("no mouth pictures");
    // Built outside the loop, so creating the bitmap and the mapping is not timed.
    Surface s;
    for (auto _ : state) paint_realistic_chart(s.dc);
}
BENCHMARK(BM_RealisticChart)->Unit(benchmark::kMicrosecond);

void BM_ComposedPictureFloor(benchmark::State& state) {
    if (!pictures_loaded()) return state.SkipWithError("no mouth pictures");
    Surface s;
    for (auto _ : state) paint_floor(s.dc);
}
BENCHMARK(BM_ComposedPictureFloor)->Unit(benchmark::kMicrosecond);

void BM_RealisticChartOverFloor(benchmark::State& state) {
    if (!pictures_loaded()) return state.SkipWithError("no mouth pictures");
    Surface s;
    ratio(
        state, [&] { paint_realistic_chart(s.dc); }, [&] { paint_floor(s.dc); });
}
BENCHMARK(BM_RealisticChartOverFloor)->Unit(benchmark::kMicrosecond);

// Upper first molar, both views; leaning (kind 1) or straight.
void draw_molar(HDC dc, Tilt tilt) {
    draw_realistic_tooth(dc, {1, 5, 3, false, tilt});
}

void BM_TiltedTooth(benchmark::State& state) {
    if (!pictures_loaded()) return state.SkipWithError("no mouth pictures");
    Surface s;
    // The first member of the tilt is the kind, here 1 for leaning; the empty braces in the
    // straight benchmark leave it at its default.
    for (auto _ : state) draw_molar(s.dc, {1, 0});
}
BENCHMARK(BM_TiltedTooth)->Unit(benchmark::kMicrosecond);

void BM_StraightTooth(benchmark::State& state) {
    if (!pictures_loaded()) return state.SkipWithError("no mouth pictures");
    Surface s;
    for (auto _ : state) draw_molar(s.dc, {});
}
BENCHMARK(BM_StraightTooth)->Unit(benchmark::kMicrosecond);

// Same tooth and same surface on both sides, so the ratio shows what the tilt alone costs.
void BM_TiltedOverStraightTooth(benchmark::State& state) {
    if (!pictures_loaded()) return state.SkipWithError("no mouth pictures");
    Surface s;
    ratio(
        state,
        [&] {
            draw_molar(s.dc, {1, 0});
        },
        [&] { draw_molar(s.dc, {}); });
}
BENCHMARK(BM_TiltedOverStraightTooth)->Unit(benchmark::kMicrosecond);

} // namespace
