// Speed of the drawing paths the viewer leans on: an 8-bit radiograph drawn
// on a 32-bit surface at 1:1 and zoomed, a full-screen copy, and a line of
// text. Beside them, the plain table loop that expands the same 8-bit
// pixels to 32 bits: the floor StretchDIBits at 1:1 is measured against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "packed_dib.h"
#include "win/gdi.h"
#include "zw/gdi_surface.h"

namespace {

// 1600 is a multiple of 4, so the 8-bit rows need no padding, and one image is 1.92 million
// pixels.
constexpr int kWidth = 1600, kHeight = 1200;

// Holds a packed DIB in one block: header, 256 colours, then the pixels. info() and bits() point
// into that block, so it must not be resized after construction.
struct Radiograph {
    std::vector<std::uint8_t> block;
    Radiograph() {
        BITMAPINFOHEADER h = packed_dib::make_header(kWidth, kHeight, 8, 256);
        block.resize(packed_dib::total_size(h));
        std::memcpy(block.data(), &h, sizeof(h));
        auto* colours = reinterpret_cast<RGBQUAD*>(block.data() + sizeof(h));
        // A grey ramp: entry i has i in all three colours, so a pixel's value is also its
        // brightness.
        for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        std::uint8_t* bits = packed_dib::bits(reinterpret_cast<BITMAPINFOHEADER*>(block.data()));
        // The pattern changes from pixel to pixel and wraps at 256: x = 100, y = 10 gives 730,
        // stored as 218.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bits[static_cast<std::size_t>(y) * packed_dib::row_stride(kWidth, 8) + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(block.data()); }
    const std::uint8_t* bits() const { return block.data() + packed_dib::bits_offset(info()->bmiHeader); }
};

// Built on the first call and then shared. The benchmarks call it ahead of their timed loops, so
// building it is not measured.
const Radiograph& radiograph() {
    static const Radiograph r;
    return r;
}

// A 32-bit bitmap selected into a memory DC, ready to be drawn on and released at the end of the
// scope.
struct Target {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Target(int w, int h) {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Target() {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// Pixels written per second (shown with SI prefixes: 2.8G/s is 2800
// megapixels per second).
void set_rate(benchmark::State& state, double pixels_per_iteration) {
    // The counter takes the total over all iterations, and kIsRate divides it by the elapsed time:
    // 10 rounds of 1.92 million pixels in 0.02 s show as 960M/s.
    state.counters["pixels/s"] =
        benchmark::Counter(pixels_per_iteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor: every 8-bit pixel through a 256-entry table into 32 bits.
void BM_TableLoop8To32(benchmark::State& state) {
    const Radiograph& r = radiograph();
    std::uint32_t lut[256];
    // The multiplication repeats the grey value in three bytes: 0x80 becomes 0x808080.
    for (int i = 0; i < 256; ++i) lut[i] = static_cast<std::uint32_t>(i * 0x010101);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kWidth) * kHeight);
    const std::size_t stride = packed_dib::row_stride(kWidth, 8);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            // A bottom-up DIB stores its lowest row first, so output row 0 reads stored row 1199.
            const std::uint8_t* src = r.bits() + static_cast<std::size_t>(kHeight - 1 - y) * stride;
            std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * kWidth;
            for (int x = 0; x < kWidth; ++x) dst[x] = lut[src[x]];
        }
        // Without these two calls the compiler could drop the loop, as nothing reads its output.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_rate(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_TableLoop8To32)->Unit(benchmark::kMillisecond);

// Source and target have the same size, so nothing is scaled, and the pixel count matches the
// table loop, which makes the two rates directly comparable.
void BM_StretchDIBits8To32OneToOne(benchmark::State& state) {
    const Radiograph& r = radiograph();
    Target t(kWidth, kHeight);
    for (auto _ : state) {
        StretchDIBits(t.dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, r.bits(), r.info(), DIB_RGB_COLORS, SRCCOPY);
        benchmark::ClobberMemory();
    }
    set_rate(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_StretchDIBits8To32OneToOne)->Unit(benchmark::kMillisecond);

void BM_StretchDIBits8To32Zoom2_3(benchmark::State& state) {
    const Radiograph& r = radiograph();
    // Multiplying before dividing keeps the factor of 2.3 in whole numbers, giving 3680 by 2760;
    // 23 / 10 alone would be 2.
    const int w = kWidth * 23 / 10, h = kHeight * 23 / 10;
    Target t(w, h);
    // This mode repeats or drops pixels instead of blending them. It belongs to the DC, so setting
    // it once before the loop is enough.
    SetStretchBltMode(t.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchDIBits(t.dc, 0, 0, w, h, 0, 0, kWidth, kHeight, r.bits(), r.info(), DIB_RGB_COLORS, SRCCOPY);
        benchmark::ClobberMemory();
    }
    // The rate counts pixels written to the enlarged target, not those read from the source.
    set_rate(state, double(w) * h);
}
BENCHMARK(BM_StretchDIBits8To32Zoom2_3)->Unit(benchmark::kMillisecond);

void BM_BitBltFullScreen(benchmark::State& state) {
    const int w = 1280, h = 1024;
    // Both surfaces are 32-bit and equally large, so the copy needs neither scaling nor colour
    // conversion.
    Target src(w, h), dst(w, h);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, w, h, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    set_rate(state, double(w) * h);
}
BENCHMARK(BM_BitBltFullScreen)->Unit(benchmark::kMillisecond);

void BM_DrawText40Characters(benchmark::State& state) {
    zw::gdi::use_test_font(state.range(0) != 0);
    Target t(400, 20);
    // A negative height asks for the size of the characters, 13 pixels, rather than of the whole
    // line cell.
    HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(t.dc, f);
    const char* line = "Radiographie panoramique du 12/03/2024 !";  // 40 characters
    RECT r{0, 0, 400, 20};
    for (auto _ : state) {
        // The length is passed as 40 and must follow the text if that changes. Without DT_CALCRECT
        // the rectangle is left as it is, so every round draws the same.
        DrawText(t.dc, line, 40, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        benchmark::ClobberMemory();
    }
    // The font is taken out of the DC before it is deleted; the DC itself goes later, when t
    // leaves its scope.
    SelectObject(t.dc, old);
    DeleteObject(f);
    state.SetLabel(state.range(0) ? "test font" : "Liberation Sans");
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Registers two runs: argument 0 turns the test font off and 1 turns it on, and the label names
// the font used.
BENCHMARK(BM_DrawText40Characters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
