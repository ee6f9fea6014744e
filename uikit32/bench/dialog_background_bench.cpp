// A full-screen dialog's background painted from the skin (a gradient, a
// tiled picture) beside FillRect of the same area in the same run; the
// counter "x_FillRect" is the ratio of their times.
#include <benchmark/benchmark.h>

#include <cstring>

#include "aspects.h"
#include "bench_support.h"
#include "global_lock.h"
#include "library_state.h"
#include "packed_dib.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"

namespace {

// Builds a packed DIB, the header followed by the pixels, in one global block. A row is 64 * 3 =
// 192 bytes, already a multiple of four, so 48 rows need no padding.
HGLOBAL Picture() {
    auto header = packed_dib::make_header(64, 48, 24);
    HGLOBAL h = GlobalAlloc(GHND, packed_dib::total_size(header));
    uikit32::Locked<std::uint8_t> p(h);
    std::memcpy(p.get(), &header, sizeof header);
    auto* bits = p.get() + packed_dib::bits_offset(header);
    // The cast keeps the low byte, so the pattern wraps: i = 37 gives 259, stored as 3.
    for (std::uint64_t i = 0; i < packed_dib::image_size(header); ++i)
        bits[i] = static_cast<std::uint8_t>(i * 7);
    return h;
}

void PaintBackground(benchmark::State& state, int type) {
    using namespace uikit32;
    AspectRecord& fond = bench::DialogSkin(type);
    // The picture stays in the global record after the run, and the benchmark library may call
    // this function several times, so it is made only when none is there.
    if (type == kAspectPicture && !fond.dib) fond.dib = Picture();

    HWND dialog = uikit32::bench::MakeBenchDialog(1280, 1024);
    HDC dc = GetDC(dialog);
    RECT all{};
    GetClientRect(dialog, &all);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    uikit32::bench::TimeBeside(
        state, "x_FillRect", [&] { FillDlgWithTexture(dialog, dc, 0); },
        [&] { FillRect(dc, &all, brush); });
    DeleteObject(brush);
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
}

void BM_GradientBackground(benchmark::State& state) {
    PaintBackground(state, uikit32::kAspectHGradient);
}
void BM_TiledPictureBackground(benchmark::State& state) {
    PaintBackground(state, uikit32::kAspectPicture);
}

// Manual time makes the reported figure the skin's part alone; the FillRect half of each iteration
// counts only in the ratio.
BENCHMARK(BM_GradientBackground)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TiledPictureBackground)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
