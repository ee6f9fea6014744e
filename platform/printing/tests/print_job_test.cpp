// Print jobs: what a document leaves behind (one PDF under a safe name,
// never over an earlier one) and what it must not (anything, when it is
// cancelled, aborted, deleted unfinished or cannot be written), and the
// print queue handed the finished document through lp.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "output_target.h"
#include "printing_test_support.h"
#include "win/files.h"
#include "zw/drive_control.h"
#include "zw/folders.h"
#include "zw/paths.h"

using namespace printing_test;

namespace {

// An abort procedure gets no pointer of the caller's, so its answer and its call count live in
// globals. SetUp resets both to keep one test's values from reaching the next.
int abort_answer = 1;
int abort_calls = 0;
// A nonzero answer lets the job go on, and 0 cancels it.
BOOL CALLBACK test_abort_proc(HDC, int) {
    ++abort_calls;
    return abort_answer;
}

// Each test gets its own DC on Laser at 300 dpi and runs jobs on it with start(), one_page() and
// EndDoc. Results above 0 mean success, as in GDI.
class PrintJob : public PrintingTest {
  protected:
    void SetUp() override {
        PrintingTest::SetUp();
        abort_answer = 1;
        abort_calls = 0;
        settings_ = settings_block("Laser", 300, DMORIENT_PORTRAIT);
        // The block is kept locked only while CreateDC reads it. The handle itself lives until
        // TearDown.
        dc_ = CreateDC(nullptr, "Laser", nullptr, static_cast<DEVMODEA*>(GlobalLock(settings_)));
        GlobalUnlock(settings_);
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // which is why that checks dc_.
        ASSERT_TRUE(dc_);
    }
    void TearDown() override {
        if (dc_) DeleteDC(dc_);
        GlobalFree(settings_);
        PrintingTest::TearDown();
    }
    // The default name holds a colon, which file names may not contain, so its PDF is called
    // RAD_012. A null output leaves the place to the printer's settings and port.
    int start(const char* name = "RAD:012", const char* output = nullptr) {
        DOCINFOA info{sizeof(DOCINFOA), name, output, nullptr, 0};
        return StartDoc(dc_, &info);
    }
    // A failed StartPage is returned as it is, otherwise the result is that of EndPage, so a
    // caller sees either failure as a value of 0 or less.
    int one_page() {
        int r = StartPage(dc_);
        if (r <= 0) return r;
        draw_test_page(dc_, 1);
        return EndPage(dc_);
    }
    HGLOBAL settings_ = HGLOBAL();
    HDC dc_ = HDC();
};

TEST_F(PrintJob, JobsThatDoNotFinishLeaveNothing) {
    // The abort procedure answers 0 at EndPage.
    SetAbortProc(dc_, test_abort_proc);
    abort_answer = 0;
    ASSERT_GT(start(), 0);
    EXPECT_LT(one_page(), 0);
    EXPECT_EQ(abort_calls, 1);
    // EndPage has already ended the cancelled job, so there is no document left to finish.
    EXPECT_LE(EndDoc(dc_), 0); // the job is gone
    EXPECT_TRUE(files_in(out_folder()).empty());

    // AbortDoc after a finished page.
    abort_answer = 1;
    // The same DC accepts a new job after a cancelled one.
    ASSERT_GT(start(), 0);
    ASSERT_GT(one_page(), 0);
    EXPECT_GT(AbortDoc(dc_), 0);
    EXPECT_TRUE(files_in(out_folder()).empty());

    // DeleteDC in the middle of a page.
    ASSERT_GT(start(), 0);
    ASSERT_GT(one_page(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_TRUE(DeleteDC(dc_));
    // Cleared so that TearDown does not delete the DC a second time.
    dc_ = HDC();
    EXPECT_TRUE(files_in(out_folder()).empty());

    // A program that dies in the middle of a job leaves no document, only
    // its temporary file.
    pid_t child = fork();
    // The child opens a DC of its own. SIGKILL cannot be caught, so no destructor or exit handler
    // can tidy up, and the child never returns into the test runner.
    if (child == 0) {
        HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr);
        DOCINFOA info{sizeof(DOCINFOA), "RAD:012", nullptr, nullptr, 0};
        StartDoc(dc, &info);
        StartPage(dc);
        EndPage(dc);
        raise(SIGKILL);
    }
    int status = 0;
    // The folder is looked at only once the child is dead.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // pdfs_in counts names ending in .pdf only, so the temporary file is passed over. files_in
    // would list it.
    EXPECT_TRUE(pdfs_in(out_folder()).empty());
}

TEST_F(PrintJob, CallsOutOfOrderFail) {
    // No document is open yet, so each of these four has nothing to act on.
    EXPECT_LE(StartPage(dc_), 0);
    EXPECT_LE(EndPage(dc_), 0);
    EXPECT_LE(EndDoc(dc_), 0);
    EXPECT_LE(AbortDoc(dc_), 0);
    ASSERT_GT(start(), 0);
    EXPECT_LE(start(), 0); // one document at a time
    // The refused second StartDoc leaves the first document open, but it has no page yet.
    // StartPage below then succeeds once and fails while that page is open.
    EXPECT_LE(EndPage(dc_), 0);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_LE(StartPage(dc_), 0);
    // A memory DC made from the printer draws with it but has no job.
    HDC mem = CreateCompatibleDC(dc_);
    // The memory DC takes over the printer's resolution.
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSX), 300);
    EXPECT_EQ(StartDoc(mem, nullptr), SP_ERROR);
    EXPECT_EQ(EndPage(mem), SP_ERROR);
    DeleteDC(mem);
    // Drawing between pages has no page to go to.
    ASSERT_GT(EndPage(dc_), 0);
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    // None of the refused calls has spoilt the job: it still ends normally.
    EXPECT_GT(EndDoc(dc_), 0);
}

