// The job frame on the test printers: the status bits of each failure, the
// steps that still run, one DeleteDC, the progress dialog, and cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zw/test_input.h"
#include "print_fixture.h"
#include "print_image.h"
#include "win/dialog.h"
#include "win/window.h"
#include "xrres_ids.h"

using namespace print_test;
using zw::printing::testing::Behaviour;
using zw::printing::testing::Call;
using Names = std::vector<std::string>;

namespace {

// Runs jobs on a fresh 40 x 30 image; print() fills in the arguments that the frame tests do not
// vary and returns the job's status bits.
class PrintFrame : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        // Masked to one byte: the last pixel gives 39 * 6 + 29 = 263, stored as 7.
        image_ = viewer_test::grey_image(40, 30, [](int x, int y) { return (x * 6 + y) & 255; });
    }
    void TearDown() override {
        GlobalFree(image_);
        PrintTest::TearDown();
    }
    int print(HDC dc, RECT page = {100, 100, 400, 400}) {
        // The job leaves the image to its caller, so one image_ serves every case of a loop, while
        // the DC is used up: the job deletes it.
        return PrintDibJob(dc, image_, &page, "RAD:012", "text", nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    HGLOBAL image_{};
};

// The steps of a job that runs to its end. Transfers are missing because call_names() does not
// list them; transfers() shows those.
const Names kWholeJob{"CreateDC", "SetAbortProc", "StartDoc", "StartPage", "AbortProc", "EndPage", "EndDoc", "DeleteDC"};

TEST_F(PrintFrame, EachFailureGivesItsBitAndTheStepsThatStillRun) {
    struct Case {
        const char* what;
        Call call;
        int result;
        int status;
        Names names;
    };
    // The status is a sum of bits. StartPage's 0x0310 is its own 0x0100 with 0x0200 from EndPage
    // and 0x0010 from the transfers. A failed SetAbortProc or StartDoc leaves no document to end,
    // so only DeleteDC follows.
    const Case cases[] = {
        {"nothing fails", Call::None, 0, 0, kWholeJob},
        {"SetAbortProc", Call::SetAbortProc, 0, 0x0080, {"CreateDC", "SetAbortProc", "DeleteDC"}},
        {"StartDoc", Call::StartDocument, -1, 0x0040, {"CreateDC", "SetAbortProc", "StartDoc", "DeleteDC"}},
        // Without a page the transfers and EndPage fail too; the job still ends
        // its document.
        {"StartPage", Call::StartPage, -1, 0x0310, {"CreateDC", "SetAbortProc", "StartDoc", "StartPage", "EndPage", "EndDoc", "DeleteDC"}},
        {"EndPage", Call::EndPage, -1, 0x0200, {"CreateDC", "SetAbortProc", "StartDoc", "StartPage", "EndPage", "EndDoc", "DeleteDC"}},
        {"EndDoc", Call::EndDoc, -1, 0x0400, kWholeJob},
        {"a transfer answering 0", Call::ImageTransfer, 0, 0x0010, kWholeJob},
        {"a transfer answering -1", Call::ImageTransfer, -1, 0x0010, kWholeJob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the names recorded for the previous case would stand before those of this
        // one.
        zw::printing::testing::reset();
        Behaviour b;
        b.record = true;
        b.fail_call = c.call;
        b.fail_result = c.result;
        EXPECT_EQ(print(printer_dc("Failing", b)), c.status);
        Names names;
        for (const auto& n : zw::printing::testing::call_names("Failing"))
            if (n != "Escape" && n != "JobDiscarded") names.push_back(n);
        EXPECT_EQ(names, c.names);
        for (const auto& call : zw::printing::testing::calls("Failing"))
            if (call.name == "StartDoc") EXPECT_EQ(call.args[0], "RAD:012");
        EXPECT_EQ(PrintProgressDialog(), HWND());
        if (c.call == Call::ImageTransfer) {
            auto sent = transfers("Failing");
            ASSERT_FALSE(sent.empty());
            // Both 0 and -1 give bit 0x0010, so the record has to prove that the device really
            // answered the value of the case.
            EXPECT_EQ(sent[0].answer, c.result);
        }
    }
}

TEST_F(PrintFrame, NoImageOrNoPrinter) {
    Behaviour b;
    b.record = true;
    RECT page{0, 0, 10, 10};
    // The job takes the DC over on entry: even with no image to print it deletes it, and it starts
    // no document.
    EXPECT_EQ(PrintDibJob(printer_dc("Recorder", b), HGLOBAL(), &page, "RAD:1", nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr),
              0x0001);
    EXPECT_EQ(zw::printing::testing::call_names("Recorder"), (Names{"CreateDC", "DeleteDC"}));

    // An image whose rows overflow its block prints nothing either.
    HGLOBAL cut = GlobalReAlloc(viewer_test::grey_image(40, 30, [](int, int) { return 1; }),
                                sizeof(BITMAPINFOHEADER) + 1024 + 40 * 29, GMEM_MOVEABLE);
    ASSERT_TRUE(cut);
    // A row takes 40 bytes, so 30 rows need 1200 and the cut block holds 1160. The status is the
    // image bit alone, though no DC is given either.
    EXPECT_EQ(PrintDibJob(HDC(), cut, &page, "RAD:1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0x0001);
    GlobalFree(cut);

    // No printer at all: the status says so and nothing is shown to the user.
    int shown = 0;
    zw::test::on_dialog_shown([&](HWND) {
        ++shown;
        return false;
    });
    printing_test::set_devices({}, "");
    EXPECT_EQ(print(HDC()), 0x0002);
    EXPECT_EQ(PrintImage(image_, nullptr, &page, 0, 0, "RAD:1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0x0002);
    zw::test::on_dialog_shown({});
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(PrintProgressDialog(), HWND());
    EXPECT_TRUE(printing_test::files_in(printing_test::out_folder()).empty());
}

// The status is the same as for a plain EndPage failure in the table above, but there EndDoc still
// runs; after a user abort it must not.
TEST_F(PrintFrame, TheDevicesAbortCallCancelsTheJobWithoutADocument) {
    Behaviour b;
    b.record = true;
    b.abort_at = Call::EndPage;
    b.abort_code = SP_USERABORT;
    const int status = print(printer_dc("Recorder", b));
    EXPECT_EQ(status, 0x0200); // EndPage answers that the job was stopped
    const Names names = zw::printing::testing::call_names("Recorder");
    EXPECT_EQ(std::count(names.begin(), names.end(), "EndDoc"), 0);
    EXPECT_EQ(names.back(), "DeleteDC");
    EXPECT_TRUE(printing_test::pdfs_in(printing_test::out_folder()).empty());
}

// Cancel pressed in the progress dialog after the first band: a window of
// the test, reached by the abort procedure's message pump, watches the
// dialog's progress messages and presses its button after the first one.
WNDPROC dialog_proc = nullptr;
std::vector<std::string> progress_texts;
// The dialog's own procedure runs first, so the text read here already shows the new progress.
// Cancel is sent, not posted, so it is handled before the progress message returns to its sender.
LRESULT CALLBACK watching_proc(HWND dialog, UINT m, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProc(dialog_proc, dialog, m, wp, lp);
    if (m == kJobProgressMessage) {
        char text[128] = "";
        GetDlgItemText(dialog, IDC_PRINT_PROGRESS_TEXT, text, sizeof text);
        progress_texts.emplace_back(text);
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return r;
}
// Takes over the dialog only once: a second pass would save watching_proc as the procedure to
// call, and it would then call itself without end.
LRESULT CALLBACK helper_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 7 && PrintProgressDialog() && !dialog_proc)
        dialog_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(PrintProgressDialog(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watching_proc)));
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(PrintFrame, CancelInTheProgressDialogStopsABandedJobAfterTheCurrentBand) {
    HWND helper = viewer_test::make_window("PrintCancelHelper", helper_proc, 0, 0, 10, 10);
    dialog_proc = nullptr;
    progress_texts.clear();
    // Posted, because the dialog does not exist yet: the message waits until the job pumps
    // messages with its dialog open.
    PostMessage(helper, WM_USER + 7, 0, 0);
    Behaviour b;
    b.record = true;
    b.band_height = 500;
    HDC dc = printer_dc("Bander", b);
    RECT page{100, 100, 2000, 3000};
    const int status = PrintDibJob(dc, image_, &page, "RAD:012", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Cancel in the dialog leaves no failure bit, unlike the device's abort with 0x0200.
    EXPECT_EQ(status, 0);
    const Names names = zw::printing::testing::call_names("Bander");
    EXPECT_EQ(std::count(names.begin(), names.end(), "EndDoc"), 0);
    EXPECT_EQ(names.back(), "DeleteDC");
    ASSERT_EQ(progress_texts.size(), 1u); // one band printed, then stopped
    EXPECT_EQ(progress_texts[0], "Printing the patient list: 17% done"); // band bottom 500 of 3000 - the page offset
    EXPECT_TRUE(printing_test::pdfs_in(printing_test::out_folder()).empty());
    DestroyWindow(helper);
}

} // namespace
