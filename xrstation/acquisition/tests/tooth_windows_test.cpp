// The tooth image windows over the mouth chart: where they open, which
// stay open, the video window by the right button, the scroll bar, the
// current record, the acquisition panel's and the tooth browser's updates;
// the window's own hit test, scrolling, sizing, closing and pictures.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "chart_state.h"
#include "dibkit/dib_toolkit.h"
#include "list_item_refs.h"
#include "mouth_chart.h"
#include "program_state.h"
#include "radio_lists.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "tooth_history.h"
#include "tooth_index.h"
#include "video_binding.h"
#include "win/controls.h"
#include "win/keyboard_state.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/video_control.h"

namespace {

// A grey thumbnail whose rows and columns show: value 3x + 2y + 20.
HGLOBAL thumbnail(int width, int height) {
    // The value is cut to a byte, so the picture must stay small: at 40 by 50 the last pixel is 3
    // * 39 + 2 * 49 + 20 = 235, at 50 by 40 it is 245. A larger one would wrap past 255 and break
    // the even slope.
    HGLOBAL dib = NewGreyDib(width, height, nullptr);
    BYTE* bits = LockDibBits(dib);
    // Rows of a DIB start on 4-byte boundaries: a width of 50 gives a stride of 52, while 40 stays
    // 40. With the bare width each row would slip against the one before it.
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * stride + x] = static_cast<BYTE>(3 * x + 2 * y + 20);
    UnlockDib(dib);
    return dib;
}

// Takes the field by value, because the EXPECT macros bind their arguments by reference and a
// packed field cannot be bound that way. The macro then works on the returned copy.
template <class T>
T value_of(T field) {
    return field;
}

// Gives the window's rectangle in its parent's client coordinates, the system tooth_rect is
// compared in. GetWindowRect answers in screen coordinates; MapWindowPoints from the null window
// (the screen) converts the RECT as two points, its top left and bottom right corners.
RECT in_parent(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND(), GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Adds access to the window slots of the context and a maker of hidden tool windows to the chart
// fixture. Quadrant and tooth are both counted from 0 here, while the captions count from 1: slot
// (0, 2) is tooth "13", slot (1, 7) is "28".
class ToothWindows : public ChartFixture {
  protected:
    // Reads the slot anew at each call. A test that closes or replaces a window must therefore
    // keep the HWND itself if it wants to ask about the old one afterwards.
    HWND xray(int q, int t) const { return Context->toothXrayWindows[q][t]; }
    HWND scroll_of(HWND w) const { return GetDlgItem(w, kHistoryScrollItem); }
    // A tool window with the given child items (list boxes for 113 and
    // 117, a check box for 106, statics otherwise).
    HWND tool(const std::vector<int>& items) {
        // Neither this window nor its children have WS_VISIBLE, so they never cover the chart. The
        // caller destroys the window, and the children go with it.
        HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(),
                                Modules.program, nullptr);
        for (int item : items) {
            const char* cls = item == 113 || item == 117 ? "LISTBOX"
                              : item == 106              ? "BUTTON"
                                                         : "STATIC";
            // The check box must be an automatic one for CheckDlgButton and IsDlgButtonChecked to
            // have a state to set and read.
            DWORD style = WS_CHILD | (item == 106 ? BS_AUTOCHECKBOX : 0);
            // For a child window the menu argument carries the item number, which is how
            // GetDlgItem and SendDlgItemMessage find the control later.
            CreateWindowEx(0, cls, "", style, 0, 0, 50, 50, w,
                           HMENU(static_cast<std::uint32_t>(item)), Modules.program, nullptr);
        }
        return w;
    }
};

