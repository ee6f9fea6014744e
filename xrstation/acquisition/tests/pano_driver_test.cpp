/*
 * Checks how panoramic exposure blocks are read and which texts are made from them. PanoExpoData
 * offers a block as the views a and b and as plain bytes; some tests fill a view directly, others
 * pass raw bytes to ReadExposure and so pin the offsets too. The tests share no state and can run
 * in any order.
 */
#include "pano_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace pano_driver;

namespace {

PanoExpoData layout_b(std::uint16_t current, std::uint32_t time) {
    PanoExpoData d{};
    d.b.current = current;
    d.b.time_ms = time;
    return d;
}

} // namespace

TEST(PanoExpoData, LayoutBCountsOnlyWithCurrentAndTime) {
    // The time 0x80000000 would be negative if it were treated as signed.
    const struct {
        std::uint16_t current;
        std::uint32_t time;
        bool valid;
    } cases[] = {{10, 12000, true}, {0, 12000, false}, {10, 0, false}, {0, 0, false},
                 {1, 0x80000000u, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidLayoutB(layout_b(c.current, c.time)), c.valid) << c.current << " " << c.time;
    // Bytes 28 and 30 on the wire, little-endian.
    std::uint8_t raw[kExposureSize] = {};
    // Only the top byte of each field is set, giving a current of 256 and a time of 16777216 ms; a
    // reader taking just the low bytes would see zeros.
    raw[29] = 1;
    raw[33] = 1;
    EXPECT_TRUE(IsValidLayoutB(ReadExposure(raw)));
}

TEST(PanoExpoData, ProgramNamesAreSixteenCharactersAndOnlyZeroToSixteen) {
    for (int p = 0; p < kProgramCount; ++p) EXPECT_EQ(std::strlen(PanoProgramNames[p]), 16u) << p;
    const struct {
        int program;
        const char* name;
    } cases[] = {{0, "Std panoramic   "}, {3, "Sinus           "}, {6, "Front. dentition"},
                 {12, "Lat. sinus R    "}, {16, "Implant4        "}, {-1, nullptr},
                 {17, nullptr},           {255, nullptr}};
    for (const auto& c : cases) {
        const char* name = PanoProgramName(c.program);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.program;
        else
            EXPECT_EQ(name, nullptr) << c.program;
    }
}

TEST(PanoExpoData, SinusOffsetTextsOfProgramsThreeFourAndTwelve) {
    // Zero is written with a blank in place of the sign, so a text has two characters or none.
    const struct {
        int program, offset;
        const char* text;
    } cases[] = {{3, -7, "-7"}, {3, 7, "+7"}, {3, 0, " 0"}, {3, 5, ""},  {3, -3, ""},
                 {4, -3, "-3"}, {4, 3, "+3"}, {4, 0, " 0"}, {12, 3, "+3"}, {12, 7, ""},
                 {0, 0, ""},    {11, 7, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(SinusOffsetText(c.program, c.offset), c.text) << c.program << " " << c.offset;
}

TEST(PanoExpoData, ExposureTimeRoundsToWholeSeconds) {
    // Halves round up. For the largest value, adding 500 in 32 bits would wrap to 499 and give 0
    // seconds.
    const struct {
        std::uint32_t ms, s;
    } cases[] = {{0, 0}, {499, 0}, {500, 1}, {1499, 1}, {1500, 2}, {14200, 14}, {0xFFFFFFFFu, 4294967}};
    for (const auto& c : cases) EXPECT_EQ(ExposureSeconds(c.ms), c.s) << c.ms;
    PanoExpoData d = layout_b(8, 14500);
    d.b.voltage = 70;
    EXPECT_EQ(ExposureValuesText(d.b), "( 70kV 08mA 15s )");
}

TEST(PanoExpoData, LayoutABlockAsThePlanmecaUnitWritesIt) {
    // 'M', ' ', 66 kV, 8 mA, 16.2 s, 1, 1, 0, width 2980.
    const std::vector<std::uint8_t> bytes = {'M', ' ', 0xD0, 0x01, 0x01, 0x00, 0x40, 0x1F, 0, 0,
                                             0x48, 0x3F, 0,    0,    1,    0,    0,    0,    1, 0,
                                             0,    0,    0xA4, 0x0B};
    // Values are stored low byte first: D0 01 01 00 is 0x000101D0, or 66000, so the voltage is in
    // volts. The input has 24 bytes, and the last loop checks that the rest of the block is zero.
    const PanoExpoData d = ReadExposure(bytes);
    EXPECT_EQ(+d.a.source, kSourcePlanmeca);
    EXPECT_EQ(+d.a.mark, ' ');
    EXPECT_EQ(+d.a.voltage, 66000u);
    EXPECT_EQ(+d.a.current, 8000u);
    EXPECT_EQ(+d.a.time, 16200u);
    EXPECT_EQ(+d.a.length, 1u);
    EXPECT_EQ(+d.a.one, 1);
    EXPECT_EQ(+d.a.zero, 0);
    EXPECT_EQ(+d.a.width, 2980);
    for (std::size_t i = 24; i < kExposureSize; ++i) EXPECT_EQ(d.bytes[i], 0) << i;
}

TEST(PanoExpoData, WorkstationBytesForTwainAndImport) {
    for (std::uint8_t source : {kSourceTwain, kSourceImport}) {
        std::uint8_t area[kExposureSize];
        // The filler shows up any byte that WriteWorkstationExposure fails to write.
        std::memset(area, 0xEE, sizeof area);
        WriteWorkstationExposure(area, source);
        std::uint8_t expected[kExposureSize] = {source, 'S'};
        expected[18] = 1;
        EXPECT_EQ(std::memcmp(area, expected, sizeof area), 0) << int{source};
    }
}
