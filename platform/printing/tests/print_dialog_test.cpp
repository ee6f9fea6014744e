// PrintDlg (print, printer setup, the default printer without a dialog)
// and the settings sheet of DocumentProperties, answered by scripts.
#include <gtest/gtest.h>

#include <cstring>

#include "printing_test_support.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/print_dialogs.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/test_printing.h"
#include "zw/ui_script.h"

using namespace printing_test;

namespace {

// What was shown of the given kinds (the windowing layer also records the
// modal dialog beneath each common dialog).
std::vector<zw::ui::Record> shown(std::initializer_list<zw::ui::Kind> kinds) {
    // Matches are copied in the order they were recorded, so a test can tell by index what was
    // shown first.
    std::vector<zw::ui::Record> out;
    for (auto& r : zw::ui::records())
        if (std::find(kinds.begin(), kinds.end(), r.kind) != kinds.end()) out.push_back(r);
    return out;
}

// Tests fill in pd_, queue the answers with zw::test and only then call PrintDlg, which takes its
// answers from that queue. The blocks and DC that PrintDlg leaves in pd_ belong to the test and
// are released in TearDown. A test that overwrites pd_ in between must free its handles first.
class PrintDialogs : public PrintingTest {
  protected:
    void SetUp() override {
        PrintingTest::SetUp();
        zw::test::reset();
        zw::ui::clear();
        // Null handles on entry let TearDown release just what a call has filled in.
        pd_ = PRINTDLGA{};
        pd_.lStructSize = sizeof(PRINTDLGA);
    }
    void TearDown() override {
        if (pd_.hDC) DeleteDC(pd_.hDC);
        if (pd_.hDevMode) GlobalFree(pd_.hDevMode);
        if (pd_.hDevNames) GlobalFree(pd_.hDevNames);
        // Every queued answer must be used up by now. One left over means that a dialog the test
        // counted on never asked for it.
        EXPECT_EQ(zw::ui::pending_answers(), 0u);
        zw::ui::clear();
        PrintingTest::TearDown();
    }
    // The strings of the DEVNAMES block handed back.
    std::vector<std::string> names() {
        // DEVNAMES offsets count characters from the start of the block. The result holds driver,
        // device, output and the default flag, so names()[1] is the printer and names()[3] is "1"
        // for the default one.
        auto* bytes = static_cast<const char*>(GlobalLock(pd_.hDevNames));
        DEVNAMES header{};
        std::memcpy(&header, bytes, sizeof header);
        std::vector<std::string> out{bytes + header.wDriverOffset, bytes + header.wDeviceOffset,
                                     bytes + header.wOutputOffset, std::to_string(header.wDefault)};
        GlobalUnlock(pd_.hDevNames);
        return out;
    }
    zw::printing::PrintSettings mode() {
        auto s = zw::printing::settings_of_block(static_cast<DEVMODEA*>(GlobalLock(pd_.hDevMode)));
        GlobalUnlock(pd_.hDevMode);
        return s;
    }
    // dmDeviceName is an array of bytes, hence the cast. The name is copied out before the block
    // is unlocked.
    std::string mode_device() {
        std::string name(reinterpret_cast<const char*>(
            static_cast<DEVMODEA*>(GlobalLock(pd_.hDevMode))->dmDeviceName));
        GlobalUnlock(pd_.hDevMode);
        return name;
    }
    PRINTDLGA pd_{};
};

TEST_F(PrintDialogs, ReturnDefaultGivesTheDefaultPrinterWithoutADialog) {
    pd_.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd_));
    // These are the parts of the Laser entry "PDF,C:\\PRINTS" written by install_printers.
    EXPECT_EQ(names(), (std::vector<std::string>{"PDF", "Laser", "C:\\PRINTS", "1"}));
    EXPECT_EQ(mode_device(), "Laser");
    ASSERT_TRUE(pd_.hDC);
    // HORZRES counts the printable width only: the 210 mm of A4 make about 4960 dots at 600 dpi,
    // and 4760 is 200 less.
    EXPECT_EQ(GetDeviceCaps(pd_.hDC, HORZRES), 4760);
    EXPECT_TRUE(shown({zw::ui::Kind::CommonDialog, zw::ui::Kind::Dialog}).empty());

    // Blocks given on entry are refused.
    PRINTDLGA again = pd_;
    // With the DC cleared, the blocks copied from pd_ are what the call objects to. The copy
    // shares its handles with pd_, which still owns them.
    again.hDC = HDC();
    EXPECT_FALSE(PrintDlg(&again));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
}

