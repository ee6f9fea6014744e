// The viewer's print button through the real program: the print options
// dialog answered OK on the page printer, then the radiograph's page in
// the installation's PDF folder, looked at from outside (pdfinfo,
// pdfimages, pdftotext, pdftoppm), with and without its drawings; and
// button 114 pressed while the right button is held: the viewer's client
// area saved as a BMP, compared with the viewer's own dump.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include <filesystem>
#include <optional>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "command_output.h"
#include "support/test_files.h"
#include "viewer_case.h"
#include "zw/picture_test.h"

namespace {

using namespace viewer_e2e;
using test_support::command_output;
namespace fs = std::filesystem;

class ViewerPrint : public ViewerCase {
  protected:
    fs::path pdf_folder(const ProgramCase& c) { return c.root() / "drive_c" / "ZENLA" / "PDF"; }
    void press(const ProgramCase& c, int id) {
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(command_bar(c)), "-c", std::to_string(id), "click"}, &said), 0)
            << said;
        ASSERT_TRUE(idle(c));
    }
    // Whether the job's file appears (the spooler writes it after the job).
    static bool appears(const fs::path& pdf) {
        for (int tries = 0; tries < 300 && !fs::exists(pdf); ++tries) usleep(100000);
        return fs::exists(pdf);
    }
    // pdfinfo's answer once the job's file is whole (it names its pages).
    std::string finished_pdf_info(const fs::path& pdf) {
        std::string info;
        for (int tries = 0; tries < 200; ++tries) {
            info = command_output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
            if (info.find("Pages:") != std::string::npos) break;
            usleep(100000); // the spooler finishing the file
        }
        return info;
    }
    // The word `n` of the first image row of "pdfimages -list".
    static std::string words_of_image_row(const std::string& list, int n) {
        const auto rule = list.find("---");
        if (rule == std::string::npos) return {};
        std::istringstream row(list.substr(list.find('\n', rule) + 1));
        std::string word;
        for (int i = 0; i <= n && row >> word; ++i) {}
        return word;
    }
    // A printed page drawn at 72 dpi in grey: where the radiograph lies (the
    // rows and columns holding many pixels of a dark grey) and the greys at
    // the middle of its top-left quarter and of its bottom-right one.
    struct DrawnPage {
        int width = 0, height = 0;
        int left = 0, right = -1, top = 0, bottom = -1;
        int bright = -1, dark = -1;
    };
    static DrawnPage draw_page(const ProgramCase& c, const fs::path& pdf) {
        DrawnPage page;
        const fs::path drawn = c.root() / ("page_" + pdf.stem().string());
        if (std::system(("pdftoppm -r 72 -gray -singlefile '" + pdf.string() + "' '" + drawn.string() + "'").c_str()))
            return page;
        std::ifstream in(drawn.string() + ".pgm", std::ios::binary);
        std::string magic;
        int max = 0;
        in >> magic >> page.width >> page.height >> max;
        in.get();
        const std::vector<unsigned char> grey{std::istreambuf_iterator<char>(in), {}};
        if (magic != "P5" || grey.size() != static_cast<std::size_t>(page.width) * page.height) return page;
        auto at = [&](int x, int y) { return int{grey[static_cast<std::size_t>(y) * page.width + x]}; };
        auto darkish = [&](int x, int y) { return at(x, y) >= 10 && at(x, y) <= 80; };
        page.left = page.width;
        page.top = page.height;
        for (int y = 0; y < page.height; ++y) {
            int n = 0;
            for (int x = 0; x < page.width; ++x) n += darkish(x, y);
            if (n < 20) continue;
            page.top = std::min(page.top, y);
            page.bottom = std::max(page.bottom, y);
            for (int x = 0; x < page.width; ++x)
                if (darkish(x, y)) page.left = std::min(page.left, x), page.right = std::max(page.right, x);
        }
        if (page.left >= page.right) return page;
        const int w = page.right - page.left, h = page.bottom - page.top;
        page.bright = at(page.left + w / 4, page.top + h / 4);
        page.dark = at(page.left + 3 * w / 4, page.top + 3 * h / 4);
        return page;
    }
    bool options_dialog_answered(const ProgramCase& c, const std::string& answer) {
        for (const auto& box : c.shown())
            if (box.kind == "Dialog" && box.name == "#772" && box.answer == answer) return true;
        return false;
    }
};

