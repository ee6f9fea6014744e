// The LISTBOX control: contents and searches, the three selection kinds
// driven by clicks and keys, owner-drawn items, keyboard input for the
// owner, scrolling, and directory listings.
#include <filesystem>
#include <fstream>

#include "control_test.h"
#include "win/files.h"

using namespace zw::testing;
using zw::test::Ctrl;
using zw::test::Shift;

namespace {

constexpr int kId = 200;
constexpr int kRow = 10; // item height with the test font

// Fixture for the list box tests. The helpers turn item indexes into clicks and messages into
// plain values, so that a test can compare whole selections.
class ListBox : public ControlTest {
  protected:
    // Items are added one at a time with LB_ADDSTRING, so with LBS_SORT they are sorted as they
    // arrive and an index refers to the sorted order. The border takes four pixels of the height:
    // 64 leaves six rows of 10, and 44 leaves four.
    HWND list(DWORD style = LBS_NOTIFY, int h = 64, std::vector<const char*> items = {}) {
        HWND l = make("ListBox", "", WS_BORDER | WS_VSCROLL | style, 10, 10, 120, h, kId);
        for (const char* t : items) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        zw::test::pump();
        return l;
    }
    // The rectangle is asked for at the time of the click because it depends on how far the list
    // is scrolled. The item has to be in view for the click to reach it.
    void click_item(HWND l, int index, unsigned mods = 0) {
        RECT r{};
        SendMessage(l, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        zw::test::advance(1000); // separate clicks, never a double click
        click(l, r.left + 5, r.top + 4, mods);
    }
    std::string item(HWND l, int i) {
        // LB_GETTEXT is not told how much room there is, so the buffer has to be larger than the
        // longest test string.
        char buffer[256] = {};
        SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    std::vector<int> selected(HWND l) {
        int n = static_cast<int>(SendMessage(l, LB_GETSELCOUNT, 0, 0));
        // LB_GETSELCOUNT answers LB_ERR, a negative number, for a single-selection list. Without
        // the lower bound of 0 that would be converted into an enormous vector size.
        std::vector<int> out(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0) SendMessage(l, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(out.data()));
        return out;
    }
    int cursel(HWND l) { return static_cast<int>(SendMessage(l, LB_GETCURSEL, 0, 0)); }
};

// Unsorted and in mixed case, so that a sort that minds case would put "Citron" before "banane".
// Two names begin with c, which the search and type-ahead tests need.
const std::vector<const char*> kFruits = {"Poire", "banane", "Abricot", "cerise", "Citron", "datte", "Figue"};

TEST_F(ListBox, SortedContentsAndTheirMessages) {
    HWND l = list(LBS_NOTIFY | LBS_SORT, 64, kFruits);
    std::vector<std::string> got;
    for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) got.push_back(item(l, i));
    EXPECT_EQ(got, (std::vector<std::string>{"Abricot", "banane", "cerise", "Citron", "datte", "Figue", "Poire"}));
    EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 1, 0), 6);
    // LB_INSERTSTRING does not sort; -1 appends.
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("Zeste")), 1);
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Kiwi")), 8);
    // The list now holds nine items, so index 20 lies beyond the end and nothing is inserted.
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 20, reinterpret_cast<LPARAM>("x")), LB_ERR);
    // Item 3 is "cerise" here, after "Zeste" went in at 1. Deleting "Zeste" moves it to 2, and
    // eight items remain with 7 as the last valid index.
    SendMessage(l, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 8); // the count left
    EXPECT_EQ(cursel(l), 2);                             // the selection follows its item
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 8, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_GETTEXT, 8, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_SETITEMDATA, 2, 77), 0);
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 2, 0), 77);
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 99, 0), LB_ERR);
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(cursel(l), LB_ERR);
}