TEST_F(ToothWindows, OpensAtTheToothsRectangleWithoutScrollBarForOneRecord) {
    HWND panel = tool({198});
    // The panel has to be in the context before the window opens, since opening is what writes the
    // tooth's number into its item 198.
    Context->acquisitionPanelWindow = panel;
    HGLOBAL list = add(0, 2, {.tooth = "13", .name = "5", .date = "02/03/2024", .text1 = "Distal"});
    OpenToothImageWindow(0, 2, -1);
    HWND w = xray(0, 2);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetParent(w), chart_);
    EXPECT_TRUE(IsWindowVisible(w));
    // Both rectangles are relative to the chart's client area, so the corners can be compared
    // directly.
    const RECT tooth = tooth_rect(0, 2), at = in_parent(w);
    EXPECT_EQ(at.left, tooth.left);
    EXPECT_EQ(at.top, tooth.top);
    EXPECT_FALSE(IsWindowVisible(scroll_of(w)));
    RECT client;
    GetClientRect(w, &client);
    RECT bar;
    GetWindowRect(scroll_of(w), &bar);
    EXPECT_LE(client.bottom, bar.top - at.top) << "a new window loses the scroll bar's height";
    // Opening also makes the record shown the current one: the context gets the tooth's list and
    // the index in it, here 0 for the single record.
    EXPECT_EQ(value_of(Context->currentRecordList), list);
    EXPECT_EQ(value_of(Context->currentRecordIndex), 0);
    EXPECT_EQ(item_text(w, kHistoryDateItem), "02/03/2024");
    EXPECT_EQ(item_text(w, kHistoryTextsItem), "Distal");
    EXPECT_EQ(item_text(w, kHistoryToothItem), "13");
    EXPECT_EQ(SelectedTooth.quadrant, 0);
    EXPECT_EQ(SelectedTooth.tooth, 2);
    EXPECT_EQ(item_text(panel, 198), "13");
    DestroyWindow(panel);
}

// Tooth 28 is the last of its quadrant, and a window opened at its left edge would pass the
// chart's right border. Only the left coordinate gives way; the top stays that of the tooth.
TEST_F(ToothWindows, KeptInsideTheChartAndCentredWithoutTooth) {
    add(1, 7, {.tooth = "28"});
    OpenToothImageWindow(1, 7, -1);
    RECT chart;
    GetClientRect(chart_, &chart);
    const RECT at = in_parent(xray(1, 7));
    EXPECT_LE(at.right, chart.right);
    EXPECT_LT(at.left, tooth_rect(1, 7).left) << "moved left to stay inside";
    EXPECT_EQ(at.top, tooth_rect(1, 7).top);

    add(-1, -1, {});
    // A record without a tooth is kept under (-1, -1), and its window goes to extraXrayWindow
    // instead of a slot of the array.
    OpenToothImageWindow(-1, -1, -1);
    HWND loose = Context->extraXrayWindow;
    ASSERT_TRUE(IsWindow(loose));
    const RECT c = in_parent(loose);
    // Centred across the chart only, with the remainder dropped: in a chart 601 wide, a window of
    // 142 would open at (601 - 142) / 2 = 229.
    EXPECT_EQ(c.left, (chart.right - (c.right - c.left)) / 2);
    // Ctrl was not held, so opening the window without a tooth closed the one of tooth 28.
    EXPECT_FALSE(IsWindow(xray(1, 7)));
    // A quadrant of the deciduous range is that of its permanent tooth.
    OpenToothImageWindow(5, 1, -1);
    // Quadrant 5 is 4 + 1, so the window lands in the slot of quadrant 1 and no separate slot
    // exists for milk teeth.
    EXPECT_TRUE(IsWindow(xray(1, 1)));
    EXPECT_EQ(GetToothXrayWindow(5, 1), xray(1, 1));
    // Indices outside the chart fall back to the window without a tooth, whether or not one is
    // open at the moment.
    EXPECT_EQ(GetToothXrayWindow(9, 9), value_of(Context->extraXrayWindow));
}

TEST_F(ToothWindows, CtrlKeepsTheOtherWindowsAndTheRightButtonOpensStills) {
    // This test adds no radiograph for teeth (0, 2) and (1, 1); their windows open all the same.
    OpenToothImageWindow(0, 2, -1);
    zw::set_key_down(VK_CONTROL, true);
    OpenToothImageWindow(1, 1, -1);
    // The key state is global and stays down until it is released. Left down, it would keep the
    // old windows open in the steps that follow.
    zw::set_key_down(VK_CONTROL, false);
    EXPECT_TRUE(IsWindow(xray(0, 2)));
    EXPECT_TRUE(IsWindow(xray(1, 1)));

    // The last argument files the record as a still, in a list apart from the radiographs. Two are
    // added so that the index checked below can tell the last record from the first.
    HGLOBAL stills = add(2, 0, {.tooth = "31"}, true);
    add(2, 0, {.tooth = "31"}, true);
    zw::set_key_down(VK_RBUTTON, true);
    OpenToothImageWindow(2, 0, -1);
    zw::set_key_down(VK_RBUTTON, false);
    HWND still = Context->toothVideoWindows[2][0];
    EXPECT_TRUE(IsWindow(still));
    // With the right button but without Ctrl, opening the still window closes the radiograph
    // windows of the other teeth, and no radiograph window is opened for the tooth itself.
    EXPECT_FALSE(IsWindow(xray(0, 2)));
    EXPECT_FALSE(IsWindow(xray(1, 1)));
    EXPECT_FALSE(IsWindow(xray(2, 0)));
    EXPECT_EQ(value_of(Context->currentStillList), stills);
    // Stills have a current list and index of their own, and the window starts at the last of the
    // two records.
    EXPECT_EQ(value_of(Context->currentStillIndex), 1);

    CloseToothImageWindows();
    EXPECT_FALSE(IsWindow(still));
    // The slot itself must be null too, since a handle left in it would name a destroyed window.
    EXPECT_FALSE(value_of(Context->toothVideoWindows[2][0]));
}

