// Archive stubs: their layout, and what the readers make of them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "archive_stub.h"
#include "byte_source.h"
#include "radio_info_reader.h"
#include "radio_readers.h"
#include "support/test_files.h"
#include "tiff_directory.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::le16;
using test::le32;

// Copies exactly 32 bytes, so the literal must hold that many, its terminator included.
Record32 model_of(const char* tooth_and_texts) {
    Record32 m{};
    std::memcpy(m.data(), tooth_and_texts, 32);
    return m;
}

// The values differ from field to field, so a byte in the wrong place of a built record shows.
RadioInfo stub_record() {
    RadioInfo r{};
    r.orientation = 3;
    r.gamma = 140;
    r.display_flags = 0x22;
    r.level = 9;
    r.image_marker = radio_info::kBitmapMarker;
    r.brightness = 40;
    r.contrast = 41;
    return r;
}

// The record is signed before reading, as a caller's would be, and the drawings found are dropped.
RadioInfo read_back(const Bytes& f) {
    MemorySource src(f);
    RadioInfo r{};
    radio_info::sign(r);
    std::vector<std::vector<std::uint8_t>> drawings;
    EXPECT_TRUE(ReadRadioInfo(src, r, true, nullptr, drawings));
    return r;
}

TEST(ArchiveStub, MakeRecords) {
    const Record32 grey = MakeStubMakeRecord(stub_record());
    // Byte 2 holds orientation 3 with the top bit set, byte 3 the gamma, byte 7 the display flags
    // and byte 8 the level. The colour record below has 'C' at byte 2 and no level.
    EXPECT_EQ(Bytes(grey.begin(), grey.begin() + 10),
              (Bytes{'A', 'R', 0x83, 140, 0, 0, 0, 0x22, 9, 0}))
        << "brightness and contrast stay 0, so the mark holds";
    const Record32 colour = MakeColourStubMakeRecord(stub_record());
    EXPECT_EQ(Bytes(colour.begin(), colour.begin() + 10),
              (Bytes{'A', 'R', 'C', 140, 0, 0, 0, 0x22, 0, 0}));
}

TEST(ArchiveStub, GreyStubOfARadiographThumbnail) {
    const std::string archive = "E:\\ARCHIVE\\PAT12\\001.TIF";
    // The offsets below move with the path's length. Here A is 24: the path lies at 254, the Model
    // record at 278, the Make record at 310 and the pixels at 342.
    const unsigned A = static_cast<unsigned>(archive.size());
    // Values up to 255, which the thumbnail reader's brightness stretch of
    // 80-pixel-wide images leaves as they are.
    Bytes thumb(80 * 100);
    // The values repeat every 256 bytes, which gives LZW something to shorten.
    for (std::size_t i = 0; i < thumb.size(); ++i) thumb[i] = static_cast<std::uint8_t>(i * 7);
    const Record32 model = model_of("24first text     second text    ");
    Bytes f;
    ASSERT_TRUE(
        BuildGreyStub(archive, model, MakeStubMakeRecord(stub_record()), {thumb, 80, 100}, f));
    const struct {
        std::uint16_t tag;
        std::uint32_t count, value;
    } expected[] = {
        {256, 1, 80},       {257, 1, 100},     {259, 1, 5},   {269, A, 254}, {271, 32, 286 + A},
        {272, 32, 254 + A}, {273, 1, 318 + A}, {278, 1, 100}, {317, 1, 1},
    };
    // Entries are looked up by tag, so a failure names the tag that is missing or wrong.
    for (const auto& e : expected) {
        bool found = false;
        for (unsigned i = 0; i < le16(f, 8); ++i) {
            const std::size_t at = 10 + 12 * i;
            if (le16(f, at) != e.tag) continue;
            found = true;
            EXPECT_EQ(le32(f, at + 4), e.count) << e.tag;
            // A value of type 3 (SHORT) fills only the low 16 bits of its 4-byte field; the rest
            // is masked off.
            EXPECT_EQ(le32(f, at + 8) & (le16(f, at + 2) == 3 ? 0xFFFF : 0xFFFFFFFF), e.value)
                << e.tag;
        }
        EXPECT_TRUE(found) << e.tag;
    }
    // Twenty entries of 12 bytes from byte 10 end at 250, where the offset of the next directory
    // stands.
    EXPECT_EQ(le32(f, 250), 0u) << "no second directory";
    EXPECT_EQ(std::string(f.begin() + 254, f.begin() + 254 + A), archive);
    EXPECT_LT(f.size(), 318 + A + thumb.size()) << "LZW-coded";

    const RadioInfo r = read_back(f);
    // The unary plus hands gtest a promoted copy of the field instead of a reference to it.
    EXPECT_EQ(+r.archived, 1u);
    EXPECT_EQ(+r.width, 80);
    EXPECT_EQ(+r.kind, 0);
    EXPECT_EQ(+r.orientation, 3);
    EXPECT_EQ(+r.display_flags, 0x22);
    EXPECT_EQ(std::string(r.tooth, 2), "24");
    MemorySource src(f);
    PixelBlock b;
    ASSERT_TRUE(ReadSmallRadio(src, b));
    EXPECT_EQ(+b.width, 80u);
    EXPECT_TRUE(Bytes(b.data.begin(), b.data.begin() + thumb.size()) == thumb);

    const auto path = test::scratch_folder("grey-stub") / "s.tif";
    test::write_file(path, f);
    test::Decoded d;
    // An independent decoder checks the pixels where it is available; without it the test still
    // passes on the checks above.
    if (test::pil_decode(path, d)) EXPECT_TRUE(d.pixels == thumb);
}

