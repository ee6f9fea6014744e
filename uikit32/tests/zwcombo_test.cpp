// The ZWCOMBO combo box driven by clicks and keys: its children, the popup
// opening and closing, notifications sent and posted, auto-selection,
// owner-drawn items, the subclassing while open and its exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_procs.h"
#include "library_fixture.h"
#include "saisie_window.h"
#include "uikit32/uikit32.h"
#include "user_locale_facts.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zwcombo_window.h"

namespace uikit32::test {
namespace {

// What the parent was told, in order of arrival. Tests clear it between steps so that a comparison
// covers one action only.
std::vector<std::string> events;
// Counts the clicks that got through to the parent; a click that merely closes the popup must not.
int clicks_seen = 0;
int draw_items = 0;
// Control type and id from the latest WM_DRAWITEM.
UINT drawn_type = 0, drawn_id = 0;

// Stands in for the dialog around the combo: it records notifications and requests in the globals
// above and gives fixed answers, so tests can compare whole sequences.
LRESULT ComboParent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_COMMAND:
        // 300 is the id Combo() gives; the neighbouring field, 301, is not logged.
        if (LOWORD(wp) == 300) {
            // Indexed by the CBN_ code: 1 is selchange, 8 is closeup. Codes 2 and 6 are logged as
            // empty strings, and 9 or above as the number itself.
            const char* names[] = {"",           "selchange", "",         "setfocus", "killfocus",
                                   "editchange", "",          "dropdown", "closeup"};
            UINT code = HIWORD(wp);
            events.push_back(code < 9 ? names[code] : std::to_string(code));
        }
        return 0;
    case WM_NEXTDLGCTL:
        // A nonzero wParam asks for the previous control, zero for the next. The parent only
        // records the request and moves no focus.
        events.push_back(wp ? "previous" : "next");
        return 0;
    case WM_LBUTTONDOWN:
        ++clicks_seen;
        return 0;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        ++draw_items;
        drawn_type = di->CtlType;
        drawn_id = di->CtlID;
        return 1;
    }
    case WM_VKEYTOITEM: // the parent deletes items itself, the list does the rest
        events.push_back("vkey " + std::to_string(LOWORD(wp)));
        // To a list box, -2 means the owner has dealt with the key completely and -1 asks for the
        // default action.
        return LOWORD(wp) == VK_DELETE ? -2 : -1;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

class ZwComboTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Set before a combo is made, since the language decides the class of its edit child.
        WriteProfileString("Intl", "sLanguage", "FRA");
        // The fixture is built anew for each test but the window class lasts, so a static keeps
        // the registration to one.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = ComboParent;
            wc.hInstance = GetModuleHandle(nullptr);
            wc.lpszClassName = "ComboTestParent";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowEx(0, "ComboTestParent", "Combos", WS_POPUP | WS_VISIBLE, 40, 40, 320,
                                240, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        // A second tab stop, so that the focus has somewhere to go when it leaves the combo.
        other = CreateWindowEx(0, "Saisie", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 200, 100,
                               20, parent, HMENU(301), GetModuleHandle(nullptr), nullptr);
        // Cleared after the windows are made, so nothing from their creation is counted.
        events.clear();
        clicks_seen = draw_items = 0;
    }
    void TearDown() override {
        // Takes the combos and the field with it, as they are its children.
        DestroyWindow(parent);
        // A null value removes the entry instead of storing an empty one.
        WriteProfileString("Intl", "sLanguage", nullptr);
        LibraryTest::TearDown();
    }
    // The height covers the edit line and the list together, as for a standard combo box. Tests
    // that need two combos at once place them with y.
    HWND Combo(LONG style, int height = 100, int y = 10) {
        return CreateWindowEx(0, "ZWCOMBO", "",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style, 10, y, 150,
                              height, parent, HMENU(300), GetModuleHandle(nullptr), nullptr);
    }
    // Delivers what was posted. Tests compare the log before and after it to tell posted
    // notifications from sent ones.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    static void ClickButton(HWND combo) {
        RECT r{};
        GetWindowRect(combo, &r);
        // Five pixels inside the right edge, halfway down, is on the drop button.
        zw::test::click(r.right - 5, (r.top + r.bottom) / 2);
    }
    static std::string Text(HWND w) {
        char buf[256] = {};
        GetWindowText(w, buf, sizeof buf);
        return buf;
    }
    static int Height(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r.bottom - r.top;
    }
    static int Width(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r.right - r.left;
    }
    HWND parent{}, other{};
};

