// One frame from status 5 to the image block, read through the port access
// from the card model, beside its floor: the same conversion (histogram,
// table, smoothing, image block) of the same samples already in memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "card_model.h"
#include "thd_card.h"
#include "thd_frame.h"
#include "win/memory.h"
#include "zw/port_devices.h"

namespace {

constexpr WORD kBase = 0x3E0;

void BM_FrameThroughThePorts(benchmark::State& state) {
    auto card = std::make_shared<thdcard::CardModel>();
    zw::attach_port_device(kBase + 3, 2, card);
    card->control({"status", "0"});
    thd::InitRVGMemory(HWND());
    thd::InitRVGAcquiry(kBase | 0x1000);
    const std::vector<std::uint16_t> samples = thdcard::SyntheticFrame();
    for (auto _ : state) {
        state.PauseTiming();
        card->expose(samples);
        state.ResumeTiming();
        const DWORD result = thd::TestRVGAcquiry();
        HGLOBAL image = thd::GetRVGBufferHandle();
        benchmark::DoNotOptimize(result);
        GlobalFree(image);
    }
    thd::FreeRVGMemory();
    zw::reset_port_devices();
}
BENCHMARK(BM_FrameThroughThePorts)->Unit(benchmark::kMillisecond);

void BM_ConversionFloor(benchmark::State& state) {
    const std::vector<std::uint16_t> samples = thdcard::SyntheticFrame();
    std::vector<std::uint8_t> pixels(samples.size());
    for (auto _ : state) {
        thd::Histogram histogram{};
        for (std::uint16_t s : samples) ++histogram[s & 0x3FF];
        const thd::ContrastTable table = thd::BuildThdLut(histogram);
        thd::ConvertThdSamples(samples, table, pixels);
        thd::SmoothThdFrame(pixels, thd::kFrameWidth, thd::kFrameHeight);
        HGLOBAL image = thd::BuildThdDib(pixels);
        GlobalFree(image);
    }
}
BENCHMARK(BM_ConversionFloor)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