TEST(ArchiveStub, GreyStubKeepsPixelsWhenCodingDoesNotPay) {
    // A fixed seed gives the same noise on every run.
    std::mt19937 rng(3);
    Bytes noise(80 * 100);
    for (auto& v : noise) v = static_cast<std::uint8_t>(rng());
    // 200 x 100 is 20,000 pixels. They are all equal and would code well, so only the limit on
    // their number can keep them uncoded.
    const Bytes large(200 * 100, 7); // more than 16,384 pixels
    const struct {
        const char* what;
        Bytes pixels;
        unsigned w, h;
    } cases[] = {{"noise codes larger", noise, 80, 100}, {"too many pixels", large, 200, 100}};
    for (const auto& c : cases) {
        Bytes f;
        ASSERT_TRUE(BuildGreyStub("A:\\X.TIF", {}, {}, {c.pixels, c.w, c.h}, f)) << c.what;
        // The fifth entry's value field, at 10 + 48 + 8 = byte 66.
        EXPECT_EQ(le16(f, 10 + 12 * 4 + 8), 1) << c.what << ": Compression 1";
        // The 8 is the length of "A:\X.TIF"; the noise stub is thus 318 + 8 + 8,000 = 8,326 bytes.
        EXPECT_EQ(f.size(), 318 + 8 + c.pixels.size()) << c.what;
        MemorySource src(f);
        PixelBlock b;
        ASSERT_TRUE(ReadSmallRadio(src, b)) << c.what;
        EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.begin() + c.w, b.data.begin())) << c.what;
    }
}

TEST(ArchiveStub, ColourStubHoldsItsThumbnailInFourStrips) {
    const std::string local = "C:\\VIDEO\\12\\IMAGE\\003.TIF";
    const unsigned L = static_cast<unsigned>(local.size());
    Bytes thumb(140 * 100 * 3);
    // A strip is 25 x 420 = 10,500 bytes, no multiple of 251, so the four strips start with 0,
    // 209, 167 and 125, and strips out of order would show.
    for (std::size_t i = 0; i < thumb.size(); ++i) thumb[i] = static_cast<std::uint8_t>(i % 251);
    Bytes f;
    ASSERT_TRUE(BuildColourStub(local, model_of("  a still       of a tooth     "),
                                MakeColourStubMakeRecord(stub_record()), {thumb, 140, 100}, f));
    MemorySource src(f);
    TiffReadFields fields;
    ASSERT_TRUE(ReadTiffDirectory(src, fields, false));
    EXPECT_EQ(+fields.width, 140);
    EXPECT_EQ(+fields.height, 100);
    EXPECT_EQ(fields.photometric, 2);
    EXPECT_EQ(+fields.compression, 5);
    EXPECT_EQ(fields.strip_count, 4);
    EXPECT_EQ(fields.rows_per_strip, 25);
    // Three samples of 8 bits, counted together.
    EXPECT_EQ(fields.bits_per_sample, 24);
    EXPECT_EQ(std::string(f.begin() + 254, f.begin() + 254 + L), local) << "its own path";
    // With a path of 25 characters the Make record starts at 286 + 25 = 311.
    EXPECT_EQ(Bytes(f.begin() + 286 + L, f.begin() + 289 + L), (Bytes{'A', 'R', 'C'}));

    const RadioInfo r = read_back(f);
    EXPECT_EQ(+r.archived, 1u);
    EXPECT_EQ(+r.kind, radio_info::kKindVideoStill);
    PixelBlock b;
    ASSERT_TRUE(ReadSmallRadio(src, b));
    ASSERT_EQ(b.samples, 3u);
    // Only the thumbnail's own bytes are compared, so the reader's buffer may be longer.
    EXPECT_TRUE(Bytes(b.data.begin(), b.data.begin() + thumb.size()) == thumb);

    const auto path = test::scratch_folder("colour-stub") / "c.tif";
    test::write_file(path, f);
    test::Decoded d;
    if (test::pil_decode(path, d)) EXPECT_TRUE(d.pixels == thumb);
}

} // namespace
} // namespace radfiles
