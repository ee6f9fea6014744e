// Documents printed through every device, checked with poppler and qpdf:
// page count and size, one lossless image of the printable area per page,
// the pixels where they were drawn, and the text layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "printing_test_support.h"
#include "win/mul_div.h"

using namespace printing_test;

namespace {

// Prints on a banding device the way banding code does: NEXTBAND starts
// each page, the page is drawn in every band, an empty band ends the page.
int print_banded_document(const char* device, const char* document, int pages, HGLOBAL settings) {
    auto* dm = settings ? static_cast<DEVMODEA*>(GlobalLock(settings)) : nullptr;
    HDC dc = CreateDC(nullptr, device, nullptr, dm);
    // The block is needed only while CreateDC reads it.
    if (settings) GlobalUnlock(settings);
    // Negative, so callers that expect a result above zero fail as they do for a print error.
    if (!dc) return -100;
    DOCINFOA info{sizeof(DOCINFOA), document, nullptr, nullptr, 0};
    int result = StartDoc(dc, &info);
    for (int page = 1; page <= pages && result > 0; ++page) {
        for (;;) {
            RECT band{};
            // An empty band leaves result positive, so the outer loop goes on to the next page. A
            // result of zero or less ends both loops and skips EndDoc, and is what the caller
            // gets.
            result = Escape(dc, NEXTBAND, 0, nullptr, &band);
            if (result <= 0 || IsRectEmpty(&band)) break;
            draw_test_page(dc, page);
        }
    }
    if (result > 0) result = EndDoc(dc);
    DeleteDC(dc);
    return result;
}

// Names a device and the way to print on it; banded selects NEXTBAND printing and sets a band
// height.
struct DeviceCase {
    const char* device;
    bool banded;
};

class EveryDevice : public PrintingTest, public ::testing::WithParamInterface<DeviceCase> {};

// Prints the same three pages on each device and holds the PDF to the same expectations, so
// whether a page came in bands or whole must not show in the result. The pages are kept as well,
// to compare the PDF with what the device drew.
TEST_P(EveryDevice, ThreePagesBecomeOneCheckedPdf) {
    const DeviceCase& c = GetParam();
    zw::printing::testing::Behaviour keep;
    keep.keep_pages = true;
    // Bands of 500 rows need seven to cover 3408 printable rows, the last with 408, so the drawing
    // is put together across band borders.
    if (c.banded) keep.band_height = 500;
    zw::printing::testing::set_behaviour(c.device, keep);
    HGLOBAL settings = settings_block(c.device, 300, DMORIENT_PORTRAIT);
    int result = c.banded ? print_banded_document(c.device, "RAD:012", 3, settings)
                          : print_test_document(c.device, "RAD:012", 3, settings);
    GlobalFree(settings);
    ASSERT_GT(result, 0) << zw::printing::last_job_error();

    // Compares the whole folder listing, so a leftover or second file fails too. The colon of the
    // document name becomes an underscore.
    ASSERT_EQ(files_in(out_folder()), std::vector<std::string>{"RAD_012.pdf"});
    const auto pdf = out_folder() / "RAD_012.pdf";
    std::string report;
    EXPECT_TRUE(qpdf_check(pdf, &report)) << report;

    // A4 at 300 dpi: 2480 x 3508 pixels on the paper, 2380 x 3408 printable.
    PdfInfo info = pdf_info(pdf);
    EXPECT_EQ(info.pages, 3);
    // The page size comes from the whole paper, not the printable area: 2480 * 72 / 300 = 595.2
    // points.
    EXPECT_NEAR(info.width_pts, 2480 * 72.0 / 300, 0.01);
    EXPECT_NEAR(info.height_pts, 3508 * 72.0 / 300, 0.01);

    auto images = pdf_images(pdf);
    ASSERT_EQ(images.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i].page, i + 1);
        EXPECT_EQ(images[i].width, 2380);
        EXPECT_EQ(images[i].height, 3408);
        EXPECT_EQ(images[i].encoding, "image"); // Flate: lossless
        // 300 pixels per inch shows that the image is placed at its own size; a stretched one
        // would give another figure.
        EXPECT_EQ(images[i].x_ppi, 300);
        EXPECT_EQ(images[i].y_ppi, 300);
    }

    const std::string text = pdf_text(pdf);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(text.find("Caption \u00E9t\u00E9 \u20AC 12 page " + std::to_string(page)),
                  std::string::npos)
            << text;
    EXPECT_NE(text.find("Second line"), std::string::npos);

    // The second page, rendered at the device's resolution, holds what was
    // drawn at each device pixel plus the printable area's offset...
    Raster raster = render_page(pdf, 2, 300);
    ASSERT_EQ(raster.width, 2480);
    ASSERT_EQ(raster.height, 3508);
    for (const ExpectedPixel& e : expected_pixels(300))
        EXPECT_EQ(raster.at(e.x + 50, e.y + 50), e.color) << e.what << " at " << e.x << "," << e.y;
    // ...and, two pixels inside any edge, exactly the page the device drew.
    auto pages = zw::printing::testing::pages(c.device);
    ASSERT_EQ(pages.size(), 3u);
    int compared = 0;
    // The kept page has no margin while the rendering shows the whole paper, hence the offset of
    // 50 both ways; pages[1] is the second page.
    EXPECT_EQ(compare_inside_edges(raster, pages[1], 50, 50, &compared), 0);
    // Keeps the comparison from passing because it skipped nearly everything: more than 7,299,936
    // of the 8,111,040 printable pixels must have been compared.
    EXPECT_GT(compared, 2380 * 3408 * 9 / 10);
}

