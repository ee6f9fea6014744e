// Scroll bars: the SCROLLBAR control and the bars of windows, their ranges
// and positions, and the scroll codes a person's clicks, drags and keys
// produce.
#include "control_test.h"
#include "scroll_bar/scroll_model.h"
#include "zw/window_scroll_bars.h"

using namespace zw::testing;
using zw::controls::ScrollBarData;

namespace {

constexpr int kId = 400;

// The last position is max - page + 1 when there is a page, and max when there is none. In 0 to 99
// with a page of 10 that is 90, so 95 comes back as 90. A page of 20 over the ten values 0 to 9 is
// cut to 10, which leaves 0 as the one position.
TEST(ScrollModel, InfoIsClampedAsSetScrollInfoDoes) {
    struct Case {
        UINT mask;
        int min, max;
        UINT page;
        int pos;
        int want_pos;
        UINT want_page;
    } cases[] = {
        {SIF_RANGE | SIF_POS, 0, 10, 0, 7, 7, 0},
        {SIF_RANGE | SIF_POS, 0, 10, 0, 12, 10, 0},
        {SIF_ALL, 0, 99, 10, 95, 90, 10},   // the page leaves room for its last position
        {SIF_ALL, 0, 9, 20, 3, 0, 10},      // a page wider than the range is cut to it
        {SIF_ALL, -5, 5, 0, -9, -5, 0},
        {SIF_RANGE | SIF_POS, 10, 2, 0, 4, 10, 0}, // an inverted range is empty
    };
    for (const Case& c : cases) {
        // Fresh data for each row, so that no range or page carries over from the row before.
        ScrollBarData d;
        SCROLLINFO si{sizeof si, c.mask, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(zw::controls::apply_info(d, si), c.want_pos) << c.pos;
        EXPECT_EQ(d.page, c.want_page);
    }
}

// The page of 25 takes a quarter of the 100 values, so the thumb is 25 of the 100 track pixels.
// The other 75 pixels serve positions 0 to 75, one pixel each, which is why offsets and positions
// below are the same numbers.
TEST(ScrollModel, ThumbFollowsPositionAndPage) {
    ScrollBarData d;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 25, 0, 0};
    zw::controls::apply_info(d, si);
    RECT bar{0, 0, 16, 132}; // 100 pixels of track between two 16-pixel arrows
    auto l = zw::controls::layout_scroll_bar(bar, true, d, true);
    ASSERT_TRUE(l.has_thumb);
    EXPECT_EQ(l.thumb.top, 16);
    EXPECT_EQ(l.thumb.bottom - l.thumb.top, 25);
    d.pos = 75; // the last position puts the thumb at the end
    l = zw::controls::layout_scroll_bar(bar, true, d, true);
    EXPECT_EQ(l.thumb.bottom, 116);
    EXPECT_EQ(zw::controls::position_for_thumb(l, true, d, 0), 0);
    EXPECT_EQ(zw::controls::position_for_thumb(l, true, d, 75), 75);
    EXPECT_EQ(zw::controls::position_for_thumb(l, true, d, 38), 38);
    EXPECT_EQ(zw::controls::hit_test(l, true, POINT{8, 5}), zw::controls::ScrollPart::ArrowUp);
    // The layout is still the one for position 75, with the thumb from 91 to 116, so y = 40 lies
    // above it and pages up.
    EXPECT_EQ(zw::controls::hit_test(l, true, POINT{8, 40}), zw::controls::ScrollPart::PageUp);
    // Nothing to scroll: no thumb.
    d.page = 100;
    EXPECT_FALSE(zw::controls::layout_scroll_bar(bar, true, d, true).has_thumb);
}

class ScrollBars : public ControlTest {
  protected:
    // Each scroll message the parent got, in order, as its code and position. Codes other than the
    // two thumb codes carry position 0.
    std::vector<std::pair<int, int>> scrolls(UINT message = WM_VSCROLL) {
        std::vector<std::pair<int, int>> out;
        for (const Note& n : notes(message)) out.emplace_back(n.code, n.pos);
        return out;
    }
    // A child of the host with a vertical bar of range 0 to 40.
    HWND window_with_bar(LPCSTR caption = "", DWORD style = WS_BORDER) {
        HWND w = make("ControlHost", caption, style | WS_VSCROLL, 10, 10, 150, 100, 1);
        SetScrollRange(w, SB_VERT, 0, 40, TRUE);
        return w;
    }
    // Works from the window's outer rectangle, since the bar lies outside the client area. Eight
    // pixels in from the bottom right corner is past the border and on the down arrow, as long as
    // there is no horizontal bar: with both bars that corner belongs to neither.
    static void click_down_arrow(HWND w) {
        RECT wr;
        GetWindowRect(w, &wr);
        zw::test::click(wr.right - 8, wr.bottom - 8);
    }
};

TEST_F(ScrollBars, ControlRangeAndPositionCalls) {
    HWND sb = make("ScrollBar", "", SBS_VERT, 10, 10, 16, 132, kId);
    int lo = -1, hi = -1;
    GetScrollRange(sb, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0); // a control starts with an empty range
    EXPECT_TRUE(SetScrollRange(sb, SB_CTL, 0, 50, TRUE));
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 20, TRUE), 0);
    // SetScrollPos returns the position before the call, so the cut from 80 to 50 shows only in
    // the GetScrollPos that follows.
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 80, TRUE), 20);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 50);
    SCROLLINFO si{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 10, 50, 0};
    // SetScrollInfo, unlike SetScrollPos, returns the position now in force: a page of 10 in 0 to
    // 50 leaves 50 - 10 + 1 = 41 as the last one.
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 41);
    SCROLLINFO got{sizeof got, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &got));
    EXPECT_EQ(got.nMax, 50);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 41);
    EXPECT_TRUE(EnableScrollBar(sb, SB_CTL, ESB_DISABLE_UP));
    EXPECT_FALSE(EnableScrollBar(sb, SB_CTL, ESB_DISABLE_UP)); // already so
}