TEST_P(ViewerPrint, ThePrintButtonPrintsTheSingleRadiographThroughTheOptionsDialog) {
    ProgramCase c("viewer_print_" + std::to_string(GetParam()));
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NE(command_bar(c), 0u) << "the command bar";
    // The options dialog left up: its picture, then OK pressed.
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    std::optional<zw::control::WindowInfo> dialog;
    for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
        if (w.parent == 0 && w.visible && w.class_name == "#32770" && w.text == "Print") dialog = w;
    ASSERT_TRUE(dialog) << "the print options dialog";
    const std::string name = "viewer_print_options_" + std::to_string(GetParam());
    const auto got = zw::test::picture_dump_path(name);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(dialog->handle), "dump", got.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")));
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(dialog->handle), "-c", "1", "click"}, &said), 0) << said;
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(options_dialog_answered(c, "2")) << "the print options dialog, OK on the page printer";

    const fs::path pdf = pdf_folder(c) / "RAD_001.pdf";
    ASSERT_TRUE(appears(pdf)) << pdf;
    const std::string info = finished_pdf_info(pdf);
    EXPECT_NE(info.find("Title:           RAD:001\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // One image: the page's raster at 600 dpi, in grey.
    const std::string images = command_output("pdfimages -list '" + pdf.string() + "'");
    EXPECT_EQ(words_of_image_row(images, 5), "gray") << images;
    EXPECT_EQ(words_of_image_row(images, 12), "600") << images;
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    for (const char* expected : {"ROAD Anne", "05/17/2024 - 3", "Lin."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // The page drawn at 72 dpi: the radiograph centred across the page in
    // the default box, its bright quarter and its dark rest through the
    // identity table.
    const DrawnPage page = draw_page(c, pdf);
    ASSERT_LT(page.left, page.right) << "the radiograph on the page";
    EXPECT_NEAR(page.left, page.width - 1 - page.right, 3) << "centred across the page";
    EXPECT_NEAR(page.right - page.left + 1, 680 * 72 / 254, 3) << "the default box, 68 mm";
    EXPECT_NEAR(page.bright, kBright, 12) << "the bright quarter";
    EXPECT_NEAR(page.dark, kDark, 12) << "the dark rest";
    end(c);
}

TEST_P(ViewerPrint, ACancelledOptionsDialogPrintsNothing) {
    ProgramCase c("viewer_print_cancel_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #772 IDCANCEL\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    EXPECT_TRUE(options_dialog_answered(c, "0")) << "the print options dialog, Cancel";
    EXPECT_FALSE(fs::exists(pdf_folder(c) / "RAD_001.pdf"));
    const auto viewer = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(viewer);
    end(c);
}

// A contrast change in the tools palette (a page of its bar 128) reaches
// the printed page: the caption's adjustments and the greys through the
// new table, both drawn towards the middle.
TEST_P(ViewerPrint, AContrastChangePrintsThroughTheNewTable) {
    ProgramCase c("viewer_print_contrast_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #772 IDOK\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane);
    const std::uint32_t palette = tools_palette(c, pane->parent, 128);
    ASSERT_NE(palette, 0u) << "the tools palette";
    std::optional<zw::control::WindowInfo> bar;
    for (const auto& w : windows_of(c).value_or(std::vector<zw::control::WindowInfo>{}))
        if (w.parent == palette && w.id == 128) bar = w;
    ASSERT_TRUE(bar);
    // A page towards the bar's far end, short of its arrow.
    const int bar_width = bar->right - bar->left, bar_height = bar->bottom - bar->top;
    const bool across = bar_width > bar_height;
    const int x = across ? bar_width - 24 : bar_width / 2, y = across ? bar_height / 2 : bar_height - 24;
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(palette), "-c", "128", "click", std::to_string(x), std::to_string(y)},
                       &said),
              0)
        << said;
    ASSERT_TRUE(idle(c));
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    EXPECT_TRUE(options_dialog_answered(c, "2"));
    const fs::path pdf = pdf_folder(c) / "RAD_001.pdf";
    ASSERT_TRUE(appears(pdf)) << pdf;
    finished_pdf_info(pdf);
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(text.find("C-10 L0"), std::string::npos) << text;
    const DrawnPage page = draw_page(c, pdf);
    ASSERT_LT(page.left, page.right) << "the radiograph on the page";
    EXPECT_LT(page.bright, kBright - 5) << "the bright quarter darker";
    EXPECT_GT(page.dark, kDark + 5) << "the dark rest lighter";
    end(c);
}

// The comparison mode prints its two radiographs side by side on one page,
// under the title of the left one.
TEST_P(ViewerPrint, TheComparisonPrintsBothPanes) {
    ProgramCase c("viewer_print_pair_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #772 IDOK\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(press(c, 108));
    ASSERT_NO_FATAL_FAILURE(expose(c, xray_folder(c) / "002.TIF", 190));
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    EXPECT_TRUE(options_dialog_answered(c, "2"));

    const fs::path pdf = pdf_folder(c) / "RAD_002.pdf";
    ASSERT_TRUE(appears(pdf)) << pdf;
    const std::string info = finished_pdf_info(pdf);
    EXPECT_NE(info.find("Title:           RAD:002\n"), std::string::npos) << info;
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    std::size_t captions = 0;
    for (std::size_t at = text.find("05/17/2024 - 3"); at != std::string::npos;
         at = text.find("05/17/2024 - 3", at + 1))
        ++captions;
    EXPECT_EQ(captions, 2u) << "a caption under each image:\n" << text;
    end(c);
}

// Where the red pixels of a picture lie, as fractions of a rectangle of it.
struct Fractions {
    double left = 0, top = 0, right = 0, bottom = 0;
    int count = 0;
};

bool is_red(const std::uint8_t* p) {
    return p[0] > 180 && p[1] < 90 && p[2] < 90;
}

Fractions red_within(const radfiles::test::Decoded& d, int left, int top, int right, int bottom) {
    Fractions f;
    int l = right, t = bottom, r = left, b = top;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!is_red(&d.pixels[(static_cast<std::size_t>(y) * d.width + x) * 3])) continue;
            ++f.count;
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
        }
    const double w = right - left, h = bottom - top;
    f = {(l - left) / w, (t - top) / h, (r - left) / w, (b - top) / h, f.count};
    return f;
}

// The printed image's rectangle on a page raster: the rows and columns
// that are mostly the test image's five greys (the captions' lines, thinned
// by the rendering, give other greys).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Box image_box(const radfiles::test::Decoded& d) {
    auto greyish = [&](int x, int y) {
        const std::uint8_t* p = &d.pixels[(static_cast<std::size_t>(y) * d.width + x) * 3];
        return p[0] == p[1] && p[1] == p[2] && p[0] >= 60 && p[0] <= 180 && p[0] % 30 == 0;
    };
    Box box{int(d.width), int(d.height), 0, 0};
    for (int y = 0; y < int(d.height); ++y) {
        int n = 0;
        for (int x = 0; x < int(d.width); ++x) n += greyish(x, y);
        if (n > int(d.width) / 8) box.top = std::min(box.top, y), box.bottom = y + 1;
    }
    for (int x = 0; x < int(d.width); ++x) {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y) n += greyish(x, y);
        if (n > (box.bottom - box.top) / 2) box.left = std::min(box.left, x), box.right = x + 1;
    }
    return box;
}

