// Older GIF and PCX radiographs, read from the fixtures that
// tests/fixtures/make_old_formats.sh makes with giflib's and netpbm's tools.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "byte_source.h"
#include "gif_reader.h"
#include "packed_dib.h"
#include "pcx_reader.h"
#include "support/test_files.h"

namespace radfiles::test {
namespace {

// Expected pixel value at column x and top-down row y, reduced to a byte: (23, 9) gives 230 + 63 =
// 293, which wraps to 37. Rows differ by 7 per step, so within the small heights used here a row
// decoded into the wrong place cannot match by chance.
std::uint8_t pattern(unsigned x, unsigned y) {
    return static_cast<std::uint8_t>((10 * x + 7 * y) % 256);
}

// The reference points into the vector's own storage, so it is valid only while dib lives and is
// not resized. Callers first assert that the bitmap was made, since an empty vector has no header
// to read.
const BITMAPINFOHEADER& header_of(const Bytes& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

// ---------------------------------------------------------------------------
// GIF
// ---------------------------------------------------------------------------

TEST(GifReader, DecodesEveryKindOfRecordEnd) {
    // The sizes are the logical screens of the fixtures, and each file stops in a different way
    // after its image data, so the decoder has to accept all three endings.
    const struct {
        const char* name;
        unsigned width, height;
    } cases[] = {
        {"grey87.gif", 24, 10},   // GIF87a, bytes after the trailer
        {"grey89i.gif", 16, 11},  // GIF89a, interlaced, an extension after the image
        {"zero_end.gif", 16, 11}, // a zero byte in place of the trailer
    };
    for (const auto& c : cases) {
        const Bytes file = read_file(fixture(c.name));
        MemorySource src(file);
        PixelBlock b;
        ASSERT_TRUE(DecodeGif(src, b)) << c.name;
        EXPECT_EQ(b.width, c.width) << c.name;
        EXPECT_EQ(b.height, c.height) << c.name;
        // Rows are padded to a multiple of 4 bytes. Widths 24 and 16 are already multiples, so the
        // stride equals the width in these cases.
        const std::size_t stride = (c.width + 3) & ~3u;
        ASSERT_EQ(b.data.size(), stride * c.height) << c.name;
        // One flag gathers the whole image, so a broken decoder reports one failure per file
        // instead of one per pixel.
        bool same = true;
        // Row y is counted from the top for the interlaced file too, so DecodeGif has to put the
        // interlaced rows back in display order before it returns.
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
                same = same && b.data[y * stride + x] == pattern(x, y);
        EXPECT_TRUE(same) << c.name << ": every row in its place";
    }
}

TEST(GifReader, BitmapHasTheFilesTableAndTheTopRowLast) {
    for (const char* name : {"grey87.gif", "grey89i.gif"}) {
        const Bytes file = read_file(fixture(name));
        MemorySource src(file);
        Bytes dib;
        ASSERT_TRUE(ReadGifToDib(src, dib)) << name;
        const auto& h = header_of(dib);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biBitCount, 8);
        const unsigned w = h.biWidth, ht = h.biHeight, stride = (w + 3) & ~3u;
        // The pixels start at 1064: 40 bytes of header plus a full table of 256 entries of 4
        // bytes, 1024 in all.
        EXPECT_EQ(dib.size(), 1064 + std::size_t(stride) * ht);
        // Table entries are stored as blue, green, red and a reserved byte. Entry 200 starts at
        // byte 840; its blue value must be 200 and its fourth byte 0.
        EXPECT_EQ(dib[40 + 4 * 200], 200);
        EXPECT_EQ(dib[40 + 4 * 200 + 3], 0);
        const std::uint8_t* bits = dib.data() + 1064;
        // The bitmap is stored bottom-up: with a height of 11, image row 0 is looked for in stored
        // row 10. One column per row is enough to prove the order, because the pattern changes
        // from row to row.
        for (unsigned y = 0; y < ht; ++y)
            EXPECT_EQ(bits[(ht - 1 - y) * stride + 3], pattern(3, y)) << name << " row " << y;
    }
}

// An image smaller than the screen, away from its top, with only a local
// colour table: it lands at its place, and the bitmap shows its colours.
TEST(GifReader, PlacedImageWithItsLocalTable) {
    const Bytes file = read_file(fixture("placed.gif"));
    const char* rows[] = {"abcdab", "bcdabc", "cdabcd", "dabcda"};
    // Expected index on the 12 by 10 screen. The image covers columns 2 to 7 and rows 3 to 6, and
    // everything around it must be 0. Inside, the letter gives the index: (3, 4) reads rows[1][1],
    // which is 'c', so 2.
    auto index = [&](unsigned x, unsigned y) -> std::uint8_t {
        if (x < 2 || x >= 8 || y < 3 || y >= 7) return 0;
        return static_cast<std::uint8_t>(rows[y - 3][x - 2] - 'a');
    };
    MemorySource src(file);
    PixelBlock b;
    ASSERT_TRUE(DecodeGif(src, b));
    ASSERT_EQ(b.width, 12u);
    ASSERT_EQ(b.height, 10u);
    // The width of 12 is a multiple of 4, so rows carry no padding and y * 12 finds the start of
    // each.
    for (unsigned y = 0; y < 10; ++y)
        for (unsigned x = 0; x < 12; ++x)
            ASSERT_EQ(b.data[y * 12 + x], index(x, y)) << x << "," << y;

    // The same source is read a second time, so ReadGifToDib must not depend on where DecodeGif
    // stopped.
    Bytes dib;
    ASSERT_TRUE(ReadGifToDib(src, dib));
    // In blue, green, red order these are pure red, pure green, pure blue and a dark grey, so a
    // swap of red and blue would show in entries 0 and 2.
    const std::uint8_t expected_table[4][4] = {
        {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {9, 9, 9, 0}};
    EXPECT_EQ(std::memcmp(dib.data() + 40, expected_table, 16), 0) << "blue, green, red, 0";
    // Entry 4 is the first one after the four-colour table; this is its red byte, at offset 58.
    EXPECT_EQ(dib[40 + 4 * 4 + 2], 0) << "entries past the table stay black";
    const std::uint8_t* bits = dib.data() + 1064;
    for (unsigned y = 0; y < 10; ++y)
        for (unsigned x = 0; x < 12; ++x)
            ASSERT_EQ(bits[(9 - y) * 12 + x], index(x, y)) << "display row " << y;
}

TEST(GifReader, DamagedFilesAreRefused) {
    Bytes grey = read_file(fixture("grey87.gif"));
    // Needs a fixture of at least 600 bytes, or the end iterator would lie outside the vector. The
    // cut falls inside the image data.
    Bytes cut(grey.begin(), grey.begin() + 600);
    Bytes wrong_record = read_file(fixture("grey89i.gif"));
    // The changed byte stands where the next record would start, after the image, so complete
    // pixels alone do not make a file acceptable.
    wrong_record.back() = 0x42; // neither a record nor the end
    Bytes no_signature = grey;
    no_signature[0] = 'X';
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"image wider than its screen", read_file(fixture("outside.gif"))},
        {"data cut short", cut},
        {"unknown record byte", wrong_record},
        {"no GIF signature", no_signature},
        {"empty", {}},
    };
    // Both entry points must refuse each file, and a refused file must leave the bitmap empty, so
    // a caller never sees a half-built one.
    for (const auto& c : cases) {
        MemorySource src(c.bytes);
        PixelBlock b;
        Bytes dib;
        EXPECT_FALSE(DecodeGif(src, b)) << c.what;
        EXPECT_FALSE(ReadGifToDib(src, dib)) << c.what;
        EXPECT_TRUE(dib.empty()) << c.what;
    }
}

TEST(GifReader, SizeBitsAndToothDigits) {
    Bytes no_screen_width = read_file(fixture("grey89i.gif"));
    // The screen width is the little-endian pair of bytes after the six signature characters.
    no_screen_width[6] = no_screen_width[7] = 0;
    Bytes tiny87 = read_file(fixture("placed.gif")); // 47 bytes: the digits are inside the image
    const struct {
        const char* what;
        Bytes bytes;
        unsigned width, height, bits;
        bool gif87a;
        // Null means the digits are not compared: in the tiny file those positions hold image
        // data, so their value says nothing.
        const char* tooth;
    } cases[] = {
        {"GIF87a keeps its digits at the end", read_file(fixture("grey87.gif")), 24, 10, 8, true,
         "36"},
        {"GIF89a has none", read_file(fixture("grey89i.gif")), 16, 11, 8, false, "  "},
        {"a screen width of 0 gives the image's", no_screen_width, 16, 11, 8, false, "  "},
        {"a local table's depth", tiny87, 12, 10, 2, true, nullptr},
    };
    for (const auto& c : cases) {
        MemorySource src(c.bytes);
        GifSize s;
        ASSERT_TRUE(ReadGifSize(src, s)) << c.what;
        EXPECT_EQ(s.width, c.width) << c.what;
        EXPECT_EQ(s.height, c.height) << c.what;
        EXPECT_EQ(s.bits, c.bits) << c.what;
        EXPECT_EQ(s.gif87a, c.gif87a) << c.what;
        // The length is given explicitly so that the comparison takes exactly two characters and
        // does not rely on a terminator.
        if (c.tooth) EXPECT_EQ(std::string(s.tooth, 2), c.tooth) << c.what;
    }
    // A complete but imageless file: signature, a screen of 1 by 1, three zero bytes (so no global
    // table), then the trailer 0x3B.
    Bytes no_image = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    MemorySource src(no_image);
    GifSize s;
    EXPECT_FALSE(ReadGifSize(src, s)) << "the records end before any image";
}

// ---------------------------------------------------------------------------
// PCX
// ---------------------------------------------------------------------------

TEST(PcxReader, RowDecoding) {
    // A byte with its two top bits set starts a run, its low six bits are the length and the next
    // byte is the value: 0xC3 0x80 is three times 0x80. In the cut run, 0xC5 asks for five but
    // only two places are left; both run bytes still count as consumed, and 0x07 stays for the
    // next row.
    const struct {
        const char* what;
        Bytes in;
        std::size_t n;
        Bytes out;
        std::size_t consumed;
    } cases[] = {
        {"run of three", {0xC3, 0x80}, 3, {0x80, 0x80, 0x80}, 2},
        {"plain byte", {0x7F}, 1, {0x7F}, 1},
        {"run of none takes its value byte", {0xC0, 0x55, 0x01}, 1, {0x01}, 3},
        {"run cut at the row's end", {0x01, 0x02, 0xC5, 0x09, 0x07}, 4, {1, 2, 9, 9}, 4},
        {"run byte without its value", {0x05, 0xC3}, 3, {0x05, 0xEE, 0xEE}, 2},
        {"data ends inside the row", {0x01}, 3, {0x01, 0xEE, 0xEE}, 1},
    };
    for (const auto& c : cases) {
        // The 0xEE filling makes output that the decoder did not write recognisable when the input
        // ends early.
        Bytes out(c.n, 0xEE);
        EXPECT_EQ(DecodePcxRow(c.in, out), c.consumed) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(PcxReader, HeaderChecks) {
    // Builds a header in which only the fields under test are set and the rest is zero. The 16-bit
    // values are copied in the host's byte order, which matches the little-endian PCX format only
    // on a little-endian machine.
    auto header = [](std::uint8_t maker, std::uint8_t version, std::uint8_t bits,
                     std::uint8_t planes, std::int16_t ymin, std::int16_t ymax, std::int16_t bpl) {
        std::array<std::uint8_t, 128> h{};
        h[0] = maker;
        h[1] = version;
        h[3] = bits;
        h[65] = planes;
        std::memcpy(&h[6], &ymin, 2);
        std::memcpy(&h[10], &ymax, 2);
        std::memcpy(&h[66], &bpl, 2);
        h[115] = '1';
        h[116] = '4';
        return h;
    };
    // Both Y limits belong to the image, so the height is Ymax - Ymin + 1: 14 - 5 + 1 = 10 in the
    // second case. Refused headers have height 0 here only as a filler; it is not compared.
    const struct {
        const char* what;
        std::array<std::uint8_t, 128> bytes;
        bool accepted;
        unsigned height;
    } cases[] = {
        {"8 bits", header(10, 5, 8, 1, 0, 199, 150), true, 200},
        {"1 bit with 8 planes", header(10, 5, 1, 8, 5, 14, 64), true, 10},
        {"version 3", header(10, 3, 8, 1, 0, 9, 64), false, 0},
        {"not ZSoft", header(11, 5, 8, 1, 0, 9, 64), false, 0},
        {"4 bits", header(10, 5, 4, 1, 0, 9, 64), false, 0},
        {"1 bit with 4 planes", header(10, 5, 1, 4, 0, 9, 64), false, 0},
        {"Ymax below Ymin", header(10, 5, 8, 1, 9, 3, 64), false, 0},
        {"no bytes per line", header(10, 5, 8, 1, 0, 9, 0), false, 0},
    };
    for (const auto& c : cases) {
        PcxHeader h;
        ASSERT_EQ(ReadPcxHeader(c.bytes, h), c.accepted) << c.what;
        if (!c.accepted) continue;
        EXPECT_EQ(h.height, c.height) << c.what;
        EXPECT_EQ(std::string(h.tooth, 2), "14") << c.what;
    }
    PcxHeader h;
    ASSERT_TRUE(ReadPcxHeader(header(10, 5, 8, 1, 0, 199, 150), h));
    // The ten extra columns are split evenly, which gives the row offset of 5 checked next.
    EXPECT_EQ(h.width(), 160u) << "150 pixels are centred in rows of 160";
    EXPECT_EQ(h.row_offset(), 5u);
    // Other widths stay as they are, and only the stored row is rounded up to a multiple of 4: 66
    // pixels take 68 bytes.
    ASSERT_TRUE(ReadPcxHeader(header(10, 5, 8, 1, 0, 9, 66), h));
    EXPECT_EQ(h.width(), 66u);
    EXPECT_EQ(h.row_length(), 68u);
}

// The pixels are the stored values (palette indices), as Pillow reads them.
TEST(PcxReader, ImagesMatchPillow) {
    for (const char* name : {"grey.pcx", "w150.pcx", "wide_rows.pcx"}) {
        const Bytes file = read_file(fixture(name));
        MemorySource src(file);
        PixelBlock b;
        ASSERT_TRUE(ReadPcxImage(src, b)) << name;
        Decoded pil;
        // The skip leaves the whole test, so without Pillow only the first file is checked, and
        // only for being readable.
        if (!pil_indices(fixture(name), pil)) GTEST_SKIP() << "Pillow missing";
        const unsigned offset = pil.width == 150 ? 5 : 0;
        EXPECT_EQ(b.width, pil.width == 150 ? 160u : pil.width) << name;
        ASSERT_EQ(b.height, pil.height) << name;
        // Taken from the block size, because rows can be longer than the visible width: the
        // 30-pixel rows of grey.pcx take 32 bytes.
        const std::size_t row = b.data.size() / b.height;
        for (unsigned y = 0; y < pil.height; ++y) {
            const std::uint8_t* got = b.data.data() + y * row;
            ASSERT_TRUE(std::equal(pil.pixels.begin() + y * pil.width,
                                   pil.pixels.begin() + (y + 1) * pil.width, got + offset))
                << name << " row " << y;
            // For the 150-pixel image, columns 0 to 4 and 155 to 159 are margins; the first and
            // last column of each must be black.
            if (offset) {
                for (unsigned x : {0u, 4u, 155u, 159u}) EXPECT_EQ(got[x], 0) << name << x;
            }
        }
    }
}

// Rows that compress to far less than a line are read to the last one: six
// rows of one value each, all six distinct.
TEST(PcxReader, WellCompressedRowsAreAllRead) {
    const Bytes file = read_file(fixture("wide_rows.pcx"));
    MemorySource src(file);
    PixelBlock b;
    ASSERT_TRUE(ReadPcxImage(src, b));
    ASSERT_EQ(b.width, 800u);
    ASSERT_EQ(b.height, 6u);
    // A row that was skipped, repeated or read from the wrong place would leave fewer than six
    // different values in the set.
    std::set<std::uint8_t> values;
    for (unsigned y = 0; y < 6; ++y) {
        const std::uint8_t* row = b.data.data() + y * 800;
        EXPECT_TRUE(std::all_of(row, row + 800, [&](std::uint8_t v) { return v == row[0]; })) << y;
        values.insert(row[0]);
    }
    EXPECT_EQ(values.size(), 6u);
}

TEST(PcxReader, BitmapIsBottomUpWithAGreyRamp) {
    const Bytes file = read_file(fixture("w150.pcx"));
    MemorySource src(file);
    PixelBlock b;
    Bytes dib;
    ASSERT_TRUE(ReadPcxImage(src, b));
    ASSERT_TRUE(ReadPcxToDib(src, dib));
    const auto& h = header_of(dib);
    EXPECT_EQ(h.biWidth, 160);
    EXPECT_EQ(h.biHeight, 20);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(dib.size(), 1064u + 160 * 20);
    // Equal blue and red values at both ends and in between show a grey ramp, in which the index
    // is the brightness.
    for (int i : {0, 77, 255}) {
        EXPECT_EQ(dib[40 + 4 * i], i);
        EXPECT_EQ(dib[40 + 4 * i + 2], i);
    }
    // Both buffers use rows of 160 bytes, so whole rows can be compared; PCX row 0 is stored as
    // row 19 of the bitmap.
    for (unsigned y = 0; y < 20; ++y)
        ASSERT_EQ(std::memcmp(dib.data() + 1064 + (19 - y) * 160, b.data.data() + y * 160, 160), 0)
            << "PCX row " << y;
}

TEST(PcxReader, DataEndingEarlyLeavesTheRestBlack) {
    const Bytes full = read_file(fixture("grey.pcx"));
    MemorySource whole(full);
    PixelBlock expected;
    ASSERT_TRUE(ReadPcxImage(whole, expected));
    // Cut one byte into the second row.
    Bytes first_row(30);
    // The decoder itself tells how many compressed bytes the first row takes, so the cut follows
    // the fixture's contents. The data starts right after the 128-byte header.
    const std::size_t used =
        DecodePcxRow(std::span(full.data() + 128, full.size() - 128), first_row);
    const Bytes cut(full.begin(), full.begin() + 128 + used + 1);
    MemorySource src(cut);
    PixelBlock b;
    ASSERT_TRUE(ReadPcxImage(src, b));
    const std::size_t row = 32;
    EXPECT_TRUE(std::equal(b.data.begin(), b.data.begin() + 30, expected.data.begin()));
    // The check starts at the third row because the second may have received something from the
    // single byte left to it.
    EXPECT_TRUE(std::all_of(b.data.begin() + 2 * row, b.data.end(), [](auto v) { return v == 0; }));
    const Bytes header_only(full.begin(), full.begin() + 128);
    MemorySource bare(header_only);
    EXPECT_TRUE(ReadPcxImage(bare, b)) << "a header without data is a black image";
    // 100 bytes cannot hold the 128-byte header, so unlike missing pixel data this is an error.
    const Bytes short_header(full.begin(), full.begin() + 100);
    MemorySource broken(short_header);
    EXPECT_FALSE(ReadPcxImage(broken, b));
}

} // namespace
} // namespace radfiles::test
