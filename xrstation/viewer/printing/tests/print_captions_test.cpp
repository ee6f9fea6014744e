// Caption lines and banding: the texts of an image's caption, as built and
// as drawn on the page, and the banding loop on the banding test device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "amounts.h"
#include "print_fixture.h"
#include "print_image.h"
#include "win/mul_div.h"
#include "win/profile.h"
#include "workstation_context.h"

using namespace print_test;
using zw::printing::testing::Behaviour;
using zw::printing::testing::Call;

namespace {

// Caption text lives in the global CaptionTexts, and the decimal sign comes from the "Intl"
// profile section, so both outlast a single test and are put back here rather than in each test
// body.
class PrintCaptions : public PrintTest {
  protected:
    // A null value deletes the sDecimal entry. The separator is forgotten after that write, so the
    // next caption cannot reuse the one a test had set, and the base class tears down last.
    void TearDown() override {
        CaptionTexts = {};
        WriteProfileString("Intl", "sDecimal", nullptr);
        ForgetDecimalSeparator();
        PrintTest::TearDown();
    }
};

TEST_F(PrintCaptions, CaptionTexts) {
    struct Case {
        const char *t1, *t2, *t3;
        int contrast, brightness, gamma;
        int unprocessed;
        const char* decimal;
        std::string left, right;
    };
    // Empty and null texts drop out together with their " - ", so "Dupont", "" and "36" give "
    // Dupont - 36", while three nulls leave a single space. Gamma is in hundredths and is left out
    // at 100: 85 prints as G:0.85. Zero contrast and brightness print as "Lin.". The unprocessed
    // flag replaces the third text with "Original" and the adjustments with " * ".
    const Case cases[] = {
        {"Dupont", "12/03/2024", "36", 0, 0, 100, 0, ".", " Dupont - 12/03/2024 - 36", " Lin."},
        {"Dupont", "", "36", -5, 12, 125, 0, ".", " Dupont - 36", " C-5 L12  G:1.25"},
        {"Dupont", "12/03/2024", nullptr, 0, 0, 85, 0, ".", " Dupont - 12/03/2024", " Lin. G:0.85"},
        {"Dupont", nullptr, "36", 20, 0, 125, 0, ",", " Dupont - 36", " C20 L0  G:1,25"},
        {"Dupont", "12/03/2024", "36", 5, 5, 150, 1, ".", " Dupont - 12/03/2024 - Original", " * "},
        {nullptr, nullptr, nullptr, 0, 0, 100, 0, ".", " ", " Lin."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        WriteProfileString("Intl", "sDecimal", c.decimal);
        // Must follow the profile write, so that a row with "," is not formatted with the
        // separator of the row before.
        ForgetDecimalSeparator();
        CaptionTexts = {};
        CaptionTexts.texts[0][0] = c.t1;
        CaptionTexts.texts[0][1] = c.t2;
        CaptionTexts.texts[0][2] = c.t3;
        CaptionTexts.adjustments[0] = PackAdjustments(c.contrast, c.brightness, c.gamma);
        CaptionTexts.showAdjustments = 1;
        EXPECT_EQ(ImageCaptionLeft(0, c.unprocessed), c.left);
        EXPECT_EQ(ImageCaptionRight(0, c.unprocessed), c.right);
        // With the switch off the right caption is empty for each row, even the unprocessed one
        // that otherwise gives " * ".
        CaptionTexts.showAdjustments = 0;
        EXPECT_EQ(ImageCaptionRight(0, c.unprocessed), "");
    }
    EXPECT_EQ(PrintImageCaption(HDC(), nullptr, 4, 0), 0);
}

TEST_F(PrintCaptions, ThePageCarriesTheCaptionLinesAboveTheImage) {
    Behaviour b;
    b.record = true;
    zw::printing::testing::set_behaviour("Recorder", b);
    choose_rvg_printer("Recorder");
    HGLOBAL image = viewer_test::grey_image(64, 48, [](int x, int y) { return x + y; });
    // PrintImage changes this rectangle: it moves top down past the space taken by the captions.
    RECT page{100, 200, 900, 1000};
    const int status = PrintImage(image, nullptr, &page, PackAdjustments(-5, 12, 125), 0, "RAD:cap", "Dupont",
                                  "12/03/2024", "36", "Expo 12 s", "70 kV", nullptr);
    GlobalFree(image);
    EXPECT_EQ(status, 0);
    // 9 * 300 / 72 is 37.5, which MulDiv rounds to 38, so a line is 39 pixels and the three lines
    // move top from 200 to 317.
    const int line = MulDiv(9, 300, 72) + 1; // 9 points at 300 dpi (rounded) and a pixel
    EXPECT_EQ(page.top, 200 + 3 * line);
    const auto runs = texts("Recorder");
    for (const char* text : {" Dupont - 12/03/2024 - 36", " C-5 L12  G:1.25", "Expo 12 s", "70 kV"})
        EXPECT_EQ(std::count(runs.begin(), runs.end(), text), 1) << text;
    // The image starts below the captions.
    const auto sent = transfers("Recorder");
    // Stops the test here when nothing was drawn, since sent[0] is read next.
    ASSERT_FALSE(sent.empty());
    int top = sent[0].destination.top;
    // The image may arrive in several transfers, so the highest one is sought without relying on
    // their order.
    for (const auto& t : sent) top = std::min<int>(top, t.destination.top);
    EXPECT_EQ(top, page.top);
}

class PrintBanding : public PrintTest {
  protected:
    // Runs one job on the "Bander" device and returns its status bits. The caller's page comes
    // back with its top moved below the captions. The annotation switch is shared through Context,
    // so it is set back to 0 before returning.
    int print(const Behaviour& b, RECT* page) {
        HGLOBAL image = viewer_test::grey_image(64, 48, [](int x, int y) { return x + y; });
        Context->printAnnotations = 1;
        PrintedRecord record{};
        const int status = PrintDibJob(printer_dc("Bander", b), image, page, "RAD:band", "Dupont", nullptr, "36",
                                       "Expo 12 s", "70 kV", &record);
        Context->printAnnotations = 0;
        GlobalFree(image);
        return status;
    }
};

TEST_F(PrintBanding, CaptionsOnceInTheBandHoldingTheTopAndTheImageBandByBand) {
    Behaviour b;
    b.record = true;
    // The page is 480 high, so bands of 100 force several passes over the same content; a caption
    // drawn in each pass would be counted more than once.
    b.band_height = 100;
    RECT page{100, 250, 740, 730};
    EXPECT_EQ(print(b, &page), 0);
    const auto runs = texts("Bander");
    EXPECT_EQ(std::count(runs.begin(), runs.end(), " Dupont - 36"), 1);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "Expo 12 s"), 0); // no extra caption when banding
    const int line = MulDiv(9, 300, 72) + 1;
    // Two lines of 39 here, not three, so top becomes 328.
    EXPECT_EQ(page.top, 250 + 2 * line);
    long long area = 0;
    for (const auto& t : transfers("Bander")) {
        EXPECT_GE(t.destination.top, page.top);
        area += 1LL * (t.destination.right - t.destination.left) * (t.destination.bottom - t.destination.top);
    }
    // The transfers must add up to 640 * 402 = 257280; a strip left out or sent twice would change
    // the sum.
    EXPECT_EQ(area, 1LL * 640 * (730 - page.top));
    const auto names = zw::printing::testing::call_names("Bander");
    EXPECT_EQ(std::count(names.begin(), names.end(), "StartPage"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "EndDoc"), 1);
    EXPECT_EQ(printing_test::pdfs_in(printing_test::out_folder()).size(), 1u);
}

