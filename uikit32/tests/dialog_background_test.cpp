// Dialog backgrounds painted from the skin by FillDlgWithTexture, seen on
// the headless screen, and children that borrow their parent's background.
#include <gtest/gtest.h>

#include <string>

#include "aspects.h"
#include "drawing.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// Six dialogs, one per background kind: vertical and horizontal
// gradients, a tiled picture, a placed picture in the bottom-right corner
// with the gradient around it, a picture that cannot be found, and a dialog
// without number (button face).
std::string Skin(bool on) {
    std::string s =
        "[Aspect Global]\r\nFond=0\r\n[Fonds]\r\nfonds=" + std::string(on ? "1" : "0") + "\r\n";
    s += "[D1]\r\nFonds=,1,0xFF0000,0xFFFFFF,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";
    s += "[D2]\r\nFonds=,2,0x000080,0x00FFFF,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";
    s += "[D3]\r\nFonds=tile8.bmp,4,0x0,0x0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";
    s += "[D4]\r\nFonds=tile8.bmp,1541,0x404040,0xE0E0E0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";
    s += "[D5]\r\nFonds=absent.bmp,4,0x0,0x0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";
    return s;
}

class DialogBackgroundTest : public SkinPictureTest {
  protected:
    // A frame window holding the six dialogs side by side.
    HWND Board() {
        HWND board = CreateWindowEx(0, "STATIQUE", "", WS_POPUP | WS_VISIBLE | 0x40, 0, 0, 3 * 64,
                                    2 * 44, nullptr, nullptr, Library(), nullptr);
        for (int i = 0; i < 6; ++i) {
            HWND d = MakeChild(board, "SkinTestDialog", 100 + i, (i % 3) * 64 + 2, (i / 3) * 44 + 2,
                               60, 40);
            if (i < 5) ZwSetNumDlg(d, i + 1);
        }
        RedrawWindow(board, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        zw::test::paint_all();
        return board;
    }
};

TEST_F(DialogBackgroundTest, EveryBackgroundKindAtThirtyTwoBits) {
    WriteSkin(Skin(true));
    ASSERT_TRUE(Reattach());
    EXPECT_TRUE(zw::test::window_matches(Board(), ExpectedPath("backgrounds_32.png")));
}

TEST_F(DialogBackgroundTest, EveryBackgroundKindAtEightBits) {
    zw::test::set_screen(1024, 768, 8);
    WriteSkin(Skin(true));
    ASSERT_TRUE(Reattach());
    ASSERT_EQ(BackgroundsOn, 0); // never on at 8 bits
    BackgroundsOn = 1;           // as if switched on by the chooser
    EXPECT_TRUE(zw::test::window_matches(Board(), ExpectedPath("backgrounds_8.png")));
}

TEST_F(DialogBackgroundTest, SkinsOffPaintTheButtonFace) {
    WriteSkin(Skin(false));
    ASSERT_TRUE(Reattach());
    HWND board = Board();
    EXPECT_EQ(zw::test::window_pixel(board, 30, 20), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(zw::test::window_matches(board, ExpectedPath("backgrounds_off.png")));
}

TEST_F(DialogBackgroundTest, ResultsAndRecordsOfThePainting) {
    WriteSkin(Skin(true));
    ASSERT_TRUE(Reattach());
    HWND missing = MakeDialog(5, 60, 40);
    HDC dc = GetDC(missing);
    EXPECT_EQ(FillDlgWithTexture(missing, dc, 5), 0); // a picture that is not there
    EXPECT_TRUE(GetProp(missing, MAKEINTATOM(PROP_ASPECTS)));
    // A borrowed request creates nothing.
    HWND borrowed = MakeDialog(0, 60, 40);
    SetTextColor(dc, BORROW_BACKGROUND_MARK);
    EXPECT_EQ(FillDlgWithTexture(borrowed, dc, 3), 1);
    EXPECT_FALSE(GetProp(borrowed, MAKEINTATOM(PROP_ASPECTS)));
    EXPECT_EQ(ZwGetNumDlg(borrowed), 0);
    // A tab page asking through its button is served as a direct request.
    HWND page = CreateWindowEx(0, "ZWTABPAGE", "", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr,
                               Library(), nullptr);
    EXPECT_EQ(FillDlgWithTexture(page, dc, 3), 1);
    EXPECT_EQ(ZwGetNumDlg(page), 3);
    EXPECT_TRUE(GetProp(page, MAKEINTATOM(PROP_ASPECTS)));
    EndDlgTexture(page);
    ReleaseDC(missing, dc);
    EndDlgTexture(missing);
    EXPECT_FALSE(GetProp(missing, MAKEINTATOM(PROP_ASPECTS)));
    EXPECT_EQ(ZwGetNumDlg(missing), 0);
}

// A child that shows its parent's background.
LRESULT BorrowerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND) {
        BorrowParentBackground(w, HDC(static_cast<std::uint32_t>(wp)));
        return 1;
    }
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(DialogBackgroundTest, ABorrowingChildShowsItsParentsPixelsAtItsOffset) {
    WriteSkin(Skin(true));
    ASSERT_TRUE(Reattach());
    WNDCLASS wc{};
    wc.lpfnWndProc = BorrowerProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "Borrower";
    RegisterClass(&wc);

    HWND dialog = MakeDialog(2, 160, 100); // horizontal gradient
    HWND direct = MakeChild(dialog, "Borrower", 1, 20, 10, 40, 30);
    HWND frame = MakeChild(dialog, "STATIQUE", 2, 70, 10, 80, 80, 0x40);
    HWND framed = MakeChild(frame, "Borrower", 3, 10, 40, 50, 30);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    zw::test::paint_all();
    // The gradient runs left to right: a pixel's colour depends on x only,
    // so each borrowed pixel equals the dialog's pixel in the same column
    // on the free bottom row.
    ASSERT_TRUE(direct && framed);
    auto at = [&](int x, int y) { return zw::test::window_pixel(dialog, x, y); };
    ASSERT_NE(at(20, 95), at(60, 95));
    for (int x = 0; x < 40; x += 3) EXPECT_EQ(at(20 + x, 25), at(20 + x, 95)) << x;
    for (int x = 0; x < 50; x += 3) EXPECT_EQ(at(80 + x, 65), at(80 + x, 95)) << x;
    EXPECT_TRUE(zw::test::window_matches(dialog, ExpectedPath("borrowed_background.png")));
}

} // namespace
} // namespace uikit32::test

