// Packed bitmaps written as TIFF files: PackBits rows, the bilevel file and
// the radiograph file of an 8-bit bitmap, checked by libtiff's and Pillow's
// readers as well as ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "byte_source.h"
#include "dib_tiff.h"
#include "packbits.h"
#include "packed_dib.h"
#include "radio_readers.h"
#include "support/test_files.h"
#include "tiff_directory.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::le16;
using test::le32;

// In PackBits a control byte n up to 127 announces n + 1 literal bytes, one above 128 repeats the
// next byte 257 - n times, and 128 does nothing. The encoder uses that last one as padding to an
// even length.
TEST(PackBitsRows, HowRowsAreCoded) {
    Bytes hundred(100, 0);
    // 0xB9 is 185, a run of 257 - 185 = 72 zeros; 27 announces the 28 zeros left as literals. That
    // makes 31 bytes, so 0x80 is added.
    Bytes expected_hundred = {0xB9, 0x00, 27};
    expected_hundred.insert(expected_hundred.end(), 28, 0);
    expected_hundred.push_back(0x80);
    // Seventy different bytes place the nines exactly at the limit for runs.
    Bytes run_at_70(70, 0);
    for (std::size_t i = 0; i < 70; ++i) run_at_70[i] = static_cast<std::uint8_t>(i);
    run_at_70.push_back(9);
    run_at_70.push_back(9); // positions 70 and 71: the last run allowed
    run_at_70.push_back(9); // position 72: a literal
    Bytes expected_70 = {69};
    expected_70.insert(expected_70.end(), run_at_70.begin(), run_at_70.begin() + 70);
    // 0xFF repeats the 9 twice, then 0 announces one literal 9. With the 71 bytes before them that
    // is 75, padded to 76.
    expected_70.insert(expected_70.end(), {0xFF, 9, 0, 9, 0x80});
    const struct {
        const char* what;
        Bytes row, code;
    } cases[] = {
        {"ten zeros", Bytes(10, 0), {0xF7, 0x00}},
        {"three different bytes", {1, 2, 3}, {0x02, 1, 2, 3}},
        {"two different bytes, padded", {1, 2}, {0x01, 1, 2, 0x80}},
        {"a run of 72, then 28 literals", hundred, expected_hundred},
        {"a run ending at position 71", run_at_70, expected_70},
    };
    for (const auto& c : cases) {
        Bytes out;
        PackBitsEncodeRow(c.row, out);
        EXPECT_EQ(out, c.code) << c.what;
    }
}

// Any row codes to an even count that decodes back to the row.
TEST(PackBitsRows, RowsDecodeBack) {
    std::mt19937 rng(7);
    for (int n = 0; n < 300; ++n) {
        // Lengths run from 1 to 200, on both sides of the 72 bytes where runs end.
        Bytes row(1 + rng() % 200);
        // About half the bytes come out zero (1/3 + 2/3 x 1/4), so runs and literals mix often.
        for (auto& b : row) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng() % 4);
        Bytes code;
        PackBitsEncodeRow(row, code);
        ASSERT_EQ(code.size() % 2, 0u);
        MemorySource src(code);
        SourceCursor cursor(src);
        Bytes back(row.size());
        ASSERT_EQ(ReadPackBitsRow(cursor, back, kCompressionPackBits, 1), row.size());
        ASSERT_EQ(back, row) << n;
    }
}

TEST(DibTiff, DotsPerInch) {
    // 3937 x 0.0254 is 99.9998, so the conversion must round; cutting off would give 99.
    EXPECT_EQ(DotsPerInch(3937), 100u);
    EXPECT_EQ(DotsPerInch(11811), 300u);
    EXPECT_EQ(DotsPerInch(0), 0u);
    EXPECT_EQ(DotsPerInch(-3937), 0u);
    // This value has no positive counterpart in 32 bits, so it must be caught before any negation.
    EXPECT_EQ(DotsPerInch(INT32_MIN), 0u);
}

// Builds a packed bitmap from value(x, y), with y counted from the image's top row whatever the
// storage order. For 1-bit images x counts bytes of eight pixels, not pixels.
Bytes bitmap(unsigned w, int h, unsigned bits, auto value) {
    BITMAPINFOHEADER hdr = packed_dib::make_header(static_cast<std::int32_t>(w), h, bits);
    // The two resolutions differ, 100 and 300 dots per inch, so swapped axes show in the files.
    hdr.biXPelsPerMeter = 3937;
    hdr.biYPelsPerMeter = 11811;
    Bytes dib(packed_dib::total_size(hdr), 0);
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    const std::size_t stride = packed_dib::row_stride(w, bits);
    const unsigned rows = static_cast<unsigned>(h < 0 ? -h : h);
    std::uint8_t* px = dib.data() + packed_dib::bits_offset(hdr);
    for (unsigned y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first: of 5 rows, y = 0 goes to stored row 4.
        const unsigned stored = h > 0 ? rows - 1 - y : y;
        for (unsigned x = 0; x < (bits == 1 ? (w + 7) / 8 : w); ++x)
            px[stored * stride + x] = value(x, y);
    }
    return dib;
}

