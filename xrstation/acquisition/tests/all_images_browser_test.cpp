// The all-images browser over the patient's radiographs: what opening it
// closes, its list by tooth, the viewer closed again by a selection change,
// OK on a radiograph (never an archived one) and its placement.
#include <cstdint>
#include <vector>

#include "acquisition.h"
#include "chart_fixture.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_records.h"
#include "settings_store.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/test_input.h"

namespace {

constexpr int kList = 101, kByTooth = 102, kByDate = 103;

// Handles that received WM_CLOSE, in order of arrival. It is global because a window procedure has
// no access to the fixture, so it has to be emptied before each step that compares it.
std::vector<HWND> g_closed;

LRESULT closing_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Answering without DefWindowProc keeps the window alive, since the default handling would
    // destroy it. The same viewer window can therefore be asked to close a second time.
    if (m == WM_CLOSE) {
        g_closed.push_back(w);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

class AllImagesBrowser : public ChartFixture {
  protected:
    void SetUp() override {
        ChartFixture::SetUp();
        g_closed.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = closing_proc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = "ClosingStandin";
        RegisterClass(&wc);
    }
    void TearDown() override {
        // Destroyed directly, because a WM_CLOSE would merely be recorded. The handles in the
        // context are cleared next, before the base class frees the workstation context.
        for (HWND w : standins_) DestroyWindow(w);
        Context->viewerWindow = Context->statusWindow = Context->freeLayoutWindow = HWND();
        ChartFixture::TearDown();
    }
    HWND standin() {
        standins_.push_back(CreateWindowEx(0, "ClosingStandin", "", WS_POPUP, 0, 0, 10, 10, HWND(),
                                           HMENU(), Modules.program, nullptr));
        return standins_.back();
    }
    void notify(HWND browser, int code) {
        HWND list = GetDlgItem(browser, kList);
        SendMessage(browser, WM_COMMAND, MAKEWPARAM(kList, code), static_cast<LPARAM>(list.value));
    }
    // The record of list item `item`.
    std::pair<HGLOBAL, int> record_of(HWND browser, int item) {
        // The item data carries a 32-bit global handle as a number; GetListItemRef resolves it to
        // a record list and an index in that list.
        const LRESULT data = SendDlgItemMessage(browser, kList, LB_GETITEMDATA, item, 0);
        HGLOBAL records{};
        int index = -1;
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &records, &index);
        return {records, index};
    }
    std::vector<HWND> standins_;
};

TEST_F(AllImagesBrowser, OpensOverEveryRadiographAndClosesTheOtherImageWindows) {
    // Quadrant and tooth count from zero, so 0, 2 goes with FDI 13. The third record has -1, -1
    // and a blank tooth: a panoramic belongs to no single tooth.
    add(0, 2, {.tooth = "13", .name = "1", .date = "01/02/2024"});
    add(2, 5, {.tooth = "36", .name = "2", .date = "03/04/2023", .archived = 1});
    add(-1, -1, {.tooth = "  ", .name = "3", .date = "05/06/2022", .kind = 6, .panoramic = 1});
    HWND viewer = standin(), status = standin(), layout = standin();
    Context->viewerWindow = viewer;
    Context->statusWindow = status;
    Context->freeLayoutWindow = layout;

    HWND browser = OpenAllImagesBrowser(1, ToolWindowParent);
    ASSERT_TRUE(IsWindow(browser));
    EXPECT_EQ(g_closed, (std::vector<HWND>{viewer, status, layout}));
    EXPECT_EQ(SendDlgItemMessage(browser, kList, LB_GETCOUNT, 0, 0), 3) << "panoramic included";
    EXPECT_EQ(IsDlgButtonChecked(browser, kByTooth), BST_CHECKED);

    // A selection change closes the viewer again.
    g_closed.clear();
    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification is sent by hand.
    SendDlgItemMessage(browser, kList, LB_SETCURSEL, 0, 0);
    notify(browser, LBN_SELCHANGE);
    EXPECT_EQ(g_closed, std::vector<HWND>{viewer});

    // By date and back to by tooth: the same radiographs.
    CheckRadioButton(browser, kByTooth, kByDate, kByDate);
    // CheckRadioButton just moves the check mark; the command message is what a real click would
    // add.
    SendMessage(browser, WM_COMMAND, kByDate, 0);
    EXPECT_EQ(SendDlgItemMessage(browser, kList, LB_GETCOUNT, 0, 0), 3);
    CheckRadioButton(browser, kByTooth, kByDate, kByTooth);
    SendMessage(browser, WM_COMMAND, kByTooth, 0);

    // OK on the archived radiograph opens nothing; on another the viewer
    // opens on its list at its index (and closes the browser as it opens).
    Context->viewerWindow = HWND();
    // The items are told apart by their archived flag and not by an assumed sort order. With two
    // unarchived records, other_item ends as the later one.
    int archived_item = -1, other_item = -1;
    for (int item = 0; item < 3; ++item) {
        const auto [records, index] = record_of(browser, item);
        (IsRecordArchived(records, index) ? archived_item : other_item) = item;
    }
    ASSERT_GE(archived_item, 0);
    // No list index is -7, so finding it again shows that OK left the field untouched.
    Context->viewerInitIndex = -7;
    AcquiredImagePending = 1;
    SendDlgItemMessage(browser, kList, LB_SETCURSEL, archived_item, 0);
    SendMessage(browser, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(int{Context->viewerInitIndex}, -7);
    EXPECT_EQ(AcquiredImagePending, 1);
    EXPECT_FALSE(Context->viewerWindow);

    // Read before OK, because the browser and its item data are gone afterwards.
    const auto [records, index] = record_of(browser, other_item);
    SendDlgItemMessage(browser, kList, LB_SETCURSEL, other_item, 0);
    SendMessage(browser, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(int{Context->viewerInitIndex}, index);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_TRUE(IsWindow(Context->viewerWindow)) << "the viewer opened";
    EXPECT_FALSE(IsWindow(browser)) << "the viewer closed the browser";
    OpenViewer(0, ToolWindowParent, 0);
    // The browser's window no longer exists here, so the placement has to come from the settings
    // store.
    char placement[64] = "";
    EXPECT_GT(ReadSettingString("Radiototalite", "Position", placement, sizeof placement), 0);
}

} // namespace