// A radiograph whose file holds drawings made with the annotation palette,
// printed with box 118 checked: the page shows the red stroke over the
// image where the pane shows it, scaled to the printed size; printed again
// without 118, none.
TEST_P(ViewerPrint, DrawingsSavedInTheFilePrintOverTheImageWithBox118) {
    ProgramCase c("viewer_print_drawings_" + std::to_string(GetParam()));
    prepare(c);
    set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    set_setting(c, "XrayDessin", "Position", "0, 900, 10, 1020, 300");
    write_grey_bmp(c.root() / "drive_c" / "marked.bmp", 640, 480, [](int x, int y) {
        return static_cast<std::uint8_t>(60 + ((x / 40 * 7 + y / 40 * 3) % 5) * 30); // 60, 90 ... 180
    });
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    close_tooth_browser(c);
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer came up";
    auto send = [&](const std::vector<std::string>& args) {
        std::string said;
        EXPECT_EQ(c.zwsend(args, &said), 0) << said;
        EXPECT_TRUE(c.idle());
    };
    auto child = [&](std::uint32_t parent, int id) -> std::optional<zw::control::WindowInfo> {
        if (const auto windows = windows_of(c))
            for (const auto& w : *windows)
                if (w.parent == parent && w.id == id) return w;
        return std::nullopt;
    };
    const std::uint32_t tools = tools_palette(c, pane->parent, 322);
    ASSERT_NE(tools, 0u) << "the tools palette";
    send({"-w", std::to_string(tools), "-c", "322", "click"});
    std::uint32_t drawing = 0;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == "Drawing") drawing = w.handle;
    ASSERT_NE(drawing, 0u) << "the annotation palette";
    const auto colours = child(drawing, 102);
    ASSERT_TRUE(colours) << "its colours";
    send({"-w", std::to_string(colours->handle), "click", std::to_string((colours->right - colours->left) * 7 / 8),
          "4"}); // red
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    send({"-w", std::to_string(pane->handle), "drag", std::to_string(w / 4), std::to_string(h / 4),
          std::to_string(w / 2), std::to_string(h / 3)});
    send({"-w", std::to_string(drawing), "-c", "8", "click"}); // saved into the file

    radfiles::test::Decoded shown;
    const auto dumped = zw::test::picture_dump_path("viewer_print_drawings_pane");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(pane->handle), "dump", dumped.string()}), 0);
    ASSERT_TRUE(radfiles::test::pil_decode(dumped, shown));
    if (const char* keep = std::getenv("ZW_KEEP_PRINTED_PAGES"))
        fs::copy_file(dumped, fs::path(keep) / "pane.png", fs::copy_options::overwrite_existing);
    fs::remove(dumped);
    const Fractions on_screen = red_within(shown, 0, 0, int(shown.width), int(shown.height));
    ASSERT_GT(on_screen.count, 0) << "the stroke shows on the pane";

    auto print = [&](const char* box118, const fs::path& pdf, radfiles::test::Decoded* page) {
        c.answer(std::string("dialog #772 118=") + box118 + " IDOK\n");
        press(c, 116);
        ASSERT_TRUE(appears(pdf)) << pdf;
        ASSERT_NE(finished_pdf_info(pdf).find("Pages:"), std::string::npos);
        const fs::path png = pdf.parent_path() / "page";
        command_output("pdftoppm -r 150 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'");
        ASSERT_TRUE(radfiles::test::pil_decode(png.string() + ".png", *page));
        if (const char* keep = std::getenv("ZW_KEEP_PRINTED_PAGES"))
            fs::copy_file(png.string() + ".png", fs::path(keep) / (pdf.stem().string() + ".png"),
                          fs::copy_options::overwrite_existing);
        fs::remove(png.string() + ".png");
    };
    radfiles::test::Decoded page;
    ASSERT_NO_FATAL_FAILURE(print("1", pdf_folder(c) / "RAD_001.pdf", &page));
    const Box image = image_box(page);
    ASSERT_GT(image.right - image.left, 100) << "the printed image";
    const Fractions printed = red_within(page, image.left, image.top, image.right, image.bottom);
    ASSERT_GT(printed.count, 0) << "the stroke printed over the image";
    // The pane's frame and the pens' widths move edges by a pixel or two.
    EXPECT_NEAR(printed.left, on_screen.left, 0.02);
    EXPECT_NEAR(printed.top, on_screen.top, 0.02);
    EXPECT_NEAR(printed.right, on_screen.right, 0.02);
    EXPECT_NEAR(printed.bottom, on_screen.bottom, 0.02);
    EXPECT_EQ(red_within(page, 0, 0, int(page.width), int(page.height)).count, printed.count)
        << "nothing red outside the image";

    radfiles::test::Decoded plain;
    ASSERT_NO_FATAL_FAILURE(print("0", pdf_folder(c) / "RAD_001 (2).pdf", &plain));
    EXPECT_EQ(red_within(plain, 0, 0, int(plain.width), int(plain.height)).count, 0) << "box 118 unchecked";
    end(c);
}

