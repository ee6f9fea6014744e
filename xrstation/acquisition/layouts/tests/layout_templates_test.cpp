// The free layout window's template 1000, the tile teeth dialog 1200 and
// their strings in both language libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tests/chart_fixture.h"
#include "win/dialog.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/window.h"

namespace {

INT_PTR CALLBACK quiet(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

std::string text_of(HWND dialog, int id) {
    char text[128] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

TEST(LayoutTemplates, BothLanguagesHoldEveryControlAndString) {
    StartChartTestScreen();
    const HINSTANCE controls = LoadLibrary("uikit32.dll"); // the BOUTON and STATIQUE classes
    ASSERT_TRUE(controls);
    RegisterPlainClass("LayoutTemplatesOwner");
    const HWND owner = CreateWindow("LayoutTemplatesOwner", "", WS_POPUP, 0, 0, 1024, 768, HWND(),
                                    HMENU(), GetModuleHandle(nullptr), nullptr);
    const std::vector<int> window_ids{8,   121, 127, 130, 131, 132, 133, 134, 135, 136, 140,
                                      141, 143, 145, 151, 152, 161, 162, 163, 164, 170, 171,
                                      172, 181, 185, 186, 187, 188, 200, 302};
    for (const char* file : {"XRRESEN.DLL", "XRRESFR.DLL"}) {
        SCOPED_TRACE(file);
        const HINSTANCE language = LoadLibrary(file);
        ASSERT_TRUE(language);
        const HWND window = CreateDialogParam(language, MAKEINTRESOURCE(1000), owner, quiet, 0);
        ASSERT_TRUE(window);
        for (int id : window_ids) EXPECT_TRUE(GetDlgItem(window, id)) << "control " << id;
        char name[32] = {};
        GetClassName(GetDlgItem(window, 133), name, sizeof name);
        EXPECT_STRCASEEQ(name, "LISTBOX");
        // Save shows its caption: the platform's push button, since the
        // control library's push buttons below id 15 carry its stock glyphs.
        GetClassName(GetDlgItem(window, 8), name, sizeof name);
        EXPECT_STRCASEEQ(name, "BUTTON");
        EXPECT_NE(text_of(window, 8), "");
        DestroyWindow(window);

        const HWND teeth = CreateDialogParam(language, MAKEINTRESOURCE(1200), HWND(), quiet, 0);
        ASSERT_TRUE(teeth);
        for (int id = 1201; id <= 1234; ++id) EXPECT_TRUE(GetDlgItem(teeth, id)) << "box " << id;
        for (int id = 1241; id <= 1272; ++id) {
            EXPECT_TRUE(GetDlgItem(teeth, id)) << "label " << id;
            EXPECT_EQ(text_of(teeth, id), "") << "labels are written at run time";
        }
        for (int id : {1, 2}) EXPECT_TRUE(GetDlgItem(teeth, id));
        DestroyWindow(teeth);

        char format[128] = {};
        EXPECT_GT(LoadString(language, 31065, format, sizeof format), 0);
        EXPECT_NE(std::string(format).find("%d"), std::string::npos);
        EXPECT_GT(LoadString(language, 31790, format, sizeof format), 0);
        EXPECT_NE(std::string(format).find("999"), std::string::npos);
        FreeLibrary(language);
    }
    DestroyWindow(owner);
    FreeLibrary(controls);
}

} // namespace
