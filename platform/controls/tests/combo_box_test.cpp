// The COMBOBOX control: its three kinds used with the mouse and the keys,
// the drop-down list's notifications, the CB_* messages, owner-drawn items.
#include "control_test.h"

using namespace zw::testing;
using zw::test::Alt;

namespace {

constexpr int kId = 300;
// The tests refer to these by index, 0 to 4 in this order unless the box sorts. \xE9 is one byte,
// an e with an acute accent in the Windows Western code page.
const std::vector<const char*> kTeeth = {"Incisive", "Canine", "Molaire", "Pr\xE9molaire", "Sagesse"};

// Makes combo boxes filled with kTeeth and finds their drop-down lists, so that the tests can
// point at items as a user would.
class Combo : public ControlTest {
  protected:
    // `h` is the height asked for the box together with its list, not that of the field.
    HWND combo(DWORD style, int h = 80, std::vector<const char*> items = kTeeth) {
        HWND c = make("ComboBox", "", style | WS_TABSTOP, 10, 10, 120, h, kId);
        for (const char* t : items) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        zw::test::pump();
        return c;
    }
    HWND list_of(HWND c) {
        // The drop-down list is a top-level window of class ComboLBox.
        HWND found;
        // The callback captures nothing, so the result travels through the LPARAM. Returning FALSE
        // stops at the first match; with no such window the handle stays null.
        EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM l) -> BOOL {
            char cls[32];
            GetClassName(w, cls, sizeof cls);
            if (std::string(cls) == "ComboLBox") {
                *reinterpret_cast<HWND*>(l) = w;
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    POINT item_point(HWND list, int index) {
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // A point just inside the item, turned into screen coordinates because the simulated mouse
        // uses those.
        POINT p{r.left + 5, r.top + 4};
        ClientToScreen(list, &p);
        return p;
    }
    int sel(HWND c) { return static_cast<int>(SendMessage(c, CB_GETCURSEL, 0, 0)); }
};

TEST_F(Combo, DropDownListPickedWithTheMouse) {
    HWND c = combo(CBS_DROPDOWNLIST);
    RECT wr;
    GetWindowRect(c, &wr);
    EXPECT_EQ(wr.bottom - wr.top, 18); // the field alone; the rest is the list's
    clear_notes();
    click(c, 30, 8);
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = list_of(c);
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT lr;
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, wr.bottom);
    POINT p = item_point(list, 2);
    zw::test::advance(1000);
    zw::test::click(p.x, p.y);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(sel(c), 2);
    EXPECT_EQ(text_of(c), "Molaire");
    // The selection change is told last, after the list has closed. Choosing by the keys tells it
    // earlier.
    EXPECT_EQ(codes(kId), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

// A list wider than the room right of the box is moved left to end at the
// screen's edge; one wider than the screen starts at its left edge.
TEST_F(Combo, TheDroppedListStaysOnTheScreenSideways) {
    HWND c = combo(CBS_DROPDOWNLIST);
    RECT wr;
    GetWindowRect(c, &wr);
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // The first width would pass the screen's edge by 40 pixels if the list started at the box, so
    // it moves 40 to the left. The second is 50 wider than the screen, where screen - wide is -50
    // and the left edge stops at 0.
    for (const int wide : {screen - wr.left + 40, screen + 50}) {
        SCOPED_TRACE(wide);
        SendMessage(c, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(wide), 0);
        SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
        HWND list = list_of(c);
        ASSERT_TRUE(list);
        RECT lr;
        GetWindowRect(list, &lr);
        EXPECT_EQ(lr.right - lr.left, wide);
        EXPECT_EQ(lr.left, std::max(0, screen - wide));
        EXPECT_EQ(lr.top, wr.bottom);
        // Closed so that the next width is tried on a list that drops afresh.
        SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
    }
}

// Moving over the open list changes its highlight, but the box keeps its choice until an item is
// clicked; a click elsewhere drops the highlight.
TEST_F(Combo, PointingThenClickingElsewhereCancels) {
    HWND c = combo(CBS_DROPDOWNLIST);
    SendMessage(c, CB_SETCURSEL, 1, 0);
    click(c, 30, 8);
    HWND list = list_of(c);
    POINT p = item_point(list, 4);
    zw::test::mouse_move(p.x, p.y);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4); // the pointer highlights
    clear_notes();
    zw::test::advance(1000);
    click(host, 300, 250);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    // Still the item chosen before the list opened, not the highlighted 4.
    EXPECT_EQ(sel(c), 1);
    EXPECT_EQ(codes(kId), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(Combo, KeysChangeTheSelectionAndOpenTheList) {
    HWND c = combo(CBS_DROPDOWNLIST);
    focus(c);
    clear_notes();
    zw::test::key_press(VK_DOWN);
    zw::test::key_press(VK_DOWN);
    // Nothing is selected at first, so the first Down picks item 0 and the second item 1.
    EXPECT_EQ(sel(c), 1);
    EXPECT_EQ(codes(kId), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE}));
    zw::test::type_text("s");
    // A typed letter selects the item that begins with it, whatever its case.
    EXPECT_EQ(text_of(c), "Sagesse");
    clear_notes();
    zw::test::key_press(VK_F4);
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    zw::test::key_press(VK_UP);
    zw::test::key_press(VK_RETURN);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(text_of(c), "Pr\xE9molaire");
    // With the list open, Up tells the change at once, so CBN_SELCHANGE comes before Enter accepts
    // and closes. A mouse pick sends it at the end.
    EXPECT_EQ(codes(kId), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    zw::test::key_press(VK_DOWN, Alt);
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    zw::test::key_press(VK_ESCAPE);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(Combo, DropDownEditTypesAndFollowsTheList) {
    HWND c = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    focus(c);
    // The edit part is a child window with the id 1001, and it takes the focus in place of the
    // box.
    HWND edit = GetDlgItem(c, 1001);
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetFocus(), edit);
    clear_notes();
    zw::test::type_text("Ca");
    EXPECT_EQ(text_of(c), "Ca");
    // Each typed letter gives a CBN_EDITUPDATE and then a CBN_EDITCHANGE.
    EXPECT_EQ(codes(kId), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    zw::test::key_press(VK_F4);
    EXPECT_EQ(SendMessage(list_of(c), LB_GETCURSEL, 0, 0), 1); // the typed text finds its item
    zw::test::key_press(VK_RETURN);
    EXPECT_EQ(text_of(c), "Canine");
    zw::test::key_press(VK_DOWN);
    // The list is closed again, yet Down goes on from the accepted item 1 to item 2.
    EXPECT_EQ(text_of(c), "Molaire");
    // The start and end travel in the low and high words of lParam; CB_GETEDITSEL gives them back
    // through two pointers.
    SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    DWORD a = 0, b = 0;
    SendMessage(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 3u);
    SendMessage(c, CB_LIMITTEXT, 3, 0);
    // Emptied first, so that the limit of 3 is met by typed letters alone.
    SetWindowText(c, "");
    zw::test::type_text("abcdef");
    EXPECT_EQ(text_of(c), "abc");
    HWND list_only = combo(CBS_DROPDOWNLIST);
    // A drop-down list has no edit part to limit.
    EXPECT_EQ(SendMessage(list_only, CB_LIMITTEXT, 3, 0), CB_ERR);
}

TEST_F(Combo, SimpleComboSelectsFromItsOpenList) {
    HWND c = combo(CBS_SIMPLE, 90);
    // A simple combo box keeps its list open as a child window, so it is found by its id 1000 and
    // not among the top-level windows.
    HWND list = GetDlgItem(c, 1000);
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    clear_notes();
    POINT p = item_point(list, 3);
    zw::test::click(p.x, p.y);
    EXPECT_EQ(text_of(c), "Pr\xE9molaire");
    auto got = codes(kId);
    ASSERT_GE(got.size(), 2u);
    // Compares just the last two codes, since the click may bring others before them, such as
    // those for the focus.
    EXPECT_EQ(std::vector<int>(got.end() - 2, got.end()), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));
    clear_notes();
    zw::test::double_click(p.x, p.y);
    EXPECT_EQ(codes(kId).back(), CBN_DBLCLK);
}

// CBS_SORT puts the items in the order Canine, Incisive, Molaire, Pr\xE9molaire, Sagesse, and the
// indexes below count in that order.
TEST_F(Combo, MessagesOnTheListAndTheirErrors) {
    HWND c = combo(CBS_DROPDOWNLIST | CBS_SORT);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 5);
    // Starting from -1 searches the whole list. The match is on the beginning of the item and
    // ignores case.
    EXPECT_EQ(SendMessage(c, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("m")), 2);
    EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("canine")), 0);
    EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("sa")), 4);
    EXPECT_EQ(text_of(c), "Sagesse");
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 1, 0), 8);
    char t[32];
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(t)), 8);
    EXPECT_STREQ(t, "Incisive");
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(t)), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_SETITEMDATA, 1, 42), 0);
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 1, 0), 42);
    EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 7, 0), CB_ERR);
    // The failed CB_SETCURSEL has also cleared the selection made above.
    EXPECT_EQ(sel(c), CB_ERR);
    // Returns how many items are left, 4 of the 5.
    EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SetWindowText(c, "Molaire"), TRUE);
    EXPECT_EQ(text_of(c), "Molaire");
    EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 12);
    SendMessage(c, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20);
    RECT wr;
    GetWindowRect(c, &wr);
    // The field's 20 plus 6 around it; the default 12 gives the 18 checked in the first test.
    EXPECT_EQ(wr.bottom - wr.top, 26);
    SendMessage(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(text_of(c), "");
}

