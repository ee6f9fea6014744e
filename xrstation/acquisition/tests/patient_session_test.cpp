// The image session on drive C: of the test root: numbering and importing
// the pending radiographs, switching and releasing the patient's images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "acquisition.h"
#include "patient_folders.h"
#include "patient_session.h"
#include "patient_store.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "store_fixture.h"
#include "win/memory.h"
#include "win/modules.h"
#include "workstation_context.h"
#include "zw/module.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Binary mode stores the text byte for byte, which lets the import tests compare contents exactly.
// An empty text still creates the file.
void touch(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The empty braces build the end-of-stream iterator, so the whole file is read. A file that cannot
// be opened gives an empty string.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A missing folder gives an empty set; without the check the directory iterator would throw.
// Subfolder names are included, but not what they contain.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
    return names;
}

// Every file under a folder, as paths relative to it.
std::set<std::string> tree_of(const fs::path& folder) {
    std::set<std::string> files;
    // Unlike names_in, this goes down into subfolders and throws when the folder is missing, so
    // the folder passed must exist.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), folder).string());
    return files;
}

class Session : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The pending folder lies beside the running program. Cutting just after the last
        // backslash keeps the separator: "C:\APP\X.EXE" becomes "C:\APP\", and then
        // "C:\APP\XRAYTMP".
        char program[MAX_PATH] = "";
        GetModuleFileName(HMODULE(), program, sizeof program);
        std::string pending(program);
        pending.resize(pending.rfind('\\') + 1);
        pending_ = linux_of(pending + "XRAYTMP");
        // Files left by an interrupted run would otherwise be imported and shift the numbers the
        // tests expect.
        fs::remove_all(pending_);
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        ASSERT_EQ(SetPatientImageFolders(42), 1);
    }
    // The pending folder goes first, while the base fixture that serves the path mapping is still
    // set up.
    void TearDown() override {
        fs::remove_all(pending_);
        StoreTest::TearDown();
    }
    fs::path pending_file(const std::string& name) const { return pending_ / "42" / name; }

    // A radiograph file of the patient written by the file library, its
    // record holding two drawn objects.
    void write_with_drawings(const std::string& name) {
        HGLOBAL record = NewRadioInfo();
        HGLOBAL objects[2];
        // The list is a 32-bit count followed by one 32-bit handle value per object, so two
        // objects take 4 + 4 * 2 = 12 bytes.
        HGLOBAL list = GlobalAlloc(GHND, 4 + 4 * 2);
        auto* l = static_cast<std::uint8_t*>(GlobalLock(list));
        const std::int32_t count = 2;
        std::memcpy(l, &count, 4);
        for (int i = 0; i < 2; ++i) {
            objects[i] = GlobalAlloc(GHND, 24);
            auto* o = static_cast<std::uint8_t*>(GlobalLock(objects[i]));
            const std::uint32_t size = 24;
            // An object starts with its own size in bytes, 24 here. The byte at offset 8 is 1 or
            // 2, so that the two objects differ.
            std::memcpy(o, &size, 4);
            o[8] = static_cast<std::uint8_t>(i + 1);
            GlobalUnlock(objects[i]);
            // Handle i goes to offset 4 + 4 * i, which is 4 and 8, just past the count. The
            // handle's value is stored, not a pointer to locked memory.
            std::memcpy(l + 4 + 4 * i, &objects[i].value, 4);
        }
        GlobalUnlock(list);
        auto* r = static_cast<RadioInfo*>(GlobalLock(record));
        // The record refers to its drawings by handle value alone. The blocks remain separate, so
        // they must stay allocated until the save has read them.
        r->annotations = list.value;
        GlobalUnlock(record);
        HGLOBAL dib = grey_dib(32, 40);
        // A fatal failure here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(TIFFSaveMainRadio(windows_xray_file(name).c_str(), record, dib));
        GlobalFree(dib);
        // The objects, the list and the record are freed one by one, since a block left over would
        // upset the block counts compared later.
        GlobalFree(objects[0]);
        GlobalFree(objects[1]);
        GlobalFree(list);
        GlobalFree(record);
    }

    fs::path pending_;
};

