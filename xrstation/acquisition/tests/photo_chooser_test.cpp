// The patient photo's chooser over the patient's video stills: by date
// first, the radios refilling by number and back, a double click or OK
// giving the chosen still's file path (".JPG" for a JPEG record), Cancel 0.
#include <cstring>
#include <functional>
#include <string>

#include "chart_fixture.h"
#include "patient_store.h"
#include "photo_chooser.h"
#include "program_state.h"
#include "radio_records.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_input.h"

namespace {

class PhotoChooser : public ChartFixture {
  protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // The current patient and the session's patient are set to the same number, so the stills
        // added below belong to the patient whose photo is chosen.
        CurrentPatient.patient.number = 42;
        Context->sessionPatient = 42;
        std::strcpy(Context->imageFolder, "C:\\IMG\\42\\");
        std::strcpy(Context->fileExtension, ".TIF");
        HGLOBAL stills =
            add(1, 2, {.tooth = "23", .name = "OLDER", .number = 1, .date = "01/01/2023"}, true);
        // Number and date rank the two stills in opposite ways: by number OLDER comes first, by
        // date NEWER, the latest first. The name selected at the top thus tells which order is in
        // force.
        add(1, 2, {.tooth = "23", .name = "NEWER", .number = 2, .date = "01/01/2024"}, true);
        // Index 1 is NEWER, the second still added. Marking it as JPEG gives one still of each
        // kind to test the file extension.
        RadioInfo* newer = radio_records::LockRecord(stills, 1);
        ASSERT_TRUE(newer);
        newer->jpeg_file = 1;
        GlobalUnlock(stills);
    }
    void TearDown() override {
        zw::test::on_dialog_shown({});
        ChartFixture::TearDown();
    }
    // Runs the chooser, `drive` acting on it once shown; its result and path.
    std::pair<INT_PTR, std::string> run(std::function<void(HWND dialog, HWND list)> drive) {
        // The hook keeps its own copy of `drive` and must be set before the dialog is opened,
        // because DialogBoxParam returns after the dialog has closed.
        zw::test::on_dialog_shown([drive](HWND dialog) {
            drive(dialog, GetDlgItem(dialog, IDC_PHOTO_IMAGES));
            return true;
        });
        // The starting text shows whether the dialog wrote to the buffer at all; Cancel must leave
        // it as it is.
        char path[260] = "unchanged";
        // The buffer's address travels in the LPARAM and the dialog writes the path through it. It
        // stays valid because this function waits for the dialog to end.
        const INT_PTR result = DialogBoxParam(Modules.language, MAKEINTRESOURCE(IDD_PHOTO_CHOOSER),
                                              mouth_, PhotoChooserProc, LPARAM(path));
        return {result, path};
    }
    static void command(HWND dialog, int item, int code = BN_CLICKED) {
        // Sent and not posted, so a radio button has refilled the list by the time the call
        // returns and the selection can be read at once.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(item, code), 0);
    }
    // The base name of the selected item's record.
    static std::string selected_name(HWND list) {
        const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
        HGLOBAL records{};
        int index = 0;
        // The item data is a handle to a reference, not the record; it is resolved here to the
        // record list and the index within it.
        GetListItemRef(HGLOBAL(std::uint32_t(SendMessage(list, LB_GETITEMDATA, at, 0))), &records,
                       &index);
        RadioInfo* r = radio_records::LockRecord(records, index);
        // A record that cannot be locked gives "?", which matches no expected name, and is then
        // not unlocked.
        std::string name = r ? r->base_name : "?";
        if (r) GlobalUnlock(records);
        return name;
    }
};

TEST_F(PhotoChooser, RadiosRefillAndADoubleClickChooses) {
    std::string first, by_number, by_date;
    bool manager_items_gone = false, labels_kept = false;
    // The results are gathered by reference inside the dialog and compared after it has closed.
    const auto [result, path] = run([&](HWND dialog, HWND list) {
        first = selected_name(list);
        manager_items_gone = true;
        for (int item : {-1, IDC_MANAGER_CLEAR_MARKS, IDC_MANAGER_KEEP, IDC_MANAGER_ARCHIVE, IDC_MANAGER_DELETE,
                         IDC_MANAGER_EXPORT})
            manager_items_gone = manager_items_gone && !GetDlgItem(dialog, item);
        labels_kept = GetDlgItem(dialog, IDC_MANAGER_ARCHIVE_LABEL) && GetDlgItem(dialog, IDC_MANAGER_RESTORE_LABEL);
        command(dialog, IDC_PHOTO_BY_NUMBER);
        by_number = selected_name(list);
        command(dialog, IDC_PHOTO_BY_DATE);
        by_date = selected_name(list);
        // Goes back to the order by number so that the double click takes OLDER; choosing NEWER,
        // the first selection, would not show that the refilled list is used.
        command(dialog, IDC_PHOTO_BY_NUMBER);
        command(dialog, IDC_PHOTO_IMAGES, LBN_DBLCLK);
    });
    EXPECT_EQ(first, "NEWER");
    EXPECT_EQ(by_number, "OLDER");
    EXPECT_EQ(by_date, "NEWER");
    EXPECT_TRUE(manager_items_gone);
    EXPECT_TRUE(labels_kept) << "the hidden action labels stay for the items' drawing";
    EXPECT_EQ(result, 1);
    // The path is imageFolder, the base name and the context's extension: "C:\IMG\42\" + "OLDER" +
    // ".TIF".
    EXPECT_EQ(path, "C:\\IMG\\42\\OLDER.TIF");
}

TEST_F(PhotoChooser, OkTakesTheJpegRuleAndCancelGivesNothing) {
    // OK is pressed without touching the list, so it takes the initial selection, NEWER. Its JPEG
    // flag replaces the context's ".TIF" with ".JPG".
    auto [ok, jpeg] = run([](HWND dialog, HWND) { command(dialog, IDOK); });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(jpeg, "C:\\IMG\\42\\NEWER.JPG");
    auto [cancel, untouched] = run([](HWND dialog, HWND) { command(dialog, IDCANCEL); });
    // The result 0 and the untouched buffer go together, so a caller can tell a cancelled choice
    // from the result alone.
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(untouched, "unchanged");
}

} // namespace
