// The printed page from outside: the PDF the real printer writes (pdfinfo,
// pdfimages, pdftoppm, pdftotext), and the page header of the Chinese
// interface on the recorded text runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "language_code.h"
#include "patient_store.h"
#include "print_fixture.h"
#include "page_geometry.h"
#include "print_image.h"
#include "print_options.h"
#include "print_sheets.h"
#include "settings_store.h"
#include "win/mul_div.h"
#include "zw/test_input.h"
#include "win/modules.h"
#include "workstation_context.h"
#include "zw/paths.h"

using namespace print_test;
using zw::printing::testing::Behaviour;

namespace {

// A ramp along both axes, so a mirrored, flipped or shifted image shows up. Values run from 40 at
// (0, 0) to (255 + 49) / 2 + 40 = 192 at (199, 149), which keeps them, and their inverses 63 to
// 215, apart from white paper.
int level_at(int x, int y) {
    return (x * 255 / 199 + y / 3) / 2 + 40;
}

TEST_F(PrintTest, ThePdfHoldsTheImageWhereItsRectangleSaysAndTheCaptions) {
    choose_rvg_printer("Laser", 300);
    HGLOBAL image = viewer_test::grey_image(200, 150, [](int x, int y) { return level_at(x, y); });
    BYTE inverse[256];
    // The table turns each level v into 255 - v, so the samples below also prove that PrintImage
    // applied it.
    for (int i = 0; i < 256; ++i) inverse[i] = static_cast<BYTE>(255 - i);
    // Handed in 800 x 700 and rewritten by PrintImage to the part the image fills; the checks
    // below use the rewritten values, except for the caption frame, which stays at row 400.
    RECT page{300, 400, 1100, 1100};
    ASSERT_EQ(PrintImage(image, inverse, &page, PackAdjustments(0, 0, 100), 0, "RAD:012", "Dupont", "12/03/2024",
                         "36", nullptr, nullptr, nullptr),
              0);
    GlobalFree(image);
    const auto pdfs = printing_test::pdfs_in(printing_test::out_folder());
    ASSERT_EQ(pdfs.size(), 1u);
    // The colon of the title becomes an underscore in the file name, while the PDF's own title
    // keeps it.
    EXPECT_EQ(pdfs[0].filename(), "RAD_012.pdf");
    std::string report;
    EXPECT_TRUE(printing_test::qpdf_check(pdfs[0], &report)) << report;

    const auto info = printing_test::run_tool({"pdfinfo", pdfs[0].string()});
    // Returns what follows the key up to the end of its line, without the leading spaces, or an
    // empty string when pdfinfo printed no such key.
    auto line_of = [&](const std::string& key) {
        const auto at = info.out.find(key);
        if (at == std::string::npos) return std::string();
        std::string line = info.out.substr(at + key.size(), info.out.find('\n', at) - at - key.size());
        return line.substr(line.find_first_not_of(' '));
    };
    EXPECT_EQ(line_of("Title:"), "RAD:012");
    EXPECT_EQ(line_of("Pages:"), "1");
    // At 300 dpi A4 is 2480 x 3508 pixels, and 2480 * 72 / 300 = 595.2 points, 3508 * 72 / 300 =
    // 841.92.
    EXPECT_NE(info.out.find("595.2 x 841.92 pts (A4)"), std::string::npos) << info.out;

    const auto images = printing_test::pdf_images(pdfs[0]);
    ASSERT_EQ(images.size(), 1u);
    // The page is one picture the size of the printable area, not of the radiograph: 2480 and 3508
    // less 50 pixels on each side.
    EXPECT_EQ(images[0].width, 2380);
    EXPECT_EQ(images[0].height, 3408);
    EXPECT_EQ(images[0].color, "gray");
    EXPECT_EQ(images[0].x_ppi, 300);

    const std::string text = printing_test::pdf_text(pdfs[0]);
    EXPECT_NE(text.find("Dupont - 12/03/2024 - 36"), std::string::npos) << text;
    EXPECT_NE(text.find("Lin."), std::string::npos);

    // The printable area starts 50 pixels into the paper at 300 dpi.
    const auto raster = printing_test::render_page(pdfs[0], 1, 300);
    const int ox = 50, oy = 50;
    const int width = page.right - page.left, height = page.bottom - page.top; // 800 x 600: four times the image
    ASSERT_EQ(width, 800);
    int checked = 0, off = 0;
    // Steps of 37 and 41 aren't multiples of the scale of 4, so the samples fall at varying places
    // inside the enlarged pixels. The outer 10 pixels are left out to keep clear of the edges.
    for (int y = 10; y < height - 10; y += 37)
        for (int x = 10; x < width - 10; x += 41) {
            // For x = 10, y = 10 this reads column 2, row 149 - 2 = 147: level_at gives (2 + 49) /
            // 2 + 40 = 65, and the inverse table makes it 190.
            const int expected = 255 - level_at(x / 4, 149 - y / 4); // rows stored from the bottom
            const int got = GetRValue(raster.at(ox + page.left + x, oy + page.top + y));
            ++checked;
            // Misses are counted and reported once, instead of one failure for each sample; 6
            // levels are allowed for rendering.
            if (std::abs(got - expected) > 6) ++off;
        }
    EXPECT_EQ(off, 0) << "of " << checked;
    EXPECT_EQ(raster.at(ox + page.left - 3, oy + page.top + 100), RGB(255, 255, 255)); // left of the image
    EXPECT_EQ(raster.at(ox + page.right + 3, oy + page.top + 100), RGB(255, 255, 255));
    EXPECT_EQ(raster.at(ox + page.left + 100, oy + page.bottom + 3), RGB(255, 255, 255));
    // The caption band's frame on the rectangle's first row (the renderer
    // may spread it over the row above).
    EXPECT_EQ(raster.at(ox + page.left + 100, oy + 400 - 3), RGB(255, 255, 255));
    // Either row may carry the dark line, so the darker of the two is tested.
    EXPECT_LT(std::min(GetRValue(raster.at(ox + page.left + 100, oy + 399)),
                       GetRValue(raster.at(ox + page.left + 100, oy + 400))),
              128);
}

class PrintHeaderTest : public PrintTest {
  protected:
    // Sets up the case in which the header is printed: Chinese interface, and a page size that is
    // measured (not zero) and portrait (2015 < 2885). Tests that want no header change one of
    // these afterwards.
    void SetUp() override {
        PrintTest::SetUp();
        std::strcpy(LanguageCode, "CHS");
        PrintPage& p = Context->printPage;
        p.pageWidth = 2015;
        p.pageHeight = 2885;
        p.pagePixelsAcross = 2380;
        p.pagePixelsDown = 3408;
        char path[MAX_PATH] = "";
        GetModuleFileName(HMODULE(), path, sizeof path);
        std::string folder(path);
        // Cuts the program's path after its last backslash, keeping the backslash, so the label
        // file name can be appended directly.
        folder.resize(folder.rfind('\\') + 1);
        // The tests write the file with the standard streams, which need the Linux form of the
        // Windows path.
        labels_ = *zw::to_linux_path(folder + "ZWTSPRT.INI");
        CurrentPatient = {};
    }
    // The label file lies beside the test program and the other values are global, so anything
    // left here would reach later tests. Removing a file that was never written does no harm.
    void TearDown() override {
        std::filesystem::remove(labels_);
        LanguageCode[0] = '\0';
        Context->printPage = {};
        CurrentPatient = {};
        PrintTest::TearDown();
    }
    // Prints a small image on a recording printer and returns the text runs it received. The
    // caption arguments are null, and the state set by the test (labels, patient, language, page
    // size) decides what the header holds.
    std::vector<std::string> header_texts() {
        // Resets the fake printers before each job, as one test may print several times.
        zw::printing::testing::reset();
        Behaviour b;
        b.record = true;
        HDC dc = printer_dc("Recorder", b);
        HGLOBAL image = viewer_test::grey_image(20, 20, [](int x, int) { return x; });
        RECT page{200, 1200, 600, 1600};
        EXPECT_EQ(PrintDibJob(dc, image, &page, "RAD:hdr", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        GlobalFree(image);
        return texts("Recorder");
    }
    std::filesystem::path labels_;
};

// Fills a fixed-width record field: padded with spaces, cut at size, with no terminating zero.
// "Dupont" in 20 bytes is followed by 14 spaces, and an empty text gives a blank field.
void field(char* to, std::size_t size, const std::string& text) {
    std::memset(to, ' ', size);
    std::memcpy(to, text.data(), std::min(size, text.size()));
}

// Compares whole runs, so a trailing space or a doubled blank counts.
bool has(const std::vector<std::string>& runs, const std::string& text) {
    return std::find(runs.begin(), runs.end(), text) != runs.end();
}

TEST_F(PrintHeaderTest, AnEmptyLabelFilePrintsTheBuiltInLabels) {
    // A single newline makes a file that exists but holds no key, so each label has to come from
    // its default.
    std::ofstream(labels_).put('\n');
    const auto runs = header_texts();
    for (const char* label : {"HOSPITAL NAME", "HOSPITAL Address1", "HOSPITAL Address2", "HOSPITAL Phone",
                              "PATIENT Name", "PATIENT Sex", "PATIENT Address", "PATIENT Identity",
                              "PATIENT Images:", "DOCTOR Diagnosis:"})
        EXPECT_TRUE(has(runs, label)) << label;
    bool signature = false;
    for (const auto& r : runs)
        if (r.starts_with("DOCTOR Signature:" + std::string(39, ' ') + "Date:    ")) signature = true;
    EXPECT_TRUE(signature);
    // The phone label is printed with a space after it, even when the patient has no number.
    EXPECT_TRUE(has(runs, "PATIENT Phone "));
}

TEST_F(PrintHeaderTest, LabelsAndThePatientsFields) {
    // Just two keys are given; "HOSPITAL Address1" is still expected below, which shows that
    // defaults apply key by key.
    std::ofstream(labels_) << "[HOSPITAL]\nName=Clinique du Parc\n[PATIENT]\nPhone=Tel.\n";
    PatientRecord& p = CurrentPatient;
    field(p.patient.name, 20, "Dupont");
    // The leading blanks must be dropped: the header shows "Dupont Jean" with a single space.
    field(p.patient.first_name, 20, "  Jean");
    field(p.patient.title, 3, "M");
    field(p.address1, 30, "12 rue des Lilas");
    field(p.address2, 30, "");
    std::memcpy(&p.region_code, "75", 2);
    field(p.postal_code, 10, "75012");
    field(p.city, 30, "PARIS");
    field(p.phone1, 18, "0144556677");
    field(p.phone1_extension, 10, "poste 12");
    // The second phone has a blank extension, so its run is the bare number, while the first is
    // joined to "poste 12" by two spaces.
    field(p.phone2, 18, "0611223344");
    field(p.phone2_extension, 10, "");
    field(p.social_security, 20, "1 85 12 75 123 456");
    auto runs = header_texts();
    for (const char* text : {"Clinique du Parc", "HOSPITAL Address1", "Dupont Jean", "M", "12 rue des Lilas",
                             "75     75012PARIS", "Tel. ", "0144556677  poste 12", "0611223344",
                             "1 85 12 75 123 456"})
        EXPECT_TRUE(has(runs, text)) << text;

    struct Join {
        std::string name, first, joined;
    };
    // The space between the names is left out when the name is blank or ends in the high byte
    // 0xB0. It stays when only the first name is blank, hence "Li " with its trailing space.
    const Join joins[] = {{"", "Jean", "Jean"}, {"Dupont\xB0", "Jean", "Dupont\xB0Jean"}, {"Li", "", "Li "}};
    for (const Join& j : joins) {
        field(p.patient.name, 20, j.name);
        field(p.patient.first_name, 20, j.first);
        char joined[64];
        JoinNameForHeader(joined, p.patient.name, p.patient.first_name);
        EXPECT_EQ(std::string(joined), j.joined);
    }
}

TEST_F(PrintHeaderTest, NoHeaderOutsideChinesePortraitPagesOnceMeasured) {
    struct Case {
        const char* what;
        const char* language;
        int width, height;
    };
    // Each case breaks one condition and keeps the other two: language, portrait shape, measured
    // size.
    const Case cases[] = {
        {"French", "FRA", 2015, 2885}, {"landscape", "CHS", 2885, 2015}, {"not measured", "CHS", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(LanguageCode, c.language);
        Context->printPage.pageWidth = c.width;
        Context->printPage.pageHeight = c.height;
        // Both the query and the printed page are checked, so the two can't drift apart.
        EXPECT_EQ(IsPrintHeaderEnabled(), 0);
        EXPECT_FALSE(has(header_texts(), "HOSPITAL NAME"));
    }
}

} // namespace

namespace {

// The print options confirmed on the PDF printer, then a page of several
// images: each image where OK placed it (moved down one caption line), its
// caption above it.
class PrintedSheets : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        choose_rvg_printer("Laser", 300);
        WriteSetting("RVG", "ImpWin", "1");
        for (const char* key : {"Pos ImpComp", "Pos ImpStatus"}) WriteSetting("RVG", key, nullptr);
        Context->printPage = {};
        Context->displayMode = 0;
        // The scope opens over the page cleared just above, and TearDown closes it before clearing
        // that page again; keep this order.
        scope_.emplace();
    }
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        scope_.reset();
        Context->printPage = {};
        Context->displayMode = 0;
        PrintTest::TearDown();
    }
    // Runs the options dialog without a user and returns its flags. The hook has to be in place
    // beforehand, because AskPrintOptions comes back only once the dialog is closed; OK is posted,
    // not sent, so that it is handled after the hook returns.
    static INT_PTR confirm(RECT* given) {
        zw::test::on_dialog_shown([](HWND dialog) {
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return true;
        });
        const INT_PTR flags = AskPrintOptions(HWND(), given);
        zw::test::on_dialog_shown(nullptr);
        return flags;
    }
    // ZW_KEEP_PRINTED_PAGES names a folder that keeps a copy of each page
    // printed, to look at.
    static std::filesystem::path only_pdf() {
        const auto pdfs = printing_test::pdfs_in(printing_test::out_folder());
        EXPECT_EQ(pdfs.size(), 1u);
        if (const char* keep = std::getenv("ZW_KEEP_PRINTED_PAGES"); keep && !pdfs.empty())
            std::filesystem::copy_file(pdfs[0], std::filesystem::path(keep) / pdfs[0].filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        return pdfs.empty() ? std::filesystem::path() : pdfs[0];
    }
    std::optional<PrintPageScope> scope_; // the page worked on, aligned
    // The part of a slot inside its frame and below its caption. The caption line is 9 points,
    // which at 300 dpi is 37.5 pixels, rounded by MulDiv to 38; 4 more pixels are taken off each
    // side.
    static RECT inner(const RECT& r) {
        const int p = MulDiv(9, 300, 72);
        return RECT{r.left + 4, r.top + p + 4, r.right - 4, r.bottom - 4};
    }
};

TEST_F(PrintedSheets, UnprocessedBesideProcessedWhereTheDialogPlacedThem) {
    HGLOBAL image = viewer_test::grey_image(200, 150, [](int x, int y) { return level_at(x, y); });
    WorkingPrintPage().imageCount = 1;
    WorkingPrintPage().imageRects[0] = {0, 0, 200, 150};
    // One image goes in, but with this set the dialog lays out two rectangles, the second one
    // pixel right of the first.
    WorkingPrintPage().unprocessedBesideProcessed = 1;
    RECT given{0, 0, 200, 150};
    // The 4 comes with the side-by-side choice; the status sheet below gets 2 alone.
    ASSERT_EQ(confirm(&given), 2 | 4);
    RECT* rects = WorkingPrintPage().imageRects;
    // Copied before printing, since PrintTwoImages moves the rectangles it is given and the shift
    // is checked against these.
    const RECT placed0 = rects[0], placed1 = rects[1];
    EXPECT_EQ(placed1.left, placed0.right + 1);
    BYTE inverse[256];
    for (int i = 0; i < 256; ++i) inverse[i] = static_cast<BYTE>(255 - i);
    // The same image twice: without a table on the left, through the inverse table on the right.
    ASSERT_EQ(PrintTwoImages(image, nullptr, &rects[0], 0, "Dupont", "12/03/2024", "36", image, inverse, &rects[1],
                             PackAdjustments(0, 0, 100), "Dupont", "12/03/2024", "36", "RAD:013", 1),
              0);
    GlobalFree(image);
    const auto pdf = only_pdf();
    const auto info = printing_test::pdf_info(pdf);
    EXPECT_EQ(info.pages, 1);
    const auto images = printing_test::pdf_images(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].color, "gray");
    const std::string text = printing_test::pdf_text(pdf);
    // Two captions, each split by the reader where its right text overlaps.
    const auto first = text.find("Dupont - 12/03/2024");
    ASSERT_NE(first, std::string::npos) << text;
    // Searching from first + 1 makes this a second occurrence, so both images have their caption.
    EXPECT_NE(text.find("Dupont - 12/03/2024", first + 1), std::string::npos) << text;
    for (const char* part : {"Original", "36", "Lin.", "*"}) EXPECT_NE(text.find(part), std::string::npos) << part;

