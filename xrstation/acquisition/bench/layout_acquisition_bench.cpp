// The free layout window in process, on a patient layout of 32 tiles
// holding 32 stored radiographs:
// - opening it through its first paint (closing it is not timed), beside
//   reading the same 32 thumbnails with the file library's TIFFGetSmallRadio
//   and StretchDIBits of them into a memory context; counter
//   "x_small_radios" (goal: 3 or less);
// - one acquisition into the selected tile, from the image pending to the
//   tile repainted (the work of one tick of timer 1, outside the timer's
//   300 ms), beside libtiff writing the same image with its thumbnail;
//   counter "x_libtiff" (goal: 2 or less).
// Each ratio is taken over rounds alternating the work and its anchor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/store_fixture.h"
#include "acquisition.h"
#include "new_radiograph.h"
#include "radfiles/radfiles.h"
#include "small_radio_anchor.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "free_layout_state.h"
#include "free_layout_window.h"
#include "libtiff_anchor.h"
#include "private_program_folder.h"
#include "patient_folders.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "tile_windows.h"
#include "win/dialog.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kLayoutTiles = 32;

// The store's test context with a layout of three tiles open.
class LayoutBench : public store_test::StoreTest {
  public:
    void TestBody() override {}
    void open() {
        SetUp();
        SetPatientXrayFolders(42);
        LoadLibrary("uikit32.dll");
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = "LayoutBenchMain";
        RegisterClass(&wc);
        main_ = CreateWindow("LayoutBenchMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, HWND(), HMENU(),
                             Modules.program, nullptr);
        CreateSharedGdiObjects(main_);
        for (int i = 0; i < kLayoutTiles; ++i) {
            hand_over(store_test::grey_dib(kWidth, kHeight));
            SaveNewRadiograph(radio_info::kKindIntraOral);
        }
        hand_over(nullptr);
        StatusLayoutRecord r{};
        std::memcpy(r.name, "Bench", 5);
        std::memcpy(r.date, "05/03/2024", 10);
        r.tileCount = kLayoutTiles;
        r.areaWidth = 600;
        r.areaHeight = 400;
        for (int i = 0; i < kLayoutTiles; ++i) {
            r.tiles[i] = {std::int16_t(i), std::int16_t(5 + (i % 8) * 74), std::int16_t(5 + (i / 8) * 62), 1};
            r.tiles[i].fileNumber = std::uint16_t(i + 1);
        }
        const fs::path folder = xray_folder() / "STATUSP";
        fs::create_directories(folder);
        std::ofstream(folder / "001pat.sta", std::ios::binary).write(reinterpret_cast<const char*>(&r), sizeof r);
        OpenFreeLayoutWindow(1, main_);
        zw::test::pump();
    }
    void close() {
        FreeLayout.modified = 0;
        OpenFreeLayoutWindow(0, HWND());
    }
    // Opened through its first paint; the tiles that show a radiograph.
    int open_and_paint() {
        OpenFreeLayoutWindow(1, main_);
        zw::test::paint_all();
        int shown = 0;
        for (int i = 0; i < kLayoutTiles; ++i) shown += HGLOBAL(Context->tileThumbs[i]) ? 1 : 0;
        return shown;
    }
    int reopen() {
        close();
        return open_and_paint();
    }
    // The anchor: the 32 thumbnails read from their files and stretched to
    // the tiles' sizes into a memory context.
    int small_radios(HDC memory) {
        if (files_.empty()) {
            char name[16];
            for (int i = 0; i < kLayoutTiles; ++i) {
                std::snprintf(name, sizeof name, "%03d.TIF", i + 1);
                files_.push_back(windows_xray_file(name));
            }
        }
        return small_radio_anchor::StretchSmallRadios(
            memory, files_, [](int i) { return RECT{(i % 8) * 74, (i / 8) * 62, (i % 8) * 74 + 70, (i / 8) * 62 + 56}; });
    }
    // The sensor's image handed over (not timed), then one tick of the timer
    // from the image pending to the tile repainted (timed).
    double acquire() {
        hand_over(store_test::grey_dib(kWidth, kHeight));
        const auto start = std::chrono::steady_clock::now();
        AcquiredImagePending = 1;
        SendMessage(Context->freeLayoutWindow, WM_TIMER, kFreeLayoutTimer, 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    HWND main_{};
    std::vector<std::string> files_;
};

LayoutBench& bench() {
    static LayoutBench* b = [] {
        auto* made = new LayoutBench;
        made->open();
        return made;
    }();
    return *b;
}

using Clock = std::chrono::steady_clock;

double seconds_of(auto&& work, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

std::vector<std::uint8_t> pixels() {
    std::vector<std::uint8_t> p(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p[std::size_t(y) * kWidth + x] = store_test::grey_at(x, y);
    return p;
}

void BM_OpenLayoutWindow(benchmark::State& state) {
    LayoutBench& b = bench();
    if (b.reopen() != kLayoutTiles) {
        state.SkipWithError("a tile shows no radiograph");
        return;
    }
    for (auto _ : state) b.reopen();
    small_radio_anchor::MemoryCanvas canvas(1024, 768);
    HDC memory = canvas.dc();
    if (b.small_radios(memory) != kLayoutTiles) state.SkipWithError("a thumbnail could not be read");
    // The opening alone is timed (closing saves the placement and settings),
    // in rounds alternating with the anchor's so that both see the same load.
    double window = 0, plain = 0;
    for (int round = 0; round < 5; ++round) {
        b.close();
        window += seconds_of([&] { b.open_and_paint(); }, 1);
        plain += seconds_of([&] { b.small_radios(memory); }, 1);
    }
    state.counters["x_small_radios"] = window / plain;
    state.counters["open_ms"] = window * 200;
    state.counters["small_radios_ms"] = plain * 200;
}
BENCHMARK(BM_OpenLayoutWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AcquireIntoTile(benchmark::State& state) {
    LayoutBench& b = bench();
    if (!Context || !HWND(Context->freeLayoutWindow)) {
        state.SkipWithError("no free layout window");
        return;
    }
    for (auto _ : state) b.acquire();
    const auto image = pixels();
    const fs::path anchor = fs::temp_directory_path() / "layout_acquisition_anchor.tif";
    // Rounds alternating with the anchor's, so that both see the same load.
    double tick = 0, plain = 0;
    for (int round = 0; round < 10; ++round) {
        tick += b.acquire();
        plain += seconds_of([&] { WriteAnchorTiff(anchor.string(), image, kWidth, kHeight, 128, 96); }, 1);
    }
    fs::remove(anchor);
    state.counters["x_libtiff"] = tick / plain;
    state.counters["tick_ms"] = tick * 100;
    state.counters["libtiff_ms"] = plain * 100;
}
BENCHMARK(BM_AcquireIntoTile)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    zw_rerun_from_private_folder(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
