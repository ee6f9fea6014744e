// JPEG radiographs in memory: the information read under the TIFF files'
// rules, the readers' pixel blocks, and other programs reading our files.
#include <gtest/gtest.h>

#include <cstring>

#include "archive_stub.h"
#include "jpeg_radio.h"
#include "radio_tiff.h"
#include "support/test_files.h"
#include "win/bitmap_types.h"

namespace zwjpeg {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Without a segment the plain encoder writes a JPEG as another program would; with one, the file
// carries our information and dpi in both directions. Pixel values stay between 60 and 179.
Bytes grey_jpeg(unsigned w, unsigned h, const RadioSegment* segment, std::uint32_t dpi = 0) {
    Bytes rows(std::size_t(w) * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            rows[y * w + x] = static_cast<std::uint8_t>(60 + (x + 2 * y) % 120);
    Bytes out;
    const EncodeSource src{rows.data(), static_cast<std::ptrdiff_t>(w), w, h, PixelLayout::Grey};
    if (segment) {
        EXPECT_TRUE(BuildRadioJpeg(src, *segment, dpi, dpi, out));
    } else {
        EXPECT_TRUE(Encode(src, {}, out));
    }
    return out;
}

// The head fills make[0] and make[1], which the reader uses to tell a radiograph ("C-") from a
// stub ("AR"). The tests pass two letters, so make[2] becomes 0x84.
RadioSegment segment_with_make(const char* head, std::uint8_t flags) {
    RadioSegment s;
    std::memcpy(s.make.data(), head, std::strlen(head));
    s.make[2] |= 0x80 | 4; // orientation 4
    s.make[3] = 150;       // gamma
    s.make[7] = flags;
    s.make[8] = 42;
    // The literal is exactly 32 characters: 2 for the tooth and two texts of 15, padded with
    // spaces. The record therefore holds no terminating zero.
    std::memcpy(s.model.data(), "26left side      right side     ", 32);
    return s;
}

// The reader refuses a record that has not been signed, so each test that expects a result starts
// from this one.
RadioInfo signed_record() {
    RadioInfo r{};
    radio_info::sign(r);
    r.image_marker = radio_info::kBitmapMarker;
    return r;
}

TEST(JpegRadio, InformationUnderTheTiffRules) {
    // Drawings: one object of 24 bytes, its flag bit set.
    Bytes object(24, 0x11);
    const std::uint32_t size = 24;
    // An object begins with its own size in bytes, here 24, which must agree with the length of
    // the span.
    std::memcpy(object.data(), &size, 4);
    // Replaces the filler 0x11 with the flag bit alone, so once the reader clears the bit the
    // whole byte is 0.
    object[17] = 0x80;
    const std::span<const std::uint8_t> objects[] = {object};
    RadioSegment with_drawings = segment_with_make("C-", 0x10);
    radfiles::AppendFreeDrawBlock(with_drawings.drawings, 1, objects);
    const struct {
        const char* what;
        unsigned w, h;
        RadioSegment segment;
        std::uint8_t kind;
        std::uint16_t height;
        std::uint32_t archived;
        std::int16_t gamma;
    } cases[] = {
        {"radiograph", 512, 479, with_drawings, 3, 480, 0, 150},
        {"stub", 80, 100, segment_with_make("AR", 0x10), 0, 100, 1, 100},
        {"foreign JPEG", 160, 20, RadioSegment{}, 1, 20, 0, 100},
    };
    for (const auto& c : cases) {
        // A default segment has an all-zero Make record; that case stands for a file without any
        // segment of ours, so none is written.
        const bool foreign = c.segment.make[0] == 0;
        const Bytes jpeg = grey_jpeg(c.w, c.h, foreign ? nullptr : &c.segment);
        RadioInfo r = signed_record();
        // Set beforehand to show where the gamma comes from. The radiograph replaces it with the
        // 150 of its Make record; the stub and the foreign file still show 100, although the
        // stub's record also holds 150.
        r.gamma = 100;
        std::vector<Bytes> drawings;
        ASSERT_TRUE(ReadJpegRadioInfo(jpeg, r, true, nullptr, drawings)) << c.what;
        EXPECT_EQ(+r.width, c.w) << c.what;
        // The reported height need not be the number of rows: the radiograph has 479 and is given
        // as 480, while the heights 100 and 20 come back unchanged.
        EXPECT_EQ(+r.height, c.height) << c.what;
        EXPECT_EQ(+r.kind, c.kind) << c.what;
        EXPECT_EQ(+r.archived, c.archived) << c.what;
        EXPECT_EQ(+r.gamma, c.gamma) << c.what;
        // The remaining fields come from our records, which a foreign file lacks.
        if (foreign) continue;
        EXPECT_EQ(+r.orientation, 4) << c.what;
        EXPECT_EQ(+r.display_flags, 0x10) << c.what;
        EXPECT_EQ(std::string(r.tooth, 2), "26") << c.what;
        EXPECT_EQ(std::string(r.text2, 15), "right side     ") << c.what;
    }
    const Bytes jpeg = grey_jpeg(512, 479, &with_drawings);
    RadioInfo r = signed_record();
    std::vector<Bytes> drawings;
    ASSERT_TRUE(ReadJpegRadioInfo(jpeg, r, true, nullptr, drawings));
    EXPECT_EQ(+r.annotation_count, 1);
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0][17], 0) << "the flag bit cleared";

