// The multi-image jobs on the recording device: two images side by side
// (the same radiograph unprocessed and processed), the bitewings, the
// Status sheet, a free layout with a false-colour tile, the Pentagon sheet
// on the still printer, one DeleteDC per job, the callers' images unchanged
// where the job prints copies, and both banding loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "print_image.h"
#include "print_sheets.h"
#include "settings_store.h"
#include "win/memory.h"
#include "win/mul_div.h"
#include "workstation_context.h"

using namespace print_test;
using zw::printing::testing::Behaviour;

namespace {

// 9 points at 72 to the inch are 9 * 300 / 72 = 37.5 device pixels, rounded up to 38. It holds
// only for a 300 dpi job; a 600 dpi job moves its rectangles by 75.
constexpr int kLine = 38; // 9 points at 300 dpi

// Counts whole-string matches, so a caption that gains or loses one blank is no longer found.
int count_of(const std::vector<std::string>& all, const std::string& name) {
    return static_cast<int>(std::count(all.begin(), all.end(), name));
}

// Fixture for the sheet jobs: a recording device named Recorder is the chosen radiograph printer,
// and images made through grey() and rgb() belong to the fixture.
class PrintSheets : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        record("Recorder");
        choose_rvg_printer("Recorder");
    }
    // Frees the images here, so a test must not free a handle it got from grey() or rgb(). Empty
    // HGLOBAL() slots were never added to the list.
    void TearDown() override {
        for (HGLOBAL image : images_) GlobalFree(image);
        PrintTest::TearDown();
    }
    // Sets the device's behaviour as a whole. keep_pages is what lets at() look at pixels
    // afterwards; a band_height above 0 is asked for only by the banding test.
    static void record(const char* device, int band_height = 0) {
        Behaviour b;
        b.record = true;
        b.keep_pages = true;
        b.band_height = band_height;
        zw::printing::testing::set_behaviour(device, b);
    }
    // A uniform level means that a sampled pixel depends on the table and the position, not on how
    // the job scaled the image.
    HGLOBAL grey(int w, int h, int level) {
        images_.push_back(viewer_test::grey_image(w, h, [level](int, int) { return level; }));
        return images_.back();
    }
    HGLOBAL rgb(int w, int h, COLORREF colour) {
        images_.push_back(viewer_test::rgb_image(w, h, [colour](int, int) { return colour; }));
        return images_.back();
    }
    // Reads the first page only. Without a page it returns CLR_INVALID, so the comparison fails
    // with a message instead of indexing an empty vector.
    static COLORREF at(const char* device, int x, int y) {
        auto pages = zw::printing::testing::pages(device);
        return pages.empty() ? CLR_INVALID : pages[0].pixel(x, y);
    }
    static int deletes(const char* device) {
        return count_of(zw::printing::testing::call_names(device), "DeleteDC");
    }
    std::vector<HGLOBAL> images_;
};

// Level 200 comes out as 55 and level 10 as 245, far enough from the identity to show which table
// an image was printed through.
std::array<BYTE, 256> inverted() {
    std::array<BYTE, 256> lut{};
    for (int i = 0; i < 256; ++i) lut[static_cast<std::size_t>(i)] = static_cast<BYTE>(255 - i);
    return lut;
}