TEST_F(PrintJob, ADocumentWithoutPagesWritesNoFile) {
    ASSERT_GT(start(), 0);
    // An empty document counts as a success, although no file comes of it.
    EXPECT_GT(EndDoc(dc_), 0);
    EXPECT_TRUE(files_in(out_folder()).empty());
}

TEST_F(PrintJob, LaterJobsOfTheSameNameNeverReplaceEarlierOnes) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(start(), 0);
        ASSERT_GT(one_page(), 0);
        ASSERT_GT(EndDoc(dc_), 0);
    }
    // files_in sorts by byte value, and a space comes before a full stop, so the numbered names
    // precede the plain one that was written first.
    EXPECT_EQ(files_in(out_folder()),
              (std::vector<std::string>{"RAD_012 (2).pdf", "RAD_012 (3).pdf", "RAD_012.pdf"}));
    EXPECT_EQ(zw::printing::last_document(), "C:\\PRINTS\\RAD_012 (3).pdf");
}

TEST(SafeFileNames, DocumentNamesBecomeFileNames) {
    // Forbidden and control characters become underscores, outer spaces and trailing dots go, and
    // a name with nothing left becomes "Document". Device names get an underscore in front, in
    // lower case or with an extension too. Bytes from 80 up are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"RAD:012", "RAD_012"},
        {"STV:IMAGE\\001", "STV_IMAGE_001"},
        {"RAD:Status", "RAD_Status"},
        {"Pentagon", "Pentagon"},
        {"a<b>c\"d/e|f?g*h", "a_b_c_d_e_f_g_h"},
        {"tab\there", "tab_here"},
        {" trailing dots. . ", "trailing dots"},
        {"..", "Document"},
        {"", "Document"},
        {"CON", "_CON"},
        {"lpt1.txt", "_lpt1.txt"},
        {"\xC9t\xE9 \x80", "\xC9t\xE9 \x80"},
    };
    for (auto [name, file] : cases) EXPECT_EQ(zw::printing::safe_file_name(name), file) << name;
    // Long names are cut: 300 characters come back as 120.
    EXPECT_EQ(zw::printing::safe_file_name(std::string(300, 'x')).size(), 120u);
}

