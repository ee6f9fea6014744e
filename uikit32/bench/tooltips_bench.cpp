// Mouse moves dispatched over a dialog of 40 BOUTON buttons with the
// tooltip and hover machinery running (its hook sees every mouse message,
// its timer runs meanwhile), beside the same moves with it stopped, in the
// same run: "x_stopped" is the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "uikit32/uikit32.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace {

constexpr int kMoves = 200;

HWND MakeButtonDialog() {
    HWND dialog = uikit32::bench::MakeBenchDialog(400, 320);
    for (int i = 0; i < 40; ++i) {
        int x = 6 + (i % 4) * 98, y = 6 + (i / 4) * 31;
        CreateWindowEx(0, "BOUTON", "BB:G^Calibration globale", WS_CHILD | WS_VISIBLE | 0x0A00, x,
                       y, 92, 26, dialog, HMENU(static_cast<std::uint32_t>(100 + i)), nullptr,
                       nullptr);
    }
    return dialog;
}

// Diagonal sweeps crossing the buttons, so hover messages come and go.
void Sweep(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    for (int i = 0; i < kMoves; ++i)
        zw::test::queue_mouse_move(r.left + 10 + (i * 7) % 380, r.top + 10 + (i * 3) % 300);
    zw::test::pump();
}

void BM_MouseMovesWithTooltipsBesideWithout(benchmark::State& state) {
    zw::test::use_test_clock();
    HWND dialog = MakeButtonDialog();
    zw::test::pump();
    using Clock = std::chrono::steady_clock;
    Clock::duration running{}, stopped{};
    for (auto _ : state) {
        InitZControl();
        auto t0 = Clock::now();
        Sweep(dialog);
        zw::test::advance(200); // one timer tick among the moves
        auto t1 = Clock::now();
        EndZControl();
        auto t2 = Clock::now();
        Sweep(dialog);
        zw::test::advance(200);
        auto t3 = Clock::now();
        running += t1 - t0;
        stopped += t3 - t2;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["x_stopped"] = stopped.count() ? static_cast<double>(running.count()) /
                                                        static_cast<double>(stopped.count())
                                                  : 0;
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(kMoves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    DestroyWindow(dialog);
}

} // namespace

BENCHMARK(BM_MouseMovesWithTooltipsBesideWithout)->UseManualTime()->Unit(benchmark::kMicrosecond);