// A picture as RGB rows, from a PPM that netpbm makes of a BMP or a PNG.
struct Rgb {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;
};
Rgb read_as_ppm(const std::string& converter, const fs::path& file) {
    const fs::path ppm = file.string() + ".ppm";
    if (std::system((converter + " '" + file.string() + "' > '" + ppm.string() + "' 2>/dev/null").c_str()) != 0)
        return {};
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int max = 0;
    Rgb out;
    in >> magic >> out.width >> out.height >> max;
    in.get();
    if (magic != "P6" || max != 255) return {};
    out.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (out.bytes.size() != static_cast<std::size_t>(out.width) * out.height * 3) return {};
    return out;
}
// Where `part` lies in `whole`, pixel for pixel; nothing when nowhere.
std::optional<std::pair<int, int>> found_in(const Rgb& part, const Rgb& whole) {
    for (int dy = 0; dy + part.height <= whole.height; ++dy)
        for (int dx = 0; dx + part.width <= whole.width; ++dx) {
            bool same = true;
            for (int y = 0; same && y < part.height; ++y)
                same = std::equal(part.bytes.begin() + y * part.width * 3, part.bytes.begin() + (y + 1) * part.width * 3,
                                  whole.bytes.begin() + ((dy + y) * whole.width + dx) * 3);
            if (same) return std::pair(dx, dy);
        }
    return std::nullopt;
}