TEST_F(ZwComboTest, ChildrenOfEachKind) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS);
    ASSERT_TRUE(combo);
    HWND edit = ComboEdit(combo), list = ComboList(combo), popup = ComboPopup(combo);
    ASSERT_TRUE(edit && list && popup);
    // Fixed ids of the three children, which a program can look up.
    EXPECT_EQ(GetDlgCtrlID(edit), 27001);
    EXPECT_EQ(GetDlgCtrlID(popup), 27002);
    EXPECT_EQ(GetDlgCtrlID(list), 27003);
    char cls[32] = {};
    GetClassName(edit, cls, sizeof cls);
    EXPECT_STREQ(cls, "SAISIE");
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_LT(Height(combo), 100) << "the combo keeps one line, the rest is the list's";
    // Combo() asks for WS_VSCROLL, but the combo window itself must not keep it.
    EXPECT_FALSE(GetWindowLong(combo, GWL_STYLE) & WS_VSCROLL);
    // Each setter returns the colour it replaces: first the system default, then the 0x112233 just
    // set.
    EXPECT_EQ(SetZwComboBkColor(combo, 0x112233), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(SetZwComboBkColor(combo, 0), 0x112233u);
    EXPECT_EQ(SetZwComboFocusColor(combo, 0x1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(SetZwComboTxtColor(combo, 0x2), GetSysColor(COLOR_WINDOWTEXT));

    HWND drop_list = Combo(CBS_DROPDOWNLIST | CBS_HASSTRINGS, 100, 40);
    EXPECT_FALSE(ComboEdit(drop_list));
    // A drop-down list has no edit child, so the edit setters do nothing and return 0.
    EXPECT_EQ(SetZwComboBkColor(drop_list, 1), 0u);
    EXPECT_EQ(SetZwComboSaisieHeight(drop_list, 30), 0);

    for (const char* language : {"JPN", "CHT", "KOR"}) {
        // Changed between creations, with no restart of the library: the language counts at the
        // moment a combo is created.
        WriteProfileString("Intl", "sLanguage", language);
        HWND ime = Combo(CBS_DROPDOWN, 100, 70);
        GetClassName(ComboEdit(ime), cls, sizeof cls);
        EXPECT_STREQ(cls, "ZC_EDIT") << language;
        EXPECT_EQ(SetZwComboBkColor(ime, 0x123456), 0u) << "not coloured";
        DestroyWindow(ime);
    }
}

TEST_F(ZwComboTest, SelectionTextAndNotifications) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS);
    // Without CBS_SORT the order of adding is kept: Lyon 0, Paris 1, Nantes 2.
    for (const char* item : {"Lyon", "Paris", "Nantes"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(events.empty()) << "CBN_SELCHANGE is posted";
    Pump();
    EXPECT_EQ(Text(combo), "Paris");
    EXPECT_EQ(events, (std::vector<std::string>{"selchange"}));
    // Reading the text reaches the edit child, but the length query does not: "Paris" is shown and
    // the length is still 0.
    EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 0) << "the combo's own text";
    // A start of -1 searches from the top; "Nan" is a prefix of Nantes, item 2.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("Nan")),
              2);
    Pump();
    EXPECT_EQ(Text(combo), "Paris") << "CB_SELECTSTRING leaves the text";
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    char item[16] = {};
    SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, "Lyon");
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // Resetting empties the edit text along with the items.
    EXPECT_EQ(Text(combo), "");
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ZwComboTest, OpeningAndClosing) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS);
    for (const char* item : {"Lyon", "Paris", "Nantes"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    HWND list = ComboList(combo);
    // Remembered so that closing can be shown to put back exactly these procedures.
    const auto list_proc = GetWindowLongPtr(list, GWLP_WNDPROC);
    const auto parent_proc = GetWindowLongPtr(parent, GWLP_WNDPROC);

    ClickButton(combo);
    Pump();
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(zw::test::focus(), list);
    // Both the list and the parent are subclassed while the popup is open, the parent so that
    // clicks outside can close it.
    EXPECT_EQ(GetWindowLongPtr(list, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ZwComboLBProc));
    EXPECT_EQ(GetWindowLongPtr(parent, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&ZwComboDlgParentProc));
    zw::test::key_press(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(zw::test::focus(), ComboEdit(combo));
    EXPECT_EQ(GetWindowLongPtr(list, GWLP_WNDPROC), list_proc) << "subclassing removed";
    EXPECT_EQ(GetWindowLongPtr(parent, GWLP_WNDPROC), parent_proc);
    // Only presence is checked here; DropDownListNotifiesInOrder checks the order.
    EXPECT_NE(std::find(events.begin(), events.end(), "dropdown"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "closeup"), events.end());

    // Alt+Down opens and closes.
    zw::test::key_press(VK_DOWN, zw::test::Alt);
    Pump();
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(zw::test::focus(), list);
    zw::test::key_press(VK_DOWN, zw::test::Alt);
    Pump();
    EXPECT_EQ(zw::test::focus(), ComboEdit(combo));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));

    // A click on the dialog closes the popup and is not seen by the dialog.
    ClickButton(combo);
    Pump();
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT pr{};
    GetWindowRect(parent, &pr);
    // Outside both combo and popup: the parent spans 40 to 360 across, so this is x 350, while the
    // combo ends at 200.
    zw::test::click(pr.right - 10, pr.top + 150);
    Pump();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(clicks_seen, 0);

    // Enter in the open list takes the item, moves on and closes.
    ClickButton(combo);
    Pump();
    // Cleared so that the selchange found below comes from this Enter sequence.
    events.clear();
    zw::test::key_press(VK_DOWN);
    zw::test::key_press(VK_RETURN);
    Pump();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(zw::test::focus(), other);
    EXPECT_FALSE(Text(combo).empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "selchange"), events.end());
}