TEST_F(Session, HighestNumberCountsTheFourImageKindsOnly) {
    // 090.BMP, 095.TI and the bare 9 must not count, or the result would differ from what the
    // others give: 12 from 012.PCX is the highest of the accepted names. The lower-case ".jpg" is
    // there beside upper-case ones.
    for (const char* name : {"001.TIF", "007.jpg", "012.PCX", "090.BMP", "095.TI", "9"})
        touch(xray_file(name));
    // A folder with an image's name and a higher number than 12 must be ignored as well.
    fs::create_directories(xray_file("080.TIF")); // a folder
    EXPECT_EQ(HighestFolderNumber(), 12);
    fs::remove_all(xray_folder());
    fs::create_directories(xray_folder());
    EXPECT_EQ(HighestFolderNumber(), 0);
}

TEST_F(Session, PendingFilesComeInAfterTheHighestNumberWithTheirExtensions) {
    for (const char* name : {"001.TIF", "007.JPG", "012.PCX"}) touch(xray_file(name));
    touch(pending_file("001.TIF"), "first");
    touch(pending_file("002.JPG"), "second");
    ImportPendingXrays(42);
    // Directory order decides which comes first; both keep their contents.
    const auto names = names_in(xray_folder());
    // The highest number is 12, so the two files become 013 and 014 in either order. Exactly one
    // of the two numbers may carry each extension; a sum of 2 would mean a file was copied twice.
    ASSERT_TRUE(names.count("013.TIF") + names.count("014.TIF") == 1) << *names.rbegin();
    ASSERT_TRUE(names.count("013.JPG") + names.count("014.JPG") == 1);
    const fs::path tif = names.count("013.TIF") ? xray_file("013.TIF") : xray_file("014.TIF");
    EXPECT_EQ(read(tif), "first");
    EXPECT_FALSE(fs::exists(pending_ / "42")) << "the emptied pending folder is removed";
}

TEST_F(Session, OddPendingNamesComeInUnderTheirNumberOrStayPending) {
    struct Case {
        const char* pending;
        const char* imported; // null: the name cannot be opened, the file stays pending
    };
    // The target folder is empty for each case, so the number is 001 and only the extension
    // varies; ".hidden" keeps three characters and gives "001.hid". In the last names backslashes
    // and colons are ordinary characters to Linux but path syntax to Windows, and "\..\" carried
    // into a target name would lead out of the patient's folder.
    const Case cases[] = {
        {"noext", "001"},       {"longname1.tif", "001"}, // the dot lies beyond the eighth
                                                          // character
        {".hidden", "001.hid"}, {"a.t\\..\\..\\x", nullptr}, {"b.\\..\\..\\", nullptr},
        {"c.t:x", nullptr},
    };
    // Counts files under the whole of the image roots, so a copy that lands outside the patient's
    // folder is noticed too.
    const auto before = tree_of(roots_).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        // Emptying the folder restarts the numbering; otherwise the second case would come in as
        // 002.
        fs::remove_all(xray_folder());
        fs::create_directories(xray_folder());
        const fs::path file = pending_file(c.pending);
        touch(file, c.pending);
        ImportPendingXrays(42);
        const auto names = names_in(xray_folder());
        if (c.imported) {
            ASSERT_EQ(names, std::set<std::string>{c.imported});
            EXPECT_EQ(read(xray_file(c.imported)), c.pending);
        } else {
            EXPECT_TRUE(names.empty());
            EXPECT_TRUE(fs::exists(file));
        }
        EXPECT_EQ(tree_of(roots_).size(), before + (c.imported ? 1 : 0))
            << "nothing beside the patient's folder";
        // Removes the file a refused case left pending, which the next case would otherwise try to
        // import again.
        fs::remove_all(pending_);
    }
}

TEST_F(Session, AFailedCopyStaysPendingWithItsNumberUsedUp) {
    touch(xray_file("001.TIF"));
    // HighestFolderNumber ignores folders, so the highest number is still 1 and the first pending
    // file is sent to 002.TIF, where the folder blocks the copy.
    fs::create_directories(xray_file("002.TIF")); // a folder holds the first name
    touch(pending_file("001.TIF"), "one");
    touch(pending_file("002.TIF"), "two");
    ImportPendingXrays(42);
    EXPECT_TRUE(fs::is_directory(xray_file("002.TIF")));
    // The number 2 is spent by the failed copy, so the second file gets 3. If it were offered
    // again, the second file would fail in the same way and both would stay.
    const auto left = names_in(pending_ / "42");
    ASSERT_EQ(left.size(), 1u) << "the file meant for 002 stays";
    ASSERT_TRUE(fs::exists(xray_file("003.TIF"))) << "the other takes the next number";
    // Directory order decides which file failed, so the name left behind tells what was copied:
    // with 001.TIF ("one") still pending, 003.TIF must hold "two".
    EXPECT_EQ(read(xray_file("003.TIF")), *left.begin() == "001.TIF" ? "two" : "one");
}

