/*
 * Checks palettes, index tables and 256-entry lookup tables against values worked out by hand. The
 * tests fill fixed-size arrays through the code under test, then compare chosen entries, often at
 * the ends of a segment or where clamping sets in. They share no state; the animation test builds
 * its own palette first, because the animated entries take their colours from it.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "dibkit/palette_tables.h"

namespace {

using Table = std::array<BYTE, 256>;

// The default of 0 is compared too, so a static entry fails here if it carries an animation flag.
bool same(const PALETTEENTRY& e, int r, int g, int b, int flags = 0) {
    return e.peRed == r && e.peGreen == g && e.peBlue == b && e.peFlags == flags;
}

TEST(AppPalette, HoldsTheFourBandsInPaletteOrder) {
    std::array<PALETTEENTRY, 256> p{};
    dibkit::build_app_palette(p, false);
    const int animated = dibkit::kPaletteReserved | dibkit::kPaletteNoCollapse;
    EXPECT_TRUE(same(p[0], 0, 0, 0, animated));
    EXPECT_TRUE(same(p[21], 85, 85, 85, animated));
    EXPECT_TRUE(same(p[63], 255, 255, 255, animated));
    EXPECT_TRUE(same(p[64 + 15], 255, 0, 0));   // s = 255
    EXPECT_TRUE(same(p[80 + 3], 238, 51, 0));   // s = 51
    EXPECT_TRUE(same(p[96 + 5], 113, 213, 85)); // s = 85
    EXPECT_TRUE(same(p[112 + 15], 255, 255, 255));
    EXPECT_TRUE(same(p[112], 0, 127, 255));
    EXPECT_TRUE(same(p[128 + 21], 85, 85, 85)); // static grey, no flags
    EXPECT_TRUE(same(p[192 + 16], 128, 0, 0));  // cube r = 1
    // Cube entries sit at 192 + 16r + 4g + b with levels 0, 128, 192 and 255: r = 2, g = 3, b = 1
    // gives 192, 255, 128.
    EXPECT_TRUE(same(p[192 + 16 * 2 + 4 * 3 + 1], 192, 255, 128));
    EXPECT_TRUE(same(p[255], 255, 255, 255));
    dibkit::build_app_palette(p, true);
    EXPECT_TRUE(same(p[192 + 4 + 1], 0, 127, 127)); // second level 127 with video card 0
    // A band is 64 entries, so band 2 starts at entry 128 and the last entry of band 3 is entry
    // 255.
    EXPECT_TRUE(same(dibkit::palette_band(p, 2)[0], 0, 0, 0));
    EXPECT_TRUE(same(dibkit::palette_band(p, 3)[63], 255, 255, 255));
}

TEST(FalseColour, FollowsItsFourSegments) {
    std::array<RGBQUAD, 256> t{};
    dibkit::build_false_colour_rgb(t);
    const auto rgb = [&](int i) {
        return std::array<int, 3>{t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue};
    };
    EXPECT_EQ(rgb(0), (std::array{4, 0, 0}));
    EXPECT_EQ(rgb(63), (std::array{255, 63, 63})); // a = min(256, 255)
    EXPECT_EQ(rgb(64), (std::array{253, 4, 64}));
    EXPECT_EQ(rgb(128 + 10), (std::array{105, 233, 44}));
    EXPECT_EQ(rgb(192), (std::array{4, 129, 255}));
    EXPECT_EQ(rgb(255), (std::array{255, 255, 255}));
    EXPECT_EQ(t[100].rgbReserved, 0);
}

TEST(CubeIndex, MapsTwoBitLevelsToCubeEntries) {
    std::array<std::uint8_t, 256> index{};
    dibkit::build_cube_index(index);
    EXPECT_EQ(index[0], 192);
    EXPECT_EQ(index[3 | 3 << 3 | 3 << 6], 255);
    // The key packs three 3-bit fields weighing 16, 4 and 1 from the lowest up: levels 1, 2 and 3
    // give 192 + 27 = 219.
    EXPECT_EQ(index[1 | 2 << 3 | 3 << 6], 192 + 16 + 8 + 3);
    EXPECT_EQ(index[4], 0); // never read
}

TEST(PaletteAnimation, TakesEveryFourthTableEntry) {
    std::array<PALETTEENTRY, 256> p{};
    dibkit::build_app_palette(p, false);
    Table lut;
    for (int i = 0; i < 256; ++i) lut[i] = BYTE(255 - i);
    std::array<PALETTEENTRY, 64> grey{}, colour{};
    dibkit::build_palette_animation(grey, lut, p, false);
    dibkit::build_palette_animation(colour, lut, p, true);
    EXPECT_TRUE(same(grey[0], 255, 255, 255, dibkit::kPaletteReserved)); // lut[0] / 4 = 63
    EXPECT_TRUE(same(grey[63], 0, 0, 0, dibkit::kPaletteReserved));      // lut[252] / 4 = 0
    // The colour form adds 64: lut[0] / 4 = 63 picks entry 127, the white end of the second band.
    EXPECT_TRUE(same(colour[0], 255, 255, 255, dibkit::kPaletteReserved));
    EXPECT_TRUE(
        same(colour[60], 51, 0, 0, dibkit::kPaletteReserved)); // lut[240] / 4 = 3: entry 64 + 3
}

TEST(GammaBar, ConvertsPositionsAndGammas) {
    const std::pair<int, int> steps[] = {{102, 102}, {103, 103}, {150, 318}, {193, 785},
                                         {500, 785}, {0, 100},   {1, 1}};
    for (const auto& [position, gamma] : steps)
        EXPECT_EQ(GammaFromStep(position), gamma) << position;
    // Gamma 105 belongs to no position, since 104 and 105 stand for 104 and 106; it falls back to
    // 100, as 0 does.
    const std::pair<int, int> gammas[] = {{785, 193}, {99, 99},   {105, 100},
                                          {104, 104}, {106, 105}, {0, 100}};
    for (const auto& [gamma, position] : gammas) EXPECT_EQ(StepFromGamma(gamma), position) << gamma;
    std::array<std::int16_t, dibkit::kGammaPositions> table{};
    dibkit::build_gamma_step_table(table);
    EXPECT_EQ(table[0], 1);
    // Entry i holds the gamma of position i + 1, so entry 192 is position 193.
    EXPECT_EQ(table[192], 785);
}

TEST(AdjustLut, AppliesContrastBrightnessBoostAndNegative) {
    Table t;
    std::iota(t.begin(), t.end(), 0);
    Table plain = t;
    AdjustLut(plain.data(), 0, 0, 0, 0);
    EXPECT_EQ(plain, t); // neutral

    Table boost = t;
    EXPECT_EQ(AdjustLut(boost.data(), 1, 0, 0, 0), 1); // k = 6, o = 780
    EXPECT_EQ(boost[130], 0);
    EXPECT_EQ(boost[131], 6);
    EXPECT_EQ(boost[172], 252);
    EXPECT_EQ(boost[173], 255);

    Table contrast = t;
    AdjustLut(contrast.data(), 0, 0, 100, 0); // a = 200, b = 100: 250v / 150 - 100
    EXPECT_EQ(contrast[60], 0);
    EXPECT_EQ(contrast[61], 1);
    EXPECT_EQ(contrast[100], 66);
    EXPECT_EQ(contrast[214], 255);

    Table negative = t;
    // Brightness comes before the inversion: entry 0 gives 255 - (0 + 20) = 235, while entry 240
    // passes 255 and so ends at 0.
    AdjustLut(negative.data(), 0, 1, 0, 20);
    EXPECT_EQ(negative[0], 235);
    EXPECT_EQ(negative[240], 0);

    Table direct = t;
    EXPECT_EQ(ContrastBrightnessLut(direct.data(), 200, 150), 1);
    EXPECT_EQ(direct[100], 116); // trunc(250 x 100 / 150) + 150 - 200

    Table extreme = t; // stored adjustments far out of range stay defined
    // No value is compared; the calls only have to return. The second call works on the table the
    // first one left.
    AdjustLut(extreme.data(), 1, 0, 2000000000, -2000000000);
    AdjustLut(extreme.data(), 0, 0, 2147483647, -2147483647 - 1);
}

} // namespace
