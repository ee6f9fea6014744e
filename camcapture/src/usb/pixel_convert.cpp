/*
 * Converts whole frames and single pixels between YUY2 and 24-bit colour with tables indexed by
 * byte value. The tables are built at the first conversion in each direction and only read
 * afterwards. The frame functions walk a row in pairs of pixels, since a pair shares its chroma,
 * and use the same pixel formulas as the single-pixel functions.
 */
#include "pixel_convert.h"

#include <array>
#include <cstring>

namespace camcapture {
namespace {

using Table = std::array<std::int32_t, 256>;

struct YuvToRgbTables {
    Table cr_r, cb_b, cr_g, cb_g;
    // clamp(x) for every sum x that the pixel formula can reach (the terms
    // stay within -512..511), so the double-precision scaling runs once.
    std::array<BYTE, 1024> clamp;

    YuvToRgbTables() {
        for (int i = 0; i < 256; ++i) {
            // Twice the distance from 127.5, which keeps it a whole number; the factors are
            // therefore half the real ones, scaled by 65536. For i = 255 the red term is (255 *
            // 45941 + 32768) >> 16 = 179, which is 1.402 * 127.5 rounded.
            const std::int32_t d = 2 * i - 255;
            cr_r[i] = (d * 45941 + 32768) >> 16;
            cb_b[i] = (d * 58065 + 32768) >> 16;
            cr_g[i] = d * -23401;
            // The green terms stay unshifted until both are added, so the rounding half is put
            // into just one of them.
            cb_g[i] = d * -11277 + 32768;
        }
        for (int x = -512; x < 512; ++x) {
            const double scaled = 1.164 * x;
            clamp[x + 512] = scaled < 0 ? 0 : scaled > 255 ? 255 : static_cast<BYTE>(scaled);
        }
    }
    BYTE clamped(std::int32_t x) const { return clamp[static_cast<std::size_t>(x + 512)]; }
    Bgr pixel(BYTE y, BYTE u, BYTE v) const {
        return {clamped(y + cb_b[u] - 16), clamped(y + ((cb_g[u] + cr_g[v]) >> 16) - 16),
                clamped(y + cr_r[v] - 16)};
    }
};

struct RgbToYuvTables {
    Table y_r, y_g, y_b, u_r, u_g, u_b, v_g, v_b; // V's red table is U's blue one

    RgbToYuvTables() {
        for (std::int32_t i = 0; i < 256; ++i) {
            y_r[i] = i * 19595;
            y_g[i] = i * 38470;
            // The three luma factors add up to 65536, so white gives 255; the 32768 rounds the
            // sum.
            y_b[i] = i * 7471 + 32768;
            u_r[i] = i * -11059;
            u_g[i] = i * -21709;
            // 8388608 is 128 << 16, the chroma centre. Pure blue gives (8355840 + 8388608) >> 16 =
            // 255, which still fits a byte; an added rounding half would make it 256.
            u_b[i] = i * 32768 + 8388608;
            v_g[i] = i * -27439;
            v_b[i] = i * -5329;
        }
    }
    Yuv pixel(BYTE b, BYTE g, BYTE r) const {
        return {static_cast<BYTE>((y_r[r] + y_g[g] + y_b[b]) >> 16),
                static_cast<BYTE>((u_r[r] + u_g[g] + u_b[b]) >> 16),
                static_cast<BYTE>((u_b[r] + v_g[g] + v_b[b]) >> 16)};
    }
};

const YuvToRgbTables& yuv_tables() {
    static const YuvToRgbTables tables;
    return tables;
}
const RgbToYuvTables& rgb_tables() {
    static const RgbToYuvTables tables;
    return tables;
}

void put(BYTE* p, Bgr c) {
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
}

} // namespace

Bgr YuvToRgbPixel(BYTE y, BYTE u, BYTE v) {
    return yuv_tables().pixel(y, u, v);
}

Yuv RgbToYuvPixel(BYTE blue, BYTE green, BYTE red) {
    return rgb_tables().pixel(blue, green, red);
}

// The destination comes first here, while ConvertRgb24ToYuy2 takes the source first. The result is
// 0 in each case.
int ConvertYuy2ToRgb24(BYTE* destination, const BYTE* source, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const auto& t = yuv_tables();
    const std::size_t pairs = static_cast<std::size_t>(width) / 2;
    for (int row = 0; row < height; ++row) {
        const BYTE* s = source + row * Yuy2RowBytes(width);
        BYTE* d = destination + row * Rgb24RowBytes(width);
        for (std::size_t p = 0; p < pairs; ++p, s += 4, d += 6) {
            put(d, t.pixel(s[0], s[1], s[3]));
            put(d + 3, t.pixel(s[2], s[1], s[3]));
        }
    }
    return 0;
}

int ConvertRgb24ToYuy2(const BYTE* source, BYTE* destination, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const auto& t = rgb_tables();
    const std::size_t pairs = static_cast<std::size_t>(width) / 2;
    for (int row = 0; row < height; ++row) {
        const BYTE* s = source + row * Rgb24RowBytes(width);
        BYTE* d = destination + row * Yuy2RowBytes(width);
        for (std::size_t p = 0; p < pairs; ++p, s += 6, d += 4) {
            const Yuv first = t.pixel(s[0], s[1], s[2]);
            const Yuv second = t.pixel(s[3], s[4], s[5]);
            d[0] = first.y;
            // The chroma of `first` is computed but not stored.
            d[1] = second.u;
            d[2] = second.y;
            d[3] = second.v;
        }
    }
    return 0;
}

void BlockCopy(void* destination, const void* source, std::size_t n) {
    // With n = 0 the pointers are not touched. The two blocks must not overlap.
    if (n > 0) std::memcpy(destination, source, n);
}

// The copies use ordinary registers: nothing to reset after a run.
void EndBlockCopies() {}

} // namespace camcapture