    RadioInfo unsigned_record{};
    // The same stream was read just above, so the missing signature is the only reason for this
    // failure.
    EXPECT_FALSE(ReadJpegRadioInfo(jpeg, unsigned_record, true, nullptr, drawings));
    RadioInfo colour = signed_record();
    // All channels are 80, so the picture looks grey. It must still be taken for a colour still,
    // which shows that the number of components decides and not the pixel values.
    const Bytes rgb(30 * 3 * 10, 80);
    Bytes colour_jpeg;
    ASSERT_TRUE(Encode({rgb.data(), 90, 30, 10, PixelLayout::Rgb}, {}, colour_jpeg));
    ASSERT_TRUE(ReadJpegRadioInfo(colour_jpeg, colour, true, nullptr, drawings));
    EXPECT_EQ(+colour.kind, radio_info::kKindVideoStill);
}

TEST(JpegRadio, MainImageTurnedWhenTheRecordSaysSo) {
    RadioSegment plain = segment_with_make("C-", 0);
    RadioSegment turned = segment_with_make("C-", radio_info::kFlagHalfTurn);
    radfiles::PixelBlock a, b;
    ASSERT_TRUE(ReadJpegMainRadio(grey_jpeg(64, 40, &plain), a));
    ASSERT_TRUE(ReadJpegMainRadio(grey_jpeg(64, 40, &turned), b));
    ASSERT_EQ(a.width, 64u);
    ASSERT_EQ(b.data.size(), a.data.size());
    // A half turn exchanges opposite corners: in a 64 x 40 image byte 0 trades places with byte 39
    // * 64 + 63 = 2559. Exact equality holds because both files code the same pixels.
    EXPECT_EQ(b.data[0], a.data[39 * 64 + 63]);
    EXPECT_EQ(b.data[39 * 64 + 63], a.data[0]);
}

TEST(JpegRadio, ThumbnailFromTheSegmentOrTheImage) {
    RadioSegment s = segment_with_make("C-", 0);
    s.thumb_width = 6;
    s.thumb_height = 3;
    // Stored without padding, 6 bytes a row; the block returned below has rows of 8, each ending
    // in two zero bytes.
    s.thumbnail = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    radfiles::PixelBlock t;
    ASSERT_TRUE(ReadJpegSmallRadio(grey_jpeg(64, 40, &s), t));
    EXPECT_EQ(t.width, 6u);
    EXPECT_EQ(t.height, 3u);
    EXPECT_EQ(
        Bytes(t.data.begin(), t.data.end()),
        (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0, 13, 14, 15, 16, 17, 18, 0, 0}));
    // Without a stored thumbnail, one is made from the image itself.
    ASSERT_TRUE(ReadJpegSmallRadio(grey_jpeg(300, 120, nullptr), t));
    EXPECT_EQ(t.width, 100u) << "sampled like a radiograph's: 100 x 80 for a wide image";
    EXPECT_EQ(t.height, 80u);
}