TEST_F(ListBox, FindingIsACaseInsensitivePrefixSearchThatWraps) {
    HWND l = list(LBS_NOTIFY | LBS_SORT, 64, kFruits); // Abricot banane cerise Citron datte Figue Poire
    // The search begins after the start index, and -1 begins at the top. From 2 the prefix "C"
    // finds "Citron" at 3. From 3 it runs past the end and comes round to "cerise" at 2. The exact
    // search also ignores case but wants the whole string, so "CER" fails.
    struct Case {
        UINT message;
        int start;
        const char* text;
        int found;
    } cases[] = {
        {LB_FINDSTRING, -1, "c", 2},      {LB_FINDSTRING, 2, "C", 3},  {LB_FINDSTRING, 3, "c", 2},
        {LB_FINDSTRING, -1, "FIG", 5},    {LB_FINDSTRING, -1, "x", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "cerise", 2}, {LB_FINDSTRINGEXACT, -1, "CER", LB_ERR},
        {LB_FINDSTRINGEXACT, 5, "POIRE", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(l, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
            << c.text << " from " << c.start;
    clear_notes();
    EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("da")), 4);
    EXPECT_EQ(cursel(l), 4);
    EXPECT_TRUE(codes(kId).empty()); // the program's changes are not notified
}

TEST_F(ListBox, ClicksSelectAndNotifyOnlyWithNotify) {
    HWND l = list(LBS_NOTIFY, 64, kFruits);
    clear_notes();
    click_item(l, 2);
    EXPECT_EQ(cursel(l), 2);
    EXPECT_EQ(GetFocus(), l);
    EXPECT_EQ(codes(kId), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
    clear_notes();
    zw::test::advance(1000);
    RECT r{};
    SendMessage(l, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    double_click(l, r.left + 5, r.top + 4);
    EXPECT_EQ(cursel(l), 4);
    // The first press changes the selection, the second reports the double click, and one more
    // LBN_SELCHANGE follows it. The focus was already here, so there is no LBN_SETFOCUS.
    EXPECT_EQ(codes(kId), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK, LBN_SELCHANGE}));
    HWND quiet = make("ListBox", "", WS_BORDER, 150, 10, 100, 60, 201);
    SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("un"));
    SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("deux"));
    clear_notes();
    click(quiet, 5, 4);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
    // Without LBS_NOTIFY the selection still changes but is not reported. The focus code is sent
    // all the same.
    EXPECT_EQ(codes(201), (std::vector<int>{LBN_SETFOCUS}));
    // A click below the last item takes the last one.
    zw::test::advance(1000);
    // At y = 44 the click falls in row 4 of a list with two items, and item 1 is taken.
    click(quiet, 5, 4 * kRow + 4);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBox, KeysMoveTheSelectionAndTypeAheadFindsItems) {
    HWND l = list(LBS_NOTIFY | LBS_SORT, 44, kFruits); // four rows shown
    focus(l);
    clear_notes();
    // Seven items in four rows put the last possible top at 7 - 4 = 3. Page Down goes from 0 to 3,
    // the last row shown, then to 6 with the top at 3. Page Up from 6 returns to 3, which is the
    // first row shown, so the list does not scroll.
    struct Step {
        UINT vk;
        int sel, top;
    } steps[] = {{VK_DOWN, 0, 0}, {VK_DOWN, 1, 0}, {VK_END, 6, 3}, {VK_UP, 5, 3},
                 {VK_HOME, 0, 0}, {VK_NEXT, 3, 0}, {VK_NEXT, 6, 3}, {VK_PRIOR, 3, 3}};
    for (const Step& s : steps) {
        zw::test::key_press(s.vk);
        EXPECT_EQ(cursel(l), s.sel) << "key " << s.vk;
        EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), s.top) << "key " << s.vk;
    }
    // All eight keys changed the selection, and keyboard changes are notified like clicks.
    EXPECT_EQ(codes(kId).size(), 8u);
    zw::test::key_press(VK_HOME);
    // Letters typed without a pause form one prefix, so "ci" passes over "cerise".
    zw::test::type_text("ci");
    EXPECT_EQ(item(l, cursel(l)), "Citron");
    // Enough time for the typed prefix to be forgotten. The next "c" starts a new search after
    // "Citron" and wraps to "cerise".
    zw::test::advance(2000);
    zw::test::type_text("c");
    EXPECT_EQ(item(l, cursel(l)), "cerise"); // the next item that begins with c
    zw::test::type_text("c");
    EXPECT_EQ(item(l, cursel(l)), "Citron"); // the same letter again steps on
    zw::test::advance(2000);
    zw::test::type_text("zz");
    EXPECT_EQ(item(l, cursel(l)), "Citron"); // nothing found: no change
}

