// The free layout window through the real program: radiography mode, the
// command bar's button 115, a template of two tiles designed by clicks and
// saved, a patient layout made from it, two exposures of the sensor
// simulator landing in tiles 1 and 2 and the layout saved; after "/END" and
// a new start the window opens on that layout with both images; tile 1's
// radiograph dragged from the image list onto tile 2 shows there and is
// saved with the layout, which then prints to the PDF printer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command_output.h"
#include "support/test_files.h"
#include "viewer_case.h"

namespace {

using namespace viewer_e2e;
using test_support::command_output;
namespace fs = std::filesystem;

class FreeLayoutRoad : public ViewerCase {
  protected:
    // The free layout window: the parent of its tile area (control 143).
    static std::uint32_t layout_window(const ProgramCase& c) {
        if (const auto area = find_window(c, "STATIC", 143)) return area->parent;
        if (const auto area = find_window(c, "Static", 143)) return area->parent;
        return 0;
    }
    static void post(const ProgramCase& c, std::uint32_t window, int command) {
        ASSERT_EQ(c.zwsend({"-w", std::to_string(window), "post", "WM_COMMAND", std::to_string(command)}), 0);
        ASSERT_TRUE(idle(c));
    }
    static void click(const ProgramCase& c, std::uint32_t window, int control, int x = -1, int y = -1) {
        std::vector<std::string> words{"-w", std::to_string(window), "-c", std::to_string(control), "click"};
        if (x >= 0) {
            words.push_back(std::to_string(x));
            words.push_back(std::to_string(y));
        }
        std::string said;
        ASSERT_EQ(c.zwsend(words, &said), 0) << said;
        ASSERT_TRUE(idle(c));
    }
    // One exposure of the simulator, waited for until its file is there.
    static void expose_into_layout(const ProgramCase& c, const fs::path& file) {
        std::string answer;
        for (int tries = 0; tries < 100 && answer != "1\n"; ++tries) {
            ASSERT_EQ(c.zwsend({"settext", "ZwSensorSimClass", "sim expose"}, &answer), 0);
            if (answer != "1\n") usleep(50000);
        }
        ASSERT_EQ(answer, "1\n") << "the simulator took the exposure";
        for (int tries = 0; tries < 200 && !fs::exists(file); ++tries) usleep(50000);
        ASSERT_TRUE(fs::exists(file));
        ASSERT_TRUE(idle(c));
    }
    static std::optional<fs::path> find_file(const fs::path& root, const std::string& name) {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.path().filename() == name) return e.path();
        return std::nullopt;
    }
    // The stored file numbers of a layout file's first tiles.
    static std::vector<int> tile_numbers(const fs::path& file, int count) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<int> out;
        for (int i = 0; i < count && bytes.size() >= 2860; ++i) {
            std::uint16_t n = 0;
            std::memcpy(&n, bytes.data() + 306 + 45 * i + 9, 2);
            out.push_back(n);
        }
        return out;
    }
    int tiles_shown(const ProgramCase& c, std::uint32_t window) {
        int n = 0;
        for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
            n += w.parent == window && w.class_name == "Cliche" && w.visible;
        return n;
    }
    // The window's visible tiles from left to right, and its image list.
    static std::vector<zw::control::WindowInfo> tiles_of(const ProgramCase& c, std::uint32_t window) {
        std::vector<zw::control::WindowInfo> tiles;
        for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
            if (w.parent == window && w.class_name == "Cliche" && w.visible) tiles.push_back(w);
        std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
        return tiles;
    }
    static std::optional<zw::control::WindowInfo> image_list(const ProgramCase& c, std::uint32_t window) {
        for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
            if (w.parent == window && w.id == 200 && w.visible) return w;
        return std::nullopt;
    }
    // A tile as the program draws it, below the band of its number.
    static radfiles::test::Decoded tile_picture(const ProgramCase& c, std::uint32_t tile, const std::string& name) {
        const fs::path file = c.root() / (name + ".png");
        radfiles::test::Decoded picture;
        EXPECT_EQ(c.zwsend({"-w", std::to_string(tile), "dump", file.string()}), 0);
        EXPECT_TRUE(radfiles::test::pil_decode(file, picture)) << file;
        constexpr unsigned kNumberBand = 16;
        const std::size_t row = std::size_t(picture.width) * (picture.mode == "RGB" ? 3 : 1);
        if (picture.height <= kNumberBand) return {};
        picture.pixels.erase(picture.pixels.begin(), picture.pixels.begin() + std::ptrdiff_t(row * kNumberBand));
        picture.height -= kNumberBand;
        return picture;
    }
};

