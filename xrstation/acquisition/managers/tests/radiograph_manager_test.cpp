// The radiograph manager driven by messages over a patient's radiographs:
// the marks each action sets, the marked-only listing, the order radios,
// clearing, the export setting, the "ENG" and missing-archive openings,
// Cancel and OK, and the tooth change with the index and a viewer pane
// following it (and a refusal that keeps the old tooth).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/store_fixture.h"
#include "archive_ids.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "list_item_refs.h"
#include "marked_images.h"
#include "message_boxes.h"
#include "pane_props.h"
#include "patient_folders.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_listing.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "win/controls.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Runs the dialog over two radiographs of tooth 16 and one of tooth 21. The lists are indexed by
// quadrant * 8 + tooth, both from zero: 16 lands in list 5 and 21 in list 8. Tests that close the
// dialog reset dialog_ for TearDown.
class RadiographManager : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateSharedGdiObjects(mouth_);
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        fs::create_directories(linux_of("C:\\ARCHIVE"));
        // 001 and 002 share a list as its records 0 and 1; several tests reach 002 directly as
        // record 1 of list 5.
        store_radiograph("001.TIF", "16");
        store_radiograph("002.TIF", "16");
        store_radiograph("003.TIF", "21");
        release_index();
        ASSERT_EQ(LoadPatientRadiographs(), 1);
    }
    void TearDown() override {
        if (dialog_ && IsWindow(dialog_)) {
            // Freed before the window is destroyed, because the references can be reached only
            // through the items of the list box.
            FreeListItemRefs(GetDlgItem(dialog_, IDC_MANAGER_LIST));
            DestroyWindow(dialog_);
        }
        DeleteSharedGdiObjects();
        StoreTest::TearDown();
    }
    // The flag travels as the dialog's creation parameter: 0 lists all the radiographs, 1 only
    // those carrying a mark.
    void open(int onlyMarked = 0) {
        dialog_ = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_MANAGER), mouth_,
                                       RadiographManagerProc, onlyMarked);
        ASSERT_TRUE(dialog_);
    }
    HWND list() const { return GetDlgItem(dialog_, IDC_MANAGER_LIST); }
    int count() const { return static_cast<int>(SendMessage(list(), LB_GETCOUNT, 0, 0)); }
    void command(int id, int code = BN_CLICKED) {
        SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, code), 0);
    }
    // Selects the listed radiograph of that base name.
    void select(const char* base) {
        // Compares names instead of assuming positions, because the list can be ordered by number
        // or by date.
        for (int i = 0; i < count(); ++i)
            if (record_at(i).base_name == std::string(base)) {
                SendMessage(list(), LB_SETCURSEL, i, 0);
                // LB_SETCURSEL does not notify the parent, so the dialog would keep showing the
                // previous radiograph without this message.
                command(IDC_MANAGER_LIST, LBN_SELCHANGE);
                return;
            }
        ADD_FAILURE() << base << " not listed";
    }
    // Resolves the item's reference to a list and an index, then copies the record under the lock.
    // Without a record the result is all zeros.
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
    // Changes the selected record in memory, without telling the dialog, so the next action starts
    // with the second mark set.
    void edit_second_mark() {
        HGLOBAL l;
        int index;
        const LRESULT at = SendMessage(list(), LB_GETCURSEL, 0, 0);
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list(), LB_GETITEMDATA, at, 0))), &l, &index);
        if (RadioInfo* r = radio_records::LockRecord(l, index)) {
            r->second_mark = 1;
            GlobalUnlock(l);
        }
    }
    // Reads the record back from the TIFF on disk, which shows whether a change reached the file
    // and not just the lists in memory. A failed read returns zeros, so a tooth comparison then
    // fails cleanly.
    RadioInfo file_record(const std::string& name) const {
        RadioInfo out{};
        HGLOBAL record = NewRadioInfo();
        // The comma keeps the copy and its unlock under the one condition; the record is freed
        // either way.
        if (TIFFGetInfoRadios(windows_xray_file(name).c_str(), record))
            std::memcpy(&out, GlobalLock(record), sizeof out), GlobalUnlock(record);
        GlobalFree(record);
        return out;
    }
    // Keeps the texts of message boxes in the order they were shown and drops other kinds of
    // records. Comparing the whole vector checks the number of boxes as well as their wording.
    static std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) out.push_back(r.text);
        return out;
    }

    HWND dialog_{};
};