TEST_F(ZwComboTest, DropDownListNotifiesInOrder) {
    HWND combo = Combo(CBS_DROPDOWNLIST | CBS_HASSTRINGS);
    for (const char* item : {"Lyon", "Paris", "Nantes"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(combo);
    // Checked without Pump: the focus notification is sent, not posted.
    EXPECT_EQ(events, (std::vector<std::string>{"setfocus"}));
    events.clear();
    ClickButton(combo);
    Pump();
    // The focus moves from the combo to its own list, and the parent must hear of no killfocus.
    EXPECT_EQ(events, (std::vector<std::string>{"dropdown"})) << "the list's focus is the combo's";
    events.clear();
    zw::test::key_press(VK_DOWN);
    // 40 is VK_DOWN. The parent is asked about the key first; its answer of -1 lets the list move
    // and report the new selection.
    EXPECT_EQ(events, (std::vector<std::string>{"vkey 40", "selchange"}));
    EXPECT_EQ(Text(combo), "Lyon") << "the list's first item after Down";
    events.clear();
    // Esc: the focus goes back first, then the list sees the key; the
    // popup closes as its list loses the focus.
    zw::test::key_press(VK_ESCAPE);
    Pump();
    // 27 is VK_ESCAPE. A change in the order of closing steps shows up here.
    EXPECT_EQ(events, (std::vector<std::string>{"setfocus", "vkey 27", "closeup"}));
    events.clear();
    SetFocus(other);
    Pump();
    // Only leaving the combo as a whole counts as losing the focus.
    EXPECT_EQ(events, (std::vector<std::string>{"killfocus"}));
}

TEST_F(ZwComboTest, TextAndEnablingReachTheEditChild) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS | 0x40);
    HWND edit = ComboEdit(combo);
    // The low word holds the control's own style bits and must be exactly 8, so no other bit may
    // come along from the combo's style.
    EXPECT_EQ(GetWindowLong(edit, GWL_STYLE) & 0xFFFF, 8) << "an uppercase field";
    EXPECT_TRUE(SetWindowText(combo, "Nantes"));
    EXPECT_EQ(Text(edit), "Nantes");
    EXPECT_EQ(Text(combo), "Nantes");
    // The edit child is a window of its own, so the combo has to pass its enabled state on.
    EnableWindow(combo, FALSE);
    EXPECT_FALSE(IsWindowEnabled(edit));
    EnableWindow(combo, TRUE);
    EXPECT_TRUE(IsWindowEnabled(edit));
    SetFocus(edit);
    // The typed x replaces the N at the start instead of pushing it along, so the text keeps its
    // six characters.
    zw::test::type_text("x");
    EXPECT_EQ(Text(combo), "XANTES") << "overwrite mode; the whole text upper-cased";
}

