// The image steps of the Visualix plug-in against references written from
// their description (a plain in-place pass, the eighth roots counted by
// hand), and the check of a received block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "devkit/floating_window.h"
#include "packed_dib.h"
#include "vix_config_dialog.h"
#include "vix_image.h"
#include "vix_settings.h"
#include "win/profile.h"

namespace {

using namespace visualixlink;

// The smoothing as described, done straight on the image: rows 1..h-2 and
// columns 1..s-2 in order, each pixel replaced in place by the mean of its
// eight neighbours when within 16 of it.
void reference_smooth(std::vector<std::uint8_t>& p, int s, int h) {
    // An image with fewer than three rows or columns has no inner pixels, so the loops do not run
    // and it stays as it is.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= s - 2; ++x) {
            // Reads the image as it is at that moment, so the neighbours above and to the left are
            // already smoothed while those to the right and below are not.
            auto at = [&](int dx, int dy) { return int(p[std::size_t(y + dy) * s + (x + dx)]); };
            // The shift drops the remainder: a sum of 810 gives 101, not 101.25.
            const int mean = (at(-1, -1) + at(0, -1) + at(1, -1) + at(-1, 0) + at(1, 0) + at(-1, 1) + at(0, 1) +
                              at(1, 1)) >> 3;
            // A difference of exactly 16 still replaces the pixel; 17 leaves it.
            if (std::abs(at(0, 0) - mean) <= 16) p[std::size_t(y) * s + x] = static_cast<std::uint8_t>(mean);
        }
}

TEST(VixSmoothing, HandMadeCases) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> in, out; // 8 x 4, stride 8
    } cases[] = {
        {"flat", std::vector<std::uint8_t>(32, 100), std::vector<std::uint8_t>(32, 100)},
        // A small spike is flattened (mean 100, within 16); its left neighbour,
        // done first, saw it at 110 (810 / 8 = 101), the right one sees 100.
        {"small spike",
         {100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 100, 110, 100, 100, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100},
         {100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 101, 100, 100, 100, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100}},
        // A tall spike stays (mean 126); its neighbours take means that include
        // it (900 / 8 = 112), the row below sees the smoothed row above: under
        // the spike 938 / 8 = 117 is 17 away and the pixel stays.
        {"tall spike",
         {100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 100, 200, 100, 100, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100},
         {100, 100, 100, 100, 100, 100, 100, 100,  //
          100, 112, 200, 112, 101, 100, 100, 100,  //
          100, 114, 100, 114, 103, 100, 100, 100,  //
          100, 100, 100, 100, 100, 100, 100, 100}},
    };
    // The plug-in's function and the reference are both held to the same hand-made table, so the
    // reference can be relied on for the noise test. In the tall spike's row the change travels
    // right: the pixel after 112 sums to 812 and becomes 101, and the next one sums to 801 and
    // stays at 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> p = c.in;
        SmoothSensorImage(p, 8, 4);
        EXPECT_EQ(p, c.out);
        std::vector<std::uint8_t> r = c.in;
        reference_smooth(r, 8, 4);
        EXPECT_EQ(r, c.out);
    }
}

TEST(VixSmoothing, MatchesTheInPlaceReferenceOnNoise) {
    // The fixed seed makes the noise the same on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The strides are multiples of 4, as the function requires. The smallest image, 4 x 3, has
    // just two inner pixels, in columns 1 and 2 of row 1.
    for (const auto& [s, h] : {std::pair{8, 8}, std::pair{12, 5}, std::pair{64, 40}, std::pair{4, 3}}) {
        SCOPED_TRACE(s);
        std::vector<std::uint8_t> p(std::size_t(s) * h);
        // Values of 100 to 139 lie close enough for many pixels to be replaced, yet far enough
        // apart for the limit of 16 to hold some back.
        for (auto& v : p) v = static_cast<std::uint8_t>(100 + random() % 40);
        std::vector<std::uint8_t> r = p;
        const std::vector<std::uint8_t> before = p;
        SmoothSensorImage(p, s, h);
        reference_smooth(r, s, h);
        EXPECT_EQ(p, r);
        // Borders stay.
        EXPECT_TRUE(std::equal(p.begin(), p.begin() + s, before.begin()));
        EXPECT_TRUE(std::equal(p.end() - s, p.end(), before.end() - s));
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(p[std::size_t(y) * s], before[std::size_t(y) * s]);
            EXPECT_EQ(p[std::size_t(y) * s + s - 1], before[std::size_t(y) * s + s - 1]);
        }
    }
}

TEST(VixEqualisation, EighthRoots) {
    // The pairs sit on both sides of a step: 2^8 = 256, 3^8 = 6561, 5^8 = 390625. The largest
    // 32-bit count gives 15, because 16^8 = 2^32 is one more than it can hold.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {255, 1}, {256, 2}, {6560, 2}, {6561, 3}, {390624, 4}, {390625, 5}, {0xFFFFFFFF, 15}};
    for (const auto& [count, root] : cases) EXPECT_EQ(EighthRoot(count), root) << count;
}