// The marks carry over from case to case, so Archive must undo the delete mark and Keep the
// archive mark. Here the second mark is cleared too, unlike in the image manager.
TEST_F(RadiographManager, EachActionSetsItsMarks) {
    open();
    ASSERT_EQ(count(), 3);
    select("002");
    const struct {
        int action;
        int remove, selection;
    } cases[] = {{IDC_MANAGER_DELETE, 1, 0}, {IDC_MANAGER_ARCHIVE, 0, 1}, {IDC_MANAGER_KEEP, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        edit_second_mark();
        command(c.action);
        EXPECT_EQ(selected_record().delete_mark, c.remove);
        EXPECT_EQ(selected_record().archive_mark, c.selection);
        EXPECT_EQ(selected_record().second_mark, 0) << "cleared with every change";
    }
    EXPECT_EQ(item_text(IDC_MANAGER_TOOTH), "16");
    // The tooth field only displays the number; a separate button changes it.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_MANAGER_TOOTH)));
}

TEST_F(RadiographManager, APanoramicCannotGetAnotherTooth) {
    open();
    select("003");
    // Enabled at first, so the later check can fail only through the panoramic flag.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_MANAGER_CHANGE_TOOTH)));
    HGLOBAL l;
    int index;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list(), LB_GETITEMDATA,
                                                                  SendMessage(list(), LB_GETCURSEL, 0, 0), 0))),
                   &l, &index);
    radio_records::LockRecord(l, index)->panoramic = 1;
    GlobalUnlock(l);
    // The flag was set directly in the record, so the dialog has to be told to look at its
    // selection again.
    command(IDC_MANAGER_LIST, LBN_SELCHANGE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_MANAGER_CHANGE_TOOTH)));
}

TEST_F(RadiographManager, OnlyMarkedListsTheRadiographsToReview) {
    for (HGLOBAL l : {Context->xrayLists[5]}) {
        // Record 1 of list 5 is 002. It is marked before the dialog opens, since the listing is
        // limited at opening.
        RadioInfo* r = radio_records::LockRecord(l, 1);
        r->delete_mark = 1;
        GlobalUnlock(l);
    }
    open(1);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(std::string(record_at(0).base_name), "002");
    EXPECT_TRUE(IsDlgButtonChecked(dialog_, IDC_MANAGER_DELETE)) << "shown with its delete action";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_MANAGER_BY_NUMBER))) << "one item: no order";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_MANAGER_BY_DATE)));
}

TEST_F(RadiographManager, ClearingExportSettingAndCancel) {
    open();
    select("001");
    command(IDC_MANAGER_DELETE);
    select("003");
    command(IDC_MANAGER_DELETE);
    // The selection is on 003, yet the mark on 001 must go too.
    command(IDC_MANAGER_CLEAR_MARKS);
    for (int i = 0; i < count(); ++i) EXPECT_EQ(record_at(i).delete_mark, 0);

    // CheckDlgButton changes the state without a click, so the command is sent separately. The
    // setting is the inverse of the box: unchecked stores 1, checked stores 0.
    CheckDlgButton(dialog_, IDC_MANAGER_UNPROCESSED, BST_UNCHECKED);
    command(IDC_MANAGER_UNPROCESSED);
    EXPECT_EQ(ReadSettingInt("XExport", "ExportProcessing"), 1);
    CheckDlgButton(dialog_, IDC_MANAGER_UNPROCESSED, BST_CHECKED);
    command(IDC_MANAGER_UNPROCESSED);
    EXPECT_EQ(ReadSettingInt("XExport", "ExportProcessing"), 0);

    select("002");
    command(IDC_MANAGER_ARCHIVE);
    // The list handle is taken beforehand because the list box goes away with the dialog, while
    // the patient's list can still be read.
    HGLOBAL l = Context->xrayLists[5];
    command(IDCANCEL);
    dialog_ = HWND();
    EXPECT_EQ(radio_records::LockRecord(l, 1)->archive_mark, 0) << "Cancel clears the marks";
    GlobalUnlock(l);
    EXPECT_TRUE(fs::exists(xray_file("002.TIF")));
}