TEST_F(ListBox, MultipleSelectionTogglesWithClicksAndSpace) {
    HWND l = list(LBS_NOTIFY | LBS_MULTIPLESEL, 64, kFruits);
    click_item(l, 1);
    click_item(l, 3);
    EXPECT_EQ(selected(l), (std::vector<int>{1, 3}));
    click_item(l, 1);
    EXPECT_EQ(selected(l), (std::vector<int>{3}));
    // The last click left the focus on item 1, so Down takes it to 2, and Space then toggles that
    // item.
    zw::test::key_press(VK_DOWN); // moves the focus rectangle only
    EXPECT_EQ(selected(l), (std::vector<int>{3}));
    EXPECT_EQ(SendMessage(l, LB_GETCARETINDEX, 0, 0), 2);
    zw::test::key_press(VK_SPACE);
    EXPECT_EQ(selected(l), (std::vector<int>{2, 3}));
    // LB_SETCURSEL is for single-selection lists and fails here. LB_SETSEL is the counterpart, and
    // its index -1 means the whole list.
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 1, 0), LB_ERR);
    SendMessage(l, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 7);
    // Both ends of the range are included, so items 0 to 5 are cleared and only 6 stays selected.
    SendMessage(l, LB_SELITEMRANGE, FALSE, MAKELPARAM(0, 5));
    EXPECT_EQ(selected(l), (std::vector<int>{6}));
    EXPECT_EQ(SendMessage(l, LB_GETSEL, 6, 0), 1);
    EXPECT_EQ(SendMessage(l, LB_GETSEL, 9, 0), LB_ERR);
}

TEST_F(ListBox, ExtendedSelectionWithShiftAndCtrl) {
    HWND l = list(LBS_NOTIFY | LBS_EXTENDEDSEL, 84, kFruits);
    click_item(l, 1);
    // Shift selects from the anchor, set at 1 by the plain click, up to the item clicked. A Ctrl
    // click then toggles item 2 alone and leaves the others selected.
    click_item(l, 4, Shift);
    EXPECT_EQ(selected(l), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(SendMessage(l, LB_GETANCHORINDEX, 0, 0), 1);
    click_item(l, 2, Ctrl);
    EXPECT_EQ(selected(l), (std::vector<int>{1, 3, 4}));
    click_item(l, 6);
    EXPECT_EQ(selected(l), (std::vector<int>{6}));
    // The plain click on 6 moved the anchor there, so two steps up select 4 to 6. Up without Shift
    // then goes on from 4 to 3 and drops the range.
    zw::test::key_press(VK_UP, Shift);
    zw::test::key_press(VK_UP, Shift);
    EXPECT_EQ(selected(l), (std::vector<int>{4, 5, 6}));
    zw::test::key_press(VK_UP);
    EXPECT_EQ(selected(l), (std::vector<int>{3}));
    // Dragging selects the range swept.
    RECT a{}, b{};
    SendMessage(l, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&a));
    SendMessage(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&b));
    // The drag takes screen positions while the item rectangles are in client coordinates, hence
    // the conversion.
    POINT p = screen_of(l, 5, a.top + 4), q = screen_of(l, 5, b.top + 4);
    zw::test::advance(1000);
    zw::test::drag(p.x, p.y, q.x, q.y);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1, 2}));
}

