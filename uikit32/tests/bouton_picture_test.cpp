// Every BOUTON kind and state drawn under the test font, skins off and on,
// at 32 and 8 bits, against checked-in pictures.
#include <gtest/gtest.h>

#include <string>

#include "bouton.h"
#include "bouton_board.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "win/files.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// D1: vertical gradient buttons, rounded, framed, text shadow.
// D2: a tiled picture, square, no frame (hover draws one).
// D3: transparent buttons over a horizontal gradient dialog.
constexpr const char* kSkin =
    "[Aspect Global]\r\nFond=0\r\nBouton=0\r\n[Fonds]\r\nfonds=1\r\n"
    "[D1]\r\nFonds=,1,0xE0E0E0,0x808080,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Boutons=,1,0xFFFFFF,0xC08040,0x0,0x000040,1,1,0,1,-11,200,0,0,Arial\r\n"
    "[D2]\r\nFonds=,0,0xC0C0C0,0xC0C0C0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Boutons=tile8.bmp,4,0x0,0x0,0x0,0x800000,0,0,0,0,-11,200,0,0,Arial\r\n"
    "[D3]\r\nFonds=,2,0x004000,0x40C0C0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Boutons=,0,0x0,0x0,0x0,0xFFFFFF,1,0,1,1,-11,200,0,0,Arial\r\n";

class BoutonPictureTest : public SkinPictureTest {
  protected:
    ::testing::AssertionResult Matches(int number, const char* picture) {
        HWND board = MakeBoutonBoard(number);
        zw::test::paint_all();
        return zw::test::window_matches(board, ExpectedPath(picture));
    }
};

TEST_F(BoutonPictureTest, SkinsOff) {
    EXPECT_TRUE(Matches(0, "bouton_off.png"));
}

TEST_F(BoutonPictureTest, SkinsOnFromFixtureSkins) {
    WriteSkin(kSkin);
    ASSERT_TRUE(Reattach());
    ASSERT_EQ(BackgroundsOn, 1);
    const char* pictures[] = {"bouton_gradient_rounded.png", "bouton_picture.png",
                              "bouton_transparent.png"};
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(Matches(number, pictures[number - 1]));
    }
}

TEST_F(BoutonPictureTest, EightBitsSkinsOff) {
    zw::test::set_screen(1024, 768, 8);
    ASSERT_TRUE(Reattach());
    EXPECT_TRUE(Matches(0, "bouton_8.png"));
}

// At 8 bits per pixel the library leaves skins off: a skin file changes
// nothing.
TEST_F(BoutonPictureTest, EightBitsIgnoreTheSkin) {
    zw::test::set_screen(1024, 768, 8);
    WriteSkin(kSkin);
    ASSERT_TRUE(Reattach());
    EXPECT_EQ(BackgroundsOn, 0);
    EXPECT_TRUE(Matches(1, "bouton_8.png"));
}

// The focus of each kind as its first blink (or, for a tab, its painting)
// shows it: around the text, the text area beside the box, the push-like
// face, the tab's text.
TEST_F(BoutonPictureTest, FocusedKinds) {
    zw::test::use_test_clock();
    zw::test::mouse_move(0, 0);
    HWND board = MakeDialog(0, 420, 40);
    struct Kind {
        const char* text;
        LONG style;
        int x;
    } kinds[] = {
        {"Push", kTypePush | kStyleAlignCentre | kStyleAlignVCentre, 4},
        {"Check", kTypeAutoCheck | kStyleAlignLeft | kStyleAlignVCentre, 86},
        {"Flat", kTypeAutoCheck | kStyleFlat | kStyleAlignLeft | kStyleAlignVCentre, 168},
        {"BMP:#612|#613|#614", kTypeAutoCheck | kStyleBitmapAndText, 250},
        {"Tab", kTypeAutoRadio | kStyleTabLook | kStyleAlignCentre | kStyleAlignVCentre, 332},
    };
    int id = 100;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.text);
        HWND b = MakeChild(board, "BOUTON", ++id, k.x, 8, 78, 24, k.style | WS_TABSTOP, k.text);
        SetFocus(b);
        zw::test::paint_all();
        zw::test::advance(GetCaretBlinkTime());
        EXPECT_TRUE(zw::test::window_matches(
            b, ExpectedPath("bouton_focus_" + std::to_string(id - 100) + ".png")));
    }
}

} // namespace
} // namespace uikit32::test
