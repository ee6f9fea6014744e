// Colour still files: layout, round trips from raw rows and bitmaps,
// thumbnails, and the reader's other kinds of files.
#include <gtest/gtest.h>

#include <cstring>

#include "byte_source.h"
#include "radio_readers.h"
#include "still_tiff.h"
#include "support/test_files.h"
#include "support/tiff_builder.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::le16;
using test::le32;

// RGB of pixel (x, y), never black, so that margins show.
std::array<std::uint8_t, 3> rgb(unsigned x, unsigned y) {
    // Each channel is 1 plus a remainder below 250, so it lies between 1 and 250 and never reaches
    // zero.
    return {static_cast<std::uint8_t>(1 + (x * 7 + y) % 250),
            static_cast<std::uint8_t>(1 + (x + y * 5) % 250),
            static_cast<std::uint8_t>(1 + (x * y) % 250)};
}

// Rows of the still as a source lays them out: raw RGB rows top first
// (padded to 4), or a 24-bit bitmap's BGR rows, bottom-up or top-down.
struct Source {
    Bytes bytes;
    StillPixels pixels;
};
// Rows are padded to a multiple of 4 bytes: a width of 37 gives 111 bytes, stored as 112. The
// picture is the same in each layout, so one set of expected rows serves them all.
Source make_source(unsigned w, unsigned h, bool bitmap, bool bottom_up = true) {
    Source s;
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    s.bytes.assign(stride * h, 0);
    for (unsigned y = 0; y < h; ++y) {
        // A bottom-up bitmap stores picture row 0 last: with h = 3, row 0 goes to stored row 2.
        const unsigned stored = bitmap && bottom_up ? h - 1 - y : y;
        for (unsigned x = 0; x < w; ++x) {
            auto c = rgb(x, y);
            std::uint8_t* p = s.bytes.data() + stored * stride + 3 * x;
            // Bitmap pixels are stored blue first, so red and blue change places before the copy.
            if (bitmap) std::swap(c[0], c[2]);
            std::memcpy(p, c.data(), 3);
        }
    }
    // Raw rows are marked top-down whatever bottom_up says; its default of true counts only for
    // bitmaps.
    s.pixels = {s.bytes, stride, h, bitmap, bitmap && bottom_up};
    return s;
}

Bytes build(unsigned w, unsigned h, const StillPixels& px, std::string_view name = "C:\\S\\1.TIF") {
    StillSource src;
    src.document_name = name;
    src.width = w;
    src.height = h;
    src.model.fill('m');
    src.make.fill('k');
    src.pixels = px;
    Bytes file;
    EXPECT_TRUE(BuildStillTiff(src, file));
    return file;
}

// The still's pixels as RGB rows top first, padded to 4 bytes.
Bytes expected_rows(unsigned w, unsigned h) {
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    // Padding bytes stay zero, and the round trip compares them too, so the reader has to return
    // zeros there.
    Bytes out(stride * h, 0);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) std::memcpy(&out[y * stride + 3 * x], rgb(x, y).data(), 3);
    return out;
}

