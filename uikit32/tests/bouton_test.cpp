// BOUTON behaviour: creation, clicks by mouse and keys, radio groups and
// tabs, hover, focus blink, cursors, the bitmap export and the window words
// other libraries rely on.
#include <gtest/gtest.h>

#include <vector>

#include "bouton.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "recorder.h"
#include "uikit32/uikit32.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "window_helpers.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// Fixture with one recorded dialog as parent, so tests can check what a button reports to it as
// well as the button's own state.
class BoutonTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The record list is shared between tests. It is emptied before the new dialog starts
        // recording, so that counts begin at zero.
        Records().clear();
        dialog = MakeDialog(0, 300, 200);
        RecordMessages(dialog);
    }
    HWND Button(int id, LONG style, const char* text = "B", int x = 10, int y = 10, int w = 60,
                int h = 20) {
        return MakeChild(dialog, "BOUTON", id, x, y, w, h, style, text);
    }
    POINT Screen(HWND w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        return p;
    }
    // Presses and releases at client point 5,5, turned into screen coordinates because the input
    // helpers work on the screen.
    void Click(HWND w) {
        POINT p = Screen(w, 5, 5);
        zw::test::click(p.x, p.y);
    }
    // Counts click notices since the records were last cleared, so the expected numbers add up
    // through a test. Id, notice code and window handle must all match, which also checks that the
    // button fills both message parameters properly.
    int Clicks(HWND w) {
        int n = 0;
        for (const auto& r : RecordsOf(WM_COMMAND))
            if (LOWORD(r.wp) == GetDlgCtrlID(w) && HIWORD(r.wp) == BN_CLICKED &&
                r.lp == static_cast<LPARAM>(w.value))
                ++n;
        return n;
    }
    static SIZE Size(HBITMAP b) {
        BITMAP bm{};
        GetObject(b, sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    HWND dialog{};
};

// Uses raw offsets instead of the named constants on purpose: callers outside the library read
// these words by number, so moving one must fail here even if the constants move with it.
TEST_F(BoutonTest, TheWindowWordsKeepTheirPlaces) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(Library(), "BOUTON", &wc));
    // 36 bytes are nine 4-byte words, the last at offset 32.
    EXPECT_EQ(wc.cbWndExtra, 36);
    HWND b = Button(300, WS_BORDER);
    // The border asked for at creation must be gone from the style afterwards.
    EXPECT_FALSE(GetWindowLong(b, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(GetWindowLong(b, 20), 1);
    HBITMAP hover = CreateBitmap(4, 4, 1, 32, nullptr);
    SetZenlaButtonBitmap(b, hover, 3);
    EXPECT_EQ(GetWindowLong(b, 32), static_cast<LONG>(hover.value));
    // The hover message has no effect while skins are off, so the flag is raised first.
    BackgroundsOn = 1;
    SendMessage(b, WM_HOVERENTER, 0, 0);
    EXPECT_EQ(GetWindowLong(b, 28), 1);
}

// Covers both sources of a button's pictures at creation: the glyph chosen from id, type and
// keyboard layout, and the bitmap list in the caption.
TEST_F(BoutonTest, StockGlyphsAndCaptionBitmapsAtCreation) {
    struct Case {
        int id;
        LONG style;
        const char* layout;
        int normal_width; // 0: no normal bitmap
    } cases[] = {
        {1, kTypePush, "us", 16},        // the Enter arrow
        {2, kTypePush, "us", 16},        // the Esc key cap
        {2, kTypePush, "fr", 24},        // the Echap key cap
        {13, kTypeDefPush, "us", 16},    // bitmap 269
        {15, kTypePush, "us", 0},        // 15 and above: none
        {4, kTypeCheck, "us", 0},        // only push types
        {300, kTypeAutoRadio, "us", 16}, // the grey flag
        {301, kTypeAutoRadio | kStyleTabLook, "us", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The layout must be set before the button is made, since the glyph is picked at creation.
        // Id 2 shows it: 16 pixels wide under us, 24 under fr.
        zw::test::set_keyboard_layout(c.layout);
        HWND b = Button(c.id, c.style);
        HBITMAP normal = BoutonBitmap(b, kWordNormalBitmap);
        EXPECT_EQ(normal ? Size(normal).cx : 0, c.normal_width);
        // Works out from the case itself whether a glyph is due. Id 4 as a check box fails on the
        // type and id 15 on the range, so neither gets a picture or the transparent style.
        bool stock = c.id < 15 && IsPushType(c.style & kTypeMask);
        // An exact comparison, so the same radio with the tab look does not count.
        bool flags = c.style == kTypeAutoRadio;
        EXPECT_EQ((GetWindowLong(b, GWL_STYLE) & kStyleTransparentBitmap) != 0, stock || flags);
        DestroyWindow(b);
    }
    zw::test::set_keyboard_layout("us");
    HWND d = Button(13, kTypeDefPush);
    EXPECT_EQ(BoutonState(d) & kStateDefault, kStateDefault);
    EXPECT_EQ(SendMessage(d, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    HWND b = Button(400, kTypePush, "Copier BMP:#12|#13|#14|#15");
    char text[64] = {};
    GetWindowText(b, text, sizeof text);
    // The caption loses everything from BMP: on, but the space before it stays.
    EXPECT_STREQ(text, "Copier ");
    for (int slot : {kWordNormalBitmap, kWordDisabledBitmap, kWordPushedBitmap, kWordHoverBitmap})
        EXPECT_TRUE(BoutonBitmap(b, slot)) << slot;
    // An empty place in the list still counts: the normal bitmap stays unset and #13 goes to the
    // second slot, the disabled one.
    HWND gap = Button(401, kTypePush, "BMP:|#13");
    EXPECT_FALSE(BoutonBitmap(gap, kWordNormalBitmap));
    EXPECT_TRUE(BoutonBitmap(gap, kWordDisabledBitmap));
}

// A button owns the bitmaps it is given. It deletes the old one on replacement and those it holds
// on destruction, so a caller must not delete or reuse a handle it has passed in.
TEST_F(BoutonTest, SetZenlaButtonBitmapSlotsAndOwnership) {
    HWND b = Button(300, kTypePush);
    struct Case {
        int which;
        int slot;
    } cases[] = {{1, kWordDisabledBitmap},
                 {2, kWordPushedBitmap},
                 {3, kWordHoverBitmap},
                 {0, kWordNormalBitmap},
                 {7, kWordNormalBitmap}};
    // Selector 0 and the unknown 7 both end in the normal slot, so the last case also replaces the
    // bitmap left by the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
        HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
        EXPECT_EQ(SetZenlaButtonBitmap(b, first, c.which), TRUE);
        EXPECT_EQ(BoutonBitmap(b, c.slot), first);
        SetZenlaButtonBitmap(b, second, c.which);
        EXPECT_EQ(GetObjectType(first), 0u); // the replaced bitmap is deleted
        EXPECT_EQ(BoutonBitmap(b, c.slot), second);
    }
    // The slot still holds the second bitmap from the first case, so an empty slot afterwards
    // shows that a bad handle clears it and is not stored.
    SetZenlaButtonBitmap(b, HBITMAP{0x7777}, 1); // not a graphics object: clears
    EXPECT_FALSE(BoutonBitmap(b, kWordDisabledBitmap));
    HBITMAP owned = BoutonBitmap(b, kWordNormalBitmap);
    DestroyWindow(b);
    EXPECT_EQ(GetObjectType(owned), 0u);
    // Found by name too, as the camera library looks it up.
    EXPECT_TRUE(GetProcAddress(Library(), "SetZenlaButtonBitmap"));
    // The export must be reachable by ordinal 5 as well as by name.
    EXPECT_TRUE(GetProcAddress(Library(), MAKEINTRESOURCE(5)));
}

// One running story about the check box: each click count builds on the one before, so steps
// cannot be reordered without changing the numbers.
TEST_F(BoutonTest, ClicksByMouseAndSpace) {
    HWND other = Button(300, kTypePush, "Other", 10, 40);
    HWND check = Button(301, kTypeAutoCheck, "Check", 10, 70);
    SetFocus(other);
    Click(check);
    EXPECT_EQ(Clicks(check), 1);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(zw::test::focus(), check);

    // Pressed, released outside: no notice, the focus goes back.
    SetFocus(other);
    // The second point has y = 100 on a button 20 high, well below its edge.
    POINT in = Screen(check, 5, 5), out = Screen(check, 5, 100);
    zw::test::mouse_down(in.x, in.y);
    EXPECT_EQ(zw::test::cursor(), LoadCursor(Library(), MAKEINTRESOURCE(kCursorHandPressed)));
    EXPECT_EQ(zw::test::capture(), check);
    zw::test::mouse_move(out.x, out.y);
    // Capture keeps the button receiving moves from outside, and it must drop the inside state so
    // that the release does not count as a click.
    EXPECT_FALSE(BoutonState(check) & kStateInside);
    zw::test::mouse_up(out.x, out.y);
    EXPECT_EQ(Clicks(check), 1);
    EXPECT_EQ(zw::test::focus(), other);
    EXPECT_EQ(zw::test::cursor(), LoadCursor(Library(), MAKEINTRESOURCE(kCursorHand)));

    // The window that had the focus is gone: the focus stays.
    HWND gone = Button(302, kTypePush, "Gone", 100, 40);
    // The press makes the check box remember a window that is destroyed before the release. Giving
    // the focus back would then name a dead window, so it has to stay where it is.
    SetFocus(gone);
    zw::test::mouse_down(in.x, in.y);
    DestroyWindow(gone);
    zw::test::mouse_up(out.x, out.y);
    EXPECT_EQ(zw::test::focus(), check);

    // Space toggles once; Space while the mouse tracks adds nothing.
    zw::test::key_press(VK_SPACE);
    EXPECT_EQ(Clicks(check), 2);
    // The earlier mouse click had set the check to 1, and the one toggle by Space brings it back
    // to 0.
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 0);
    zw::test::mouse_down(in.x, in.y);
    zw::test::key_press(VK_SPACE);
    zw::test::mouse_up(in.x, in.y);
    // From 2 to 3: the mouse release counts once and the Space pressed in between does not.
    EXPECT_EQ(Clicks(check), 3);

    // A click made by program.
    SendMessage(other, BM_BOUTONCLICK, 0, 0);
    SendMessage(other, BM_BOUTONCLICK_OLD, 0, 0);
    EXPECT_EQ(Clicks(other), 2);
    // The standard BM_CLICK, which scripts and other programs send, clicks
    // an enabled button only.
    SendMessage(other, BM_CLICK, 0, 0);
    EXPECT_EQ(Clicks(other), 3);
    EnableWindow(other, FALSE);
    SendMessage(other, BM_CLICK, 0, 0);
    EXPECT_EQ(Clicks(other), 3);
}

TEST_F(BoutonTest, TabAndArrowsMoveTheFocusAndTheRadioCheck) {
    // WS_GROUP on the first radio and on the push button after the third marks the ends of the
    // group that the arrows move in.
    HWND r1 = Button(301, kTypeAutoRadio | WS_GROUP, "1", 10, 10);
    HWND r2 = Button(302, kTypeAutoRadio, "2", 10, 35);
    HWND r3 = Button(303, kTypeAutoRadio, "3", 10, 60);
    HWND after = Button(304, kTypePush | WS_GROUP, "After", 10, 85);
    SendMessage(r1, BM_SETCHECK, 1, 0);
    // The button was created without WS_TABSTOP. Checking a radio adds it and unchecking removes
    // it, so Tab enters the group at the checked one.
    EXPECT_TRUE(GetWindowLong(r1, GWL_STYLE) & WS_TABSTOP);
    SetFocus(r1);
    zw::test::key_press(VK_DOWN);
    EXPECT_EQ(zw::test::focus(), r2);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
    EXPECT_FALSE(GetWindowLong(r1, GWL_STYLE) & WS_TABSTOP);
    // Moving by arrow also sends the click notice, just as a mouse click would.
    EXPECT_EQ(Clicks(r2), 1);
    zw::test::key_press(VK_UP);
    EXPECT_EQ(zw::test::focus(), r1);
    (void)r3;

    // Tab and Shift+Tab, and other keys, go to the dialog.
    Records().clear();
    zw::test::key_press(VK_TAB);
    zw::test::key_press(VK_TAB, zw::test::Shift);
    // Left on a push button asks the dialog for the previous control, which is the third recorded
    // step with wParam 1, like Shift+Tab.
    SetFocus(after);
    zw::test::key_press(VK_LEFT);
    zw::test::key_press('A');
    auto steps = RecordsOf(WM_NEXTDLGCTL);
    // Stops the test here if the count is wrong, because the lines below index into the vector.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].wp, 0u);
    EXPECT_EQ(steps[1].wp, 1u);
    EXPECT_EQ(steps[2].wp, 1u);
    // Keys the radio does not use (Shift of Shift+Tab, letters) are posted on.
    auto keys = RecordsOf(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wp, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(keys[1].wp, static_cast<WPARAM>('A'));
}

// The checked tab is drawn larger than its neighbours by changing its window rectangle, so
// positions are checked in dialog coordinates after each change of check.
TEST_F(BoutonTest, TabsRaiseAndLower) {
    LONG tab = kTypeAutoRadio | kStyleTabLook;
    HWND t1 = Button(301, tab | WS_GROUP, "One", 10, 30, 50, 20);
    // The first tab covers 10 to 60, so the second, asked for at 62, has to land at 60.
    HWND t2 = Button(302, tab, "Two", 62, 30, 50, 20); // snaps to t1's right edge
    auto rect_of = [&](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        // The rectangle is converted as two points, its corners, which is why the count is 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    EXPECT_EQ(rect_of(t2).left, 60);
    SendMessage(t1, BM_SETCHECK, 1, 0);
    // Raising takes 2 pixels more on the left, top and right: 10 to 8, 30 to 28, 60 to 62. The
    // bottom stays at 50, where the tab meets its page.
    EXPECT_EQ(rect_of(t1).left, 8);
    EXPECT_EQ(rect_of(t1).top, 28);
    EXPECT_EQ(rect_of(t1).right, 62);
    EXPECT_EQ(rect_of(t1).bottom, 50);
    POINT p = Screen(t2, 25, 10);
    zw::test::click(p.x, p.y);
    // One click changes both windows: the first tab shrinks back to 10 and the second grows from
    // 60 to 58.
    EXPECT_EQ(rect_of(t1).left, 10);
    EXPECT_EQ(rect_of(t2).left, 58);
    EXPECT_EQ(SendMessage(t2, BM_GETCHECK, 0, 0), 1);
    // Up and Down on a tab move the focus only.
    Records().clear();
    zw::test::key_press(VK_DOWN);
    EXPECT_EQ(RecordsOf(WM_NEXTDLGCTL).size(), 1u);
    EXPECT_EQ(SendMessage(t2, BM_GETCHECK, 0, 0), 1);
    // Unchecking by message must lower the tab too, although no other tab is raised in its place.
    SendMessage(t2, BM_SETCHECK, 0, 0);
    EXPECT_EQ(rect_of(t2).left, 60);
}

TEST_F(BoutonTest, HoverFollowsTheSkin) {
    HWND b = Button(300, kTypePush);
    // Check and pressed state are set beforehand so that the comparisons show hovering touches the
    // inside bit and leaves the others alone.
    SendMessage(b, BM_SETCHECK, 1, 0);
    SendMessage(b, BM_SETSTATE, 1, 0);
    LONG before = BoutonState(b);
    SendMessage(b, WM_HOVERENTER, 0, 0); // skins off: nothing
    EXPECT_EQ(BoutonState(b), before);
    EXPECT_EQ(GetWindowLong(b, kWordHover), 0);
    BackgroundsOn = 1;
    // The hover bitmap is in place before the pointer enters; the handle passes to the button, so
    // the test does not delete it.
    SetZenlaButtonBitmap(b, CreateBitmap(4, 4, 1, 32, nullptr), 3);
    SendMessage(b, WM_HOVERENTER, 0, 0);
    EXPECT_EQ(BoutonState(b), before | kStateInside);
    SendMessage(b, WM_HOVERLEAVE, 0, 0);
    EXPECT_EQ(BoutonState(b), before);
}

TEST_F(BoutonTest, RightPressNoticeAndFocusBlink) {
    // The test clock is set before the button gets the focus, so that blinking advances by
    // explicit steps and not by real time.
    zw::test::use_test_clock();
    HWND b = Button(300, kTypePush, "Blink", 30, 40, 80, 30);
    POINT p = Screen(b, 7, 9);
    zw::test::mouse_down(p.x, p.y, zw::test::Button::Right);
    // The button's own notice (the window manager adds its own, the same).
    int notes = 0;
    for (const auto& n : RecordsOf(WM_PARENTNOTIFY)) {
        if (LOWORD(n.wp) != WM_RBUTTONDOWN) continue;
        ++notes;
        // The notice gives parent coordinates: point 7,9 in a button at 30,40 is 37,49.
        EXPECT_EQ(LOWORD(n.lp), 37);
        EXPECT_EQ(HIWORD(n.lp), 49);
    }
    EXPECT_EQ(notes, 2);
    zw::test::mouse_up(p.x, p.y, zw::test::Button::Right);

    // The focus blinks as a dotted rectangle drawn and undrawn in turn.
    zw::test::mouse_move(0, 0);
    SetFocus(b);
    zw::test::paint_all();
    HDC dc = GetDC(b);
    RECT t = PushTextRect(b, dc);
    ReleaseDC(b, dc);
    // An empty text rectangle would make the sampled row meaningless, so the test stops here.
    ASSERT_FALSE(IsRectEmpty(&t));
    // Reads one line of pixels across the full 80-pixel width, just under the top of the text
    // area, where the sides of the dotted rectangle cross it.
    auto row = [&] {
        std::vector<COLORREF> pixels;
        for (int x = 0; x < 80; ++x) pixels.push_back(zw::test::window_pixel(b, x, t.top + 1));
        return pixels;
    };
    // Taken after painting but before the first interval, so it shows the button without the
    // rectangle. One interval must change the row and a second must restore it exactly.
    auto plain = row();
    zw::test::advance(GetCaretBlinkTime());
    EXPECT_NE(row(), plain);
    zw::test::advance(GetCaretBlinkTime());
    EXPECT_EQ(row(), plain);
}

// The brush is shared by the buttons and lives as long as at least one exists. Destroying the
// first of two keeps the same handle, destroying the last deletes it, and a later button makes a
// new one. Code must therefore not keep the handle beyond the last button.
TEST_F(BoutonTest, TheSharedFaceBrushLivesWithTheButtons) {
    HWND a = Button(300, kTypePush);
    HWND b = Button(301, kTypePush);
    HBRUSH brush = SharedFaceBrush();
    ASSERT_TRUE(brush);
    DestroyWindow(a);
    EXPECT_EQ(SharedFaceBrush(), brush);
    DestroyWindow(b);
    EXPECT_FALSE(SharedFaceBrush());
    EXPECT_EQ(GetObjectType(brush), 0u);
    Button(302, kTypePush);
    EXPECT_TRUE(SharedFaceBrush());
}

} // namespace
} // namespace uikit32::test