namespace uikit32::test {
namespace {

UINT last_code = 0;
HWND last_from{};
LRESULT NotifiedProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
        last_code = HIWORD(wp);
        last_from = HWND(static_cast<std::uint32_t>(lp));
        return LOWORD(wp);
    }
    if (m == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(w, &r);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(HDC(static_cast<std::uint32_t>(wp)), &r, red);
        DeleteObject(red);
        return 1;
    }
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(DialogBackgroundTest, RoundedControlsBorrowTheirCornersAndNotifyTheirParent) {
    WNDCLASS wc{};
    wc.lpfnWndProc = NotifiedProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "NotifiedParent";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "NotifiedParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80,
                                 nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    HWND control = MakeChild(parent, "STATIQUE", 42, 10, 10, 40, 30, 0x40);
    zw::test::paint_all();

    HDC dc = GetDC(control);
    RECT all{0, 0, 40, 30};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    ClipRoundedBorrowCorners(control, dc, 12);
    FillRect(dc, &all, blue); // clipped to the rounded shape
    DeleteObject(blue);
    ReleaseDC(control, dc);
    auto at = [&](int x, int y) { return zw::test::window_pixel(parent, 10 + x, 10 + y); };
    EXPECT_EQ(at(0, 0), RGB(255, 0, 0));   // a corner shows the parent
    EXPECT_EQ(at(39, 29), RGB(255, 0, 0)); // so does the opposite one
    EXPECT_EQ(at(20, 15), RGB(0, 0, 255)); // the inside is the control's
    EXPECT_EQ(at(20, 0), RGB(0, 0, 255));

    EXPECT_EQ(NotifyParent(control, 3), 42);
    EXPECT_EQ(last_code, 3u);
    EXPECT_EQ(last_from, control);
    last_code = 0;
    EXPECT_TRUE(PostNotifyParent(control, 5));
    EXPECT_EQ(last_code, 0u);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(last_code, 5u);
}

} // namespace
} // namespace uikit32::test
