// Live preview of the USB camera as the back-end does it without an
// overlay: each YUY2 frame converted to 24-bit rows, then stretched onto
// the video window's 32-bit surface (COLORONCOLOR, as PaintUsbFrame draws
// without DrawDib); with the overlay: the frame written into the overlay's
// back buffer and flipped, then the screen composed where the video window
// shows the key colour. Against the floor, a plain copy of the same frame
// bytes into the same surface, and libyuv's YUY2ToARGB and libswscale's
// sws_scale into it when they are there. Frames per second in the "fps"
// counter.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "overlay_formats.h"
#include "overlay_renderer.h"
#include "pixel_convert.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/screen_composer.h"
#include "zw/test_input.h"
#include "zw/video_camera.h"
#include "zw/video_color.h"
#include "zw/video_control.h"

#ifdef CAMCAPTURE_BENCH_LIBYUV
#include <libyuv.h>
#endif
#ifdef CAMCAPTURE_BENCH_SWSCALE
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace {

// Times several ways of bringing one synthetic camera frame to the screen's pixels. A benchmark
// builds its frame, buffers and windows first, so that its loop holds the per-frame work alone,
// and the loop hands its result to DoNotOptimize so that the work is not dropped. Surface is the
// 32-bit bitmap most of them write into, through GDI or straight through its bits. The overlay
// benchmarks need the environment and the USB installation that main sets up before it runs them,
// and skip themselves with an error if the overlay does not start.
struct Surface {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    void* bits = nullptr;
    Surface(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down: bits points at the top row and row y starts
        // at bits + y * width * 4. The benchmarks that write through the pointer depend on that
        // order.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Surface() {
        // A bitmap cannot be deleted while it is selected into a device context, so the former one
        // goes back in first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// A camera frame (the pattern) as bottom-up YUY2 rows.
std::vector<BYTE> yuy2_frame(int width, int height) {
    const auto rgb = zw::video::pattern_frame(7, static_cast<std::uint32_t>(width),
                                              static_cast<std::uint32_t>(height));
    // The packed frame is top-down with two bytes to a pixel and no gap between rows, which is how
    // the copy below steps through it.
    const auto yuy2 = zw::video::rgb24_to_yuy2(rgb, static_cast<std::uint32_t>(width),
                                               static_cast<std::uint32_t>(height));
    const std::size_t row = camcapture::Yuy2RowBytes(static_cast<std::size_t>(width));
    std::vector<BYTE> rows(row * static_cast<std::size_t>(height));
    // Row y goes to row height - 1 - y: of 480 rows, row 0 lands in row 479 and row 479 in row 0.
    // Source rows lie width * 2 bytes apart and target rows Yuy2RowBytes apart, so they are copied
    // one at a time; any padding keeps the zeros of the vector.
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + (height - 1 - y) * row,
                    yuy2.data() + static_cast<std::size_t>(y) * width * 2,
                    static_cast<std::size_t>(width) * 2);
    return rows;
}

// A bottom-up frame's header.
BITMAPINFOHEADER frame_header(int width, int height, WORD bits, DWORD compression) {
    // Fields not set below stay zero, biSizeImage among them, which Windows allows for BI_RGB. The
    // positive height is what marks the rows as bottom-up.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    return header;
}

// Call it after the timed loop, when the iteration count is final. kIsRate divides the count by
// the measured time: 300 frames in 1.5 seconds show as 200.
void fps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LivePreviewConvertAndDraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    std::vector<BYTE> rgb(camcapture::Rgb24RowBytes(static_cast<std::size_t>(width)) *
                          static_cast<std::size_t>(height));
    const BITMAPINFOHEADER header = frame_header(width, height, 24, BI_RGB);
    Surface surface(width, height);
    for (auto _ : state) {
        // Conversion and drawing are timed together, as both are paid for each frame of the
        // preview.
        camcapture::ConvertYuy2ToRgb24(rgb.data(), frame.data(), width, height);
        // The stretch mode is set and put back for each frame, so both calls are part of the
        // measured cost.
        const int mode = SetStretchBltMode(surface.dc, COLORONCOLOR);
        // Source and target have the same size, so nothing is scaled. The bare header can stand in
        // for a BITMAPINFO because a 24-bit BI_RGB image has no colour table to read after it.
        StretchDIBits(surface.dc, 0, 0, width, height, 0, 0, width, height, rgb.data(),
                      reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(surface.dc, mode);
        benchmark::DoNotOptimize(surface.bits);
    }
    fps(state);
}

// The conversion step of BM_LivePreviewConvertAndDraw by itself; the difference between the two is
// the cost of the drawing.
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
        // The frame has two bytes to a pixel and the surface four, so the copy fits and fills
        // about half of it: 614,400 of 1,228,800 bytes at 640 by 480. The result is no picture,
        // only the same amount of memory traffic.
        std::memcpy(surface.bits, frame.data(), frame.size());
        benchmark::DoNotOptimize(surface.bits);
    }
    fps(state);
}