TEST_F(Combo, OwnerDrawnItemsCarryTheirData) {
    // Set before the box is made, because the owner is asked for the item height while the box is
    // being created.
    answer = [](HWND, UINT m, WPARAM, LPARAM lParam, LRESULT*) {
        if (m == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 14;
        return false;
    };
    HWND c = make("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10, 10, 120, 80, kId);
    // Without CBS_HASSTRINGS the value passed to CB_ADDSTRING is kept as the item's data and not
    // read as text.
    for (LPARAM data : {11, 22, 33}) SendMessage(c, CB_ADDSTRING, 0, data);
    ASSERT_FALSE(notes(WM_MEASUREITEM).empty());
    EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, 0, 0), 14);
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 2, 0), 33);
    SendMessage(c, CB_SETCURSEL, 1, 0);
    // The field is drawn by the owner, as the selected item in the edit part.
    UINT state = 0, item = 0, type = 0;
    ULONG_PTR data = 0;
    // Replaces the measuring answer. The variables keep what the last WM_DRAWITEM carried, so the
    // checks below look at the final drawing.
    answer = [&](HWND, UINT m, WPARAM, LPARAM lParam, LRESULT*) {
        if (m != WM_DRAWITEM) return false;
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        state = dis->itemState;
        item = dis->itemID;
        type = dis->CtlType;
        data = dis->itemData;
        return false;
    };
    InvalidateRect(c, nullptr, TRUE);
    zw::test::pump();
    EXPECT_EQ(type, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(item, 1u);
    // The data added for item 1, which CB_SETCURSEL chose.
    EXPECT_EQ(data, 22u);
    EXPECT_TRUE(state & ODS_COMBOBOXEDIT);
}

} // namespace
