// A radiograph with drawings printed on the PDF printer: the page's raster
// (pdftoppm) holds every kind of drawing over the image where the mapping
// puts it, upright and turned a quarter (implants then absent), none with
// box 118 unchecked; and a picture of the printed image at 100 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "annotation_objects.h"
#include "drawing_blocks.h"
#include "pane_fixture.h"
#include "print_fixture.h"
#include "print_image.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"

using namespace print_test;
using namespace drawing_test;

namespace {

// The colours differ pairwise by far more than close_to allows (red to orange is 128, blue to navy
// 127), so a probe can't mistake one drawing for another.
constexpr COLORREF kRed = RGB(255, 0, 0), kLime = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kFuchsia = RGB(255, 0, 255), kNavy = RGB(0, 0, 128), kAqua = RGB(0, 255, 255),
                   kOrange = RGB(255, 128, 0), kWhite = RGB(255, 255, 255);

// Sums the three channel differences and accepts less than 60, which absorbs the renderer's edge
// blending: (235, 20, 15) against pure red gives 20 + 20 + 15 = 55 and passes, while 60 fails.
bool close_to(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b)) <
           60;
}

// Searches the square of side 2 * radius + 1 around p, 49 pixels for radius 3. Points outside the
// raster are skipped, so a p far off the page gives false rather than a bad read.
bool near_in(const printing_test::Raster& raster, POINT p, COLORREF colour, int radius) {
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < raster.width && y < raster.height && close_to(raster.at(x, y), colour))
                return true;
    return false;
}

class PrintedDrawingsPdf : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        CreateSharedGdiObjects(MainWindows.main);
        choose_rvg_printer("Laser", 300);
    }
    // print() leaves its flag in the global Context, so it is cleared here. The rest undoes SetUp
    // in reverse, with the base class last.
    void TearDown() override {
        Context->printAnnotations = 0;
        DeleteSharedGdiObjects();
        PrintTest::TearDown();
    }
    // Prints a 200 x 160 radiograph shown under `code` with one drawing of
    // each kind; the PDF and the rectangle the image filled.
    std::filesystem::path print(int code, int flag, RECT* image_rect) {
        // The folder is emptied first because a test calls print() several times, and the count
        // below expects this call's PDF alone.
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(printing_test::out_folder(), ec))
            std::filesystem::remove_all(entry.path(), ec);
        // Coordinates are pixels of the stored 200 x 160 image, whatever the code; the tests turn
        // their probe points through oriented() to follow them.
        HGLOBAL records = record_with(W, H, code,
                                      list_of({
                                          stroke({{20, 20}, {60, 20}, {60, 50}}, 3, kRed),
                                          box(annotation::kLine, 80, 20, 140, 20, 3, kLime),
                                          box(annotation::kRectangle, 20, 80, 70, 130, 3, kBlue),
                                          box(annotation::kEllipse, 90, 80, 140, 130, 3, kFuchsia),
                                          text(100, 60, "Ab", kNavy),
                                          symbol(232, 110, 130, 30, 10, kAqua),
                                          implant(150, 70, 20, 40, kOrange, {quad(0, 0, 10, 20)}, 1),
                                      }));
        Context->printAnnotations = flag;
        const RadioInfo r = viewer_test::read_record(records, 0);
        const PrintedRecord record{records, 0};
        *image_rect = RECT{300, 400, 1100, 1040};
        // The rectangle is 800 x 640, four times the image. PrintImage changes it to what the
        // image really filled, below the captions, so callers must map points with the returned
        // values.
        EXPECT_EQ(PrintImage(HGLOBAL(r.working_image), nullptr, image_rect, PackAdjustments(0, 0, 100), 0,
                             "RAD:drawn", "Dupont", nullptr, nullptr, nullptr, nullptr, &record),
                  0);
        free_record(records);
        const auto pdfs = printing_test::pdfs_in(printing_test::out_folder());
        // An EXPECT, since gtest's ASSERT macros need a function returning void. On failure an
        // empty path goes back, which callers must test before rendering.
        EXPECT_EQ(pdfs.size(), 1u);
        // Code and flag go into the copy's name, as in drawings_4_1.pdf, so the cases of one run
        // don't overwrite each other.
        if (const char* keep = std::getenv("ZW_KEEP_PRINTED_PAGES"); keep && !pdfs.empty())
            std::filesystem::copy_file(pdfs[0],
                                       std::filesystem::path(keep) / ("drawings_" + std::to_string(code) + "_" +
                                                                      std::to_string(flag) + ".pdf"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        return pdfs.empty() ? std::filesystem::path() : pdfs[0];
    }
    static constexpr int W = 200, H = 160;
    static constexpr int kMargin = 50; // the printable area's offset at 300 dpi
};