TEST_F(PrintSheets, TheSameRadiographUnprocessedBesideProcessed) {
    // One handle serves for both sides and both get the inverted table, so a difference between
    // left and right on the page comes from the job and not from the input.
    HGLOBAL image = grey(64, 48, 200);
    const auto before = viewer_test::block_bytes(image);
    const auto lut = inverted();
    // Counted once the image exists; the same count after the job shows that each copy it made was
    // freed.
    const std::size_t blocks = zw::global_block_count();
    // Both are 640 x 480, ten times the image. The right one starts at 741, one pixel after the
    // left one's exclusive edge.
    RECT left{100, 100, 740, 580}, right{741, 100, 1381, 580};
    const int status = PrintTwoImages(image, lut.data(), &left, PackAdjustments(0, 0, 100), "Dupont", "12/03/2024",
                                      "36", image, lut.data(), &right, PackAdjustments(-5, 12, 125), "Dupont",
                                      "12/03/2024", "36", "RAD:two", 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(viewer_test::block_bytes(image), before); // the job printed copies
    EXPECT_EQ(zw::global_block_count(), blocks);
    EXPECT_EQ(deletes("Recorder"), 1);
    // The adjustments were printed for the right image, yet the shared caption setting must be
    // back at 0 or later captions would carry them too.
    EXPECT_EQ(CaptionTexts.showAdjustments, 0);
    // Left: identity, "Original" and the marker; right: its table and adjustments.
    const auto runs = texts("Recorder");
    // Each run is expected exactly once. The left caption shows "Original" in the place of the
    // tooth number 36, and 125 is printed as a gamma of 1.25.
    for (const char* text : {" Dupont - 12/03/2024 - Original", " * ", " Dupont - 12/03/2024 - 36", " C-5 L12  G:1.25"})
        EXPECT_EQ(count_of(runs, text), 1) << text;
    // Each rectangle moved down one line; the caption on that line, the image
    // scaled to the moved rectangle with the strip under the caption left out.
    EXPECT_EQ(left.top, 100 + kLine);
    EXPECT_EQ(right.bottom, 580 + kLine);
    // 176 is the smallest top allowed: one line for the move and one for the caption, 100 + 38 +
    // 38.
    for (const auto& t : transfers("Recorder")) EXPECT_GE(t.destination.top, 100 + 2 * kLine);
    // The left image keeps level 200 although the inverted table was passed for it.
    EXPECT_EQ(at("Recorder", 400, 400), RGB(200, 200, 200));
    // The right one goes through its table: 255 - 200 = 55.
    EXPECT_EQ(at("Recorder", 1000, 400), RGB(55, 55, 55));
}

TEST_F(PrintSheets, TwoImagesWithoutACopyPrintNothing) {
    // The second handle is empty, which is enough to refuse the whole job. No call on the device
    // is recorded, so the check comes before any printing starts.
    RECT a{100, 100, 200, 200}, b{201, 100, 300, 200};
    EXPECT_EQ(PrintTwoImages(grey(10, 10, 1), nullptr, &a, 0, nullptr, nullptr, nullptr, HGLOBAL(), nullptr, &b, 0,
                             nullptr, nullptr, nullptr, "RAD:two", 0),
              print_status::kNoImage);
    EXPECT_TRUE(zw::printing::testing::call_names("Recorder").empty());
}

TEST_F(PrintSheets, BitewingsWithEmptyPanesPrintGreyThroughTheirTables) {
    const auto lut = inverted();
    // The four arrays share one index: 0 and 1 are the upper panes, 2 and 3 the lower ones. Panes
    // 1 and 3 have no image but still have a rectangle.
    const HGLOBAL images[4] = {grey(40, 30, 10), HGLOBAL(), grey(40, 30, 20), HGLOBAL()};
    const BYTE* luts[4] = {lut.data(), nullptr, nullptr, nullptr};
    RECT rects[4] = {{100, 100, 500, 400}, {501, 100, 901, 400}, {100, 401, 500, 701}, {501, 401, 901, 701}};
    const std::uint32_t adjustments[4] = {PackAdjustments(0, 0, 100), 0, 0, 0};
    // With the second text array null, the caption joins what is left with a single separator: "
    // Dupont - 18".
    const LPCSTR t1[4] = {"Dupont", nullptr, "Dupont", nullptr}, t3[4] = {"18", nullptr, "48", nullptr};
    const int status = PrintFourImages(images, luts, rects, adjustments, t1, nullptr, t3, "RAD:BiteWing");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(deletes("Recorder"), 1); // only the job frame deletes it
    // Level 10 through the inverted table gives 245; the lower image has no table and keeps its
    // level 20.
    EXPECT_EQ(at("Recorder", 300, 300), RGB(245, 245, 245));
    EXPECT_EQ(at("Recorder", 300, 600), RGB(20, 20, 20));
    // The table stays in the caller's image.
    const auto bytes = viewer_test::block_bytes(images[0]);
    // Byte 40 + 4 * 10 is the blue byte of colour table entry 10, after the 40-byte header and ten
    // 4-byte entries. It now holds 255 - 10 = 245: unlike the two-image job, this one writes into
    // the block it was given.
    EXPECT_EQ(bytes[40 + 4 * 10], 245);
    const auto runs = texts("Recorder");
    EXPECT_EQ(count_of(runs, " Dupont - 18"), 1);
    EXPECT_EQ(count_of(runs, " Dupont - 48"), 1);
    // An empty pane's rectangle is moved down like the others.
    EXPECT_EQ(rects[3].top, 401 + kLine);
}

TEST_F(PrintSheets, AStatusSheetWithTwelveOfTwentySlots) {
    HGLOBAL images[kStatusSheetImages] = {};
    RECT rects[kStatusSheetImages] = {};
    for (int i = 0; i < 12; ++i) {
        // Six columns 200 apart and two rows 300 apart, each slot 199 x 290. Slot 5, for example,
        // is at left 1100, top 300.
        rects[i] = RECT{100 + (i % 6) * 200, 300 + (i / 6) * 300, 299 + (i % 6) * 200, 590 + (i / 6) * 300};
        // Slot 5 keeps its rectangle but gets no image; slots 12 to 19 have neither. The job has
        // to treat the two cases differently.
        if (i != 5) images[i] = grey(20, 30, 100 + i);
    }
    const int status = PrintStatusSheet(images, rects, "18/12/2026", "RAD:Status");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(deletes("Recorder"), 1);
    // Twelve slots less the empty one. Each image goes out in a single transfer because 199 x 290
    // at one byte per pixel is 57,710 bytes, below the 64,000 of a tile.
    EXPECT_EQ(transfers("Recorder").size(), 11u);
    // Unused rectangles must still be empty after the job has moved the others, or they would
    // count as slots.
    for (int i = 12; i < kStatusSheetImages; ++i) EXPECT_TRUE(IsRectEmpty(&rects[i])) << i;
    EXPECT_EQ(rects[0].top, 300 + kLine);
    // The caption on the union's top (the empty rectangles ignored), the
    // empty slot's black frame, a present image grey through the identity.
    EXPECT_EQ(count_of(texts("Recorder"), "18/12/2026"), 1);
    // x 1100 is the left edge of slot 5, so this pixel lies on its frame; 100 pixels further in,
    // the slot is white, so the frame is not filled.
    EXPECT_EQ(at("Recorder", 1100, 300 + kLine + 100), RGB(0, 0, 0));
    EXPECT_EQ(at("Recorder", 1200, 300 + kLine + 100), RGB(255, 255, 255));
    EXPECT_EQ(at("Recorder", 150, 300 + kLine + 100), RGB(100, 100, 100));
}

TEST_F(PrintSheets, AFreeLayoutWithOneFalseColourTile) {
    // Both tiles have the same level, so only the flag in false_colour can make them print
    // differently.
    const HGLOBAL images[2] = {grey(20, 20, 64), grey(20, 20, 64)};
    const BYTE* luts[2] = {nullptr, nullptr};
    const int false_colour[2] = {0, 1};
    RECT rects[2] = {{100, 100, 300, 300}, {400, 100, 600, 300}};
    EXPECT_EQ(PrintLayoutSheet(images, luts, rects, "01/02/2026", "RAD:Status", 2, false_colour), 0);
    // y 250 lies below the caption line and inside the rectangle after its move to 138..338.
    EXPECT_EQ(at("Recorder", 200, 250), RGB(64, 64, 64));
    const RGBQUAD f = FalseColourEntry(64);
    // Built field by field, since an RGBQUAD stores blue first and a COLORREF red first.
    EXPECT_EQ(at("Recorder", 500, 250), RGB(f.rgbRed, f.rgbGreen, f.rgbBlue));
    EXPECT_EQ(deletes("Recorder"), 1);
}

TEST_F(PrintSheets, ThePentagonSheetOnTheStillPrinterElseTheDefault) {
    HGLOBAL images[kPentagonSheetImages] = {};
    // Only slots 0 and 2 are filled. The rectangles form a cross: three in a column, 3 pixels
    // apart, and one on each side of the middle one.
    images[0] = rgb(32, 24, RGB(200, 30, 40));
    images[2] = rgb(32, 24, RGB(10, 200, 40));
    const auto before = viewer_test::block_bytes(images[0]);
    RECT rects[kPentagonSheetImages] = {{400, 100, 720, 340}, {400, 343, 720, 583}, {400, 586, 720, 826},
                                        {77, 343, 397, 583},  {723, 343, 1043, 583}};
    // The setting holds the device name, a comma and a second part; the job must open the device
    // named before the comma.
    WriteSetting("STV", "Imprimante", "Recorder, C:\\PRINTS");
    EXPECT_EQ(PrintPentagonSheet(images, rects, "Pentagon"), 0);
    EXPECT_EQ(deletes("Recorder"), 1);
    // The still printer prints at 600 dpi: the rectangles moved by its line.
    EXPECT_EQ(rects[0].top, 100 + MulDiv(9, 600, 72));
    for (const auto& t : transfers("Recorder")) { // empty slots skipped, no frames
        RECT meet{};
        EXPECT_TRUE(IntersectRect(&meet, &t.destination, &rects[0]) || IntersectRect(&meet, &t.destination, &rects[2]));
    }
    // kLine serves here only as an offset into the picture: y 238 still falls inside the rectangle
    // moved by 75, which covers 175..415.
    EXPECT_EQ(at("Recorder", 560, 100 + kLine + 100), RGB(200, 30, 40));
    EXPECT_EQ(at("Recorder", 560, 586 + kLine + 100), RGB(10, 200, 40));
    EXPECT_EQ(at("Recorder", 500, 343 + kLine + 100), RGB(255, 255, 255));
    EXPECT_EQ(viewer_test::block_bytes(images[0]), before); // 24-bit stills untouched

    // No still printer: the default printer (Laser) prints the sheet.
    WriteSetting("STV", "Imprimante", nullptr);
    // The earlier calls have to go before the second job; the behaviour for Laser is set after the
    // reset. Recorder stays the chosen radiograph printer, so a sheet on Laser shows that this
    // choice is not the fallback.
    zw::printing::testing::reset();
    record("Laser");
    // Only the first rectangle is given and the rest are zero, so the image in slot 2 meets an
    // empty rectangle; the job still answers 0.
    RECT again[kPentagonSheetImages] = {{400, 100, 720, 340}};
    EXPECT_EQ(PrintPentagonSheet(images, again, "Pentagon"), 0);
    EXPECT_EQ(deletes("Laser"), 1);
}

TEST_F(PrintSheets, WithoutImagesNothingPrints) {
    // Null image arrays are refused before a device call is made, even with null tables, flags and
    // date.
    RECT rects[20] = {};
    EXPECT_EQ(PrintStatusSheet(nullptr, rects, nullptr, "RAD:Status"), print_status::kNoImage);
    EXPECT_EQ(PrintLayoutSheet(nullptr, nullptr, rects, nullptr, "RAD:Status", 3, nullptr), print_status::kNoImage);
    EXPECT_EQ(PrintPentagonSheet(nullptr, rects, "Pentagon"), print_status::kNoImage);
    EXPECT_TRUE(zw::printing::testing::call_names("Recorder").empty());
}

TEST_F(PrintSheets, BothBandingLoops) {
    // The captioned loop: captions once each, images below their lines.
    record("Bander", 100);
    const HGLOBAL two[2] = {grey(40, 30, 90), grey(40, 30, 90)};
    RECT left{100, 150, 500, 450}, right{501, 150, 901, 450};
    // The job takes over the device context and deletes it, so the test must not; the count of one
    // DeleteDC below checks this.
    EXPECT_EQ(PrintTwoImagesJob(printer_dc("Bander", [] {
                                    Behaviour b;
                                    b.record = true;
                                    b.band_height = 100;
                                    return b;
                                }()),
                                two[0], two[1], &left, &right, "RAD:band", 0),
              0);
    auto names = zw::printing::testing::call_names("Bander");
    // In a banding loop NEXTBAND moves through the page, so StartPage must not appear.
    EXPECT_EQ(count_of(names, "StartPage"), 0);
    EXPECT_EQ(count_of(names, "DeleteDC"), 1);
    // The rectangles move from 150 to 188 and the caption takes the next 38 pixels, so no band may
    // carry image above 226.
    for (const auto& t : transfers("Bander")) EXPECT_GE(t.destination.top, 150 + 2 * kLine);
    EXPECT_EQ(left.top, 150 + kLine);

    // The sheet loop: a failing BANDINFO adds its bit and the page still prints.
    zw::printing::testing::reset();
    Behaviour failing;
    failing.record = true;
    failing.band_height = 100;
    // The BANDINFO escape answers 0 while the other calls go on working.
    failing.fail_call = zw::printing::testing::Call::BandInfo;
    failing.fail_result = 0;
    HGLOBAL sheet[kStatusSheetImages] = {grey(20, 20, 30)};
    RECT rects[kStatusSheetImages] = {{100, 100, 300, 300}};
    choose_rvg_printer("Bander");
    zw::printing::testing::set_behaviour("Bander", failing);
    const int status = PrintStatusSheet(sheet, rects, "18/12/2026", "RAD:Status");
    // Tests the one bit, since the status may combine several.
    EXPECT_TRUE(status & print_status::kBandInfoFailed);
    EXPECT_FALSE(transfers("Bander").empty());

    // A NEXTBAND answering 0 ends the loop with its bit.
    zw::printing::testing::reset();
    // Copies the failing behaviour and changes only which call fails: BANDINFO works again and
    // NEXTBAND gives the 0.
    Behaviour no_band = failing;
    no_band.fail_call = zw::printing::testing::Call::NextBand;
    zw::printing::testing::set_behaviour("Bander", no_band);
    // New rectangles, because the previous job has already moved the ones in rects.
    RECT more[kStatusSheetImages] = {{100, 100, 300, 300}};
    EXPECT_TRUE(PrintStatusSheet(sheet, more, "18/12/2026", "RAD:Status") & print_status::kNoBand);
    // Leaving the loop early must still delete the context, and only once.
    EXPECT_EQ(count_of(zw::printing::testing::call_names("Bander"), "DeleteDC"), 1);
}

} // namespace
