// Test support for printing: a fixture with printers in WIN.INI and an
// output folder, a page drawn with text, lines and both image depths, and
// the Debian PDF tools (poppler-utils, qpdf) that check what was written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "win/gdi.h"
#include "win/memory.h"
#include "win/print.h"
#include "zw/printing.h"

namespace printing_test {

// The output folder of the test printers, and its Linux path.
inline constexpr const char* kOutFolder = "C:\\PRINTS";
std::filesystem::path out_folder();

// WIN.INI [devices] with the usual test printers, all printing to C:\PRINTS:
// "Laser" (PDF), "Recorder" (zwrecord), "Failing" (zwfail), "Bander"
// (zwband); [windows] "device" names "Laser" unless `with_default` is false.
void install_printers(bool with_default = true);
void set_devices(const std::vector<std::pair<std::string, std::string>>& entries,
                 const std::string& default_device);

class PrintingTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The PDF documents in a folder, by name.
std::vector<std::filesystem::path> pdfs_in(const std::filesystem::path& folder);
// Every file in a folder (to see that nothing was left behind).
std::vector<std::string> files_in(const std::filesystem::path& folder);

// A settings block in a global block, as the system's code holds one.
HGLOBAL settings_block(const std::string& device, int dpi, short orientation,
                       const std::string& target = {});

// The caption text every test page carries (with "é" and "€").
std::string caption_of_page(int page);
// Draws the test page: the caption in the stock system font's TrueType
// form, black and red lines, a blue rectangle, an 8-bit grey picture
// stretched five times and a 24-bit picture at its own size.
void draw_test_page(HDC dc, int page);
// What the test page holds at device pixel (x, y), where it is sure.
struct ExpectedPixel {
    int x, y;
    COLORREF color;
    const char* what;
};
std::vector<ExpectedPixel> expected_pixels(int dpi);

// Prints `pages` test pages as one document; the EndDoc result.
int print_test_document(const char* device, const char* document, int pages,
                        HGLOBAL settings = HGLOBAL());

// The PDF tools.
struct ToolResult {
    int exit_code = -1;
    std::string out;
};
ToolResult run_tool(const std::vector<std::string>& argv);

struct PdfInfo {
    int pages = 0;
    double width_pts = 0;
    double height_pts = 0;
};
PdfInfo pdf_info(const std::filesystem::path& pdf);

struct PdfImage {
    int page = 0;
    int width = 0;
    int height = 0;
    std::string color;
    std::string encoding;
    int x_ppi = 0;
    int y_ppi = 0;
};
std::vector<PdfImage> pdf_images(const std::filesystem::path& pdf);

std::string pdf_text(const std::filesystem::path& pdf); // UTF-8
bool qpdf_check(const std::filesystem::path& pdf, std::string* report = nullptr);

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    COLORREF at(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};
// Pixels of the drawn page that differ in the rendered one, among those
// whose 5 x 5 neighbourhood is one colour (edges are left to the renderer's
// smoothing); `compared` tells how many were compared.
int compare_inside_edges(const Raster& raster, const zw::gdi::Surface& drawn, int offset_x,
                         int offset_y, int* compared);
// One page rendered by pdftoppm at `dpi`.
Raster render_page(const std::filesystem::path& pdf, int page, int dpi);

} // namespace printing_test