// The last argument names each case after its device. Test names must be unique and hold no blanks
// or punctuation, which limits the devices that can be listed here.
INSTANTIATE_TEST_SUITE_P(Printing, EveryDevice,
                         ::testing::Values(DeviceCase{"Laser", false},
                                           DeviceCase{"Recorder", false},
                                           DeviceCase{"Failing", false},
                                           DeviceCase{"Bander", true}),
                         [](const auto& info) { return std::string(info.param.device); });

// Gives no settings block, so resolution, paper and orientation come from the defaults. At 600 dpi
// the offset is 100 pixels, which leaves 4960 - 2 * 100 = 4760 of the width for the image.
TEST_F(PrintingTest, DefaultSettingsPrintA4At600Dpi) {
    ASSERT_GT(print_test_document("Laser", "Pentagon", 1), 0) << zw::printing::last_job_error();
    const auto pdf = out_folder() / "Pentagon.pdf";
    PdfInfo info = pdf_info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width_pts, 595.2, 0.01);
    EXPECT_NEAR(info.height_pts, 841.92, 0.01);
    auto images = pdf_images(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 4760);
    EXPECT_EQ(images[0].height, 6816);
    EXPECT_EQ(images[0].x_ppi, 600);
    Raster raster = render_page(pdf, 1, 600);
    ASSERT_EQ(raster.width, 4960);
    for (const ExpectedPixel& e : expected_pixels(600))
        EXPECT_EQ(raster.at(e.x + 100, e.y + 100), e.color)
            << e.what << " at " << e.x << "," << e.y;
    EXPECT_EQ(zw::printing::last_document(), "C:\\PRINTS\\Pentagon.pdf");
}