TEST_F(ToothWindows, ScrollBarFromTwoRecordsOnAtTheLast) {
    HGLOBAL list = add(1, 3, {.tooth = "24", .date = "01/01/2020"});
    add(1, 3, {.tooth = "24", .date = "01/01/2021"});
    add(1, 3, {.tooth = "24", .date = "01/01/2022", .text1 = "last"});
    // With -1 as the last argument the window opens on the tooth's last record, index 2 of 0 to 2,
    // rather than on the first.
    OpenToothImageWindow(1, 3, -1);
    HWND w = xray(1, 3);
    HWND bar = scroll_of(w);
    EXPECT_TRUE(IsWindowVisible(bar));
    int low = -1, high = -1;
    // SB_CTL is needed because the bar is a control of its own and not the window's built-in
    // scroll bar.
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    // The range runs over record indices, so its end is the count less one: 3 records give 0 to 2.
    EXPECT_EQ(high, 2);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
    EXPECT_EQ(ToothWindowPosition(w), 2);
    EXPECT_EQ(value_of(Context->currentRecordList), list);
    EXPECT_EQ(value_of(Context->currentRecordIndex), 2);
    EXPECT_EQ(item_text(w, kHistoryDateItem), "01/01/2022");
}

TEST_F(ToothWindows, OpenToothBrowserFollowsTheTooth) {
    HWND browser = tool({106, 113, 117});
    // The box starts ticked so that the check further down proves the opening cleared it.
    CheckDlgButton(browser, 106, BST_CHECKED);
    Context->toothBrowserWindow = browser;
    add(0, 1, {.tooth = "12", .name = "a"});
    add(0, 1, {.tooth = "12", .name = "b"});
    add(3, 3, {.tooth = "44", .name = "c"});
    // Must come before the opening, which takes the caption from this state: as a permanent tooth
    // (0, 1) is 12, as a milk tooth its quadrant digit rises by 4 and it reads 52.
    SetToothDeciduous(0, 1);
    OpenToothImageWindow(0, 1, -1);
    EXPECT_EQ(IsDlgButtonChecked(browser, 106), BST_UNCHECKED);
    // Three records exist but two belong to this tooth, so a count of 2 shows that the lists were
    // narrowed to it.
    EXPECT_EQ(SendDlgItemMessage(browser, 113, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessage(browser, 117, LB_GETCOUNT, 0, 0), 2);
    char caption[16] = "";
    GetWindowText(browser, caption, sizeof caption);
    EXPECT_STREQ(caption, "52");

    // Removing a record lists the browser afresh (all teeth, by date).
    RemoveFromToothIndex(3, 3, 0);
    // The record removed was that of tooth 44; the two of tooth 12 remain.
    EXPECT_EQ(SendDlgItemMessage(browser, 113, LB_GETCOUNT, 0, 0), 2);
    // With no tooth selected, the list made by the next removal does not depend on the tooth
    // opened above. One record is then left of the three.
    SelectedTooth = {-1, -1};
    RemoveFromToothIndex(0, 1, 0);
    EXPECT_EQ(SendDlgItemMessage(browser, 113, LB_GETCOUNT, 0, 0), 1);
    // The items' references have to be freed while the list boxes still exist; destroying the
    // browser takes the boxes with it.
    FreeListItemRefs(GetDlgItem(browser, 113));
    FreeListItemRefs(GetDlgItem(browser, 117));
    DestroyWindow(browser);
}

TEST_F(ToothWindows, ScrollingStepsThePositionAndTheCaptions) {
    for (int i = 0; i < 9; ++i) {
        char date[12];
        // The literal 0 before %d gives days 01 to 09, which is enough for nine records; a tenth
        // would read 010. Each record's date thus tells its index plus one.
        std::snprintf(date, sizeof date, "0%d/01/2020", i + 1);
        add(2, 2, {.tooth = "33", .date = date});
    }
    OpenToothImageWindow(2, 2, -1);
    HWND w = Context->toothXrayWindows[2][2];
    HWND bar = scroll_of(w);
    // Sets the starting position before each message, so no case depends on the one before it. The
    // code goes in the low word, the thumb position in the high word, and the bar's handle in the
    // second parameter, as a scroll bar control sends them.
    auto scroll = [&](int code, int from, int thumb = 0) {
        SetToothWindowPosition(w, from);
        SendMessage(w, WM_HSCROLL, MAKEWPARAM(code, thumb), static_cast<LPARAM>(bar.value));
        return ToothWindowPosition(w);
    };
    // n = 9: a page is (9 + 3) / 4 = 3.
    EXPECT_EQ(scroll(SB_PAGEDOWN, 7), 8);
    // Away from the ends a page is the full 3, 2 + 3 = 5 and 7 - 3 = 4. Near them it is clipped to
    // the range: 7 + 3 gives 8, not 10, and 2 - 3 gives 0, not -1.
    EXPECT_EQ(scroll(SB_PAGEDOWN, 2), 5);
    EXPECT_EQ(scroll(SB_PAGEUP, 2), 0);
    EXPECT_EQ(scroll(SB_PAGEUP, 7), 4);
    // A line step at either end stays where it is and does not wrap round.
    EXPECT_EQ(scroll(SB_LINEUP, 0), 0);
    EXPECT_EQ(scroll(SB_LINEDOWN, 8), 8);
    EXPECT_EQ(scroll(SB_LINEDOWN, 3), 4);
    EXPECT_EQ(scroll(SB_TOP, 6), 0);
    EXPECT_EQ(scroll(SB_BOTTOM, 1), 8);
    // Dragging takes the position from the message's high word, so the start at 1 has no
    // influence.
    EXPECT_EQ(scroll(SB_THUMBTRACK, 1, 6), 6);
    // The message that ends a scroll carries no movement and must leave the position alone.
    EXPECT_EQ(scroll(SB_ENDSCROLL, 3), 3);
    scroll(SB_LINEDOWN, 3);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    // Position 4 is the fifth record, hence day 05: the captions follow the position as well as
    // the bar's thumb does.
    EXPECT_EQ(item_text(w, kHistoryDateItem), "05/01/2020");
    // Scrolling hands the keyboard focus back to item 101 of the mouth window instead of leaving
    // it on the scroll bar.
    EXPECT_EQ(zw::test::focus(), GetDlgItem(mouth_, 101));
}

TEST_F(ToothWindows, HitTestSizesAtTheBordersAndMovesInside) {
    add(0, 0, {.tooth = "11"});
    OpenToothImageWindow(0, 0, -1);
    HWND w = xray(0, 0);
    RECT r;
    GetWindowRect(w, &r);
    // The zone that sizes is twice the system's frame on each side and includes its inner limit:
    // with a frame of 4, the points at left + 8 and right - 8 still size.
    const int bx = 2 * GetSystemMetrics(SM_CXFRAME), by = 2 * GetSystemMetrics(SM_CYFRAME);
    // The first case tests a point 3 pixels below the top as part of the corner, which holds only
    // if the zone is at least that deep.
    ASSERT_GE(by, 3);
    struct Case {
        int x, y, code;
    };
    // The middle of each side keeps the edge cases clear of the corner zones.
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    // Right and bottom edges are exclusive, as in any RECT: right - 1 is the last column that
    // hits, and right itself gives HTNOWHERE. The middle answers HTCAPTION although there is no
    // caption bar, which lets the window be dragged by its inside.
    for (Case c :
         {Case{r.left + bx, r.top + 3, HTTOPLEFT}, Case{mx, r.top, HTTOP},
          Case{r.right - 1, r.top, HTTOPRIGHT}, Case{r.left, my, HTLEFT}, Case{mx, my, HTCAPTION},
          Case{r.right - bx, my, HTRIGHT}, Case{r.left + 1, r.bottom - 1, HTBOTTOMLEFT},
          Case{mx, r.bottom - by, HTBOTTOM}, Case{r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
          Case{r.right, my, HTNOWHERE}, Case{mx, r.top - 1, HTNOWHERE}}) {
        EXPECT_EQ(HitTestSizingBorder(w, c.x, c.y), c.code) << c.x - r.left << "," << c.y - r.top;
        // The same points through the message prove that the window procedure passes the screen
        // coordinates on unchanged.
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.code);
    }
}

TEST_F(ToothWindows, SizesFollowTheKindAndUserSizingKeepsTheAspect) {
    add(0, 0, {.tooth = "11"});
    add(0, 0, {.tooth = "11"});
    OpenToothImageWindow(0, 0, -1);
    HWND w = xray(0, 0);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 82) << "a tooth radiograph window is the thumbnail's width + 2";
    EXPECT_EQ(HistoryThumbSize.cx, 80);
    EXPECT_EQ(HistoryThumbSize.cy, 100);
    add(-1, -1, {});
    // Ctrl keeps the tooth's window alive, since the sizing steps below still work on it.
    zw::set_key_down(VK_CONTROL, true);
    OpenToothImageWindow(-1, -1, -1);
    zw::set_key_down(VK_CONTROL, false);
    GetWindowRect(Context->extraXrayWindow, &r);
    EXPECT_EQ(r.right - r.left, 142);

    RECT text, bar;
    GetWindowRect(GetDlgItem(w, kHistoryTextsItem), &text);
    GetWindowRect(scroll_of(w), &bar);
    // The part of the height that does not scale: the captions down to the texts item, plus the
    // scroll bar. Only the height beyond it takes part in the 80 to 100 aspect.
    const int band = (text.bottom - text.top) + (bar.bottom - bar.top);
    GetWindowRect(w, &r);
    // Wider: the height follows; higher with the top edge held: the width follows.
    RECT proposed{r.left, r.top, r.left + 160, r.bottom};
    UserSizingHeight = 0;
    // The window corrects the proposed rectangle in place through the pointer, so the result is
    // read back from the same variable.
    SendMessage(w, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.right - proposed.left, 160);
    // A width of 160 is twice the thumbnail's 80, so the picture's height doubles to 200 and the
    // band is added to it unscaled.
    EXPECT_EQ(proposed.bottom - proposed.top, 160 * 100 / 80 + band);
    // Dragging the bottom edge makes the height lead even with UserSizingHeight at 0. With a band
    // of 40, for example, a height of 300 leaves 260 for the picture and gives a width of 208.
    proposed = RECT{r.left, r.top, r.right, r.top + 300};
    SendMessage(w, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.right - proposed.left, (300 - band) * 80 / 100);
    // At a corner both sides change, and this flag decides which one leads. At 1 the proposed
    // height of 260 is kept and the proposed width of 120 is replaced.
    UserSizingHeight = 1;
    proposed = RECT{r.left, r.top, r.left + 120, r.top + 260};
    SendMessage(w, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.right - proposed.left, (260 - band) * 80 / 100);
    EXPECT_EQ(proposed.bottom - proposed.top, 260);
    // Never lower than an icon above the caption band.
    proposed = RECT{r.left, r.top, r.left + 2, r.top + 2};
    SendMessage(w, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    // A proposal of 2 by 2 is raised to this minimum, so some room for the picture is always left
    // under the captions.
    EXPECT_GE(proposed.bottom - proposed.top, GetSystemMetrics(SM_CYICON) + band);
}

TEST_F(ToothWindows, MouseMovesTheWindowByItsInsideAndSizesItAtItsAspect) {
    add(0, 0, {.tooth = "11"});
    // A second record brings the scroll bar into view, and its place is checked after the sizing.
    add(0, 0, {.tooth = "11"});
    OpenToothImageWindow(0, 0, -1);
    HWND w = xray(0, 0);
    RECT r;
    GetWindowRect(w, &r);
    // The drag starts in the middle, where the hit test answers as for a caption, so the system
    // moves the window by the mouse's offset of 15 and 7.
    zw::test::drag((r.left + r.right) / 2, (r.top + r.bottom) / 2, (r.left + r.right) / 2 + 15,
                   (r.top + r.bottom) / 2 + 7);
    RECT moved;
    GetWindowRect(w, &moved);
    EXPECT_EQ(moved.left, r.left + 15);
    EXPECT_EQ(moved.top, r.top + 7);
    EXPECT_EQ(moved.right - moved.left, r.right - r.left);

    // The bottom-right corner: the height leads, the width follows it.
    RECT text, bar;
    GetWindowRect(GetDlgItem(w, kHistoryTextsItem), &text);
    GetWindowRect(scroll_of(w), &bar);
    const int band = (text.bottom - text.top) + (bar.bottom - bar.top);
    // Starts on the last pixel inside the corner, at bottom - 1, and ends at bottom + 30, which is
    // a growth of 31 and not 30.
    zw::test::drag(moved.right - 1, moved.bottom - 1, moved.right + 40, moved.bottom + 30);
    // The test does not set the flag here: pressing the mouse on the corner has to set it.
    EXPECT_EQ(UserSizingHeight, 1);
    RECT sized;
    GetWindowRect(w, &sized);
    const int h = sized.bottom - sized.top;
    EXPECT_EQ(h, moved.bottom - moved.top + 31);
    // The mouse also went 41 to the right, but the width is worked out from the new height alone.
    EXPECT_EQ(sized.right - sized.left, (h - band) * 80 / 100);
    // The scroll bar follows the client's bottom edge and width.
    RECT client;
    GetClientRect(w, &client);
    GetWindowRect(scroll_of(w), &bar);
    // Into client coordinates, where the client rectangle starts at 0, 0; its right and bottom are
    // then directly its width and height.
    MapWindowPoints(HWND(), w, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.right - bar.left, client.right);
}

// The window has a sizing frame and no caption bar: what it adds around
// its client area is the frame alone, so the thumbnail gets the room the
// window was sized for and fills it up to the frame on one axis.
TEST_F(ToothWindows, TheFrameAloneSurroundsTheClientAndTheThumbnailFillsItsRoom) {
    // At 40 by 50 the picture has the same aspect as the 80 by 100 thumbnail size.
    HGLOBAL black = NewGreyDib(40, 50, nullptr);
    add(0, 2, {.tooth = "13", .date = "02/03/2024", .thumbnail = black});
    OpenToothImageWindow(0, 2, -1);
    HWND w = xray(0, 2);
    zw::test::paint_all();
    RECT outer, client, texts;
    GetWindowRect(w, &outer);
    GetClientRect(w, &client);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    // One frame on each side and nothing more; a caption bar would show as extra height in the
    // next check.
    EXPECT_EQ((outer.right - outer.left) - client.right, 2 * fx);
    EXPECT_EQ((outer.bottom - outer.top) - client.bottom, 2 * fy);

    GetWindowRect(GetDlgItem(w, kHistoryTextsItem), &texts);
    // From screen to client coordinates: first the window's top is taken off, then its frame. With
    // a window top of 100, a frame of 4 and texts ending at 134, the room starts at 30.
    const int y0 = texts.bottom - outer.top - fy; // the room's top in the client
    ASSERT_FALSE(IsWindowVisible(scroll_of(w))) << "one record: the room runs to the bottom";
    // The thumbnail is black, the gradient and 3-D frame around it are not:
    // along the room's middle column and middle row, inside the client's
    // 1-pixel frame, count the black pixels.
    auto black_at = [&](int x, int y) { return zw::test::window_pixel(w, fx + x, fy + y) == 0; };
    int column = 0, row = 0;
    for (int y = y0; y < client.bottom - 1; ++y) column += black_at(client.right / 2, y);
    const int middle = (y0 + client.bottom) / 2;
    for (int x = 1; x < client.right - 1; ++x) row += black_at(x, middle);
    // One full axis is enough, because a picture fitted at its own aspect need not fill both. The
    // expected counts leave out the client's 1-pixel frame, at the bottom for the column and on
    // both sides for the row.
    EXPECT_TRUE(column == client.bottom - 1 - y0 || row == client.right - 2)
        << "column " << column << " of " << client.bottom - 1 - y0 << ", row " << row << " of "
        << client.right - 2;
}

TEST_F(ToothWindows, ToothItemClosesTheWindowAndOnlyItsOwn) {
    add(0, 4, {.tooth = "15"});
    OpenToothImageWindow(0, 4, -1);
    HWND first = xray(0, 4);
    // A second window of the same tooth takes the slot; closing the first
    // leaves the second.
    HWND second = OpenToothXrayWindow(1, chart_, 0, 4);
    // The closing window may clear the slot only if the slot still holds its own handle. Otherwise
    // the second window would stay open with nothing pointing to it.
    SendMessage(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_EQ(xray(0, 4), second);
    SendMessage(second, WM_COMMAND, kHistoryToothItem, 0);
    // Messages are run before the check, so a close that is posted and not carried out at once is
    // counted too.
    zw::test::pump();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_FALSE(value_of(Context->toothXrayWindows[0][4]));
}

// Compares whole windows with the reference pictures in the test folder's "expected" directory, so
// a change in the drawing needs new pictures there.
class ToothWindowPictures : public ToothWindows {
  protected:
    std::filesystem::path expected(const char* name) {
        return std::filesystem::path(XRCHART_TEST_DIR) / "expected" / name;
    }
};

// The thumbnail's values change along both axes, so a picture drawn upside down, mirrored or with
// a wrong stride would not match.
TEST_F(ToothWindowPictures, ThumbnailFittedInTheGradientAndFrame) {
    add(0, 2,
        {.tooth = "13",
         .name = "12",
         .date = "02/03/2024",
         .text1 = "Distal",
         .thumbnail = thumbnail(40, 50)});
    OpenToothImageWindow(0, 2, -1);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(xray(0, 2), expected("tooth_window_thumbnail.png")));
}

// The two windows are checked one after the other: a record without a thumbnail, then one marked
// archived whose thumbnail is wider than high.
TEST_F(ToothWindowPictures, HatchedBoxWithoutThumbnailAndArchivedOutline) {
    add(1, 0, {.tooth = "21", .name = "404", .date = "05/06/2023"});
    OpenToothImageWindow(1, 0, -1);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(xray(1, 0), expected("tooth_window_missing.png")));
    add(2, 5,
        {.tooth = "36",
         .name = "9",
         .date = "07/08/2022",
         .archived = 1,
         .thumbnail = thumbnail(50, 40)});
    OpenToothImageWindow(2, 5, -1);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(xray(2, 5), expected("tooth_window_archived.png")));
}

