// STATIQUE: every kind drawn skins off and on; creation, the focus passed
// on, clicks let through, keys, and the colour exports.
#include <gtest/gtest.h>

#include "aspects.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "recorder.h"
#include "statique.h"
#include "statique_board.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// The picture module and the message records are shared by the tests through this fixture. A test
// font is switched on for its duration, so text looks the same wherever the pictures are compared.
class StatiqueTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        zw::gdi::use_test_font(true);
        // Loaded as a data file, the module gives access to its resources and none of its code
        // runs. A failed load is caught by the assertion in the first test, and TearDown allows
        // for null.
        pictures = LoadLibraryEx("zwcapmod.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        Records().clear();
    }
    void TearDown() override {
        if (pictures) FreeLibrary(pictures);
        zw::gdi::use_test_font(false);
        LibraryTest::TearDown();
    }
    // Each control is placed at 10,10, so several in one dialog lie on top of each other unless
    // they are moved.
    HWND Static(HWND parent, const char* text, LONG style, int w = 60, int h = 20) {
        return CreateWindowEx(0, "STATIQUE", text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h,
                              parent, nullptr, pictures, nullptr);
    }
    HMODULE pictures{};
};

TEST_F(StatiqueTest, EveryKindSkinsOffAndOn) {
    ASSERT_TRUE(pictures);
    HWND off = MakeStatiqueBoard(0, pictures);
    // The board is only marked for repainting when it is returned, so it has to be painted before
    // its pixels are compared.
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(off, ExpectedPath("statique_off.png")));
    DestroyWindow(off);
    WriteSkin("[Aspect Global]\r\nFond=0\r\n[Fonds]\r\nfonds=1\r\n"
              "[D1]\r\nFonds=,1,0xF0E0C0,0x806040,0x0,0x000080,1,1,0,0,-11,200,0,0,Arial\r\n");
    ASSERT_TRUE(Reattach());
    // The board's number selects the skin section: 1 reads the [D1] written above. The skin takes
    // effect through Reattach, so the board is made after it.
    HWND on = MakeStatiqueBoard(1, pictures);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(on, ExpectedPath("statique_rounded.png")));
}