// Each row breaks one step of the banding loop and expects exactly that step's bit, so an
// additional bit in the status also fails the test.
TEST_F(PrintBanding, BandingFailuresGiveTheirBits) {
    struct Case {
        const char* what;
        Behaviour b;
        int status;
    };
    Behaviour no_nextband;
    no_nextband.band_height = 100;
    no_nextband.supports_nextband = false;
    Behaviour bandinfo_fails;
    bandinfo_fails.band_height = 100;
    bandinfo_fails.fail_call = Call::BandInfo;
    bandinfo_fails.fail_result = -1;
    Behaviour no_band;
    no_band.band_height = 100;
    no_band.fail_call = Call::NextBand;
    no_band.fail_result = -1;
    Behaviour transfer_fails;
    transfer_fails.band_height = 100;
    transfer_fails.fail_call = Call::ImageTransfer;
    const Case cases[] = {
        {"no NEXTBAND", no_nextband, 0x0004},
        {"BANDINFO fails", bandinfo_fails, 0x0008},
        {"no band at all", no_band, 0x0800},
        {"a transfer fails", transfer_fails, 0x0010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the test device's state between rows; print then installs the row's own
        // behaviour.
        zw::printing::testing::reset();
        // Built anew for each row because print can move its top.
        RECT page{100, 250, 740, 730};
        EXPECT_EQ(print(c.b, &page), c.status);
    }
}

} // namespace
