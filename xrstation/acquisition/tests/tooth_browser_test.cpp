// The tooth browser over the tooth index: its caption and lists for the
// selected tooth or all teeth, the orders, the switch between the single
// column and the columns keeping the selection, OK (never on an archived
// radiograph) and the close.
#include <cstdint>
#include <string>

#include "acquisition.h"
#include "chart_fixture.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_records.h"
#include "settings_store.h"
#include "tooth_browser.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/paint.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/test_input.h"

namespace {

// The two orders have neighbouring numbers, which lets CheckRadioButton take them as the ends of
// one group.
constexpr int kByTooth = 102, kByDate = 103, kAllTeeth = 106;
// Both lists are filled at the same time and hold the same radiographs, but only one is visible,
// depending on the window's width.
constexpr int kColumn = 113, kColumns = 117;

class ToothBrowserWindow : public ChartFixture {
  protected:
    void TearDown() override {
        // A viewer opened by OK is closed before the browser, and the selected tooth, a global,
        // goes back to none for the next test.
        if (Context && Context->viewerWindow) OpenViewer(0, ToolWindowParent, 0);
        ShowToothBrowser(0);
        SelectedTooth = {-1, -1};
        ChartFixture::TearDown();
    }
    HWND browser() const { return Context->toothBrowserWindow; }
    LRESULT count(int list) const { return SendDlgItemMessage(browser(), list, LB_GETCOUNT, 0, 0); }
    std::string caption() const {
        char text[16] = "";
        GetWindowText(browser(), text, sizeof text);
        return text;
    }
    bool archived_item(int item) const {
        // The item data packs a list handle and an index into one value, which GetListItemRef
        // takes apart. Asking the record itself keeps the test independent of the order in which
        // the browser lists it.
        const LRESULT data = SendDlgItemMessage(browser(), kColumn, LB_GETITEMDATA, item, 0);
        HGLOBAL records{};
        int index = 0;
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &records, &index);
        return IsRecordArchived(records, index) != 0;
    }
};

TEST_F(ToothBrowserWindow, ListsTheSelectedToothOrAllTeethAndOpensOnlyWhatIsNotArchived) {
    // Two radiographs belong to tooth (0, 2) and one to (2, 5), so the lists must show 2 for the
    // selected tooth and 3 for all teeth.
    add(0, 2, {.tooth = "13", .name = "1", .date = "01/02/2024"});
    add(0, 2, {.tooth = "13", .name = "2", .date = "03/04/2023", .archived = 1});
    add(2, 5, {.tooth = "36", .name = "3", .date = "05/06/2022"});
    SelectedTooth = {0, 2};
    ShowToothBrowser(1);
    ASSERT_TRUE(IsWindow(browser()));
    EXPECT_EQ(caption(), "13");
    EXPECT_EQ(count(kColumn), 2) << "the selected tooth's radiographs";
    EXPECT_EQ(count(kColumns), 2);
    EXPECT_EQ(IsDlgButtonChecked(browser(), kByDate), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(browser(), kAllTeeth), BST_UNCHECKED);

    // CheckDlgButton changes only the mark and sends no command, so the message a real click would
    // cause is sent by hand.
    CheckDlgButton(browser(), kAllTeeth, BST_CHECKED);
    SendMessage(browser(), WM_COMMAND, kAllTeeth, 0);
    EXPECT_EQ(count(kColumn), 3) << "all teeth";
    // The mark is taken off without telling the browser. When it is found set again below, the
    // order command must have set it.
    CheckDlgButton(browser(), kAllTeeth, BST_UNCHECKED);
    CheckRadioButton(browser(), kByTooth, kByDate, kByTooth);
    SendMessage(browser(), WM_COMMAND, kByTooth, 0);
    EXPECT_EQ(IsDlgButtonChecked(browser(), kAllTeeth), BST_CHECKED) << "an order lists all teeth";
    EXPECT_EQ(count(kColumn), 3);

    // Wider than the threshold: the columns show, with the same selection.
    SendDlgItemMessage(browser(), kColumn, LB_SETCURSEL, 2, 0);
    // LB_SETCURSEL does not notify the parent either, so the browser learns of the new selection
    // only through this message.
    SendMessage(browser(), WM_COMMAND, MAKEWPARAM(kColumn, LBN_SELCHANGE),
                static_cast<LPARAM>(GetDlgItem(browser(), kColumn).value));
    // A width of 600 lies above the threshold and 120 below it. Item 2 must stay selected both
    // ways.
    SetWindowPos(browser(), HWND(), 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(browser(), kColumns)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(browser(), kColumn)));
    EXPECT_EQ(SendDlgItemMessage(browser(), kColumns, LB_GETCURSEL, 0, 0), 2);
    SetWindowPos(browser(), HWND(), 0, 0, 120, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(browser(), kColumn)));
    EXPECT_EQ(SendDlgItemMessage(browser(), kColumn, LB_GETCURSEL, 0, 0), 2);

    // OK: never on the archived radiograph; on another the viewer opens.
    for (int item = 0; item < 3; ++item) {
        // The archived radiograph is tried first. Once the other loop has opened a viewer, an
        // empty viewer handle would prove nothing.
        if (!archived_item(item)) continue;
        SendDlgItemMessage(browser(), kColumn, LB_SETCURSEL, item, 0);
        SendMessage(browser(), WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(Context->viewerWindow) << "an archived radiograph is never opened";
    }
    for (int item = 0; item < 3; ++item) {
        if (archived_item(item)) continue;
        SendDlgItemMessage(browser(), kColumn, LB_SETCURSEL, item, 0);
        SendMessage(browser(), WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(Context->viewerWindow)) << "the viewer opened";
        break;
    }
}

TEST_F(ToothBrowserWindow, WithoutToothItListsTheRadiographsWithoutToothAndClosesKeepingItsPlace) {
    // One record has a blank tooth and lies at (-1, -1), the other belongs to tooth 22. Only the
    // first may be listed, since no tooth is selected.
    add(-1, -1, {.tooth = "  ", .name = "9"});
    add(1, 1, {.tooth = "22", .name = "8"});
    SelectedTooth = {-1, -1};
    ShowToothBrowser(1);
    ASSERT_TRUE(IsWindow(browser()));
    EXPECT_EQ(caption(), "  ");
    EXPECT_EQ(count(kColumn), 1) << "the radiograph without a tooth";
    // The section's name is copied before the close and then used to look up the position that
    // closing has stored.
    const std::string section = Context->toothBrowserSection;
    SendMessage(browser(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(Context->toothBrowserWindow);
    char placement[64] = "";
    EXPECT_GT(ReadSettingString(section.c_str(), "Position", placement, sizeof placement), 0);
}

} // namespace