// The reference points into the bitmap's own bytes, so it is valid only while that vector lives
// and keeps its storage.
const BITMAPINFOHEADER& header_of(const Bytes& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

TEST(DibTiff, BilevelFile) {
    auto bits = [](unsigned x, unsigned y) {
        return static_cast<std::uint8_t>(0x5A ^ (x * 37 + y));
    };
    const Bytes dib = bitmap(70, 5, 1, bits);
    Bytes f;
    ASSERT_TRUE(BuildBilevelTiff(header_of(dib), DibRowsOf(header_of(dib), dib), f));
    // The directory comes after the strip, which starts at byte 8, so its place depends on how
    // well the rows coded.
    const std::uint32_t P = le32(f, 4);
    ASSERT_EQ(le16(f, P), 9);
    const std::uint16_t tags[9] = {254, 256, 257, 258, 259, 262, 273, 282, 283};
    // 2 bytes of count, nine entries of 12 and a 4-byte link make 114, where the two resolutions
    // follow at 8 bytes each and end the file at P + 130. 32773 is PackBits.
    const std::uint32_t values[9] = {0, 70, 5, 1, 32773, 1, 8, P + 114, P + 122};
    for (unsigned i = 0; i < 9; ++i) {
        EXPECT_EQ(le16(f, P + 2 + 12 * i), tags[i]);
        EXPECT_EQ(le32(f, P + 2 + 12 * i + 8), values[i]) << tags[i];
    }
    EXPECT_EQ(le32(f, P + 114), 100u);
    EXPECT_EQ(le32(f, P + 122), 300u);
    EXPECT_EQ(f.size(), P + 130u);

    const auto path = test::scratch_folder("bilevel") / "b.tif";
    test::write_file(path, f);
    EXPECT_TRUE(test::TiffinfoReads(path));
    test::Decoded d;
    if (!test::pil_decode(path, d)) GTEST_SKIP() << "Pillow missing";
    ASSERT_EQ(d.width, 70u);
    ASSERT_EQ(d.height, 5u);
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 70; ++x) {
            // The leftmost pixel is the top bit: x = 9 is in byte 1, shifted right by 6.
            const bool set = (bits(x / 8, y) >> (7 - x % 8)) & 1;
            ASSERT_EQ(d.pixels[y * 70 + x], set ? 255 : 0)
                << "bit 0 is black, at " << x << "," << y;
        }
}

TEST(DibTiff, GreyRadiographStrips) {
    const struct {
        unsigned w, h, rows_per_strip, strips;
    } cases[] = {{640, 480, 12, 40}, {640, 481, 25, 20}, {100, 50, 50, 1}, {638, 30, 12, 3}};
    // The strip count rounds up: 481 rows in strips of 25 make 19 full strips and one of 6 rows,
    // 20 in all. The width of 638 also tests rows that need padding.
    for (const auto& c : cases) {
        const Bytes dib = bitmap(c.w, static_cast<int>(c.h), 8, [](unsigned x, unsigned y) {
            return static_cast<std::uint8_t>(x * 3 + y);
        });
        const RadioInfo r = DefaultDibRecord(header_of(dib));
        Bytes f;
        ASSERT_TRUE(
            BuildGreyDibRadio("C:\\D.TIF", header_of(dib), DibRowsOf(header_of(dib), dib), r, f));
        MemorySource src(f);
        TiffReadFields fields;
        ASSERT_TRUE(ReadTiffDirectory(src, fields, false));
        EXPECT_EQ(fields.width, c.w);
        EXPECT_EQ(fields.rows_per_strip, c.rows_per_strip) << c.w << "x" << c.h;
        EXPECT_EQ(fields.strip_count, c.strips) << c.w << "x" << c.h;
        PixelBlock b;
        ASSERT_TRUE(ReadMainRadio(src, b, nullptr));
        bool same = true;
        for (unsigned y = 0; y < c.h; ++y)
            for (unsigned x = 0; x < c.w; ++x)
                same = same && b.data[y * b.width + x] == static_cast<std::uint8_t>(x * 3 + y);
        EXPECT_TRUE(same) << c.w << "x" << c.h;
    }
}