TEST_F(ZwComboTest, HeightsLimitAndListRectangle) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Lyon"));
    // An index of -1 addresses the combo's own line, and other indexes go to the list.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30), 0);
    EXPECT_EQ(Height(combo), 30) << "-1: the combo's own height";
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 30);
    SendMessage(combo, CB_SETITEMHEIGHT, 0, 17);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 17) << "otherwise the list's items";
    EXPECT_EQ(SendMessage(ComboList(combo), LB_GETITEMHEIGHT, 0, 0), 17);

    EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 3, 0), 1);
    SetFocus(ComboEdit(combo));
    // Six letters are typed and the limit of 3 drops the last three.
    zw::test::type_text("Nantes");
    EXPECT_EQ(Text(combo), "Nan") << "the edit child took the limit";

    RECT reported{}, list{};
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&reported)),
              0);
    GetWindowRect(ComboList(combo), &list);
    // The reported rectangle is the list's, in screen coordinates, also while the popup is closed.
    EXPECT_TRUE(EqualRect(&reported, &list));
    // These messages are answered with 0 and change nothing. A wParam of 1 would make a standard
    // combo box open on CB_SHOWDROPDOWN.
    for (UINT inert : {CB_GETEDITSEL, CB_SETEDITSEL, CB_SHOWDROPDOWN, CB_GETEXTENDEDUI}) {
        EXPECT_EQ(SendMessage(combo, inert, 1, 1), 0) << inert;
        EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << inert;
    }
}

TEST_F(ZwComboTest, ListStaysOnTheScreen) {
    // A combo in the screen's bottom-right corner with a list wider than
    // itself: the list opens left of the right edge and ends 4 pixels
    // above the bottom.
    SetWindowPos(parent, nullptr, 1024 - 170, 768 - 60, 320, 240, SWP_NOZORDER);
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Lyon"));
    // -1 leaves the list's height as it is.
    ASSERT_TRUE(SetZwComboLBSize(combo, 300, -1));
    ClickButton(combo);
    Pump();
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT list{}, box{};
    GetWindowRect(ComboPopup(combo), &list);
    GetWindowRect(combo, &box);
    EXPECT_EQ(list.right, 1024);
    EXPECT_EQ(list.bottom, 768 - 4);
    EXPECT_LT(list.top, box.bottom) << "pushed up over the combo";

    // Back in the middle, it opens under the edit part again.
    zw::test::key_press(VK_ESCAPE);
    Pump();
    SetWindowPos(parent, nullptr, 200, 200, 320, 240, SWP_NOZORDER);
    ClickButton(combo);
    Pump();
    GetWindowRect(ComboPopup(combo), &list);
    RECT edit{};
    GetWindowRect(ComboEdit(combo), &edit);
    // With room on all sides no correction applies, and the popup lines up with the edit child,
    // not with the combo's outer frame.
    EXPECT_EQ(list.left, edit.left);
    EXPECT_EQ(list.top, edit.bottom);
}

