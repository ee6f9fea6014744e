// Speed of the link between processes: round trips of a 60-byte WM_SETTEXT
// command (the suite's link answers one within 1 ms on this machine class,
// the command's own work aside) and megabytes per second of a WM_COPYDATA
// of a 4 MB bitmap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "peer_process.h"
#include "win/user.h"

namespace {

using zw::desktop::test::PeerProcess;

// One receiving process for all the runs, ended when the program ends.
HWND receiver() {
    static PeerProcess peer({"serve", "BenchReceiver"});
    static HWND window = peer.window();
    return window;
}

void BM_SetTextRoundTrip(benchmark::State& state) {
    HWND b = receiver();
    // "return:1" answers at once; the padding makes the 60-byte command.
    std::string command = "return:1;/P:12345,DUPONT,JEAN,1850775123456,01/02/1960,M";
    command.resize(59, ';');
    for (auto _ : state) {
        LRESULT r = SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()));
        if (r != 1) state.SkipWithError("no answer");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetTextRoundTrip)->UseRealTime();

void BM_CopyData4MB(benchmark::State& state) {
    HWND b = receiver();
    std::vector<std::uint8_t> image(4u << 20);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    COPYDATASTRUCT cds{0x3412, static_cast<DWORD>(image.size()), image.data()};
    for (auto _ : state) {
        LRESULT r = SendMessage(b, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
        if (r == 0) state.SkipWithError("no answer");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_CopyData4MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FindWindowOfAnotherProcess(benchmark::State& state) {
    receiver();
    for (auto _ : state) benchmark::DoNotOptimize(FindWindow("BenchReceiver", nullptr));
}
BENCHMARK(BM_FindWindowOfAnotherProcess)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