// The record fields, the Make record "C-I" and the thumbnail directory of
// five entries.
TEST(DibTiff, GreyRadiographRecordsAndThumbnail) {
    // Each pixel holds its row number, so a thumbnail row tells which image row it came from.
    const Bytes dib =
        bitmap(100, 50, 8, [](unsigned, unsigned y) { return static_cast<std::uint8_t>(y); });
    const std::string path = "C:\\X\\W.TIF";
    const unsigned L = static_cast<unsigned>(path.size());
    Bytes f;
    ASSERT_TRUE(BuildGreyDibRadio(path, header_of(dib), DibRowsOf(header_of(dib), dib),
                                  DefaultDibRecord(header_of(dib)), f));
    // The resolutions take bytes 254 to 269, so the path starts at 270. It has 10 characters,
    // which puts the Model record at 280 and the Make record at 312.
    EXPECT_EQ(le32(f, 254), 100u);
    EXPECT_EQ(le32(f, 262), 300u);
    EXPECT_EQ(std::string(f.begin() + 270, f.begin() + 270 + L), path);
    const Bytes model(f.begin() + 270 + L, f.begin() + 302 + L);
    Bytes expected_model(32, ' ');
    // Two zero bytes stand where the tooth digits go, and thirty spaces fill the empty texts.
    expected_model[0] = expected_model[1] = 0;
    EXPECT_EQ(model, expected_model);
    EXPECT_EQ(Bytes(f.begin() + 302 + L, f.begin() + 311 + L),
              (Bytes{'C', '-', 'I', 100, 0, 0, 0, 0, 0}));
    const std::uint32_t P = le32(f, 250);
    ASSERT_EQ(le16(f, P), 5);
    EXPECT_EQ(le32(f, P + 2 + 12 + 8), 100u) << "wider than high: 100 x 80";
    EXPECT_EQ(le32(f, P + 2 + 24 + 8), 80u);
    // 2 + 5 x 12 + 4 = 66 bytes of directory, followed directly by 100 x 80 = 8,000 uncoded
    // pixels.
    EXPECT_EQ(le32(f, P + 2 + 48 + 8), P + 66);
    ASSERT_EQ(f.size(), P + 66 + 8000u);
    // A flat image is stretched over the height: the first row is the
    // image's top row, the last its bottom row.
    EXPECT_EQ(f[P + 66], 0);
    EXPECT_EQ(f[P + 66 + 79 * 100], 49);

    // A tall one keeps its middle band: 80 x 400 gives rows 150 to 249.
    const Bytes tall =
        bitmap(80, 400, 8, [](unsigned, unsigned y) { return static_cast<std::uint8_t>(y); });
    ASSERT_TRUE(BuildGreyDibRadio(path, header_of(tall), DibRowsOf(header_of(tall), tall),
                                  DefaultDibRecord(header_of(tall)), f));
    const std::uint32_t Q = le32(f, 250);
    // The band starts at (400 - 100) / 2 = 150 and ends at 249, below 256, so no row number has
    // wrapped round in its byte.
    for (unsigned j = 0; j < 100; ++j) ASSERT_EQ(f[Q + 66 + j * 80], 150 + j) << j;
}

TEST(DibTiff, OtherReadersDecodeTheGreyRadiograph) {
    // Rows of 638 pixels are stored 640 bytes apart, so a reader that took the padding for pixels
    // would fail the width check or shift the rows.
    const Bytes dib =
        bitmap(638, 97, 8, [](unsigned x, unsigned y) { return static_cast<std::uint8_t>(x ^ y); });
    Bytes f;
    ASSERT_TRUE(BuildGreyDibRadio("C:\\G.TIF", header_of(dib), DibRowsOf(header_of(dib), dib),
                                  DefaultDibRecord(header_of(dib)), f));
    const auto path = test::scratch_folder("grey-dib") / "g.tif";
    test::write_file(path, f);
    EXPECT_TRUE(test::TiffinfoReads(path));
    test::Decoded d;
    // Skips only the pixel comparison; the tiffinfo check has already run.
    if (!test::pil_decode(path, d)) GTEST_SKIP() << "Pillow missing";
    ASSERT_EQ(d.width, 638u);
    ASSERT_EQ(d.height, 97u);
    for (unsigned y = 0; y < 97; ++y)
        for (unsigned x = 0; x < 638; ++x)
            ASSERT_EQ(d.pixels[y * 638 + x], static_cast<std::uint8_t>(x ^ y));
}

} // namespace
} // namespace radfiles
