/*
 * Checks how a TIFF directory becomes a filled TiffReadFields: byte swapping of entries, limits on
 * their number, defaults, resolutions, colour maps, the choice between two directories and the
 * half-turn flag. The swapping test feeds raw 12-byte entries; the others assemble a small file
 * with TiffBuilder, pass it through read_dir and compare the fields. Strip locations take a second
 * step, in which ReadStripTables uses the fields that ReadTiffDirectory has already filled. Pixels
 * are not decoded here.
 */
#include <gtest/gtest.h>

#include "support/tiff_builder.h"
#include "tiff_directory.h"

namespace radfiles {
namespace {

using test::TiffBuilder;
using Bytes = std::vector<std::uint8_t>;

bool read_dir(const Bytes& file, TiffReadFields& f, bool thumbnail = false) {
    MemorySource src(file);
    return ReadTiffDirectory(src, f, thumbnail);
}

TEST(SwapIfdEntry, ConvertsByTypeAndSize) {
    // The raw bytes are a big-endian entry: tag, type, 32-bit count, then four value bytes. It is
    // parsed as little-endian first and put right by SwapIfdEntry, which must therefore know the
    // type and count to choose how the value bytes are swapped.
    auto entry = [](std::vector<std::uint8_t> raw) {
        TiffEntry e = parse_entry_le(raw.data());
        SwapIfdEntry(e);
        return e;
    };
    // A single SHORT sits in the first two value bytes, so each half is swapped by itself.
    // Swapping 00 02 00 00 as one 32-bit number would give 0x00020000 instead of 2.
    TiffEntry s = entry({0x01, 0x00, 0x00, 0x03, 0, 0, 0, 1, 0x00, 0x02, 0x00, 0x00});
    EXPECT_EQ(s.tag, 256);
    EXPECT_EQ(s.type, kTypeShort);
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.value32(), 2u);
    TiffEntry r = entry({0x01, 0x1A, 0x00, 0x05, 0, 0, 0, 1, 0x00, 0x00, 0x01, 0x02});
    EXPECT_EQ(r.value32(), 0x0102u) << "a RATIONAL's offset swapped as 32 bits";
    TiffEntry a = entry({0x01, 0x0F, 0x00, 0x02, 0, 0, 0, 4, 'a', 'b', 'c', 0});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.value), 3), "abc");
    // Two SHORTs share the value field and must keep their order: 8 first, 16 second. One 32-bit
    // swap would exchange them.
    TiffEntry two = entry({0x01, 0x02, 0x00, 0x03, 0, 0, 0, 2, 0x00, 0x08, 0x00, 0x10});
    EXPECT_EQ(two.low16(), 8);
    EXPECT_EQ(two.high16(), 16);
    TiffEntry shorts = entry({0x01, 0x02, 0x00, 0x03, 0, 0, 0, 3, 0x00, 0x00, 0x00, 0x20});
    EXPECT_EQ(shorts.value32(), 0x20u) << "three SHORTs do not fit: an offset";
}

TEST(ReadTiffDirectory, EntryCountLimits) {
    // The tags from 60000 up fill none of the fields checked here, so the result turns on the
    // number of entries alone: 1 to 32 pass, 0 and 33 fail.
    for (unsigned n : {0u, 1u, 32u, 33u}) {
        TiffBuilder b;
        for (unsigned i = 0; i < n; ++i) b.longv(static_cast<std::uint16_t>(60000 + i), 0);
        TiffReadFields f;
        EXPECT_EQ(read_dir(b.build(), f), n >= 1 && n <= 32) << n << " entries";
    }
    TiffReadFields f;
    EXPECT_FALSE(read_dir(Bytes{'I', 'I', 42, 0, 8, 0}, f)) << "short header";
    // The cut leaves 22 bytes: the header, a count that still says two, and one whole entry.
    Bytes cut = TiffBuilder().shortv(256, 5).shortv(257, 5).build();
    cut.resize(8 + 2 + 12);
    EXPECT_FALSE(read_dir(cut, f)) << "short entry read";
}

