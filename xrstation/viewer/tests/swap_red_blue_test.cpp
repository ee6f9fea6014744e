// Red and blue exchanged in 24-bit rows, padding untouched, strides of wide
// stills kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "swap_red_blue.h"

namespace {

struct Rows {
    std::uint32_t width, height;
    std::size_t stride;
    std::vector<BYTE> bytes;
};

Rows pattern(std::uint32_t width, std::uint32_t height) {
    Rows r{width, height, (3 * std::size_t{width} + 3) & ~std::size_t{3}, {}};
    r.bytes.resize(r.stride * height);
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<BYTE>(i * 31 + 7);
    return r;
}

void expect_swapped(const Rows& before, const std::vector<BYTE>& after) {
    for (std::size_t y = 0; y < before.height; ++y) {
        const std::size_t row = y * before.stride;
        for (std::size_t x = 0; x < before.width; ++x) {
            const std::size_t p = row + 3 * x;
            ASSERT_EQ(after[p], before.bytes[p + 2]) << x << "," << y;
            ASSERT_EQ(after[p + 1], before.bytes[p + 1]) << x << "," << y;
            ASSERT_EQ(after[p + 2], before.bytes[p]) << x << "," << y;
        }
        for (std::size_t p = row + 3 * before.width; p < row + before.stride; ++p)
            ASSERT_EQ(after[p], before.bytes[p]) << "padding of row " << y;
    }
}

TEST(SwapRedBlue, EveryPixelOfEveryRowPaddingKept) {
    // 3 x 2 (three bytes of padding a row) and 21,846 x 2, whose stride
    // (65,540 bytes) does not fit in 16 bits.
    for (std::uint32_t width : {3u, 21846u}) {
        SCOPED_TRACE(width);
        const Rows before = pattern(width, 2);
        std::vector<BYTE> after = before.bytes;
        EXPECT_EQ(SwapRedBlue(after.data(), width, 2), 1);
        expect_swapped(before, after);
    }
    EXPECT_EQ(SwapRedBlue(nullptr, 3, 2), 0);
}

} // namespace
