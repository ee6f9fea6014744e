// The list look of owner-drawn lists: colours with skins on and off, the
// record's brush, erasing items with the slice of the list's gradient.
#include <gtest/gtest.h>

#include <cstring>

#include "aspects.h"
#include "canvas.h"
#include "drawing.h"
#include "library_fixture.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// Dialog 1 has a gradient list (the 1 after the first comma) from 0xFFE0C0 to 0x804000, with dark
// text 0x101010. Dialog 2 has a flat list in 0x00FFFF with light text 0xF0F0F0; its second colour
// does not show. The tests below rely on these values.
constexpr const char* kSkin =
    "[Aspect Global]\r\nFond=0\r\nListe=0\r\n[Fonds]\r\nfonds=1\r\n"
    "[D1]\r\nFonds=,0,0xC0C0C0,0xC0C0C0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Liste=,1,0xFFE0C0,0x804000,0x0,0x101010,1,0,0,1,-11,200,0,0,Arial\r\n"
    "[D2]\r\nFonds=,0,0xC0C0C0,0xC0C0C0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n"
    "Liste=,0,0x00FFFF,0x00FF00,0x0,0xF0F0F0,1,0,0,1,-11,200,0,0,Arial\r\n";

// The dialog's owner-drawn items: the background slice, then the text.
LRESULT ListDialogProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // The erase leaves the clip reduced: the DC goes back as it came.
        int saved = SaveDC(item->hDC);
        // A selected item gets the selection background. The others get their slice of the
        // gradient, cut from the whole list's height so that neighbouring items join without a
        // seam.
        if (item->itemState & ODS_SELECTED)
            EraseBKItemListBox(item, 0);
        else
            EraseRectBKListBox(item->hwndItem, item->hDC, &item->rcItem, FALSE);
        char text[32] = {};
        SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        COLORREF colour = GetTextColorItemListBox(item->hwndItem, nullptr, nullptr);
        // Transparent text keeps the background just drawn visible between the strokes.
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, colour);
        TextOut(item->hDC, item->rcItem.left + 2, item->rcItem.top, text,
                static_cast<int>(strlen(text)));
        RestoreDC(item->hDC, saved);
        return TRUE;
    }
    if (m == WM_MEASUREITEM) {
        // The list asks for this height while it is being created, so the dialog's procedure has
        // to answer before MakeChild returns.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 16;
        return TRUE;
    }
    if (m == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(w, &r);
        FillRect(HDC(static_cast<std::uint32_t>(wp)), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return DefWindowProc(w, m, wp, lp);
}

class ListColoursTest : public LibraryTest {
  protected:
    // The base SetUp removes the skin file and attaches without it, so the skin is written after
    // it and the library attached a second time.
    void SetUp() override {
        LibraryTest::SetUp();
        WriteSkin(kSkin);
        ASSERT_TRUE(Reattach());
    }
    // The dialog's number selects the skin section: 1 reads [D1], 2 reads [D2].
    HWND List(int number, HWND* dialog_out = nullptr) {
        HWND d = MakeDialog(number, 140, 120);
        if (dialog_out) *dialog_out = d;
        return MakeChild(d, "LISTBOX", 10, 10, 10, 100, 90,
                         LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL);
    }
};

// The first colour is the return value and also goes to the first pointer. The shadow is chosen
// against the text: white behind 0x101010, black behind 0xF0F0F0.
TEST_F(ListColoursTest, ColoursWithSkinsOnAndOff) {
    HWND list = List(1);
    COLORREF first = 0, second = 0, text = 0, shadow = 0;
    EXPECT_EQ(GetBkColorListBox(list, &first, &second), 0xFFE0C0u);
    EXPECT_EQ(second, 0x804000u);
    EXPECT_EQ(GetTextColorItemListBox(list, &text, &shadow), 0x101010u);
    EXPECT_EQ(shadow, RGB(255, 255, 255)); // dark text, white shadow
    HWND light = List(2);
    GetTextColorItemListBox(light, &text, &shadow);
    EXPECT_EQ(shadow, RGB(0, 0, 0));

    // Switched off in the global alone, with the windows still open: the same list answers with
    // the system colours at the next call, and both ends of its gradient become the window colour.
    BackgroundsOn = 0;
    EXPECT_EQ(GetBkColorListBox(list, &first, &second), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(first, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(second, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetTextColorItemListBox(list, &text, nullptr), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(ListColoursTest, TheRecordsBrushIsMadeOnceAndKept) {
    HWND list = List(1);
    GetBkColorListBox(list, nullptr, nullptr); // the dialog's records exist
    HBRUSH made = GetAspectListeBrush(list);
    ASSERT_TRUE(made);
    EXPECT_EQ(GetBkBrushListBox(list), made);
    // The record lets go of the brush before it is deleted, so it never holds a dead handle. The
    // next GetBkBrushListBox() finds none, makes a new one and stores it.
    SetAspectListeBrush(list, nullptr);
    DeleteObject(made);
    HBRUSH fresh = GetBkBrushListBox(list);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(GetBkBrushListBox(list), fresh);
    EXPECT_EQ(GetAspectListeBrush(list), fresh);
}

TEST_F(ListColoursTest, ErasingItemsAndLists) {
    HWND list = List(1);
    GetBkColorListBox(list, nullptr, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    // An item's slice equals the whole list's gradient at the same place.
    Canvas whole(client.right, client.bottom), item(client.right, client.bottom);
    // The reference: the gradient over the full client height, drawn in one go.
    FillGradientRect(whole.dc(), &client, 0xFFE0C0, 0x804000, TRUE);
    RECT row{0, 30, client.right, 45};
    EXPECT_EQ(EraseRectBKListBox(list, item.dc(), &row, FALSE), TRUE);
    // First, middle and last line of the item. The bottom of a RECT is exclusive, so 45 already
    // lies outside.
    for (int y : {30, 37, 44}) EXPECT_EQ(item.at(5, y), whole.at(5, y)) << y;
    SelectClipRgn(item.dc(), nullptr);       // the clip stays reduced after the call
    EXPECT_EQ(item.at(5, 29), RGB(1, 2, 3)); // outside the item: untouched
    EXPECT_EQ(item.at(5, 45), RGB(1, 2, 3));
    Canvas plain(client.right, client.bottom);
    EraseRectBKListBox(list, plain.dc(), &row, TRUE);
    EXPECT_EQ(plain.at(5, 44), 0xFFE0C0u);

    HWND flat = List(2);
    GetBkColorListBox(flat, nullptr, nullptr);
    Canvas none(20, 20);
    RECT small{0, 0, 20, 20};
    // A flat list has no gradient to continue, so the call returns FALSE and draws nothing. The
    // pixel keeps the canvas's starting colour.
    EXPECT_EQ(EraseRectBKListBox(flat, none.dc(), &small, FALSE), FALSE);
    EXPECT_EQ(none.at(5, 5), RGB(1, 2, 3));

    Canvas erased(client.right, client.bottom);
    // Erasing the whole list does work for a flat one, in its single colour.
    EXPECT_EQ(EraseBKListBox(flat, erased.dc(), 0), TRUE);
    EXPECT_EQ(erased.at(50, 50), 0x00FFFFu);
    DRAWITEMSTRUCT selected{};
    selected.itemState = ODS_SELECTED;
    selected.hwndItem = flat;
    selected.hDC = erased.dc();
    selected.rcItem = RECT{0, 0, 20, 10};
    EraseBKItemListBox(&selected, 0);
    EXPECT_EQ(erased.at(5, 5), GetSysColor(COLOR_HIGHLIGHT));
    selected.itemState = 0;
    selected.rcItem = RECT{0, 10, 20, 20};
    FillRect(erased.dc(), &selected.rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EraseBKItemListBox(&selected, 0);
    EXPECT_EQ(erased.at(5, 15), 0x00FFFFu);
}

TEST_F(ListColoursTest, OwnerDrawnItemsContinueTheListsGradient) {
    zw::gdi::use_test_font(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = ListDialogProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "ListColoursDialog";
    RegisterClass(&wc);
    HWND d = CreateWindowEx(0, "ListColoursDialog", "", WS_POPUP, 20, 20, 140, 120, nullptr,
                            nullptr, GetModuleHandle(nullptr), nullptr);
    // The number is set before the list is made and painted, since it decides which record the
    // list uses.
    ZwSetNumDlg(d, 1);
    ShowWindow(d, SW_SHOWNA);
    HWND list = MakeChild(d, "LISTBOX", 10, 10, 10, 100, 90, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    GetBkColorListBox(list, nullptr, nullptr);
    // Five items of 16 pixels take 80 of the list's 90, so the picture also shows the list's
    // background below the last item.
    for (const char* s : {"Un", "Deux", "Trois", "Quatre", "Cinq"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Index 2 is "Trois", which puts the selection between gradient items on both sides.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(d, ExpectedPath("list_gradient.png")));
    // LibraryTest::TearDown() does not switch the font back, so it is done here. The picture check
    // is an EXPECT, so a mismatch still reaches this line.
    zw::gdi::use_test_font(false);
}

} // namespace
} // namespace uikit32::test
