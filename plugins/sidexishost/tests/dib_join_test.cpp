// The packed size of a held image and the join of its two blocks, checked
// against both blocks' sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dib_join.h"

namespace {

using namespace sidexishost;

// Makes a header block with its fields at byte offsets 0, 4, 8, 12 and 14, lowest byte first; the
// rest, palette included, stays zero. A size of 0 asks for the full header part: 1064 bytes for 8
// bits, else 40.
std::vector<std::byte> header_block(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                    std::size_t size = 0) {
    std::vector<std::byte> h(size ? size : (bits == 8 ? 1064 : 40));
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        // Bytes past the end are dropped, so a block of 1 byte can be asked for too.
        for (int i = 0; i < n && at + i < h.size(); ++i) h[at + i] = std::byte(v >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(width), 4);
    put(8, static_cast<std::uint32_t>(height), 4);
    put(12, 1, 2);
    put(14, bits, 2);
    return h;
}

TEST(DibPackedSize, Table) {
    struct Case {
        const char* what;
        std::int32_t width, height;
        std::uint16_t bits;
        std::size_t header_size; // 0: the full header part
        std::size_t pixels;
        std::uint32_t expected;
    };
    // Rows pad to 4 bytes: 101 pixels take 101 bytes at 8 bits, so 104, and 303 at 24 bits, so
    // 304; 3 pixels at 24 bits take 9, so 12; 33 pixels at 1 bit take 5, so 8.
    const Case cases[] = {
        {"8-bit 101 x 50", 101, 50, 8, 0, 104 * 50, 1064 + 104 * 50},
        {"8-bit, a larger pixel block", 101, 50, 8, 0, 104 * 50 + 77, 6264},
        {"24 bits, no palette", 101, 50, 24, 0, 304 * 50, 40 + 304 * 50},
        {"24 bits, odd width 3", 3, 7, 24, 0, 12 * 7, 40 + 12 * 7},
        {"8 bits, width 1", 1, 1, 8, 0, 4, 1068},
        {"1 bit, width 33", 33, 2, 1, 0, 8 * 2, 40 + 8 * 2},
        {"height 0", 100, 0, 8, 0, 100, 0},
        {"height below 0", 100, -5, 8, 0, 500, 0},
        {"width 0", 0, 5, 8, 0, 100, 0},
        {"bits 0", 10, 5, 0, 0, 100, 0},
        {"missing pixel block", 100, 5, 8, 0, 0, 0},
        {"missing header block", 100, 5, 8, 1, 500, 0},
        {"header without its palette", 101, 50, 8, 40, 104 * 50, 0},
        {"header shorter than 40", 101, 50, 24, 30, 304 * 50, 0},
        {"pixel block one byte short", 101, 50, 8, 0, 104 * 50 - 1, 0},
        {"beyond 31 bits", 0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        auto h = header_block(c.width, c.height, c.bits, c.header_size);
        // Size 1 marks the case without a header block, since 0 already stands for the full one.
        if (c.header_size == 1) h.clear();
        EXPECT_EQ(DibPackedSize(h, c.pixels), c.expected) << c.what;
    }
}

// A width of 5 pads to 8 bytes, so three rows make 24; the 10 bytes after them must not be copied.
TEST(JoinDib, HeaderPartThenTheRows) {
    const auto h = header_block(5, 3, 8);
    std::vector<std::byte> pixels(8 * 3 + 10);
    // The values 1 to 34 all differ, so a shifted or skipped row would show.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::byte(i + 1);
    std::vector<std::byte> packed(DibPackedSize(h, pixels.size()), std::byte{0xEE});
    ASSERT_EQ(packed.size(), 1064u + 24u);
    ASSERT_TRUE(JoinDib(h, pixels, packed));
    EXPECT_EQ(std::memcmp(packed.data(), h.data(), 1064), 0);
    EXPECT_EQ(std::memcmp(packed.data() + 1064, pixels.data(), 24), 0) << "only stride x height bytes";
}

TEST(JoinDib, RefusesWhatDoesNotFit) {
    const auto h = header_block(5, 3, 8);
    std::vector<std::byte> pixels(24);
    // One byte less than the 1088 needed. The header starts with 40, so a copy begun too early
    // would overwrite the first 0xEE.
    std::vector<std::byte> packed(1064 + 24 - 1, std::byte{0xEE});
    EXPECT_FALSE(JoinDib(h, pixels, packed)) << "destination one byte short";
    EXPECT_EQ(packed[0], std::byte{0xEE}) << "nothing written";
    // With 2000 bytes the destination is large enough, which leaves the short source block as the
    // reason for each refusal.
    std::vector<std::byte> room(2000);
    EXPECT_FALSE(JoinDib(h, std::span(pixels).first(23), room)) << "pixel block one byte short";
    EXPECT_FALSE(JoinDib(std::span(h).first(1063), pixels, room)) << "palette cut short";
}

} // namespace