TEST_F(ScrollBars, ClicksAndDragsOnTheControl) {
    HWND sb = make("ScrollBar", "", SBS_VERT, 10, 10, 16, 132, kId);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 25, 0, 0};
    SetScrollInfo(sb, SB_CTL, &si, TRUE);
    // The parent moves the bar as the codes come, as programs do.
    int track_pos = -1;
    // Returning false lets the message go on to its usual handling. The control only reports what
    // the user does; its position changes here because the handler sets it on SB_THUMBPOSITION.
    // Line and page codes are left alone, so the position is still 0 when the drag begins.
    answer = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m != WM_VSCROLL) return false;
        if (LOWORD(w) == SB_THUMBTRACK) {
            // nTrackPos gives the position under the drag while the thumb is still held, before
            // any SetScrollPos.
            SCROLLINFO t{sizeof t, SIF_TRACKPOS};
            GetScrollInfo(sb, SB_CTL, &t);
            track_pos = t.nTrackPos;
        }
        // The cast to short keeps the sign of a negative position, which HIWORD alone would lose.
        if (LOWORD(w) == SB_THUMBPOSITION) SetScrollPos(sb, SB_CTL, static_cast<short>(HIWORD(w)), TRUE);
        return false;
    };
    click(sb, 8, 5);
    EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));
    clear_notes();
    // Time passes between the clicks so that the second press is not taken as a double click with
    // the first.
    zw::test::advance(1000);
    // The thumb covers 16 to 41 and the down arrow starts at 116, so 100 is on the track between
    // them.
    click(sb, 8, 100); // below the thumb
    EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    clear_notes();
    zw::test::advance(1000);
    // The press lands 10 pixels into the thumb. At one pixel a position, the 40-pixel drag in two
    // moves tracks 20 and then 40; keeping the grip point matters, or the first move would report
    // 30.
    POINT a = screen_of(sb, 8, 16 + 10), b = screen_of(sb, 8, 16 + 10 + 40);
    zw::test::drag(a.x, a.y, b.x, b.y, 2);
    auto got = scrolls();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(SB_THUMBTRACK, 20));
    EXPECT_EQ(got[1], std::make_pair(SB_THUMBTRACK, 40));
    EXPECT_EQ(got[2], std::make_pair(SB_THUMBPOSITION, 40));
    EXPECT_EQ(got[3], std::make_pair(SB_ENDSCROLL, 0));
    EXPECT_EQ(track_pos, 40);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 40);
}