// A still keeps its own colours: red, green and blue thirds, top to bottom.
TEST_F(ToothWindowPictures, StillThumbnailInItsOwnColours) {
    // Three bytes a pixel, rounded up to a multiple of 4: 3 * 60 = 180 needs no padding.
    const int w = 60, h = 45, stride = (3 * w + 3) & ~3;
    HGLOBAL colours = NewRgbDib(w, h);
    BYTE* bits = LockDibBits(colours);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = bits + y * stride + 3 * x; // blue, green, red; row 0 at the bottom
            // With h = 45 a third is 15 rows: 0 to 14 are blue, 15 to 29 green and 30 to 44 red.
            // Row 0 is at the bottom, so red appears on top.
            p[0] = y < h / 3 ? 255 : 0;
            p[1] = y >= h / 3 && y < 2 * h / 3 ? 255 : 0;
            p[2] = y >= 2 * h / 3 ? 255 : 0;
        }
    UnlockDib(colours);
    add(3, 1, {.tooth = "42", .name = "7", .date = "09/10/2024", .kind = 9, .thumbnail = colours},
        true);
    // The right button must be down during the call, as it is what selects the still window over
    // the radiograph one.
    zw::set_key_down(VK_RBUTTON, true);
    OpenToothImageWindow(3, 1, -1);
    zw::set_key_down(VK_RBUTTON, false);
    HWND still = Context->toothVideoWindows[3][1];
    ASSERT_TRUE(IsWindow(still));
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(still, expected("tooth_window_still.png")));
}

