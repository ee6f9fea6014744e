#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "lzw_codec.h"

namespace radfiles {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encode(const Bytes& in) {
    Bytes out(lzw_encode_bound(in.size()));
    out.resize(LzwEncodeStrip(out, in));
    return out;
}

// Packs (code, width) pairs into a stream, most or least significant bit
// first, as a foreign writer would.
Bytes pack(const std::vector<std::pair<unsigned, unsigned>>& codes, bool msb_first) {
    Bytes out;
    std::uint64_t bits = 0;
    unsigned count = 0;
    for (auto [code, width] : codes) {
        if (msb_first) {
            bits = (bits << width) | code;
            count += width;
            while (count >= 8) out.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
        } else {
            bits |= std::uint64_t(code) << count;
            count += width;
            while (count >= 8) {
                out.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
        }
    }
    if (count) out.push_back(static_cast<std::uint8_t>(msb_first ? bits << (8 - count) : bits));
    return out;
}

unsigned read_bits_msb(const Bytes& s, std::size_t at, unsigned width) {
    unsigned v = 0;
    for (unsigned i = 0; i < width; ++i, ++at) v = (v << 1) | ((s[at / 8] >> (7 - at % 8)) & 1);
    return v;
}

Bytes random_bytes(std::size_t n, unsigned seed, int range = 256) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() % range);
    return b;
}

TEST(LzwEncode, ExactStreamsOfSmallStrips) {
    // Clear, the byte and end at 9 bits, then the flush byte.
    EXPECT_EQ(encode({0x41}), (Bytes{0x80, 0x10, 0x60, 0x20}));
    // Eight 9-bit codes end on a byte boundary: one zero flush byte follows.
    EXPECT_EQ(encode({'A', 'B', 'C', 'D', 'E', 'F'}),
              (Bytes{0x80, 0x10, 0x48, 0x44, 0x32, 0x21, 0x14, 0x8d, 0x01, 0x00}));
}

TEST(LzwEncode, WidensEarlyAndClearsAfterEntry4093) {
    // Every code written adds one entry, so the widths follow the code
    // count: 254 codes of 9 bits after the first clear, 512 of 10, 1024 of
    // 11, 2046 of 12, then the clear code at 12 bits and 9 bits again.
    Bytes strip = encode(random_bytes(20000, 7));
    const std::size_t clear_at = 9 + 254 * 9 + 512 * 10 + 1024 * 11 + 2046 * 12;
    EXPECT_EQ(read_bits_msb(strip, 0, 9), 256u);
    EXPECT_EQ(read_bits_msb(strip, clear_at, 12), 256u);
    Bytes back(20000);
    EXPECT_EQ(LzwDecodeStrip(strip, back), 1);
    EXPECT_EQ(back, random_bytes(20000, 7));
}

TEST(LzwEncode, RefusesEmptyInputAndShortOutput) {
    Bytes out(64);
    EXPECT_EQ(LzwEncodeStrip(out, Bytes{}), 0u);
    Bytes in(100, 1);
    Bytes small(lzw_encode_bound(in.size()) - 1);
    EXPECT_EQ(LzwEncodeStrip(small, in), 0u);
}

TEST(LzwRoundTrip, TableOfStrips) {
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes ramp(70000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 7 / 3);
    const Case cases[] = {
        {"one byte", {0xFF}},
        {"two equal", {5, 5}},
        {"long run (strings up to thousands of bytes)", Bytes(300000, 0)},
        {"random, several clears", random_bytes(100000, 1)},
        {"few values, long strings", random_bytes(100000, 2, 3)},
        {"ramp", ramp},
    };
    for (const Case& c : cases) {
        Bytes strip = encode(c.data);
        ASSERT_FALSE(strip.empty()) << c.name;
        EXPECT_EQ(strip[0], 0x80) << c.name;
        EXPECT_LE(strip.size(), lzw_encode_bound(c.data.size())) << c.name;
        Bytes back(c.data.size(), 0xAA);
        EXPECT_EQ(LzwDecodeStrip(strip, back), 1) << c.name;
        EXPECT_EQ(back, c.data) << c.name;
    }
}

TEST(LzwDecode, EndCodeCompletesOnlyOneByteShort) {
    const Bytes stream = pack({{256, 9}, {'A', 9}, {'B', 9}, {'C', 9}, {257, 9}}, true);
    Bytes out(4, 0xEE);
    EXPECT_EQ(LzwDecodeStrip(stream, out), 1) << "end after n - 1 bytes";
    EXPECT_EQ(out, (Bytes{'A', 'B', 'C', 0xEE})) << "last byte untouched";
    Bytes five(5, 0xEE);
    EXPECT_EQ(LzwDecodeStrip(stream, five), 0) << "end after n - 2 bytes";
    EXPECT_EQ(five, (Bytes{'A', 'B', 'C', 0xEE, 0xEE})) << "keeps what was produced";
    Bytes two(2);
    EXPECT_EQ(LzwDecodeStrip(stream, two), 1) << "n bytes before the end code";
    EXPECT_EQ(two, (Bytes{'A', 'B'}));
}