TEST_P(FreeLayoutRoad, ATemplateByClicksAPatientLayoutTwoExposuresARestartAndAPrint) {
    ProgramCase c("free_layout_road_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #1002 IDCANCEL\n"); // the templates offered: none yet
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    ASSERT_NO_FATAL_FAILURE(click(c, bar, 115));
    const std::uint32_t window = layout_window(c);
    ASSERT_NE(window, 0u) << "the free layout window";

    // Template mode: two landscape tiles placed by clicks, kept and saved.
    ASSERT_NO_FATAL_FAILURE(post(c, window, 170));
    c.answer("dialog #1001 201=Road 202=2 IDOK\ndialog #1016 IDOK\ndialog #1002 IDCANCEL\n");
    ASSERT_NO_FATAL_FAILURE(post(c, window, 130));
    // Landscape checked as its click would (the tool windows may stand over
    // the window's buttons), then told to the window.
    std::uint32_t landscape = 0;
    for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
        if (w.parent == window && w.id == 140) landscape = w.handle;
    ASSERT_NE(landscape, 0u);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(landscape), "post", "241", "1"}), 0); // BM_SETCHECK
    ASSERT_NO_FATAL_FAILURE(post(c, window, 140));
    ASSERT_NO_FATAL_FAILURE(click(c, window, 143, 30, 30));
    ASSERT_NO_FATAL_FAILURE(click(c, window, 143, 200, 30));
    const auto saved_template = find_file(c.root(), "001std.sta");
    ASSERT_TRUE(saved_template) << "the template saved";
    EXPECT_EQ(tiles_shown(c, window), 2);

    // Patient mode: a layout from the template, tile 1 (the first) selected.
    ASSERT_NO_FATAL_FAILURE(post(c, window, 171));
    c.answer("dialog #1002 21\n");
    ASSERT_NO_FATAL_FAILURE(post(c, window, 135));
    const fs::path folder = xray_folder(c);
    ASSERT_NO_FATAL_FAILURE(expose_into_layout(c, folder / "002.TIF"));
    {
        const auto pane = find_window(c, "XPANEIMG", 200);
        EXPECT_FALSE(pane && pane->visible) << "the layout takes the image, not the viewer";
        EXPECT_EQ(layout_window(c), window) << "the window stays";
    }
    ASSERT_NO_FATAL_FAILURE(expose_into_layout(c, folder / "003.TIF"));
    c.answer("dialog #1003 IDCANCEL\n");
    ASSERT_NO_FATAL_FAILURE(post(c, window, 134));
    const fs::path layout = folder / "STATUSP" / "001pat.sta";
    ASSERT_TRUE(fs::exists(layout));
    EXPECT_EQ(tile_numbers(layout, 2), (std::vector<int>{2, 3}));
    end(c);

    // A new start: the window opens on the saved layout with both images.
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_TRUE(open_tooth_radiograph(c));
    const std::uint32_t bar_again = command_bar(c);
    ASSERT_NE(bar_again, 0u);
    ASSERT_NO_FATAL_FAILURE(click(c, bar_again, 115));
    const std::uint32_t again = layout_window(c);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(tiles_shown(c, again), 2);
    std::string title;
    for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
        if (w.handle == again) title = w.text;
    EXPECT_NE(title.find("[ROAD"), std::string::npos) << title;

    // Tile 1 selected shows its radiograph in the image list; that item
    // dragged onto tile 2 (past the drag threshold on the way) shows there
    // as in tile 1, and the saved layout holds it in both tiles.
    const auto tiles = tiles_of(c, again);
    ASSERT_EQ(tiles.size(), 2u);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(tiles[0].handle), "click"}), 0);
    ASSERT_TRUE(idle(c));
    const auto list = image_list(c, again);
    ASSERT_TRUE(list) << "the image list";
    const auto source = tile_picture(c, tiles[0].handle, "tile_1");
    ASSERT_FALSE(source.pixels.empty());
    const auto [darkest, lightest] = std::minmax_element(source.pixels.begin(), source.pixels.end());
    EXPECT_LT(*darkest + 64, *lightest) << "tile 1 shows an image";
    {
        const int cx = (list->right - list->left) / 2, cy = (list->bottom - list->top) / 2;
        const int tx = (tiles[1].left + tiles[1].right) / 2 - list->left;
        const int ty = (tiles[1].top + tiles[1].bottom) / 2 - list->top;
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(list->handle), "drag", std::to_string(cx), std::to_string(cy),
                            std::to_string(cx - 20), std::to_string(cy - 20), std::to_string(tx), std::to_string(ty)},
                           &said),
                  0)
            << said;
        ASSERT_TRUE(idle(c));
    }
    const auto dropped = tile_picture(c, tiles[1].handle, "tile_2");
    EXPECT_EQ(dropped.width, source.width);
    EXPECT_EQ(dropped.height, source.height);
    EXPECT_TRUE(dropped.pixels == source.pixels) << "tile 2 shows tile 1's radiograph";
    c.answer("dialog #1003 IDCANCEL\n");
    ASSERT_NO_FATAL_FAILURE(post(c, again, 134));
    EXPECT_EQ(tile_numbers(layout, 2), (std::vector<int>{2, 2}));

    // Printed to the PDF printer through the options dialog.
    c.answer("dialog #772 IDOK\n");
    ASSERT_NO_FATAL_FAILURE(post(c, again, 121));
    const fs::path pdf = c.root() / "drive_c" / "ZENLA" / "PDF" / "RAD_Status.pdf";
    for (int tries = 0; tries < 300 && !fs::exists(pdf); ++tries) usleep(100000);
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    std::string images;
    for (int tries = 0; tries < 100; ++tries) {
        images = command_output("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
        if (images.find("image") != std::string::npos && images.find("---") != std::string::npos) break;
        usleep(100000);
    }
    EXPECT_NE(images.find("gray"), std::string::npos) << images;
    const fs::path drawn = c.root() / "layout_page";
    EXPECT_EQ(std::system(("pdftoppm -r 36 -gray -singlefile '" + pdf.string() + "' '" + drawn.string() + "'").c_str()),
              0);
    EXPECT_TRUE(fs::exists(drawn.string() + ".pgm"));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, FreeLayoutRoad, ::testing::Values(32), depth_name);

} // namespace
