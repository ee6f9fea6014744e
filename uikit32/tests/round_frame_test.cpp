// Rounded 3-D frames and corners, and the combo mapping.
#include <gtest/gtest.h>

#include "canvas.h"
#include "library_fixture.h"
#include "round_frame.h"
#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

constexpr COLORREF kLight = RGB(250, 250, 250), kDark = RGB(60, 60, 60), kBack = RGB(1, 2, 3);

TEST(RoundFrame, ColoursMeetWhereTheDiameterSplits) {
    EXPECT_EQ(RoundFrameSplit(13), 4); // c = 4 from the right and bottom, e = 9
    EXPECT_EQ(RoundFrameSplit(16), 5);
    Canvas c(40, 30, kBack);
    RECT r{0, 0, 40, 30};
    DrawRoundFrame3D(c.dc(), &r, 13, kDark, kLight);
    EXPECT_EQ(c.at(20, 0), kLight); // top edge
    EXPECT_EQ(c.at(0, 15), kLight); // left edge
    EXPECT_EQ(c.at(39, 15), kDark); // right edge
    EXPECT_EQ(c.at(20, 29), kDark); // bottom edge
    EXPECT_EQ(c.at(20, 15), kBack); // hollow
    Canvas corners(40, 30, kBack);
    DrawRoundCorners3D(corners.dc(), &r, 13, kDark, kLight);
    EXPECT_EQ(corners.at(20, 0), kBack); // no straight edges
    EXPECT_EQ(corners.at(39, 15), kBack);
    int drawn = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) drawn += corners.at(x, y) == kLight;
    EXPECT_GT(drawn, 0); // the upper-left arc
}

class ComboMappingTest : public LibraryTest {};

TEST_F(ComboMappingTest, AWindowInsideAComboStandsForIt) {
    HWND d = MakeDialog(0);
    HWND combo = MakeChild(d, "ZWCOMBO", 1, 0, 0, 50, 20);
    HWND inside = MakeChild(combo, "EDIT", 2, 0, 0, 40, 20);
    HWND other = MakeChild(d, "EDIT", 3, 0, 30, 40, 20);
    EXPECT_EQ(MapToOwningCombo(inside), combo);
    EXPECT_EQ(MapToOwningCombo(other), other);
    EXPECT_EQ(MapToOwningCombo(HWND{}), HWND{});
    SetFocus(inside);
    EXPECT_EQ(GetFocusControl(), combo);
}

} // namespace
} // namespace uikit32::test
