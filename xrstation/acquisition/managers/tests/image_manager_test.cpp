// The image manager driven by messages over a patient's video stills: the
// marks each action sets (the second mark left alone), the restore label of
// an archived still, clearing, a still exported through the save dialog
// answered by script, OK carrying the marks out and Cancel keeping them.
// The fixture's block count checks that every list reference is freed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/store_fixture.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "list_item_refs.h"
#include "marked_images.h"
#include "patient_folders.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_listing.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Runs the dialog over three real TIFF files of patient 42, all on tooth 16, loaded through the
// patient index. A test that closes the dialog itself must reset dialog_, so that TearDown leaves
// the old handle alone.
class ImageManager : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateSharedGdiObjects(mouth_);
        ASSERT_EQ(SetPatientImageFolders(42), 1);
        fs::create_directories(linux_of("C:\\ARCHIVE"));
        // The files are written before the index is loaded, so that the load finds all three.
        for (const char* name : {"001.TIF", "002.TIF", "003.TIF"}) store_still(name);
        release_index();
        ASSERT_EQ(LoadPatientRadiographs(), 1);
    }
    void TearDown() override {
        if (dialog_ && IsWindow(dialog_)) {
            // The references hang on the list box items, so they are freed while the list still
            // exists. The shared GDI objects go last, after the window that may draw with them.
            FreeListItemRefs(list());
            DestroyWindow(dialog_);
        }
        DeleteSharedGdiObjects();
        StoreTest::TearDown();
    }
    // Writes one 40 by 30 still with a fresh record. The record and the DIB stay the caller's
    // after the save, so both are freed here.
    static void store_still(const char* name) {
        HGLOBAL record = NewRadioInfo();
        auto* r = static_cast<RadioInfo*>(GlobalLock(record));
        // Tooth 16 is quadrant 0, tooth 5 when counted from zero, which is why the tests read
        // stills(0, 5).
        r->tooth[0] = '1';
        r->tooth[1] = '6';
        r->width = 40;
        r->height = 30;
        GlobalUnlock(record);
        // The header takes 40 bytes and a row 40 * 3 = 120, already a multiple of four, so 30 rows
        // need no padding.
        HGLOBAL dib = GlobalAlloc(GHND, 40 + 120 * 30);
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        *header = BITMAPINFOHEADER{40, 40, 30, 1, 24, 0, 0, 0, 0, 0, 0};
        auto* pixels = reinterpret_cast<std::uint8_t*>(header + 1);
        // The cast wraps the pattern at 256: byte 36 is 252 and byte 37, from 259, is 3.
        for (int i = 0; i < 120 * 30; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
        GlobalUnlock(dib);
        EXPECT_TRUE(TIFFSaveStvDibImage((std::string("C:\\STORE\\IMAGE\\42\\") + name).c_str(), record, dib));
        GlobalFree(dib);
        GlobalFree(record);
    }
    void open() {
        dialog_ = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_IMAGE_MANAGER), mouth_,
                                       ImageManagerProc, 0);
        // A fatal assertion in a helper leaves only the helper; the calling test would still go
        // on.
        ASSERT_TRUE(dialog_);
    }
    HWND list() const { return GetDlgItem(dialog_, IDC_MANAGER_LIST); }
    int count() const { return static_cast<int>(SendMessage(list(), LB_GETCOUNT, 0, 0)); }
    // SendMessage returns after the dialog procedure has handled the command, so its effects can
    // be checked at once.
    void command(int id, int code = BN_CLICKED) { SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, code), 0); }
    // Searches by base name, since the position in the list depends on the chosen order.
    // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand to let the dialog
    // follow the selection. An unknown name records a failure and leaves the selection as it was.
    void select(const char* base) {
        for (int i = 0; i < count(); ++i)
            if (text_of(record_at(i).base_name) == base) {
                SendMessage(list(), LB_SETCURSEL, i, 0);
                command(IDC_MANAGER_LIST, LBN_SELCHANGE);
                return;
            }
        ADD_FAILURE() << base << " not listed";
    }
    // The selected still's record, changed in place by `edit`.
    template <class Edit>
    void edit_selected(Edit edit) {
        HGLOBAL l;
        int index;
        const LRESULT at = SendMessage(list(), LB_GETCURSEL, 0, 0);
        // The item data is the 32-bit value of a reference handle, which resolves to the list
        // holding the record and the index within it. A still must be selected first, as
        // LB_GETCURSEL otherwise gives LB_ERR.
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list(), LB_GETITEMDATA, at, 0))), &l, &index);
        if (RadioInfo* r = radio_records::LockRecord(l, index)) {
            edit(*r);
            GlobalUnlock(l);
        }
    }
    // Returns a copy taken under the lock, so changing it does not touch the list. A reference
    // that finds no record gives a zeroed one, whose empty name matches no still.
    RadioInfo record_at(int i) const {
        HGLOBAL l;
        int index;
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list(), LB_GETITEMDATA, i, 0))), &l, &index);
        RadioInfo out{};
        if (const RadioInfo* r = radio_records::LockRecord(l, index)) {
            out = *r;
            GlobalUnlock(l);
        }
        return out;
    }
    RadioInfo selected_record() const {
        return record_at(static_cast<int>(SendMessage(list(), LB_GETCURSEL, 0, 0)));
    }
    std::string item_text(int id) const {
        char text[64] = "";
        GetDlgItemText(dialog_, id, text, sizeof text);
        return text;
    }
    // The index's record of a still by base name (the list is gone).
    RadioInfo indexed(const char* base) const {
        // Reads the patient's list of tooth 16 rather than the list box, so it also works once the
        // dialog is closed.
        for (const RadioInfo& r : stills(0, 5))
            if (text_of(r.base_name) == base) return r;
        ADD_FAILURE() << base << " not indexed";
        return {};
    }
    static fs::path still_file(const char* name) { return linux_of(std::string("C:\\STORE\\IMAGE\\42\\") + name); }

    HWND dialog_{};
};

