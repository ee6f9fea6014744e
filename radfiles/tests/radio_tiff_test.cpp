/*
 * Checks the radiograph TIFF writer at three levels: the bytes of the file, the library's own
 * directory reader, and outside programs. Most layout checks start from build, which turns
 * patterned pixels into a file in memory, and directory, which decodes one IFD of that file into
 * entries compared by position. The thumbnail sampler is first tested alone on images whose rows
 * can be told apart by value. The last test writes files to disk, decodes them with Pillow and
 * uses the same sampler to work out the expected thumbnail.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "radio_readers.h"
#include "radio_tiff.h"
#include "support/test_files.h"
#include "tiff_directory.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::le16;
using test::le32;

// The sum is cut to a byte, so values wrap past 255. Neighbouring rows and columns differ, which
// makes a shifted or swapped row show up in a comparison.
Bytes pattern(unsigned stride, unsigned height) {
    Bytes p(std::size_t(stride) * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < stride; ++x)
            p[std::size_t(y) * stride + x] = static_cast<std::uint8_t>(x * 3 + y * 5 + (x * y) % 7);
    return p;
}

Bytes build(unsigned width, unsigned height, const Bytes& pixels,
            std::string_view name = "C:\\XRAY\\12\\001.TIF") {
    RadioTiffSource src;
    src.document_name = name;
    src.pixels = pixels;
    src.width = width;
    src.height = height;
    // The two resolutions differ, as do the fill letters of Model and Make, so a swapped pair of
    // records fails the layout test.
    src.xdpi = 300;
    src.ydpi = 150;
    src.model.fill('m');
    src.make.fill('k');
    Bytes file;
    // A failed build marks the test as failed but does not stop it, so the caller still gets
    // whatever is in the file buffer.
    EXPECT_TRUE(BuildRadioTiff(src, file));
    return file;
}

struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};
// Entries come back in file order, not sorted by tag. An IFD is a two-byte count followed by
// 12-byte entries; le16 and le32 read through at(), so an offset outside the file throws instead
// of reading stray memory.
std::vector<Entry> directory(const Bytes& f, std::uint32_t at) {
    std::vector<Entry> out;
    for (unsigned i = 0; i < le16(f, at); ++i) {
        std::size_t e = at + 2 + 12 * i;
        out.push_back({le16(f, e), le16(f, e + 2), le32(f, e + 4), le32(f, e + 8)});
    }
    return out;
}

TEST(RadioTiffLayout, HeaderDirectoriesAndRecordsWhereTheFormatPutsThem) {
    const std::string_view name = "C:\\XRAY\\12\\001.TIF";
    const unsigned L = static_cast<unsigned>(name.size());
    Bytes f = build(640, 480, pattern(640, 480), name);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 8), (Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
    auto ifd0 = directory(f, 8);
    ASSERT_EQ(ifd0.size(), 20u);
    // The directory starts at 8 and takes 2 + 20 x 12 = 242 bytes, so the link to the next IFD
    // stands at 250 and the first record after it at 254.
    const std::uint32_t P = le32(f, 250);
    // There are 40 strips, each with a 4-byte offset and a 4-byte length. The offsets begin at S
    // and the lengths 160 bytes later.
    const std::uint32_t S = P - 8 * 40; // no drawings: the tables end at P
    const std::vector<Entry> expected = {
        {254, 4, 1, 0},        {256, 4, 1, 640}, {257, 4, 1, 480}, {258, 3, 1, 8},
        {259, 3, 1, 5},        {262, 3, 1, 1},   {269, 2, L, 270}, {271, 2, 32, 302 + L},
        {272, 2, 32, 270 + L}, {273, 4, 40, S},  {277, 3, 1, 1},   {278, 4, 1, 12},
        {279, 4, 40, S + 160}, {284, 3, 1, 1},   {317, 3, 1, 2},   {296, 4, 1, 2},
        {282, 5, 1, 254},      {283, 5, 1, 262}, {288, 4, 1, 0},   {289, 4, 1, 0},
    };
    // Order is part of the check: 317 comes before 296 and 282, so sorting the entries by tag
    // would fail here. A type 3 value is compared as four bytes, which also requires its unused
    // upper half to be zero.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ifd0[i].tag, expected[i].tag) << i;
        EXPECT_EQ(ifd0[i].type, expected[i].type) << ifd0[i].tag;
        EXPECT_EQ(ifd0[i].count, expected[i].count) << ifd0[i].tag;
        EXPECT_EQ(ifd0[i].value, expected[i].value) << ifd0[i].tag;
    }
    EXPECT_EQ(le32(f, 254), 300u);
    EXPECT_EQ(le32(f, 258), 1u);
    EXPECT_EQ(le32(f, 262), 150u);
    EXPECT_EQ(std::string(f.begin() + 270, f.begin() + 270 + L), name)
        << "DocumentName without a zero";
    EXPECT_EQ(f[270 + L], 'm');
    EXPECT_EQ(f[302 + L], 'k');
    EXPECT_EQ(le32(f, S), 334 + L) << "the first strip follows the Make record";
    // Strips lie end to end: each offset is the previous offset plus the previous coded length,
    // with no padding between them.
    for (unsigned k = 1; k < 40; ++k)
        EXPECT_EQ(le32(f, S + 4 * k), le32(f, S + 4 * (k - 1)) + le32(f, S + 160 + 4 * (k - 1)));
    EXPECT_EQ(le32(f, S + 156) + le32(f, S + 160 + 156), S) << "the tables follow the last strip";

    auto ifd1 = directory(f, P);
    const std::vector<Entry> thumb = {
        {254, 4, 1, 1}, {256, 3, 1, 100},     {257, 3, 1, 80}, {258, 3, 1, 8},  {259, 3, 1, 1},
        {262, 3, 1, 1}, {273, 4, 1, P + 126}, {277, 3, 1, 1},  {278, 3, 1, 80}, {279, 4, 1, 8000},
    };
    ASSERT_EQ(ifd1.size(), thumb.size());
    for (std::size_t i = 0; i < thumb.size(); ++i) {
        EXPECT_EQ(ifd1[i].tag, thumb[i].tag);
        EXPECT_EQ(ifd1[i].type, thumb[i].type);
        EXPECT_EQ(ifd1[i].value, thumb[i].value) << thumb[i].tag;
    }
    // IFD1 takes 2 + 10 x 12 = 122 bytes. A zero link then ends the chain, and the 100 x 80
    // thumbnail fills the file from P + 126 to its end.
    EXPECT_EQ(le32(f, P + 122), 0u);
    EXPECT_EQ(f.size(), P + 126 + 8000u);
}

TEST(RadioTiffLayout, StripsPerImageSize) {
    struct Case {
        unsigned width, height, rows, strips, image_width;
    };
    // One more row changes the split: 480 rows of 640 bytes go 12 to a strip, while 481 rows go 25
    // to a strip and give 20 strips instead of 41. A 638-pixel row is stored as 640 bytes, and a
    // 9000-byte row gets a strip to itself.
    const Case cases[] = {
        {640, 480, 12, 40, 640}, {640, 481, 25, 20, 640}, {80, 100, 100, 1, 80},
        {638, 200, 12, 17, 640}, {4000, 2, 2, 1, 4000},   {9000, 3, 1, 3, 9000},
    };
    for (const Case& c : cases) {
        Bytes f = build(c.width, c.height, pattern(stride_of(c.width), c.height));
        MemorySource src(f);
        TiffReadFields fields;
        ASSERT_TRUE(ReadTiffDirectory(src, fields, false));
        EXPECT_EQ(fields.rows_per_strip, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(fields.strip_count, c.strips) << c.width << "x" << c.height;
        EXPECT_EQ(fields.width, c.image_width) << "rows are stored padded, and the width says so";
        // With one strip the entry holds the offset itself, not the position of a table: 334 plus
        // the length of the name.
        if (c.strips == 1)
            EXPECT_EQ(fields.strip_offsets, 334 + std::string_view("C:\\XRAY\\12\\001.TIF").size())
                << "a single strip's offset in the entry";
    }
}

TEST(RadioTiffLayout, DrawingsBlockFollowsTheTables) {
    Bytes a(20, 0xA1), b(30, 0xB2);
    // The first four bytes of each object hold its own size, little-endian: 0x14 is 20 and 0x1e is
    // 30.
    std::memcpy(a.data(), "\x14\0\0\0", 4);
    std::memcpy(b.data(), "\x1e\0\0\0", 4);
    RadioTiffSource src;
    Bytes px = pattern(8, 8);
    src.document_name = "x.TIF";
    src.pixels = px;
    src.width = src.height = 8;
    src.drawing_count = 3; // one object of the list could not be read
    src.drawing_objects = {a, b};
    Bytes f;
    ASSERT_TRUE(BuildRadioTiff(src, f));
    auto ifd0 = directory(f, 8);
    // Entries 18 and 19 are tags 288 and 289, the offset and length of the drawings block. Both
    // are zero when there are no drawings.
    const std::uint32_t at = ifd0[18].value, bytes = ifd0[19].value;
    // The block has a 16-byte signature, a 2-byte count and then the objects back to back, 68
    // bytes here. The count stays 3 although only two objects follow.
    EXPECT_EQ(bytes, 18u + 20 + 30);
    EXPECT_EQ(std::string(f.begin() + at, f.begin() + at + 16),
              std::string("ZWFREEDRAW\0\0\0\0\0\0", 16));
    EXPECT_EQ(le16(f, at + 16), 3) << "the list's count";
    EXPECT_EQ(Bytes(f.begin() + at + 18, f.begin() + at + 38), a);
    EXPECT_EQ(le32(f, 250), at + bytes) << "IFD1 follows the block";
}

TEST(SmallRadio, SizeAndSampling) {
    EXPECT_EQ(SmallRadioSize(640, 480).width, 100u);
    // A square image is treated as upright and gets width 80, not 100.
    EXPECT_EQ(SmallRadioSize(480, 480).width, 80u);
    EXPECT_EQ(SmallRadioSize(480, 640).height, 100u);

    // A flat 200 x 40 image (stride 200): v = 40 * 100 / 200 = 20 < 80, so
    // v = 80 and row y takes source row y * 40 / 80.
    Bytes flat(200 * 40);
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < 200; ++x)
            flat[y * 200 + x] = static_cast<std::uint8_t>(y * 4 + (x & 3));
    Bytes t(100 * 80);
    MakeSmallRadio(flat, 40, 200, t, SmallRadioSize(200, 40));
    EXPECT_EQ(t[0 * 100 + 0], flat[0]);
    // Thumbnail row 79 takes source row 79 x 40 / 80 = 39, and column 99 takes source column 99 x
    // 200 / 100 = 198. Divisions round down, so row 41 below takes row 20.
    EXPECT_EQ(t[79 * 100 + 99], flat[39 * 200 + 198]);
    EXPECT_EQ(t[41 * 100 + 3], flat[20 * 200 + 6]);

    // A tall 8 x 1000 image keeps its middle rows: h2 = 1000, v = 1000 * 80
    // / 8 = 10000; row y takes ((10000 - 100) / 2 + y) * 1000 / 10000.
    Bytes tall(8 * 1000);
    for (unsigned y = 0; y < 1000; ++y)
        for (unsigned x = 0; x < 8; ++x) tall[y * 8 + x] = static_cast<std::uint8_t>(y);
    Bytes t2(80 * 100);
    MakeSmallRadio(tall, 1000, 8, t2, SmallRadioSize(8, 1000));
    // Rows were stored modulo 256, so source row 495 reads as 239 and row 504 as 248.
    EXPECT_EQ(t2[0], static_cast<std::uint8_t>(495));
    EXPECT_EQ(t2[99 * 80 + 79], static_cast<std::uint8_t>(504));

    // An odd height counts as the next even one, capped at the last row.
    Bytes odd(4 * 3, 0);
    // Only the last row is marked. With the height taken as 4, v is 100 and thumbnail row 79 asks
    // for (10 + 79) x 4 / 100 = 3, which the cap brings back to row 2.
    odd[2 * 4] = 9;
    Bytes t3(100 * 80);
    MakeSmallRadio(odd, 3, 4, t3, SmallRadioSize(4, 3));
    EXPECT_EQ(t3[79 * 100], 9);
}

// Files this library writes are read by other programs: libtiff must
// accept them whole and Pillow must decode the very pixels written, in the
// main image and the thumbnail.
TEST(RadioTiffFiles, OtherReadersDecodeThePixels) {
    const auto dir = test::scratch_folder("radio-tiff-files");
    const bool libtiff = test::have_program("tiffinfo");
    const bool pil = !test::python_with_pil().empty();
    // Either tool is enough to run the test. TiffinfoReads passes when tiffinfo is absent, and the
    // pixel checks run only with Pillow.
    if (!libtiff && !pil) GTEST_SKIP() << "neither libtiff's tools nor Pillow";
    struct Case {
        unsigned width, height;
    };
    for (Case c : {Case{640, 480}, Case{80, 100}, Case{638, 500}, Case{1600, 1200}, Case{3, 2}}) {
        const unsigned stride = stride_of(c.width);
        Bytes px = pattern(stride, c.height);
        const auto path =
            dir / ("r" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".tif");
        test::write_file(path, build(c.width, c.height, px));
        EXPECT_TRUE(test::TiffinfoReads(path));
        if (pil) {
            test::Decoded d;
            ASSERT_TRUE(test::pil_decode(path, d)) << path;
            // The decoded width is the padded stride, not the width asked for, so a 638-pixel
            // image comes back 640 wide with its padding columns included.
            EXPECT_EQ(d.width, stride);
            EXPECT_EQ(d.height, c.height);
            EXPECT_TRUE(d.pixels == px) << c.width << "x" << c.height;
            test::Decoded thumb;
            // Frame 1 is IFD1, the thumbnail.
            ASSERT_TRUE(test::pil_decode(path, thumb, 1));
            ThumbSize ts = SmallRadioSize(c.width, c.height);
            Bytes expected(ts.width * ts.height);
            MakeSmallRadio(px, c.height, stride, expected, ts);
            EXPECT_EQ(thumb.width, ts.width);
            EXPECT_TRUE(thumb.pixels == expected);
        }
    }
}

} // namespace
} // namespace radfiles
