// BUTTON and STATIC: clicks by mouse and keyboard, the check and radio
// logic, the dialog codes, images, and what the parent hears.
#include "control_test.h"

using namespace zw::testing;

namespace {

// Makes the buttons under test and reads their check state. The default id 600 is the one most
// tests pass to codes to see what the parent was told.
class Buttons : public ControlTest {
  protected:
    HWND button(DWORD style, int id = 600, int x = 10, int y = 10, const char* text = "Bouton") {
        return make("Button", text, style, x, y, 80, 20, id);
    }
    UINT check(HWND b) { return static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)); }
};

TEST_F(Buttons, PushButtonClicksWhenReleasedOverIt) {
    HWND b = button(BS_PUSHBUTTON | WS_TABSTOP);
    click(b, 10, 10);
    EXPECT_EQ(codes(600), (std::vector<int>{BN_CLICKED}));
    EXPECT_EQ(GetFocus(), b);
    clear_notes();
    // Pressed, dragged off and released elsewhere: no click.
    POINT in = screen_of(b, 10, 10), out = screen_of(b, 150, 10);
    // Puts a second between this press and the earlier click, so that the two are not taken for a
    // double click.
    zw::test::advance(1000);
    zw::test::mouse_down(in.x, in.y);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    zw::test::mouse_move(out.x, out.y);
    // The button is still held here, but it comes up as soon as the pointer leaves it; the release
    // outside then finds it unpushed. The x of 150 lies beyond its width of 80.
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    zw::test::mouse_up(out.x, out.y);
    EXPECT_TRUE(codes(600).empty());
    // The space bar clicks on its release; BM_CLICK clicks; disabled, nothing.
    zw::test::key_press(VK_SPACE);
    SendMessage(b, BM_CLICK, 0, 0);
    // One BN_CLICKED from the space bar and one from BM_CLICK. The list was empty just before, so
    // both belong to these two steps.
    EXPECT_EQ(codes(600), (std::vector<int>{BN_CLICKED, BN_CLICKED}));
    EnableWindow(b, FALSE);
    SendMessage(b, BM_CLICK, 0, 0);
    // Still the two from before: the disabled button ignored BM_CLICK.
    EXPECT_EQ(codes(600).size(), 2u);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_FOCUS, 0) << "focus went with the enabling";
}

// Clicks each kind of check button three times and compares the state after every click, which
// shows both the cycle and where it starts again.
TEST_F(Buttons, CheckBoxesCycleTheirStates) {
    struct Case {
        DWORD style;
        std::vector<UINT> after_clicks;
    } cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}}, // the program checks it
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
    };
    for (const Case& c : cases) {
        HWND b = button(c.style);
        clear_notes();
        for (UINT want : c.after_clicks) {
            // Keeps each click apart from the one before; a double click would send other codes
            // and upset the count.
            zw::test::advance(1000);
            click(b, 5, 10);
            EXPECT_EQ(check(b), want) << "style " << c.style;
        }
        auto got = codes(600);
        // Counts BN_CLICKED alone, because the radio button in the table also sends codes for
        // being pressed and let go.
        EXPECT_EQ(static_cast<std::size_t>(std::count(got.begin(), got.end(), BN_CLICKED)), c.after_clicks.size());
        // The next case makes a button with the same id at the same place.
        DestroyWindow(b);
    }
    HWND two = button(BS_CHECKBOX);
    SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(check(two), static_cast<UINT>(BST_CHECKED)); // two states only
    HWND push = button(BS_PUSHBUTTON, 601, 100);
    SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    // A push button has no check state, so BM_SETCHECK leaves it unchecked.
    EXPECT_EQ(check(push), static_cast<UINT>(BST_UNCHECKED));
}

