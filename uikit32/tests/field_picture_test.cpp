// SAISIE fields and ZWCOMBO combos drawn under the test font, skins off and
// on, at 32 and 8 bits, and a combo dropped on the screen, against
// checked-in pictures.
#include <gtest/gtest.h>

#include "field_board.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "win/combo_box.h"
#include "win/files.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// D1: vertical gradient fields, rounded fields and buttons.
// D2: fields on a tiled picture, square.
// D3: transparent fields over a horizontal gradient dialog.
constexpr const char* kSkin =
    "[Aspect Global]\r\nFond=0\r\nBouton=0\r\nSaisie=0\r\n[Fonds]\r\nfonds=1\r\n"
    "[D1]\r\nFonds=,1,0xE0E0E0,0x909090,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Boutons=,1,0xFFFFFF,0xC08040,0x0,0x000040,1,1,0,0,-11,200,0,0,Arial\r\n"
    "Saisie=,1,0xFFFFFF,0xC0E0F0,0x0,0x400000,1,1,0,0,-11,200,0,0,Arial\r\n"
    "[D2]\r\nFonds=,0,0xC0C0C0,0xC0C0C0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Saisie=tile8.bmp,4,0x0,0x0,0x0,0x000080,1,0,0,0,-11,200,0,0,Arial\r\n"
    "[D3]\r\nFonds=,2,0x004000,0x40C0C0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Saisie=,0,0x0,0x0,0x0,0xFFFFFF,1,0,1,1,-11,200,0,0,Arial\r\n";

class FieldPictureTest : public SkinPictureTest {
  protected:
    void SetUp() override {
        SkinPictureTest::SetUp();
        zw::test::use_test_clock();
    }
    ::testing::AssertionResult Matches(int number, const char* picture) {
        HWND board = MakeFieldBoard(number);
        zw::test::paint_all();
        auto r = zw::test::window_matches(board, ExpectedPath(picture));
        DestroyWindow(board);
        return r;
    }
};

TEST_F(FieldPictureTest, SkinsOff) {
    EXPECT_TRUE(Matches(0, "fields_off.png"));
}

TEST_F(FieldPictureTest, SkinsOnFromFixtureSkins) {
    WriteSkin(kSkin);
    ASSERT_TRUE(Reattach());
    ASSERT_EQ(BackgroundsOn, 1);
    const char* pictures[] = {"fields_gradient_rounded.png", "fields_picture.png",
                              "fields_transparent.png"};
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(Matches(number, pictures[number - 1]));
    }
}

TEST_F(FieldPictureTest, EightBitsSkinsOffAndOn) {
    zw::test::set_screen(1024, 768, 8);
    ASSERT_TRUE(Reattach());
    EXPECT_TRUE(Matches(0, "fields_8.png"));
    // Skins are not read at 8 bits: the skinned dialog looks the same.
    WriteSkin(kSkin);
    ASSERT_TRUE(Reattach());
    EXPECT_EQ(BackgroundsOn, 0);
    if (!zw::test::regenerating_pictures()) EXPECT_TRUE(Matches(1, "fields_8.png"));
}

TEST_F(FieldPictureTest, ComboDroppedOnTheScreen) {
    HWND board = MakeFieldBoard(0, false);
    HWND combo = GetDlgItem(board, kBoardDropDownId);
    RECT r{};
    GetWindowRect(combo, &r);
    zw::test::click(r.right - 5, (r.top + r.bottom) / 2);
    zw::test::paint_all();
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    const auto got = zw::test::picture_dump_path("combo_dropped");
    ASSERT_TRUE(zw::test::dump_screen(got));
    EXPECT_TRUE(zw::test::picture_matches(got, ExpectedPath("zwcombo_dropped.png")));
}

} // namespace
} // namespace uikit32::test