TEST_F(PrintedDrawingsPdf, TheRasterShowsTheDrawingsWhereTheMappingPutsThem) {
    struct Probe {
        POINT stored;
        COLORREF colour;
        const char* what;
    };
    // Each point lies on an outline: (40, 20) halfway along the stroke's first segment, (115, 80)
    // at the top of the ellipse spanning 90 to 140. The implant's point is half its 10 x 20 quad
    // left of and above (150, 70).
    const Probe probes[] = {
        {{40, 20}, kRed, "stroke"},         {{110, 20}, kLime, "line"},
        {{45, 80}, kBlue, "rectangle"},     {{115, 80}, kFuchsia, "ellipse"},
        {{145, 60}, kOrange, "implant"},
    };
    struct Case {
        int code, flag;
    };
    for (const Case c : {Case{0, 1}, Case{4, 1}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", box 118 " << c.flag);
        RECT image{};
        const auto pdf = print(c.code, c.flag, &image);
        ASSERT_FALSE(pdf.empty());
        EXPECT_GT(image.top, 400) << "below the captions";
        const auto raster = printing_test::render_page(pdf, 1, 300);
        // Takes a stored point through the orientation, then into the printed rectangle, then adds
        // the margin, because the raster covers the whole paper while the rectangle counts from
        // the printable area. Rendering at the printer's 300 dpi makes one device pixel one raster
        // pixel.
        auto on_page = [&](POINT stored) {
            const POINT p = printed(image, W, H, oriented(c.code, W, H, stored));
            return POINT{p.x + kMargin, p.y + kMargin};
        };
        for (const Probe& p : probes) {
            // With flag 0 nothing may be found; with code 4 every drawing but the orange implant
            // must be.
            const bool expected = c.flag && (p.colour != kOrange || c.code == 0);
            EXPECT_EQ(near_in(raster, on_page(p.stored), p.colour, 3), expected) << p.what;
        }
        const POINT t = on_page({100, 60});
        // One pixel inside the text's corner lies its white background; without drawings the grey
        // image shows there instead.
        EXPECT_EQ(close_to(raster.at(t.x + 1, t.y + 1), kWhite), c.flag == 1) << "the text's white";
        // The image itself, away from every drawing.
        const POINT plain = on_page({10, 150});
        EXPECT_TRUE(close_to(raster.at(plain.x, plain.y), RGB(96, 96, 96)));
    }
}

TEST_F(PrintedDrawingsPdf, PicturesOfThePrintedImageUprightAndTurned) {
    for (int code : {0, 4}) {
        SCOPED_TRACE(code);
        RECT image{};
        const auto pdf = print(code, 1, &image);
        ASSERT_FALSE(pdf.empty());
        // 100 dpi: a third of the device pixels; the image with 8 pixels around.
        const auto raster = printing_test::render_page(pdf, 1, 100);
        // Whole-number division, as in (300 + 50) / 3 - 8 = 108 for a left edge of 300. The stored
        // pictures depend on this rounding and on the border of 8.
        const int left = (image.left + kMargin) / 3 - 8, top = (image.top + kMargin) / 3 - 8;
        const int width = (image.right - image.left) / 3 + 16, height = (image.bottom - image.top) / 3 + 16;
        zw::gdi::Surface picture(width, height, 32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = raster.at(left + x, top + y);
                std::uint8_t* p = picture.row(y) + 4 * x;
                // A 32-bit row holds blue, green, red and an unused byte, the reverse of
                // COLORREF's order.
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
                p[3] = 0;
            }
        const std::string name = "printed_drawings_code" + std::to_string(code) + ".png";
        const auto got = zw::test::picture_dump_path(name);
        // The comparison reads this file back, so a failed write ends the test here.
        ASSERT_TRUE(zw::gdi::write_png(picture, got));
        EXPECT_TRUE(zw::test::picture_matches(got, std::string(ZW_PRINTING_TEST_DIR) + "/expected/" + name));
    }
}

} // namespace
