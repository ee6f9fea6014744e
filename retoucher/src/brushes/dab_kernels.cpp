#include "dab_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "dib_lock.h"
#include "tool_settings.h"
#include "win/gdi.h"

namespace retoucher {

namespace {

// The clipped block: image columns x .. x + w - 1, rows y .. y + h - 1,
// taking mask bytes from (ofsX, ofsY) on.
struct Block {
    LONG x, y, w, h, ofsX, ofsY;
};

inline BYTE blend(int old_value, int new_value, int p) {
    return static_cast<BYTE>((old_value * (100 - p) + new_value * p) / 100);
}

// x / 100 for the sums a blend of bytes at an opacity of 0 .. 100 gives
// (0 .. 25,500) as a multiply and a shift, which loops vectorise.
constexpr unsigned kBlendSumMax = 255 * 100;
constexpr unsigned div100(unsigned x) {
    return (x * 5243u) >> 19;
}
consteval bool div100_exact() {
    for (unsigned x = 0; x <= kBlendSumMax; ++x)
        if (div100(x) != x / 100) return false;
    return true;
}
static_assert(div100_exact());

// The same quotient in 16-bit lanes: the high half of a 16 x 16-bit product,
// shifted, which SSE2 has as one instruction (pmulhuw).
constexpr std::uint16_t div100_16(std::uint16_t x) {
    return static_cast<std::uint16_t>(
        static_cast<std::uint16_t>((static_cast<std::uint32_t>(x) * 41944u) >> 16) >> 6);
}
consteval bool div100_16_exact() {
    for (unsigned x = 0; x <= kBlendSumMax; ++x)
        if (div100_16(static_cast<std::uint16_t>(x)) != x / 100) return false;
    return true;
}
static_assert(div100_16_exact());

// Truncated toward zero by the conversion itself (the sum lies in 0 .. 255
// for q in 0 .. 100), which keeps the loops over it free of calls.
inline BYTE real_blend(int old_value, int new_value, double q) {
    return static_cast<BYTE>(static_cast<int>((old_value * (100.0 - q) + new_value * q) / 100.0));
}

// The soft profile over the clipped block: t from 0 at the centre (two centre
// columns or rows for an even size) to 1 on and beyond the ellipse through
// the block's edges. Empty when the block is 2 wide or high, where the
// Smooth-mode dab changes nothing.
class SoftProfile {
  public:
    SoftProfile(LONG w, LONG h) : w_(w), h_(h) {
        const double a = w / 2.0 - 1, b = h / 2.0 - 1;
        A_ = a * a;
        B_ = b * b;
        AB_ = A_ * B_;
        usable_ = a != 0 && b != 0;
    }
    bool usable() const { return usable_; }
    double t(LONG c, LONG r) const {
        const double dx = c - centre(c, w_), dy = r - centre(r, h_);
        const double d = std::min(dx * dx * B_ + dy * dy * A_, AB_);
        return d / AB_;
    }

  private:
    static LONG centre(LONG i, LONG size) { return i <= size / 2 - 1 ? size / 2 - 1 : size / 2; }
    LONG w_, h_;
    double A_ = 0, B_ = 0, AB_ = 0;
    bool usable_ = false;
};

// A value of the soft profile per pixel of a w x h block at one opacity,
// kept for the next dab: the dabs of a stroke share their footprint, so the
// profile is worked out once per stroke instead of once per pixel and dab.
template <typename T>
class ProfileTable {
  public:
    template <typename F>
    const T* get(LONG w, LONG h, int opacity, F&& value) {
        if (w != w_ || h != h_ || opacity != opacity_) {
            const SoftProfile profile(w, h);
            values_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (LONG r = 0; r < h; ++r)
                for (LONG c = 0; c < w; ++c)
                    values_[static_cast<std::size_t>(r) * w + c] = value(profile.t(c, r));
            bytes_.resize(values_.size() * 3);
            for (std::size_t i = 0; i < values_.size(); ++i)
                bytes_[i * 3] = bytes_[i * 3 + 1] = bytes_[i * 3 + 2] = values_[i];
            w_ = w;
            h_ = h;
            opacity_ = opacity;
        }
        return values_.data();
    }
    // The same values once per byte of a 24-bit pixel (3 w per row).
    template <typename F>
    const T* get_per_byte(LONG w, LONG h, int opacity, F&& value) {
        get(w, h, opacity, std::forward<F>(value));
        return bytes_.data();
    }