TEST(ReadTiffDirectory, FieldsDefaultsAndByteOrders) {
    for (bool big : {false, true}) {
        TiffBuilder b(big);
        // Width is a LONG and height a SHORT, so both types are read in both byte orders. No
        // rows-per-strip entry (278) is written, which leaves that field to its default.
        b.longv(256, 300).shortv(257, 20).shortv(259, 5).shortv(262, 1).shortv(317, 2).shorts(258,
                                                                                              {8});
        // With three strips the builder stores the offsets and counts as tables after the
        // directory, so the two strip entries hold positions of tables, not the values themselves.
        b.strips({Bytes(10), Bytes(20), Bytes(30)});
        TiffReadFields f;
        ASSERT_TRUE(read_dir(b.build(), f)) << big;
        EXPECT_EQ(f.width, 300);
        EXPECT_EQ(f.height, 20);
        EXPECT_EQ(f.compression, 5);
        EXPECT_EQ(f.photometric, 1);
        EXPECT_EQ(f.predictor, 2u);
        EXPECT_EQ(f.bits_per_sample, 8);
        EXPECT_EQ(f.strip_count, 3);
        EXPECT_EQ(f.rows_per_strip, 20) << "default: the height";
        EXPECT_EQ(f.big_endian, big);
        std::vector<std::uint32_t> offsets, counts;
        Bytes file = b.build();
        MemorySource s2(file);
        ASSERT_TRUE(ReadStripTables(s2, f, offsets, counts));
        EXPECT_EQ(counts, (std::vector<std::uint32_t>{10, 20, 30}));
        EXPECT_EQ(offsets[1], offsets[0] + 10);
    }
    // Without strip entries the byte count is worked out from the image: 7 x 5 pixels x 3 samples
    // = 105. Compression and predictor fall back to 1.
    TiffReadFields rgb;
    ASSERT_TRUE(read_dir(TiffBuilder().shortv(256, 7).shortv(257, 5).shortv(262, 2).build(), rgb));
    EXPECT_EQ(rgb.strip_byte_counts, 7u * 5 * 3) << "missing byte count: the whole RGB image";
    EXPECT_EQ(rgb.compression, 1);
    EXPECT_EQ(rgb.predictor, 1u);
}

TEST(ReadTiffDirectory, ShortValueInTheUpperHalf) {
    TiffReadFields f;
    // The low half of each LONG is zero and the value stands in the high half: 0x00500000 is read
    // as 0x50 = 80, not as 5242880.
    ASSERT_TRUE(read_dir(
        TiffBuilder().longv(256, 0x00500000).longv(257, 0x00640000).longv(262, 0x00010000).build(),
        f));
    EXPECT_EQ(f.width, 80);
    EXPECT_EQ(f.height, 100);
    EXPECT_EQ(f.photometric, 1);
}

TEST(ReadTiffDirectory, BitsPerSampleOfThreeSamples) {
    struct Case {
        std::vector<std::uint16_t> bits;
        std::uint16_t total;
    };
    // The field holds the sum over the samples: 8+8+8 = 24 and 5+6+5 = 16. Three 16-bit samples
    // are reported as 0, while the directory itself still reads successfully.
    for (const Case& c :
         {Case{{8, 8, 8}, 24}, Case{{5, 6, 5}, 16}, Case{{16, 16, 16}, 0}, Case{{8}, 8}}) {
        TiffReadFields f;
        ASSERT_TRUE(read_dir(TiffBuilder().shortv(256, 1).shorts(258, c.bits).build(), f));
        EXPECT_EQ(f.bits_per_sample, c.total);
    }
}

