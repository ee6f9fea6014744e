// The frozen image handed out in 24 bits, at every depth the library takes,
// against expectations built from the colours of the pixels alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "frozen_image.h"
#include "win/memory.h"

namespace camcapture {
namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// A 5 x 3 picture: every pixel differs, and no row or column is a mirror.
Colour colour_at(int x, int y_from_top) {
    return {static_cast<std::uint8_t>(40 * x + 8), static_cast<std::uint8_t>(80 * y_from_top + 16),
            static_cast<std::uint8_t>(200 - 24 * x - 8 * y_from_top)};
}
constexpr int kWidth = 5, kHeight = 3;

// A packed source image of `bits`, bottom-up, from colour_at. 8 bits use a
// palette with one entry per pixel; 15 and 16 bits hold 5-5-5 words whose
// low three bits of each channel are zero, so they export exactly.
std::vector<std::uint8_t> source_image(int bits) {
    const int bytes = bits == 15 ? 2 : bits / 8;
    const int stride = (kWidth * bytes + 3) / 4 * 4;
    const int colours = bits == 8 ? kWidth * kHeight : 0;
    std::vector<std::uint8_t> block(40 + 4 * colours + stride * kHeight);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biClrUsed = static_cast<DWORD>(colours);
    std::memcpy(block.data(), &h, 40);
    for (int row = 0; row < kHeight; ++row) {
        const int y = kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            Colour c = colour_at(x, y);
            std::uint8_t* p = &block[40 + 4 * colours + row * stride + x * bytes];
            switch (bits) {
            case 8: {
                const int index = colours - 1 - (3 * x + y);  // palette order unlike pixel order
                std::uint8_t* q = &block[40 + 4 * index];
                q[0] = c.b, q[1] = c.g, q[2] = c.r;
                p[0] = static_cast<std::uint8_t>(index);
                break;
            }
            case 15:
            case 16: {
                const unsigned w = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
                p[0] = w & 0xFF, p[1] = static_cast<std::uint8_t>(w >> 8);
                break;
            }
            default:
                p[0] = c.b, p[1] = c.g, p[2] = c.r;
                if (bits == 32) p[3] = 0xEE;
            }
        }
    }
    return block;
}

Colour exported(Colour c, int bits) {
    if (bits == 15 || bits == 16) return {static_cast<std::uint8_t>(c.r & 0xF8), static_cast<std::uint8_t>(c.g & 0xF8),
                                          static_cast<std::uint8_t>(c.b & 0xF8)};
    return c;
}

std::vector<std::uint8_t> expected_export(int bits, bool packed) {
    const int stride = (kWidth * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> out(packed ? 40 : 0);
    if (packed) {
        BITMAPINFOHEADER h{};
        h.biSize = 40, h.biWidth = kWidth, h.biHeight = kHeight, h.biPlanes = 1, h.biBitCount = 24;
        std::memcpy(out.data(), &h, 40);
    }
    for (int line = 0; line < kHeight; ++line) {
        const int y = packed ? kHeight - 1 - line : line;
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = exported(colour_at(x, y), bits);
            const std::uint8_t a = packed ? c.b : c.r, b = c.g, z = packed ? c.r : c.b;
            row[x * 3] = a, row[x * 3 + 1] = b, row[x * 3 + 2] = z;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> export_through_block(const std::vector<std::uint8_t>& source, bool packed, WORD& w, WORD& h) {
    HGLOBAL in = new_block(source);
    HGLOBAL out = ExportFrozenImage(in, packed, &w, &h);
    GlobalFree(in);
    if (!out) return {};
    std::vector<std::uint8_t> bytes(GlobalSize(out));
    std::memcpy(bytes.data(), GlobalLock(out), bytes.size());
    GlobalUnlock(out);
    GlobalFree(out);
    return bytes;
}

TEST(ExportFrozenImage, EveryDepthPackedAndRaw) {
    for (int bits : {8, 15, 16, 24, 32})
        for (bool packed : {true, false}) {
            WORD w = 9, h = 9;
            EXPECT_EQ(export_through_block(source_image(bits), packed, w, h), expected_export(bits, packed))
                << bits << (packed ? " packed" : " raw");
            EXPECT_EQ(w, kWidth);
            EXPECT_EQ(h, kHeight);
        }
}

TEST(ExportFrozenImage, SixteenBitsAreReadAsFiveFiveFive) {
    auto source = source_image(16);
    // 0xFFFF as 5-6-5 would be white; as 5-5-5 its top bit is ignored.
    source[40] = 0x00, source[41] = 0xFC;  // bottom-left pixel: red only in 5-5-5
    WORD w, h;
    auto out = export_through_block(source, false, w, h);
    const std::size_t bottom_left = 2 * 16;  // raw: bottom row is the last of three rows of 16 bytes
    EXPECT_EQ(out[bottom_left], 0xF8);
    EXPECT_EQ(out[bottom_left + 1], 0x00);
    EXPECT_EQ(out[bottom_left + 2], 0x00);
}

TEST(ExportFrozenImage, ReadsOnlyInsideTheBlock) {
    // An index beyond the colour table gives black.
    auto source = source_image(8);
    const std::size_t first_pixel = 40 + 4 * kWidth * kHeight;
    source[first_pixel] = 200;
    WORD w, h;
    auto out = export_through_block(source, true, w, h);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[40], 0);
    EXPECT_EQ(out[41], 0);
    EXPECT_EQ(out[42], 0);

    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } refused[] = {
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"header only", [](auto& b) { b.resize(40); }},
        {"shorter than a header", [](auto& b) { b.resize(30); }},
        {"header size beyond the block", [](auto& b) { b[0] = 0xFF, b[1] = 0xFF; }},
        {"depth 4", [](auto& b) { b[14] = 4; }},
        {"depth 1", [](auto& b) { b[14] = 1; }},
        {"zero width", [](auto& b) { std::memset(&b[4], 0, 4); }},
        {"zero height", [](auto& b) { std::memset(&b[8], 0, 4); }},
    };
    for (int bits : {8, 24})
        for (const auto& r : refused) {
            auto damaged = source_image(bits);
            r.damage(damaged);
            WORD w2 = 7, h2 = 7;
            EXPECT_TRUE(export_through_block(damaged, false, w2, h2).empty()) << bits << " " << r.name;
            EXPECT_EQ(w2, 0) << r.name;
            EXPECT_EQ(h2, 0) << r.name;
        }
    WORD w3 = 1, h3 = 1;
    EXPECT_FALSE(ExportFrozenImage(nullptr, true, &w3, &h3));
    EXPECT_EQ(w3, 0);
}

TEST(ImportRaw, RawBufferBecomesABottomUpPackedImage) {
    // 2 x 2, rows of 8 bytes: top row red then green, bottom row blue then white.
    const std::vector<std::uint8_t> raw{255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    auto packed = packed_from_raw(raw, 2, 2);
    ASSERT_EQ(packed.size(), 40u + 16u);
    const std::vector<std::uint8_t> rows(packed.begin() + 40, packed.end());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}));
    EXPECT_TRUE(packed_from_raw({raw.data(), raw.size() - 1}, 2, 2).empty());
    EXPECT_TRUE(packed_from_raw(raw, 0, 2).empty());
}

}  // namespace
}  // namespace camcapture
