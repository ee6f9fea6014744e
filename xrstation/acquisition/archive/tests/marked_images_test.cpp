// The managers' marks carried out on the current patient's radiographs:
// archive and restore of single images (files compared with cmp), two
// deletions in one tooth, repairs of damaged records, a missing archive,
// the disk asked for once, an archive copy of another image left alone,
// the "ENG" interface and the viewer's current record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_ids.h"
#include "list_item_refs.h"
#include "marked_images.h"
#include "message_boxes.h"
#include "radfiles/radfiles.h"
#include "radio_listing.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "../../tests/store_fixture.h"
#include "store_globals.h"
#include "patient_folders.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test stores images for patient 42, lists them in a real list box, sets marks in the listed
// records through edit() and runs the marks on that list. Results are read back from the files,
// from the patient's index and from the boxes shown.
class MarkedImages : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The patient's folders must be set before anything is stored or listed.
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        list_ = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, mouth_, HMENU(300), HINSTANCE(), nullptr);
        archive_ = linux_of("C:\\ARCHIVE");
    }
    void TearDown() override {
        // The references hang on the list's items, so they are freed while the window still
        // exists.
        FreeListItemRefs(list_);
        DestroyWindow(list_);
        zw::drives::remove('A');
        StoreTest::TearDown();
    }
    // The default text holds a byte above 127, so accented text goes through the file library too.
    void store(const char* name, const char* tooth, const char* text1 = "Contr\xF4le") {
        store_radiograph(name, tooth, text1);
    }
    // The lines refer to loaded records, so the list is filled only after the reload.
    void list_all() {
        relist();
        FillRadioList(list_, 1, 0, 0, 1);
    }
    void relist() {
        // The old index is given up first, so that the load reads the patient's files afresh.
        release_index();
        ASSERT_EQ(LoadPatientRadiographs(), 1);
    }
    // The listed record whose base name is `base`, changed by `edit`.
    template <class Edit>
    void edit(const char* base, Edit edit) {
        const int count = static_cast<int>(SendMessage(list_, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            HGLOBAL list;
            int index;
            // The item data is a reference cut to 32 bits, which also drops any sign extension; it
            // leads to the record list and to the place in it.
            GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list_, LB_GETITEMDATA, i, 0))), &list,
                           &index);
            RadioInfo* r = radio_records::LockRecord(list, index);
            // The comparison is bounded by the field's size, as a full field has no terminator.
            // The result is kept because the record must not be read after the unlock.
            const bool hit = r && std::strncmp(r->base_name, base, sizeof r->base_name) == 0;
            // Here edit is the parameter, which hides the method of the same name. The record
            // stays locked during the call, so changes go straight into the loaded list and not
            // into the file.
            if (hit) edit(*r, list, index);
            if (r) GlobalUnlock(list);
            if (hit) return;
        }
        // Marks the test as failed but lets it go on.
        ADD_FAILURE() << base << " not listed";
    }
    // Reads the record from the file on disk, not from the loaded list, and always in patient 42's
    // folder: only the file name of the path is used. A failed read gives a zeroed record.
    static RadioInfo file_record(const fs::path& file) {
        RadioInfo out{};
        HGLOBAL record = NewRadioInfo();
        if (TIFFGetInfoRadios(("C:\\STORE\\XRAY\\42\\" + file.filename().string()).c_str(), record))
            std::memcpy(&out, GlobalLock(record), sizeof out), GlobalUnlock(record);
        GlobalFree(record);
        return out;
    }
    static std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) out.push_back(r.text);
        return out;
    }
    // The patient number takes five digits, so 001.TIF becomes 00042001.TIF.
    fs::path copy_of(const char* name) const { return archive_ / "XRAY" / (std::string("00042") + name); }

    HWND list_{};
    fs::path archive_;
};

// The same mark works both ways: on a whole image it archives, on a stub it restores. After the
// round trip the local file must have its first bytes again.
TEST_F(MarkedImages, ArchivedThenRestoredComesBackWhole) {
    store("001.TIF", "16");
    const std::string original = bytes_of(xray_file("001.TIF"));
    list_all();
    edit("001", [](RadioInfo& r, HGLOBAL, int) { r.archive_mark = 1; });
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksChanged);
    EXPECT_EQ(bytes_of(copy_of("001.TIF")), original) << "the archive copy is the file as it was";
    EXPECT_NE(file_record(xray_file("001.TIF")).archived, 0u) << "the local file is a stub";
    EXPECT_LT(fs::file_size(xray_file("001.TIF")), original.size());
    // The index must follow the file: the record now counts as archived and its mark is cleared,
    // so a second run would not undo the first.
    auto listed = xrays(0, 5);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].archived, 0u);
    EXPECT_EQ(listed[0].archive_mark, 0);

    // The run leaves only marked records in the list, so it is filled again before 001 can be
    // found and marked.
    FillRadioList(list_, 1, 0, 0, 1);
    edit("001", [](RadioInfo& r, HGLOBAL, int) { r.archive_mark = 1; });
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksChanged);
    EXPECT_EQ(bytes_of(xray_file("001.TIF")), original) << "the local file is whole again";
    EXPECT_FALSE(fs::exists(copy_of("001.TIF"))) << "the archive copy is moved back, not copied";
    EXPECT_EQ(xrays(0, 5)[0].archived, 0u);
    EXPECT_TRUE(box_texts().empty());
}