TEST_F(ListBox, OwnerDrawnItemsAskTheOwner) {
    std::vector<UINT> actions;
    // Set before the list is made, because the list asks for heights and comparisons while items
    // are added. Returning true makes *r the reply to the message; the measure and draw branches
    // only read or fill the structure.
    answer = [&](HWND, UINT m, WPARAM, LPARAM lParam, LRESULT* r) {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The height depends on the item's data, so data 1, 2 and 3 give 13, 14 and 15 pixels
            // and a wrong order would show in the positions.
            mis->itemHeight = 12 + static_cast<UINT>(mis->itemData);
            return false; // still logged
        }
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_LISTBOX));
            actions.push_back(dis->itemAction);
            return false;
        }
        if (m == WM_COMPAREITEM) {
            auto* cis = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            *r = cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
            return true;
        }
        return false;
    };
    HWND l = make("ListBox", "", WS_BORDER | LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_NOTIFY, 10, 10, 120, 80, kId);
    // Without LBS_HASSTRINGS the value passed to LB_ADDSTRING is kept as the item's data, not read
    // as a pointer to text.
    for (ULONG_PTR data : {3, 1, 2}) SendMessage(l, LB_ADDSTRING, 0, static_cast<LPARAM>(data));
    EXPECT_EQ(notes(WM_MEASUREITEM).size(), 3u);
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 0, 0), 1); // sorted by the owner's comparison
    EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 2, 0), 15);
    RECT r{};
    SendMessage(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Item 2 starts below the two before it, at 13 + 14 = 27. With variable heights a position is
    // a sum and not a multiple of one row.
    EXPECT_EQ(r.top, 13 + 14);
    EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), 2), 1); // by item data
    actions.clear();
    InvalidateRect(l, nullptr, TRUE);
    zw::test::pump();
    // Repainting the whole window draws all three items once, and with no other action.
    EXPECT_EQ(actions, (std::vector<UINT>(3, ODA_DRAWENTIRE)));
    actions.clear();
    click_item(l, 1);
    // Clicking draws the focus moving and the item's new state at once.
    EXPECT_NE(std::find(actions.begin(), actions.end(), static_cast<UINT>(ODA_SELECT)), actions.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), static_cast<UINT>(ODA_FOCUS)), actions.end());
    clear_notes();
    SendMessage(l, LB_DELETESTRING, 0, 0);
    ASSERT_EQ(notes(WM_DELETEITEM).size(), 1u);
    DestroyWindow(l);
    // The count includes the deletion above, as the log was not cleared in between: one item
    // deleted by message and two with the window.
    EXPECT_EQ(notes(WM_DELETEITEM).size(), 3u); // the rest go with the window
}

