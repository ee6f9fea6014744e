// The patient's folders under the image roots: their texts, which of them
// are created, and their deletion with the patient.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "acquisition.h"
#include "patient_folders.h"
#include "patient_store.h"
#include "store_fixture.h"
#include "win/files.h"
#include "workstation_context.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

using PatientFolders = StoreTest;

// Creates the parent folders first, because an ofstream does not make missing directories and
// would fail without a word. A file already there is truncated and rewritten.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST_F(PatientFolders, PatientFortyTwo) {
    // Both setters must succeed before the texts are compared, since the six context fields
    // checked below are what they fill in.
    ASSERT_EQ(SetPatientXrayFolders(42), 1);
    ASSERT_EQ(SetPatientImageFolders(42), 1);
    // Each root gives two spellings of the number: 42 becomes "42\" with a closing backslash for
    // the folder in use, and "00042", padded to five digits and without a backslash, for the
    // numbered and archive folders.
    EXPECT_EQ(text_of(context_->patientXrayFolder), "C:\\STORE\\XRAY\\42\\");
    EXPECT_EQ(text_of(context_->xrayNumberedFolder), "C:\\STORE\\XRAY\\00042");
    EXPECT_EQ(text_of(context_->xrayArchiveFolder), "C:\\ARCHIVE\\XRAY\\00042");
    EXPECT_EQ(text_of(context_->imageFolder), "C:\\STORE\\IMAGE\\42\\");
    EXPECT_EQ(text_of(context_->imageNumberedFolder), "C:\\STORE\\IMAGE\\00042");
    EXPECT_EQ(text_of(context_->imageArchiveFolder), "C:\\ARCHIVE\\IMAGE\\00042");
    // Only the plain-number folders are made on disk. The padded and archive paths are texts at
    // this point, so setting a patient leaves no empty archive tree behind.
    EXPECT_TRUE(fs::is_directory(roots_ / "XRAY" / "42"));
    EXPECT_TRUE(fs::is_directory(roots_ / "IMAGE" / "42"));
    EXPECT_FALSE(fs::exists(roots_ / "XRAY" / "00042"));
    EXPECT_FALSE(fs::exists(linux_of("C:\\ARCHIVE\\XRAY")));

    // Empty folders are removed, others stay.
    touch(roots_ / "IMAGE" / "42" / "001.TIF");
    // Both calls return 1 although only the X-ray folder disappears; IMAGE\42 holds 001.TIF and
    // stays. The result therefore does not tell whether a folder was removed.
    EXPECT_EQ(RemovePatientXrayFolder(), 1);
    EXPECT_EQ(RemovePatientImageFolder(), 1);
    EXPECT_FALSE(fs::exists(roots_ / "XRAY" / "42"));
    EXPECT_TRUE(fs::exists(roots_ / "IMAGE" / "42"));
}

TEST_F(PatientFolders, NumbersOutsideThePatientRangeSetNothing) {
    // 100000 is the first number that no longer fits the five-digit folder name; 0 and -3 cover
    // the lower end.
    for (long patient : {0L, -3L, 100000L}) {
        SCOPED_TRACE(patient);
        EXPECT_EQ(SetPatientXrayFolders(patient), 0);
        EXPECT_EQ(SetPatientImageFolders(patient), 0);
    }
    EXPECT_EQ(text_of(context_->patientXrayFolder), "");
    // With no folder text set there is nothing to remove, and the call reports 0 rather than
    // acting on an empty path.
    EXPECT_EQ(RemovePatientXrayFolder(), 0);
}

TEST_F(PatientFolders, DeletingThePatientEmptiesAndRemovesItsFoldersButNotTheArchive) {
    const fs::path xray = roots_ / "XRAY" / "42";
    const fs::path image = roots_ / "IMAGE" / "42";
    const fs::path archive = linux_of("C:\\ARCHIVE\\XRAY\\00042");
    touch(xray / "001.TIF");
    touch(xray / "002.TIF");
    // A file one level further down: XRAY\42 can only vanish if the deletion also empties its
    // subfolders.
    touch(xray / "STATUSP" / "S1.BMP");
    touch(image / "001.TIF");
    touch(archive / "001.TIF");
    touch(roots_ / "XRAY" / "43" / "001.TIF");
    // Read-only and hidden files go too.
    SetFileAttributes("C:\\STORE\\XRAY\\42\\002.TIF",
                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    // The deletion takes no argument and reads the number from CurrentPatient, so this must be set
    // before the call.
    CurrentPatient.patient.number = 42;
    EXPECT_EQ(DeletePatientRadioFolders(), 1);
    EXPECT_FALSE(fs::exists(xray));
    EXPECT_FALSE(fs::exists(image));
    EXPECT_TRUE(fs::exists(archive / "001.TIF"));
    // The neighbour 43 shares the XRAY root, which shows that the deletion is confined to the
    // patient's own folder.
    EXPECT_TRUE(fs::exists(roots_ / "XRAY" / "43" / "001.TIF"));
}

TEST_F(PatientFolders, DeletingLeavesPatientsOutsideTheRangeAlone) {
    // The folders XRAY\0 and XRAY\100000 really exist here with a file in them, so the 0 returned
    // comes from the range check and not from a missing folder.
    for (std::int32_t patient : {0, 100000}) {
        SCOPED_TRACE(patient);
        const fs::path xray = roots_ / "XRAY" / std::to_string(patient);
        touch(xray / "001.TIF");
        CurrentPatient.patient.number = patient;
        EXPECT_EQ(DeletePatientRadioFolders(), 0);
        EXPECT_TRUE(fs::exists(xray / "001.TIF"));
    }
}

TEST_F(PatientFolders, DeleteFilesInFolderSkipsDotNamesAndCountsDeletions) {
    const fs::path folder = roots_ / "F";
    touch(folder / ".keep");
    // ".keep" is the folder's sole file, so a count of 0 shows that names starting with a dot are
    // passed over even by "*.*".
    EXPECT_EQ(DeleteFilesInFolder("C:\\STORE\\F", "*.*"), 0);
    touch(folder / "A.TIF");
    touch(folder / "B.JPG");
    // Of the three files now present one matches "*.TIF", and the result is the number of files
    // deleted.
    EXPECT_EQ(DeleteFilesInFolder("C:\\STORE\\F", "*.TIF"), 1);
    EXPECT_FALSE(fs::exists(folder / "A.TIF"));
    EXPECT_TRUE(fs::exists(folder / "B.JPG"));
    EXPECT_TRUE(fs::exists(folder / ".keep"));
}

TEST_F(PatientFolders, EnsureFileFolderCreatesOneLevel) {
    // The argument is a file's path; its last part is dropped, and the folder before it is created
    // while the file is not.
    EnsureFileFolder("C:\\STORE\\NEW\\001.TIF");
    EXPECT_TRUE(fs::is_directory(roots_ / "NEW"));
    // Two levels are missing here. A\B cannot be made without A, and A is not made on the way, so
    // nothing appears.
    EnsureFileFolder("C:\\STORE\\A\\B\\001.TIF");
    EXPECT_FALSE(fs::exists(roots_ / "A"));
}

} // namespace
} // namespace store_test
