// Tooltips and hover messages on the test clock: when a tooltip comes and
// goes, what hides it, where it stands, how it looks; WM_HOVERENTER and
// WM_HOVERLEAVE from the hook and from the timer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bouton.h"
#include "library_fixture.h"
#include "library_state.h"
#include "statique.h"
#include "tooltips.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

constexpr int kTick = 200;

std::string TooltipShown() {
    HWND t = ShownTooltipWindow();
    if (!t || !IsWindowVisible(t)) return {};
    char text[256] = {};
    GetWindowText(t, text, sizeof text);
    return text;
}

class TooltipsTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        zw::gdi::use_test_font(true);
        zw::test::use_test_clock();
        dialog = MakeDialog(1, 400, 200);
        // Client and screen coordinates alike.
        MoveWindow(dialog, 0, 0, 400, 200, TRUE);
        ASSERT_TRUE(InitZControl());
    }
    void TearDown() override {
        EndZControl();
        zw::gdi::use_test_font(false);
        LibraryTest::TearDown();
    }
    HWND Child(const char* cls, const char* caption, int x, int y, int w = 80, int h = 24) {
        LONG kind = std::string_view(cls) == "STATIQUE" ? kStatTextKind : 0;
        return MakeChild(dialog, cls, 0, x, y, w, h, WS_VISIBLE | kind, caption);
    }
    // Ticks of the timer until the tooltip's state changes, at most `limit`.
    int TicksUntilShown(bool shown, int limit = 60) {
        for (int tick = 1; tick <= limit; ++tick) {
            zw::test::advance(kTick);
            if (!TooltipShown().empty() == shown) return tick;
        }
        return -1;
    }
    HWND dialog{};
};

TEST_F(TooltipsTest, AppearsOnTheThirdTickAndStaysByTheCaptionsLength) {
    struct Case {
        const char* caption;
        const char* tooltip;
    } cases[] = {
        {"BB:G^Calibration globale", "Calibration globale"},
        {"BB:Copier", "Copier"},
        {"BB:^Radiographie panoramique du patient en cours",
         "Radiographie panoramique du patient en cours"},
    };
    for (const auto& c : cases) {
        HWND b = Child("BOUTON", c.caption, 20, 20, 120);
        zw::test::mouse_move(40, 30);
        EXPECT_EQ(TicksUntilShown(true), 3) << c.caption;
        EXPECT_EQ(TooltipShown(), c.tooltip);
        // It goes when its count reaches budget + 10: budget + 9 ticks after
        // it came, counted from the count of 2 it came with.
        int budget = static_cast<int>(std::string(c.caption).size() / 3);
        EXPECT_EQ(TicksUntilShown(false), budget + 8 + 1) << c.caption;
        // Not again while the cursor stays.
        EXPECT_EQ(TicksUntilShown(true, 30), -1) << c.caption;
        DestroyWindow(b);
        zw::test::mouse_move(300, 150);
        zw::test::advance(kTick);
    }
}

TEST_F(TooltipsTest, MovingWithinTheWindowRestartsTheCount) {
    Child("BOUTON", "BB:G^Calibration globale", 20, 20, 120);
    zw::test::mouse_move(40, 30);
    zw::test::advance(2 * kTick);
    zw::test::mouse_move(41, 30); // restarts the delay before the tooltip
    EXPECT_EQ(TicksUntilShown(true), 2);
    zw::test::advance(10 * kTick);
    zw::test::mouse_move(42, 31); // and its display time: from 0 up to 8 + 10
    EXPECT_EQ(TicksUntilShown(false), 8 + 10 + 1);
}

