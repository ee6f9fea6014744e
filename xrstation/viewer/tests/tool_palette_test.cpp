// The tools palette on the real viewer: its bars drive the active pane's
// record and repaint only what the screen cannot show through the palette
// band, the filter pop-ups open from right presses and filter at once, the
// backdrop box is remembered, and the large filter's settings are checked.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dibkit/palette_tables.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_info.h"
#include "settings_store.h"
#include "tool_palette.h"
#include "viewer.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user_draw.h"
#include "win/messages.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "window_fixture.h"
#include "window_shapes.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// Sends the palette the messages its bars, boxes and buttons would send, then reads the outcome
// from the active pane's record, the settings, the pop-ups and the window rectangles. A test first
// opens the viewer at a colour depth and, where it needs a record, acquires an image; adjustment()
// relies on that, because it asks the active pane which record to read. Context and the settings
// store are shared between tests, so TearDown clears the filter values and the keys written here.
class ToolPalette : public ViewerWindowTest {
  protected:
    void TearDown() override {
        // The viewer's close and the exit write the filter settings back
        // only when in range.
        if (Context) Context->largeFilterGain = Context->largeFilterRadius = 0;
        // These removals last because the zeroes above are out of range: the viewer closes in the
        // base teardown below and would otherwise write the filter values again.
        for (const char* key : {"FullG", "FullR"}) WriteSetting("Radios", key, nullptr);
        WriteSetting("XBkgnd", nullptr, nullptr);
        ViewerWindowTest::TearDown();
    }
    HWND palette() const { return Context->paletteWindow; }
    HWND bar(int id) const { return GetDlgItem(palette(), id); }
    // The position travels in the high word of wParam, cut to 16 bits: -40 is sent as 65496, and
    // the palette has to read it as signed to get -40 back.
    void scroll(int id, int code, int position = 0) {
        SendMessage(palette(), WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                    static_cast<LPARAM>(bar(id).value));
    }
    // Dispatches what is queued now and returns once the queue is empty, without waiting for more.
    void pump() {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The index picks contrast (0), brightness (1), the flag bits (2) or gamma (3). The active
    // pane must hold a record.
    int adjustment(int which) {
        HGLOBAL list;
        int index, values[4] = {};
        GetActivePaneRecord(&list, &index);
        GetImageAdjustments(list, index, &values[0], &values[1], &values[2], &values[3]);
        return values[which];
    }
    std::string text(int id) {
        char t[64] = "";
        GetDlgItemText(palette(), id, t, sizeof t);
        return t;
    }
    // Only asks whether an update region exists; FALSE means no erase is triggered, and the region
    // stays as it was.
    bool pane_invalid() { return GetUpdateRect(GetActivePane(), nullptr, FALSE) != 0; }
};

TEST_F(ToolPalette, BarsStoreTheActiveRecordsAdjustmentsWithinTheirRanges) {
    open(32);
    acquire(marked_image(200, 300));
    ASSERT_TRUE(palette());
    // The bar runs opposite to the stored value: position -40 stores contrast 40, and the
    // brightness bar's bottom, position 100, stores -100.
    scroll(128, SB_THUMBTRACK, -40);
    EXPECT_EQ(adjustment(0), 40);
    EXPECT_EQ(text(112), "C40\tL0");
    scroll(129, SB_BOTTOM);
    EXPECT_EQ(adjustment(1), -100);
    scroll(129, SB_LINEDOWN); // kept at the end of the range
    EXPECT_EQ(GetScrollPos(bar(129), SB_CTL), 100);

    scroll(120, SB_THUMBPOSITION, 190);
    // A page is three steps, from 190 to 193.
    scroll(120, SB_PAGEDOWN);
    EXPECT_EQ(GetScrollPos(bar(120), SB_CTL), 193);
    EXPECT_EQ(adjustment(3), GammaFromStep(193));
    // The fixed number stands beside the GammaFromStep comparison so that a change inside that
    // function shows up too.
    EXPECT_EQ(adjustment(3), 785);
    EXPECT_EQ(text(124).substr(0, 2), "G ");
    scroll(120, SB_TOP);
    // Step 1 is the lowest, so a line up from the top stays there.
    scroll(120, SB_LINEUP);
    EXPECT_EQ(GetScrollPos(bar(120), SB_CTL), 1);
}

TEST_F(ToolPalette, OnlyWhatThePaletteBandCannotShowRepaints) {
    const struct {
        int bits, bar;
        bool repaints;
    } cases[] = {
        {8, 128, false}, {8, 129, false}, {8, 120, true}, // gamma is the drawing's own
        {32, 128, true}, {32, 129, true}, {32, 120, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, bar " + std::to_string(c.bar));
        open(c.bits);
        acquire(marked_image(200, 300));
        scroll(c.bar, SB_ENDSCROLL); // the pane made active first
        UpdateWindow(viewer);
        // Empties the pane's update region, so that only the scroll that follows can make it
        // invalid again.
        ValidateRect(GetActivePane(), nullptr);
        // The gamma bar's steps begin at 1, so it gets a positive position; the other two accept
        // negative ones.
        scroll(c.bar, SB_THUMBTRACK, c.bar == 120 ? 120 : -30);
        EXPECT_EQ(pane_invalid(), c.repaints);
        // Each pass opens the viewer afresh at its own depth, so the last one is taken down here.
        // The framework calls TearDown once more after the test, so it must bear a second run.
        TearDown();
    }
}

TEST_F(ToolPalette, RightPressOnTheLargeFilterOpensItsPopupOnlyForLargeImages) {
    for (const auto& [height, opens] : {std::pair{800, false}, std::pair{1200, true}}) {
        SCOPED_TRACE(height);
        open(32);
        // The images are 600 x 800 and 900 x 1200.
        acquire(marked_image(height * 3 / 4, height));
        RECT r{};
        GetWindowRect(bar(325), &r);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // WM_PARENTNOTIFY carries the press in the parent's client coordinates, so the button's
        // centre is converted from screen ones.
        ScreenToClient(palette(), &at);
        SendMessage(palette(), WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(at.x, at.y));
        // The press only posts a command, so the pop-up does not exist until the queue has run.
        pump();
        HWND popup = OpenFilterPopups.largeFilter;
        EXPECT_EQ(popup && IsWindow(popup), opens);
        EXPECT_EQ((adjustment(2) & radio_info::kFlagFiltered) != 0, opens);
        if (opens) {
            // A new gain filters again: removed, then applied with it.
            HWND gain = GetDlgItem(popup, 790);
            SendMessage(gain, TBM_SETPOS, TRUE, 8);
            // TBM_SETPOS moves the slider without telling the parent, so the end of a drag is sent
            // by hand.
            SendMessage(popup, WM_HSCROLL, TB_ENDTRACK, static_cast<LPARAM>(gain.value));
            EXPECT_EQ(double{Context->largeFilterGain}, 8);
            EXPECT_NE(adjustment(2) & radio_info::kFlagFiltered, 0);
            char shown[16] = "";
            GetDlgItemText(popup, 793, shown, sizeof shown);
            EXPECT_NE(std::string(shown).find("8"), std::string::npos);
            SendMessage(popup, WM_COMMAND, 2, 0);
            EXPECT_FALSE(HWND(OpenFilterPopups.largeFilter));
        }
        TearDown();
    }
}

TEST_F(ToolPalette, LoupePopupSetsTheDivisor) {
    open(32);
    acquire(marked_image(200, 300));
    Context->loupeFactor = 0;
    SendMessage(palette(), WM_COMMAND, 8, 1);
    HWND popup = OpenFilterPopups.loupe;
    ASSERT_TRUE(popup);
    HWND track = GetDlgItem(popup, 128);
    // Slider position and divisor are different numbers: a factor of 0 opens at position 6, and
    // position 9 stores 3.
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 6);
    SendMessage(track, TBM_SETPOS, TRUE, 9);
    SendMessage(popup, WM_HSCROLL, TB_ENDTRACK, static_cast<LPARAM>(track.value));
    EXPECT_EQ(Context->loupeFactor, 3);
    DestroyWindow(popup);
}

TEST_F(ToolPalette, BackdropBoxIsRememberedForTheNextPalette) {
    WriteSetting("XBkgnd", "XBkgnd", nullptr);
    open(32);
    // The palette posts messages to itself when it opens, and the backdrop is checked only after
    // they have run.
    pump();
    EXPECT_TRUE(IsDlgButtonChecked(palette(), 103));
    EXPECT_NE(ToolWindowParent, MainWindows.mouth) << "the black backdrop is up";
    // CheckDlgButton changes only the box's look; the palette acts on the command sent next.
    CheckDlgButton(palette(), 103, BST_UNCHECKED);
    SendMessage(palette(), WM_COMMAND, 103, 0);
    EXPECT_EQ(ToolWindowParent, MainWindows.mouth);
    OpenViewer(0, ToolWindowParent, 0);
    // The stored sense is inverted: 1 means the box was unchecked, and a missing value opens the
    // palette with it checked.
    EXPECT_EQ(ReadSettingInt("XBkgnd", "XBkgnd"), 1);
    viewer = OpenViewer(1, ToolWindowParent, 0);
    pump();
    EXPECT_FALSE(IsDlgButtonChecked(palette(), 103));
    EXPECT_EQ(ToolWindowParent, MainWindows.mouth);
}

TEST_F(ToolPalette, LargeFilterSettingsOutOfRangeAreNeitherUsedNorWrittenBack) {
    open(32);
    WriteSetting("Radios", "FullG", "12");
    WriteSetting("Radios", "FullR", nullptr);
    LoadFilterParams();
    // A stored 12 is out of range and a missing radius has no value, so both fall back to their
    // defaults, 5 and 8.
    EXPECT_EQ(double{Context->largeFilterGain}, 5);
    EXPECT_EQ(double{Context->largeFilterRadius}, 8);
    Context->largeFilterGain = 12;
    SaveFilterParams();
    EXPECT_EQ(ReadSettingInt("Radios", "FullG"), 12) << "left as it was";
    Context->largeFilterGain = 7;
    SaveFilterParams();
    EXPECT_EQ(ReadSettingInt("Radios", "FullG"), 7);
    // A valid gain saves the radius with it, so the default 8 is now stored although the key was
    // missing.
    EXPECT_EQ(ReadSettingInt("Radios", "FullR"), 8);
}

} // namespace