TEST_F(PrintJob, TheSettingsTargetWinsOverThePortAndDocInfoOutputOverBoth) {
    // The fixture empties only the port's folder. A file left here by an earlier run would turn
    // the expected name into "STV_001 (2).pdf".
    std::filesystem::remove_all(zw::user_root() / "drive_c" / "OTHER");
    CreateDirectory("C:\\OTHER", nullptr);
    HGLOBAL other = settings_block("Laser", 300, DMORIENT_PORTRAIT, "C:\\OTHER");
    ASSERT_EQ(print_test_document("Laser", "STV:001", 1, other), 1);
    GlobalFree(other);
    EXPECT_EQ(files_in(*zw::to_linux_path("C:\\OTHER")), std::vector<std::string>{"STV_001.pdf"});

    // With an output path given, the document name plays no part in the file name.
    ASSERT_GT(start("ignored", "C:\\OTHER\\chosen.pdf"), 0);
    ASSERT_GT(one_page(), 0);
    ASSERT_GT(EndDoc(dc_), 0);
    EXPECT_EQ(files_in(*zw::to_linux_path("C:\\OTHER")),
              (std::vector<std::string>{"STV_001.pdf", "chosen.pdf"}));
    EXPECT_TRUE(files_in(out_folder()).empty());
}

TEST_F(PrintJob, OutputThatCannotBeWrittenFailsClearlyAndLeavesNothing) {
    // A port folder that does not exist: StartDoc fails and says why.
    set_devices({{"Nowhere", "PDF,C:\\MISSING"}}, "");
    // A DC can be had although the port's folder does not exist. The folder matters only from
    // StartDoc on.
    HDC dc = CreateDC(nullptr, "Nowhere", nullptr, nullptr);
    ASSERT_TRUE(dc);
    DOCINFOA info{sizeof(DOCINFOA), "RAD:012", nullptr, nullptr, 0};
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    EXPECT_NE(zw::printing::last_job_error().find("C:\\MISSING"), std::string::npos)
        << zw::printing::last_job_error();
    DeleteDC(dc);

    // A drive that fills up while the document is written.
    ASSERT_GT(start(), 0);
    // dc_ was opened on Laser in SetUp and still works after the device list was replaced. The
    // drive fills up only after the page is finished, which leaves the failure to EndDoc.
    ASSERT_GT(one_page(), 0);
    zw::drives::set_full('C', true);
    EXPECT_LT(EndDoc(dc_), 0);
    // The drive is given room again, so that the next refusal can only come from the write
    // protection.
    zw::drives::set_full('C', false);
    EXPECT_TRUE(files_in(out_folder()).empty());

    // A write-protected drive refuses the document from the start.
    zw::drives::set_write_protected('C', true);
    EXPECT_EQ(start(), SP_ERROR);
    zw::drives::set_write_protected('C', false);
    EXPECT_TRUE(files_in(out_folder()).empty());
}

