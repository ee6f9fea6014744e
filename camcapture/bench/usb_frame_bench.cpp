// Live preview of the USB camera as the back-end does it without an
// overlay: each YUY2 frame converted to 24-bit rows, then stretched onto
// the video window's 32-bit surface (COLORONCOLOR, as PaintUsbFrame draws
// without DrawDib); against the floor, a plain copy of the same frame
// bytes into the same surface. Frames per second in the "fps" counter.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pixel_convert.h"
#include "win/gdi.h"
#include "zw/video_camera.h"
#include "zw/video_color.h"

namespace {

struct Surface {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    void* bits = nullptr;
    Surface(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// A camera frame (the pattern) as bottom-up YUY2 rows.
std::vector<BYTE> yuy2_frame(int width, int height) {
    const auto rgb = zw::video::pattern_frame(7, static_cast<std::uint32_t>(width),
                                              static_cast<std::uint32_t>(height));
    const auto yuy2 = zw::video::rgb24_to_yuy2(rgb, static_cast<std::uint32_t>(width),
                                               static_cast<std::uint32_t>(height));
    const std::size_t row = camcapture::Yuy2RowBytes(static_cast<std::size_t>(width));
    std::vector<BYTE> rows(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + (height - 1 - y) * row,
                    yuy2.data() + static_cast<std::size_t>(y) * width * 2,
                    static_cast<std::size_t>(width) * 2);
    return rows;
}

void fps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LivePreviewConvertAndDraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    std::vector<BYTE> rgb(camcapture::Rgb24RowBytes(static_cast<std::size_t>(width)) *
                          static_cast<std::size_t>(height));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    Surface surface(width, height);
    for (auto _ : state) {
        camcapture::ConvertYuy2ToRgb24(rgb.data(), frame.data(), width, height);
        const int mode = SetStretchBltMode(surface.dc, COLORONCOLOR);
        StretchDIBits(surface.dc, 0, 0, width, height, 0, 0, width, height, rgb.data(),
                      reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(surface.dc, mode);
        benchmark::DoNotOptimize(surface.bits);
    }
    fps(state);
}

void BM_ConvertOnly(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    std::vector<BYTE> rgb(camcapture::Rgb24RowBytes(static_cast<std::size_t>(width)) *
                          static_cast<std::size_t>(height));
    for (auto _ : state) {
        camcapture::ConvertYuy2ToRgb24(rgb.data(), frame.data(), width, height);
        benchmark::DoNotOptimize(rgb.data());
    }
    fps(state);
}

void BM_MemcpyFloor(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    Surface surface(width, height);
    for (auto _ : state) {
        std::memcpy(surface.bits, frame.data(), frame.size());
        benchmark::DoNotOptimize(surface.bits);
    }
    fps(state);
}

} // namespace

BENCHMARK(BM_LivePreviewConvertAndDraw)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOnly)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFloor)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