// WS_GROUP on A and on D splits the four buttons into A to C and D alone. Clicks within the first
// group must clear its other buttons and leave D as it is.
TEST_F(Buttons, AutomaticRadioButtonsKeepOneCheckedPerGroup) {
    HWND a = button(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 610, 10, 10, "A");
    HWND b = button(BS_AUTORADIOBUTTON, 611, 10, 35, "B");
    HWND c = button(BS_AUTORADIOBUTTON, 612, 10, 60, "C");
    HWND d = button(BS_AUTORADIOBUTTON | WS_GROUP, 613, 10, 85, "D"); // the next group
    // Checked beforehand, so that the test would notice a click in the first group clearing it.
    SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
    click(b, 5, 10);
    EXPECT_EQ(check(b), static_cast<UINT>(BST_CHECKED));
    click(c, 5, 10);
    EXPECT_EQ(check(b), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(check(c), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(check(d), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(check(a), static_cast<UINT>(BST_UNCHECKED));
    // The checked button is the group's tab stop.
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP);
    // A was created with WS_TABSTOP and has lost it, so the tab key enters the group at the
    // checked button C.
    EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
    // A double click on a radio button is told as such (radio buttons
    // also tell their pressing).
    clear_notes();
    zw::test::advance(1000);
    double_click(c, 5, 10);
    // The first click gives the first three codes; the second adds just BN_DOUBLECLICKED.
    EXPECT_EQ(codes(612), (std::vector<int>{BN_HILITE, BN_UNHILITE, BN_CLICKED, BN_DOUBLECLICKED}));
}

// Checks what each style answers to WM_GETDLGCODE, which a dialog uses to find its default button
// and its radio buttons, and then the extra codes a button sends with BS_NOTIFY.
TEST_F(Buttons, DialogCodesAndNotifyStyle) {
    struct Case {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTO3STATE, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_OWNERDRAW, DLGC_BUTTON},
    };
    for (const Case& c : cases) {
        HWND b = button(c.style);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
    HWND n = button(BS_PUSHBUTTON | BS_NOTIFY);
    // Somewhere for the focus to go. It has its own id, so its codes stay out of the list checked
    // for 600.
    HWND other = button(BS_PUSHBUTTON, 601, 100);
    clear_notes();
    focus(n);
    focus(other);
    zw::test::advance(1000);
    double_click(n, 5, 5);
    auto got = codes(600);
    // The first two codes come from moving the focus to the button and away. The double click then
    // brings the focus back before its press is told.
    EXPECT_EQ(got, (std::vector<int>{BN_SETFOCUS, BN_KILLFOCUS, BN_SETFOCUS, BN_HILITE, BN_UNHILITE, BN_CLICKED,
                                      BN_DOUBLECLICKED}));
    // BM_SETSTYLE turns a push button into the default one.
    SendMessage(other, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(other, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(Buttons, OwnerDrawnButtonsAskForEachState) {
    std::vector<std::pair<UINT, UINT>> draws; // action, state
    // Only records: it notes each WM_DRAWITEM and returns false in every case.
    answer = [&](HWND, UINT m, WPARAM, LPARAM lParam, LRESULT*) {
        if (m != WM_DRAWITEM) return false;
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
        draws.emplace_back(dis->itemAction, dis->itemState);
        return false;
    };
    HWND b = button(BS_OWNERDRAW);
    // Lets the waiting paint happen, so that the first WM_DRAWITEM is there to check.
    zw::test::pump();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().first, static_cast<UINT>(ODA_DRAWENTIRE));
    draws.clear();
    POINT p = screen_of(b, 10, 10);
    zw::test::mouse_down(p.x, p.y);
    // One press must ask for both a selection and a focus drawing. The loop accepts them in either
    // order and among other requests.
    bool selected = false, focus = false;
    for (auto [action, state] : draws) {
        if (action == ODA_SELECT && (state & ODS_SELECTED)) selected = true;
        if (action == ODA_FOCUS && (state & ODS_FOCUS)) focus = true;
    }
    EXPECT_TRUE(selected);
    EXPECT_TRUE(focus);
    zw::test::mouse_up(p.x, p.y);
    // An owner-drawn button tells of its pressing without BS_NOTIFY, which was not set here.
    EXPECT_EQ(codes(600), (std::vector<int>{BN_HILITE, BN_UNHILITE, BN_CLICKED}));
}

TEST_F(Buttons, ImagesAreSwappedAndGivenBack) {
    HWND b = button(BS_PUSHBUTTON | BS_BITMAP);
    HBITMAP one = CreateBitmap(8, 8, 1, 32, nullptr), two = CreateBitmap(8, 8, 1, 32, nullptr);
    // BM_SETIMAGE returns the image it replaces: nothing the first time, `one` the second.
    EXPECT_EQ(SendMessage(b, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(one.value)), 0);
    EXPECT_EQ(SendMessage(b, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(two.value)),
              static_cast<LRESULT>(one.value));
    EXPECT_EQ(SendMessage(b, BM_GETIMAGE, IMAGE_BITMAP, 0), static_cast<LRESULT>(two.value));
    // The button holds a bitmap, so asking for an icon finds none.
    EXPECT_EQ(SendMessage(b, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    DestroyWindow(b);
    // The button does not own its images; the test deletes both, after the window that showed one
    // is gone.
    DeleteObject(one);
    DeleteObject(two);
}

// Covers clicks on a static with and without SS_NOTIFY, then how the size of an image static
// follows its image.
TEST_F(Buttons, StaticsNotifyOnlyWithNotifyAndTakeImages) {
    HWND label = make("Static", "Nom", SS_LEFT, 10, 10, 80, 12, 620);
    HWND notifying = make("Static", "Clic", SS_LEFT | SS_NOTIFY, 10, 30, 80, 12, 621);
    click(label, 5, 5);
    zw::test::advance(1000);
    click(notifying, 5, 5);
    zw::test::advance(1000);
    double_click(notifying, 5, 5);
    EXPECT_TRUE(codes(620).empty());
    // The single click gives one STN_CLICKED; the double click gives another and then STN_DBLCLK.
    // The label without SS_NOTIFY sent nothing.
    EXPECT_EQ(codes(621), (std::vector<int>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
    EXPECT_EQ(SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // An image static takes the image's size, unless it centres it.
    HWND picture = make("Static", "", SS_BITMAP, 10, 50, 100, 100, 622);
    HBITMAP bitmap = CreateBitmap(24, 16, 1, 32, nullptr);
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bitmap.value)), 0);
    RECT r;
    GetWindowRect(picture, &r);
    // Created as 100 by 100, the static has shrunk to the 24 by 16 of the bitmap.
    EXPECT_EQ(r.right - r.left, 24);
    EXPECT_EQ(r.bottom - r.top, 16);
    EXPECT_EQ(SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), static_cast<LRESULT>(bitmap.value));
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_ICON, 0), 0); // not an icon static
    HWND centred = make("Static", "", SS_BITMAP | SS_CENTERIMAGE, 10, 80, 100, 50, 623);
    SendMessage(centred, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bitmap.value));
    GetWindowRect(centred, &r);
    // With SS_CENTERIMAGE the window keeps the width it was made with.
    EXPECT_EQ(r.right - r.left, 100);
    HWND icon = make("Static", "", SS_ICON, 150, 10, 10, 10, 624);
    HICON app = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    // STM_SETICON takes the icon in wParam, where STM_SETIMAGE takes its handle in lParam.
    SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(static_cast<ULONG_PTR>(app.value)), 0);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), static_cast<LRESULT>(app.value));
    GetWindowRect(icon, &r);
    // Grown from 10 to the icon's width of 32.
    EXPECT_EQ(r.right - r.left, 32);
    DestroyWindow(picture);
    DestroyWindow(centred);
    // Both statics show this bitmap, so it is deleted after both are destroyed.
    DeleteObject(bitmap);
}

} // namespace
