// The test devices: the recording device's log, the failing device's
// chosen failures and abort codes, the banding device's bands.
#include <gtest/gtest.h>

#include "printing_test_support.h"

using namespace printing_test;
using zw::printing::testing::Behaviour;
using zw::printing::testing::Call;
using zw::printing::testing::TextBands;

namespace {

// Runs short print jobs through the simulated printer devices and checks both the results the
// calls return and what is left afterwards: the call log, the kept page bitmaps and the files in
// the output folder. A test chooses how a device acts with a Behaviour given to open(), then draws
// the shared two_page_job or walks the page band by band with the NEXTBAND escape. The abort
// procedure is a plain callback without a context argument, so abort_answer and abort_codes carry
// its answer and its log as globals.
int abort_answer = 1;
std::vector<int> abort_codes;
// Logs each code it gets, 0 included, but lets abort_answer decide for nonzero codes alone.
// Setting abort_answer to 0 therefore stops a job at the chosen abort code and not at an ordinary
// poll with code 0.
BOOL CALLBACK recording_abort_proc(HDC, int code) {
    abort_codes.push_back(code);
    return code == 0 ? 1 : abort_answer;
}

class TestDevices : public PrintingTest {
  protected:
    // The globals outlive a test, so without this a job stopped in one test would also stop the
    // jobs of the next.
    void SetUp() override {
        PrintingTest::SetUp();
        abort_answer = 1;
        abort_codes.clear();
    }
    // Sets the behaviour before CreateDC, so that even the creation of the DC can be made to fail;
    // the result is then null. The settings block is freed before the DC is used, so it serves
    // CreateDC alone. The caller deletes the DC.
    HDC open(const char* device, const Behaviour& b, int dpi = 300) {
        zw::printing::testing::set_behaviour(device, b);
        HGLOBAL block = settings_block(device, dpi, DMORIENT_PORTRAIT);
        HDC dc = CreateDC(nullptr, device, nullptr, static_cast<DEVMODEA*>(GlobalLock(block)));
        GlobalUnlock(block);
        GlobalFree(block);
        return dc;
    }
};

// The results of the calls of a two-page job, in order: SetAbortProc,
// StartDoc, StartPage, EndPage, StartPage, EndPage, EndDoc.
std::vector<int> two_page_job(HDC dc) {
    // Nothing here returns early: after a failed call the remaining ones are still made, so the
    // vector has seven entries whatever happens and a test can pick a call by its fixed index.
    std::vector<int> r;
    r.push_back(SetAbortProc(dc, recording_abort_proc));
    // The colon cannot stand in a Windows file name, so this name also exercises the naming of the
    // output file, which becomes RAD_012.pdf.
    DOCINFOA info{sizeof(DOCINFOA), "RAD:012", nullptr, nullptr, 0};
    r.push_back(StartDoc(dc, &info));
    for (int page = 1; page <= 2; ++page) {
        r.push_back(StartPage(dc));
        draw_test_page(dc, page);
        r.push_back(EndPage(dc));
    }
    r.push_back(EndDoc(dc));
    return r;
}

TEST_F(TestDevices, TheRecordingDeviceKeepsEveryCallWithItsArguments) {
    zw::printing::testing::reset(); // the driver's own behaviour: recording
    // Opened directly because open() would replace the behaviour just restored. With no settings
    // block the device uses its default resolution, the 600 expected below.
    HDC dc = CreateDC(nullptr, "Recorder", nullptr, nullptr);
    ASSERT_TRUE(dc);
    // The answer is dropped; the call is made to leave a record in the log, which is looked up
    // further down.
    GetDeviceCaps(dc, LOGPIXELSY);
    auto results = two_page_job(dc);
    DeleteDC(dc);
    for (int r : results) EXPECT_GT(r, 0);
    // call_names leaves out queries and drawing, so GetDeviceCaps and the page's text do not show
    // up here although calls() has them. The abort procedure is polled once for each page, between
    // StartPage and EndPage.
    EXPECT_EQ(zw::printing::testing::call_names("Recorder"),
              (std::vector<std::string>{"CreateDC", "SetAbortProc", "StartDoc", "StartPage",
                                        "AbortProc", "EndPage", "StartPage", "AbortProc", "EndPage",
                                        "EndDoc", "DeleteDC"}));
    auto calls = zw::printing::testing::calls("Recorder");
    // Gives the first record with the name, which is why the Text check compares with the caption
    // of page 1 and not of page 2.
    auto find = [&](const std::string& name) {
        return *std::find_if(calls.begin(), calls.end(),
                             [&](const auto& c) { return c.name == name; });
    };
    EXPECT_EQ(find("StartDoc").args[0], "RAD:012");
    EXPECT_EQ(find("GetDeviceCaps").args[0], std::to_string(LOGPIXELSY));
    EXPECT_EQ(find("GetDeviceCaps").result, 600);
    EXPECT_EQ(find("Text").args[2], caption_of_page(1));
    EXPECT_EQ(find("EndDoc").args[0], "C:\\PRINTS\\RAD_012.pdf");
}

TEST_F(TestDevices, TheFailingDeviceFailsTheChosenCallWithTheChosenResult) {
    struct Case {
        Call call;
        int result;
        std::size_t index; // of the call in two_page_job's results
    };
    // StartDocument and EndPage appear with both 0 and -1, since the device must hand back the
    // exact value asked for and not one general failure code.
    const Case cases[] = {
        {Call::SetAbortProc, -1, 0}, {Call::StartDocument, 0, 1}, {Call::StartDocument, -1, 1},
        {Call::StartPage, 0, 2},     {Call::EndPage, -1, 3},      {Call::EndPage, 0, 3},
        {Call::EndDoc, -1, 6},
    };
    for (const Case& c : cases) {
        Behaviour b;
        b.fail_call = c.call;
        b.fail_result = c.result;
        HDC dc = open("Failing", b);
        ASSERT_TRUE(dc);
        auto results = two_page_job(dc);
        DeleteDC(dc);
        // Looks at the chosen call alone; what the calls after it return is left open.
        EXPECT_EQ(results[c.index], c.result)
            << zw::printing::testing::call_names("Failing").size();
        if (c.call == Call::EndDoc) EXPECT_TRUE(files_in(out_folder()).empty());
        // Empties the folder for the next case. A document left by an earlier case would otherwise
        // make the EndDoc case find a file that its own job never wrote.
        for (const auto& f : files_in(out_folder())) std::filesystem::remove(out_folder() / f);
    }
    // From the second occurrence on only.
    Behaviour second;
    second.fail_call = Call::EndPage;
    second.fail_result = -1;
    // Occurrences count from 1: the first EndPage (index 3) succeeds and the second (index 5)
    // gives -1.
    second.fail_from = 2;
    HDC dc = open("Failing", second);
    auto results = two_page_job(dc);
    DeleteDC(dc);
    EXPECT_GT(results[3], 0);
    EXPECT_EQ(results[5], -1);
    // CreateDC itself.
    Behaviour no_dc;
    no_dc.fail_call = Call::CreateDc;
    EXPECT_FALSE(open("Failing", no_dc));
}

TEST_F(TestDevices, TheFailingDeviceCallsTheAbortProcedureWithItsCode) {
    Behaviour b;
    b.abort_at = Call::EndPage;
    b.abort_code = SP_USERABORT;
    // The procedure lets the job go on: the document is printed.
    HDC dc = open("Failing", b);
    auto results = two_page_job(dc);
    DeleteDC(dc);
    // One entry for each of the two pages. A poll with code 0 would show up here as well, so the
    // equality also proves that there was none.
    EXPECT_EQ(abort_codes, (std::vector<int>{SP_USERABORT, SP_USERABORT}));
    EXPECT_GT(results[6], 0);
    EXPECT_EQ(pdfs_in(out_folder()).size(), 1u);
    // Removed so that the empty folder expected at the end speaks for the second job alone.
    std::filesystem::remove(out_folder() / "RAD_012.pdf");
    // The procedure stops it: EndPage fails and no file is written.
    abort_answer = 0;
    abort_codes.clear();
    dc = open("Failing", b);
    results = two_page_job(dc);
    DeleteDC(dc);
    EXPECT_LT(results[3], 0);
    EXPECT_TRUE(files_in(out_folder()).empty());
}

// Collects the bands of one page (NEXTBAND until an empty band) with what
// BANDINFO says of each.
struct BandSeen {
    RECT rect;
    // Stays zeroed where a test gathers bands without asking BANDINFO.
    BANDINFOSTRUCT info;
};
// last_result receives the answer of the final NEXTBAND, which lets a caller tell a page that
// ended (positive, empty band) from an escape that failed (0 or less); both just end the list.
std::vector<BandSeen> bands_of_page(HDC dc, int* last_result = nullptr) {
    std::vector<BandSeen> bands;
    // The limit ends the loop even if a device never hands out the empty band.
    for (int guard = 0; guard < 1000; ++guard) {
        RECT band{};
        int r = Escape(dc, NEXTBAND, 0, nullptr, &band);
        if (last_result) *last_result = r;
        if (r <= 0 || IsRectEmpty(&band)) break;
        // The input announces both graphics and text on the page; the answer in `out` tells which
        // of them the current band wants. It has to be asked before the next NEXTBAND moves on.
        BANDINFOSTRUCT in{TRUE, TRUE, {}}, out{};
        Escape(dc, BANDINFO, sizeof in, reinterpret_cast<LPCSTR>(&in), &out);
        bands.push_back({band, out});
    }
    return bands;
}

TEST_F(TestDevices, BandsCoverThePageExactlyAndClipWhatIsDrawn) {
    Behaviour b;
    b.band_height = 700;
    // Keeps the finished bitmap, which the pixel checks at the end read through pages().
    b.keep_pages = true;
    HDC dc = open("Bander", b);
    ASSERT_TRUE(dc);
    for (int escape : {QUERYESCSUPPORT, SETABORTPROC, NEXTBAND, BANDINFO})
        EXPECT_TRUE(
            Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr));
    // The counter-check: a device that said yes to every number would pass the loop above but not
    // this.
    int unknown = 99;
    EXPECT_FALSE(
        Escape(dc, QUERYESCSUPPORT, sizeof unknown, reinterpret_cast<LPCSTR>(&unknown), nullptr));
    const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    DOCINFOA info{sizeof(DOCINFOA), "RAD:Status", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    std::vector<BandSeen> bands;
    // No StartPage or EndPage is called in a banded job: NEXTBAND alone opens the page, moves
    // through it and closes it with an empty band.
    for (int guard = 0; guard < 100; ++guard) {
        RECT band{};
        ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
        if (IsRectEmpty(&band)) break;
        bands.push_back({band, {}});
        // Drawn only in the first band, across into the second: the part
        // outside the band never reaches the page.
        if (bands.size() == 1) {
            // Rows 600 to 799, so the rectangle crosses the band edge at row 700 and half of it
            // must be cut off.
            RECT across{100, 600, 200, 800};
            FillRect(dc, &across, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // 3408 rows in bands of 700: four whole bands and one of 608, edge to edge.
    ASSERT_EQ(bands.size(), 5u);
    // Carries the bottom of the previous band. Each top must equal it, which rules out gaps and
    // overlaps, and the last value must be the page height.
    int y = 0;
    for (const BandSeen& band : bands) {
        EXPECT_EQ(band.rect.left, 0);
        EXPECT_EQ(band.rect.right, w);
        EXPECT_EQ(band.rect.top, y);
        y = band.rect.bottom;
    }
    EXPECT_EQ(y, h);
    EXPECT_EQ(bands.back().rect.bottom - bands.back().rect.top, 608);
    auto pages = zw::printing::testing::pages("Bander");
    ASSERT_EQ(pages.size(), 1u);
    // Row 699 is the last of the first band and is black; row 700 lies in the drawn rectangle too
    // but belongs to the second band, so it stays white.
    EXPECT_EQ(pages[0].pixel(150, 699), RGB(0, 0, 0));
    EXPECT_EQ(pages[0].pixel(150, 700), RGB(255, 255, 255));
    // Five bands still make a single page in the document.
    EXPECT_EQ(pdf_info(out_folder() / "RAD_Status.pdf").pages, 1);
}

TEST_F(TestDevices, BandingVariants) {
    DOCINFOA info{sizeof(DOCINFOA), "Banded", nullptr, nullptr, 0};
    {
        // A text-only band over the whole page first, then graphics bands.
        Behaviour b;
        b.band_height = 1200;
        b.text_bands = TextBands::FirstFullPage;
        HDC dc = open("Bander", b);
        ASSERT_GT(StartDoc(dc, &info), 0);
        auto bands = bands_of_page(dc);
        // One full-page text band, then 3408 rows in bands of 1200: 1200, 1200 and 1008, so four
        // in all.
        ASSERT_EQ(bands.size(), 4u);
        EXPECT_EQ(bands[0].rect.bottom, 3408);
        EXPECT_FALSE(bands[0].info.fGraphics);
        EXPECT_TRUE(bands[0].info.fText);
        EXPECT_TRUE(bands[1].info.fGraphics);
        EXPECT_EQ(bands[1].info.rcGraphics.bottom, 1200);
        AbortDoc(dc);
        DeleteDC(dc);
    }
    {
        // Every band announces text only.
        Behaviour b;
        b.band_height = 2000;
        b.text_bands = TextBands::All;
        HDC dc = open("Bander", b);
        ASSERT_GT(StartDoc(dc, &info), 0);
        auto bands = bands_of_page(dc);
        // 3408 rows in bands of 2000 give one of 2000 and one of 1408.
        ASSERT_EQ(bands.size(), 2u);
        for (const auto& band : bands) EXPECT_FALSE(band.info.fGraphics);
        AbortDoc(dc);
        DeleteDC(dc);
    }
    {
        // No NEXTBAND: QUERYESCSUPPORT says so and the escape does nothing.
        Behaviour b;
        b.band_height = 500;
        b.supports_nextband = false;
        HDC dc = open("Bander", b);
        // QUERYESCSUPPORT takes the escape number through a pointer, so the numbers need
        // variables.
        int nextband = NEXTBAND, bandinfo = BANDINFO;
        EXPECT_FALSE(Escape(dc, QUERYESCSUPPORT, sizeof nextband,
                            reinterpret_cast<LPCSTR>(&nextband), nullptr));
        EXPECT_TRUE(Escape(dc, QUERYESCSUPPORT, sizeof bandinfo,
                           reinterpret_cast<LPCSTR>(&bandinfo), nullptr));
        RECT band{};
        EXPECT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
        DeleteDC(dc);
    }
    {
        // BANDINFO fails.
        Behaviour b;
        b.band_height = 500;
        b.fail_call = Call::BandInfo;
        b.fail_result = -1;
        HDC dc = open("Bander", b);
        ASSERT_GT(StartDoc(dc, &info), 0);
        RECT band{};
        // BANDINFO speaks of the current band, so a band must be fetched before its failure can be
        // seen.
        ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
        BANDINFOSTRUCT in{TRUE, TRUE, {}}, out{};
        EXPECT_EQ(Escape(dc, BANDINFO, sizeof in, reinterpret_cast<LPCSTR>(&in), &out), -1);
        AbortDoc(dc);
        DeleteDC(dc);
    }
    {
        // NEXTBAND answers 0 at once: no band, no page, no file.
        Behaviour b;
        b.band_height = 500;
        b.fail_call = Call::NextBand;
        b.fail_result = 0;
        HDC dc = open("Bander", b);
        ASSERT_GT(StartDoc(dc, &info), 0);
        // Starts at 1 so that the 0 expected below can come from nothing but the escape.
        int last = 1;
        EXPECT_TRUE(bands_of_page(dc, &last).empty());
        EXPECT_EQ(last, 0);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        // The blocks above share this folder, so the check also requires that their aborted jobs
        // left nothing behind.
        EXPECT_TRUE(files_in(out_folder()).empty());
    }
}

TEST_F(TestDevices, AnAbortProcedureAnsweringZeroDuringNextbandStopsTheJob) {
    Behaviour b;
    b.band_height = 1000;
    b.abort_at = Call::NextBand;
    b.abort_code = SP_USERABORT;
    abort_answer = 0;
    HDC dc = open("Bander", b);
    // two_page_job is not used here, so the procedure must be set by hand before the job starts.
    SetAbortProc(dc, recording_abort_proc);
    DOCINFOA info{sizeof(DOCINFOA), "Banded", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    RECT band{};
    EXPECT_LT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
    // The job has already been stopped in NEXTBAND, so EndDoc must not report success for it.
    EXPECT_LE(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(abort_codes, std::vector<int>{SP_USERABORT});
    EXPECT_TRUE(files_in(out_folder()).empty());
}

// Image transfers through a printer DC: the recording device keeps each one
// with its destination, source size, lines, depth and answer; a behaviour
// fails them from their n-th occurrence, drawing nothing.
TEST_F(TestDevices, ImageTransfersAreRecordedAndFailFromTheChosenOccurrence) {
    for (int fail_result : {0, -1}) {
        Behaviour b;
        // The behaviour given to open() replaces the driver's own, so recording has to be asked
        // for again.
        b.record = true;
        b.keep_pages = true;
        b.fail_call = Call::ImageTransfer;
        b.fail_result = fail_result;
        b.fail_from = 2;
        // Must come before open(): it restores the driver's own behaviour and would otherwise
        // discard the one just chosen.
        zw::printing::testing::reset();
        HDC dc = open("Recorder", b);
        ASSERT_TRUE(dc);
        two_page_job(dc);
        DeleteDC(dc);
        std::vector<zw::printing::testing::CallRecord> transfers;
        for (const auto& c : zw::printing::testing::calls("Recorder"))
            if (c.name == "StretchDIBits" || c.name == "SetDIBitsToDevice") transfers.push_back(c);
        ASSERT_EQ(transfers.size(), 4u); // two per page
        EXPECT_EQ(transfers[0].name, "StretchDIBits");
        EXPECT_EQ(transfers[1].name, "SetDIBitsToDevice");
        // Arguments 0 to 3 are the destination's left, top, right and bottom, 4 and 5 the source
        // width and height, 6 the number of lines and 7 the bit depth.
        ASSERT_EQ(transfers[0].args.size(), 8u);
        EXPECT_EQ(transfers[0].args[7], "8");
        EXPECT_EQ(transfers[1].args[7], "24");
        // The grey picture is stretched five times: destination = 5 x source.
        const int dw = std::stoi(transfers[0].args[2]) - std::stoi(transfers[0].args[0]);
        EXPECT_EQ(dw, 5 * std::stoi(transfers[0].args[4]));
        // The colour picture goes at its own size, all its lines given.
        EXPECT_EQ(std::stoi(transfers[1].args[3]) - std::stoi(transfers[1].args[1]),
                  std::stoi(transfers[1].args[5]));
        EXPECT_EQ(transfers[1].args[6], transfers[1].args[5]);
        EXPECT_GT(transfers[0].result, 0);
        // The count runs over both transfer functions and does not start again on a new page: the
        // first StretchDIBits succeeds, and the three transfers after it all fail.
        for (std::size_t i = 1; i < transfers.size(); ++i) EXPECT_EQ(transfers[i].result, fail_result) << i;
        // The failed transfers drew nothing: the first page lacks its colour picture.
        auto pages = zw::printing::testing::pages("Recorder");
        ASSERT_EQ(pages.size(), 2u);
        // One pixel inside the corner where the colour picture should have gone. A failed transfer
        // is still logged with its destination, which is what makes this lookup possible.
        const int x = std::stoi(transfers[1].args[0]) + 1, y = std::stoi(transfers[1].args[1]) + 1;
        EXPECT_EQ(pages[0].pixel(x, y), RGB(255, 255, 255));
    }
}

} // namespace