TEST(VixEqualisation, TablesAgainstHandCounts) {
    Lut identity;
    for (int i = 0; i < 256; ++i) identity[i] = static_cast<std::uint8_t>(i);

    Histogram one_level{};
    one_level[100] = 5000; // root 2: every level up to 100 maps to 0, above to 255
    // The total is 2. Up to level 100 the sum below is 0, and from 101 on it is 2, so the entry is
    // 255 * 2 / 2 = 255.
    const Lut a = BuildEqualizeLut(one_level);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[100], 0) << "an image all at one level below 255 comes out black";
    EXPECT_EQ(a[101], 255);
    EXPECT_EQ(a[255], 255);

    Histogram top{};
    top[255] = 5000; // level 255 is not counted: total 0, the identity
    EXPECT_EQ(BuildEqualizeLut(top), identity);
    EXPECT_EQ(BuildEqualizeLut(Histogram{}), identity);

    // Roots 1 (level 10, count 1), 2 (level 20, count 256), 3 (level 30, count 6561): total 6.
    Histogram three{};
    three[10] = 1;
    three[20] = 256;
    three[30] = 6561;
    three[255] = 1000000; // not counted
    const Lut b = BuildEqualizeLut(three);
    // A level's own root is not in its sum, so each step appears one level later: 0 at 10, 255 * 1
    // / 6 = 42 from 11 to 20, 255 * 3 / 6 = 127 from 21 to 30, and 255 from 31. If level 255 were
    // counted, the total would no longer be 6 and these entries would shrink.
    EXPECT_EQ(b[10], 0);
    EXPECT_EQ(b[11], 255 * 1 / 6);
    EXPECT_EQ(b[20], 255 * 1 / 6);
    EXPECT_EQ(b[21], 255 * 3 / 6);
    EXPECT_EQ(b[30], 255 * 3 / 6);
    EXPECT_EQ(b[31], 255);
    EXPECT_EQ(b[255], 255);
}

TEST(VixEqualisation, HistogramAndLutCoverTheWidthNotThePadding) {
    // 3 x 2 image, stride 4: the padding byte 77 is neither counted nor changed.
    std::vector<std::uint8_t> p = {1, 2, 3, 77, 3, 3, 1, 77};
    const Histogram h = BuildHistogram(p, 3, 4, 2);
    EXPECT_EQ(h[1], 2u);
    EXPECT_EQ(h[3], 3u);
    EXPECT_EQ(h[77], 0u);
    Lut lut{};
    // An inverting table changes each value, so a padding byte passed through it would show: 77
    // would become 178.
    for (int i = 0; i < 256; ++i) lut[i] = static_cast<std::uint8_t>(255 - i);
    ApplyImageLut(p, 3, 4, 2, lut);
    EXPECT_EQ(p, (std::vector<std::uint8_t>{254, 253, 252, 77, 252, 252, 254, 77}));
}

// Builds a packed bitmap of header, 256 colours and rows. A 5 x 3 image has a stride of 8 and so
// 40 + 1024 + 24 = 1088 bytes. The row size is that of 8 bits whatever `bits` says, and a negative
// height still gets its full rows, so the sign alone is what a top-down block is refused for.
std::vector<std::uint8_t> block(int w, int h, unsigned bits = 8, DWORD colours = 0) {
    BITMAPINFOHEADER header = packed_dib::make_header(w, h, bits, 0);
    header.biClrUsed = colours;
    std::vector<std::uint8_t> b(40 + 1024 + packed_dib::row_stride(w, 8) * std::size_t(h > 0 ? h : -h), 9);
    std::memcpy(b.data(), &header, 40);
    return b;
}