TEST_F(Session, SwitchingListsOnceAndReleasingFreesEveryBlockAndEmptyFolder) {
    write_with_drawings("001.TIF");
    // Creating and removing a file leaves its folder behind, which copy_file needs because it
    // makes no parent folders.
    touch(pending_file("001.TIF"), "");
    fs::remove(pending_file("001.TIF"));
    ASSERT_TRUE(std::filesystem::copy_file(xray_file("001.TIF"), pending_file("001.TIF")));
    // With no patient in the session, the switch to 42 is a real change and goes through import
    // and listing.
    context_->sessionPatient = 0;
    ASSERT_EQ(SwitchPatientImages(42), 1);
    EXPECT_EQ(value_of(context_->sessionPatient), 42);
    const auto listed = all_xrays();
    ASSERT_EQ(listed.size(), 2u) << "the file and the imported one";
    EXPECT_TRUE(fs::exists(xray_file("002.TIF")));
    // The imported 002.TIF is a byte copy of 001.TIF, so both records must come back with a
    // drawing list.
    for (const RadioInfo& r : listed) EXPECT_NE(value_of(r.annotations), 0u) << "drawings read";

    // The same patient again: nothing is listed afresh.
    touch(xray_file("003.TIF"));
    // 003.TIF is on disk by now, yet the count stays 2 because the session already belongs to
    // patient 42.
    ASSERT_EQ(SwitchPatientImages(42), 1);
    EXPECT_EQ(all_xrays().size(), 2u);
    fs::remove(xray_file("003.TIF"));

    ASSERT_EQ(ReleasePatientImages(), 1);
    EXPECT_EQ(value_of(context_->sessionPatient), 0);
    EXPECT_TRUE(all_xrays().empty());
    EXPECT_FALSE(value_of(context_->lastAddedList));
    // The block count must be back at the fixture's figure, which catches a drawing or list block
    // that was dropped without being freed.
    EXPECT_EQ(zw::global_block_count(), blocks_) << "records, lists, strip and drawings freed";
    EXPECT_TRUE(fs::exists(xray_folder())) << "a folder with files stays";
    fs::remove_all(xray_folder());
    fs::create_directories(xray_folder());
    // A second release with no session patient still returns 1 and removes the folders that are
    // empty by now, so the call can be repeated.
    ASSERT_EQ(ReleasePatientImages(), 1);
    EXPECT_FALSE(fs::exists(xray_folder())) << "an empty one goes";
    EXPECT_FALSE(fs::exists(roots_ / "IMAGE" / "42"));
}

TEST_F(Session, SwitchingToAnotherPatientReleasesTheFirstOnesImages) {
    write_with_drawings("001.TIF");
    ASSERT_EQ(SwitchPatientImages(42), 1);
    ASSERT_EQ(all_xrays().size(), 1u);
    // The current patient is changed before the switch, so that both the global record and the
    // argument name 43.
    CurrentPatient.patient.number = 43;
    ASSERT_EQ(SwitchPatientImages(43), 1);
    EXPECT_EQ(value_of(context_->sessionPatient), 43);
    EXPECT_TRUE(all_xrays().empty()) << "nothing of patient 42 is kept";
    EXPECT_EQ(zw::global_block_count(), blocks_);
}

TEST_F(Session, WithoutContextNothingIsDone) {
    // The fixture still owns the context; only the global pointer is cleared. The checks are
    // EXPECT, so a failed one does not skip putting the pointer back below.
    Context = nullptr;
    EXPECT_EQ(SwitchPatientImages(42), 0);
    EXPECT_EQ(ReleasePatientImages(), 0);
    EXPECT_EQ(HighestFolderNumber(), 0);
    Context = context_.get();
}

} // namespace
} // namespace store_test