TEST_F(ListBox, OwnerDrawnFixedMeasuresOnce) {
    // The reply has to be in place before the window is made, since a fixed-height list asks while
    // it is being created. The seven strings added later cause no further question.
    answer = [](HWND, UINT m, WPARAM, LPARAM lParam, LRESULT*) {
        if (m == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
        return false;
    };
    HWND l = make("ListBox", "", WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 10, 10, 120, 80, kId);
    for (const char* t : kFruits) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(notes(WM_MEASUREITEM).size(), 1u);
    EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(item(l, 6), "Figue"); // strings kept with LBS_HASSTRINGS
    // A height of 300 is over the 255 pixels that the message allows.
    EXPECT_EQ(SendMessage(l, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
}

TEST_F(ListBox, WantKeyboardInputLetsTheOwnerDecide) {
    // The handler holds this variable by reference, so assigning to it between keys changes the
    // owner's next answer.
    LRESULT reply = -1; // do the usual
    answer = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_VKEYTOITEM && m != WM_CHARTOITEM) return false;
        *r = reply;
        return true;
    };
    HWND l = list(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT, 64, kFruits);
    focus(l);
    SendMessage(l, LB_SETCURSEL, 0, 0);
    zw::test::key_press(VK_DOWN);
    EXPECT_EQ(cursel(l), 1);
    reply = -2; // the owner did everything
    zw::test::key_press(VK_DOWN);
    EXPECT_EQ(cursel(l), 1);
    reply = 4; // act on item 4
    zw::test::key_press(VK_DOWN);
    // The key's usual action is carried out from item 4, not from the current selection, so Down
    // ends at 5.
    EXPECT_EQ(cursel(l), 5);
}

TEST_F(ListBox, ScrollBarComesAndGoesWithTheContents) {
    HWND l = list(LBS_NOTIFY, 44);
    // list() asks for WS_VSCROLL, but the control takes the style away while the items fit.
    EXPECT_FALSE(GetWindowLong(l, GWL_STYLE) & WS_VSCROLL); // nothing to scroll yet
    for (const char* t : kFruits) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_TRUE(GetWindowLong(l, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
    // The range runs over item indexes, so seven items give a maximum of 6. With a page of 4 the
    // top stops at 3, which is why asking for 6 below gives 3.
    EXPECT_EQ(si.nMax, 6);
    EXPECT_EQ(si.nPage, 4u);
    SendMessage(l, LB_SETTOPINDEX, 2, 0);
    EXPECT_EQ(GetScrollPos(l, SB_VERT), 2);
    SendMessage(l, LB_SETTOPINDEX, 6, 0); // never past the last full page
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 3);
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(GetWindowLong(l, GWL_STYLE) & WS_VSCROLL);

    // LBS_DISABLENOSCROLL keeps the bar in place even when the list is empty.
    HWND kept = make("ListBox", "", WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL, 150, 10, 100, 44, 201);
    EXPECT_TRUE(GetWindowLong(kept, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListBox, IntegralHeightTrimsAPartialRow) {
    // Without LBS_NOINTEGRALHEIGHT the control shrinks itself to whole rows, here 40 pixels. The
    // second list keeps all 43.
    HWND l = list(LBS_NOTIFY, 47); // border 4 + 43: four rows and three pixels
    RECT r{};
    GetClientRect(l, &r);
    EXPECT_EQ(r.bottom, 40);
    HWND free_height = make("ListBox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 150, 10, 100, 47, 201);
    GetClientRect(free_height, &r);
    EXPECT_EQ(r.bottom, 43);
}

TEST_F(ListBox, MultiColumnListsFlowDownThenAcross) {
    // The client area is 120 by 30 pixels: three rows to a column, and three columns of 40 fill
    // the width exactly. Item 4 is thus in column 1, row 1, at (40, 10).
    HWND l = make("ListBox", "", WS_BORDER | WS_HSCROLL | LBS_MULTICOLUMN | LBS_NOTIFY, 10, 10, 124, 34, kId);
    SendMessage(l, LB_SETCOLUMNWIDTH, 40, 0);
    for (const char* t : kFruits) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    RECT r{};
    SendMessage(l, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)); // three rows a column
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 10);
    // x = 85 is in the third column, which starts with item 6. One row lower would be item 7,
    // which does not exist, and the high word reports that the point is outside.
    EXPECT_EQ(LOWORD(SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(85, 5))), 6);
    EXPECT_EQ(HIWORD(SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(85, 15))), 1); // past the end
    focus(l);
    SendMessage(l, LB_SETCURSEL, 1, 0);
    // Right moves by one column, that is by three items, from 1 to 4.
    zw::test::key_press(VK_RIGHT);
    EXPECT_EQ(cursel(l), 4);
}

TEST_F(ListBox, RedrawOffDefersPainting) {
    HWND l = list(LBS_NOTIFY, 64, kFruits);
    // Any painting still due has to be done first, or the update area would not be empty in the
    // check below.
    zw::test::pump();
    SendMessage(l, WM_SETREDRAW, FALSE, 0);
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Zzz"));
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(l, &update, FALSE));
    SendMessage(l, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetUpdateRect(l, &update, FALSE));
}

