// One paint of the 32 tiles of a patient layout, each showing a thumbnail,
// over a 1024 x 768 window on the headless screen at 32 bits, beside
// StretchDIBits of the same 32 thumbnails into a memory context of that
// size. The paint reports its time over the plain one as the counter
// "x_StretchDIBits" (goal: 2 or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "dibkit/dib_toolkit.h"
#include "free_layout_state.h"
#include "program_state.h"
#include "radio_records.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/module.h"
#include "zw/test_input.h"

namespace {

constexpr int kTiles = kMaxLayoutTiles;
constexpr int kThumbWidth = 128, kThumbHeight = 96;

// Builds an 8-bit grey gradient that differs from tile to tile: each seed shifts it by 7 grey
// levels. For seed 31 the last pixel is 254 + 95 + 217 = 566, which the mask wraps to 54.
HGLOBAL grey_thumbnail(int seed) {
    HGLOBAL dib = NewGreyDib(kThumbWidth, kThumbHeight, nullptr);
    // DIB rows are padded to a multiple of 4 bytes; a width of 128 needs no padding, but 126 would
    // also give 128.
    const int stride = (kThumbWidth + 3) & ~3;
    BYTE* bits = LockDibBits(dib);
    for (int y = 0; y < kThumbHeight; ++y)
        for (int x = 0; x < kThumbWidth; ++x) bits[y * stride + x] = BYTE((x * 2 + y + seed * 7) & 0xFF);
    UnlockDib(dib);
    return dib;
}

LRESULT CALLBACK layout_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

struct Fixture {
    HWND layout{};
    HGLOBAL list{};
    HDC memory{};
    HBITMAP surface{};
    HGDIOBJ old{};

    Fixture() {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        zw::attach_linked_modules();
        LoadLibrary("uikit32.dll");
        InitWorkstationContext();
        Context->layoutMode = 1;
        WNDCLASS wc{};
        wc.lpfnWndProc = layout_proc;
        wc.lpszClassName = "TileBenchLayout";
        RegisterClass(&wc);
        RegisterTileClass(Modules.program);
        layout = CreateWindow("TileBenchLayout", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              1024, 768, HWND(), HMENU(), Modules.program, nullptr);
        CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 1024, 768, layout,
                     HMENU(std::uint32_t(kTileAreaItem)), Modules.program, nullptr);
        SetInitialTileArea(layout);

        // Zeroed, so the record fields not set below start at 0.
        list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kTiles * radio_info::kSize);
        CurrentStatusLayout.tileCount = kTiles;
        for (int i = 0; i < kTiles; ++i) {
            RadioInfo* r = radio_records::LockRecord(list, i);
            r->kind = radio_info::kKindIntraOral;
            r->gamma = 100;
            r->thumbnail = std::uint32_t(grey_thumbnail(i));
            // Pairs with the lock taken by LockRecord, once per record, before the tile calls are
            // handed the list.
            GlobalUnlock(list);
            // Eight columns 126 apart and four rows 180 apart: tile 0 starts at (8, 8), tile 31 at
            // (890, 548).
            CreateTileWindow(layout, i, 8 + (i % 8) * 126, 8 + (i / 8) * 180, 1, 1);
            SetTileImage(FreeLayout.tiles[i], list, i);
            CurrentStatusLayout.tiles[i].teeth[0] = std::uint8_t(1 << (i % 8));
        }
        // A first paint here keeps its one-time costs out of the measured rounds.
        paint();

        HDC screen = GetDC(HWND());
        memory = CreateCompatibleDC(screen);
        surface = CreateCompatibleBitmap(screen, 1024, 768);
        // A new memory context holds only a 1 x 1 monochrome bitmap, so the surface must be
        // selected before plain() draws.
        old = SelectObject(memory, surface);
        ReleaseDC(HWND(), screen);
    }

    // Every tile invalidated and painted through its window procedure.
    void paint() const {
        // RDW_UPDATENOW has the tile painted before the call returns; with RDW_INVALIDATE alone
        // the timing would cover only the marking.
        for (HWND tile : FreeLayout.tiles)
            if (tile) RedrawWindow(tile, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    // Draws the thumbnails held in Context->tileThumbs, which the constructor's tile calls must
    // have filled first.
    void plain() const {
        for (int i = 0; i < kTiles; ++i) {
            const HGLOBAL dib = Context->tileThumbs[i];
            auto* head = static_cast<BITMAPINFO*>(GlobalLock(dib));
            RECT r{};
            // Screen coordinates serve as canvas coordinates because the layout is a popup at (0,
            // 0) and the canvas has its size.
            GetWindowRect(FreeLayout.tiles[i], &r);
            // The pixels follow a full table of 256 colours.
            const BYTE* bits = reinterpret_cast<const BYTE*>(head->bmiColors + 256);
            StretchDIBits(memory, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, kThumbWidth,
                          kThumbHeight, bits, head, DIB_RGB_COLORS, SRCCOPY);
            GlobalUnlock(dib);
        }
    }
};

// Built on first use and shared by both benchmarks, ahead of their timed loops.
Fixture& fixture() {
    static Fixture f;
    return f;
}

using Clock = std::chrono::steady_clock;

double seconds_of(auto&& work, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

void BM_PaintTiles(benchmark::State& state) {
    Fixture& f = fixture();
    for (int i = 0; i < kTiles; ++i)
        if (!HGLOBAL(Context->tileThumbs[i])) state.SkipWithError("a tile has no thumbnail");
    for (auto _ : state) f.paint();
    // Both means are taken here, back to back over 50 rounds, so that the ratio compares like with
    // like: 3 ms over 2 ms gives 1.5.
    const double tiles = seconds_of([&] { f.paint(); }, 50);
    const double plain = seconds_of([&] { f.plain(); }, 50);
    state.counters["x_StretchDIBits"] = tiles / plain;
}
BENCHMARK(BM_PaintTiles)->Unit(benchmark::kMicrosecond);

void BM_StretchThumbnails(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.plain();
}
BENCHMARK(BM_StretchThumbnails)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
