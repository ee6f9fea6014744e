// The restore on real files: copies back over their stubs, renumbering,
// the local file that is not a stub, the all-patients run and its summary.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "language_code.h"
#include "patient_store.h"
#include "restore_run.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/profile.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"

namespace archive_test {
namespace {

// Runs the archive and restore dialogs on real files and judges them by the bytes on disk, the
// archived mark in each record and the message boxes shown. A typical test makes radiographs and
// keeps their bytes, archives them so that stubs take their place, loads the patient, queues the
// box answers and lets run_restore post the dialog's commands. The bytes must be read before
// archiving, since afterwards the local file is a stub. A record whose archived field is not 0 is
// a stub; 0 means the full file is there.
std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The profile entry alone changes nothing until ReadLanguageCode reads it again, so the two calls
// go together.
void set_language(const char* code) {
    WriteProfileString("Intl", "sLanguage", code);
    ReadLanguageCode();
}

class RestoreRun : public ArchiveTest {
  protected:
    // Puts English back before the base class cleans up: the language outlives a test, and other
    // tests compare English box texts after one that ends in French.
    void TearDown() override {
        set_language("ENG");
        ArchiveTest::TearDown();
    }
    // Archives every radiograph (copy only, stubs left) and forgets the boxes.
    void archive_all() {
        // The two flags ask for the archiving and leave out the deletion of the local files; with
        // the last one true a confirmation box has to be answered as well.
        run_archive([](HWND d) { start_archive(d, true, false); });
        // Without this, boxes shown while archiving would count in the box_texts() checks made
        // after the restore.
        zw::ui::clear();
    }
    // Restores the current patient's copies, the disk question answered.
    void restore_current(bool renumber) {
        // Queued before the dialog runs, because the box opens inside run_restore and there is no
        // later chance to answer it.
        answer(IDOK, "Insert an archive disk");
        run_restore([renumber](HWND d) {
            CheckDlgButton(d, IDC_RESTORE_RENUMBER, renumber ? BST_CHECKED : BST_UNCHECKED);
            // Posted, not sent: the command waits in the queue until this callback has returned,
            // so the check box is set before Start is handled.
            PostMessage(d, WM_COMMAND, IDC_ARCHIVE_START, 0);
        });
    }
};

TEST_F(RestoreRun, NothingWithoutACurrentPatient) {
    // Number 0 stands for no current patient. The run must then return 0 before the dialog opens,
    // which the callback would reveal.
    CurrentPatient.patient.number = 0;
    bool shown = false;
    EXPECT_EQ(run_restore([&](HWND) { shown = true; }), 0);
    EXPECT_FALSE(shown);
}

TEST_F(RestoreRun, CopyComesBackOverItsStubAndLeavesTheArchive) {
    const fs::path file = radiograph("123", "007.TIF");
    const std::string original = bytes_of(file);
    archive_all();
    ASSERT_NE(record_of(file).archived, 0u);
    // Leaves the patient and comes back, so that 123 is loaded anew with its radiograph now a
    // stub.
    LoadPatient(45);
    LoadPatient(123);
    restore_current(false);
    EXPECT_EQ(bytes_of(file), original);
    EXPECT_FALSE(fs::exists(archived("00123007.TIF")));
    const auto texts = box_texts();
    ASSERT_EQ(texts.size(), 1u) << "the disk question only, no summary for one patient";
    EXPECT_NE(texts[0].find("DUPONT"), std::string::npos);
    EXPECT_EQ(CurrentPatient.patient.number, 123);
}

// The highest local number is 12, so copies 003 and 005 become 013 and 014: numbers are handed out
// one after the other, and the gap between the old ones is not kept.
TEST_F(RestoreRun, RenumberedCopiesFollowTheHighestLocalNumberInListOrder) {
    const fs::path a = radiograph("123", "003.TIF", "a");
    const fs::path b = radiograph("123", "005.TIF", "b");
    const std::string a_bytes = bytes_of(a), b_bytes = bytes_of(b);
    archive_all();
    // Added after archiving, so it has no copy and serves just to raise the highest number. Stubs
    // count too: without this file the copies would become 006 and 007.
    radiograph("123", "012.TIF");
    LoadPatient(123);
    restore_current(true);
    EXPECT_EQ(bytes_of(local("123", "013.TIF")), a_bytes);
    EXPECT_EQ(bytes_of(local("123", "014.TIF")), b_bytes);
    EXPECT_NE(record_of(a).archived, 0u) << "the old stubs stay";
    EXPECT_NE(record_of(b).archived, 0u);
}

TEST_F(RestoreRun, ALocalFileThatIsNoStubKeepsItsPlace) {
    const fs::path file = radiograph("123", "007.TIF", "older");
    const std::string older = bytes_of(file);
    answer(IDYES, "copied to the archive, then deleted");
    // This time the local file is deleted after the copy, which frees 007 for a different
    // radiograph below.
    run_archive([](HWND d) { start_archive(d, true, true); });
    zw::ui::clear();
    radiograph("123", "007.TIF", "newer");
    const std::string newer = bytes_of(file);
    LoadPatient(123);
    // Renumbering is off, yet the copy cannot take 007 back, as a full radiograph holds it. It
    // gets the next number, 008, and both images survive.
    restore_current(false);
    EXPECT_EQ(bytes_of(file), newer);
    EXPECT_EQ(bytes_of(local("123", "008.TIF")), older);
}

// Patient 45 has two copies and 123 has one, so the summary must give 2 patients and 3 files, and
// the disk is asked for twice.
TEST_F(RestoreRun, AllPatientsAsksTheDiskBeforeEachListAndSumsUp) {
    for (const char* language : {"ENG", "FRA"}) {
        set_language(language);
        radiograph("123", "007.TIF");
        radiograph("45", "002.TIF");
        radiograph("45", "004.TIF");
        archive_all();
        // Patient 7 has no radiograph here. The run goes through 45 and 123, and the check at the
        // end shows that it puts 7 back as the current patient.
        LoadPatient(7);
        answer(IDOK, "Insert an archive disk");
        answer(IDOK, "Insert an archive disk");
        run_restore([](HWND d) {
            CheckDlgButton(d, IDC_RESTORE_ALL_PATIENTS, BST_CHECKED);
            PostMessage(d, WM_COMMAND, IDC_ARCHIVE_START, 0);
        });
        const auto texts = box_texts();
        ASSERT_EQ(texts.size(), 3u) << language;
        // Archive names begin with the patient number padded to five digits, so 00045002.TIF sorts
        // before 00123007.TIF and patient 45 is asked for first.
        EXPECT_NE(texts[0].find("MARTIN"), std::string::npos) << "00045... comes first";
        EXPECT_NE(texts[1].find("DUPONT"), std::string::npos);
        EXPECT_EQ(texts[2], std::string(language) == "FRA"
                                ? "2 patients, 3 radios d\xE9sarchiv\xE9s."
                                : "2 patient(s) processed, 3 file(s) processed");
        EXPECT_EQ(record_of(local("45", "004.TIF")).archived, 0u);
        EXPECT_EQ(CurrentPatient.patient.number, 7) << "the previous patient is back";
        // The same three files are made again for the second language, and its count of three
        // boxes must start from none.
        zw::ui::clear();
    }
}

TEST_F(RestoreRun, ALocalFolderThatCannotBeMadeKeepsTheCopies) {
    radiograph("123", "007.TIF");
    archive_all();
    // Takes the stub away with its folder; the plain file then put under the folder's name makes
    // creating the folder fail.
    fs::remove_all(local("123", ""));
    std::ofstream(store_ / "XRAY" / "123") << "a file where the folder goes";
    LoadPatient(123);
    restore_current(false);
    EXPECT_TRUE(fs::exists(archived("00123007.TIF")));
    // The patient counts as processed although no file came back. Unlike a successful restore of
    // one patient, this run ends with a summary.
    EXPECT_EQ(last_box(), "1 patient(s) processed, 0 file(s) processed");
}

TEST_F(RestoreRun, PanoramicJpegFilesGoToTheArchiveAndComeBack) {
    const fs::path tif = radiograph("123", "001.TIF");
    const fs::path pano = radiograph("123", "002.JPG", "pano");
    ASSERT_TRUE(fs::exists(pano));
    const std::string tif_bytes = bytes_of(tif), pano_bytes = bytes_of(pano);
    archive_all();
    ASSERT_TRUE(bytes_of(archived("00123002.JPG")) == pano_bytes);
    ASSERT_NE(record_of(pano).archived, 0u) << "the panoramic file is a stub";

    // Copied back over its stub...
    LoadPatient(123);
    restore_current(false);
    EXPECT_TRUE(bytes_of(pano) == pano_bytes);
    EXPECT_TRUE(bytes_of(tif) == tif_bytes);
    EXPECT_FALSE(fs::exists(archived("00123002.JPG")));

    // ...and under a new number, still a ".JPG".
    archive_all();
    // Both files are full again after the first restore, so this second round archives and
    // restores the same two under new numbers.
    LoadPatient(123);
    restore_current(true);
    // Both extensions share one run of numbers: the highest local number is 2, so the TIF becomes
    // 003 and the JPG 004.
    EXPECT_TRUE(bytes_of(local("123", "003.TIF")) == tif_bytes);
    EXPECT_TRUE(bytes_of(local("123", "004.JPG")) == pano_bytes);
    EXPECT_FALSE(fs::exists(local("123", "004.TIF")));
    EXPECT_TRUE(fs::is_empty(archive_ / "XRAY"));
}

// Each case puts one radiograph and one still in the archive and expects exactly one of them back.
// Start alone must act as if the radiographs had been chosen.
TEST_F(RestoreRun, StartBeforeAKindWasChosenRestoresTheRadiographs) {
    struct Case {
        const char* name;
        int chosen; // 0: Start alone
        bool xrays_back;
    };
    for (const Case& c : {Case{"start alone", 0, true},
                          Case{"stills chosen", IDC_ARCHIVE_STILLS, false},
                          Case{"radiographs chosen", IDC_ARCHIVE_XRAYS, true}}) {
        const fs::path xray = radiograph("123", "001.TIF");
        // The same number as the radiograph on purpose: both copies are called 00123001.TIF and
        // differ just by the folder of their kind, so a mix-up of kinds would show.
        const fs::path still = radiograph("123", "001.TIF", "", true);
        archive_all();
        run_archive([](HWND d) { start_archive(d, true, false, "", "", true); });
        zw::ui::clear();
        ASSERT_NE(record_of(xray).archived, 0u) << c.name;
        ASSERT_TRUE(fs::exists(archived("00123001.TIF", true))) << c.name;
        LoadPatient(123);
        answer(IDOK, "Insert an archive disk");
        run_restore([&c](HWND d) {
            if (c.chosen) {
                CheckRadioButton(d, IDC_ARCHIVE_XRAYS, IDC_ARCHIVE_STILLS, c.chosen);
                // CheckRadioButton moves the mark; this command is what a click would send, and it
                // tells the dialog that the kind has changed.
                PostMessage(d, WM_COMMAND, c.chosen, 0);
            }
            PostMessage(d, WM_COMMAND, IDC_ARCHIVE_START, 0);
        });
        EXPECT_EQ(box_texts().size(), 1u) << c.name << ": the list is built once";
        // The four checks go in pairs: the kind restored has a full local file and no copy, the
        // other kind still has its stub and its copy.
        EXPECT_EQ(record_of(xray).archived == 0, c.xrays_back) << c.name;
        EXPECT_EQ(fs::exists(archived("00123001.TIF")), !c.xrays_back) << c.name;
        EXPECT_EQ(record_of(still).archived == 0, !c.xrays_back) << c.name;
        EXPECT_EQ(fs::exists(archived("00123001.TIF", true)), c.xrays_back) << c.name;
        zw::ui::clear();
        // Each case leaves one stub and one copy behind. Removing the folders keeps them from the
        // next case, which uses the same names.
        fs::remove_all(store_ / "XRAY");
        fs::remove_all(store_ / "IMAGE");
        fs::remove_all(archive_ / "XRAY");
        fs::remove_all(archive_ / "IMAGE");
    }
}

TEST_F(RestoreRun, AStopDuringAPatientKeepsEveryFileWholeAndTheRestComesBackLater) {
    std::vector<std::string> originals;
    for (const char* name : {"001.TIF", "002.TIF", "003.TIF"})
        originals.push_back(bytes_of(radiograph("123", name, name)));
    archive_all();
    LoadPatient(123);
    answer(IDOK, "Insert an archive disk");
    // All four commands are queued before any is handled, so their order decides when the pause
    // and the stop take effect.
    run_restore([](HWND d) {
        PostMessage(d, WM_COMMAND, IDC_ARCHIVE_XRAYS, 0); // the list first
        PostMessage(d, WM_COMMAND, IDC_ARCHIVE_START, 0);
        PostMessage(d, WM_COMMAND, IDCANCEL, 0); // taken before the first file: pause
        PostMessage(d, WM_COMMAND, IDCANCEL, 0); // taken during the pause: stop
    });
    int back = 0;
    for (int i = 0; i < 3; ++i) {
        const fs::path file = local("123", "00" + std::to_string(i + 1) + ".TIF");
        const fs::path copy = archived("0012300" + std::to_string(i + 1) + ".TIF");
        // Each file must be in one of two states: full locally with its copy gone, or its copy
        // whole on the archive. A file lost from both places fails either way.
        if (record_of(file).archived == 0) {
            ++back;
            EXPECT_TRUE(bytes_of(file) == originals[i]);
            EXPECT_FALSE(fs::exists(copy)) << i;
        } else {
            EXPECT_TRUE(bytes_of(copy) == originals[i]) << "a copy not restored stays whole";
        }
    }
    EXPECT_EQ(back, 1) << "the file under way when the stop came";

    zw::ui::clear();
    // A second run over the same archive must pick up the two copies left by the stop, and the
    // disk is asked for again.
    restore_current(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(bytes_of(local("123", "00" + std::to_string(i + 1) + ".TIF")) == originals[i]);
    EXPECT_TRUE(fs::is_empty(archive_ / "XRAY"));
}

TEST_F(RestoreRun, ACopyBackThatFailsKeepsTheStubAndTheCopyAndSaysSo) {
    const fs::path first = radiograph("123", "001.TIF");
    const fs::path second = radiograph("123", "002.TIF");
    const std::string first_bytes = bytes_of(first), second_bytes = bytes_of(second);
    archive_all();
    // The stubs' own bytes are kept as well, since an untouched local file here means an unchanged
    // stub, not the original image.
    const std::string first_stub = bytes_of(first), second_stub = bytes_of(second);
    LoadPatient(123);
    // The disk is full just while the restore runs, so that writing the local file is what fails;
    // the archive is read from drive A.
    zw::drives::set_full('C', true);
    restore_current(false);
    zw::drives::set_full('C', false);
    EXPECT_TRUE(bytes_of(first) == first_stub) << "the local file is untouched";
    EXPECT_TRUE(bytes_of(second) == second_stub) << "the rest of the patient is not restored";
    EXPECT_TRUE(bytes_of(archived("00123001.TIF")) == first_bytes);
    EXPECT_TRUE(bytes_of(archived("00123002.TIF")) == second_bytes);
    const auto texts = box_texts();
    // Two files wait but one failure is shown: the first failure ends the patient, and 002 is not
    // tried.
    ASSERT_EQ(texts.size(), 2u) << "the disk question, then the failure";
    EXPECT_NE(texts[1].find("A:\\XRAY\\00123001.TIF"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("could not be copied back"), std::string::npos) << texts[1];
    for (const fs::path& left : fs::directory_iterator(local("123", "")))
        EXPECT_EQ(left.extension(), ".TIF") << "no temporary file left: " << left;
}

// The deletion of a copy overlaps the restore of the next file, so its failure is noticed one file
// late: 002's copy cannot go, 003 is already back, and 004 is not begun.
TEST_F(RestoreRun, ACopyThatCannotBeDeletedEndsThePatientWithNothingLost) {
    std::vector<std::string> originals;
    for (const char* name : {"001.TIF", "002.TIF", "003.TIF", "004.TIF"})
        originals.push_back(bytes_of(radiograph("123", name, name)));
    archive_all();
    // Held open elsewhere without leave to delete it.
    const HANDLE held = CreateFile("A:\\XRAY\\00123002.TIF", GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   HANDLE());
    // Without the open handle the deletion would succeed and the test would prove nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LoadPatient(123);
    restore_current(false);
    CloseHandle(held);
    // 001 and 002 are back; 002's copy is kept as it cannot be deleted;
    // 003, restored while that copy was leaving, is back and its copy
    // gone; 004 waits on the archive beside its stub.
    for (int i : {0, 1, 2})
        EXPECT_TRUE(bytes_of(local("123", "00" + std::to_string(i + 1) + ".TIF")) == originals[i]) << i;
    EXPECT_FALSE(fs::exists(archived("00123001.TIF")));
    EXPECT_TRUE(bytes_of(archived("00123002.TIF")) == originals[1]);
    EXPECT_FALSE(fs::exists(archived("00123003.TIF")));
    EXPECT_NE(record_of(local("123", "004.TIF")).archived, 0u);
    EXPECT_TRUE(bytes_of(archived("00123004.TIF")) == originals[3]);
}

// The number is what follows the five patient digits: 00123007.TIF gives 7 and 001231.JPG gives 1.
// A result of 0 means the name is not an archived file's, which is why number 000 is refused too.
TEST(ArchivedFileNumber, OnlyFiveDigitsANumberAndTheKindsExtension) {
    EXPECT_EQ(ArchivedFileNumber("00123007.TIF"), 7);
    EXPECT_EQ(ArchivedFileNumber("001231.JPG"), 1);
    // Among these, 001230071.TIF is refused for its four digits after the patient, 00123.TIF for
    // having none, and 0012a007.TIF for a letter within the first five.
    for (const char* bad : {"0012.TIF", "00123.TIF", "00123ABC.TIF", "001230071.TIF",
                            "00123007.BMP", "00123007", "0012a007.TIF", "00123000.TIF"})
        EXPECT_EQ(ArchivedFileNumber(bad), 0) << bad;
}

} // namespace
} // namespace archive_test
