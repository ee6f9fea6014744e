// The demo program, headless: its dialog drawn with the test font must
// match the checked-in picture. ZW_REGENERATE_EXPECTED=1 writes a new one.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

bool read_png(const std::filesystem::path& file, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Windemo, HeadlessDialogMatchesTheExpectedPicture) {
    auto dump =
        std::filesystem::temp_directory_path() / ("windemo_" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(run({WINDEMO_PROGRAM, "--test-font", "--dump", dump.string()}), 0);
    const char* regenerate = std::getenv("ZW_REGENERATE_EXPECTED");
    if (regenerate && std::string(regenerate) == "1") {
        std::filesystem::copy_file(dump, WINDEMO_EXPECTED,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "expected picture written to " << WINDEMO_EXPECTED;
    }
    Picture got, expected;
    ASSERT_TRUE(read_png(dump, got));
    ASSERT_TRUE(read_png(WINDEMO_EXPECTED, expected))
        << "no expected picture: run with ZW_REGENERATE_EXPECTED=1";
    std::filesystem::remove(dump);
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    int different = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * got.width + x) * 4;
            if (std::equal(&got.rgba[i], &got.rgba[i + 3], &expected.rgba[i])) continue;
            if (different++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    EXPECT_EQ(different, 0) << "first difference at " << first_x << "," << first_y;
}

} // namespace

#include "../windemo_ids.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace {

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
