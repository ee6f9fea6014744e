// The gallery of the controls, headless: its picture under the test font
// must match the checked-in one (ZW_REGENERATE_EXPECTED=1 writes a new
// one), and its buttons open the common dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery.h"
#include "gallery_ids.h"
#include "win/modules.h"
#include "win/standard_controls.h"
#include "zw/picture_test.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

TEST(Gallery, HeadlessPictureMatchesTheExpectedOne) {
    auto dump = zw::test::picture_dump_path("gallery");
    ASSERT_EQ(zw::test::run_program({WINDEMO_PROGRAM, "--test-font", "--gallery", "--dump", dump.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(dump, GALLERY_EXPECTED));
}

TEST(Gallery, ItsButtonsOpenTheCommonDialogs) {
    zw::test::reset();
    zw::test::use_test_clock();
    // The gallery's template, read from the program as data.
    HMODULE module = LoadLibraryEx("windemo.", HANDLE(), LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    zw::test::answer_color(RGB(200, 100, 50));
    zw::test::cancel_common_dialog("ChooseFont");
    zw::test::on_dialog_shown([](HWND dlg) {
        char caption[64] = {};
        GetWindowText(dlg, caption, sizeof caption);
        if (std::string(caption).find("galerie") == std::string::npos) return false;
        // Alt+U: "Co&uleur...", Alt+C: "Poli&ce...", then Close.
        zw::test::queue_key_press('U', zw::test::Alt);
        zw::test::queue_key_press('C', zw::test::Alt);
        zw::test::queue_key_press(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(run_gallery(module, "--gallery", SW_SHOWNORMAL), 0);
    zw::test::on_dialog_shown(nullptr);
    std::vector<std::string> names;
    std::vector<std::string> colours;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::CommonDialog) {
            names.push_back(r.name);
            if (r.name == "ChooseColor") colours = r.texts;
        }
    EXPECT_EQ(names, (std::vector<std::string>{"ChooseColor", "ChooseFont"}));
    EXPECT_EQ(colours, (std::vector<std::string>{"#C86432"}));
    FreeLibrary(module);
    zw::test::reset();
}

} // namespace
