// The radiograph manager over three radiographs of the viewer's store, at
// 32 and 8 bits: the pending actions' labels, the delete diagonals, an
// archived image's outline and the selected item's sunken frame.
#include <gtest/gtest.h>

#include <string>

#include "acquisition.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "list_item_refs.h"
#include "program_state.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "window_fixture.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// Fills the store with one acquired image per tooth, opens the manager dialog on them, writes
// different marks straight into the records behind its list items and compares the painted window
// with a stored picture. The parameter is the colour depth, which goes to open() and picks the
// picture. The shared GDI objects are made before the dialog and deleted after it is destroyed.
class ManagerPictures : public ViewerWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ManagerPictures, PendingActionsShowOnTheirItems) {
    open(GetParam());
    CreateSharedGdiObjects(MainWindows.main);
    for (int tooth : {2, 3, 4}) {
        SelectedTooth = {0, tooth};
        acquire(marked_image(60, 40));
    }
    HWND dialog = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_MANAGER), viewer,
                                       RadiographManagerProc, 0);
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, IDC_MANAGER_LIST);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    // Item 0 to delete, item 1 to archive, item 2 archived and to restore.
    for (int i = 0; i < 3; ++i) {
        // The item data is a 32-bit handle to a reference, which gives the record list and the
        // index in it.
        HGLOBAL records;
        int index;
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list, LB_GETITEMDATA, i, 0))), &records,
                       &index);
        RadioInfo* r = radio_records::LockRecord(records, index);
        ASSERT_TRUE(r);
        // Item 0 gets only the delete mark. Items 1 and 2 both get the archive mark, and archived
        // tells them apart: on item 2 the same mark means restore.
        r->delete_mark = i == 0;
        r->archive_mark = i > 0;
        r->archived = i == 2;
        GlobalUnlock(records);
    }
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SetWindowPos(dialog, HWND(), 0, 0, 600, 420, SWP_NOZORDER | SWP_NOMOVE);
    ShowWindow(dialog, SW_SHOW);
    RedrawWindow(dialog, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zw::test::pump();
    EXPECT_TRUE(zw::test::window_matches(dialog, std::string(ZW_VIEWER_TEST_DIR) + "/expected/radiograph_manager_" +
                                                     std::to_string(GetParam()) + "bits.png"));
    // The references hang on the list's items, so they are freed while the list window still
    // exists.
    FreeListItemRefs(list);
    DestroyWindow(dialog);
    DeleteSharedGdiObjects();
}

INSTANTIATE_TEST_SUITE_P(Depths, ManagerPictures, ::testing::Values(32, 8));

} // namespace
