// The conversions of GrabDidapiImage on full-size images, each beside its
// floor: one table lookup over the same values into the same buffer.
// Goal: within 3x the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "didapi_host.h"
#include "grey_conversions.h"
#include "win/memory.h"

namespace {

using namespace planmecahost;

constexpr int kPanoWidth = 2880, kPanoHeight = 1400;
constexpr int kIntraWidth = 1280, kIntraHeight = 1024;

// A panoramic's 12-bit values: a ramp across, a bright band, some noise.
std::vector<std::uint16_t> pano_values() {
    std::vector<std::uint16_t> v(std::size_t(kPanoWidth) * kPanoHeight);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kPanoHeight; ++y)
        for (int x = 0; x < kPanoWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int band = y > kPanoHeight / 3 && y < 2 * kPanoHeight / 3 ? 1200 : 0;
            v[std::size_t(y) * kPanoWidth + x] =
                static_cast<std::uint16_t>(std::min(4095, 300 + x * 2000 / kPanoWidth + band + int(noise >> 27)));
        }
    return v;
}

std::vector<std::uint8_t> intra_values() {
    std::vector<std::uint8_t> v(PaddedRow(kIntraWidth) * kIntraHeight);
    std::uint32_t noise = 777;
    for (auto& b : v) {
        noise = noise * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(60 + (noise >> 26));
    }
    return v;
}

void BM_Pano12To8WithEqualize(benchmark::State& state) {
    const auto source = pano_values();
    std::vector<std::uint8_t> pixels(PaddedRow(kPanoWidth) * kPanoHeight);
    for (auto _ : state) {
        ConvertGrey16To8Equalized(source, pixels, kPanoWidth, kPanoHeight, false, true);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPanoWidth * kPanoHeight);
}
BENCHMARK(BM_Pano12To8WithEqualize)->Unit(benchmark::kMillisecond);

void BM_Pano12To8Floor(benchmark::State& state) {
    const auto source = pano_values();
    std::vector<std::uint8_t> pixels(PaddedRow(kPanoWidth) * kPanoHeight);
    std::vector<std::uint8_t> table(4096);
    for (int i = 0; i < 4096; ++i) table[i] = static_cast<std::uint8_t>(255 - i / 16);
    const std::size_t stride = PaddedRow(kPanoWidth);
    for (auto _ : state) {
        for (int y = 0; y < kPanoHeight; ++y) {
            const std::uint16_t* in = source.data() + std::size_t(y) * kPanoWidth;
            std::uint8_t* out = pixels.data() + std::size_t(y) * stride;
            for (int x = 0; x < kPanoWidth; ++x) out[x] = table[in[x] & 4095];
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPanoWidth * kPanoHeight);
}
BENCHMARK(BM_Pano12To8Floor)->Unit(benchmark::kMillisecond);

// Flip and invert, stretch, then the quarter turn of a wide image, as the
// host takes an 8-bit intra-oral image: the library's bitmap stays as it
// was, the turned one is a new block each time.
void BM_Intra8FlipStretchTurn(benchmark::State& state) {
    const auto values = intra_values();
    HGLOBAL dib = GlobalAlloc(GHND, 1064 + values.size());
    auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
    const BITMAPINFOHEADER h = InitGreyDibHeader(kIntraWidth, kIntraHeight, 20, 20);
    std::memcpy(p, &h, sizeof h);
    std::memcpy(p + 1064, values.data(), values.size());
    GlobalUnlock(dib);
    for (auto _ : state) {
        HGLOBAL turned = ConvertAndTurnDib8(dib, true);
        benchmark::DoNotOptimize(turned);
        GlobalFree(turned);
    }
    GlobalFree(dib);
    state.SetItemsProcessed(state.iterations() * kIntraWidth * kIntraHeight);
}
BENCHMARK(BM_Intra8FlipStretchTurn)->Unit(benchmark::kMillisecond);

void BM_Intra8Floor(benchmark::State& state) {
    const auto values = intra_values();
    std::vector<std::uint8_t> pixels(values.size());
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i) pixels[i] = table[values[i]];
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kIntraWidth * kIntraHeight);
}
BENCHMARK(BM_Intra8Floor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