TEST_F(RadiographManager, OkCarriesTheMarksOut) {
    open();
    select("001");
    command(IDC_MANAGER_DELETE);
    command(IDOK);
    dialog_ = HWND();
    EXPECT_FALSE(fs::exists(xray_file("001.TIF")));
    // Tooth 16 had two radiographs; with 001 deleted, 002 moves up to index 0.
    ASSERT_EQ(xrays(0, 5).size(), 1u);
    EXPECT_EQ(text_of(xrays(0, 5)[0].base_name), "002");
}

TEST_F(RadiographManager, OpeningInEnglishOrWithoutArchiveLimitsTheActions) {
    set_language("ENG");
    // SetUp creates C:\ARCHIVE, so this path names a folder that does not exist.
    std::strcpy(ImageRootFolders.xrayArchive, "C:\\NOARCHIVE\\");
    open();
    // Only the opening has to run in English; the language is put back at once, before a failing
    // check could end the test.
    set_language("FRA");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, IDC_MANAGER_DELETE)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_MANAGER_ARCHIVE)));
    EXPECT_EQ(boxes(), std::vector<std::string>{LanguageString(IDS_ARCHIVE_FOLDER_MISSING, 255)});
}

TEST_F(RadiographManager, AToothChangeMovesTheRecordAndAPaneFollows) {
    open();
    select("002");
    // The handle of tooth 16's list is kept so that the pane can be tied to the entry's place
    // before the move.
    const HGLOBAL old_list = Context->xrayLists[5];
    // A viewer pane showing 002 (record 1 of tooth 16's list).
    HWND viewer = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND pane = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 10, 10, viewer, HMENU(200), HINSTANCE(), nullptr);
    // The pane is a child of this window, and the viewer window in the context is the way the
    // tooth change can reach it.
    Context->viewerWindow = viewer;
    SetPaneRecord(pane, old_list, 1);
    EXPECT_EQ(ChangeManagedTooth(dialog_, "46"), 1);
    EXPECT_EQ(std::string(file_record("002.TIF").tooth, 2), "46");
    // Tooth 46 is quadrant 3, tooth 5 from zero, so its list is number 3 * 8 + 5 = 29. The entry
    // leaves tooth 16 with one radiograph and becomes record 0 of its new list.
    ASSERT_EQ(xrays(3, 5).size(), 1u);
    EXPECT_EQ(xrays(0, 5).size(), 1u);
    HGLOBAL shown;
    int shown_index;
    ASSERT_TRUE(GetPaneRecord(pane, &shown, &shown_index));
    EXPECT_EQ(shown, Context->xrayLists[3 * 8 + 5]) << "the pane follows the moved entry";
    EXPECT_EQ(shown_index, 0);
    EXPECT_EQ(selected_record().tooth[0], '4') << "the moved image stays selected";
    // The context must not keep the handle of a destroyed window, and the pane gives up its record
    // before it goes.
    Context->viewerWindow = HWND();
    SetPaneRecord(pane, HGLOBAL(), 0);
    DestroyWindow(viewer);
}

TEST_F(RadiographManager, ARefusedToothChangeKeepsTheOldTooth) {
    open();
    select("003");
    // The temporary stream closes at the end of the statement, so the tooth change meets a file
    // that is no longer a TIFF and cannot store the new tooth.
    std::ofstream(xray_file("003.TIF"), std::ios::binary) << "damaged";
    EXPECT_EQ(ChangeManagedTooth(dialog_, "46"), 0);
    EXPECT_EQ(std::string(selected_record().tooth, 2), "21");
    // Tooth 21 is quadrant 1, tooth 0. Its entry stays there and tooth 46 gets none, so file and
    // index still agree.
    EXPECT_EQ(xrays(1, 0).size(), 1u) << "the index is as it was";
    EXPECT_TRUE(xrays(3, 5).empty());
    EXPECT_EQ(item_text(IDC_MANAGER_TOOTH), "21");
    EXPECT_EQ(boxes(), std::vector<std::string>{LanguageString(IDS_MANAGER_TOOTH_NOT_STORED, 255)});
}

} // namespace
} // namespace store_test