TEST(ReadTiffDirectory, ResolutionsInPixelsPerMetre) {
    struct Case {
        std::uint16_t unit_type;
        std::uint32_t unit, num, den, expected;
    };
    // Unit 2 is the inch: 300 / 0.0254 = 11811.02, stored as 11811. Unit 3 is the centimetre: 100
    // x 100 = 10000. Unit 1 gives no absolute size, hence 0. The unit entry is accepted as LONG
    // (4) or SHORT (3).
    const Case cases[] = {
        {4, 2, 300, 1, 11811}, {3, 2, 300, 1, 11811}, {4, 3, 100, 1, 10000},
        {4, 1, 300, 1, 0},     {4, 2, 600, 2, 11811}, {4, 2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        TiffReadFields f;
        ASSERT_TRUE(read_dir(TiffBuilder()
                                 .shortv(256, 1)
                                 .rational(282, c.num, c.den)
                                 .rational(283, c.num, c.den)
                                 .entry(296, c.unit_type, 1, c.unit)
                                 .build(),
                             f));
        EXPECT_EQ(f.x_resolution, c.expected) << c.num << "/" << c.den << " unit " << c.unit;
        EXPECT_EQ(f.y_resolution, c.expected);
    }
    EXPECT_EQ(ResolutionPerMetre(0xFFFFFFFF, 1, 2), 0x7FFFFFFFu) << "no wrap-around";
}

TEST(ReadTiffDirectory, ColourMapHighBytesAndOverlongMaps) {
    // 300 values per channel: only 256 fit an 8-bit image.
    std::vector<std::uint16_t> map(900);
    // The channels start at 0, 300 and 600, so their spacing must come from the entry count. With
    // a fixed spacing of 256, green 7 would be taken from map[263], a red value, and give 7
    // instead of 0. The high byte is the one kept: 0x00FF becomes 0 and 0xFF00 becomes 255.
    for (int i = 0; i < 300; ++i) {
        map[i] = static_cast<std::uint16_t>(i << 8);
        map[300 + i] = 0x00FF;
        map[600 + i] = 0xFF00;
    }
    TiffReadFields f;
    ASSERT_TRUE(read_dir(TiffBuilder().shortv(256, 1).shortv(262, 3).shorts(320, map).build(), f));
    EXPECT_EQ(f.colour_map[0][200], 200);
    EXPECT_EQ(f.colour_map[0][255], 255);
    EXPECT_EQ(f.colour_map[1][7], 0);
    EXPECT_EQ(f.colour_map[2][7], 255);
}

TEST(ReadTiffDirectory, ThumbnailReadsTheSecondDirectoryElseTheFirst) {
    TiffBuilder first;
    first.shortv(256, 160).shortv(257, 199);
    Bytes single = first.build();
    TiffReadFields f;
    ASSERT_TRUE(read_dir(single, f, true));
    EXPECT_EQ(f.width, 160);

    // Append a second directory after the first.
    Bytes two = single;
    const auto second_at = static_cast<std::uint32_t>(two.size());
    // Position of the link to the next directory: header, entry count and two 12-byte entries, so
    // 34. The builder left 0 there, meaning no further directory; the loop below writes the new
    // position low byte first, to match the little-endian file.
    const std::size_t next_at = 8 + 2 + 12 * 2;
    for (int i = 0; i < 4; ++i) two[next_at + i] = static_cast<std::uint8_t>(second_at >> (8 * i));
    // One little-endian directory: a count of 1, tag 256 as a single SHORT of value 80, and a zero
    // link that ends the chain.
    Bytes dir = {1, 0, 0, 1, 3, 0, 1, 0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0};
    two.insert(two.end(), dir.begin(), dir.end());
    ASSERT_TRUE(read_dir(two, f, true));
    EXPECT_EQ(f.width, 80);
    ASSERT_TRUE(read_dir(two, f, false));
    EXPECT_EQ(f.width, 160);
}

TEST(ReadTiffDirectory, HalfTurnFlagOfTheMakeRecord) {
    auto make = [](std::uint8_t byte5, std::uint8_t byte7) {
        Bytes m(32, 0);
        m[0] = 'C';
        m[1] = '-';
        m[5] = byte5;
        m[7] = byte7;
        return m;
    };
    struct Case {
        bool big;
        Bytes make;
        std::uint32_t turned;
    };
    // The flag needs bit 0x04 in byte 7, whatever the other bits (0x06 counts, 0x02 does not), a
    // zero in byte 5, and a little-endian file.
    const Case cases[] = {
        {false, make(0, 0x04), 1}, {false, make(0, 0x06), 1}, {false, make(0, 0x02), 0},
        {false, make(9, 0x04), 0}, {true, make(0, 0x04), 0},
    };
    for (const Case& c : cases) {
        TiffReadFields f;
        ASSERT_TRUE(
            read_dir(TiffBuilder(c.big).shortv(256, 4).blob(271, 2, 32, c.make).build(), f));
        EXPECT_EQ(f.turned, c.turned);
    }
}

} // namespace
} // namespace radfiles
