/*
 * Checks the conversion of whole TIFF files into packed bitmaps: header, colour table, padded rows
 * and pixel values. Most input comes from TiffBuilder, while the last test compares against Pillow
 * on files rewritten by tiffcp. Each file goes through to_dib, and rows_of then turns the bitmap
 * back into top-down, unpadded pixels, so that expectations can be written in reading order.
 * Damaged input has two outcomes here: a short PackBits strip still gives an image with zeros in
 * the gap, whereas a cut LZW strip makes the conversion fail.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "packed_dib.h"
#include "support/test_files.h"
#include "support/tiff_builder.h"
#include "tiff_to_dib.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::TiffBuilder;

// Without a JpegStripReader the converter gets a null pointer, which is how the tests here call
// it.
bool to_dib(const Bytes& file, Bytes& dib, JpegStripReader* jpeg = nullptr) {
    MemorySource src(file);
    return ReadTiffToDib(src, dib, jpeg);
}

// The reference points into the vector's own storage, so it must not be used after the vector is
// resized or filled again. The vector must already hold a complete header.
const BITMAPINFOHEADER& header(const Bytes& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

// The bitmap's image top row first, unpadded: "L" bytes through the colour
// table for 1 and 8 bits, "RGB" for 24 bits.
test::Decoded rows_of(const Bytes& dib) {
    const BITMAPINFOHEADER& h = header(dib);
    test::Decoded d;
    d.width = static_cast<unsigned>(h.biWidth);
    d.height = static_cast<unsigned>(h.biHeight);
    d.mode = h.biBitCount == 24 ? "RGB" : "L";
    // The pointers and the stride come from the packed_dib helpers, because the pixel bits start
    // after a colour table whose size depends on the bit depth.
    const std::uint8_t* bits = packed_dib::bits(&h);
    const RGBQUAD* table = packed_dib::colors(&h);
    const std::size_t stride = packed_dib::row_stride(h.biWidth, h.biBitCount);
    for (unsigned y = 0; y < d.height; ++y) {
        // Rows lie bottom-up, so the top row is the last one stored. This relies on a positive
        // biHeight; a negative one would turn into a huge unsigned height above.
        const std::uint8_t* row = bits + (d.height - 1 - y) * stride;
        for (unsigned x = 0; x < d.width; ++x) {
            if (h.biBitCount == 24) {
                // The bitmap stores blue, green, red; the order is reversed to give RGB.
                d.pixels.push_back(row[3 * x + 2]);
                d.pixels.push_back(row[3 * x + 1]);
                d.pixels.push_back(row[3 * x]);
            } else {
                // In 1-bit rows the leftmost pixel is the highest bit: pixel 9 is bit 6 of byte 1.
                // The red component alone stands for the grey level in the next step, which is
                // enough when the table entries are greys.
                unsigned index = h.biBitCount == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
                d.pixels.push_back(table[index].rgbRed);
            }
        }
    }
    return d;
}

TEST(ReadTiffToDib, HeaderTablesAndRowLengths) {
    struct Case {
        const char* name;
        std::uint16_t photometric;
        std::vector<std::uint16_t> bits;
        unsigned width;
        unsigned bit_count, colours, stride;
    };
    // Widths are chosen so that bitmap rows need padding to four bytes: 13 bilevel pixels take 2
    // bytes and become 4, 13 grey ones become 16, and 5 RGB pixels take 15 and become 16. Palette
    // images come out as 24 bits with no colour table.
    const Case cases[] = {
        {"bilevel", 1, {1}, 13, 1, 2, 4},    {"grey", 1, {8}, 13, 8, 256, 16},
        {"rgb", 2, {8, 8, 8}, 5, 24, 0, 16}, {"rgb, one BitsPerSample", 2, {8}, 5, 24, 0, 16},
        {"palette", 3, {8}, 5, 24, 0, 16},
    };
    for (const Case& c : cases) {
        const unsigned h = 3;
        const unsigned samples = c.photometric == 2 ? 3 : 1;
        // Rows in the TIFF are padded to whole bytes only, so the strip is shorter than the
        // bitmap's pixel area: 2 bytes a row for the bilevel case against a stride of 4.
        const std::size_t row = c.bits[0] == 1 ? (c.width + 7) / 8 : std::size_t(c.width) * samples;
        Bytes file = TiffBuilder()
                         .shortv(256, static_cast<std::uint16_t>(c.width))
                         .shortv(257, h)
                         .shorts(258, c.bits)
                         .shortv(262, c.photometric)
                         .rational(282, 300, 1)
                         .rational(283, 100, 1)
                         .shortv(296, 2)
                         .strips({Bytes(row * h, 0x11)})
                         .build();
        Bytes dib;
        ASSERT_TRUE(to_dib(file, dib)) << c.name;
        const BITMAPINFOHEADER& hd = header(dib);
        EXPECT_EQ(hd.biSize, 40u);
        EXPECT_EQ(hd.biWidth, static_cast<LONG>(c.width));
        EXPECT_EQ(hd.biHeight, static_cast<LONG>(h));
        EXPECT_EQ(hd.biPlanes, 1);
        EXPECT_EQ(hd.biBitCount, c.bit_count) << c.name;
        EXPECT_EQ(hd.biCompression, 0u);
        EXPECT_EQ(hd.biSizeImage, h * c.stride) << c.name;
        // 300 and 100 per inch become 11811 and 3937 per metre; the unequal values would reveal
        // exchanged axes.
        EXPECT_EQ(hd.biXPelsPerMeter, 11811);
        EXPECT_EQ(hd.biYPelsPerMeter, 3937);
        EXPECT_EQ(hd.biClrUsed, 0u);
        EXPECT_EQ(packed_dib::color_count(hd), c.colours) << c.name;
        // For the grey case this is 40 + 4 x 256 + 4 x 16 = 1128 bytes. The spare row is not
        // counted in biSizeImage, which covers the three real rows.
        EXPECT_EQ(dib.size(), 40 + 4 * c.colours + (h + 1) * c.stride) << "one spare row";
    }
}

TEST(ReadTiffToDib, WhiteIsZeroStaysWhite) {
    // Bilevel and grey WhiteIsZero, uncompressed and LZW: 0 in the file is
    // white in the bitmap.
    const Bytes bilevel_row = {0x0F, 0x80}; // 9 pixels
    Bytes plain = TiffBuilder()
                      .shortv(256, 9)
                      .shortv(257, 1)
                      .shortv(258, 1)
                      .shortv(262, 0)
                      .strips({bilevel_row})
                      .build();
    Bytes dib;
    ASSERT_TRUE(to_dib(plain, dib));
    // The table runs from black to white even for this file, so the inversion has to be in the
    // pixel bits. The row 0000 1111 1 therefore shows four white pixels and then five black ones.
    const RGBQUAD* table = packed_dib::colors(&header(dib));
    EXPECT_EQ(table[0].rgbRed, 0);
    EXPECT_EQ(table[1].rgbRed, 255);
    EXPECT_EQ(rows_of(dib).pixels, (Bytes{255, 255, 255, 255, 0, 0, 0, 0, 0}));

    const std::string python = test::python_with_pil();
    // The uncompressed case above has already been checked when the test is skipped here.
    if (!test::have_program("tiffcp")) GTEST_SKIP() << "tiffcp missing";
    const auto dir = test::scratch_folder("white-is-zero");
    Bytes grey = TiffBuilder()
                     .shortv(256, 4)
                     .shortv(257, 1)
                     .shortv(258, 8)
                     .shortv(262, 0)
                     .strips({Bytes{0, 10, 200, 255}})
                     .build();
    test::write_file(dir / "g.tif", grey);
    // The setting lzw:2 stores differences between neighbouring pixels, so inversion must follow
    // their summing. Inverting the stored 0, 10 first would give 255, 245 and sum to 244 for the
    // second pixel instead of 245.
    ASSERT_EQ(
        test::run({"tiffcp", "-c", "lzw:2", (dir / "g.tif").string(), (dir / "lzw.tif").string()})
            .status,
        0);
    ASSERT_TRUE(to_dib(test::read_file(dir / "lzw.tif"), dib));
    EXPECT_EQ(rows_of(dib).pixels, (Bytes{255, 245, 55, 0}));
}

TEST(ReadTiffToDib, PaletteMapsHighBytes) {
    std::vector<std::uint16_t> map(3 * 256, 0);
    map[1] = 0xFF00;       // red of index 1
    map[256 + 1] = 0x00FF; // green of index 1
    map[512 + 2] = 0x8000; // blue of index 2
    Bytes file = TiffBuilder()
                     .shortv(256, 3)
                     .shortv(257, 1)
                     .shortv(258, 8)
                     .shortv(262, 3)
                     .shorts(320, map)
                     .strips({Bytes{1, 2, 0}})
                     .build();
    Bytes dib;
    ASSERT_TRUE(to_dib(file, dib));
    // Index 1 gives red 255 and green 0, since the low byte of 0x00FF is dropped; index 2 gives
    // blue 0x80 = 128; index 0 is black.
    EXPECT_EQ(rows_of(dib).pixels, (Bytes{255, 0, 0, 0, 0, 128, 0, 0, 0}));

    // 4-bit indices, two to a byte, 16 entries per channel.
    std::vector<std::uint16_t> map16(3 * 16, 0);
    map16[15] = 0xFF00;
    map16[16 + 1] = 0x4000;
    // The high four bits come first: 0xF1 holds indices 15 and 1. The third pixel is the high half
    // of the second byte, whose low half is only padding. The channels are now 16 entries apart,
    // so green 1 is map16[17].
    Bytes packed = TiffBuilder()
                       .shortv(256, 3)
                       .shortv(257, 1)
                       .shortv(258, 4)
                       .shortv(262, 3)
                       .shorts(320, map16)
                       .strips({Bytes{0xF1, 0x00}})
                       .build();
    ASSERT_TRUE(to_dib(packed, dib));
    EXPECT_EQ(rows_of(dib).pixels, (Bytes{255, 0, 0, 0, 64, 0, 0, 0, 0}));
}

TEST(ReadTiffToDib, ShortPackBitsRowLeavesTheRestBlack) {
    // Two strips of two 4-pixel rows; the file ends inside the second
    // strip's first row, and what follows reads as zeros.
    Bytes s1 = {0xFD, 9, 0xFD, 8};
    Bytes s2 = {0x01, 7, 7};
    Bytes file = TiffBuilder()
                     .shortv(256, 4)
                     .shortv(257, 4)
                     .shortv(258, 8)
                     .shortv(262, 1)
                     .shortv(259, 32773)
                     .shortv(278, 2)
                     .strips({s1, s2})
                     .build();
    Bytes dib;
    ASSERT_TRUE(to_dib(file, dib));
    EXPECT_EQ(rows_of(dib).pixels, (Bytes{9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 0, 0, 0, 0, 0, 0}));

    // A PackBits row that overruns its length is a short row: reading ends.
    Bytes over = {0xFD, 9, 0xF9, 8};
    Bytes file2 = TiffBuilder()
                      .shortv(256, 4)
                      .shortv(257, 2)
                      .shortv(258, 8)
                      .shortv(262, 1)
                      .shortv(259, 32773)
                      .strips({over})
                      .build();
    ASSERT_TRUE(to_dib(file2, dib));
    EXPECT_EQ(rows_of(dib).pixels, (Bytes{9, 9, 9, 9, 0, 0, 0, 0}));
}

TEST(ReadTiffToDib, SmallGreyImagesAreStretched) {
    // The brightest pixel inside the picture, 128, sets the scale: it becomes 255 and the
    // background becomes 64 x 255 / 128 = 127. The 200 near the edge must not count, or 128 would
    // reach only 163; it is itself limited to 255.
    Bytes px(80 * 100, 64);
    px[50 * 80 + 40] = 128;
    px[5 * 80 + 5] = 200; // border
    Bytes file = TiffBuilder()
                     .shortv(256, 80)
                     .shortv(257, 100)
                     .shortv(258, 8)
                     .shortv(262, 1)
                     .strips({px})
                     .build();
    Bytes dib;
    ASSERT_TRUE(to_dib(file, dib));
    Bytes rows = rows_of(dib).pixels;
    EXPECT_EQ(rows[50 * 80 + 40], 255);
    EXPECT_EQ(rows[5 * 80 + 5], 255);
    EXPECT_EQ(rows[0], 127);
}

TEST(ReadTiffToDib, RefusesWhatItCannotShow) {
    Bytes dib;
    // Refused in turn are 4-bit grey, photometric 5 and a width of zero. The same 4-bit depth is
    // accepted for palette images in PaletteMapsHighBytes.
    EXPECT_FALSE(to_dib(
        TiffBuilder().shortv(256, 4).shortv(257, 4).shortv(258, 4).shortv(262, 1).build(), dib));
    EXPECT_FALSE(to_dib(
        TiffBuilder().shortv(256, 4).shortv(257, 4).shortv(258, 8).shortv(262, 5).build(), dib));
    EXPECT_FALSE(to_dib(
        TiffBuilder().shortv(256, 0).shortv(257, 4).shortv(258, 8).shortv(262, 1).build(), dib));
    Bytes lzw_cut = TiffBuilder()
                        .shortv(256, 4)
                        .shortv(257, 4)
                        .shortv(258, 8)
                        .shortv(262, 1)
                        .shortv(259, 5)
                        .strips({Bytes(30, 0x80)})
                        .build();
    // The builder puts the strip at the very end of the file, so this removes the last 10 of its
    // 30 bytes while the directory still promises them all.
    lzw_cut.resize(lzw_cut.size() - 10);
    EXPECT_FALSE(to_dib(lzw_cut, dib)) << "an LZW strip that cannot be read";
    // Compression 7 without a strip reader is not an error: the bitmap is made, and the strip's
    // bytes of value 3 must not show up in it.
    Bytes other = TiffBuilder()
                      .shortv(256, 4)
                      .shortv(257, 2)
                      .shortv(258, 8)
                      .shortv(262, 1)
                      .shortv(259, 7)
                      .strips({Bytes(8, 3)})
                      .build();
    ASSERT_TRUE(to_dib(other, dib));
    EXPECT_EQ(rows_of(dib).pixels, Bytes(8, 0)) << "an unknown compression gives a black image";
}

// Files of other writers (Pillow, rewritten by tiffcp in many forms) read
// to the pixels Pillow decodes.
TEST(ReadTiffToDib, ForeignFilesMatchPillow) {
    const std::string python = test::python_with_pil();
    if (python.empty() || !test::have_program("tiffcp")) GTEST_SKIP() << "Pillow or tiffcp missing";
    const auto dir = test::scratch_folder("tiff-to-dib-foreign");
    struct Source {
        const char* mode;
        unsigned width, height;
    };
    // The odd sizes leave part-filled bytes and padded rows: 37 bilevel pixels need 5 bytes in the
    // file and 8 in the bitmap.
    const Source sources[] = {
        {"1", 37, 23}, {"L", 61, 29}, {"RGB", 5, 9}, {"RGB", 43, 31}, {"P", 27, 19}};
    // These are tiffcp options: -c sets the compression, with :2 for horizontal differencing, -r
    // the rows per strip, and -B big-endian output.
    const std::vector<std::vector<std::string>> variants = {
        {"-c", "none"},
        {"-c", "lzw"},
        {"-c", "lzw:2", "-r", "4"},
        {"-c", "packbits", "-r", "3"},
        {"-B", "-c", "lzw:2"},
        {"-B", "-c", "none", "-r", "5"},
    };
    // Runs on across the sources and advances with each converted file, so neither base nor
    // converted names repeat.
    int n = 0;
    for (const Source& s : sources) {
        const auto base = dir / ("base" + std::to_string(n) + ".tif");
        ASSERT_EQ(test::run({python, test::pil_tool().string(), "make", base.string(), s.mode,
                             std::to_string(s.width), std::to_string(s.height)})
                      .status,
                  0);
        // A leading -B moves the compression name from v[1] to v[2], which is why the skip test
        // below picks its index from the first option. Bilevel sources thus run four of the six
        // variants.
        for (const auto& v : variants) {
            // Predictors apply to 8-bit samples only.
            if (std::string(s.mode) == "1" && v.size() > 1 &&
                v[v.size() > 2 && v[0] == "-B" ? 2 : 1] == "lzw:2")
                continue;
            const auto path = dir / ("f" + std::to_string(n++) + ".tif");
            std::vector<std::string> argv = {"tiffcp"};
            argv.insert(argv.end(), v.begin(), v.end());
            argv.push_back(base.string());
            argv.push_back(path.string());
            ASSERT_EQ(test::run(argv).status, 0) << path;
            // Pillow decodes the rewritten file, not the base image, so both decoders start from
            // the same bytes.
            test::Decoded expected;
            ASSERT_TRUE(test::pil_decode(path, expected));
            Bytes dib;
            ASSERT_TRUE(to_dib(test::read_file(path), dib)) << s.mode << " " << v[1];
            test::Decoded got = rows_of(dib);
            // Since rows_of reports bilevel bitmaps as "L" and palette ones as "RGB", the Pillow
            // side has to deliver the same two modes.
            EXPECT_EQ(got.mode, expected.mode) << s.mode;
            EXPECT_EQ(got.width, expected.width);
            EXPECT_EQ(got.height, expected.height);
            // Compared as a plain condition, so a failure reports the source, options and path
            // instead of pixel values.
            EXPECT_TRUE(got.pixels == expected.pixels)
                << s.mode << " " << s.width << "x" << s.height << " " << v[0] << " " << v[1] << " "
                << path;
        }
    }
}

} // namespace
} // namespace radfiles