// Deleting 001 moves the later records down by one: 003 goes from place 2 to place 1 and 004 to
// place 2. A place remembered from before the first deletion would hit 004, so the test checks
// that 002 and 004 are the ones left.
TEST_F(MarkedImages, TwoDeletionsInOneToothMoveTheOthersDown) {
    for (const char* name : {"001.TIF", "002.TIF", "003.TIF", "004.TIF"}) store(name, "16");
    list_all();
    for (const char* base : {"001", "003"}) edit(base, [](RadioInfo& r, HGLOBAL, int) { r.delete_mark = 1; });
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksChanged);
    EXPECT_FALSE(fs::exists(xray_file("001.TIF")));
    EXPECT_FALSE(fs::exists(xray_file("003.TIF")));
    EXPECT_TRUE(fs::exists(xray_file("002.TIF")));
    const auto left = xrays(0, 5);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(text_of(left[0].base_name), "002");
    EXPECT_EQ(text_of(left[1].base_name), "004");
    EXPECT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 0) << "the list ends refilled with the marked ones: none";
}

// The damage is done to the loaded records only; the files are still good. The run writes the
// repaired record to the file, but a repair does not count as a change in the result.
TEST_F(MarkedImages, UnmarkedRecordsWithBlankTextsOrControlTeethAreRepaired) {
    store("001.TIF", "16");
    store("002.TIF", "16");
    list_all();
    edit("001", [](RadioInfo& r, HGLOBAL, int) { r.text1[0] = '\0'; });
    edit("002", [](RadioInfo& r, HGLOBAL, int) { r.tooth[1] = '\x05'; });
    const std::string before = bytes_of(xray_file("002.TIF"));
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksNothingDone);
    EXPECT_EQ(std::string(file_record(xray_file("001.TIF")).text1, 15), std::string(15, ' '));
    // Both texts are blanked, although only the first one was damaged.
    EXPECT_EQ(std::string(file_record(xray_file("001.TIF")).text2, 15), std::string(15, ' '));
    // One control character is enough to blank both characters of the tooth.
    EXPECT_EQ(std::string(file_record(xray_file("002.TIF")).tooth, 2), "  ");
}

TEST_F(MarkedImages, AMissingArchiveIsToldOnceAndDeletionsStillRun) {
    std::strcpy(ImageRootFolders.xrayArchive, "Q:\\");
    // The folders are worked out from the image roots, so they must be set again after the root
    // has changed.
    ASSERT_EQ(SetPatientXrayFolders(42), 1);
    for (const char* name : {"001.TIF", "002.TIF", "003.TIF"}) store(name, "16");
    list_all();
    for (const char* base : {"001", "002"}) edit(base, [](RadioInfo& r, HGLOBAL, int) { r.archive_mark = 1; });
    edit("003", [](RadioInfo& r, HGLOBAL, int) { r.delete_mark = 1; });
    // The two archive marks fail, and the deletion of 003 alone makes this a change.
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksChanged);
    EXPECT_EQ(box_texts(), std::vector<std::string>{LanguageString(IDS_ARCHIVE_FOLDER_MISSING, 255)});
    EXPECT_FALSE(fs::exists(xray_file("003.TIF")));
    EXPECT_EQ(file_record(xray_file("001.TIF")).archived, 0u) << "left as it was";
}

TEST_F(MarkedImages, ARemovableArchiveDiskIsAskedForOnce) {
    // The removable drive uses the same Linux folder as C:\ARCHIVE, so copy_of() finds the copies
    // without any change.
    zw::drives::set('A', {.folder = archive_, .type = DRIVE_REMOVABLE});
    fs::create_directories(archive_);
    std::strcpy(ImageRootFolders.xrayArchive, "A:\\");
    ASSERT_EQ(SetPatientXrayFolders(42), 1);
    for (const char* name : {"001.TIF", "002.TIF"}) store(name, "16");
    list_all();
    for (const char* base : {"001", "002"}) edit(base, [](RadioInfo& r, HGLOBAL, int) { r.archive_mark = 1; });
    // Only one answer is scripted for two marked images: the disk confirmed for the first must
    // serve for the second.
    zw::ui::push_answer({.result = IDOK, .kind = zw::ui::Kind::MessageBox});
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksChanged);
    EXPECT_EQ(box_texts().size(), 1u) << "one disk request for the run";
    EXPECT_TRUE(fs::exists(copy_of("001.TIF")));
    EXPECT_TRUE(fs::exists(copy_of("002.TIF")));
}