// Adds a small folder on drive C with ordinary, hidden and read-only files and one subfolder, so
// that each attribute flag has something to list or leave out.
class ListBoxDir : public ListBox {
  protected:
    void SetUp() override {
        ListBox::SetUp();
        CreateDirectory("C:\\LBDIR", nullptr);
        CreateDirectory("C:\\LBDIR\\SOUS", nullptr);
        for (const char* f : {"C:\\LBDIR\\A.TIF", "C:\\LBDIR\\B.JPG", "C:\\LBDIR\\C.TIF", "C:\\LBDIR\\H.TIF",
                              "C:\\LBDIR\\R.TIF"}) {
            // Only the name and attributes matter, so the file stays empty. The handle is closed
            // at once because an open one would stop the file from being deleted later.
            HANDLE h = CreateFile(f, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
            CloseHandle(h);
        }
        SetFileAttributes("C:\\LBDIR\\H.TIF", FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributes("C:\\LBDIR\\R.TIF", FILE_ATTRIBUTE_READONLY);
    }
    void TearDown() override {
        // A read-only file cannot be deleted, so the attribute is cleared first. The order after
        // that matters too, as a folder can be removed only once it is empty.
        SetFileAttributes("C:\\LBDIR\\R.TIF", FILE_ATTRIBUTE_NORMAL);
        for (const char* f : {"C:\\LBDIR\\A.TIF", "C:\\LBDIR\\B.JPG", "C:\\LBDIR\\C.TIF", "C:\\LBDIR\\H.TIF",
                              "C:\\LBDIR\\R.TIF"})
            DeleteFile(f);
        RemoveDirectory("C:\\LBDIR\\SOUS");
        RemoveDirectory("C:\\LBDIR");
        ListBox::TearDown();
    }
    std::vector<std::string> listing(UINT attrs, const char* spec) {
        // A new list for every call keeps the entries of one listing out of the next. It is
        // destroyed at the end because the next one uses the same identifier.
        HWND l = list(LBS_SORT, 64);
        SendMessage(l, LB_DIR, attrs, reinterpret_cast<LPARAM>(spec));
        std::vector<std::string> out;
        for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) out.push_back(item(l, i));
        DestroyWindow(l);
        return out;
    }
};

TEST_F(ListBoxDir, AttributesChooseWhatIsListed) {
    using V = std::vector<std::string>;
    // DDL_READWRITE alone lists files that are neither hidden nor read-only. The other flags add
    // to that, unless DDL_EXCLUSIVE leaves the ordinary files out, as in the third check where
    // "*.*" matches them all but only R.TIF appears.
    EXPECT_EQ(listing(DDL_READWRITE, "C:\\LBDIR\\*.TIF"), (V{"A.TIF", "C.TIF"}));
    EXPECT_EQ(listing(DDL_READWRITE | DDL_READONLY | DDL_HIDDEN, "C:\\LBDIR\\*.TIF"),
              (V{"A.TIF", "C.TIF", "H.TIF", "R.TIF"}));
    EXPECT_EQ(listing(DDL_READONLY | DDL_EXCLUSIVE, "C:\\LBDIR\\*.*"), (V{"R.TIF"}));
    EXPECT_EQ(listing(DDL_DIRECTORY | DDL_EXCLUSIVE, "C:\\LBDIR\\*.*"), (V{"[..]", "[SOUS]"}));
    // Which drives exist depends on the machine, so only drive C, where the test folder was made,
    // is looked for.
    auto drives = listing(DDL_DRIVES | DDL_EXCLUSIVE, "C:\\LBDIR\\*.*");
    EXPECT_NE(std::find(drives.begin(), drives.end(), "[-c-]"), drives.end());
}

TEST_F(ListBoxDir, DlgDirListEntersTheFolderAndSelectsBack) {
    HWND l = list(LBS_SORT, 64);
    make("Static", "", 0, 150, 10, 200, 12, 300);
    // This has to be a writable array: DlgDirList changes to the folder named in it and leaves
    // just the pattern behind.
    char spec[MAX_PATH] = "C:\\LBDIR\\*.TIF";
    ASSERT_TRUE(DlgDirList(host, spec, kId, 300, DDL_DIRECTORY));
    EXPECT_STREQ(spec, "*.TIF");
    EXPECT_EQ(text_of(GetDlgItem(host, 300)), "c:\\lbdir");
    char cur[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, cur);
    EXPECT_STREQ(cur, "C:\\LBDIR");
    int sous = static_cast<int>(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[SOUS]")));
    ASSERT_GE(sous, 0);
    SendMessage(l, LB_SETCURSEL, static_cast<WPARAM>(sous), 0);
    char picked[MAX_PATH];
    // The result tells folders from files. For a folder it is TRUE, and the brackets are replaced
    // by a trailing backslash, so that a pattern can be appended directly. A file gives FALSE and
    // its plain name.
    EXPECT_TRUE(DlgDirSelectEx(host, picked, MAX_PATH, kId));
    EXPECT_STREQ(picked, "SOUS\\");
    SendMessage(l, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a.tif"));
    EXPECT_FALSE(DlgDirSelectEx(host, picked, MAX_PATH, kId));
    EXPECT_STREQ(picked, "A.TIF");
    // DlgDirList made the test folder the current one. It has to be left before TearDown, since
    // the current folder cannot be removed.
    SetCurrentDirectory("C:\\");
}

} // namespace