// A top-level window painted in the key colour, the overlay shown over
// it, on a screen of the frame's size.
void BM_LiveOverlayShowAndCompose(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    zw::test::set_screen(width, height, 32);
    zw::video::set_value("DDRAW.DLL", "Overlay", "1");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // DefWindowProc erases the background with the class brush, so the window takes on the key
    // colour without any paint code.
    wc.hbrBackground = CreateSolidBrush(camcapture::usb::kOverlayColourKey);
    wc.lpszClassName = "BenchVideo";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "BenchVideo", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
    const BITMAPINFOHEADER header = frame_header(width, height, 16, camcapture::usb::kFourccYuy2);
    RECT where{0, 0, width, height};
    // Only 1 counts as success. After SkipWithError the function has to return before it reaches
    // the timed loop.
    if (camcapture::usb::InitOverlay(window, header, where) != 1) {
        state.SkipWithError("no overlay");
        DestroyWindow(window);
        return;
    }
    // The window must show the key colour before the first frame, since the overlay appears only
    // where that colour is.
    zw::test::paint_all();
    for (auto _ : state) {
        camcapture::usb::OverlayShowFrame(header, frame.data());
        // Asking for the screen's pixels brings the composing into the timed loop; showing the
        // frame alone would leave it out.
        benchmark::DoNotOptimize(zw::win::screen_pixels(false)->row(0));
    }
    // The overlay was set up on this window, so it is released while the window still exists.
    camcapture::usb::OverlayRelease();
    DestroyWindow(window);
    fps(state);
}

#ifdef CAMCAPTURE_BENCH_SWSCALE
// The overlay's show and compose against libswscale's YUYV to BGRA into a
// surface of the same size, timed in turn in each iteration (counters in
// milliseconds per frame, and their ratio).
void BM_LiveOverlayShowAndCompose_RatioToSwscale(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // Frames shown by one side before the other takes its turn. Short turns spread a change in
    // machine speed over both sides, and the clock is read only around each group of 20. One
    // iteration is therefore 40 frames, so read the counters and not the time per iteration.
    constexpr int kFrames = 20;
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    zw::test::set_screen(width, height, 32);
    zw::video::set_value("DDRAW.DLL", "Overlay", "1");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(camcapture::usb::kOverlayColourKey);
    wc.lpszClassName = "BenchVideoRatio";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "BenchVideoRatio", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                 height, nullptr, nullptr, nullptr, nullptr);
    const BITMAPINFOHEADER header = frame_header(width, height, 16, camcapture::usb::kFourccYuy2);
    RECT where{0, 0, width, height};
    if (camcapture::usb::InitOverlay(window, header, where) != 1) {
        state.SkipWithError("no overlay");
        DestroyWindow(window);
        return;
    }
    zw::test::paint_all();
    const int row = static_cast<int>(camcapture::Yuy2RowBytes(static_cast<std::size_t>(width)));
    Surface surface(width, height);
    // Equal sizes on both sides and SWS_POINT keep scaling filters out of the comparison.
    SwsContext* context = sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height,
                                         AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    // YUYV is packed, so only the first of the four planes is used. It starts at the last row in
    // memory, the top of the picture, and the negative stride below walks back from there.
    const std::uint8_t* source[4] = {frame.data() + static_cast<std::size_t>(height - 1) * row};
    const int source_stride[4] = {-row};
    std::uint8_t* destination[4] = {static_cast<std::uint8_t*>(surface.bits)};
    const int destination_stride[4] = {width * 4};
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            camcapture::usb::OverlayShowFrame(header, frame.data());
            benchmark::DoNotOptimize(zw::win::screen_pixels(false)->row(0));
        }
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            sws_scale(context, source, source_stride, 0, height, destination, destination_stride);
            benchmark::DoNotOptimize(surface.bits);
        }
        reference += std::chrono::duration<double>(Clock::now() - start).count();
    }
    sws_freeContext(context);
    camcapture::usb::OverlayRelease();
    DestroyWindow(window);
    // Both sums are seconds over all iterations. With 10 iterations there are 200 frames a side,
    // so 0.6 seconds come out as 3 ms a frame; against 0.3 seconds for swscale the ratio is 2, and
    // above 1 means the overlay is slower.
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["ours_ms"] = ours / frames * 1e3;
    state.counters["swscale_ms"] = reference / frames * 1e3;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