// Only a whole 8-bit bitmap is taken: the header, 256 colours and every row.
TEST(VixReceivedBlock, OnlyAWholeEightBitBlockIsTaken) {
    // The altered bytes are header fields: 14 is the bit count, 8 the low byte of the height, and
    // 6 the third byte of the width, where a 1 makes 5 into 65541, above the limit of 65535.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool taken;
    } cases[] = {
        {"whole", block(5, 3), true},
        {"256 colours said", block(5, 3, 8, 256), true},
        {"cut short by one byte", [] { auto b = block(5, 3); b.pop_back(); return b; }(), false},
        {"header only", [] { auto b = block(5, 3); b.resize(40); return b; }(), false},
        {"shorter than a header", std::vector<std::uint8_t>(20, 0), false},
        {"empty", {}, false},
        {"16 colours", block(5, 3, 8, 16), false},
        {"24 bits", [] { auto b = block(5, 3); b[14] = 24; return b; }(), false},
        {"top-down", block(5, -3), false},
        {"a lying height", [] { auto b = block(5, 3); b[8] = 200; return b; }(), false},
        {"wider than 16 bits", [] { auto b = block(5, 3); b[6] = 1; return b; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> b = c.bytes;
        const std::vector<std::uint8_t> before = b;
        EXPECT_EQ(ProcessSensorBlock(b, true), c.taken);
        // A refused block must come back untouched, so the check has to be complete before the
        // first pixel is written.
        if (!c.taken) EXPECT_EQ(b, before);
    }
}

TEST(VixSettingsFile, RangesAndDefaults) {
    const struct {
        const char *key, *value;
        // A pointer to member lets one loop check a different field in each row.
        int VixSettings::*field;
        int expected;
    } cases[] = {
        {"integrationtime", "100", &VixSettings::integration_time, 100},
        {"integrationtime", "900", &VixSettings::integration_time, 900},
        {"integrationtime", "99", &VixSettings::integration_time, 500},
        {"integrationtime", "901", &VixSettings::integration_time, 500},
        {"irq", "15", &VixSettings::irq, 15},
        {"irq", "13", &VixSettings::irq, 10},
        {"membase", "0xC0", &VixSettings::membase, 192},
        {"membase", "0xEF", &VixSettings::membase, 239},
        {"membase", "0xF0", &VixSettings::membase, 215},
        {"portbase", "0x200", &VixSettings::portbase, 512},
        {"portbase", "0x3F8", &VixSettings::portbase, 1016},
        {"portbase", "0x3F4", &VixSettings::portbase, 1012},
        {"portbase", "0x1FF", &VixSettings::portbase, 800},
        {"portbase", "70000", &VixSettings::portbase, 800}, // 16 bits: 4464
        {"Filters", "0", &VixSettings::filters, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Emptying the section leaves one key per case, so the other settings take their defaults
        // and cannot affect the result.
        WritePrivateProfileString("GXdriver", nullptr, nullptr, kSettingsFile);
        WritePrivateProfileString("GXdriver", c.key, c.value, kSettingsFile);
        EXPECT_EQ(ReadVixSettings().*c.field, c.expected);
    }
    WritePrivateProfileString("GXdriver", nullptr, nullptr, kSettingsFile);
    // ShowSensor is absent here and counts as 0, so the stored 0 is overruled. Reading does not
    // change the file, which is why the same 0 shows as soon as ShowSensor is 1.
    WritePrivateProfileString("GXdriver", "Sensor", "0", kSettingsFile);
    EXPECT_EQ(ReadVixSettings().sensor, 1) << "switched on while the window is not shown";
    WritePrivateProfileString("GXdriver", "ShowSensor", "1", kSettingsFile);
    EXPECT_EQ(ReadVixSettings().sensor, 0);
    WritePrivateProfileString("Zenla", "PositionX", "-5", kSettingsFile);
    EXPECT_EQ(ReadVixSettings().position_x, 0);
    // Removes what the test stored, so that later tests reading this file find neither section.
    WritePrivateProfileString("GXdriver", nullptr, nullptr, kSettingsFile);
    WritePrivateProfileString("Zenla", nullptr, nullptr, kSettingsFile);
}

// The expected values follow the bits: memory switch n shows bit n - 1 and port switch n shows bit
// n + 2. The higher bits need no switch, because they are set throughout the valid ranges: bits 6
// and 7 in 192..239, bit 9 in 512..1016.
TEST(VixSwitchDiagrams, SwitchesShowTheirBits) {
    // 0xD7 = 1101 0111: switches 1-3 and 5 on; 0x320 = 11 0010 0000: bits 5, 8, 9.
    const bool memory[6] = {true, true, true, false, true, false};
    const bool port[6] = {false, false, true, false, false, true};
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(MemorySwitchOn(0xD7, n), memory[n - 1]) << n;
        EXPECT_EQ(PortSwitchOn(0x320, n), port[n - 1]) << n;
    }
}

// The floating window's place: a width of 53 and a height of 19 on a 1024 x 768 screen.
TEST(FloatingWindowPlace, FromTheStoredCornerOrTheMainWindow) {
    // The main window is 800 wide, so the centred place is (800 - 53) / 2 = 373 with the remainder
    // dropped, and its top edge gives 50. Past the screen's edge the window is pulled back until
    // it just fits: 1024 - 53 = 971 and 768 - 19 = 749.
    const RECT main{100, 50, 900, 700};
    const struct {
        const char* name;
        int x, y;
        const RECT* main;
        LONG expected_x, expected_y;
    } cases[] = {
        {"stored", 100, 40, &main, 100, 40},
        {"negative", -20, 40, &main, 0, 40},
        {"both 0: centred on the main window's width, not offset by its left edge", 0, 0, &main, 373, 50},
        {"both 0 without a main window", 0, 0, nullptr, 0, 0},
        {"past the right edge", 1000, 760, &main, 1024 - 53, 768 - 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT p = devkit::PlaceFloatingWindowIn(53, 19, c.x, c.y, c.main, 1024, 768);
        EXPECT_EQ(p.x, c.expected_x);
        EXPECT_EQ(p.y, c.expected_y);
    }
}

} // namespace
