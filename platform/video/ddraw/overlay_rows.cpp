#include "overlay_rows.h"

namespace zw::ddraw {
namespace {

// (x >> 8) clamped to a byte.
inline std::uint32_t channel(int x) {
    x >>= 8;
    return static_cast<std::uint32_t>(x < 0 ? 0 : x > 255 ? 255 : x);
}

// Pairs of pixels sharing their chroma; Y0, Y1, U and V are the places of
// the samples in a pair's four bytes. The rounding 128 rides on the chroma
// terms: R = (298 (Y - 16) + 409 (V - 128) + 128) >> 8 and so on.
template <int Y0, int Y1, int U, int V>
[[gnu::always_inline]] inline void convert_pairs(const std::uint8_t* __restrict pairs, int count,
                                                std::uint32_t* __restrict out) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* q = pairs + 4 * i;
        const int u = q[U] - 128, v = q[V] - 128;
        const int red = 409 * v + 128, green = -100 * u - 208 * v + 128, blue = 516 * u + 128;
        const int l0 = 298 * (q[Y0] - 16), l1 = 298 * (q[Y1] - 16);
        out[2 * i] = channel(l0 + red) << 16 | channel(l0 + green) << 8 | channel(l0 + blue);
        out[2 * i + 1] = channel(l1 + red) << 16 | channel(l1 + green) << 8 | channel(l1 + blue);
    }
}

inline bool shows_key(std::uint32_t screen, std::uint32_t low, std::uint32_t high) {
    const std::uint32_t here = screen & 0xFFFFFF;
    return here >= low && here <= high;
}

// Built for AVX2 as well, taken where the processor has it: the same
// integer arithmetic, eight pixels at a time.
__attribute__((target_clones("avx2", "default"))) void
yuy2_pairs(const std::uint8_t* __restrict pairs, int count, std::uint32_t* __restrict out) {
    convert_pairs<0, 2, 1, 3>(pairs, count, out);
}
__attribute__((target_clones("avx2", "default"))) void
uyvy_pairs(const std::uint8_t* __restrict pairs, int count, std::uint32_t* __restrict out) {
    convert_pairs<1, 3, 0, 2>(pairs, count, out);
}

} // namespace

void yuv_row_to_rgb(const std::uint8_t* row, int first, int end, bool uyvy, std::uint32_t* out) {
    const int begin = first & ~1;
    const int count = (end - begin + 1) / 2;
    if (count <= 0) return;
    if (uyvy)
        uyvy_pairs(row + begin * 2, count, out + begin);
    else
        yuy2_pairs(row + begin * 2, count, out + begin);
}

void lay_row(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, int n, bool keyed,
             std::uint32_t low, std::uint32_t high) {
    if (!keyed) {
        for (int x = 0; x < n; ++x) out[x] = in[x];
        return;
    }
    for (int x = 0; x < n; ++x) out[x] = shows_key(out[x], low, high) ? in[x] : out[x];
}

void lay_row_columns(std::uint32_t* __restrict out, const std::uint32_t* __restrict in,
                     const int* __restrict columns, int n, bool keyed, std::uint32_t low,
                     std::uint32_t high) {
    for (int x = 0; x < n; ++x) {
        if (!keyed || shows_key(out[x], low, high)) out[x] = in[columns[x]];
    }
}

} // namespace zw::ddraw
