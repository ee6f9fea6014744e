// The restore on real files: copies back over their stubs, renumbering,
// the local file that is not a stub, the all-patients run and its summary.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "archive_fixture.h"
#include "language_code.h"
#include "patient_store.h"
#include "restore_run.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/profile.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"

namespace archive_test {
namespace {

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void set_language(const char* code) {
    WriteProfileString("Intl", "sLanguage", code);
    ReadLanguageCode();
}

class RestoreRun : public ArchiveTest {
  protected:
    void TearDown() override {
        set_language("ENG");
        ArchiveTest::TearDown();
    }
    // Archives every radiograph (copy only, stubs left) and forgets the boxes.
    void archive_all() {
        run_archive([](HWND d) { start_archive(d, true, false); });
        zw::ui::clear();
    }
    // Restores the current patient's copies, the disk question answered.
    void restore_current(bool renumber) {
        answer(IDOK, "Insert an archive disk");
        run_restore([renumber](HWND d) {
            CheckDlgButton(d, IDC_RESTORE_RENUMBER, renumber ? BST_CHECKED : BST_UNCHECKED);
            PostMessage(d, WM_COMMAND, IDC_ARCHIVE_START, 0);
        });
    }
};

TEST_F(RestoreRun, NothingWithoutACurrentPatient) {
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

TEST_F(RestoreRun, RenumberedCopiesFollowTheHighestLocalNumberInListOrder) {
    const fs::path a = radiograph("123", "003.TIF", "a");
    const fs::path b = radiograph("123", "005.TIF", "b");
    const std::string a_bytes = bytes_of(a), b_bytes = bytes_of(b);
    archive_all();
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
    run_archive([](HWND d) { start_archive(d, true, true); });
    zw::ui::clear();
    radiograph("123", "007.TIF", "newer");
    const std::string newer = bytes_of(file);
    LoadPatient(123);
    restore_current(false);
    EXPECT_EQ(bytes_of(file), newer);
    EXPECT_EQ(bytes_of(local("123", "008.TIF")), older);
}

TEST_F(RestoreRun, AllPatientsAsksTheDiskBeforeEachListAndSumsUp) {
    for (const char* language : {"ENG", "FRA"}) {
        set_language(language);
        radiograph("123", "007.TIF");
        radiograph("45", "002.TIF");
        radiograph("45", "004.TIF");
        archive_all();
        LoadPatient(7);
        answer(IDOK, "Insert an archive disk");
        answer(IDOK, "Insert an archive disk");
        run_restore([](HWND d) {
            CheckDlgButton(d, IDC_RESTORE_ALL_PATIENTS, BST_CHECKED);
            PostMessage(d, WM_COMMAND, IDC_ARCHIVE_START, 0);
        });
        const auto texts = box_texts();
        ASSERT_EQ(texts.size(), 3u) << language;
        EXPECT_NE(texts[0].find("MARTIN"), std::string::npos) << "00045... comes first";
        EXPECT_NE(texts[1].find("DUPONT"), std::string::npos);
        EXPECT_EQ(texts[2], std::string(language) == "FRA"
                                ? "2 patients, 3 radios d\xE9sarchiv\xE9s."
                                : "2 patient(s) processed, 3 file(s) processed");
        EXPECT_EQ(record_of(local("45", "004.TIF")).archived, 0u);
        EXPECT_EQ(CurrentPatient.patient.number, 7) << "the previous patient is back";
        zw::ui::clear();
    }
}

TEST_F(RestoreRun, ALocalFolderThatCannotBeMadeKeepsTheCopies) {
    radiograph("123", "007.TIF");
    archive_all();
    fs::remove_all(local("123", ""));
    std::ofstream(store_ / "XRAY" / "123") << "a file where the folder goes";
    LoadPatient(123);
    restore_current(false);
    EXPECT_TRUE(fs::exists(archived("00123007.TIF")));
    EXPECT_EQ(last_box(), "1 patient(s) processed, 0 file(s) processed");
}

TEST(ArchivedFileNumber, OnlyFiveDigitsANumberAndTheKindsExtension) {
    EXPECT_EQ(ArchivedFileNumber("00123007.TIF"), 7);
    EXPECT_EQ(ArchivedFileNumber("001231.JPG"), 1);
    for (const char* bad : {"0012.TIF", "00123.TIF", "00123ABC.TIF", "001230071.TIF",
                            "00123007.BMP", "00123007", "0012a007.TIF", "00123000.TIF"})
        EXPECT_EQ(ArchivedFileNumber(bad), 0) << bad;
}

} // namespace
} // namespace archive_test
