// The demo program, headless: its dialog drawn with the test font must
// match the checked-in picture (ZW_REGENERATE_EXPECTED=1 writes a new one);
// its templates and menus read from it as data.
#include <gtest/gtest.h>

#include "../windemo_ids.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

TEST(Windemo, HeadlessDialogMatchesTheExpectedPicture) {
    auto dump = zw::test::picture_dump_path("windemo");
    ASSERT_EQ(zw::test::run_program({WINDEMO_PROGRAM, "--test-font", "--dump", dump.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(dump, WINDEMO_EXPECTED));
}

// Templates and menus of another module, read as data without running it.
TEST(WindemoResources, DialogsByNumberAndNameAndMenusFromAnotherModule) {
    // The program sits in the program folder beside this test; "." means no extension.
    HMODULE module = LoadLibraryEx("windemo.", HANDLE(), LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HWND main = CreateDialogParam(module, MAKEINTRESOURCE(IDD_MAIN), HWND(), nullptr, 0);
    ASSERT_TRUE(main);
    char text[64];
    GetWindowText(main, text, sizeof text);
    EXPECT_STREQ(text, "Zenla - d\xE9monstration");
    EXPECT_TRUE(GetDlgItem(main, IDC_MESSAGE));
    DestroyWindow(main);
    zw::test::answer_dialog("about", IDOK);
    INT_PTR r = DialogBoxParam(
        module, "about", HWND(),
        [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_COMMAND) EndDialog(d, LOWORD(w));
            return m == WM_INITDIALOG;
        },
        0);
    EXPECT_EQ(r, IDOK);
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(IDM_CONTEXT));
    ASSERT_TRUE(menu);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(IDM_OPEN));
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    HMENU view = GetSubMenu(file, 2);
    EXPECT_TRUE(GetMenuState(view, IDM_FRONT, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, IDM_SIDE, MF_BYCOMMAND) & MF_GRAYED); // found in the submenus
    DestroyMenu(menu);
    FreeLibrary(module);
}

} // namespace