#endif

#ifdef CAMCAPTURE_BENCH_LIBYUV
// libyuv's ARGB lies in memory as B, G, R, A, the byte order of a 32-bit bitmap, so it can write
// straight into the surface.
void BM_LibyuvYuy2ToArgb(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    const int row = static_cast<int>(camcapture::Yuy2RowBytes(static_cast<std::size_t>(width)));
    Surface surface(width, height);
    for (auto _ : state) {
        // A negative height reads the bottom-up rows from the last.
        libyuv::YUY2ToARGB(frame.data(), row, static_cast<std::uint8_t*>(surface.bits), width * 4,
                           width, -height);
        benchmark::DoNotOptimize(surface.bits);
    }
    fps(state);
}
#endif

#ifdef CAMCAPTURE_BENCH_SWSCALE
void BM_SwscaleYuyvToBgra(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto frame = yuy2_frame(width, height);
    const int row = static_cast<int>(camcapture::Yuy2RowBytes(static_cast<std::size_t>(width)));
    Surface surface(width, height);
    // The context is made once, outside the loop, so its setup is not part of the frame times.
    SwsContext* context = sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height,
                                         AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    // The last row first, stepping back: the frame's rows are bottom-up.
    const std::uint8_t* source[4] = {frame.data() + static_cast<std::size_t>(height - 1) * row};
    const int source_stride[4] = {-row};
    std::uint8_t* destination[4] = {static_cast<std::uint8_t*>(surface.bits)};
    const int destination_stride[4] = {width * 4};
    for (auto _ : state) {
        sws_scale(context, source, source_stride, 0, height, destination, destination_stride);
        benchmark::DoNotOptimize(surface.bits);
    }
    sws_freeContext(context);
    fps(state);
}
#endif

} // namespace

// The two Args are read back as state.range(0) and state.range(1), the width and the height.
BENCHMARK(BM_LiveOverlayShowAndCompose)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);
#ifdef CAMCAPTURE_BENCH_LIBYUV
BENCHMARK(BM_LibyuvYuy2ToArgb)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);
#endif
#ifdef CAMCAPTURE_BENCH_SWSCALE
BENCHMARK(BM_LiveOverlayShowAndCompose_RatioToSwscale)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwscaleYuyvToBgra)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_LivePreviewConvertAndDraw)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOnly)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFloor)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// The overlay needs "DDRAW.DLL" in a system folder: the benchmark runs in a
// root of its own with the USB installation.
int main(int argc, char** argv) {
    const auto root = std::filesystem::temp_directory_path() / "camcapture_usb_bench";
    std::filesystem::create_directories(root);
    // Both variables are set before the installation and the benchmarks, which run under this
    // root.
    setenv("ZENLA_ROOT", root.c_str(), 1);
    setenv("ZENLA_DISPLAY", "headless", 1);
    // A failed installation is only reported: the benchmarks that use no overlay can still run.
    if (const std::string error = zw::video::install(zw::video::Installation::Usb); !error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
