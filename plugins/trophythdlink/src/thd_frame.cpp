/*
 * Turns 10-bit samples into an 8-bit greyscale bitmap. A histogram gives the two cuts, the cuts
 * choose a contrast table, and the table maps samples to bytes, which are then smoothed in place
 * and packed into a bitmap block. The functions share no state, so the caller passes histogram,
 * table and pixels from step to step.
 */
#include "thd_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "win/memory.h"
#include "win/gdi.h"

namespace thd {
namespace {

std::uint32_t cut_threshold(const Histogram& histogram) {
    std::uint32_t total = 0;
    for (std::uint32_t c : histogram) total += c;
    // Widened to 64 bits so that the product cannot overflow. A full frame of 393216 samples gives
    // 1572.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(total) * 4) / 1000);
}

} // namespace

int HistogramLowCut(const Histogram& histogram) {
    const std::uint32_t threshold = cut_threshold(histogram);
    std::uint64_t sum = histogram[0];
    int n = 0;
    // An empty histogram has threshold 0 and never exceeds it, so this walk ends at 1023 and the
    // one from the top at 0; BuildThdLut then takes the full range.
    while (sum <= threshold && n < kLevels - 1) {
        sum += histogram[static_cast<std::size_t>(n)];
        ++n;
    }
    return n;
}

int HistogramHighCut(const Histogram& histogram) {
    const std::uint32_t threshold = cut_threshold(histogram);
    std::uint64_t sum = histogram[kLevels - 1];
    int n = kLevels - 1;
    while (sum <= threshold && n > 0) {
        sum += histogram[static_cast<std::size_t>(n)];
        --n;
    }
    return n;
}

ContrastTable BuildThdLut(const Histogram& histogram) {
    std::int32_t low = static_cast<std::uint16_t>(HistogramLowCut(histogram));
    std::int32_t high = static_cast<std::uint16_t>(HistogramHighCut(histogram));
    // Also met by a flat frame: with every sample at 300 the cuts come out as 301 and 299.
    if (low >= high) {
        low = 0;
        high = kLevels - 1;
    }
    const std::int32_t n = high - low + 1;
    ContrastTable table{};
    for (std::int32_t t = 0; t < low; ++t) table[static_cast<std::size_t>(t)] = 0;
    for (std::int32_t t = high; t < kLevels; ++t) table[static_cast<std::size_t>(t)] = 255;
    for (std::int32_t t = low; t <= high; ++t) {
        std::int32_t entry;
        if (n > 139) {
            const std::int32_t d = 204800 - 125 * n;
            // 26112000 is 255 * 102400, so x0 is placed to make the line reach 255 at high. For
            // 0..1023, d is 76800 and x0 is 683: level 1000 becomes 237, and levels up to 683
            // become 0.
            const std::int32_t x0 = (d * high - 26112000) / d;
            entry = ((t - x0) * d) / 102400;
        } else {
            // Here n is at most 139, so the divisor is at least 885. Cuts 400 and 499 give n = 100
            // and x0 = 383: level 400 becomes 31 and level 499 becomes 212.
            const std::int32_t x0 = (885 * low) / (1024 - n);
            entry = ((t - x0) * 1874) / 1024;
        }
        // Runs after the fill with 255, so the entry at high comes from the curve. The clamp
        // catches levels left of x0, where the line is negative.
        table[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(std::clamp(entry, 0, 255));
    }
    return table;
}

void SmoothThdFrame(std::span<std::uint8_t> image, int width, int height) {
    if (width < 3 || height < 3 || image.size() < static_cast<std::size_t>(width) * height) return;
    const auto w = static_cast<std::size_t>(width);
    // Rows above, current and below, rolled down the image.
    std::vector<std::uint8_t> above(image.begin(), image.begin() + static_cast<long>(w));
    std::vector<std::uint8_t> row(w), below(w);
    std::memcpy(row.data(), image.data() + w, w);
    for (int y = 1; y < height - 1; ++y) {
        std::memcpy(below.data(), image.data() + (static_cast<std::size_t>(y) + 1) * w, w);
        bool changed = false;
        for (std::size_t x = 1; x + 1 < w; ++x) {
            const int mean = (row[x - 1] + row[x + 1] + above[x] + below[x]) >> 2;
            if (std::abs(row[x] - mean) > 4) {
                row[x] = static_cast<std::uint8_t>(mean);
                changed = true;
            }
        }
        if (changed) std::memcpy(image.data() + static_cast<std::size_t>(y) * w, row.data(), w);
        // The smoothed row becomes the one above, the untouched next row becomes current, and the
        // spare buffer is refilled at the top of the loop.
        above.swap(row);
        row.swap(below);
    }
}

void ConvertThdSamples(std::span<const std::uint16_t> samples, const ContrastTable& table,
                       std::span<std::uint8_t> pixels) {
    const std::size_t n = std::min(samples.size(), pixels.size());
    for (std::size_t i = 0; i < n; ++i) pixels[i] = table[samples[i] & 0x3FF];
}

HGLOBAL BuildThdDib(std::span<const std::uint8_t> frame) {
    // The size is 40 bytes of header, 1024 of palette and 393216 of pixels. Zeroed memory leaves
    // the image black when the frame passed in is too short.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kImageBlockBytes);
    if (!block) return block;
    auto* base = static_cast<BYTE*>(GlobalLock(block));
    if (!base) {
        GlobalFree(block);
        return HGLOBAL();
    }
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = kFrameWidth;
    h.biHeight = kFrameHeight;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = 0;
    h.biSizeImage = kFrameWidth * kFrameHeight;
    h.biXPelsPerMeter = 25600;
    h.biYPelsPerMeter = 25600;
    h.biClrUsed = 256;
    std::memcpy(base, &h, sizeof h);
    BYTE* palette = base + 40;
    for (int i = 0; i < 256; ++i) {
        palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<BYTE>(i);
        palette[i * 4 + 3] = 0;
    }
    BYTE* bits = palette + 1024;
    // A positive height means bottom-up rows, so frame row 0 goes to bitmap row 767. Rows of 512
    // bytes need no padding.
    if (frame.size() >= static_cast<std::size_t>(kFrameWidth) * kFrameHeight)
        for (int r = 0; r < kFrameHeight; ++r)
            std::memcpy(bits + static_cast<std::size_t>(kFrameHeight - 1 - r) * kFrameWidth,
                        frame.data() + static_cast<std::size_t>(r) * kFrameWidth, kFrameWidth);
    GlobalUnlock(block);
    return block;
}

} // namespace thd