TEST(StillTiff, LayoutOfA640By480Still) {
    const std::string_view name = "C:\\VIDEO\\7\\001.TIF";
    const unsigned L = static_cast<unsigned>(name.size());
    const Source s = make_source(640, 480, false);
    const Bytes f = build(640, 480, s.pixels, name);
    ASSERT_EQ(le16(f, 8), 20);
    // The link to IFD1 follows the 20 entries: 8 + 2 + 20 x 12 = 250.
    const std::uint32_t P = le32(f, 250);
    const std::uint32_t S = P - 8 * 60; // 16,384 / 1,920 = 8 rows per strip, 60 strips
    // No resolution is set, so tags 282 and 283 hold zero and no resolution records are stored.
    // The name therefore starts at 254, followed by Model, Make and three 2-byte sample depths.
    // These six bytes do not fit in an entry, so tag 258 holds their offset.
    const struct {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    } expected[20] = {
        {254, 4, 1, 0},        {256, 4, 1, 640}, {257, 4, 1, 480}, {258, 3, 3, 318 + L},
        {259, 3, 1, 5},        {262, 3, 1, 2},   {269, 2, L, 254}, {271, 2, 32, 286 + L},
        {272, 2, 32, 254 + L}, {273, 4, 60, S},  {277, 3, 1, 3},   {278, 4, 1, 8},
        {279, 4, 60, S + 240}, {284, 3, 1, 1},   {317, 3, 1, 2},   {296, 4, 1, 2},
        {282, 5, 1, 0},        {283, 5, 1, 0},   {288, 4, 1, 0},   {289, 4, 1, 0},
    };
    for (unsigned i = 0; i < 20; ++i) {
        const std::size_t e = 10 + 12 * i;
        EXPECT_EQ(le16(f, e), expected[i].tag) << i;
        EXPECT_EQ(le16(f, e + 2), expected[i].type) << expected[i].tag;
        EXPECT_EQ(le32(f, e + 4), expected[i].count) << expected[i].tag;
        EXPECT_EQ(le32(f, e + 8), expected[i].value) << expected[i].tag;
    }
    EXPECT_EQ(std::string(f.begin() + 254, f.begin() + 254 + L), name);
    EXPECT_EQ(le16(f, 318 + L), 8);
    EXPECT_EQ(le16(f, 322 + L), 8);
    EXPECT_EQ(le32(f, S), 324 + L) << "the first strip follows the BitsPerSample values";
    // IFD1, in its own order (277 before 273), then the RGB thumbnail.
    ASSERT_EQ(le16(f, P), 7);
    // Seven entries end at P + 86, the closing link at P + 90 and the three sample depths at P +
    // 96, where 140 x 100 x 3 = 42,000 bytes of thumbnail begin.
    const std::uint16_t thumb_tags[7] = {254, 256, 257, 258, 262, 277, 273};
    const std::uint32_t thumb_values[7] = {0, 140, 100, P + 90, 2, 3, P + 96};
    for (unsigned i = 0; i < 7; ++i) {
        EXPECT_EQ(le16(f, P + 2 + 12 * i), thumb_tags[i]) << i;
        // Entries 0, 3 and 6 are compared over all four bytes, since 3 and 6 hold file offsets.
        // For the others only the low two bytes count, and the upper half of the field is ignored.
        EXPECT_EQ(le32(f, P + 2 + 12 * i + 8) & (i == 0 || i == 3 || i == 6 ? 0xFFFFFFFF : 0xFFFF),
                  thumb_values[i])
            << thumb_tags[i];
    }
    EXPECT_EQ(le32(f, P + 86), 0u);
    EXPECT_EQ(f.size(), P + 96 + 42000u);
}

TEST(StillTiff, MakeRecordCarriesNoOrientationNorLevel) {
    RadioInfo r{};
    r.gamma = 135;
    r.brightness = 12;
    r.contrast = -3;
    r.display_flags = 0x21;
    r.orientation = 5;
    r.level = 77;
    Record32 m = MakeStillMakeRecord(r);
    // Without the bitmap marker, brightness and contrast are left out as well: bytes 5 and 6 stay
    // zero although both fields are set. Gamma goes to byte 3 and the display flags to byte 7.
    EXPECT_EQ(Bytes(m.begin(), m.begin() + 9), (Bytes{'C', '-', 'I', 135, 0, 0, 0, 0x21, 0}));
    r.image_marker = radio_info::kBitmapMarker;
    m = MakeStillMakeRecord(r);
    EXPECT_EQ(m[5], 12);
    // Contrast is stored as a signed byte: -3 becomes 256 - 3 = 253, or 0xFD.
    EXPECT_EQ(m[6], 0xFD);
}