  private:
    LONG w_ = -1, h_ = -1;
    int opacity_ = -1;
    std::vector<T> values_, bytes_;
};

// A buffer on the stack for the usual footprints, on the heap beyond.
template <typename T, std::size_t N>
class SmallBuffer {
  public:
    explicit SmallBuffer(std::size_t n)
        : data_(n <= N ? small_.data() : (large_.resize(n), large_.data())) {}
    T* data() { return data_; }

  private:
    std::array<T, N> small_;
    std::vector<T> large_;
    T* data_;
};

struct Colour {
    BYTE b, g, r;
};

Colour bgr(COLORREF c) {
    return {GetBValue(c), GetGValue(c), GetRValue(c)};
}

// Runs f(c, r, pixel) over the block's pixels under the footprint.
template <typename F>
void for_each_masked(const DibLock& image, const DibLock& mask, const Block& b, F&& f) {
    for (LONG r = 0; r < b.h; ++r) {
        BYTE* row = image.row(b.y + r) + static_cast<std::size_t>(b.x) * 3;
        const BYTE* m = mask.row(b.ofsY + r) + b.ofsX;
        for (LONG c = 0; c < b.w; ++c)
            if (m[c]) f(c, r, row + c * 3);
    }
}

void towards_colour(const DibLock& image, const DibLock& mask, const Block& b, Colour to, int p) {
    for_each_masked(image, mask, b, [&](LONG, LONG, BYTE* px) {
        px[0] = blend(px[0], to.b, p);
        px[1] = blend(px[1], to.g, p);
        px[2] = blend(px[2], to.r, p);
    });
}

bool brush_full(const DibLock& image, const DibLock& mask, const DibLock& cov, const Block& b,
                const DabInputs& in) {
    if (!cov.ok() || cov.bits() != 8 || cov.width() != image.width() ||
        cov.height() != image.height())
        return false;
    const Colour to = bgr(in.colour);
    const int p = static_cast<int>(in.opacity);
    // Row by row without branches: a pixel outside the footprint or reached
    // already in this stroke is written back as it is.
    for (LONG r = 0; r < b.h; ++r) {
        BYTE* row = image.row(b.y + r) + static_cast<std::size_t>(b.x) * 3;
        const BYTE* m = mask.row(b.ofsY + r) + b.ofsX;
        BYTE* seen = cov.row(b.y + r) + b.x;
        for (LONG c = 0; c < b.w; ++c) {
            const bool keep = !m[c] || seen[c];
            BYTE* px = row + c * 3;
            px[0] = keep ? px[0] : blend(px[0], to.b, p);
            px[1] = keep ? px[1] : blend(px[1], to.g, p);
            px[2] = keep ? px[2] : blend(px[2], to.r, p);
            seen[c] = keep ? seen[c] : BYTE{1};
        }
    }
    return true;
}

bool brush_smooth(const DibLock& image, const DibLock& mask, const DibLock& cov,
                  const DibLock& start, const Block& b, const DabInputs& in) {
    if (!cov.ok() || cov.bits() != 8 || cov.width() != image.width() ||
        cov.height() != image.height())
        return false;
    if (!start.is24() || start.width() != image.width() || start.height() != image.height())
        return false;
    if (!SoftProfile(b.w, b.h).usable()) return true;
    thread_local ProfileTable<int> strengths;
    const int opacity = static_cast<int>(in.opacity);
    const int* strength_at = strengths.get(
        b.w, b.h, opacity, [&](double t) { return static_cast<int>(opacity * (1 - t * t * t)); });
    const Colour to = bgr(in.colour);
    // Row by row without branches: a pixel outside the footprint or reached
    // more strongly already in this stroke is written back as it is.
    for (LONG r = 0; r < b.h; ++r) {
        BYTE* row = image.row(b.y + r) + static_cast<std::size_t>(b.x) * 3;
        const BYTE* from = start.row(b.y + r) + static_cast<std::size_t>(b.x) * 3;
        const BYTE* m = mask.row(b.ofsY + r) + b.ofsX;
        BYTE* seen = cov.row(b.y + r) + b.x;
        const int* strength = strength_at + static_cast<std::size_t>(r) * b.w;
        for (LONG c = 0; c < b.w; ++c) {
            const int k = strength[c];
            const bool keep = !m[c] || k < seen[c];
            BYTE* px = row + c * 3;
            const BYTE* f = from + c * 3;
            px[0] = keep ? px[0] : blend(f[0], to.b, k);
            px[1] = keep ? px[1] : blend(f[1], to.g, k);
            px[2] = keep ? px[2] : blend(f[2], to.r, k);
            seen[c] = keep ? seen[c] : static_cast<BYTE>(k);
        }
    }
    return true;
}

void aerograph_smooth(const DibLock& image, const DibLock& mask, const Block& b,
                      const DabInputs& in) {
    if (!SoftProfile(b.w, b.h).usable()) return;
    thread_local ProfileTable<double> weights;
    const int opacity = static_cast<int>(in.opacity);
    const double* weight_at = weights.get_per_byte(
        b.w, b.h, opacity, [&](double t) { return opacity * (1 - std::sqrt(t)); });
    const Colour to = bgr(in.colour);
    // Row by row over the bytes, without branches (a loop the compiler
    // vectorises): a byte outside the footprint is written back as it is.
    const std::size_t row_bytes = static_cast<std::size_t>(b.w) * 3;
    SmallBuffer<BYTE, 4096> buffer(row_bytes * 2);
    BYTE* const colour = buffer.data();
    BYTE* const covered = colour + row_bytes;
    for (LONG c = 0; c < b.w; ++c) {
        colour[c * 3] = to.b;
        colour[c * 3 + 1] = to.g;
        colour[c * 3 + 2] = to.r;
    }
    for (LONG r = 0; r < b.h; ++r) {
        BYTE* __restrict row = image.row(b.y + r) + static_cast<std::size_t>(b.x) * 3;
        const BYTE* m = mask.row(b.ofsY + r) + b.ofsX;
        for (LONG c = 0; c < b.w; ++c)
            covered[c * 3] = covered[c * 3 + 1] = covered[c * 3 + 2] = m[c] ? 1 : 0;
        BlendBytesTowards(row, colour, weight_at + row_bytes * static_cast<std::size_t>(r), covered,
                          row_bytes);
    }
}

bool rubber(const DibLock& image, const DibLock& mask, const DibLock& kept, const Block& b,
            const DabInputs& in) {
    if (!kept.is24() || kept.width() != image.width() || kept.height() != image.height())
        return false;
    auto kept_pixel = [&](LONG c, LONG r) {
        return kept.row(b.y + r) + static_cast<std::size_t>(b.x + c) * 3;
    };
    if (in.fadeMode == 1) {
        const SoftProfile profile(b.w, b.h);
        if (!profile.usable()) return true;
        for_each_masked(image, mask, b, [&](LONG c, LONG r, BYTE* px) {
            const double q = in.opacity * (1 - profile.t(c, r));
            const BYTE* k = kept_pixel(c, r);
            for (int i = 0; i < 3; ++i) px[i] = real_blend(px[i], k[i], q);
        });
        return true;
    }
    for_each_masked(image, mask, b, [&](LONG c, LONG r, BYTE* px) {
        const BYTE* k = kept_pixel(c, r);
        for (int i = 0; i < 3; ++i)
            px[i] = in.opacity == 100 ? k[i] : blend(px[i], k[i], in.opacity);
    });
    return true;
}

void stamp(const DibLock& image, const DibLock& mask, const DibLock& pickup, const Block& b,
           const DabInputs& in) {
    if (!pickup.is24()) return;
    for_each_masked(image, mask, b, [&](LONG c, LONG r, BYTE* px) {
        const LONG pc = b.ofsX + c, pr = b.ofsY + r;
        if (pc >= pickup.width() || pr >= pickup.height()) return;
        const BYTE* from = pickup.row(pr) + static_cast<std::size_t>(pc) * 3;
        for (int i = 0; i < 3; ++i)
            px[i] = in.opacity == 100 ? from[i] : blend(px[i], from[i], in.opacity);
    });
}

// 1 2 1 / 2 4 2 / 1 2 1 over the block as it was before this dab: every
// row's results are worked out from the image first (loops over its bytes
// that the compiler vectorises, in 16-bit lanes), then written where the
// footprint covers them: in one copy where it covers a row's columns
// without a gap, pixel by pixel elsewhere.
// Built twice, for AVX2 where the processor has it and for any x86-64: the
// same integer steps, twice as wide.
__attribute__((target_clones("avx2", "default"))) void
smooth(const DibLock& image, const DibLock& mask, const Block& b, const DabInputs& in) {
    if (b.w < 3 || b.h < 3) return;
    const std::size_t row_bytes = static_cast<std::size_t>(b.w) * 3;
    const LONG rows = b.h - 3; // block rows 1 .. h - 3
    // The results row after row; on the stack for the usual footprints.
    SmallBuffer<BYTE, 24 * 1024> buffer(row_bytes * static_cast<std::size_t>(rows));
    BYTE* const results = buffer.data();
    struct Span {
        LONG first, last; // columns 1 .. w - 2; first > last: none
        bool gapless;
    };
    SmallBuffer<Span, 96> spans(static_cast<std::size_t>(rows));
    const int p = static_cast<int>(in.opacity);
    const bool whole = p == 100;
    // Each row's column sums (1 2 1 down the three rows, at most 1,020), then
    // the sums across them (1 2 1, at most 4,080): 16-bit lanes throughout.
    // The whole row is worked out, its first and last pixels against zero
    // sums beyond the block, so the loops run over the same count of bytes
    // at every row (a multiple of the vector's width for the usual sizes);
    // only the footprint's columns are written.
    SmallBuffer<std::uint16_t, 3 * 96 + 6> sums(row_bytes + 6);
    std::fill_n(sums.data(), 3, std::uint16_t{0});
    std::fill_n(sums.data() + row_bytes + 3, 3, std::uint16_t{0});
    for (LONG r = 1; r <= b.h - 3; ++r) {
        // Column c (1 .. w - 2) is gated by the mask's byte c - 1.
        const BYTE* m = mask.row(b.ofsY + r - 1) + b.ofsX;
        Span& span = spans.data()[r - 1];
        span = {1, b.w - 2, true};
        while (span.first <= span.last && !m[span.first - 1]) ++span.first;
        if (span.first > span.last) continue;
        while (!m[span.last - 1]) --span.last;
        for (LONG c = span.first; c <= span.last; ++c) span.gapless &= m[c - 1] != 0;
        const std::size_t x = static_cast<std::size_t>(b.x) * 3;
        const BYTE* __restrict up = image.row(b.y + r - 1) + x;
        const BYTE* __restrict mid = image.row(b.y + r) + x;
        const BYTE* __restrict down = image.row(b.y + r + 1) + x;
        // Byte j's column sum is at column[j + 3].
        std::uint16_t* __restrict column = sums.data();
        BYTE* __restrict result = results + row_bytes * static_cast<std::size_t>(r - 1);
        for (std::size_t j = 0; j < row_bytes; ++j)
            column[j + 3] = static_cast<std::uint16_t>(up[j] + 2 * mid[j] + down[j]);
        auto smoothed = [&](std::size_t j) {
            return static_cast<std::uint16_t>((column[j] + 2 * column[j + 3] + column[j + 6] + 8) >>
                                              4);
        };
        // One loop per case.
        if (whole) {
            for (std::size_t j = 0; j < row_bytes; ++j) result[j] = static_cast<BYTE>(smoothed(j));
        } else if (p >= 0 && p <= 100) {
            const auto old_weight = static_cast<std::uint16_t>(100 - p),
                       new_weight = static_cast<std::uint16_t>(p);
            for (std::size_t j = 0; j < row_bytes; ++j)
                result[j] = static_cast<BYTE>(div100_16(
                    static_cast<std::uint16_t>(mid[j] * old_weight + smoothed(j) * new_weight)));
        } else {
            for (std::size_t j = 0; j < row_bytes; ++j) result[j] = blend(mid[j], smoothed(j), p);
        }
    }
    for (LONG r = 1; r <= b.h - 3; ++r) {
        const Span span = spans.data()[r - 1];
        if (span.first > span.last) continue;
        const BYTE* m = mask.row(b.ofsY + r - 1) + b.ofsX;
        const BYTE* result = results + row_bytes * static_cast<std::size_t>(r - 1);
        BYTE* row = image.row(b.y + r) + static_cast<std::size_t>(b.x) * 3;
        if (span.gapless) {
            const std::size_t j0 = static_cast<std::size_t>(span.first) * 3;
            std::memcpy(row + j0, result + j0,
                        static_cast<std::size_t>(span.last - span.first + 1) * 3);
            continue;
        }
        for (LONG c = span.first; c <= span.last; ++c) {
            const bool keep = !m[c - 1];
            BYTE* px = row + c * 3;
            const BYTE* v = result + c * 3;
            px[0] = keep ? px[0] : v[0];
            px[1] = keep ? px[1] : v[1];
            px[2] = keep ? px[2] : v[2];
        }
    }
}

} // namespace

void BlendBytesTowards(BYTE* __restrict row, const BYTE* __restrict target,
                       const double* __restrict weight, const BYTE* __restrict cover,
                       std::size_t count) {
    bool in_range = true;
    for (std::size_t j = 0; j < count; ++j) in_range &= weight[j] >= 0.0 && weight[j] <= 100.0;
    if (!in_range) {
        for (std::size_t j = 0; j < count; ++j) {
            const BYTE blended = real_blend(row[j], target[j], weight[j]);
            row[j] = cover[j] ? blended : row[j];
        }
        return;
    }
    // With weights of 0 .. 100 the sum x lies in 0 .. 25,500 and x x 0.01
    // truncates exactly as x / 100 does: the two roundings can only fall on
    // either side of a whole k when x is within a few hundred units in the
    // last place of 100 k, where every double has been checked (see the
    // kernels' tests). The multiply lets the loop run without a division.
    for (std::size_t j = 0; j < count; ++j) {
        const double x = row[j] * (100.0 - weight[j]) + target[j] * weight[j];
        const BYTE blended = static_cast<BYTE>(static_cast<int>(x * 0.01));
        row[j] = cover[j] ? blended : row[j];
    }
}

namespace {

// A block of DabInputs when the tool's kernel reads it, else none: a step
// locks only what its dabs use.
HGLOBAL used_by(const DabInputs& in, HGLOBAL block, bool used) {
    return used ? block : HGLOBAL();
}

} // namespace

DabLocks::DabLocks(const DabInputs& in)
    : image_(in.image), mask_(in.mask), coverage_(used_by(in, in.coverage, in.tool == kToolBrush)),
      start_(used_by(in, in.startImage, in.tool == kToolBrush && in.fadeMode == 1)),
      kept_(used_by(in, in.kept, in.tool == kToolRubber)),
      pickup_(used_by(in, in.pickup, in.tool == kToolStamp || in.tool == kToolSpoonbill)) {}

BOOL DabLocks::lay(const DabInputs& in) const {
    const DibLock& image = image_;
    const DibLock& mask = mask_;
    if (!image.is24() || image.width() <= 0 || image.height() <= 0) return 0;
    if (!mask.ok() || mask.bits() != 8) return 0;
    const std::int64_t x0 = in.left, y0 = in.top, w0 = mask.width(), h0 = mask.height();
    if (x0 + w0 <= 0 || y0 + h0 <= 0 || x0 >= image.width() || y0 >= image.height()) return 1;
    const std::int64_t bx = std::max<std::int64_t>(x0, 0), by = std::max<std::int64_t>(y0, 0);
    const Block b{static_cast<LONG>(bx),
                  static_cast<LONG>(by),
                  static_cast<LONG>(std::min<std::int64_t>(x0 + w0, image.width()) - bx),
                  static_cast<LONG>(std::min<std::int64_t>(y0 + h0, image.height()) - by),
                  static_cast<LONG>(bx - x0),
                  static_cast<LONG>(by - y0)};
    const int p = static_cast<int>(std::clamp<LONG>(in.opacity, 0, 100));
    DabInputs clamped = in;
    clamped.opacity = p;
    const bool smooth_mode = in.fadeMode == 1;
    switch (in.tool) {
    case kToolBrush:
        return (smooth_mode ? brush_smooth(image, mask, coverage_, start_, b, clamped)
                            : brush_full(image, mask, coverage_, b, clamped))
                   ? 1
                   : 0;
    case kToolAerograph:
        if (smooth_mode)
            aerograph_smooth(image, mask, b, clamped);
        else
            towards_colour(image, mask, b, bgr(in.colour), p == 100 ? 100 : p);
        return 1;
    case kToolRubber:
        return rubber(image, mask, kept_, b, clamped) ? 1 : 0;
    case kToolStamp:
    case kToolSpoonbill:
        stamp(image, mask, pickup_, b, clamped);
        return 1;
    case kToolSmooth:
        smooth(image, mask, b, clamped);
        return 1;
    }
    return 1;
}

BOOL LayDab(const DabInputs& in) {
    return DabLocks(in).lay(in);
}

} // namespace retoucher