// A stand-in for lp that keeps its arguments and the document it was given.
class PrintQueue : public PrintJob {
  protected:
    void SetUp() override {
        PrintJob::SetUp();
        bin_ = zw::user_root() / "fakebin";
        std::filesystem::create_directories(bin_);
        log_ = zw::user_root() / "lp.log";
        copy_ = zw::user_root() / "lp.pdf";
        // The lp script appends to its log, so old arguments would mix with new ones.
        std::filesystem::remove(log_);
        std::filesystem::remove(copy_);
        const char* path = std::getenv("PATH");
        // PATH belongs to the whole process. It is copied because setenv may invalidate the
        // pointer from getenv, and TearDown puts it back.
        saved_path_ = path ? path : "";
        // This replaces the list that PrintJob::SetUp installed, so it has to come after it. The
        // ports cover a named queue, lp's own default and a name beginning with a dash.
        set_devices({{"Queue", "PDF,lp:front_desk"},
                     {"Default queue", "PDF,lp"},
                     {"Bad queue", "PDF,lp:-x"}},
                    "");
    }
    void TearDown() override {
        setenv("PATH", saved_path_.c_str(), 1);
        PrintJob::TearDown();
    }
    // The script writes one argument to a line, copies the file named by the last one and ends
    // with the given code.
    void fake_lp(int exit_code) {
        std::ofstream script(bin_ / "lp");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log_.string()
               << "'; last=\"$a\"; done\n"
               << "cp \"$last\" '" << copy_.string() << "'\nexit " << exit_code << "\n";
        // The script must be complete on disk before it is run, and Linux refuses to execute a
        // file still open for writing.
        script.close();
        std::filesystem::permissions(bin_ / "lp", std::filesystem::perms::owner_all);
        // The script's folder goes first, ahead of any real lp. The old path stays behind it
        // because the script needs cp.
        setenv("PATH", (bin_.string() + ":" + saved_path_).c_str(), 1);
    }
    std::vector<std::string> lp_arguments() {
        std::vector<std::string> args;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) args.push_back(line);
        return args;
    }
    std::filesystem::path bin_, log_, copy_;
    std::string saved_path_;
};

TEST_F(PrintQueue, TheFinishedDocumentIsHandedToLpAsArguments) {
    fake_lp(0);
    zw::printing::PrintSettings two_copies;
    two_copies.copies = 2;
    two_copies.dpi = 300;
    auto bytes = zw::printing::block_of_settings("Queue", two_copies);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    // The quotes and $(id) would be changed if a shell read the title. They must arrive letter for
    // letter.
    ASSERT_EQ(print_test_document("Queue", "RAD:\xE9t\xE9 'x' $(id)", 2, block), 1)
        << zw::printing::last_job_error();
    GlobalFree(block);
    auto args = lp_arguments();
    // Three options with a value each, then the path of the document.
    ASSERT_EQ(args.size(), 7u);
    // The last argument is left out because the temporary file's name is not fixed. The title's
    // byte E9 arrives as U+00E9.
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
              (std::vector<std::string>{"-t", "RAD:\u00E9t\u00E9 'x' $(id)", "-n", "2", "-d",
                                        "front_desk"}));
    // lp had the whole document; its temporary file is gone afterwards.
    EXPECT_EQ(pdf_info(copy_).pages, 2);
    EXPECT_FALSE(std::filesystem::exists(args.back()));
    EXPECT_TRUE(files_in(out_folder()).empty());

    std::filesystem::remove(log_);
    ASSERT_EQ(print_test_document("Default queue", "Patient list", 1), 1);
    args = lp_arguments();
    // A plain "lp" port names no queue, so -d is not passed and lp chooses its default.
    EXPECT_EQ(std::find(args.begin(), args.end(), "-d"), args.end());
}

TEST_F(PrintQueue, LpFailingOrMissingMakesEndDocFail) {
    fake_lp(1);
    EXPECT_LT(print_test_document("Queue", "RAD:012", 1), 0);
    EXPECT_NE(zw::printing::last_job_error().find("exit code 1"), std::string::npos);
    // The last argument is the temporary document, which must be gone after a failure too.
    EXPECT_FALSE(std::filesystem::exists(lp_arguments().back()));

    // The whole search path is replaced, so an lp installed on the machine is not found either.
    setenv("PATH", (zw::user_root() / "empty").c_str(), 1);
    EXPECT_LT(print_test_document("Queue", "RAD:012", 1), 0);
    EXPECT_NE(zw::printing::last_job_error().find("lp is not installed"), std::string::npos)
        << zw::printing::last_job_error();

    // A queue name lp could take for an option is refused before printing.
    EXPECT_EQ(print_test_document("Bad queue", "RAD:012", 1), SP_ERROR);
}

} // namespace