// Raw rows and bitmaps of several shapes come back as the same RGB rows,
// and Pillow reads the same pixels.
TEST(StillTiff, RoundTrips) {
    const auto dir = test::scratch_folder("still-round-trips");
    // The shapes cover both row orders, rows with and without padding, and one or many strips. At
    // 2000 pixels a row takes 6,000 bytes, so two rows fit in 16,384 and 30 rows make 15 strips.
    const struct {
        const char* what;
        unsigned w, h;
        bool bitmap, bottom_up;
    } cases[] = {
        {"raw 640 x 480, 60 strips", 640, 480, false, false},
        {"raw 37 x 11, one strip, width not a multiple of 4", 37, 11, false, false},
        {"bitmap 768 x 480", 768, 480, true, true},
        {"top-down bitmap 5 x 3", 5, 3, true, false},
        {"raw 2000 x 30, 2 rows per strip", 2000, 30, false, false},
    };
    const bool pil = !test::python_with_pil().empty();
    for (const auto& c : cases) {
        const Source s = make_source(c.w, c.h, c.bitmap, c.bottom_up);
        const Bytes f = build(c.w, c.h, s.pixels);
        MemorySource src(f);
        PixelBlock b;
        ASSERT_TRUE(ReadStillImage(src, b)) << c.what;
        EXPECT_EQ(b.width, c.w) << c.what;
        EXPECT_EQ(b.height, c.h) << c.what;
        // The reader returns RGB rows top first and padded to 4 bytes, whichever layout the source
        // had.
        EXPECT_TRUE(Bytes(b.data.begin(), b.data.end()) == expected_rows(c.w, c.h)) << c.what;
        if (!pil) continue;
        const auto path = dir / "still.tif";
        test::write_file(path, f);
        test::Decoded d;
        ASSERT_TRUE(test::pil_decode(path, d)) << c.what;
        EXPECT_EQ(d.mode, "RGB");
        // Pillow's rows carry no padding, so they are compared with rows packed tightly. At width
        // 37 a row has 111 bytes here against 112 from the library's reader.
        Bytes packed;
        for (unsigned y = 0; y < c.h; ++y)
            for (unsigned x = 0; x < c.w; ++x) {
                auto v = rgb(x, y);
                packed.insert(packed.end(), v.begin(), v.end());
            }
        EXPECT_TRUE(d.pixels == packed) << c.what;
    }
}

TEST(StillTiff, OneStripStandsInItsEntries) {
    const Source s = make_source(37, 11, false);
    const unsigned L = 10;
    const Bytes f = build(37, 11, s.pixels, "C:\\S\\1.TIF");
    // Entry 9 is tag 273 and entry 12 is tag 279. Within an entry the count stands at byte 4 and
    // the value at byte 8.
    EXPECT_EQ(le32(f, 10 + 12 * 9 + 4), 1u);
    EXPECT_EQ(le32(f, 10 + 12 * 9 + 8), 324 + L) << "the strip's own offset";
    // Eight bytes, the size of one offset and one length, lie between the end of the strip and
    // IFD1, so they are taken off along with the 324 + L bytes before the strip.
    EXPECT_EQ(le32(f, 10 + 12 * 12 + 8), le32(f, 250) - 324 - L - 8) << "and its own length";
}

// Bitmaps keep their proportions inside the 140 x 100 thumbnail, centred on
// black; raw rows are stretched over it.
TEST(StillTiff, ThumbnailMargins) {
    // The scale is the smaller of 140 / w and 100 / h, and half of the space left over goes to
    // each side, rounded down. For 768 x 480 the picture is 87.5 rows high, which leaves 12.5
    // rows, or 6 at the top.
    const struct {
        const char* what;
        unsigned w, h;
        bool bitmap;
        unsigned side, top; // margins
    } cases[] = {
        {"640 x 480 bitmap: 70 - 50 x 1.333 = 3.33 columns", 640, 480, true, 3, 0},
        {"768 x 480 bitmap: 50 - 70 x 0.625 = 6.25 rows", 768, 480, true, 0, 6},
        {"140 x 100 bitmap: none", 140, 100, true, 0, 0},
        {"raw rows: stretched, none", 640, 480, false, 0, 0},
    };
    for (const auto& c : cases) {
        const Source s = make_source(c.w, c.h, c.bitmap);
        // The buffer starts as 0xEE, so the margins pass only if the function writes black into
        // them itself.
        Bytes thumb(kStillThumbBytes, 0xEE);
        MakeStillThumbnail(s.pixels, c.w, c.h, thumb);
        auto px = [&](unsigned x, unsigned y) { return &thumb[(y * 140 + x) * 3]; };
        auto black = [&](unsigned x, unsigned y) {
            return px(x, y)[0] == 0 && px(x, y)[1] == 0 && px(x, y)[2] == 0;
        };
        for (unsigned y = 0; y < 100; ++y)
            for (unsigned x = 0; x < 140; ++x) {
                const bool margin =
                    x < c.side || x >= 140 - c.side || y < c.top || y >= 100 - c.top;
                // Source pixels are never black, so a black pixel inside the picture fails just as
                // a coloured one in the margin does.
                ASSERT_EQ(black(x, y), margin) << c.what << " at " << x << "," << y;
            }
        // The first filled pixel is the image's top left corner.
        EXPECT_EQ(std::memcmp(px(c.side, c.top), rgb(0, 0).data(), 3), 0) << c.what;
    }
    const Source s = make_source(640, 480, false);
    Bytes thumb(kStillThumbBytes);
    MakeStillThumbnail(s.pixels, 640, 480, thumb);
    // The last thumbnail pixel takes column 139 x 640 / 140 = 635 and row 99 x 480 / 100 = 475,
    // both rounded down.
    EXPECT_EQ(
        std::memcmp(&thumb[(99 * 140 + 139) * 3], rgb(139 * 640 / 140, 99 * 480 / 100).data(), 3),
        0);
}