namespace {

// The contrast and brightness text ("C%d<tab>L%d", the tab expanded) shows
// whole on one row of its item in every shape and in both languages' shapes,
// with the pictures' font and the screen's; the item stays clear of the close
// button.
TEST_F(ToolPalette, AdjustmentTextShowsWholeBesideTheCloseButtonInEveryShape) {
    open(32);
    acquire(marked_image(200, 300));
    HWND p = palette();
    ASSERT_TRUE(p);
    HINSTANCE english = Modules.language;
    HINSTANCE french = LoadLibrary("XRRESFR.DLL");
    ASSERT_TRUE(french);
    for (HINSTANCE language : {english, french}) {
        // The shape layouts are taken from this module, so switching it tests the other language
        // on the same palette. It is set back below before the French library is freed.
        Modules.language = language;
        for (int shape : {775, 773, 774}) {
            ASSERT_TRUE(ApplyShapeLayout(p, shape)) << shape;
            RECT text_box{}, close{}, overlap{};
            GetWindowRect(bar(112), &text_box);
            GetWindowRect(bar(2), &close);
            EXPECT_FALSE(IntersectRect(&overlap, &text_box, &close)) << "shape " << shape;
            RECT client{};
            GetClientRect(bar(112), &client);
            // The pair of -100 gives the longest text, four characters for each number.
            for (const auto& [contrast, brightness] :
                 std::vector<std::pair<int, int>>{{-12, 25}, {-100, -100}, {100, 100}}) {
                ShowContrastBrightness(p, contrast, brightness);
                const std::string shown = text(112);
                for (bool test_font : {true, false}) {
                    zw::gdi::use_test_font(test_font);
                    HDC dc = GetDC(bar(112));
                    HGDIOBJ old = SelectObject(
                        dc, HGDIOBJ(static_cast<std::uint32_t>(SendMessage(bar(112), WM_GETFONT, 0, 0))));
                    // DT_CALCRECT draws nothing and widens the rectangle to the text. Starting
                    // from zero, its right edge is the width needed, tabs included.
                    RECT need{0, 0, 0, 0};
                    DrawText(dc, shown.c_str(), -1, &need,
                             DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE | DT_LEFT);
                    // The earlier font goes back into the device context before its release.
                    SelectObject(dc, old);
                    ReleaseDC(bar(112), dc);
                    EXPECT_LE(need.right, client.right)
                        << "shape " << shape << " text " << shown << " test font " << test_font;
                }
                // The loop ends with the screen's font chosen, so the test font is restored for
                // the next text.
                zw::gdi::use_test_font(true);
            }
        }
    }
    Modules.language = english;
    FreeLibrary(french);
}

// Adds nothing to the fixture; it only lists the sizing test under a suite name of its own.
class PaletteSizing : public ToolPalette {};

TEST_F(PaletteSizing, EdgesDraggedInTheSizeLoopSnapAndCornersStayFree) {
    open(32);
    HWND p = palette();
    int narrow = 0, narrow_h = 0, middle = 0, middle_h = 0;
    ASSERT_TRUE(GetShapeRect(p, 775, &narrow, &narrow_h));
    ASSERT_TRUE(GetShapeRect(p, 773, &middle, &middle_h));
    SetWindowPos(p, HWND_TOP, 300, 100, middle, middle_h, 0);
    // Grabs the last pixel column inside the window at half its height, away from the corners, and
    // drops it where the window would be exactly the given width. The size returned is the one
    // after snapping.
    auto drag_right_edge_to = [&](int width) {
        RECT r{};
        GetWindowRect(p, &r);
        const int y = (r.top + r.bottom) / 2;
        zw::test::drag(r.right - 1, y, r.left + width - 1, y);
        GetWindowRect(p, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    // A width between two shapes goes up to the wider one: one pixel under narrow gives narrow,
    // one pixel over it gives middle. The height follows the shape, though only the side edge was
    // dragged.
    const SIZE under = drag_right_edge_to(narrow - 1);
    EXPECT_EQ(under.cx, narrow);
    EXPECT_EQ(under.cy, narrow_h);
    const SIZE over = drag_right_edge_to(narrow + 1);
    EXPECT_EQ(over.cx, middle);
    EXPECT_EQ(over.cy, middle_h);
    // A corner is no sizing strip: it drags the whole window, unsized.
    RECT r{};
    GetWindowRect(p, &r);
    // The cursor moves from right - 1 to right + 29 and from bottom - 1 to bottom + 9, which is 30
    // across and 10 down.
    zw::test::drag(r.right - 1, r.bottom - 1, r.right + 29, r.bottom + 9);
    RECT after{};
    GetWindowRect(p, &after);
    EXPECT_EQ(after.left, r.left + 30);
    EXPECT_EQ(after.top, r.top + 10);
    EXPECT_EQ(after.right - after.left, middle);
}

} // namespace
