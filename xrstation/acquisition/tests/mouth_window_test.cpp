// The real mouth window: its items at opening in French and US English, the
// panoramic button's caption without its string, the sizing rule as a table
// and a border dragged by injected input, the strip's trackbar, the
// commands (radiography mode, the strip, the full-screen zoom, closing) and
// a picture under the test font.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "acquisition.h"
#include "chart_state.h"
#include "language_code.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "mouth_window_fixture.h"
#include "program_state.h"
#include "radio_lists.h"
#include "settings_store.h"
#include "win/commctrl.h"
#include "win/modules.h"
#include "win/time.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/clock.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

using Button = zw::test::Button;

// The date as the window should show it: 17 December 2026 is 12/17/2026 with the month first and
// 17/12/2026 otherwise.
std::string today(bool month_first) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", month_first ? now.wMonth : now.wDay,
                  month_first ? now.wDay : now.wMonth, now.wYear);
    return text;
}

RECT window_rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Looks at the window's own style bit. IsWindowVisible would also answer no when just a parent is
// hidden.
bool visible(HWND window) {
    return (GetWindowLong(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The helpers look items up through mouth_ at each call, so a test that reopens the window has to
// store the new handle there first.
class MouthWindow : public MouthWindowFixture {
  protected:
    HWND item(int id) const { return GetDlgItem(mouth_, id); }
    HWND chart() const { return item(kMouthChartId); }
    // A null rectangle with FALSE only asks whether an update region exists; it neither erases nor
    // validates, so asking twice gives the same answer.
    bool chart_needs_paint() const { return GetUpdateRect(chart(), nullptr, FALSE) != 0; }
};

// The window is opened twice within one test, so each pass closes it and frees the context and the
// language library by hand. The language code is set before open() because the date's order is
// settled by the time the window shows.
TEST_F(MouthWindow, OpeningGivesItsItemsInFrenchAndUsEnglish) {
    for (const char* language : {"FRA", "ENU"}) {
        SCOPED_TRACE(language);
        std::strcpy(LanguageCode, language);
        calls_.clear();
        ASSERT_TRUE(open());
        EXPECT_EQ(GetParent(mouth_), main_);
        EXPECT_TRUE(IsWindowVisible(mouth_));
        EXPECT_EQ(class_of(chart()), "BOUCHE");
        EXPECT_EQ(ChartKind(chart()), kChartKindMouth);
        EXPECT_TRUE(IsWindowVisible(chart()));
        // These items must exist in the dialog yet be hidden at opening; a missing one stops the
        // test, as its style could not be read.
        for (int hidden : {kMouthVideoItem, kMouthSideViewItem, kMouthRadiographyItem,
                           kMouthZoomItem, kMouthTrackbar}) {
            ASSERT_TRUE(item(hidden)) << hidden;
            EXPECT_FALSE(visible(item(hidden))) << hidden;
        }
        EXPECT_EQ(class_of(item(kMouthTrackbar)), "MSCTLS_TRACKBAR32");
        EXPECT_EQ(text(mouth_, kMouthDateItem), today(std::string(language) == "ENU"));
        EXPECT_EQ(text(mouth_, kSelectionRangeItem), "");
        EXPECT_EQ(class_of(item(kMouthPanoButton)), "BOUTON");
        EXPECT_EQ(text(mouth_, kMouthPanoButton), "BB:^Pano");
        EXPECT_TRUE(visible(item(kMouthPanoButton)));
        // The button sits right of the tooth item by its width and one.
        RECT tooth = window_rect(item(kSelectedToothItem));
        RECT pano = window_rect(item(kMouthPanoButton));
        EXPECT_EQ(pano.left, tooth.right + 1);
        EXPECT_EQ(pano.right - pano.left, tooth.right - tooth.left);
        char caption[128] = "";
        GetWindowText(mouth_, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), "Radiographs: DUPONT Marie");
        EXPECT_TRUE(logged("SwitchPatientImages 7"));
        EXPECT_TRUE(logged("EnterRadiographyMode"));
        EXPECT_TRUE(logged("SetPanoStripRange"));
        EXPECT_EQ(AcquisitionModeOn, 1) << "the session opens the tools";
        EXPECT_TRUE(logged("ShowAcquisitionPanel 1"));
        EXPECT_EQ(ChartViewWord, 2);
        EXPECT_EQ(ShowMouthWindow(0), 1);
        EXPECT_FALSE(IsWindow(mouth_));
        EXPECT_FALSE(MainWindows.mouth);
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(Modules.program, kMouthChartClass, &wc)) << "unregistered";
        FreeWorkstationContext();
        FreeLibrary(Modules.language);
        // Cleared so that TearDown does not free the library a second time.
        Modules.language = HINSTANCE();
    }
}

TEST_F(MouthWindow, RadiographyModeAtOpeningWhenTheSessionAgrees) {
    ASSERT_TRUE(open());
    EXPECT_EQ(AcquisitionModeOn, 1);
}

TEST_F(MouthWindow, PanoButtonWithoutItsStringIsCaptionedPano) {
    ASSERT_TRUE(open("XRRESZX.DLL"));
    EXPECT_EQ(text(mouth_, kMouthPanoButton), "BB:^Pano");
    EXPECT_EQ(class_of(chart()), "BOUCHE");
}

// Frame 4, caption 18, chart at (6, 30): the chart's room of a window is
// (cx - 14, cy - 56).
TEST(MouthSizing, KeepsTheChartProportionAndTheScreen) {
    // height_leads stands for the border pressed last. It does not decide alone: with the flag
    // false and the width equal to the current one, a changed height still leads.
    struct Case {
        const char* what;
        bool height_leads;
        SIZE current, proposed, expected;
    };
    const SIZE start{561, 375}; // room 547 x 319
    // The side that leads sets the room and the other is computed from it, rounded down. For the
    // right border, 711 - 14 = 697 wide gives 697 * 319 / 547 = 406 high, and 406 + 56 = 462. For
    // the bottom border, 475 - 56 = 419 high gives 718 wide, and 718 + 14 = 732. The floor of 160
    // is for a leading width: 160 wide gives 93 high, so 174 x 149, while the last case keeps a
    // computed width of 1.
    const Case cases[] = {
        {"right border: height follows", false, start, {711, 375}, {711, 462}},
        {"bottom border: width follows", true, start, {561, 475}, {732, 475}},
        {"corner, side press: width leads", false, start, {661, 475}, {661, 433}},
        {"corner, bottom press: height leads", true, start, {661, 475}, {732, 475}},
        {"width unchanged by a side press: height leads", false, start, {561, 475}, {732, 475}},
        {"nothing changes", false, start, start, start},
        {"narrower than 160: held at 160", false, start, {100, 375}, {174, 149}},
        // Room 844 high -> 1447 wide, window 1461 x 900; at the screen's
        // height 768 x 768 * 1461 / 900 = 1246; then at its width 1024 x
        // 1024 * 768 / 1246.
        {"beyond the screen's height, then its width", true, start, {561, 900}, {1024, 631}},
        // Room 1386 wide -> 808 high, window 1400 x 864; the height first:
        // 768 * 1400 / 864 = 1244 x 768; then 1024 x 1024 * 768 / 1244.
        {"beyond the screen's width", false, start, {1400, 375}, {1024, 632}},
        // Shorter than the chart's place: the room is held at one pixel
        // instead of wrapping round in the unsigned proportion.
        {"below the chart's place", false, start, {561, 40}, {15, 57}},
    };
    // The 14 is the chart's x of 6 plus a frame of 4 on both sides; the 56 is its y of 30 plus two
    // frames and the caption of 18.
    const MouthSizing sizing{6, 30, 4, 4, 18, 1024, 768, false};
    for (const Case& c : cases) {
        MouthSizing s = sizing;
        s.heightLeads = c.height_leads;
        SIZE got = KeepMouthAspectSize(s, c.current, c.proposed);
        EXPECT_EQ(got.cx, c.expected.cx) << c.what;
        EXPECT_EQ(got.cy, c.expected.cy) << c.what;
    }
}

// Works the real sizing borders with injected mouse input, first the right one and then the bottom
// one, and checks that the other side follows and that the chart itself keeps its proportion.
TEST_F(MouthWindow, DraggedBordersKeepTheChartsProportion) {
    ASSERT_TRUE(open());
    // Compares by cross multiplication to stay in whole numbers. One pixel of height changes down
    // by kMouthChartUnitsWide, so the tolerance is one pixel for the rounded side.
    auto proportional = [&] {
        RECT r{};
        GetClientRect(chart(), &r);
        const long across = r.right * kMouthChartUnitsHigh;
        const long down = r.bottom * kMouthChartUnitsWide;
        return std::abs(across - down) <= kMouthChartUnitsWide;
    };
    // At the chart's proportion first: 547 x 319 with the chart at (6, 30).
    MoveWindow(mouth_, 26, 10, 561, 375, TRUE);
    RECT before = window_rect(mouth_);
    ASSERT_EQ(before.bottom - before.top, 375);
    const int middle = (before.top + before.bottom) / 2;
    // The press lands two pixels inside the right edge, on the sizing border, and moves 120
    // across. The width goes from 561 to 681, which makes the chart's room 667.
    zw::test::drag(before.right - 2, middle, before.right + 118, middle);
    RECT after = window_rect(mouth_);
    EXPECT_GT(after.right - after.left, before.right - before.left + 100);
    // 120 more across: 319 * 667 / 547 = 388 down.
    EXPECT_EQ(after.right - after.left, 681);
    EXPECT_EQ(after.bottom - after.top, 388 + 56) << "the height follows";
    EXPECT_TRUE(proportional());
    RECT chart_rect = window_rect(chart());
    EXPECT_LE(chart_rect.right, after.right);

    // The second drag starts from the enlarged window, 681 x 444, and takes 60 off its height: 444
    // - 60 = 384, which leaves 384 - 56 = 328 for the chart.
    before = after;
    const int centre = (before.left + before.right) / 2;
    zw::test::drag(centre, before.bottom - 2, centre, before.bottom - 62);
    after = window_rect(mouth_);
    // 60 less down: 547 * 328 / 319 = 562 across.
    EXPECT_EQ(after.bottom - after.top, 384);
    EXPECT_EQ(after.right - after.left, 562 + 14) << "the width follows";
    EXPECT_TRUE(proportional());
}

// Calls SizeMouthChart directly with client sizes and checks that the chart keeps its corner and
// takes the expected size.
TEST_F(MouthWindow, ChartFillsTheClientAtItsProportion) {
    ASSERT_TRUE(open());
    // The corner is measured from the open window, so the cases below are built on where the chart
    // really stands.
    RECT placed = window_rect(chart());
    POINT origin{placed.left, placed.top};
    ScreenToClient(mouth_, &origin);
    struct Case {
        const char* what;
        int width, height; // the client's
        SIZE chart;
    };
    // The room is (width - x - 1) x (height - y - 1); the side that is short
    // of the proportion follows the other.
    const int x = origin.x, y = origin.y;
    // The short side grows; the long one is not cut back. A room of 1094 x 319 gives a chart of
    // 1094 x 638, which reaches below the client. In the last case the room of 100 x 50 is raised
    // to 150 wide, and 150 * 319 / 547 = 87 high.
    const Case cases[] = {
        {"wide: the height follows", x + 1 + 547 * 2, y + 1 + 319, {1094, 638}},
        {"tall: the width follows", x + 1 + 547, y + 1 + 319 * 2, {1094, 638}},
        {"exact", x + 1 + 547, y + 1 + 319, {547, 319}},
        {"narrower than 150: held at 150", x + 1 + 100, y + 1 + 50, {150, 87}},
    };
    // The cases run one after another on the same window, so a result that depended on the chart's
    // previous size would show here.
    for (const Case& c : cases) {
        SizeMouthChart(mouth_, c.width, c.height);
        RECT r = window_rect(chart());
        POINT at{r.left, r.top};
        ScreenToClient(mouth_, &at);
        EXPECT_EQ(at.x, x) << c.what;
        EXPECT_EQ(at.y, y) << c.what;
        EXPECT_EQ(r.right - r.left, c.chart.cx) << c.what;
        EXPECT_EQ(r.bottom - r.top, c.chart.cy) << c.what;
    }
}

// A line moves by one and stops at 0 and at the maximum.
TEST(StripScroll, CodesMoveWithinTheRange) {
    struct Case {
        int code, position, maximum, expected;
    };
    // The page step grows with the range: 2 for a maximum of 8, where 6 goes back to 4, and 8 for
    // a maximum of 30, where 10 goes on to 18. With a maximum of 0 a page down stays at 0. Thumb
    // tracking and the end of tracking return the position they were given.
    const Case cases[] = {
        {TB_LINEUP, 3, 8, 2},   {TB_LINEUP, 0, 8, 0},      {TB_LINEDOWN, 3, 8, 4},
        {TB_LINEDOWN, 8, 8, 8}, {TB_PAGEUP, 6, 8, 4},      {TB_PAGEUP, 2, 8, 0},
        {TB_PAGEDOWN, 6, 8, 8}, {TB_PAGEDOWN, 1, 8, 3},    {TB_PAGEDOWN, 0, 0, 0},
        {TB_TOP, 5, 8, 0},      {TB_BOTTOM, 5, 8, 8},      {TB_THUMBTRACK, 5, 8, 5},
        {TB_ENDTRACK, 5, 8, 5}, {TB_PAGEDOWN, 10, 30, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripScrollPosition(c.code, c.position, c.maximum), c.expected)
            << "code " << c.code << " at " << c.position << " of " << c.maximum;
}

// A scroll message repaints the chart when it moves the position, and also at the end of tracking,
// where the position is the one given.
TEST_F(MouthWindow, TrackbarRepaintsTheChartOnAChangeAndAtTheEnd) {
    ASSERT_TRUE(open());
    HWND trackbar = item(kMouthTrackbar);
    SendMessage(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 8));
    struct Case {
        int position, code;
        bool repainted;
    };
    // With the range 0 to 8, a page down from 6 reaches 8 and repaints, while the same code at 8
    // has nowhere to go. Thumb tracking alone does not repaint; the TB_ENDTRACK that follows a
    // drag does.
    const Case cases[] = {{6, TB_PAGEDOWN, true},    {8, TB_PAGEDOWN, false},
                          {8, TB_LINEDOWN, false},   {0, TB_LINEUP, false},
                          {4, TB_THUMBTRACK, false}, {4, TB_ENDTRACK, true},
                          {4, TB_TOP, true}};
    for (const Case& c : cases) {
        SendMessage(trackbar, TBM_SETPOS, TRUE, c.position);
        // Whatever setting the position left to paint is painted here, so an update region found
        // later comes from the scroll message.
        zw::test::paint_all();
        ASSERT_FALSE(chart_needs_paint());
        // Sent as the trackbar itself would send it, with the code and position in wParam and the
        // control's handle in lParam.
        SendMessage(mouth_, WM_HSCROLL, MAKEWPARAM(c.code, c.position), trackbar.value);
        EXPECT_EQ(chart_needs_paint(), c.repainted) << "code " << c.code << " at " << c.position;
    }
}

// The command switches the mode both ways. The window opens with the mode on, so the first command
// switches it off to give the entry a known start.
TEST_F(MouthWindow, RadiographyModeToggles) {
    ASSERT_TRUE(open());
    ASSERT_EQ(AcquisitionModeOn, 1);
    SendMessage(mouth_, WM_COMMAND, kMouthRadiographyItem, 0);
    ASSERT_EQ(AcquisitionModeOn, 0);
    calls_.clear();
    // Set to 3 so that the 2 expected below must have been written by entering the mode, not left
    // over from opening.
    ChartViewWord = 3;
    SendMessage(mouth_, WM_COMMAND, kMouthRadiographyItem, 0);
    EXPECT_EQ(AcquisitionModeOn, 1);
    EXPECT_TRUE(logged("EnterRadiographyMode"));
    EXPECT_FALSE(logged("LeaveRadiographyMode"));
    EXPECT_EQ(IsDlgButtonChecked(mouth_, kMouthSideViewItem), BST_CHECKED);
    EXPECT_EQ(ChartViewWord, 2);
    EXPECT_TRUE(chart_needs_paint());
    EXPECT_EQ(GetFocus(), item(kMouthDateItem));

    calls_.clear();
    SendMessage(mouth_, WM_COMMAND, kMouthRadiographyItem, 0);
    EXPECT_EQ(AcquisitionModeOn, 0);
    EXPECT_TRUE(logged("LeaveRadiographyMode"));
    EXPECT_FALSE(logged("EnterRadiographyMode"));
    EXPECT_EQ(IsDlgButtonChecked(mouth_, kMouthSideViewItem), BST_UNCHECKED);
    EXPECT_EQ(ChartViewWord, 3) << "both views after radiography";

    // The session refuses without the workstation context: the mode stays
    // off and nothing is left.
    WorkstationContext* context = Context;
    // The context is away for this one message only and is put back before the checks, as closing
    // the window and TearDown still need it.
    Context = nullptr;
    calls_.clear();
    SendMessage(mouth_, WM_COMMAND, kMouthRadiographyItem, 0);
    Context = context;
    EXPECT_EQ(AcquisitionModeOn, 0);
    // The whole list is compared: the refused entry is the single call, with no leaving and no
    // panel call after it.
    EXPECT_EQ(calls_, std::vector<std::string>{"EnterRadiographyMode"});
}

// The mouseTracking flag serves as the telltale. It is set by hand and the tooth window's open
// command clears it, so its value after the pump tells whether Enter reached that window.
TEST_F(MouthWindow, EnterOpensTheSelectedToothsWindowInRadiographyMode) {
    ASSERT_TRUE(open());
    SelectedTooth = {0, 2};
    OpenToothImageWindow(0, 2, -1);
    ASSERT_TRUE(GetToothXrayWindow(0, 2));
    // The window's open command first ends any mouse tracking.
    Context->mouseTracking = 1;
    SendMessage(mouth_, WM_COMMAND, IDOK, 0);
    // The command is posted to the tooth's window, not sent, so the flag changes only once the
    // queue has been worked off.
    zw::test::pump();
    EXPECT_EQ(int{Context->mouseTracking}, 0) << "posted to the tooth's window";

    // Outside radiography mode the window is left alone.
    SendMessage(mouth_, WM_COMMAND, kMouthRadiographyItem, 0);
    ASSERT_EQ(AcquisitionModeOn, 0);
    // Opened again after the mode change, so that Enter has a window it could have reached.
    OpenToothImageWindow(0, 2, -1);
    Context->mouseTracking = 1;
    SendMessage(mouth_, WM_COMMAND, IDOK, 0);
    zw::test::pump();
    EXPECT_EQ(int{Context->mouseTracking}, 1);
    // Put back by hand, as nothing else has cleared the flag in this half and closing should not
    // meet tracking in progress.
    Context->mouseTracking = 0;
}

// The first click brings in the strip and its trackbar, the second brings the chart back under the
// same item.
TEST_F(MouthWindow, PanoButtonSwapsTheChartForTheStripWithItsTrackbar) {
    ASSERT_TRUE(open());
    // Measured once for both clicks, so the button has to stay where it is when the views change.
    RECT r = window_rect(item(kMouthPanoButton));
    for (bool strip : {true, false}) {
        SCOPED_TRACE(strip);
        // Pending paint is flushed before the log is emptied; otherwise a PaintPanoStripItem owed
        // from before could be counted for this click.
        zw::test::paint_all();
        calls_.clear();
        zw::test::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(IsDlgButtonChecked(mouth_, kMouthPanoButton),
                  strip ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(ChartKind(chart()), strip ? kChartKindPanoStrip : kChartKindMouth);
        EXPECT_EQ(visible(item(kMouthTrackbar)), strip);
        // Repainted: the strip's painter is asked only while it shows.
        EXPECT_EQ(logged("PaintPanoStripItem"), strip);
        EXPECT_FALSE(chart_needs_paint());
    }
}

// What the zoom looked like when the timer found it, and the input that ends it.
struct ZoomSeen {
    bool found = false;
    RECT rect{};
    LONG style = 0, ex_style = 0;
    // Starts at -1 to keep a kind that was never read apart from 0, which is what a zoom without a
    // chart reports.
    int kind = -1;
    bool captured = false;
};
// A timer procedure gets no pointer of the caller's, so the findings and the ending action pass
// through these two globals. Each use of the zoom sets the action before starting the timer.
ZoomSeen g_zoom;
std::function<void()> g_end_zoom;

// Runs from the zoom's own message loop, while the command that opened it has not yet returned. It
// records what it sees and then supplies the input that lets the loop end.
void CALLBACK look_at_zoom(HWND, UINT, UINT_PTR id, DWORD) {
    // Stopped at once so that it looks only one time. For a timer without a window the system
    // picks the id, and that id arrives here as an argument.
    KillTimer(HWND(), id);
    HWND zoom = FindWindow("ZoomJ", nullptr);
    g_zoom.found = zoom && IsWindow(zoom);
    if (g_zoom.found) {
        GetWindowRect(zoom, &g_zoom.rect);
        g_zoom.style = GetWindowLong(zoom, GWL_STYLE);
        g_zoom.ex_style = GetWindowLong(zoom, GWL_EXSTYLE);
        g_zoom.kind = ChartKind(zoom);
        g_zoom.captured = GetCapture() == zoom;
    }
    // Called even when no zoom was found, because the test checks found only after the command has
    // returned.
    g_end_zoom();
}

// The zoom command returns only when the zoom has ended, so the timer has to be set before the
// message is sent. The checks afterwards read what the timer recorded and then make sure that the
// zoom left nothing behind.
TEST_F(MouthWindow, ZoomFillsTheScreenUntilAReleaseOrAKey) {
    ASSERT_TRUE(open());
    // consumed is the message that ends the zoom and must not reach the rest of the program. For a
    // click it is the release, not the press.
    struct Case {
        const char* what;
        std::function<void()> end;
        UINT consumed;
    };
    const Case cases[] = {
        {"left release", [] { zw::test::queue_click(500, 400); }, WM_LBUTTONUP},
        {"right release", [] { zw::test::queue_click(500, 400, Button::Right); }, WM_RBUTTONUP},
        {"key", [] { zw::test::queue_key_press(VK_SPACE); }, WM_KEYDOWN},
        {"system key", [] { zw::test::queue_key_press(VK_F10); }, WM_SYSKEYDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_zoom = {};
        g_end_zoom = c.end;
        SetTimer(HWND(), 0, 50, look_at_zoom);
        SendMessage(mouth_, WM_COMMAND, kMouthZoomItem, 0);
        EXPECT_TRUE(g_zoom.found);
        EXPECT_EQ(g_zoom.rect.right - g_zoom.rect.left, 1024);
        EXPECT_EQ(g_zoom.rect.bottom - g_zoom.rect.top, 768);
        EXPECT_TRUE(g_zoom.style & WS_MAXIMIZE);
        EXPECT_TRUE(g_zoom.ex_style & WS_EX_TOPMOST);
        EXPECT_EQ(g_zoom.kind, kChartKindMouth);
        EXPECT_TRUE(g_zoom.captured);
        // Gone, its class too, the capture released and the ending message taken.
        EXPECT_FALSE(FindWindow("ZoomJ", nullptr));
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(Modules.program, "ZoomJ", &wc));
        EXPECT_FALSE(GetCapture());
        MSG m;
        // Looks for the ending message alone and leaves the queue as it is. Others, such as the
        // release of the key, may still be waiting.
        EXPECT_FALSE(PeekMessage(&m, HWND(), c.consumed, c.consumed, PM_NOREMOVE));
        EXPECT_EQ(GetFocus(), item(kMouthDateItem));
        // Works off what is left of this case's input, so it cannot end the next case's zoom
        // early.
        zw::test::pump();
    }
    // A quit message ends the zoom and stays for the program's own loop.
    g_end_zoom = [] { PostQuitMessage(3); };
    SetTimer(HWND(), 0, 50, look_at_zoom);
    SendMessage(mouth_, WM_COMMAND, kMouthZoomItem, 0);
    EXPECT_TRUE(g_zoom.found);
    EXPECT_FALSE(FindWindow("ZoomJ", nullptr));
    MSG quit;
    // Taken out of the queue here, as a quit message left waiting would disturb the last zoom
    // below. The 3 in wParam proves that it is the one posted during the zoom.
    ASSERT_TRUE(PeekMessage(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
    // The second zoom command names a chart item the window does not have.
    g_end_zoom = [] { zw::test::queue_click(500, 400); };
    SetTimer(HWND(), 0, 50, look_at_zoom);
    SendMessage(mouth_, WM_COMMAND, kMouthSecondZoomCommand, 0);
    EXPECT_TRUE(g_zoom.found);
    // The zoom still opens for this command, but with no chart to show its kind is 0.
    EXPECT_EQ(g_zoom.kind, 0);
}

// Escape with the mode off: the images are released and the position is stored, but radiography
// mode is not left a second time.
TEST_F(MouthWindow, EscapeClosesAndReleasesTheImages) {
    ASSERT_TRUE(open());
    SendMessage(mouth_, WM_COMMAND, kMouthRadiographyItem, 0);
    ASSERT_EQ(AcquisitionModeOn, 0);
    calls_.clear();
    SendMessage(mouth_, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindow(mouth_)) << "closed through a posted WM_CLOSE";
    // Until the queue is pumped the window is still alive, which the check above relies on.
    zw::test::pump();
    EXPECT_FALSE(IsWindow(mouth_));
    EXPECT_FALSE(MainWindows.mouth);
    EXPECT_TRUE(logged("ReleasePatientImages"));
    EXPECT_FALSE(logged("LeaveRadiographyMode")) << "the mode was off";
    char position[64] = "";
    // Checks only that a position was stored; the closing test in radiography mode compares its
    // value.
    EXPECT_EQ(ReadSettingString(kMouthSection, "Position", position, sizeof position), 1);
}

// When the mouth window closes, the focus goes to the next window below it that MainWindows knows,
// or to the main window if there is none.
TEST_F(MouthWindow, ClosingFocusesTheNextMainWindowBelowIt) {
    ASSERT_TRUE(open());
    HWND notes = CreateWindowEx(0, "STATIC", "notes", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main_,
                                HMENU(), Modules.program, nullptr);
    HWND other = CreateWindowEx(0, "STATIC", "other", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main_,
                                HMENU(), Modules.program, nullptr);
    MainWindows.notes = notes;
    // SetWindowPos puts a window directly below the one named second. The two calls give the order
    // mouth, other, notes, with the unknown window in between.
    SetWindowPos(other, mouth_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(notes, other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus(item(kMouthDateItem));
    ShowMouthWindow(0);
    EXPECT_EQ(GetFocus(), notes) << "past a window that is none of them";
    // With the notes window destroyed and forgotten, just the unknown one remains beside the mouth
    // window, and closing has to fall back to main_.
    DestroyWindow(notes);
    MainWindows.notes = HWND();
    ASSERT_EQ(ShowMouthWindow(1), 1);
    // Reopening makes a new window, and item() would otherwise search the destroyed one.
    mouth_ = MainWindows.mouth;
    SetFocus(item(kMouthDateItem));
    ShowMouthWindow(0);
    EXPECT_EQ(GetFocus(), main_) << "none below: the main window";
}

TEST_F(MouthWindow, ClosingInRadiographyModeLeavesItFirstAndSavesThePosition) {
    ASSERT_TRUE(open());
    ASSERT_EQ(AcquisitionModeOn, 1);
    MoveWindow(mouth_, 40, 30, 561, 375, TRUE);
    // Taken before closing, as the rectangle cannot be read once the window is gone.
    RECT placed = window_rect(mouth_);
    calls_.clear();
    PostMessage(mouth_, WM_CLOSE, 0, 0);
    zw::test::pump();
    EXPECT_FALSE(IsWindow(mouth_));
    EXPECT_EQ(AcquisitionModeOn, 0);
    // Gives the index of a call in the log, or the log's size when it is missing. A missing
    // LeaveRadiographyMode would therefore pass the comparison below as the later one, so its
    // presence is asserted first.
    auto at = [&](const char* call) {
        return std::find(calls_.begin(), calls_.end(), call) - calls_.begin();
    };
    ASSERT_TRUE(logged("LeaveRadiographyMode"));
    // The images are released before the mode is left.
    EXPECT_LT(at("ReleasePatientImages"), at("LeaveRadiographyMode"));
    char position[64] = "";
    ASSERT_EQ(ReadSettingString(kMouthSection, "Position", position, sizeof position), 1);
    char expected[64];
    // A zero comes first, then the window's left, top, right and bottom in screen coordinates, not
    // its width and height. The main window lies at the screen's origin without a border, so this
    // is "0, 40, 30, 601, 405".
    std::snprintf(expected, sizeof expected, "0, %d, %d, %d, %d", placed.left, placed.top,
                  placed.right, placed.bottom);
    EXPECT_EQ(std::string(position), expected);
}

TEST_F(MouthWindow, PictureUnderTheTestFont) {
    // The date field shows today: the picture holds one day, noon UTC of
    // 2026-12-17, which is that date in every time zone within eleven hours.
    const std::uint64_t was = zw::clock::wall_time();
    // The clock has to stand before the window opens, because the date is filled in at opening.
    zw::clock::stand_wall_time(134419824000000000ull);
    ASSERT_TRUE(open());
    // A fixed place and size, as the stored picture is compared with the whole window.
    MoveWindow(mouth_, 10, 10, 561, 375, TRUE);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(mouth_, std::filesystem::path(XRCHART_TEST_DIR) /
                                                     "expected" / "mouth_window.png"));
    zw::clock::set_wall_time(was);
}

} // namespace