TEST(JpegRadio, BitmapsOfGreyAndColourFiles) {
    Bytes dib;
    RadioSegment s;
    ASSERT_TRUE(ReadJpegToDib(grey_jpeg(30, 10, &s, 300), dib));
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    EXPECT_EQ(h->biBitCount, 8);
    EXPECT_EQ(h->biWidth, 30);
    EXPECT_EQ(h->biHeight, 10);
    // Bitmaps count dots per metre: 300 / 0.0254 is 11811 when rounded.
    EXPECT_EQ(h->biXPelsPerMeter, 11811) << "300 dots per inch";
    // Header of 40 bytes, palette of 256 entries of 4 bytes, then ten rows of 30 pixels padded to
    // 32.
    EXPECT_EQ(dib.size(), 40 + 1024 + 32u * 10);
    // Entry 9 of the palette has the level 9, as a plain grey ramp needs.
    EXPECT_EQ(dib[40 + 4 * 9], 9);
    const Bytes rgb(30 * 3 * 10, 80);
    Bytes colour;
    ASSERT_TRUE(Encode({rgb.data(), 90, 30, 10, PixelLayout::Rgb}, {}, colour));
    ASSERT_TRUE(ReadJpegToDib(colour, dib));
    // The pointer is taken again because the second read may have moved the vector's storage.
    h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    EXPECT_EQ(h->biBitCount, 24);
    // A 24-bit bitmap has no palette; its rows of 90 bytes are padded to 92.
    EXPECT_EQ(dib.size(), 40 + 92u * 10);
}

// Other programs open our files: libjpeg-turbo's djpeg and Pillow, with
// the information segments of several parts in them.
TEST(JpegRadio, OtherReadersOpenOurFiles) {
    RadioSegment s = segment_with_make("C-", 0);
    // The record comes to 80 + 15 + 150000 bytes. At 65520 bytes a segment that takes three, so
    // the other readers have to pass over several in a row.
    s.drawings.assign(150000, 7);
    s.document_name = "C:\\PANO\\001.JPG";
    const Bytes jpeg = grey_jpeg(290, 140, &s, 150);
    const auto path = radfiles::test::scratch_folder("jpeg-readers") / "pano.jpg";
    radfiles::test::write_file(path, jpeg);
    bool checked = false;
    if (radfiles::test::have_program("djpeg")) {
        const auto pgm = path.string() + ".pgm";
        const auto r = radfiles::test::run({"djpeg", "-pnm", "-outfile", pgm, path.string()});
        EXPECT_EQ(r.status, 0) << r.output;
        const Bytes image = radfiles::test::read_file(pgm);
        // The expected PGM head is 15 characters long; a shorter file is taken whole, and so fails
        // the comparison instead of being read past its end.
        const std::string head(image.begin(),
                               image.begin() + std::min<std::size_t>(image.size(), 15));
        EXPECT_EQ(head, "P5\n290 140\n255\n");
        checked = true;
    }
    radfiles::test::Decoded d;
    if (radfiles::test::pil_decode(path, d)) {
        EXPECT_EQ(d.mode, "L");
        EXPECT_EQ(d.width, 290u);
        EXPECT_EQ(d.height, 140u);
        // The source pixel at (20, 10) is 60 + 40 = 100, and JPEG may move it by a few levels.
        EXPECT_LE(std::abs(d.pixels[10 * 290 + 20] - (60 + (20 + 2 * 10) % 120)), 4);
        checked = true;
    }
    // The test is skipped only when neither program could run; one of them is enough for a result.
    if (!checked) GTEST_SKIP() << "neither djpeg nor Pillow";
}

} // namespace
} // namespace zwjpeg