TEST_F(TooltipsTest, LeavingClickAndKeyHideIt) {
    Child("BOUTON", "BB:G^Calibration globale", 20, 20, 120);
    Child("BOUTON", "BB:C^Copier", 20, 60, 120);
    auto show = [&] {
        zw::test::mouse_move(40, 30);
        zw::test::advance(kTick);
        zw::test::mouse_move(40, 31);
        ASSERT_EQ(TicksUntilShown(true), 2);
    };
    show();
    zw::test::mouse_move(40, 70); // another window: at once
    EXPECT_EQ(TooltipShown(), "");
    // The next window counts from there.
    EXPECT_EQ(TicksUntilShown(true), 3);
    EXPECT_EQ(TooltipShown(), "Copier");

    zw::test::mouse_move(40, 30);
    show();
    zw::test::mouse_down(40, 30);
    EXPECT_EQ(TooltipShown(), "");
    // While the button is held nothing counts.
    EXPECT_EQ(TicksUntilShown(true, 10), -1);
    zw::test::mouse_up(40, 30);

    zw::test::mouse_move(300, 150);
    zw::test::advance(kTick);
    show();
    SendMessage(ShownTooltipWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    zw::test::pump();
    EXPECT_EQ(TooltipShown(), "");
}

TEST_F(TooltipsTest, NoneOverEditFieldsNorWhenSwitchedOff) {
    HWND field = Child("SAISIE", "BB:G^Champ", 20, 20);
    HWND edit = Child("EDIT", "BB:G^Champ", 20, 60);
    for (HWND w : {field, edit}) {
        RECT r;
        GetWindowRect(w, &r);
        zw::test::mouse_move(r.left + 5, r.top + 5);
        EXPECT_EQ(TicksUntilShown(true, 10), -1);
    }
    // A STATIQUE lets its clicks through but still has its tooltip.
    Child("STATIQUE", "BB:^Pano", 200, 20);
    zw::test::mouse_move(210, 25);
    EXPECT_EQ(TicksUntilShown(true), 3);
    EXPECT_EQ(TooltipShown(), "Pano");

    zw::test::mouse_move(300, 150);
    zw::test::advance(kTick);
    TooltipsEnabled = 0;
    zw::test::mouse_move(210, 26);
    EXPECT_EQ(TicksUntilShown(true, 10), -1);
}

TEST_F(TooltipsTest, KeptOnTheScreenNearItsEdges) {
    zw::test::set_screen(640, 480, 32);
    HWND wide = MakeDialog(2, 640, 480);
    MoveWindow(wide, 0, 0, 640, 480, TRUE);
    // One window per quarter: the same window shows its tooltip once.
    for (int q = 0; q < 4; ++q)
        MakeChild(wide, "STATIQUE", 0, (q % 2) * 320, (q / 2) * 240, 320, 240,
                  WS_VISIBLE | kStatTextKind, "BB:^Radiographie panoramique");
    const int cursor_h = GetSystemMetrics(SM_CYCURSOR);
    struct Case {
        int x, y;
    } cases[] = {{630, 100}, {630, 470}, {20, 470}, {20, 100}};
    for (const auto& c : cases) {
        zw::test::mouse_move(c.x, c.y);
        ASSERT_EQ(TicksUntilShown(true), 3) << c.x << "," << c.y;
        RECT r;
        GetWindowRect(ShownTooltipWindow(), &r);
        EXPECT_LE(r.right, 640);
        EXPECT_GE(r.left, 0);
        if (c.x > 600) EXPECT_EQ(r.right, 640) << "ends at the right edge";
        if (c.y > 400)
            EXPECT_LE(r.bottom, c.y + 1) << "above the cursor near the bottom";
        else
            EXPECT_EQ(r.top, c.y + cursor_h) << "below the cursor";
        if (c.x < 600) EXPECT_EQ(r.left, c.x - 6);
        zw::test::mouse_down(c.x, c.y);
        zw::test::mouse_up(c.x, c.y);
    }
}

TEST_F(TooltipsTest, Pictures) {
    Child("BOUTON", "BB:G^Calibration\nglobale &Ok", 20, 20, 120);
    zw::test::mouse_move(40, 30);
    ASSERT_EQ(TicksUntilShown(true), 3);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(ShownTooltipWindow(), ExpectedPath("tooltip.png")));

    // A black tooltip background is replaced by pale yellow.
    INT element = COLOR_INFOBK;
    COLORREF old = GetSysColor(COLOR_INFOBK), black = 0;
    SetSysColors(1, &element, &black);
    InvalidateRect(ShownTooltipWindow(), nullptr, TRUE);
    zw::test::paint_all();
    EXPECT_EQ(zw::test::window_pixel(ShownTooltipWindow(), 20, 8), COLORREF(0x00B9FFFF));
    EXPECT_TRUE(
        zw::test::window_matches(ShownTooltipWindow(), ExpectedPath("tooltip_black_infobk.png")));
    SetSysColors(1, &element, &old);
}

