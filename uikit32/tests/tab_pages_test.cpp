// Tab dialogs: pages placed under their tabs, the Tab cycle over dialog and
// visible page, Alt+letters into the page, the modal loop and its quits,
// and the page frame joined to the checked tab.
#include <gtest/gtest.h>

#include "bouton.h"
#include "library_fixture.h"
#include "tab_links.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// Kept outside the fixture because TabDialogProc is a plain callback that gets no pointer to the
// running test. SetUp fills it before a dialog can be opened.
HMODULE resources{};
// pages[0] belongs to tab 201 and pages[1] to tab 202. Each WM_INITDIALOG overwrites both, so they
// describe the dialog opened last.
HWND pages[2]{};

// FALSE leaves each message to the dialog manager's default processing.
INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The index must be 0 or 1: 1 - index then names the page to hide.
void ShowPage(HWND dialog, int index) {
    ShowWindow(pages[index], SW_SHOW);
    ShowWindow(pages[1 - index], SW_HIDE);
    (void)dialog;
}

INT_PTR CALLBACK TabDialogProc(HWND d, UINT m, WPARAM wp, LPARAM) {
    if (m == WM_INITDIALOG) {
        // 11 and 12 are the page templates, 201 and 202 the tab buttons they are linked to.
        pages[0] = ZwCreateTabPage(resources, d, 11, PageProc, 201);
        pages[1] = ZwCreateTabPage(resources, d, 12, PageProc, 202);
        SendDlgItemMessage(d, 201, BM_SETCHECK, 1, 0);
        // Shown directly, so the first page does not depend on BM_SETCHECK producing a WM_COMMAND.
        ShowPage(d, 0);
        return TRUE;
    }
    if (m == WM_COMMAND) {
        // The id gives the page: 202 - 201 is index 1. The notification code in the high word is
        // not looked at.
        if (LOWORD(wp) == 201 || LOWORD(wp) == 202) ShowPage(d, LOWORD(wp) - 201);
        // 7 is the result the modal test expects after Escape.
        if (LOWORD(wp) == IDCANCEL) ZwTabEndDialog(d, 7);
        return TRUE;
    }
    return FALSE;
}

class TabPagesTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        resources = LoadLibraryEx("zwcapmod.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(resources);
    }
    void TearDown() override {
        // The base fixture tears down first, while the module with the templates is still loaded.
        LibraryTest::TearDown();
        FreeLibrary(resources);
    }
    // Opens the dialog modeless. WM_INITDIALOG runs inside CreateDialogParam, so pages[] is filled
    // on return; the caller destroys the dialog.
    HWND Open() {
        HWND d = CreateDialogParam(resources, "TABDIALOG", nullptr, TabDialogProc, 0);
        ShowWindow(d, SW_SHOW);
        zw::test::paint_all();
        return d;
    }
    static RECT InParent(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        // A RECT is passed as two POINTs, hence the count of 2; a null source window means screen
        // coordinates.
        MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

TEST_F(TabPagesTest, PagesArePlacedUnderTheirTabsAndLinked) {
    HWND d = Open();
    HWND tab = GetDlgItem(d, 201);
    LONG style = GetWindowLong(pages[0], GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    // The mask is zero only if none of these bits is set, so one frame or popup style left on the
    // page fails it.
    EXPECT_FALSE(style & (WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU));
    EXPECT_FALSE(GetWindowLong(pages[1], GWL_STYLE) & WS_VISIBLE);
    RECT page = InParent(pages[0]), button = InParent(tab);
    EXPECT_EQ(page.left, 1);
    // The page overlaps the tab by two pixels: a button ending at 30 puts the page's top at 28.
    EXPECT_EQ(page.top, button.bottom - 2);
    EXPECT_EQ(TabButtonOf(pages[0]), tab);
    EXPECT_EQ(TabPageOf(d, 201), pages[0]);
    EXPECT_TRUE(GetProp(d, "FNPTRZW"));
    // A template that is not there: no page, no link.
    EXPECT_FALSE(ZwCreateTabPage(resources, d, 99, PageProc, 202) != HWND{});
    // The failed call named tab 202, whose earlier link must survive it.
    EXPECT_EQ(TabPageOf(d, 202), pages[1]);
    // The tab button's end removes both links.
    DestroyWindow(tab);
    // Only the button is gone, pages[0] still exists, so this checks the link and not a dead
    // window.
    EXPECT_FALSE(TabButtonOf(pages[0]));
    EXPECT_FALSE(TabPageOf(d, 201));
    DestroyWindow(d);
}

TEST_F(TabPagesTest, TabRunsThroughTheDialogAndItsVisiblePage) {
    HWND d = Open();
    HWND first = GetDlgItem(d, 201), last = GetDlgItem(d, 302);
    HWND page_first = GetDlgItem(pages[0], 401), page_last = GetDlgItem(pages[0], 402);
    // From the dialog's last control, Tab enters the page instead of wrapping to 201; from the
    // page's last control it wraps. Shift+Tab then walks the same ring backwards: 201, 402, 401,
    // 302.
    SetFocus(last);
    zw::test::key_press(VK_TAB);
    EXPECT_EQ(zw::test::focus(), page_first);
    SetFocus(page_last);
    zw::test::key_press(VK_TAB);
    EXPECT_EQ(zw::test::focus(), first);
    zw::test::key_press(VK_TAB, zw::test::Shift);
    EXPECT_EQ(zw::test::focus(), page_last);
    zw::test::key_press(VK_TAB, zw::test::Shift);
    EXPECT_EQ(zw::test::focus(), page_first);
    zw::test::key_press(VK_TAB, zw::test::Shift);
    EXPECT_EQ(zw::test::focus(), last);
    // The second page, hidden, is never visited.
    SendMessage(GetDlgItem(d, 202), BM_BOUTONCLICK, 1, 0);
    EXPECT_TRUE(IsWindowVisible(pages[1]));
    SetFocus(last);
    zw::test::key_press(VK_TAB);
    EXPECT_EQ(zw::test::focus(), GetDlgItem(pages[1], 501));
    DestroyWindow(d);
    EXPECT_FALSE(GetProp(d, "FNPTRZW"));
}

TEST_F(TabPagesTest, AltLettersReachTheVisiblePageOnly) {
    HWND d = Open();
    struct Case {
        char key;
        int id; // 0: not handled
    } cases[] = {{'O', 401}, {'U', 402}, {'S', 0}, {'Z', 0}, {'R', 403}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Built by hand and passed straight in, so no message loop takes part. For letters the
        // virtual key code is the capital's character code.
        MSG msg{d, WM_SYSKEYDOWN, static_cast<WPARAM>(c.key), 0, 0, {}};
        EXPECT_EQ(IsTabSysKeyMessage(d, &msg) != 0, c.id != 0);
        if (!c.id) continue;
        HWND target = GetDlgItem(pages[0], c.id);
        EXPECT_EQ(zw::test::focus(), target);
        // A handled letter both focuses its control and checks it.
        EXPECT_EQ(SendMessage(target, BM_GETCHECK, 0, 0), 1);
    }
    // The same letter was handled as a key-down above, so only the message kind can make this one
    // fail.
    MSG up{d, WM_SYSKEYUP, 'O', 0, 0, {}};
    EXPECT_FALSE(IsTabSysKeyMessage(d, &up));
    DestroyWindow(d);
}

TEST_F(TabPagesTest, TheModalLoopEndsByItsOwnQuitOrAForeignOne) {
    HWND owner = MakeDialog(0);
    // Queued beforehand because the modal call returns only once the dialog has ended. Escape
    // arrives as IDCANCEL, which ends it with 7.
    zw::test::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(ZwTabDialogBoxParam(resources, "TABDIALOG", owner, TabDialogProc, 0), 7);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m{};
    // A dialog ended by its own call must leave no WM_QUIT behind, or the caller's loop would stop
    // too.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    // A quit already waiting ends the dialog with the quit's code, 5, instead of a result of its
    // own.
    PostQuitMessage(5);
    EXPECT_EQ(ZwTabDialogBoxParam(resources, "TABDIALOG", owner, TabDialogProc, 0), 5);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)); // the quit goes on
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 5u);

    // A missing template gives 0, and the owner must not stay disabled.
    EXPECT_EQ(ZwTabDialogBoxParam(resources, "NOSUCHDIALOG", owner, TabDialogProc, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(TabPagesTest, ThePageFrameJoinsTheCheckedTab) {
    // Switched on before Open paints, and off again at the end because the fixture does not do it.
    zw::gdi::use_test_font(true);
    HWND d = Open();
    SendMessage(GetDlgItem(d, 202), BM_BOUTONCLICK, 1, 0);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(d, ExpectedPath("tab_dialog.png")));
    DestroyWindow(d);
    zw::gdi::use_test_font(false);
}

} // namespace
} // namespace uikit32::test