TEST_F(StatiqueTest, CreationTakesColoursPicturesAndLineSizes) {
    HWND d = MakeDialog(0);
    struct Case {
        LONG style;
        int w, h, want_w, want_h;
    } lines[] = {
        {0x80, 40, 100, 2, 100}, {0xA0, 40, 100, 2, 100},   {0x00, 100, 40, 100, 2},
        {0x10, 100, 40, 100, 2}, {0x100, 100, 40, 100, 40}, {0x44, 100, 40, 100, 40},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.style);
        // A line control is cut to 2 pixels across its direction when created: style 0x80 at 40 by
        // 100 becomes 2 by 100, and style 0x10 at 100 by 40 becomes 100 by 2. The frame 0x100 and
        // the text 0x44 keep their size.
        HWND s = Static(d, "", c.style, c.w, c.h);
        RECT r{};
        GetWindowRect(s, &r);
        EXPECT_EQ(r.right - r.left, c.want_w);
        EXPECT_EQ(r.bottom - r.top, c.want_h);
        EXPECT_EQ((GetWindowLong(s, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0, c.style == 0x100);
    }
    HWND s = Static(d, "Texte BMP:#600", 0x44);
    // Without any setter call the colours start from the system colours.
    EXPECT_EQ(StatColour(s, kStatBackground), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(StatColour(s, kStatLight), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(StatColour(s, kStatDark), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(StatColour(s, kStatTextShadow), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(GetWindowLong(s, kStatBitmap));
    char text[64] = {};
    GetWindowText(s, text, sizeof text);
    // The picture reference is taken out of the caption, but the space before it stays. With ICO
    // the text after the caret is kept instead.
    EXPECT_STREQ(text, "Texte ");
    HWND icon = Static(d, "ICO:#3^Avec texte", 0x44);
    EXPECT_TRUE(GetWindowLong(icon, kStatIcon));
    GetWindowText(icon, text, sizeof text);
    EXPECT_STREQ(text, "Avec texte");
    HWND bare = Static(d, "Nu ICO:#3", 0x44);
    GetWindowText(bare, text, sizeof text);
    EXPECT_STREQ(text, "Nu ");
    HWND missing = Static(d, "Rien BMP:#999", 0x44);
    // The reference is removed even when the picture does not exist, so no raw "BMP:#999" is left
    // in the caption.
    EXPECT_FALSE(GetWindowLong(missing, kStatBitmap));
    GetWindowText(missing, text, sizeof text);
    EXPECT_STREQ(text, "Rien ");
    HWND path = Static(d, "BB:C:\\dossier", 0x44);
    GetWindowText(path, text, sizeof text);
    EXPECT_STREQ(text, "BB:C:\\dossier"); // the caption (and tooltip) keep the path
}

// A group frame's caption sits in a gap of the edge that holds it: from 6
// pixels to the text's width + 16 for a left caption; a vertically centred
// caption leaves the frame closed.
TEST_F(StatiqueTest, GroupFrameGapsAroundTheCaption) {
    HWND d = MakeDialog(0, 200, 120);
    HWND top = Static(d, "Cadre", 0x100, 140, 50);
    HWND closed = Static(d, "Cadre", 0x104, 140, 50);
    // Static puts both frames at 10,10. The first ends at y 60, so moving this one to 64 keeps
    // them apart. The zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(closed, HWND{}, 10, 64, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HDC dc = GetDC(top);
    SIZE text{};
    GetTextExtentPoint32(dc, "Cadre", 5, &text);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(top, dc);
    // The top edge runs through the middle of the caption's line: a line height of 16 without
    // external leading puts it at y 8. Measuring at run time keeps the expected points right for
    // another font.
    const int edge = (tm.tmHeight + tm.tmExternalLeading) / 2, tw = text.cx;
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    auto at = [](HWND w, int x, int y) { return zw::test::window_pixel(w, x, y); };
    zw::test::paint_all();
    struct Point {
        int x;
        bool line;
    } points[] = {{2, true},        {5, true},        {6, false},      {9, false},
                  {tw + 10, false}, {tw + 15, false}, {tw + 16, true}, {130, true}};
    // The points come in pairs around each end of the gap, 5 and 6, then tw + 15 and tw + 16, so a
    // shift by one pixel fails.
    for (const Point& p : points) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(at(top, p.x, edge) == dark, p.line);
        EXPECT_EQ(at(closed, p.x, 0), dark); // closed: the top edge runs on
    }
}

TEST_F(StatiqueTest, FocusKeysAndClicksGoElsewhere) {
    HWND d = MakeDialog(0);
    RecordMessages(d);
    HWND s = Static(d, "Texte", 0x44);
    SetFocus(s);
    zw::test::pump();
    SendMessage(s, WM_KEYDOWN, VK_TAB, 0);
    SendMessage(s, WM_KEYDOWN, VK_LEFT, 0);
    SendMessage(s, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(s, WM_KEYDOWN, 'A', 0);
    zw::test::pump();
    auto steps = RecordsOf(WM_NEXTDLGCTL);
    ASSERT_EQ(steps.size(), 4u);
    // In order: the focus passed on, Tab, Left and Down. A wParam of 1 asks for the previous
    // control and 0 for the next, so only Left gives 1. The letter key adds no fifth message.
    WPARAM want[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].wp, want[i]) << i;
        EXPECT_EQ(steps[i].lp, 0) << i;
    }
    EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // The system key is handed to the parent, whose recorder must then hold exactly one
    // WM_SYSKEYDOWN.
    EXPECT_EQ(SendMessage(s, WM_SYSKEYDOWN, 'X', 0), 1);
    EXPECT_EQ(RecordsOf(WM_SYSKEYDOWN).size(), 1u);

    // A click on the static reaches the button beneath it.
    HWND under = CreateWindowEx(0, "BOUTON", "Dessous", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, d,
                                HMENU(77u), nullptr, nullptr);
    // The static is raised above the button of the same position and size, so the click at 15,15
    // meets the static first. Only a click let through can produce the command with id 77.
    SetWindowPos(s, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    POINT p{15, 15};
    ClientToScreen(d, &p);
    zw::test::click(p.x, p.y);
    int clicks = 0;
    for (const auto& r : RecordsOf(WM_COMMAND))
        if (LOWORD(r.wp) == 77) ++clicks;
    EXPECT_EQ(clicks, 1);
    (void)under;
}

TEST_F(StatiqueTest, ColourExportsAndTheSkinsTextColour) {
    HWND d = MakeDialog(0);
    HWND s = Static(d, "\x7F\x7F\x7F", 0x44);
    // Painting first clears the pending update region, so the one found after each setter was
    // caused by that setter.
    zw::test::paint_all();
    struct Case {
        BOOL(WINAPI* set)(HWND, COLORREF);
        int offset;
    } cases[] = {{SetBKStatColor, kStatBackground},
                 {SetLTStatColor, kStatLight},
                 {SetDKStatColor, kStatDark},
                 {SetTexteStatColor, kStatText},
                 {SetOmbTexteStatColor, kStatTextShadow}};
    for (const auto& c : cases) {
        // The offset is part of the colour, so each setter writes a different value and one that
        // stored into another's place would be noticed.
        EXPECT_TRUE(c.set(s, RGB(1, 2, c.offset)));
        EXPECT_EQ(StatColour(s, c.offset), RGB(1, 2, c.offset));
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(s, &update, FALSE));
        zw::test::paint_all();
    }
    // COLOR_WINDOWTEXT's value with skins on shows the dialog's text colour.
    BackgroundsOn = 1;
    SetAspectFondTextColor(s, RGB(0, 0, 0xC8));
    // This value acts as "no colour of its own": with backgrounds on, the text is drawn in the
    // skin's colour instead of the system's.
    SetTexteStatColor(s, GetSysColor(COLOR_WINDOWTEXT));
    zw::test::paint_all();
    COLORREF skin = GetAspectFondTextColor(s);
    int found = 0;
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 20; ++y) found += zw::test::window_pixel(s, x, y) == skin;
    // If the two colours were equal, the pixels counted above could just as well be ordinary
    // system-coloured text.
    ASSERT_NE(skin, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_GT(found, 0);
}

} // namespace
} // namespace uikit32::test