// 114 with the right button held: the save dialog's name takes ".bmp" in
// place of its extension, and the file holds the viewer's client area as
// the screen shows it.
TEST_P(ViewerPrint, TheRightPressOn114SavesTheViewerAsABitmap) {
    ProgramCase c("viewer_snapshot_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("common GetSaveFileName IDOK \"C:\\\\snap.jpg\"\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane);
    const std::string bar = std::to_string(command_bar(c));
    std::string said;
    // The viewer as its program draws it, just before the press.
    const fs::path dump = c.root() / "viewer_dump.png";
    ASSERT_EQ(c.zwsend({"-w", std::to_string(pane->parent), "dump", dump.string()}, &said), 0) << said;
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"-w", bar, "-c", "114", "press", "right"}, &said), 0) << said;
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"-w", bar, "-c", "114", "release", "right"}, &said), 0) << said;
    ASSERT_TRUE(idle(c));
    const fs::path bmp = c.root() / "drive_c" / "snap.bmp";
    std::string log;
    for (const auto& box : c.shown()) log += box.kind + " " + box.name + " " + box.answer + " " + box.text + "\n";
    ASSERT_TRUE(fs::exists(bmp)) << "saved under the name with .bmp; shown:\n" << log;
    EXPECT_FALSE(fs::exists(c.root() / "drive_c" / "snap.jpg"));
    const Rgb saved = read_as_ppm("bmptopnm", bmp);
    const Rgb shown = read_as_ppm("pngtopnm", dump);
    ASSERT_GT(saved.width, 0) << "the BMP read back";
    ASSERT_GT(shown.width, 0);
    EXPECT_LE(saved.width, shown.width);
    EXPECT_TRUE(found_in(saved, shown)) << "the client area of the viewer's dump, pixel for pixel";
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewerPrint, ::testing::Values(8, 32), depth_name);

} // namespace