// Hover messages as a subclassed button receives them.
struct Hover {
    HWND button;
    UINT message;
    WPARAM hit;
};
std::vector<Hover>& Hovers() {
    static std::vector<Hover> log;
    return log;
}
WNDPROC bouton_proc;
LRESULT HoverLogProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_HOVERENTER || m == WM_HOVERLEAVE) Hovers().push_back({w, m, wp});
    return CallWindowProc(bouton_proc, w, m, wp, lp);
}

TEST_F(TooltipsTest, HoverMessagesFromTheHookAndFromTheTimer) {
    HWND a = Child("BOUTON", "A", 20, 20);
    HWND b = Child("BOUTON", "B", 20, 60);
    for (HWND w : {a, b})
        bouton_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HoverLogProc)));
    Hovers().clear();

    // The hook: entering is sent at once, leaving is posted.
    zw::test::mouse_move(30, 30);
    zw::test::mouse_move(30, 70);
    zw::test::pump();
    ASSERT_EQ(Hovers().size(), 3u);
    EXPECT_EQ(Hovers()[0].button, a);
    EXPECT_EQ(Hovers()[0].message, WM_HOVERENTER);
    EXPECT_EQ(Hovers()[0].hit, WPARAM(HTCLIENT));
    EXPECT_EQ(Hovers()[1].button, b);
    EXPECT_EQ(Hovers()[1].message, WM_HOVERENTER);
    EXPECT_EQ(Hovers()[2].button, a);
    EXPECT_EQ(Hovers()[2].message, WM_HOVERLEAVE);

    // The timer: the button moved from under a resting cursor, then back.
    Hovers().clear();
    MoveWindow(b, 200, 60, 80, 24, TRUE);
    zw::test::advance(kTick);
    MoveWindow(b, 20, 60, 80, 24, TRUE);
    zw::test::advance(kTick);
    ASSERT_EQ(Hovers().size(), 2u);
    EXPECT_EQ(Hovers()[0].message, WM_HOVERLEAVE);
    EXPECT_EQ(Hovers()[0].hit, 0u);
    EXPECT_EQ(Hovers()[1].message, WM_HOVERENTER);
    EXPECT_EQ(Hovers()[1].hit, 0u);

    // Switched off, only the hook tells.
    Hovers().clear();
    TooltipsEnabled = 0;
    MoveWindow(b, 200, 60, 80, 24, TRUE);
    zw::test::advance(3 * kTick);
    EXPECT_TRUE(Hovers().empty());
    zw::test::mouse_move(30, 30);
    zw::test::pump();
    ASSERT_EQ(Hovers().size(), 2u);
    EXPECT_EQ(Hovers()[0].button, a);
    EXPECT_EQ(Hovers()[0].message, WM_HOVERENTER);
    EXPECT_EQ(Hovers()[1].button, b);
    EXPECT_EQ(Hovers()[1].message, WM_HOVERLEAVE);
}

TEST_F(TooltipsTest, StartedOnceAndStoppedWithNoHookLeft) {
    EXPECT_TRUE(InitZControl()); // a second start does nothing
    Child("BOUTON", "BB:G^Calibration globale", 20, 20, 120);
    zw::test::mouse_move(40, 30);
    ASSERT_EQ(TicksUntilShown(true), 3);
    EndZControl();
    EXPECT_FALSE(ShownTooltipWindow());
    EXPECT_FALSE(zw::test::next_timer_in());
    zw::test::mouse_move(41, 31);
    EXPECT_EQ(TicksUntilShown(true, 10), -1);
    // And it starts again.
    ASSERT_TRUE(InitZControl());
    zw::test::mouse_move(42, 30);
    EXPECT_EQ(TicksUntilShown(true), 3);
}

} // namespace
} // namespace uikit32::test
