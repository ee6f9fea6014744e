// The gallery of the controls, headless: its picture under the test font
// must match the checked-in one (ZW_REGENERATE_EXPECTED=1 writes a new
// one), and its buttons open the common dialogs.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gallery_ids.h"
#include "win/modules.h"
#include "win/standard_controls.h"
#include "zw/gdi_surface.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

extern char** environ;

// The gallery's dialog procedure (gallery.cpp, compiled in).
int run_gallery(HINSTANCE instance, const std::string& command_line, int show);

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

TEST(Gallery, HeadlessPictureMatchesTheExpectedOne) {
    auto dump = std::filesystem::temp_directory_path() / ("gallery_" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(run({WINDEMO_PROGRAM, "--test-font", "--gallery", "--dump", dump.string()}), 0);
    const char* regenerate = std::getenv("ZW_REGENERATE_EXPECTED");
    if (regenerate && std::string(regenerate) == "1") {
        std::filesystem::copy_file(dump, GALLERY_EXPECTED, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "expected picture written to " << GALLERY_EXPECTED;
    }
    Picture got, expected;
    ASSERT_TRUE(read_png(dump, got));
    ASSERT_TRUE(read_png(GALLERY_EXPECTED, expected)) << "no expected picture: run with ZW_REGENERATE_EXPECTED=1";
    std::filesystem::remove(dump);
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    int different = 0;
    for (std::size_t i = 0; i + 3 < got.rgba.size(); i += 4)
        if (!std::equal(&got.rgba[i], &got.rgba[i + 3], &expected.rgba[i])) ++different;
    EXPECT_EQ(different, 0);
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