TEST(LzwDecode, OldStyleStripsWidenOneCodeLater) {
    // 300 literal codes: each defines an entry, so the widths follow the
    // code count. TIFF 6.0 widens at the 255th code after a clear, the old
    // variant (least significant bit first) at the 256th.
    Bytes literals = random_bytes(300, 3);
    std::vector<std::pair<unsigned, unsigned>> tiff6{{256, 9}}, old{{256, 9}};
    for (std::size_t k = 1; k <= literals.size(); ++k) {
        tiff6.push_back({literals[k - 1], k >= 255 ? 10u : 9u});
        old.push_back({literals[k - 1], k >= 256 ? 10u : 9u});
    }
    Bytes out(literals.size());
    Bytes old_stream = pack(old, false);
    ASSERT_EQ(old_stream[0], 0x00) << "a clear code packed least significant bit first";
    EXPECT_EQ(LzwDecodeStrip(old_stream, out), 1);
    EXPECT_EQ(out, literals);
    std::fill(out.begin(), out.end(), 0);
    EXPECT_EQ(LzwDecodeStrip(pack(tiff6, true), out), 1);
    EXPECT_EQ(out, literals);
}

TEST(LzwDecode, StripWithoutLeadingClearIsOldStyle) {
    // An LSB-first stream without a clear code: its first byte is a literal's
    // low byte, never 0x80.
    Bytes stream = pack({{'H', 9}, {'i', 9}, {257, 9}}, false);
    Bytes out(3, 0);
    EXPECT_EQ(LzwDecodeStrip(stream, out), 1);
    EXPECT_EQ(out, (Bytes{'H', 'i', 0}));
}

TEST(LzwDecode, CorruptAndShortStreamsFail) {
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t n;
    };
    const Case cases[] = {
        {"undefined code that is not the next entry", pack({{256, 9}, {'A', 9}, {300, 9}}, true),
         8},
        {"string code right after a clear", pack({{256, 9}, {258, 9}}, true), 8},
        {"codes run out before n bytes", pack({{256, 9}, {'A', 9}, {'B', 9}}, true), 8},
        {"truncated inside a code", Bytes{0x80, 0x10}, 4},
        {"empty strip", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        Bytes out(c.n);
        EXPECT_EQ(LzwDecodeStrip(c.stream, out), 0) << c.name;
    }
}

TEST(LzwDecode, NextEntryCodeRepeatsThePreviousString) {
    // "A", then code 258 before it is defined: "AA".
    Bytes out(3);
    EXPECT_EQ(LzwDecodeStrip(pack({{256, 9}, {'A', 9}, {258, 9}, {257, 9}}, true), out), 1);
    EXPECT_EQ(out, (Bytes{'A', 'A', 'A'}));
}

TEST(LzwDecode, StringsAreCutAtTheOutputSize) {
    Bytes data(5000, 9);
    Bytes strip = encode(data);
    for (std::size_t n : {1u, 2u, 3u, 100u, 4097u}) {
        Bytes out(n + 8, 0x55);
        EXPECT_EQ(LzwDecodeStrip(strip, std::span(out.data(), n)), 1);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), Bytes(n, 9));
        EXPECT_EQ(Bytes(out.begin() + n, out.end()), Bytes(8, 0x55)) << "nothing written past n";
    }
}

TEST(LzwDecode, ForeignStreamPastTheTableKeepsDecodingWithoutNewEntries) {
    // 5,000 literals after one clear at TIFF 6.0 widths: entries stop at
    // 4,095 and the stream goes on at 12 bits.
    Bytes literals = random_bytes(5000, 4);
    std::vector<std::pair<unsigned, unsigned>> codes{{256, 9}};
    for (std::size_t k = 1; k <= literals.size(); ++k) {
        unsigned width = k >= 1791 ? 12 : k >= 767 ? 11 : k >= 255 ? 10 : 9;
        codes.push_back({literals[k - 1], width});
    }
    codes.push_back({4095, 12}); // the last entry: literals 3837 and 3838
    Bytes out(literals.size() + 2);
    EXPECT_EQ(LzwDecodeStrip(pack(codes, true), out), 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5000), literals);
    EXPECT_EQ(out[5000], literals[3837]);
    EXPECT_EQ(out[5001], literals[3838]);
}

} // namespace
} // namespace radfiles
