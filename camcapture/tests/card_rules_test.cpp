// The memory card's rules: entries read within their fields, size classes,
// copy counts and names, the remaining-time text, the image count and the
// image file header's block layout.
#include <gtest/gtest.h>

#include <cstring>

#include "card_rules.h"

namespace camcapture::card {
namespace {

// A field ends at its width or at the first NUL, whichever comes first. Names compare without
// regard to case or trailing blanks, and make_entry refuses what does not fit instead of cutting
// it.
TEST(CardRules, EntriesAreReadWithinTheirFieldsWithOrWithoutTerminator) {
    CardFileEntry e{};
    std::memcpy(e.name, "IMG00001X", 9); // 8 characters and no NUL: the 9th byte is not the name's
    std::memcpy(e.extension, "CAMZ", 4);
    EXPECT_EQ(entry_name(e), "IMG00001");
    EXPECT_EQ(entry_extension(e), "CAM");
    // The byte counts are given because the literals contain a NUL, at which a string copy would
    // stop. What follows the NUL must not show up in the results.
    std::memcpy(e.name, "AB\0CDEFGH", 9);
    std::memcpy(e.extension, "C\0AM", 4);
    EXPECT_EQ(entry_name(e), "AB");
    EXPECT_EQ(entry_extension(e), "C");

    EXPECT_TRUE(same_name("I0001   ", "i0001"));
    // Blanks are ignored only at the end; here a character follows them, so they are part of the
    // name.
    EXPECT_FALSE(same_name("I0001  X", "I0001"));
    EXPECT_FALSE(make_entry("NINECHARS", "CAM", 0));
    EXPECT_FALSE(make_entry("EIGHTCHR", "CAMS", 0));
    EXPECT_EQ(entry_name(*make_entry("EIGHTCHR", "CAM", 2)), "EIGHTCHR");
}

TEST(CardRules, SizeClasses) {
    constexpr std::uint64_t MB = 1024 * 1024;
    // Below 1 MB the class is 0 and up to 8 MB it is 8. Above that it is the next power of two, so
    // 65 MB gives 128, until 8192 MB; beyond it the number of megabytes stands for itself.
    const struct {
        std::uint64_t bytes, size;
    } cases[] = {{MB - 1, 0},       {MB, 8},          {8 * MB, 8},       {9 * MB, 16},
                 {64 * MB, 64},     {65 * MB, 128},   {1000 * MB, 1024}, {4097 * MB, 8192},
                 {8192 * MB, 8192}, {8193 * MB, 8193}};
    for (const auto& c : cases) EXPECT_EQ(size_class(c.bytes), c.size) << c.bytes;
}

TEST(CardRules, CopiesCountedInWholeClustersPlusOneOnAnExactFit) {
    // 300,000 / 4096 is 73 whole clusters and a rest, so 74 are counted. 8192 is exactly two
    // clusters and still counts as three, and an empty file counts as one.
    EXPECT_EQ(counted_size(300000, 4096), 303104u);
    EXPECT_EQ(counted_size(8192, 4096), 12288u);
    EXPECT_EQ(counted_size(0, 4096), 4096u);
    const std::uint64_t one[] = {300000};
    EXPECT_EQ(copy_count(8 * 1024 * 1024, 4096, one), 27u);
    // The 4095 extra bytes are less than a cluster and add no copy.
    EXPECT_EQ(copy_count(8 * 1024 * 1024 + 4095, 4096, one), 27u);
    const std::uint64_t two[] = {300000, 8192};
    // One copy here means one of each file, 315,392 bytes together, which gives 26.
    EXPECT_EQ(copy_count(8 * 1024 * 1024, 4096, two), 8388608u / (303104 + 12288));
    // No space, no cluster size, no files and too little space for one copy all give 0; the zero
    // cluster size must not end in a division by zero.
    EXPECT_EQ(copy_count(0, 4096, one), 0u);
    EXPECT_EQ(copy_count(8 * 1024 * 1024, 0, one), 0u);
    EXPECT_EQ(copy_count(8 * 1024 * 1024, 4096, {}), 0u);
    EXPECT_EQ(copy_count(200000, 4096, one), 0u);
    const std::uint64_t tiny[] = {1};
    // The space alone would allow 2^40 / 512 = 2^31 copies, but the number in a name has four
    // digits.
    EXPECT_EQ(copy_count(std::uint64_t{1} << 40, 512, tiny), kMostCopies); // four digits
}

TEST(CardRules, CopyNames) {
    EXPECT_EQ(drive_copy_name("I", 1, "cam"), "I0001.cam");
    // Names on a drive are not held to eight characters; only the camera's are.
    EXPECT_EQ(drive_copy_name("LONGNAME", 27, "cam"), "LONGNAME0027.cam");
    EXPECT_EQ(camera_copy_name("IMAG", 27), "IMAG0027");
    EXPECT_FALSE(camera_copy_name("IMAGE", 1)); // 9 characters
    // The split is at the last dot, so earlier dots stay in the base. A name with no dot gives
    // nothing.
    auto split = split_name("a.b.CAM");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->base, "a.b");
    EXPECT_EQ(split->extension, "CAM");
    EXPECT_FALSE(split_name("README"));
}

// The second argument of remaining_ms is the number of the copy just written, counted down from
// the third. At 6 of 10 the copies 10 to 6 are done, five rounds, and five remain.
TEST(CardRules, RemainingTime) {
    EXPECT_EQ(remaining_time_text(5400000), "( 01h 30m 00s )");
    EXPECT_EQ(remaining_time_text(90000), "( 1 min  30 sec )");
    EXPECT_EQ(remaining_time_text(30000), "( < 1 min )");
    EXPECT_EQ(remaining_time_text(0), "");
    // 10 copies of 2 files: the first round took 2000 ms, so 18 files more at 1000 ms.
    EXPECT_EQ(remaining_ms(2000, 10, 10, 2), 18000u);
    // Half the rounds done in 10 s: 10 s to go.
    EXPECT_EQ(remaining_ms(10000, 6, 10, 2), 10000u);
    EXPECT_EQ(remaining_ms(20000, 1, 10, 2), 0u);
    EXPECT_EQ(remaining_ms(20000, 0, 10, 2), 0u);
}

TEST(CardRules, ImageCountOnlyWithoutGaps) {
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) names.push_back("I" + std::to_string(i) + ".cam");
    EXPECT_EQ(gapless_image_count(names), 12);
    // There are still twelve names, but I5 is missing, so a right number of files is not enough.
    names[4] = "I13.cam";
    EXPECT_EQ(gapless_image_count(names), std::nullopt);
    EXPECT_EQ(gapless_image_count({}), 0);
}