// Splits at any run of white space, so line breaks and spacing chosen by the text extraction do
// not count, only the words and their order.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The invisible text layer gives back, word for word, what was printed in
// normal, bold, capital and condensed lettering at several sizes.
TEST_F(PrintingTest, ExtractedTextGivesBackThePrintedWords) {
    struct Lettering {
        const char* face;
        int points;
        int weight;
        int width_percent; // of the normal average width; 0 = normal
    } letterings[] = {
        {"Arial", 10, FW_NORMAL, 0},           {"Arial", 12, FW_NORMAL, 0},
        {"Arial", 14, FW_NORMAL, 0},           {"Arial", 12, FW_BOLD, 0},
        {"Arial", 11, FW_NORMAL, 60},          {"Arial", 9, FW_BOLD, 70},
        {"Times New Roman", 12, FW_NORMAL, 0}, {"Courier New", 10, FW_NORMAL, 0},
    };
    // Windows-1252 lines, and the words pdftotext gives back in UTF-8.
    const std::pair<const char*, const char*> lines[] = {
        {"DUPONT Martin", "DUPONT Martin"},
        {"MOMMAWW WIMMELMANN", "MOMMAWW WIMMELMANN"},
        {"L\xC9GER H\xE9l\xE8ne-Marie", "L\u00C9GER H\u00E9l\u00E8ne-Marie"},
        {"Panoramique du 12/03/2024 : molaire 36, m\xE9sial.",
         "Panoramique du 12/03/2024 : molaire 36, m\u00E9sial."},
    };
    HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr); // 600 dpi
    ASSERT_TRUE(dc);
    DOCINFOA info{sizeof(DOCINFOA), "Words", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // Keeps the text from painting a background box over its surroundings.
    SetBkMode(dc, TRANSPARENT);
    std::string expected;
    int y = 100;
    for (const Lettering& l : letterings) {
        LOGFONTA lf{};
        // Points to device pixels: 12 points at 600 dpi give 12 * 600 / 72 = 100. The minus sign
        // asks for character height without internal leading.
        lf.lfHeight = -MulDiv(l.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
        lf.lfWeight = l.weight;
        std::strcpy(lf.lfFaceName, l.face);
        // The normal average width is known only once a font exists, so one is made with lfWidth
        // still 0, measured and deleted. An average of 45 at 60 percent would then give a width of
        // 27.
        if (l.width_percent) {
            HFONT normal = CreateFontIndirect(&lf);
            HGDIOBJ old = SelectObject(dc, normal);
            TEXTMETRICA tm{};
            GetTextMetrics(dc, &tm);
            SelectObject(dc, old);
            DeleteObject(normal);
            lf.lfWidth = tm.tmAveCharWidth * l.width_percent / 100;
        }
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        for (const auto& [printed, words] : lines) {
            // Windows-1252 uses one byte per character, so strlen gives the character count
            // TextOut needs.
            TextOut(dc, 100, y, printed, static_cast<int>(std::strlen(printed)));
            // One and a half character heights per line, 150 pixels at 12 points. The 32 lines
            // take 4492 pixels from row 100 on, well within the 6816 printable rows.
            y += -lf.lfHeight * 3 / 2;
            expected += std::string(words) + "\n";
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    const std::string text = pdf_text(out_folder() / "Words.pdf");
    EXPECT_EQ(words_of(text), words_of(expected)) << text;
}

} // namespace

namespace {

// Draws once in scaled logical units and once in plain pixels, then checks the kept page itself,
// without going through the PDF.
TEST_F(PrintingTest, MappingModesAndTheSymbolFontDrawAtDeviceResolution) {
    zw::printing::testing::Behaviour keep;
    keep.keep_pages = true;
    zw::printing::testing::set_behaviour("Laser", keep);
    HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr); // 600 dpi
    DOCINFOA info{sizeof(DOCINFOA), "Mapped", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // The page as 1000 x 1000 logical units.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, 1000, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), nullptr);
    // Scaled by 4760 / 1000 and 6816 / 1000, the square spans 2380 to 2856 across and 3408 to 4090
    // down, the last rounded from 4089.6. FillRect leaves out the right and bottom edges, so 2855,
    // 4089 is the last black pixel.
    RECT square{500, 500, 600, 600};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Back to one unit per pixel, so that the font height and text position below are device
    // pixels.
    SetMapMode(dc, MM_TEXT);
    // A solid arrow of the symbol font, 200 device pixels high.
    LOGFONTA lf{};
    lf.lfHeight = -200;
    // With the symbol character set the byte selects a glyph of the font directly instead of a
    // letter.
    lf.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(lf.lfFaceName, "WingDings");
    HFONT arrows = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, arrows);
    const char arrow = static_cast<char>(216); // solid arrowhead pointing right
    TextOut(dc, 100, 100, &arrow, 1);
    SelectObject(dc, old);
    DeleteObject(arrows);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    auto pages = zw::printing::testing::pages("Laser");
    ASSERT_EQ(pages.size(), 1u);
    // Coordinates on the kept page start at the printable area, so no offset is added here.
    const zw::gdi::Surface& page = pages[0];
    // 500/1000 of 4760 x 6816 device pixels.
    EXPECT_EQ(page.pixel(2380, 3408), RGB(0, 0, 0));
    EXPECT_EQ(page.pixel(2379, 3408), RGB(255, 255, 255));
    EXPECT_EQ(page.pixel(2855, 4089), RGB(0, 0, 0));
    EXPECT_EQ(page.pixel(2856, 4090), RGB(255, 255, 255));
    // Counts black pixels in the 200 by 200 box at the text position. More than 5000 of 40000 are
    // needed, which a blank box or a glyph drawn far too small would not reach.
    int ink = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x) ink += page.pixel(x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 200 * 200 / 8);
}

} // namespace