TEST(StillTiff, OtherStillFiles) {
    // Compression 32773 is not read: a black image of the file's size.
    Bytes packbits = test::TiffBuilder()
                         .shortv(256, 6)
                         .shortv(257, 2)
                         .shorts(258, {8, 8, 8})
                         .shortv(259, 32773)
                         .shortv(262, 2)
                         .shortv(277, 3)
                         .strips({Bytes(40, 0x11)})
                         .build();
    MemorySource src(packbits);
    PixelBlock b;
    ASSERT_TRUE(ReadStillImage(src, b));
    EXPECT_EQ(b.width, 6u);
    EXPECT_EQ(b.data.size(), 2u * 20);
    EXPECT_TRUE(std::all_of(b.data.begin(), b.data.end(), [](auto v) { return v == 0; }));

    // 16-bit RGB 5-6-5 pixels, the last row missing from the file.
    Bytes rows;
    // The values are pure red, green, blue and white, stored low byte first.
    for (std::uint16_t v : {0xF800, 0x07E0, 0x001F, 0xFFFF}) {
        rows.push_back(static_cast<std::uint8_t>(v));
        rows.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    Bytes rgb565 = test::TiffBuilder()
                       .shortv(256, 4)
                       .shortv(257, 2)
                       .shorts(258, {5, 6, 5})
                       .shortv(262, 2)
                       .shortv(277, 3)
                       .strips({rows})
                       .build();
    MemorySource src565(rgb565);
    ASSERT_TRUE(ReadStillImage(src565, b));
    // Samples are shifted up with the low bits left zero: 31 x 8 = 248 and 63 x 4 = 252, so white
    // reads as 248, 252, 248 and not 255. The missing second row comes back black.
    EXPECT_EQ(Bytes(b.data.begin(), b.data.begin() + 12),
              (Bytes{248, 0, 0, 0, 252, 0, 0, 0, 248, 248, 252, 248}));
    EXPECT_TRUE(std::all_of(b.data.begin() + 12, b.data.end(), [](auto v) { return v == 0; }));

    // Strips holding more rows than the image has left stop at its end.
    Bytes strip(2 * 12, 0x33);
    // Three strips of two rows hold six rows for an image of five. The last strip's second row
    // must be dropped, or the block would grow past 5 x 12 = 60 bytes.
    Bytes long_strips = test::TiffBuilder()
                            .shortv(256, 4)
                            .shortv(257, 5)
                            .shorts(258, {8, 8, 8})
                            .shortv(262, 2)
                            .shortv(277, 3)
                            .shortv(278, 2)
                            .strips({strip, strip, strip})
                            .build();
    MemorySource src_long(long_strips);
    ASSERT_TRUE(ReadStillImage(src_long, b));
    EXPECT_EQ(b.data.size(), 5u * 12);
    EXPECT_TRUE(std::all_of(b.data.begin(), b.data.end(), [](auto v) { return v == 0x33; }));

    Bytes grey = test::TiffBuilder().shortv(256, 4).shortv(257, 2).shortv(262, 1).build();
    MemorySource src_grey(grey);
    EXPECT_FALSE(ReadStillImage(src_grey, b)) << "not RGB";
}

TEST(StillTiff, RefusedSources) {
    const Source s = make_source(10, 10, true);
    StillSource src;
    src.pixels = s.pixels;
    // A 10-pixel bitmap row takes 30 bytes, padded to 32. Eleven pixels need 33, so even the
    // padding cannot hold them.
    src.width = 11; // wider than the bitmap's rows
    src.height = 10;
    Bytes file;
    EXPECT_FALSE(BuildStillTiff(src, file));
    // The width goes back to a valid value first, so that the height alone causes the next
    // refusal.
    src.width = 10;
    src.height = 11; // more rows than the bitmap has
    EXPECT_FALSE(BuildStillTiff(src, file));
    src.height = 0;
    EXPECT_FALSE(BuildStillTiff(src, file));
}

} // namespace
} // namespace radfiles