TEST(CardRules, ImageLayoutFromTheHeader) {
    auto header = [](int w, int h, int bits, unsigned colours = 0, unsigned size = 40) {
        BITMAPINFOHEADER b{};
        b.biSize = size;
        b.biWidth = w;
        b.biHeight = h;
        b.biBitCount = static_cast<WORD>(bits);
        b.biClrUsed = colours;
        return b;
    };
    // Rows are padded to 4 bytes: five pixels take 16 bytes at 24 bits, 8 at 8 bits and 12 at 16
    // bits. The colour table has 4 bytes per entry, and at 8 bits a colour count of 0 means 256,
    // hence 1024. A negative height counts by its absolute value.
    const struct {
        BITMAPINFOHEADER h;
        std::size_t block, offset; // 0, 0: refused
    } cases[] = {
        {header(5, 3, 24), 40 + 16 * 3, 40},
        {header(5, -3, 24), 40 + 16 * 3, 40},
        {header(5, 3, 8), 40 + 1024 + 8 * 3, 40 + 1024},
        {header(5, 3, 8, 16), 40 + 64 + 8 * 3, 40 + 64},
        {header(5, 3, 24, 2), 40 + 8 + 16 * 3, 48},
        {header(5, 3, 32), 40 + 20 * 3, 40},
        {header(5, 3, 16), 40 + 12 * 3, 40},
        {header(5, 3, 1), 0, 0},
        {header(5, 3, 4), 0, 0},
        {header(5, 3, 8, 257), 0, 0},
        {header(0, 3, 24), 0, 0},
        {header(5, 0, 24), 0, 0},
        {header(16385, 3, 24), 0, 0},
        {header(5, -16385, 24), 0, 0},
        {header(5, 3, 24, 0, 124), 0, 0},
    };
    for (const auto& c : cases) {
        auto layout = image_layout(c.h);
        if (!c.block) {
            EXPECT_FALSE(layout) << c.h.biWidth << " " << c.h.biBitCount;
            continue;
        }
        ASSERT_TRUE(layout) << c.h.biWidth << " " << c.h.biBitCount;
        EXPECT_EQ(layout->block_bytes, c.block);
        EXPECT_EQ(layout->pixel_offset, c.offset);
    }
}

TEST(CardRules, StringOffsets) {
    // Case does not matter, and a language without a table of its own gets the same offset 0 as
    // English.
    const struct {
        const char* language;
        int offset;
    } cases[] = {{"FRA", 4000}, {"deu", 3000}, {"ITA", 1000}, {"ESP", 2000},
                 {"PTG", 5000}, {"ENU", 0},    {"NLD", 0},    {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(string_offset_for(c.language), c.offset) << c.language;
}

} // namespace
} // namespace camcapture::card