// The caption area gives the drag cursor while the window is moved: the
// move loop starts with it.
HCURSOR g_cursor_on_move = HCURSOR();
// A window procedure is a plain function and cannot capture anything, so the former procedure and
// the cursor found are handed over through globals.
WNDPROC g_tooth_window_proc = nullptr;
LRESULT recording_move_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The cursor is read at the moment the move loop begins, because it may have changed again by
    // the time the loop has ended.
    if (m == WM_ENTERSIZEMOVE) g_cursor_on_move = GetCursor();
    // Each message still reaches the window's own procedure; otherwise the press would never
    // become a move.
    return CallWindowProc(g_tooth_window_proc, w, m, wp, lp);
}

TEST_F(ToothWindows, TheCaptionAreaTakesTheDragCursor) {
    add(0, 0, {.tooth = "11"});
    OpenToothImageWindow(0, 0, -1);
    HWND w = xray(0, 0);
    g_tooth_window_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recording_move_proc)));
    Modules.bitmaps = LoadLibrary("zwbmp32.dll");
    ASSERT_TRUE(Modules.bitmaps);
    // Starts from the arrow, so that a cursor left from earlier cannot satisfy the check.
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    RECT r;
    GetWindowRect(w, &r);
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    // The whole gesture is queued before any message runs. The system's move loop is modal and
    // reads the queue itself until the button comes up, so a release queued later would never be
    // reached.
    zw::test::queue_mouse_down(mx, my);
    zw::test::queue_mouse_move(mx + 6, my + 4);
    zw::test::queue_mouse_up(mx + 6, my + 4);
    zw::test::pump();
    // LoadCursor answers the same shared handle for the same module and resource, which is why
    // comparing handles is enough.
    EXPECT_EQ(g_cursor_on_move, LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(15001)));
    FreeLibrary(Modules.bitmaps);
    // The handle is cleared after the library is freed, so that later code does not load from a
    // module that is gone.
    Modules.bitmaps = HINSTANCE();
}