// The file in the way has other contents than the image. Nothing is overwritten, 001 does not
// become a stub, and 002 is not tried although its own archive name is free.
TEST_F(MarkedImages, AnotherImagesArchiveCopyIsNeverReplaced) {
    store("001.TIF", "16");
    store("002.TIF", "16");
    fs::create_directories(archive_ / "XRAY");
    std::ofstream(copy_of("001.TIF"), std::ios::binary) << "an older image 1";
    list_all();
    for (const char* base : {"001", "002"}) edit(base, [](RadioInfo& r, HGLOBAL, int) { r.archive_mark = 1; });
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksNothingDone);
    EXPECT_EQ(bytes_of(copy_of("001.TIF")), "an older image 1");
    EXPECT_EQ(file_record(xray_file("001.TIF")).archived, 0u) << "the image stays local";
    EXPECT_FALSE(fs::exists(copy_of("002.TIF"))) << "the run ends there";
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_NE(box_texts()[0].find("00042001.TIF"), std::string::npos) << box_texts()[0];
}

// The viewer's context points at the very record that is deleted. The result must differ from a
// plain change, so that the caller can tell that the image shown is affected.
TEST_F(MarkedImages, TheViewersCurrentRecordChangedOrDeletedCountsAsShown) {
    store("001.TIF", "16");
    store("002.TIF", "16");
    list_all();
    edit("001", [&](RadioInfo& r, HGLOBAL list, int index) {
        r.delete_mark = 1;
        Context->currentRecordList = list;
        Context->currentRecordIndex = static_cast<std::int16_t>(index);
    });
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksShownChanged);
    // The record is gone, so the context must not keep a handle to its list.
    EXPECT_FALSE(Context->currentRecordList);
}

// All three marks are set, so the run in ENG would have work to do, and clearing must reach each
// of them.
TEST_F(MarkedImages, NothingIsDoneInTheEngInterfaceAndCancelClearsTheMarks) {
    store("001.TIF", "16");
    list_all();
    edit("001", [](RadioInfo& r, HGLOBAL, int) { r.delete_mark = r.second_mark = r.archive_mark = 1; });
    set_language("ENG");
    EXPECT_EQ(ArchiveSelectedRadios(list_), kMarksNothingDone);
    set_language("FRA");
    EXPECT_TRUE(fs::exists(xray_file("001.TIF")));
    ClearArchiveMarks(list_);
    // Serves only to read the record back; nothing is changed.
    edit("001", [](RadioInfo& r, HGLOBAL, int) {
        EXPECT_EQ(r.delete_mark, 0);
        EXPECT_EQ(r.second_mark, 0);
        EXPECT_EQ(r.archive_mark, 0);
    });
}

// The image manager's stills: archived as a colour stub into the video
// archive, or deleted and taken out of the still index.
TEST_F(MarkedImages, StillsGoToTheVideoArchiveOrAway) {
    // Stills have folders of their own, set apart from those for radiographs.
    ASSERT_EQ(SetPatientImageFolders(42), 1);
    for (const char* name : {"001.TIF", "002.TIF"}) {
        HGLOBAL record = NewRadioInfo();
        auto* r = static_cast<RadioInfo*>(GlobalLock(record));
        r->tooth[0] = '1';
        r->tooth[1] = '6';
        r->width = 40;
        r->height = 30;
        GlobalUnlock(record);
        // A 40-byte header and 30 rows of 40 pixels at 3 bytes: 120 bytes a row, already a
        // multiple of four, so no padding is needed. GHND gives zeroed memory, hence a black
        // image.
        HGLOBAL dib = GlobalAlloc(GHND, 40 + 120 * 30);
        *static_cast<BITMAPINFOHEADER*>(GlobalLock(dib)) = BITMAPINFOHEADER{40, 40, 30, 1, 24, 0, 0, 0, 0, 0, 0};
        GlobalUnlock(dib);
        ASSERT_TRUE(TIFFSaveStvDibImage((std::string("C:\\STORE\\IMAGE\\42\\") + name).c_str(), record, dib));
        GlobalFree(dib);
        GlobalFree(record);
    }
    // The stills were written directly by the file library, so the index must be loaded again
    // before they can be listed.
    relist();
    FillImageList(list_, 1, 0, 0);
    ASSERT_EQ(SendMessage(list_, LB_GETCOUNT, 0, 0), 2);
    edit("001", [](RadioInfo& r, HGLOBAL, int) { r.archive_mark = 1; });
    edit("002", [](RadioInfo& r, HGLOBAL, int) { r.delete_mark = 1; });
    EXPECT_EQ(ArchiveSelectedImages(list_), kMarksChanged);
    EXPECT_TRUE(fs::exists(archive_ / "IMAGE" / "00042001.TIF"));
    EXPECT_FALSE(fs::exists(linux_of("C:\\STORE\\IMAGE\\42\\002.TIF")));
    // One still is left, the archived one: its stub stays in the index, while the deleted still is
    // taken out.
    const auto left = stills(0, 5);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].archived, 0u);
}

} // namespace
} // namespace store_test
