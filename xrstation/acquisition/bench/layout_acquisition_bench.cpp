// One acquisition into the free layout window's selected tile, in process:
// from the image pending to the tile repainted (the work of one tick of
// timer 1, outside the timer's 300 ms), beside libtiff writing the same
// image with its thumbnail. The tick reports its time over libtiff's as the
// counter "x_libtiff" (goal: 2 or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../tests/store_fixture.h"
#include "acquisition.h"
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
        StatusLayoutRecord r{};
        std::memcpy(r.name, "Bench", 5);
        std::memcpy(r.date, "05/03/2024", 10);
        r.tileCount = 3;
        r.areaWidth = 600;
        r.areaHeight = 400;
        for (int i = 0; i < 3; ++i) r.tiles[i] = {std::int16_t(i), std::int16_t(20 + 140 * i), 30, 1};
        const fs::path folder = xray_folder() / "STATUSP";
        fs::create_directories(folder);
        std::ofstream(folder / "001pat.sta", std::ios::binary).write(reinterpret_cast<const char*>(&r), sizeof r);
        OpenFreeLayoutWindow(1, main_);
        zw::test::pump();
    }
    void acquire() {
        hand_over(store_test::grey_dib(kWidth, kHeight));
        AcquiredImagePending = 1;
        SendMessage(Context->freeLayoutWindow, WM_TIMER, kFreeLayoutTimer, 0);
    }
    HWND main_{};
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

void BM_AcquireIntoTile(benchmark::State& state) {
    LayoutBench& b = bench();
    if (!Context || !Context->freeLayoutWindow) {
        state.SkipWithError("no free layout window");
        return;
    }
    for (auto _ : state) b.acquire();
    const auto image = pixels();
    const fs::path anchor = fs::temp_directory_path() / "layout_acquisition_anchor.tif";
    const double tick = seconds_of([&] { b.acquire(); }, 10);
    const double plain = seconds_of([&] { WriteAnchorTiff(anchor.string(), image, kWidth, kHeight, 128, 96); }, 10);
    fs::remove(anchor);
    state.counters["x_libtiff"] = tick / plain;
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