TEST_F(PrintDialogs, ReturnDefaultWithoutAPrinterAnswersZero) {
    struct Case {
        bool printers;
        DWORD error;
    };
    // The two errors differ: an empty device list gives PDERR_NODEVICES, while four printers with
    // no default among them give PDERR_NODEFAULTPRN.
    for (Case c : {Case{false, PDERR_NODEVICES}, Case{true, PDERR_NODEFAULTPRN}}) {
        if (c.printers)
            install_printers(false);
        else
            set_devices({}, "");
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        EXPECT_FALSE(PrintDlg(&pd));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        EXPECT_FALSE(pd.hDC);
        EXPECT_FALSE(pd.hDevMode);
        EXPECT_FALSE(pd.hDevNames);
    }
    PRINTDLGA wrong{};
    wrong.lStructSize = sizeof wrong - 8;
    EXPECT_FALSE(PrintDlg(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(PrintDialogs, ThePrintDialogReturnsTheChosenPrinterAndCopies) {
    // As the patient list asks: a DC, no page numbers nor selection, no
    // warning, one copy, pages 1 to 65535.
    pd_.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOWARNING;
    pd_.nCopies = 1;
    pd_.nFromPage = 1;
    pd_.nToPage = 0xFFFF;
    pd_.nMinPage = 1;
    pd_.nMaxPage = 0xFFFF;
    // The script also picks pages 3 to 4, although PD_NOPAGENUMS withholds that choice. The flags
    // checked below show that this part of the answer has no effect.
    zw::test::answer_print_dialog(
        {"printer=Recorder", "copies=2", "range=pages", "from=3", "to=4"});
    ASSERT_TRUE(PrintDlg(&pd_));
    EXPECT_EQ(names()[1], "Recorder");
    EXPECT_EQ(names()[3], "0"); // not the default printer
    EXPECT_EQ(pd_.nCopies, 2);
    EXPECT_EQ(pd_.Flags & (PD_PAGENUMS | PD_SELECTION), 0u); // the range was not offered
    ASSERT_TRUE(pd_.hDC);
    EXPECT_EQ(GetDeviceCaps(pd_.hDC, LOGPIXELSY), 600);
    // Starting a document shows that the returned DC can carry a job. AbortDoc then drops the job,
    // so nothing is written.
    DOCINFOA info{sizeof(DOCINFOA), "Patient list", nullptr, nullptr, 0};
    EXPECT_GT(StartDoc(pd_.hDC, &info), 0);
    AbortDoc(pd_.hDC);
    auto records = shown({zw::ui::Kind::CommonDialog});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, zw::ui::Kind::CommonDialog);
    EXPECT_EQ(records[0].name, "PrintDlg");
    EXPECT_EQ(records[0].result, 1);
}

TEST_F(PrintDialogs, PageRangesAreKeptWithinTheCallersRange) {
    pd_.Flags = PD_NOSELECTION;
    pd_.nCopies = 1;
    pd_.nFromPage = 1;
    pd_.nToPage = 1;
    pd_.nMinPage = 1;
    pd_.nMaxPage = 5;
    // Page 9 lies past nMaxPage, so nToPage comes back as 5, while 2 lies within 1 to 5 and is
    // kept.
    zw::test::answer_print_dialog({"range=pages", "from=2", "to=9"});
    ASSERT_TRUE(PrintDlg(&pd_));
    EXPECT_NE(pd_.Flags & PD_PAGENUMS, 0u);
    EXPECT_EQ(pd_.nFromPage, 2);
    EXPECT_EQ(pd_.nToPage, 5);
    EXPECT_FALSE(pd_.hDC); // not asked for
}

TEST_F(PrintDialogs, CancelledOrUnansweredDialogsAnswerZero) {
    pd_.Flags = PD_RETURNDC;
    // PrintDlg returns FALSE for a cancel and for an error alike. Only CommDlgExtendedError tells
    // them apart, with 0 for the cancel.
    zw::test::cancel_print_dialog();
    EXPECT_FALSE(PrintDlg(&pd_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(pd_.hDC);
    EXPECT_FALSE(pd_.hDevMode);
    // Nobody answers on the headless screen: cancelled, not hung.
    EXPECT_FALSE(PrintDlg(&pd_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(PrintDialogs, WithoutADefaultPrinterTheUserIsWarnedUnlessTheCallerSaysNot) {
    install_printers(false);
    // An empty script accepts the dialog as it stands, so the printer returned is the preselected
    // one.
    zw::test::answer_print_dialog({});
    ASSERT_TRUE(PrintDlg(&pd_));
    EXPECT_EQ(names()[1], "Laser"); // the first printer
    auto records = shown({zw::ui::Kind::CommonDialog, zw::ui::Kind::MessageBox});
    // Without PD_NOWARNING there are two records, the warning ahead of the dialog.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, zw::ui::Kind::MessageBox);
    // pd_ is about to be overwritten, so its blocks are freed here, as TearDown would no longer
    // know them. There is no DC to delete, since PD_RETURNDC was not set.
    GlobalFree(pd_.hDevMode);
    GlobalFree(pd_.hDevNames);
    pd_ = PRINTDLGA{};
    pd_.lStructSize = sizeof pd_;
    pd_.Flags = PD_NOWARNING;
    // Dropping the first round's records leaves the count below to the second call alone.
    zw::ui::clear();
    zw::test::answer_print_dialog({});
    ASSERT_TRUE(PrintDlg(&pd_));
    EXPECT_EQ(shown({zw::ui::Kind::CommonDialog, zw::ui::Kind::MessageBox}).size(), 1u);
}

TEST_F(PrintDialogs, PrinterSetupChangesPaperAndOrientationOfTheCallersBlock) {
    // The caller's block names the Recorder and asks for 300 dpi.
    HGLOBAL mine = settings_block("Recorder", 300, DMORIENT_PORTRAIT);
    // The block is handed over through pd_, and TearDown frees the handle found there, so the test
    // must not free it as well.
    pd_.hDevMode = mine;
    pd_.Flags = PD_PRINTSETUP;
    zw::test::answer_print_dialog({"paper=Letter", "orientation=landscape"});
    ASSERT_TRUE(PrintDlg(&pd_));
    EXPECT_EQ(mode_device(), "Recorder");
    auto s = mode();
    EXPECT_EQ(s.paper, DMPAPER_LETTER);
    EXPECT_EQ(s.orientation, DMORIENT_LANDSCAPE);
    // The script says nothing of the resolution, so 300 can only have come through from the
    // caller's block.
    EXPECT_EQ(s.dpi, 300);
    HDC dc =
        CreateDC(nullptr, "Recorder", nullptr, static_cast<DEVMODEA*>(GlobalLock(pd_.hDevMode)));
    GlobalUnlock(pd_.hDevMode);
    // Landscape puts the 11 inch side across: 11 * 300 = 3300, and 8.5 * 300 = 2550 down.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3300); // Letter landscape at 300 dpi
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2550);
    DeleteDC(dc);
}

TEST_F(PrintDialogs, ThePropertiesButtonOpensTheSettingsSheet) {
    CreateDirectory("C:\\OTHER", nullptr);
    pd_.Flags = PD_RETURNDC;
    // "properties=1" presses the button, and the sheet it opens takes the separate answer queued
    // next.
    zw::test::answer_print_dialog({"properties=1"});
    zw::test::answer_printer_properties({"dpi=300", "orientation=landscape", "target=C:\\OTHER"});
    ASSERT_TRUE(PrintDlg(&pd_));
    EXPECT_EQ(GetDeviceCaps(pd_.hDC, LOGPIXELSX), 300);
    // The 297 mm side of A4 lies across: 3508 dots at 300 dpi, 100 of them outside the printable
    // width.
    EXPECT_EQ(GetDeviceCaps(pd_.hDC, HORZRES), 3408);
    EXPECT_EQ(mode().target, "C:\\OTHER");
    auto records = shown({zw::ui::Kind::CommonDialog});
    // The sheet's record stands ahead of that of the print dialog it was opened from.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "DocumentProperties");
    // The paper was not in the script. The sheet lists its unchanged values too.
    EXPECT_EQ(records[0].texts, (std::vector<std::string>{"paper=A4", "orientation=landscape",
                                                          "dpi=300", "target=C:\\OTHER"}));
}

TEST_F(PrintDialogs, DocumentPropertiesPromptsAndWritesOnlyWhenConfirmed) {
    // As the stored printer settings are edited: the size, a zero block of
    // that size, the sheet, then the block opens the printer the same way.
    char name[] = "Laser";
    // With a mode of 0 the call shows nothing and returns the bytes needed for the whole block.
    const LONG size = DocumentProperties(HWND(), HANDLE(), name, nullptr, nullptr, 0);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    // The block stays locked until the end of the test, because dm is used directly throughout.
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(block));
    zw::test::cancel_printer_properties();
    // Input and output are the same block, so a cancelled sheet that wrote its values anyway would
    // show in dmSize, which is zero beforehand.
    EXPECT_EQ(DocumentProperties(HWND(), HANDLE(), name, dm, dm,
                                 DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDCANCEL);
    EXPECT_EQ(dm->dmSize, 0); // untouched
    zw::test::answer_printer_properties({"paper=A3", "dpi=300"});
    EXPECT_EQ(DocumentProperties(HWND(), HANDLE(), name, dm, dm,
                                 DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A3);
    HDC dc = CreateDC(nullptr, "Laser", nullptr, dm);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508); // A3 at 300 dpi
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 4960);
    DeleteDC(dc);
    GlobalUnlock(block);
    GlobalFree(block);
}

} // namespace
