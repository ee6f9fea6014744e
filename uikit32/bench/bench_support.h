// What the library's benchmarks share: a dialog to paint on and the timing
// of the library's work beside the platform's in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "aspect_record.h"
#include "win/types.h"

namespace uikit32::bench {

// A plain top-level window standing for a dialog: its background is the
// skin's (FillDlgWithTexture), like the suite's dialogs.
HWND MakeBenchDialog(int width, int height);

// Skins on, every dialog taking the global background record, given here
// the `type` and the blue-to-white colours of the benchmarks.
AspectRecord& DialogSkin(int type);

// Times `ours` then `theirs` in every iteration; the benchmark's time is
// ours, and the counter `ratio` our total time over theirs.
template <class Ours, class Theirs>
void TimeBeside(benchmark::State& state, const char* ratio, Ours ours, Theirs theirs) {
    using Clock = std::chrono::steady_clock;
    Clock::duration mine{}, other{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        theirs();
        auto t2 = Clock::now();
        mine += t1 - t0;
        other += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters[ratio] =
        other.count() ? static_cast<double>(mine.count()) / static_cast<double>(other.count()) : 0;
}

} // namespace uikit32::bench