// The tooth button (406) is the control library's button showing its tooth
// whole, raised, and sunken while pressed, at 32 and 8 bits (its shared face
// brush is made at the depth of the first button).
TEST_F(ToothWindowPictures, ToothButtonShowsItsToothRaisedAndPressed) {
    for (int depth : {32, 8}) {
        SCOPED_TRACE(depth);
        // The depth is set before the window opens, so that the button is created and drawn at
        // that depth.
        zw::test::set_screen(1024, 768, depth);
        const int tooth = depth == 32 ? 5 : 4; // a window and a record of its own
        add(2, tooth,
            {.tooth = depth == 32 ? "36" : "35", .date = "07/08/2022", .thumbnail = thumbnail(50, 40)});
        OpenToothImageWindow(2, tooth, -1);
        HWND button = GetDlgItem(xray(2, tooth), kHistoryToothItem);
        ASSERT_TRUE(button);
        char class_name[16] = "";
        GetClassName(button, class_name, sizeof class_name);
        // Window class names ignore case, so the comparison does too.
        EXPECT_STRCASEEQ(class_name, "Bouton");
        // RDW_ALLCHILDREN carries the redraw down to the button, which is the window compared.
        RedrawWindow(xray(2, tooth), nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        zw::test::paint_all();
        const std::string suffix = "_" + std::to_string(depth) + ".png";
        EXPECT_TRUE(zw::test::window_matches(button, expected(("tooth_button" + suffix).c_str())));
        // Shows the pressed look without a click. A command from this item would close the whole
        // window before its picture was taken.
        SendMessage(button, BM_SETSTATE, 1, 0);
        zw::test::paint_all();
        EXPECT_TRUE(
            zw::test::window_matches(button, expected(("tooth_button_pressed" + suffix).c_str())));
        SendMessage(button, BM_SETSTATE, 0, 0);
        // No button of the first depth is left when the next one is set.
        DestroyWindow(xray(2, tooth));
        zw::test::pump();
    }
}

// With the card-0 capture library, a still window announces itself when it
// becomes the active child and withdraws when it closes; radiograph windows
// do neither.
TEST_F(ToothWindows, StillWindowsAnnounceThemselvesToCardZero) {
    const auto log = zw::windows_directory_linux() / "ZWSTV32.DLL.log";
    std::filesystem::remove(log);
    zw::video::reset();
    zw::video::set_value("ZWSTV32.DLL", "Installed", "1");
    // Card 0 has to be chosen and bound before the windows are used, as the announcements go
    // through entries that only this card binds.
    WriteSetting(kVideoSection, "Card", "0");
    ASSERT_TRUE(LoadVideoDriver(MainWindows.main));
    ASSERT_EQ(VideoCardType0, 1);

    add(2, 0, {.tooth = "31"}, true);
    zw::set_key_down(VK_RBUTTON, true);
    OpenToothImageWindow(2, 0, -1);
    zw::set_key_down(VK_RBUTTON, false);
    HWND still = Context->toothVideoWindows[2][0];
    ASSERT_TRUE(IsWindow(still));
    add(1, 1, {.tooth = "22"});
    // Ctrl keeps the still window open while the radiograph window is added beside it.
    zw::set_key_down(VK_CONTROL, true);
    OpenToothImageWindow(1, 1, -1);
    zw::set_key_down(VK_CONTROL, false);
    ASSERT_TRUE(IsWindow(xray(1, 1)));
    // Clears what loading and opening have logged, so that the list below holds only the calls
    // caused by the four messages.
    std::filesystem::remove(log);

    // The radiograph window gets the same two messages first; any call it caused would appear
    // ahead of the still window's in the log.
    SendMessage(xray(1, 1), WM_CHILDACTIVATE, 0, 0);
    SendMessage(xray(1, 1), WM_CLOSE, 0, 0);
    SendMessage(still, WM_CHILDACTIVATE, 0, 0);
    SendMessage(still, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(still));
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Ordinal 23 registers the window and ordinal 24 withdraws it, once each and in that order.
    EXPECT_EQ(lines, (std::vector<std::string>{"F23 1", "F24"}));

    // The driver and its flags are global and would otherwise carry over into the next test.
    CloseVideoDriver(MainWindows.main);
    VideoCardType0 = 0;
    VideoTriggerOn = 0;
}

} // namespace
