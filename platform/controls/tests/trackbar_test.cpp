// The trackbar: its values and the codes the keys, clicks on the channel
// and drags of the thumb send to the parent.
#include "control_test.h"
#include "trackbar/trackbar_model.h"

using namespace zw::testing;

namespace {

constexpr int kId = 500;

// step returns where a code would lead and leaves pos alone, so each call starts from 9: a line
// down gives 10, a page down 11 cut to 10, a page up 9 - 2 = 7.
TEST(TrackbarModel, StepsAndTicks) {
    zw::controls::TrackbarModel m;
    m.set_range(0, 10);
    EXPECT_EQ(m.page, 2); // a fifth of the range until the program sets one
    m.pos = 9;
    EXPECT_EQ(m.step(TB_LINEDOWN), 10);
    EXPECT_EQ(m.step(TB_PAGEDOWN), 10);
    EXPECT_EQ(m.step(TB_PAGEUP), 7);
    EXPECT_EQ(m.step(TB_TOP), 0);
    m.frequency = 4;
    // Both ends of the range get a tick even when the frequency misses them: 0, 4 and 8 come from
    // the steps, 10 from the end.
    EXPECT_EQ(m.tick_positions(true), (std::vector<int>{0, 4, 8, 10}));
    m.tics = {3};
    // With false the frequency is ignored and the program's own tics stand between the two ends.
    EXPECT_EQ(m.tick_positions(false), (std::vector<int>{0, 3, 10}));
}

class Trackbars : public ControlTest {
  protected:
    // With the range 0 to 20 a page is 20 / 5 = 4 and a line is 1, the steps the tests below count
    // on.
    HWND bar(DWORD style = TBS_AUTOTICKS) {
        HWND t = make(TRACKBAR_CLASS, "", style | WS_TABSTOP, 10, 10, 128, 30, kId);
        SendMessage(t, TBM_SETRANGE, TRUE, MAKELONG(0, 20));
        return t;
    }
    std::vector<std::pair<int, int>> codes_of(UINT message) {
        std::vector<std::pair<int, int>> out;
        for (const Note& n : notes(message)) out.emplace_back(n.code, n.pos);
        return out;
    }
};

TEST_F(Trackbars, ValuesAreKeptInRange) {
    HWND t = bar();
    SendMessage(t, TBM_SETPOS, TRUE, 25);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 20);
    // Lowering the maximum pulls the position down with it, from 20 to 10.
    SendMessage(t, TBM_SETRANGEMAX, TRUE, 10);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 10);
    SendMessage(t, TBM_SETRANGEMIN, TRUE, 2);
    EXPECT_EQ(SendMessage(t, TBM_GETRANGEMIN, 0, 0), 2);
    EXPECT_EQ(SendMessage(t, TBM_SETPAGESIZE, 0, 3), 1); // the old page: (10 - 2) / 5
    EXPECT_EQ(SendMessage(t, TBM_GETPAGESIZE, 0, 0), 3);
    EXPECT_EQ(SendMessage(t, TBM_SETLINESIZE, 0, 2), 1);
    SendMessage(t, TBM_SETTICFREQ, 4, 0);
    EXPECT_EQ(SendMessage(t, TBM_GETNUMTICS, 0, 0), 3); // 2, 6 and 10
    // TBM_GETTIC counts only the ticks between the ends, so index 0 is 6 and not 2.
    EXPECT_EQ(SendMessage(t, TBM_GETTIC, 0, 0), 6);
    clear_notes();
    SendMessage(t, TBM_SETPOS, TRUE, 5);
    EXPECT_TRUE(notes(WM_HSCROLL).empty()); // the program's moves are not told
}

TEST_F(Trackbars, KeysMoveAndEndTheTrack) {
    HWND t = bar();
    SendMessage(t, TBM_SETPOS, TRUE, 10);
    focus(t);
    zw::test::key_press(VK_RIGHT);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 11);
    zw::test::key_press(VK_PRIOR);
    // One page back from 11 is 11 - 4 = 7.
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 7);
    zw::test::key_press(VK_END);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 20);
    // These codes carry no position; a parent has to ask for it with TBM_GETPOS.
    EXPECT_EQ(codes_of(WM_HSCROLL), (std::vector<std::pair<int, int>>{{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0},
                                                                       {TB_PAGEUP, 0}, {TB_ENDTRACK, 0},
                                                                       {TB_BOTTOM, 0}, {TB_ENDTRACK, 0}}));
    // A vertical trackbar reports through WM_VSCROLL, with the same codes.
    HWND v = make(TRACKBAR_CLASS, "", TBS_VERT | TBS_BOTH, 200, 10, 30, 128, 501);
    focus(v);
    clear_notes();
    zw::test::key_press(VK_DOWN);
    ASSERT_EQ(notes(WM_VSCROLL).size(), 2u);
    EXPECT_EQ(notes(WM_VSCROLL)[0].code, TB_LINEDOWN);
}

TEST_F(Trackbars, ClickOnTheChannelPagesAndTheThumbDrags) {
    HWND t = bar();
    RECT thumb{}, channel{};
    SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessage(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    int y = (thumb.top + thumb.bottom) / 2;
    // Ten pixels inside the channel's right end is well past the thumb at 0, so the click moves
    // one page, to 4.
    click(t, channel.right - 10, y);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 4);
    EXPECT_EQ(codes_of(WM_HSCROLL), (std::vector<std::pair<int, int>>{{TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}));
    clear_notes();
    // The page moved the thumb, so its rectangle is read again before the drag takes hold of its
    // middle.
    SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    int x = (thumb.left + thumb.right) / 2;
    // 20 steps over 128 - 2 * 7 - 1 = 113 pixels: about 5.65 pixels a step.
    POINT a = screen_of(t, x, y), b = screen_of(t, x + 34, y);
    zw::test::advance(1000);
    // The thumb starts at 4. Half the way is 17 pixels or 3 steps, which gives 7; the full 34
    // pixels are 6 steps, which gives 10.
    zw::test::drag(a.x, a.y, b.x, b.y, 2);
    auto got = codes_of(WM_HSCROLL);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(TB_THUMBTRACK, 7));
    EXPECT_EQ(got[1], std::make_pair(TB_THUMBTRACK, 10));
    EXPECT_EQ(got[2], std::make_pair(TB_THUMBPOSITION, 10));
    EXPECT_EQ(got[3], std::make_pair(TB_ENDTRACK, 0));
    EXPECT_EQ(GetFocus(), t);
}

} // namespace
