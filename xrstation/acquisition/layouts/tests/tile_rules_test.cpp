// Tile sizes, clamping, renumbering and the teeth texts and dialog tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language_code.h"
#include "tile_rules.h"
#include "tile_teeth.h"

namespace {

// The integer divisions round down: 1024 * 2 / 17 gives 120, and the small side is 80% of that
// already rounded 120, so 96.
TEST(TileRules, SidesAndClamps) {
    EXPECT_EQ(TileBigSide(1024), 120); // 120.47
    EXPECT_EQ(TileSmallSide(1024), 96);
    EXPECT_EQ(TileBigSide(16), 1);
    EXPECT_EQ(TileBigSide(0), 0);

    struct Case { int position, tile, area, want; };
    // A tile of 60 in an area of 400 reaches the far edge at 340. From there on it is put back to
    // 338, while 339 and 1 stay where they are, since only touching or passing an edge triggers
    // the correction.
    for (const Case c : {Case{0, 60, 400, 2}, Case{-30, 60, 400, 2}, Case{1, 60, 400, 1},
                         Case{339, 60, 400, 339}, Case{340, 60, 400, 338}, Case{500, 60, 400, 338}})
        EXPECT_EQ(ClampReleasedTile(c.position, c.tile, c.area), c.want) << c.position;

    // While moving, the margin is 5 on both sides: 110 + 5 = 115 at the low end, 500 - 60 - 5 =
    // 435 at the high end.
    EXPECT_EQ(ClampMovingTile(100, 60, 110, 500), 115);
    EXPECT_EQ(ClampMovingTile(480, 60, 110, 500), 435);
    EXPECT_EQ(ClampMovingTile(200, 60, 110, 500), 200);
}

// RenumberTile rewrites the numbers, so they cannot tell which tile went where. The x of each
// entry and the value of its window handle carry the original index instead, and both must travel
// together.
class Renumbering : public ::testing::Test {
  protected:
    void SetUp() override {
        layout_.tileCount = 4;
        for (int i = 0; i < 4; ++i) {
            layout_.tiles[i].number = std::int16_t(i);
            layout_.tiles[i].x = std::int16_t(100 + i); // identifies the tile
            windows_[i] = HWND(std::uint32_t(0x500 + i));
        }
        state_ = {0, 0}; // switched on
    }
    // The original index of the tile at each position, entries and windows agreeing.
    std::vector<int> order() const {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(layout_.tiles[i].number, i);
            EXPECT_EQ(int(windows_[i].value) - 0x500, layout_.tiles[i].x - 100);
            out.push_back(layout_.tiles[i].x - 100);
        }
        return out;
    }
    // Clicks name a tile by its original index, but RenumberTile wants its present position, which
    // changes after each click.
    int position_of(int original) const {
        for (int i = 0; i < 4; ++i)
            if (layout_.tiles[i].x - 100 == original) return i;
        return -1;
    }
    void click(int original) { RenumberTile(layout_, windows_, state_, position_of(original)); }

    StatusLayoutRecord layout_{};
    HWND windows_[kMaxLayoutTiles]{};
    RenumberState state_;
};

// Click 3 gives 3,0,1,2. Tile 1 is then at position 2 and moves to 1, giving 3,1,0,2. Tile 0 is
// already at position 2, so only the counter advances.
TEST_F(Renumbering, ClicksNumberTilesInTurn) {
    click(3);
    click(1);
    click(0);
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(state_.counter, 3);
    EXPECT_EQ(state_.lastTile, 2);

    click(0); // the last renumbered again: it restarts at number 1
    EXPECT_EQ(order(), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(state_.counter, 1);
    EXPECT_EQ(state_.lastTile, 0);
}

TEST_F(Renumbering, ALowerTileMovesToTheCounterAndTheOthersShiftDown) {
    // The counter is 2, so the tile at 0 goes to position 2 and the tiles at 1 and 2 each move
    // down by one.
    state_ = {2, 1};
    click(0);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(state_.counter, 3);
    click(3); // at the last index the counter stays
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(state_.counter, 3);
    // A negative counter means that renumbering is switched off.
    state_ = {-1, -1};
    click(1);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 3})) << "off: nothing";
}

struct TeethCase {
    const char* language;
    std::uint8_t masks[4];
    const char* text;
};

// FDI texts list each quadrant from bit 7 down to bit 0. The Universal texts of the lower
// quadrants come in rising order instead: 17,24,25,32, although 24 and 32 are the bit 7 teeth.
TEST(TileTeeth, TextsInFdiAndUniversal) {
    const std::vector<TeethCase> cases{
        {"FRA", {0, 0, 0, 0}, ""},
        {"FRA", {0x81, 0x81, 0x81, 0x81}, "18,11,21,28,31,38,48,41"},
        {"FRA", {0, 0, 0x01, 0x80}, "38,48"},
        {"ENU", {0, 0, 0x01, 0x80}, "17,32"},
        {"ENU", {0x81, 0x81, 0, 0}, "1,8,9,16"},
        {"ENU", {0, 0, 0x81, 0x81}, "17,24,25,32"},
    };
    for (const TeethCase& c : cases) {
        std::strcpy(LanguageCode, c.language);
        EXPECT_EQ(TileTeethText(c.masks), c.text) << c.language << " " << c.text;
    }
    // The language is a global, so it is set back to FRA for whatever runs next.
    std::strcpy(LanguageCode, "FRA");
}

TEST(TileTeeth, DialogBoxesAndLabels) {
    struct Box { int id, quadrant, bit; };
    // Box numbers run against the bits in quadrants 0 and 1 (1201 is bit 7) and with them in
    // quadrants 2 and 3 (1217 is bit 0).
    for (const Box b : {Box{1201, 0, 7}, Box{1208, 0, 0}, Box{1209, 1, 7}, Box{1216, 1, 0},
                        Box{1224, 2, 7}, Box{1217, 2, 0}, Box{1232, 3, 7}, Box{1225, 3, 0}}) {
        int q = -1, bit = -1;
        ASSERT_TRUE(ToothBoxBit(b.id, q, bit)) << b.id;
        EXPECT_EQ(q, b.quadrant) << b.id;
        EXPECT_EQ(bit, b.bit) << b.id;
    }
    int q, bit;
    EXPECT_FALSE(ToothBoxBit(1233, q, bit));

    struct Label { int id; const char* fdi; const char* universal; };
    std::strcpy(LanguageCode, "FRA");
    // A label's number is its box's plus 40: box 1217, quadrant 2 bit 0, has label 1257, tooth 38
    // or 17.
    const std::vector<Label> labels{{1241, "18", "1"},  {1248, "11", "8"},  {1249, "21", "9"},
                                    {1256, "28", "16"}, {1257, "38", "17"}, {1264, "31", "24"},
                                    {1265, "41", "25"}, {1272, "48", "32"}, {1273, "", ""}};
    for (const Label& l : labels) EXPECT_EQ(ToothLabel(l.id), l.fdi) << l.id;
    std::strcpy(LanguageCode, "ENU");
    for (const Label& l : labels) EXPECT_EQ(ToothLabel(l.id), l.universal) << l.id;
    std::strcpy(LanguageCode, "FRA");
}

} // namespace