TEST_F(ScrollBars, ArrowKeysWhenTheControlHasTheFocus) {
    HWND sb = make("ScrollBar", "", SBS_HORZ | WS_TABSTOP, 10, 10, 132, 16, kId);
    SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
    // Without this answer a dialog would use the arrow keys to move between its controls.
    EXPECT_EQ(SendMessage(sb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    focus(sb);
    zw::test::key_press(VK_RIGHT);
    zw::test::key_press(VK_HOME);
    zw::test::key_press(VK_NEXT);
    // Each key press gives its code and then SB_ENDSCROLL. Nobody moves the bar in this test, so
    // every position is 0.
    EXPECT_EQ(scrolls(WM_HSCROLL),
              (std::vector<std::pair<int, int>>{{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}, {SB_LEFT, 0},
                                                {SB_ENDSCROLL, 0}, {SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBars, WindowBarsComeWithTheirRange) {
    HWND w = make("ControlHost", "", WS_BORDER, 10, 10, 150, 100, 1);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 40, TRUE)); // a range shows the bar
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    RECT c;
    GetClientRect(w, &c);
    // The width of 150 loses one border pixel on each side, which leaves 148, and then the bar.
    EXPECT_EQ(c.right, 148 - GetSystemMetrics(SM_CXVSCROLL));
    SetScrollRange(w, SB_VERT, 0, 0, TRUE); // and an empty one hides it
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    // A page of 20 over ten values leaves nothing to scroll, which would hide the bar but for
    // SIF_DISABLENOSCROLL.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 20, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE); // or leaves it disabled when asked
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    ShowScrollBar(w, SB_BOTH, FALSE);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    ShowScrollBar(w, SB_HORZ, TRUE);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL);
    int lo = -1, hi = -1;
    GetScrollRange(w, SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 100); // a window's bar starts with 0 to 100
}

TEST_F(ScrollBars, ClicksOnAWindowBarScrollTheWindow) {
    std::vector<std::pair<UINT, int>> got;
    HWND w;
    answer = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
        if (h == w && (m == WM_VSCROLL || m == WM_HSCROLL)) {
            // A window's own bar sends 0 in lParam, where a scroll bar control sends its handle.
            EXPECT_EQ(lp, 0);
            got.emplace_back(m, LOWORD(wp));
        }
        return false;
    };
    w = window_with_bar();
    click_down_arrow(w);
    EXPECT_EQ(got, (std::vector<std::pair<UINT, int>>{{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));
    got.clear();
    EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH);
    zw::test::advance(1000);
    click_down_arrow(w);
    EXPECT_EQ(got.size(), 0u) << "a disabled bar does not scroll";
}

TEST_F(ScrollBars, WindowBarsStayWhenTheFrameIsDrawnWithoutNcPaint) {
    HWND w = window_with_bar("Titre", WS_CAPTION);
    zw::test::pump();
    // The rectangle is relative to the window's top left corner, so bar_pixels adds the window's
    // place within the host's client area before it reads from the host.
    RECT bar = zw::window_scroll_bar_rect(w, SB_VERT);
    // Guards the comparison: an empty or tiny bar would give two equal pictures that prove
    // nothing.
    ASSERT_GT(bar.bottom - bar.top, 40);
    auto bar_pixels = [&] {
        std::vector<COLORREF> out;
        POINT origin{0, 0};
        ClientToScreen(host, &origin);
        RECT wr;
        GetWindowRect(w, &wr);
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x = bar.left; x < bar.right; ++x)
                out.push_back(zw::test::window_pixel(host, wr.left - origin.x + x, wr.top - origin.y + y));
        return out;
    };
    const std::vector<COLORREF> before = bar_pixels();
    // The arrows are drawn, not just the track's plain colour.
    EXPECT_NE(std::count(before.begin(), before.end(), GetSysColor(COLOR_3DFACE)), 0);
    // A new caption draws the frame at once, without WM_NCPAINT; so does activation.
    SetWindowText(w, "Autre titre");
    SendMessage(w, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(bar_pixels(), before);
}

// A press on the bar goes through two messages before tracking starts: WM_NCLBUTTONDOWN, whose
// default handling sends WM_SYSCOMMAND with SC_VSCROLL, whose default handling then tracks the
// mouse. A window that keeps either one for itself must see no scroll codes.
TEST_F(ScrollBars, AClickTheWindowHandlesItselfStartsNoTracking) {
    enum class Swallow { Nothing, NcButtonDown, ScrollCommand };
    struct Case {
        Swallow swallow;
        std::vector<int> codes;
    } cases[] = {
        {Swallow::Nothing, {SB_LINEDOWN, SB_ENDSCROLL}},
        {Swallow::NcButtonDown, {}},
        {Swallow::ScrollCommand, {}},
    };
    for (const Case& c : cases) {
        HWND w;
        std::vector<int> got;
        std::vector<WPARAM> commands;
        answer = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
            if (h != w) return false;
            if (m == WM_VSCROLL) got.push_back(LOWORD(wp));
            if (m == WM_SYSCOMMAND) commands.push_back(wp);
            // Returning true ends the message here with the result in r, so the default handling
            // never sees it.
            bool swallow = (c.swallow == Swallow::NcButtonDown && m == WM_NCLBUTTONDOWN) ||
                           (c.swallow == Swallow::ScrollCommand && m == WM_SYSCOMMAND);
            if (swallow) *r = 0;
            return swallow;
        };
        w = window_with_bar();
        click_down_arrow(w);
        EXPECT_EQ(got, c.codes) << static_cast<int>(c.swallow);
        // With the button message swallowed no command can follow, so only the other two cases
        // expect one. Its low four bits carry the hit-test code of the bar that was pressed.
        if (c.swallow != Swallow::NcButtonDown)
            EXPECT_EQ(commands, (std::vector<WPARAM>{SC_VSCROLL | HTVSCROLL}));
        // The handler refers to variables of this round, so it is dropped before they go, and
        // before the window's last messages.
        answer = nullptr;
        DestroyWindow(w);
        zw::test::advance(1000);
    }
}

} // namespace
