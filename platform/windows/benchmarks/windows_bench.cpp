// Messages per second through SendMessage and through PostMessage +
// GetMessage + DispatchMessage, to set beside the workload of the viewer's
// timers (a handful of WM_TIMER every 300 ms).
#include <benchmark/benchmark.h>

#include "win/user.h"
#include "zw/test_input.h"

namespace {

LRESULT CALLBACK counting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND bench_window() {
    static HWND hwnd = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = counting_proc;
        wc.lpszClassName = "BenchWindow";
        RegisterClass(&wc);
        return CreateWindowEx(0, "BenchWindow", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
    }();
    return hwnd;
}

void SendMessageToOwnThread(benchmark::State& state) {
    HWND w = bench_window();
    WPARAM n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = static_cast<WPARAM>(SendMessage(w, WM_USER, n, 0)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SendMessageToOwnThread);

void PostGetDispatch(benchmark::State& state) {
    HWND w = bench_window();
    MSG msg;
    for (auto _ : state) {
        PostMessage(w, WM_USER, 1, 0);
        GetMessage(&msg, HWND(), 0, 0);
        benchmark::DoNotOptimize(DispatchMessage(&msg));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostGetDispatch);

// A batch of posted messages drained by one loop, as a busy queue is.
void PostBatchThenDrain(benchmark::State& state) {
    HWND w = bench_window();
    MSG msg;
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) PostMessage(w, WM_USER, 1, 0);
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(PostBatchThenDrain)->Arg(64)->Arg(1024);

// The viewer's load for comparison: three 300 ms timers over a minute of
// the test clock (600 WM_TIMER messages).
void TimerMinute(benchmark::State& state) {
    HWND w = bench_window();
    zw::test::use_test_clock();
    SetTimer(w, 1, 300, nullptr);
    SetTimer(w, 2, 300, nullptr);
    SetTimer(w, 3, 300, nullptr);
    for (auto _ : state) zw::test::advance(60000);
    KillTimer(w, 1);
    KillTimer(w, 2);
    KillTimer(w, 3);
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(TimerMinute);

} // namespace

BENCHMARK_MAIN();
