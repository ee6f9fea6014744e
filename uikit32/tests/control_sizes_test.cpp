// Sizable dialogs: children moved, fonts and item heights scaled from the
// registered snapshot, without drift, and the snapshot released.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control_sizes.h"
#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/locale_table.h"

namespace uikit32::test {
namespace {

// The tests register a 200 x 100 dialog's children, resize the dialog and check what the library
// then does to their positions, fonts and item heights. The fixture builds the dialog with six
// children that share one font, SizeTo sets a new size and applies it, and FontOf and RectIn read
// the result back from the live windows. Registration comes before the sizing it is meant to
// affect. Tests that register the shared dialog also unregister it before TearDown deletes the
// shared font.
LOGFONT FontOf(HWND w) {
    LOGFONT lf{};
    HFONT f(static_cast<std::uint32_t>(SendMessage(w, WM_GETFONT, 0, 0)));
    GetObject(f, sizeof lf, &lf);
    return lf;
}

// Passing a count of 2 makes MapWindowPoints treat the RECT as its two corner points; the null
// source window means screen coordinates, so the result is in the dialog's client area.
RECT RectIn(HWND dialog, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class ControlSizesTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        ForgetUiLanguage();
        dialog = MakeDialog(0, 200, 100);
        font = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        button = Child("Button", 1, 10, 10, 60, 20);
        // The variable owner-draw style lets every item have a height of its own, which is what
        // the scaling test reads back.
        list = Child("ListBox", 2, 80, 10, 100, 60, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
        one_item = Child("ListBox", 3, 80, 70, 100, 20, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
        plain_static = Child("Static", 4, 10, 40, 60, 12, SS_LEFT);
        centred_static = Child("Static", 5, 10, 60, 60, 12, SS_CENTER);
        combo = Child("ComboBox", 6, 10, 80, 60, 80,
                      CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS);
        for (const char* item : {"a", "b"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessage(combo, CB_SETITEMHEIGHT, 0, 18);
        SendMessage(combo, CB_SETITEMHEIGHT, 1, 18);
        for (const char* item : {"un", "deux", "trois"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessage(one_item, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("seul"));
        // Only item 0 is given the height 20. The scaling test reads item 2 and still expects
        // values worked out from 20, so the first item's height has to reach the others.
        for (HWND w : {list, one_item}) SendMessage(w, LB_SETITEMHEIGHT, 0, 20);
    }
    void TearDown() override {
        DeleteObject(font);
        ForgetUiLanguage();
        LibraryTest::TearDown();
    }
    HWND Child(const char* cls, int id, int x, int y, int w, int h, LONG style = 0) {
        HWND c = MakeChild(dialog, cls, id, x, y, w, h, style, "Texte");
        // WM_SETFONT hands over no ownership: the children share this one font, and the fixture
        // deletes it.
        SendMessage(c, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
        return c;
    }
    void SizeTo(int w, int h) {
        SetWindowPos(dialog, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(ZwResizeTheControls(dialog), 1);
    }
    HWND dialog{}, button{}, list{}, one_item{}, plain_static{}, centred_static{}, combo{};
    HFONT font{};
};

// Registering alone already replaces the fonts, before any resize: the face becomes arial while
// the height stays -11. The SS_LEFT static is left out, the SS_CENTER one is not.
TEST_F(ControlSizesTest, RegistrationGivesScaledFontsExceptToPlainStatics) {
    ASSERT_EQ(ZwRegisterSizesOfControls(dialog), 1);
    EXPECT_TRUE(GetProp(dialog, MAKEINTATOM(PROP_CTRLSIZES)));
    EXPECT_STREQ(FontOf(button).lfFaceName, "arial");
    EXPECT_EQ(FontOf(button).lfHeight, -11);
    EXPECT_STREQ(FontOf(centred_static).lfFaceName, "arial");
    // Handles are compared here, not font descriptions, so an identical copy of the font would
    // fail.
    EXPECT_EQ(HFONT(static_cast<std::uint32_t>(SendMessage(plain_static, WM_GETFONT, 0, 0))), font);
    ZwUnregisterSizesOfControls(dialog);
    EXPECT_FALSE(GetProp(dialog, MAKEINTATOM(PROP_CTRLSIZES)));
}

// Each step is calculated from the registered 200 x 100 layout, not from the step before it, so
// the order of sizes must not matter and the last step lands on the starting values.
TEST_F(ControlSizesTest, ChildrenFontsAndItemHeightsScaleFromTheSnapshot) {
    ZwRegisterSizesOfControls(dialog);
    struct Step {
        int w, h;
        RECT button;
        int font_height;
        int list_item;
    };
    // Results are cut to whole numbers. At 300 x 130 the button's left is 10 * 300 / 200 = 15, its
    // bottom 30 * 130 / 100 = 39, and the font 11 * 130 / 100 = 14.3, so 14. Fonts follow the
    // height only, hence -11 at 400 x 100. A result of exactly 16 is not reduced.
    const std::vector<Step> steps = {
        {400, 100, {20, 10, 140, 30}, -11, 16}, // twice as wide; items (20 - 4) * 1
        {200, 150, {10, 15, 70, 45}, -16, 24},  // 3/2 as high: (20 - 4) * 3 / 2
        {200, 200, {10, 20, 70, 60}, -19, 32},  // twice as high: -22, above 16, made 3 smaller
        {300, 130, {15, 13, 105, 39}, -14, 20}, // 16 * 130 / 100 = 20.8
        {200, 100, {10, 10, 70, 30}, -11, 16},  // back: positions and fonts as registered
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        SizeTo(s.w, s.h);
        RECT r = RectIn(dialog, button);
        EXPECT_EQ(r.left, s.button.left);
        EXPECT_EQ(r.top, s.button.top);
        EXPECT_EQ(r.right, s.button.right);
        EXPECT_EQ(r.bottom, s.button.bottom);
        EXPECT_EQ(FontOf(button).lfHeight, s.font_height);
        EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 2, 0), s.list_item);
        // A list with a single item keeps its height at every size, unlike the list of three.
        EXPECT_EQ(SendMessage(one_item, LB_GETITEMHEIGHT, 0, 0), 20);
        // The 4 is taken off even at the registered size, so 18 becomes 14 there; at height 130 it
        // is 14 * 130 / 100 = 18.2, cut to 18.
        EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 1, 0), (18 - 4) * s.h / 100);
        EXPECT_EQ(FontOf(combo).lfHeight, s.font_height);
        EXPECT_EQ(HFONT(static_cast<std::uint32_t>(SendMessage(plain_static, WM_GETFONT, 0, 0))),
                  font);
    }
    LOGFONT large{};
    SizeTo(200, 200);
    large = FontOf(button);
    EXPECT_EQ(large.lfWidth, 0);
    EXPECT_EQ(large.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(large.lfQuality, PROOF_QUALITY);
    ZwUnregisterSizesOfControls(dialog);
}

// A font width of 5 becomes 5 * 400 / 200 = 10, while a width of 0, which leaves the choice to the
// font mapper, must stay 0.
TEST_F(ControlSizesTest, FontWidthsScaleWithTheWidthAndJapaneseKeepsTheFace) {
    HFONT wide = CreateFont(-11, 5, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SendMessage(button, WM_SETFONT, static_cast<WPARAM>(wide.value), FALSE);
    ZwRegisterSizesOfControls(dialog);
    SizeTo(400, 100);
    EXPECT_EQ(FontOf(button).lfWidth, 10);
    EXPECT_EQ(FontOf(list).lfWidth, 0);
    ZwUnregisterSizesOfControls(dialog);
    DeleteObject(wide);

    zw::set_user_locale("JPN");
    ForgetUiLanguage();
    EXPECT_TRUE(IsJapaneseUi());
    // The button needs the shared font again because the wide one it was given has just been
    // deleted.
    SendMessage(button, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
    ZwRegisterSizesOfControls(dialog);
    EXPECT_STREQ(FontOf(button).lfFaceName, "MS Sans Serif");
    ZwUnregisterSizesOfControls(dialog);
    // This fixture's TearDown forgets the language but sets no locale itself, so the test switches
    // back here.
    zw::set_user_locale("FRA");
    ForgetUiLanguage();
    EXPECT_FALSE(IsJapaneseUi());
}

TEST_F(ControlSizesTest, UnregisteringDeletesEveryFontMadeAlsoOfDestroyedChildren) {
    ZwRegisterSizesOfControls(dialog);
    SizeTo(300, 150);
    // Both handles are read before the list is destroyed, since a dead window can no longer be
    // asked for its font. Unregistering therefore has to find the list's font without its window.
    HFONT of_list(static_cast<std::uint32_t>(SendMessage(list, WM_GETFONT, 0, 0)));
    HFONT of_button(static_cast<std::uint32_t>(SendMessage(button, WM_GETFONT, 0, 0)));
    ASSERT_NE(GetObjectType(of_list), 0u);
    DestroyWindow(list);
    SizeTo(200, 100); // a destroyed child is skipped
    ZwUnregisterSizesOfControls(dialog);
    EXPECT_EQ(GetObjectType(of_list), 0u);
    // This font dates from the 300 x 150 size, and another sizing followed; whether replaced then
    // or kept, it must be gone by now.
    EXPECT_EQ(GetObjectType(of_button), 0u);
    EXPECT_NE(GetObjectType(font), 0u); // the dialog's own font stays
}

// With no children, registering succeeds but attaches no property, so resizing and unregistering
// must both cope with its absence.
TEST_F(ControlSizesTest, ADialogWithoutChildrenKeepsAnEmptySnapshot) {
    HWND bare = MakeDialog(0, 100, 50);
    EXPECT_EQ(ZwRegisterSizesOfControls(bare), 1);
    EXPECT_FALSE(GetProp(bare, MAKEINTATOM(PROP_CTRLSIZES)));
    SetWindowPos(bare, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ZwResizeTheControls(bare), 1);
    EXPECT_EQ(ZwResizeTheControls(dialog), 1); // never registered
    ZwUnregisterSizesOfControls(bare);
}

} // namespace
} // namespace uikit32::test
