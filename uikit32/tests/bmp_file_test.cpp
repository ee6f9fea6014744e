// Bitmap files read into packed DIBs, and the headers refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "bmp_file.h"
#include "win/bitmap_types.h"

namespace uikit32 {
namespace {

// Describes a bitmap file that a test can damage field by field before bytes() lays it out. Sizes
// are not cross-checked, so a header can contradict the data behind it.
struct BmpFile {
    BITMAPINFOHEADER info{};
    std::uint32_t bits_offset = 0; // 0: right after the palette
    std::uint32_t palette_entries = 0;
    std::size_t pixel_bytes = 0;
    std::size_t cut = 0; // bytes taken off the end

    std::vector<std::uint8_t> bytes() const {
        // The buffer is sized from the real 40-byte struct, not from biSize, so changing biSize
        // moves the computed pixel offset but adds no bytes. The 0x5A fill marks pixel bytes.
        std::vector<std::uint8_t> out(14 + sizeof info + 4 * palette_entries + pixel_bytes, 0x5A);
        out[0] = 'B';
        out[1] = 'M';
        std::uint32_t offset =
            bits_offset ? bits_offset
                        : static_cast<std::uint32_t>(14 + info.biSize + 4 * palette_entries);
        std::memcpy(&out[10], &offset, 4);
        std::memcpy(&out[14], &info, sizeof info);
        // The first byte of entry i is i itself, so a palette read from the wrong place shows up
        // as a wrong index.
        for (std::uint32_t i = 0; i < palette_entries; ++i)
            out[14 + sizeof info + 4 * i] = static_cast<std::uint8_t>(i);
        out.resize(out.size() - cut);
        return out;
    }
};

BmpFile Bmp(int width, int height, int bits, std::uint32_t palette) {
    BmpFile f;
    f.info.biSize = 40;
    f.info.biWidth = width;
    f.info.biHeight = height;
    f.info.biPlanes = 1;
    f.info.biBitCount = static_cast<WORD>(bits);
    f.palette_entries = palette;
    // Rows are padded to 4 bytes: 5 pixels at 8 bits are 40 bits, (40 + 31) / 32 = 2 words, so 8
    // bytes a row and 24 for three rows.
    f.pixel_bytes =
        ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4 * static_cast<std::size_t>(height);
    return f;
}

TEST(BmpFile, ReadsPaletteAndRowsIntoOnePackedBlock) {
    auto eight = Bmp(5, 3, 8, 256);
    auto dib = PackBmpFile(eight.bytes());
    ASSERT_TRUE(dib);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib->data(), sizeof h);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biSizeImage, 8u * 3);
    EXPECT_EQ(dib->size(), 40u + 4 * 256 + 24);
    EXPECT_EQ((*dib)[40 + 4 * 7], 7);
    EXPECT_EQ(dib->back(), 0x5A);

    // 24 bits: no palette at all.
    auto rgb = PackBmpFile(Bmp(3, 2, 24, 0).bytes());
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->size(), 40u + 12 * 2);

    // A header larger than 40 bytes: the palette follows it in the file.
    auto v4 = Bmp(4, 1, 4, 16);
    // With biSize 108 the computed offset is 14 + 108 + 64 = 186. The file gets its missing 108 -
    // 40 = 68 header bytes at position 54, right after the first 40, so palette and pixels move to
    // where the offset says.
    v4.info.biSize = 108;
    auto bytes = v4.bytes();
    bytes.insert(bytes.begin() + 54, 68, 0xEE);
    auto packed = PackBmpFile(bytes);
    ASSERT_TRUE(packed);
    std::memcpy(&h, packed->data(), sizeof h);
    // The packed block drops the extra header bytes, so its palette starts at 40 again.
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ((*packed)[40 + 4 * 3], 3);
}

// Each case changes one thing in the same 4 by 4, 8-bit file, whose pixels take 16 bytes. The
// offset 0xFFFFFFF0 is chosen for the arithmetic: adding those 16 bytes in 32 bits would wrap to 0
// and pass a careless bounds check.
TEST(BmpFile, DamagedOrUnsupportedHeadersAreRefused) {
    using Change = std::function<void(BmpFile&)>;
    const std::vector<std::pair<const char*, Change>> cases = {
        {"core header", [](BmpFile& f) { f.info.biSize = 12; }},
        {"small header", [](BmpFile& f) { f.info.biSize = 20; }},
        {"zero width", [](BmpFile& f) { f.info.biWidth = 0; }},
        {"negative width", [](BmpFile& f) { f.info.biWidth = -4; }},
        {"top-down", [](BmpFile& f) { f.info.biHeight = -4; }},
        {"huge height", [](BmpFile& f) { f.info.biHeight = 0x7FFFFFFF; }},
        {"huge width", [](BmpFile& f) { f.info.biWidth = 0x40000000; }},
        {"depth 3", [](BmpFile& f) { f.info.biBitCount = 3; }},
        {"depth 0", [](BmpFile& f) { f.info.biBitCount = 0; }},
        {"planes", [](BmpFile& f) { f.info.biPlanes = 40; }},
        {"too many colours", [](BmpFile& f) { f.info.biClrUsed = 257; }},
        {"compressed", [](BmpFile& f) { f.info.biCompression = 1; }},
        {"image size too small", [](BmpFile& f) { f.info.biSizeImage = 4; }},
        {"pixels cut short", [](BmpFile& f) { f.cut = 1; }},
        {"bits offset past the end", [](BmpFile& f) { f.bits_offset = 0xFFFFFFF0; }},
    };
    for (const auto& [name, change] : cases) {
        BmpFile f = Bmp(4, 4, 8, 256);
        change(f);
        EXPECT_FALSE(PackBmpFile(f.bytes())) << name;
    }
    auto not_bmp = Bmp(4, 4, 8, 256).bytes();
    not_bmp[0] = 'X';
    EXPECT_FALSE(PackBmpFile(not_bmp));
    // Twenty bytes cannot hold the 14-byte file header and a 40-byte info header, so the length
    // must be checked before the fields are read.
    EXPECT_FALSE(PackBmpFile(std::vector<std::uint8_t>(20, 0)));
}

} // namespace
} // namespace uikit32
