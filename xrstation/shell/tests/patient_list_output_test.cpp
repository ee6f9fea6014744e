// The patient list exported into the program's folder and printed on the
// platform's test printers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "patient_list_export.h"
#include "patient_list_print.h"
#include "search_fixture.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/print.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/printing.h"
#include "zw/test_printing.h"
#include "zw/ui_script.h"

namespace patient_files_test {
namespace {

namespace fs = std::filesystem;
namespace pt = zw::printing::testing;

// Binary mode keeps the "\r\n" line ends, so texts compare byte for byte. A file that cannot be
// opened also gives an empty string; a test that expects an empty file therefore has to check
// separately that the file exists.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name is appended directly, so ProgramFolder() has to end with its backslash.
fs::path program_file(const std::string& name) {
    return *zw::to_linux_path(ProgramFolder() + name);
}

// Builds an export line as the tests expect it. The empty field between name and social security
// number is the birth date, which these patients lack: line("1", '1', "EMERY", "Zoe", "300", "1")
// gives "1;1;EMERY Zoe;;300;1;" and the line end.
std::string line(const char* code, char practice, const char* name, const char* first,
                 const char* social, const char* number) {
    return std::string(code) + ";" + practice + ";" + name + " " + first + ";;" + social + ";" +
           number + ";\r\n";
}

class PatientListOutput : public PatientSearch {
  protected:
    // Leaves the dialog with all ten sample patients listed and three known printers installed.
    // The search has to come last of the dialog steps, since export and print work on the list it
    // fills.
    void SetUp() override {
        PatientSearch::SetUp();
        make_sample_file();
        // A blank name selects every patient of the sample file.
        set_name(" ", "");
        ASSERT_EQ(search(), 10);
        // Output left in the program's folder by an earlier test would pass for fresh output.
        // remove_all also takes a folder, which one test puts in the place of PATLIST2.TXT.
        for (const char* f : {"PATSRCH.TXT", "PATLIST1.TXT", "PATLIST2.TXT", "PATLIST3.TXT"})
            fs::remove_all(program_file(f));
        pt::reset();
        // Replaces the whole section, so that only the printers written below are installed.
        WriteProfileSection("devices", "\0");
        WriteProfileString("devices", "Laser", "PDF,C:\\PRINTS");
        WriteProfileString("devices", "Recorder", "zwrecord,C:\\PRINTS");
        WriteProfileString("devices", "Failing", "zwfail,C:\\PRINTS");
        // Laser is the default printer; the print dialog test has to choose Recorder by name to
        // get away from it.
        WriteProfileString("windows", "device", "Laser,PDF,C:\\PRINTS");
        CreateDirectory("C:\\PRINTS", nullptr);
        // The cancel test takes an empty folder as proof that no document was printed, so nothing
        // may be left from before.
        for (const auto& e : fs::directory_iterator(*zw::to_linux_path("C:\\PRINTS")))
            fs::remove_all(e.path());
    }
    HWND list() { return GetDlgItem(dialog_, IDC_SEARCH_LIST); }
};

TEST_F(PatientListOutput, ExportWritesTheVisibleListAndEveryPracticeInCodeOrder) {
    // The sample patients belong to practices 1 and 2 only. The third practice makes the export
    // write a file without lines.
    CurrentPractice.count = 3;
    // Number 3 stands at neither end of the code order or the name order, so a record left over
    // from the first or last step of a walk would not pass for it at the end.
    CurrentPatient = person(3, "LEROY", "Luc", "3");
    zw::test::answer_message_box(IDOK);
    ExportPatientList(dialog_);
    // The lines stand in code order, but the index is not the code: p1[5] is code 8 and p1[6] code
    // 10, because 6, 7 and 9 belong to practice 2. The expected PATSRCH.TXT below is put together
    // from the same elements in name order.
    const std::string p1[] = {line("1", '1', "EMERY", "Zoe", "300", "1"),
                              line("2", '1', "MARTIN", "Paul", "700", "2"),
                              line("3", '1', "LEROY", "Luc", "600", "3"),
                              line("4", '1', "MARTIN", "Pierre", "900", "4"),
                              line("5", '1', "MARTIN", "Jacques", "800", "5"),
                              line("8", '1', "DUPONT", "Jean", "100", "8"),
                              line("10", '1', "EMMA", "Lou", "400", "10")};
    // The escape \xC9 ends before the M because M is no hexadecimal digit; a letter from A to F in
    // its place would be read as part of the escape.
    const std::string p2[] = {line("6", '2', "MARTINEZ", "Ana", "A00", "6"),
                              line("7", '2', "MARTIN", "paul", "700", "7"),
                              line("9", '2', "\xC9MILE", "Eve", "200", "9")};
    EXPECT_EQ(read_file(program_file("PATLIST1.TXT")),
              p1[0] + p1[1] + p1[2] + p1[3] + p1[4] + p1[5] + p1[6]);
    EXPECT_EQ(read_file(program_file("PATLIST2.TXT")), p2[0] + p2[1] + p2[2]);
    // Needed beside the comparison below, because read_file gives an empty string for a missing
    // file too.
    EXPECT_TRUE(fs::exists(program_file("PATLIST3.TXT")));
    EXPECT_EQ(read_file(program_file("PATLIST3.TXT")), "") << "a practice without patients";
    // Name order: 8 1 9 10 3 5 2 7 4 6.
    EXPECT_EQ(read_file(program_file("PATSRCH.TXT")),
              p1[5] + p1[0] + p2[2] + p1[6] + p1[2] + p1[4] + p1[1] + p2[1] + p1[3] + p2[0]);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "10 patient(s) processed");
    EXPECT_EQ(shown[0].caption, "Export");
    EXPECT_EQ(current_number(), 3) << "the patient current before is read back";
}

TEST_F(PatientListOutput, FileThatCannotBeWrittenIsNamedInTheReport) {
    // A folder of the same name keeps the export from opening this one file for writing, while the
    // other files can still be made.
    fs::create_directories(program_file("PATLIST2.TXT"));
    zw::test::answer_message_box(IDOK);
    ExportPatientList(dialog_);
    EXPECT_FALSE(read_file(program_file("PATLIST1.TXT")).empty()) << "the others are written";
    EXPECT_FALSE(read_file(program_file("PATSRCH.TXT")).empty());
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The failure does not lower the count: all ten patients are reported, and the file follows
    // with its full Windows path.
    EXPECT_EQ(shown[0].text, "10 patient(s) processed\n\nThese files could not be written:\n" +
                                 ProgramFolder() + "PATLIST2.TXT");
    // This class has no TearDown, so the folder is taken away here, before other tests use the
    // program's folder.
    fs::remove_all(program_file("PATLIST2.TXT"));
}

// The rule in steps: find the last '%', go back to the comma before it and drop everything from
// there. In the first text the last '%' is that of "%s" and the comma follows "exported", so one
// "%d" stays for the number of patients.
TEST(ExportReport, FormatIsCutAtTheLastPercentAndTheCommaBeforeIt) {
    EXPECT_EQ(ExportReportFormat("%d patients listed and exported, files written in %s"),
              "%d patients listed and exported");
    // The shipped texts, which the archive runs fill with two numbers.
    EXPECT_EQ(ExportReportFormat("%d patient(s) processed, %d file(s) processed"),
              "%d patient(s) processed");
    EXPECT_EQ(ExportReportFormat("%d patient(s) trait\xE9(s), %d fichier(s) trait\xE9(s)"),
              "%d patient(s) trait\xE9(s)");
    // The only '%' has no comma before it, so nothing is cut; just the blanks at both ends go.
    EXPECT_EQ(ExportReportFormat(" %d patients "), "%d patients") << "the % of %d";
    EXPECT_EQ(ExportReportFormat("no conversion"), "no conversion");
}

TEST_F(PatientListOutput, PrintedTableHasTheHeadersAndEveryRowAtItsColumns) {
    // Recording gives the list of drawing calls, kept pages give the pixels; the test needs both,
    // and both have to be switched on before printing.
    pt::Behaviour b;
    b.record = true;
    b.keep_pages = true;
    pt::set_behaviour("Recorder", b);
    zw::test::answer_print_dialog({"printer=Recorder"});
    EXPECT_EQ(PrintPatientList(dialog_), 1);

    // A second device context on the same printer gives the cell width and line height, in which
    // all positions below are counted.
    HDC probe = CreateDC(nullptr, "Recorder", nullptr, nullptr);
    int cw = 0, lh = 0;
    PrintTableMetrics(probe, &cw, &lh);
    DeleteDC(probe);
    // The test divides by cw below.
    ASSERT_GT(cw, 0);

    std::vector<std::string> texts, names;
    for (const auto& c : pt::calls("Recorder")) {
        if (c.name == "StartDoc") names.push_back(c.args[0]);
        if (c.name != "Text") continue;
        texts.push_back(c.args[2]);
        // The division rounds down, so the product equals x only if the text starts exactly on a
        // column: with cw 10, x = 245 gives column 24 and 240, which fails.
        const int x = std::stoi(c.args[0]);
        const int column = x / cw;
        EXPECT_EQ(x, column * cw) << c.args[2];
        // Each text column lies two cells to the right of a vertical rule: the rules at 10, 22,
        // 26, 86 and 101 are checked further down.
        EXPECT_TRUE(column == 12 || column == 24 || column == 28 || column == 88 || column == 103);
    }
    EXPECT_EQ(names, std::vector<std::string>{"Patient list"});
    // Five headers and ten rows of five texts. The missing birth dates count as well, so an empty
    // cell is still a text call.
    ASSERT_EQ(texts.size(), 55u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
              (std::vector<std::string>{"Code", "Pr.", "Name", "Birth date", "Social security number"}));
    std::vector<std::string> codes;
    // Starts behind the five headers and takes the first text of each row, which is the code.
    for (std::size_t i = 5; i < texts.size(); i += 5) codes.push_back(texts[i]);
    EXPECT_EQ(codes, visible_codes());
    EXPECT_EQ(texts[5 + 2], "DUPONT Jean");
    EXPECT_EQ(texts[10 + 2], "EMERY Zoe");

    const auto pages = pt::pages("Recorder");
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    auto black = [&](int x, int y) { return page.pixel(x, y) == RGB(0, 0, 0); };
    // The header takes the line from y0 to y0 + lh, the first row the one below it. At x = 11 cw
    // there is neither a vertical rule nor text, so only horizontal rules can be black there.
    const int y0 = 2 * lh;
    for (int d = -1; d <= 1; ++d) {
        EXPECT_TRUE(black(11 * cw, y0 + d)) << "triple rule above the header";
        EXPECT_TRUE(black(11 * cw, y0 + lh + d)) << "triple rule below the header";
    }
    EXPECT_FALSE(black(11 * cw, y0 + 2 * lh - 2));
    EXPECT_TRUE(black(11 * cw, y0 + 2 * lh)) << "single rule under the first row";
    // Probed at half the height of a line, away from the horizontal rules: three pixels wide in
    // the header, one in a row.
    for (int c : {10, 22, 26, 86, 101, 129}) {
        const int x = PrintedRuleX(c, cw);
        for (int d = -1; d <= 1; ++d) EXPECT_TRUE(black(x + d, y0 + lh / 2)) << c;
        EXPECT_TRUE(black(x, y0 + lh + lh / 2)) << c;
        EXPECT_FALSE(black(x + 1, y0 + lh + lh / 2)) << "single in a row " << c;
    }
    EXPECT_EQ(PrintedRuleX(22, cw), 22 * cw + cw / 2);
    EXPECT_FALSE(black(129 * cw + 2, y0)) << "rules end at column 129";
}

TEST_F(PatientListOutput, LastRowEndingAPageLeavesAPageOfHeaderOnly) {
    pt::Behaviour b;
    b.record = true;
    pt::set_behaviour("Recorder", b);
    HDC probe = CreateDC(nullptr, "Recorder", nullptr, nullptr);
    int cw = 0, lh = 0;
    PrintTableMetrics(probe, &cw, &lh);
    // For example, with lh 10 and a height of 205 the limit is 165. The division rounds up to 14
    // rows: after 13 rows y is 160 and the page goes on, after 14 it is 170 and the page ends.
    const int height = GetDeviceCaps(probe, VERTRES);
    DeleteDC(probe);
    // Rows start under the header at 3 lh; the page ends once y reaches height - 4 lh.
    const int rows_per_page = (height - 7 * lh + lh - 1) / lh;
    // Owner-drawn without LBS_HASSTRINGS, so the value sent with LB_ADDSTRING is kept as item data
    // and no text is copied.
    HWND rows = CreateWindow("ListBox", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 10, 10, dialog_,
                             HMENU(5555), nullptr, nullptr);
    const PatientListEntry entry = EntryOfItem(list(), 0);
    std::vector<ULONG_PTR> blocks;
    // The smaller count comes first because the list only grows: the second pass adds a single
    // row, and that row fills the page.
    for (int n : {rows_per_page - 1, rows_per_page}) {
        SCOPED_TRACE(n);
        while (static_cast<int>(blocks.size()) < n) {
            blocks.push_back(NewEntryBlock(entry));
            SendMessage(rows, LB_ADDSTRING, 0, static_cast<LPARAM>(blocks.back()));
        }
        pt::reset();
        pt::set_behaviour("Recorder", b);
        const PatientListHeaders headers{{"A", "B", "C", "D", "E"}};
        EXPECT_EQ(PrintPatientPages(CreateDC(nullptr, "Recorder", nullptr, nullptr), rows, &headers,
                                    "Patient list"),
                  0);
        // One counter per page. Each EndPage opens a new counter, so the one opened by the last
        // EndPage stays at 0 and is dropped after the loop.
        std::vector<int> texts_per_page{0};
        for (const auto& c : pt::calls("Recorder")) {
            if (c.name == "Text") ++texts_per_page.back();
            if (c.name == "EndPage") texts_per_page.push_back(0);
        }
        texts_per_page.pop_back();
        if (n == rows_per_page)
            EXPECT_EQ(texts_per_page, (std::vector<int>{5 + 5 * n, 5})) << "a page of header only";
        else
            EXPECT_EQ(texts_per_page, (std::vector<int>{5 + 5 * n}));
    }
    SendMessage(rows, LB_RESETCONTENT, 0, 0);
    DestroyWindow(rows);
    // The test keeps every block it made and frees it only after the list box that refers to it is
    // gone.
    for (ULONG_PTR block : blocks) FreeEntryBlock(block);
}

TEST_F(PatientListOutput, FailingCallsSetTheirErrorBits) {
    struct Case {
        pt::Call call;
        int bit;
    } cases[] = {{pt::Call::SetAbortProc, kPrintAbortProcFailed},
                 {pt::Call::StartDocument, kPrintStartDocFailed},
                 {pt::Call::StartPage, kPrintStartPageFailed},
                 {pt::Call::EndPage, kPrintEndPageFailed},
                 {pt::Call::EndDoc, kPrintEndDocFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        pt::reset();
        pt::Behaviour b;
        b.fail_call = c.call;
        b.fail_result = -1;
        pt::set_behaviour("Failing", b);
        const int errors = PrintPatientPages(CreateDC(nullptr, "Failing", nullptr, nullptr), list(),
                                             nullptr, "Patient list");
        // Only the bit of the failing call is asked for, as one failure may set further bits.
        EXPECT_TRUE(errors & c.bit) << errors;
    }
    // Without a device context the result is this value alone. An empty list is no error: below it
    // gives 0 and starts no document.
    EXPECT_EQ(PrintPatientPages(HDC(), list(), nullptr, "Patient list"), kPrintNoDc);
    HWND empty = CreateWindow("ListBox", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 10, 10, dialog_,
                              HMENU(5556), nullptr, nullptr);
    pt::reset();
    pt::Behaviour b;
    b.record = true;
    pt::set_behaviour("Recorder", b);
    EXPECT_EQ(PrintPatientPages(CreateDC(nullptr, "Recorder", nullptr, nullptr), empty, nullptr,
                                "Patient list"),
              0);
    for (const auto& name : pt::call_names("Recorder")) EXPECT_NE(name, "StartDoc") << "nothing printed";
    DestroyWindow(empty);
}

TEST_F(PatientListOutput, CancelInTheProgressDialogLeavesNoDocument) {
    const fs::path prints = *zw::to_linux_path("C:\\PRINTS");
    // The run without a key press shows that this printer does leave a file; without it the empty
    // folder below would prove nothing.
    EXPECT_EQ(PrintPatientPages(CreateDC(nullptr, "Laser", nullptr, nullptr), list(), nullptr,
                                "Patient list"),
              0);
    EXPECT_TRUE(fs::exists(prints / "Patient list.pdf")) << "printed when not cancelled";
    fs::remove(prints / "Patient list.pdf");

    // The key has to wait in the queue before printing starts, as the call returns only when the
    // job is over. Cancelling still returns 0, like a finished job.
    zw::test::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(PrintPatientPages(CreateDC(nullptr, "Laser", nullptr, nullptr), list(), nullptr,
                                "Patient list"),
              0);
    EXPECT_TRUE(fs::is_empty(prints)) << "the job is abandoned";
}

TEST_F(PatientListOutput, ProgressMessageFormatsThePercentage) {
    HWND progress = ResCreateDialog(Modules.language, MAKEINTRESOURCE(IDD_PRINT_PROGRESS), HWND(),
                                    PatientListProgressProc);
    ASSERT_TRUE(progress);
    // The percentage travels in wParam. SendMessage returns after the dialog has handled it, so
    // the text can be read at once.
    SendMessage(progress, kPrintProgressMessage, 37, 0);
    char text[128] = "";
    GetDlgItemText(progress, IDC_PRINT_PROGRESS_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "Printing the patient list: 37% done");
    DestroyWindow(progress);
}

} // namespace
} // namespace patient_files_test