TEST_F(ZwComboTest, TypingSelectsTheMatchingItemAfterTheFirst) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS | CBS_SORT);
    for (const char* item : {"Dubois", "Durand", "Martin"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(ComboEdit(combo));
    events.clear();
    // Sorted, the items are Dubois 0, Durand 1, Martin 2. "Du" fits the first two, and the search
    // starts after item 0, so Durand wins. With "Dub" only Dubois fits, and the search comes round
    // to 0.
    zw::test::type_text("Du");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1) << "item 0 is tried last";
    // One notification for each character typed.
    EXPECT_EQ(std::count(events.begin(), events.end(), "editchange"), 2);
    zw::test::type_text("b");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ZwComboTest, DropDownListMovesOnWithArrows) {
    HWND combo = Combo(CBS_DROPDOWNLIST | CBS_HASSTRINGS);
    SetFocus(combo);
    events.clear();
    // On a closed drop-down list the arrows act as dialog navigation: Down asks the parent for the
    // next control, Up for the previous, and the popup stays shut.
    zw::test::key_press(VK_DOWN);
    zw::test::key_press(VK_UP);
    EXPECT_EQ(events, (std::vector<std::string>{"next", "previous"}));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ZwComboTest, ResizingScalesTheList) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_HASSTRINGS);
    // Sets a known height of 20 first, as the scaling works on the ratio of new height to old.
    SetWindowPos(combo, nullptr, 0, 0, 150, 20, SWP_NOMOVE | SWP_NOZORDER);
    HWND list = ComboList(combo);
    const int w = Width(list), h = Height(list);
    SetWindowPos(combo, nullptr, 0, 0, 150, 40, SWP_NOMOVE | SWP_NOZORDER);
    // From 20 to 40 doubles the list in both directions, its width too, although the combo stays
    // 150 wide.
    EXPECT_EQ(Width(list), 2 * w);
    EXPECT_EQ(Height(list), 2 * h);
    EXPECT_TRUE(SetZwComboLBSize(combo, 200, -1));
    EXPECT_EQ(Width(list), 200);
    EXPECT_EQ(Height(list), 2 * h);
    // The popup is two pixels wider than the list it holds.
    EXPECT_EQ(Width(ComboPopup(combo)), 202);
    EXPECT_TRUE(SetZwComboSaisieHeight(combo, 17));
    EXPECT_EQ(Height(ComboEdit(combo)), 17);
}

TEST_F(ZwComboTest, OwnerDrawnItemsAreDrawnByTheParent) {
    // Without CBS_HASSTRINGS the combo stores the 42 below as item data and does not read it as a
    // string pointer.
    HWND combo = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
    SendMessage(combo, CB_ADDSTRING, 0, 42);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    Pump();
    UpdateWindow(combo);
    // Forces one full paint after the selection, so the count does not depend on what was already
    // drawn.
    InvalidateRect(combo, nullptr, TRUE);
    UpdateWindow(combo);
    EXPECT_GT(draw_items, 0);
    // The parent must see the combo's type and id, not those of the inner list, 27003, or it could
    // not tell which combo to draw.
    EXPECT_EQ(drawn_type, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(drawn_id, 300u);
    HWND popup = ComboPopup(combo);
    // Sent to the popup as the list would send it. The popup has to return the parent's -2
    // unchanged, or the list would act on a Delete the parent has already handled.
    EXPECT_EQ(SendMessage(popup, WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0),
                          static_cast<LPARAM>(ComboList(combo).value)),
              -2);
    EXPECT_EQ(events.back(), "vkey " + std::to_string(VK_DELETE));
}

TEST_F(ZwComboTest, ExportsAreFoundByOrdinal) {
    // Programs may bind by number or by name, so both lookups must lead to the same function.
    // Renumbering an export would break those that use the ordinal.
    struct Export {
        int ordinal;
        const char* name;
        const void* address;
    } exports[] = {
        {41, "ZwPopupComboWndFn", (void*)&ZwPopupComboWndFn},
        {42, "SetZwComboFocusColor", (void*)&SetZwComboFocusColor},
        {43, "SetZwComboBkColor", (void*)&SetZwComboBkColor},
        {44, "SetZwComboTxtColor", (void*)&SetZwComboTxtColor},
        {45, "ZwComboLBProc", (void*)&ZwComboLBProc},
        {46, "ZwComboDlgParentProc", (void*)&ZwComboDlgParentProc},
        {47, "SetZwComboSaisieHeight", (void*)&SetZwComboSaisieHeight},
        {48, "SetZwComboLBSize", (void*)&SetZwComboLBSize},
    };
    for (const auto& e : exports) {
        // MAKEINTRESOURCE puts the ordinal in the low word of the name pointer, which is how
        // GetProcAddress tells it from a string.
        EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(e.ordinal)), e.address)
            << e.ordinal;
        EXPECT_EQ((void*)GetProcAddress(Library(), e.name), e.address) << e.name;
    }
    // The window procedure at 40 is checked by ordinal only.
    EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(40)), (void*)&ZwComboWndFn);
}

} // namespace
} // namespace uikit32::test