    const auto raster = printing_test::render_page(pdf, 1, 300);
    const int ox = 50, oy = 50; // the printable area's corner
    const RECT left = inner(rects[0]), right = inner(rects[1]);
    // The top moved down by one caption line, 38 pixels.
    EXPECT_EQ(rects[0].top, placed0.top + MulDiv(9, 300, 72));
    const int cx = (left.left + left.right) / 2, cy = (left.top + left.bottom) / 2;
    // Maps the centre of the left image back to a pixel of the 200 x 150 source by the rectangle's
    // scale; the row is counted from 149 downwards because rows are stored from the bottom.
    const int lx = (cx - rects[0].left) * 200 / (rects[0].right - rects[0].left);
    const int ly = 149 - (cy - rects[0].top) * 150 / (rects[0].bottom - rects[0].top);
    EXPECT_NEAR(GetRValue(raster.at(ox + cx, oy + cy)), level_at(lx, ly), 8);
    const int rx = (right.left + right.right) / 2, ry = (right.top + right.bottom) / 2;
    // The right centre falls on the same source pixel, so lx and ly serve again, with the level
    // inverted.
    EXPECT_NEAR(GetRValue(raster.at(ox + rx, oy + ry)), 255 - level_at(lx, ly), 8);
    // Nothing printed right of the second image.
    EXPECT_EQ(raster.at(ox + rects[1].right + 5, oy + ry), RGB(255, 255, 255));
}

TEST_F(PrintedSheets, AStatusSheetOfTwelveInTwentySlots) {
    Context->displayMode = 4;
    WorkingPrintPage().imageCount = 20;
    for (int i = 0; i < 20; ++i) WorkingPrintPage().imageRects[i] = {0, 0, 80, 100};
    RECT given{0, 0, 80, 100};
    ASSERT_EQ(confirm(&given), 2);
    HGLOBAL images[kStatusSheetImages] = {};
    // Fills the ten even slots and leaves the odd ones null. The grey is 10 * i + 20, from 20 to
    // 200, so neighbouring images differ by 20, well over the tolerance of 4, and one in the wrong
    // slot is noticed.
    for (int i = 0; i < 20; i += 2) images[i] = viewer_test::grey_image(80, 100, [i](int, int) { return 10 * i + 20; });
    RECT rects[kStatusSheetImages];
    // Taken after OK, when the dialog has replaced the 80 x 100 sizes with places on the page.
    std::copy(WorkingPrintPage().imageRects, WorkingPrintPage().imageRects + 20, rects);
    ASSERT_EQ(PrintStatusSheet(images, rects, "18/12/2026", "RAD:Status"), 0);
    for (HGLOBAL image : images)
        if (image) GlobalFree(image);
    const auto pdf = only_pdf();
    EXPECT_EQ(printing_test::pdf_info(pdf).pages, 1);
    EXPECT_NE(printing_test::pdf_text(pdf).find("18/12/2026"), std::string::npos);
    const auto raster = printing_test::render_page(pdf, 1, 300);
    for (int i = 0; i < 20; ++i) {
        const int x = (rects[i].left + rects[i].right) / 2 + 50, y = (rects[i].top + rects[i].bottom) / 2 + 50;
        // The handles are already freed; here they only tell a filled slot from an empty one and
        // must not be used.
        if (images[i])
            EXPECT_NEAR(GetRValue(raster.at(x, y)), 10 * i + 20, 4) << i;
        else
            EXPECT_EQ(raster.at(x, y), RGB(255, 255, 255)) << i; // an empty slot: its frame only
    }
}

} // namespace