TEST_F(ImageManager, EachActionSetsItsMarksAndLeavesTheSecondMark) {
    open();
    ASSERT_EQ(count(), 3);
    EXPECT_TRUE(IsDlgButtonChecked(dialog_, IDC_MANAGER_BY_DATE));
    select("002");
    // The order of the cases matters, since the marks carry over: Archive has to clear the delete
    // mark left by the case before, and Keep the archive mark.
    const struct {
        int action;
        int remove, selection;
    } cases[] = {{IDC_MANAGER_DELETE, 1, 0}, {IDC_MANAGER_ARCHIVE, 0, 1}, {IDC_MANAGER_KEEP, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Set again before each action, so that every pass would notice the mark being cleared.
        edit_selected([](RadioInfo& r) { r.second_mark = 1; });
        command(c.action);
        EXPECT_EQ(selected_record().delete_mark, c.remove);
        EXPECT_EQ(selected_record().archive_mark, c.selection);
        EXPECT_EQ(selected_record().second_mark, 1) << "the image manager leaves offset 81 alone";
    }
    // An archived still offers a restore.
    edit_selected([](RadioInfo& r) { r.archived = 1; });
    // The record was changed behind the dialog's back; repeating the notification makes it refresh
    // its buttons. The captions are compared with label items of the same dialog, which keeps the
    // check independent of the language.
    command(IDC_MANAGER_LIST, LBN_SELCHANGE);
    EXPECT_EQ(item_text(IDC_MANAGER_ARCHIVE), item_text(IDC_MANAGER_RESTORE_LABEL));
    select("001");
    EXPECT_EQ(item_text(IDC_MANAGER_ARCHIVE), item_text(IDC_MANAGER_ARCHIVE_LABEL));
    // edit_selected works on the selection, so 002 is selected again before its flag is put back.
    select("002");
    edit_selected([](RadioInfo& r) { r.archived = 0; });
}

TEST_F(ImageManager, ClearingMarksThenCancelKeepsTheMarksInMemory) {
    open();
    select("001");
    command(IDC_MANAGER_DELETE);
    select("003");
    command(IDC_MANAGER_DELETE);
    // Only 003 is selected at this point, yet 001 must lose its mark as well: clearing covers the
    // whole list.
    command(IDC_MANAGER_CLEAR_MARKS);
    for (int i = 0; i < count(); ++i) EXPECT_EQ(record_at(i).delete_mark, 0);

    select("002");
    command(IDC_MANAGER_ARCHIVE);
    command(IDCANCEL);
    // The dialog has been closed by the command, so TearDown must not use its handle.
    dialog_ = HWND();
    EXPECT_EQ(indexed("002").archive_mark, 1u) << "Cancel keeps the marks";
    EXPECT_TRUE(fs::exists(still_file("002.TIF")));
    // An archived file is named after the patient number in five digits and the still's name: 42
    // and 002 give 00042002.
    EXPECT_FALSE(fs::exists(linux_of("C:\\ARCHIVE\\IMAGE\\00042002.TIF")));
}

TEST_F(ImageManager, OkArchivesAndDeletesTheMarkedStills) {
    open();
    select("001");
    command(IDC_MANAGER_ARCHIVE);
    select("002");
    command(IDC_MANAGER_DELETE);
    command(IDOK);
    dialog_ = HWND();
    EXPECT_TRUE(fs::exists(linux_of("C:\\ARCHIVE\\IMAGE\\00042001.TIF")));
    EXPECT_FALSE(fs::exists(still_file("002.TIF")));
    // The archived still keeps its index entry, now flagged as archived, so of three stills only
    // the deleted 002 is gone.
    ASSERT_EQ(stills(0, 5).size(), 2u);
    EXPECT_NE(indexed("001").archived, 0u);
}

TEST_F(ImageManager, ExportWritesTheStillThroughTheSaveDialog) {
    // A file left by an earlier run would satisfy the existence check and spoil the count at the
    // end.
    fs::remove_all(linux_of("C:\\OUT"));
    CreateDirectory("C:\\OUT", nullptr);
    open();
    select("003");
    zw::ui::clear();
    // The scripted name has no extension; the export is expected to add .tif.
    zw::ui::push_answer({IDOK, {"C:\\OUT\\still"}, zw::ui::Kind::CommonDialog});
    command(IDC_MANAGER_EXPORT);
    ASSERT_TRUE(fs::exists(linux_of("C:\\OUT\\still.tif")));
    HGLOBAL dib = TIFFReadToDIB("C:\\OUT\\still.tif");
    ASSERT_TRUE(dib);
    // The header is copied by value, so it can be checked after the DIB is freed.
    const auto header = *static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    GlobalUnlock(dib);
    GlobalFree(dib);
    EXPECT_EQ(header.biWidth, 40);
    EXPECT_EQ(header.biHeight, 30);
    EXPECT_EQ(header.biBitCount, 24);

    // An archived still is only a stub: nothing is asked, nothing written.
    edit_selected([](RadioInfo& r) { r.archived = 1; });
    zw::ui::clear();
    command(IDC_MANAGER_EXPORT);
    EXPECT_TRUE(zw::ui::records().empty());
    edit_selected([](RadioInfo& r) { r.archived = 0; });
    // The one entry is still.tif from the first export, so the second wrote nothing beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(linux_of("C:\\OUT")), fs::directory_iterator()), 1);
}

} // namespace
} // namespace store_test
