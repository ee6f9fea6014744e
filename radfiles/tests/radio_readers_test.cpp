/*
 * Builds radiograph and TIFF files in memory, reads them back through the main and small image
 * readers and compares the pixels. Most files come from the project's own writer or from
 * TiffBuilder, which can also state sizes that contradict the strips; the last test uses files
 * rewritten by tiffcp. The helpers wrap each file in a source and cut the resulting block to its
 * visible rows, since a block may hold more. JPEG strips are answered by a fake reader whose
 * result each step of the test sets beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image_ops.h"
#include "radio_readers.h"
#include "radio_tiff.h"
#include "support/test_files.h"
#include "support/tiff_builder.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::TiffBuilder;

// The extra 7 per row keeps rows distinguishable: with a stride of 8, row 0 starts with 0 and row
// 1 with 104 + 7 = 111.
Bytes pattern(unsigned stride, unsigned height, unsigned seed = 0) {
    Bytes p(std::size_t(stride) * height);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<std::uint8_t>((i * 13 + seed + i / stride * 7) % 251);
    return p;
}

// px must hold complete padded rows, stride times height bytes. A failed build is reported with
// EXPECT, because ASSERT can only be used in functions that return void, so the caller still gets
// whatever is in f.
Bytes radiograph(unsigned width, unsigned height, const Bytes& px, std::uint8_t flags = 0) {
    RadioTiffSource src;
    src.document_name = "C:\\R\\001.TIF";
    src.pixels = px;
    src.width = width;
    src.height = height;
    RadioInfo info{};
    info.display_flags = flags;
    src.make = MakeRadioMakeRecord(info, true);
    Bytes f;
    EXPECT_TRUE(BuildRadioTiff(src, f));
    return f;
}

bool main_radio(const Bytes& file, PixelBlock& out, JpegStripReader* jpeg = nullptr) {
    MemorySource src(file);
    return ReadMainRadio(src, out, jpeg);
}
bool small_radio(const Bytes& file, PixelBlock& out) {
    MemorySource src(file);
    return ReadSmallRadio(src, out);
}

// Drops the rows that a block may hold beyond its height, so comparisons cover the image alone.
Bytes rows_of(const PixelBlock& b) {
    return Bytes(b.pixels.begin(), b.pixels.begin() + std::size_t(b.width) * b.height);
}

TEST(ReadMainRadio, ReadsBackWhatWasWritten) {
    struct Case {
        unsigned width, height;
    };
    // Single strips (with horizontal differencing too), many strips, a
    // padded width, a large image.
    for (Case c : {Case{64, 64}, Case{100, 80}, Case{640, 480}, Case{638, 481}, Case{1600, 1200},
                   Case{3, 1}}) {
        // The reader reports the padded width, so widths 638 and 3 come back as 640 and 4, and the
        // padding bytes are compared as well.
        const unsigned stride = stride_of(c.width);
        Bytes px = pattern(stride, c.height);
        PixelBlock b;
        ASSERT_TRUE(main_radio(radiograph(c.width, c.height, px), b)) << c.width;
        EXPECT_EQ(b.width, stride);
        EXPECT_EQ(b.height, c.height);
        EXPECT_TRUE(rows_of(b) == px) << c.width << "x" << c.height;
    }
}

TEST(ReadMainRadio, HalfTurnFlagTurnsTheImage) {
    Bytes px = pattern(8, 6);
    PixelBlock b;
    ASSERT_TRUE(main_radio(radiograph(8, 6, px, 0x04), b));
    // Reversing the whole buffer is a half turn only because a width of 8 needs no padding;
    // padding would otherwise move to the start of each row.
    Bytes turned(px.rbegin(), px.rend());
    EXPECT_EQ(rows_of(b), turned);
}

TEST(ReadMainRadio, SmallSensorImagesAreStretched) {
    struct Case {
        unsigned width;
        bool stretched;
    };
    for (Case c : {Case{80, true}, Case{160, true}, Case{512, false}}) {
        const unsigned h = 100;
        Bytes px(std::size_t(c.width) * h, 60);
        px[50 * c.width + c.width / 2] = 120; // the brightest pixel, in the centre
        // Brighter than the centre pixel, yet it must not count as the maximum; otherwise the
        // centre would not reach 255.
        px[c.width * 99] = 200;               // in the margin
        PixelBlock b;
        ASSERT_TRUE(main_radio(radiograph(c.width, h, px), b));
        if (c.stretched) {
            // The scale is 255 / 120: the centre's 120 becomes 255, the background's 60 becomes
            // 127.5, cut to 127, and the margin's 200 would become 425 and is held at 255.
            EXPECT_EQ(b.pixels[50 * c.width + c.width / 2], 255);
            EXPECT_EQ(b.pixels[c.width * 99], 255) << "capped";
            EXPECT_EQ(b.pixels[c.width * 10], 127);
            EXPECT_EQ(b.pixels[0], 0) << "first two rows cleared";
            EXPECT_EQ(b.pixels[2 * c.width - 1], 0);
        } else {
            EXPECT_TRUE(rows_of(b) == px);
        }
    }
}

TEST(ReadMainRadio, RefusesColourAndDamagedFiles) {
    // Tags 256 and 257 are width and height, and 262 is the colour meaning: 2 for RGB, 6 for
    // YCbCr. The strip has the full 4 * 4 * 3 = 48 bytes, so the colour type is the reason for
    // refusal, not missing data.
    const Bytes rgb =
        TiffBuilder().shortv(256, 4).shortv(257, 4).shortv(262, 2).strips({Bytes(48)}).build();
    const Bytes ycbcr =
        TiffBuilder().shortv(256, 4).shortv(257, 4).shortv(262, 6).strips({Bytes(48)}).build();
    Bytes cut = radiograph(640, 480, pattern(640, 480));
    cut.resize(2000); // the strips run past the end
    PixelBlock b;
    EXPECT_FALSE(main_radio(rgb, b));
    EXPECT_FALSE(main_radio(ycbcr, b));
    EXPECT_FALSE(main_radio(cut, b));
    EXPECT_FALSE(main_radio(Bytes{'I', 'I', 42, 0}, b));
}

TEST(ReadMainRadio, StripsThatDisagreeWithTheHeightStayInTheBlock) {
    // Claimed: 4 rows per strip, 2 strips, height 20. Rows past the strips
    // stay black; no row is written outside the block.
    Bytes s1(4 * 8, 1), s2(4 * 8, 2);
    Bytes few =
        TiffBuilder().shortv(256, 8).shortv(257, 20).shortv(278, 4).strips({s1, s2}).build();
    PixelBlock b;
    ASSERT_TRUE(main_radio(few, b));
    // The strips fill rows 0 to 3 and 4 to 7, so offset 32 is the first byte of the second strip
    // and offset 64 the first row without data.
    EXPECT_EQ(b.pixels[0], 1);
    EXPECT_EQ(b.pixels[4 * 8], 2);
    EXPECT_EQ(b.pixels[8 * 8], 0);
    // Claimed: 10 rows per strip, 3 strips, height 5: strips beyond the
    // height land in the block's extra rows.
    Bytes many = TiffBuilder()
                     .shortv(256, 8)
                     .shortv(257, 5)
                     .shortv(278, 10)
                     .strips({Bytes(80, 3), Bytes(80, 4), Bytes(80, 5)})
                     .build();
    ASSERT_TRUE(main_radio(many, b));
    EXPECT_EQ(b.height, 5u);
    // The first strip alone covers all five visible rows, so neither 4 nor 5 may appear in them.
    EXPECT_EQ(rows_of(b), Bytes(40, 3));
}

// Stands in for the JPEG library: it returns the outcome and image set by the test and remembers
// the position asked for. Both calls behave alike, so the test does not depend on which one the
// reader chooses.
class FakeJpeg : public JpegStripReader {
  public:
    Outcome outcome = Outcome::Unbound;
    Bytes image;
    std::uint64_t asked_at = 0;
    Outcome read_pixels(std::uint64_t position, std::vector<std::uint8_t>& block) override {
        asked_at = position;
        // The block is replaced whatever the outcome, even by an empty image. The reader must
        // therefore cope with a block of a different size than it expects.
        block = image;
        return outcome;
    }
    Outcome read_rows(std::uint64_t position, std::uint32_t, std::uint32_t,
                      std::vector<std::uint8_t>& block) override {
        asked_at = position;
        block = image;
        return outcome;
    }
};

TEST(ReadMainRadio, JpegStripsGoToTheOutsideLibrary) {
    // Compression 6 in tag 259 is the old JPEG form, and tag 513 holds the offset of its data. An
    // offset of 1234 is told apart from the strip's own position.
    const Bytes file = TiffBuilder()
                           .shortv(256, 8)
                           .shortv(257, 4)
                           .shortv(259, 6)
                           .longv(513, 1234)
                           .strips({Bytes(10)})
                           .build();
    FakeJpeg jpeg;
    PixelBlock b;
    ASSERT_TRUE(main_radio(file, b, &jpeg)) << "no library: the block stays black";
    EXPECT_EQ(rows_of(b), Bytes(32, 0));
    EXPECT_EQ(jpeg.asked_at, 1234u) << "read at the JPEG data offset";
    jpeg.outcome = JpegStripReader::Outcome::Failed;
    EXPECT_FALSE(main_radio(file, b, &jpeg));
    jpeg.outcome = JpegStripReader::Outcome::Image;
    jpeg.image = Bytes(20, 7); // shorter than the image: the rest stays black
    ASSERT_TRUE(main_radio(file, b, &jpeg));
    // Twenty bytes fill two rows of 8 and half of the third, so index 19 is the last one supplied
    // and 20 the first black one.
    EXPECT_EQ(b.pixels[19], 7);
    EXPECT_EQ(b.pixels[20], 0);
}

TEST(ReadSmallRadio, ThumbnailOfTheSecondDirectory) {
    for (auto [w, h] : {std::pair{640u, 480u}, std::pair{480u, 640u}}) {
        Bytes px = pattern(w, h);
        PixelBlock b;
        ASSERT_TRUE(small_radio(radiograph(w, h, px), b));
        ThumbSize ts = SmallRadioSize(w, h);
        Bytes expected(ts.width * ts.height);
        // The expected thumbnail comes from the same scaling function the project provides, so
        // this checks storing and reading it, not the scaling itself. Height is passed before
        // width here.
        MakeSmallRadio(px, h, w, expected, ts);
        EXPECT_EQ(b.width, ts.width);
        EXPECT_EQ(b.height, ts.height);
        if (ts.width == 80) {
            // 80 pixels wide in one strip: stretched like a sensor image.
            BrightnessStretch(expected, 80, 80, 100, 5, 4);
        }
        EXPECT_EQ(rows_of(b), expected);
    }
}

// An odd height rounds up: 199 rows give 100, and the last of them, row 99, is taken from source
// row 198, the final one.
TEST(ReadSmallRadio, SingleDirectory160x199IsHalved) {
    Bytes px(160 * 199);
    for (unsigned y = 0; y < 199; ++y)
        for (unsigned x = 0; x < 160; ++x)
            px[y * 160 + x] = static_cast<std::uint8_t>((x + y) % 128);
    const Bytes file =
        TiffBuilder().shortv(256, 160).shortv(257, 199).shortv(262, 1).strips({px}).build();
    PixelBlock b;
    ASSERT_TRUE(small_radio(file, b));
    EXPECT_EQ(b.width, 80u);
    EXPECT_EQ(b.height, 100u);
    Bytes half(80 * 100);
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 80; ++x) half[y * 80 + x] = px[(2 * y) * 160 + 2 * x];
    // The stretch is applied after halving, to the 80 by 100 result; doing it first would work on
    // a different set of pixels.
    BrightnessStretch(half, 80, 80, 100, 5, 4);
    EXPECT_EQ(rows_of(b), half);
}

TEST(ReadSmallRadio, RefusesEmptyAndYCbCrImages) {
    PixelBlock b;
    EXPECT_FALSE(small_radio(TiffBuilder().shortv(256, 0).shortv(257, 5).build(), b));
    EXPECT_FALSE(
        small_radio(TiffBuilder().shortv(256, 5).shortv(257, 5).shortv(262, 6).build(), b));
}

// Grey TIFF files of other writers, made with Pillow and rewritten by
// tiffcp, read as Pillow reads them.
TEST(ReadMainRadio, ForeignFilesMatchPillow) {
    const std::string python = test::python_with_pil();
    if (python.empty() || !test::have_program("tiffcp")) GTEST_SKIP() << "Pillow or tiffcp missing";
    const auto dir = test::scratch_folder("main-radio-foreign");
    const auto base = dir / "base.tif";
    ASSERT_EQ(
        test::run({python, test::pil_tool().string(), "make", base.string(), "L", "203", "77"})
            .status,
        0);
    // lzw:2 adds horizontal differencing, -r sets the rows per strip and -B writes big-endian
    // files. The PackBits variant has to begin with -c, because the check below looks for the
    // method's name in v[1].
    const std::vector<std::vector<std::string>> variants = {
        {"-c", "none"},
        {"-c", "lzw"},
        {"-c", "lzw:2", "-r", "9"},
        {"-c", "packbits", "-r", "5"},
        {"-B", "-c", "lzw:2", "-r", "16"},
        {"-B", "-c", "none", "-r", "3"},
    };
    int i = 0;
    for (const auto& v : variants) {
        const auto path = dir / ("v" + std::to_string(i++) + ".tif");
        std::vector<std::string> argv = {"tiffcp"};
        argv.insert(argv.end(), v.begin(), v.end());
        argv.push_back(base.string());
        argv.push_back(path.string());
        ASSERT_EQ(test::run(argv).status, 0);
        test::Decoded d;
        ASSERT_TRUE(test::pil_decode(path, d));
        PixelBlock b;
        ASSERT_TRUE(main_radio(test::read_file(path), b)) << v[1];
        ASSERT_EQ(b.width, 204u);
        // Rows of 203 pixels are padded to 204, so the last byte of each is dropped before the
        // comparison with Pillow's unpadded pixels.
        Bytes unpadded;
        for (unsigned y = 0; y < 77; ++y)
            unpadded.insert(unpadded.end(), b.pixels.begin() + y * 204,
                            b.pixels.begin() + y * 204 + 203);
        // Reading succeeds for this method, but the image stays black, so a true result alone does
        // not show that pixels were decoded.
        if (v[1] == "packbits") {
            EXPECT_EQ(unpadded, Bytes(203 * 77, 0)) << "PackBits radiographs are not read";
        } else {
            EXPECT_TRUE(unpadded == d.pixels) << v[0] << " " << v[1];
        }
    }
}

} // namespace
} // namespace radfiles
