// The tooth browser's lists as drag sources and export-menu holders: a
// short move after a press neither drags nor selects, the drop point rule,
// a thumbnail dropped on the single pane, and where a right click opens the
// menu.
#include <cstdint>
#include <vector>

#include "image_export.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_records.h"
#include "tooth_browser.h"
#include "viewer.h"
#include "viewer_fixture.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace viewer_test;

namespace {

// Puts a host window around an owner-drawn list of two record references, subclasses the list as a
// series list, and feeds it sent messages or queued mouse input. Two globals collect what gets
// through: recording_list_proc notes the mouse messages the subclass passes on to the list box,
// and host_proc notes the commands that reach the host. The recorder sits beneath the subclass, in
// the window property that holds the list's own procedure. SetUp must therefore subclass first and
// swap second, and TearDown must put the saved procedure back before it unsubclasses.
constexpr int kItemHeight = 120;

std::vector<UINT> g_list_saw;   // messages the list's own procedure got
std::vector<WPARAM> g_commands; // WM_COMMAND to the host
WNDPROC g_listbox_proc = nullptr;

LRESULT recording_list_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN)
        g_list_saw.push_back(m);
    return CallWindowProc(g_listbox_proc, w, m, wp, lp);
}

LRESULT host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // A zero high word keeps plain commands and drops the list's notifications, which arrive in
    // the same message with a nonzero code there, as LBN_SELCHANGE does.
    if (m == WM_COMMAND && HIWORD(wp) == 0) g_commands.push_back(wp);
    // A fixed owner-drawn list asks its parent for the item height while it is being created, so
    // the answer has to come from here, before list_ is set.
    if (m == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kItemHeight;
        return TRUE;
    }
    return DefWindowProc(w, m, wp, lp);
}

class SeriesList : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        open_viewer(400, 300);
        g_list_saw.clear();
        g_commands.clear();
        records_ = record_list(2, [&](RadioInfo& r, int i) {
            r.thumbnail = grey_image(60, 80, [=](int x, int) { return x + 40 * i; }).value;
            r.working_image = grey_image(60, 80, [](int x, int) { return x; }).value;
        });
        host_ = make_window("SeriesListHost", host_proc, 480, 0, 160, 400);
        list_ = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                               0, 0, 160, 400, host_, HMENU(117u), Modules.program, nullptr);
        // Item 0 covers rows 0 to 119 and item 1 rows 120 to 239 of the 400, so a point from row
        // 240 down lies on no item.
        SendMessage(list_, LB_SETITEMHEIGHT, 0, kItemHeight);
        for (int i = 0; i < 2; ++i) {
            HGLOBAL ref = GlobalAlloc(GHND, sizeof(RadioRef));
            auto* r = static_cast<RadioRef*>(GlobalLock(ref));
            *r = {static_cast<std::uint32_t>(records_.value), i};
            GlobalUnlock(ref);
            refs_.push_back(ref);
            // The list is owner-drawn without LBS_HASSTRINGS, so this value is kept as the item's
            // data: each item carries the handle of its RadioRef, not a text. Without LBS_SORT the
            // items stay in record order.
            SendMessage(list_, LB_ADDSTRING, 0, static_cast<LPARAM>(ref.value));
        }
        SubclassSeriesList(list_);
        // The list's own procedure, recorded on its way.
        g_listbox_proc = reinterpret_cast<WNDPROC>(GetProp(list_, kSeriesListProcProperty).value);
        SetProp(list_, kSeriesListProcProperty,
                static_cast<ULONG_PTR>(reinterpret_cast<std::uintptr_t>(&recording_list_proc)));
        zw::test::pump();
    }
    void TearDown() override {
        SetPaneRecord(pane(200), HGLOBAL(1), 0);
        SetProp(list_, kSeriesListProcProperty,
                static_cast<ULONG_PTR>(reinterpret_cast<std::uintptr_t>(g_listbox_proc)));
        UnsubclassSeriesList(list_);
        DestroyWindow(host_);
        for (HGLOBAL ref : refs_) GlobalFree(ref);
        for (int i = 0; i < 2; ++i)
            edit_record(records_, i, [](RadioInfo& r) {
                // The images are blocks of their own, so they go before the list that holds their
                // handles.
                GlobalFree(HGLOBAL(r.thumbnail));
                GlobalFree(HGLOBAL(r.working_image));
                r.thumbnail = r.working_image = 0;
            });
        GlobalFree(records_);
        // A right click leaves the record list's handle here; it is cleared because that list has
        // just been freed.
        ExportRecord = {};
        if (IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        ViewerTest::TearDown();
    }
    // Scripted mouse input takes screen positions, while messages sent straight to the list take
    // client ones.
    POINT screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(list_, &p);
        return p;
    }
    // Right-clicks at the list point; true when a popup menu took the
    // scripted answer.
    bool menu_on_right_click(int x, int y) {
        zw::ui::clear();
        zw::test::answer_menu(0);
        const POINT p = screen(x, y);
        zw::test::click(p.x, p.y, zw::test::Button::Right);
        // One answer was queued, so none pending means a menu used it. With no menu it is still
        // waiting, and the clear below keeps it from a later menu.
        const bool shown = zw::ui::pending_answers() == 0;
        zw::ui::clear();
        return shown;
    }

    HGLOBAL records_{};
    std::vector<HGLOBAL> refs_;
    HWND host_{}, list_{};
};

TEST_F(SeriesList, AShortMoveAfterAPressNeitherDragsNorSelects) {
    // The double-click size is the limit for a short move. The two moves end one pixel inside it,
    // one down to the right and one to the left of the press at (20, 140), which is on item 1.
    const int dx = GetSystemMetrics(SM_CXDOUBLECLK), dy = GetSystemMetrics(SM_CYDOUBLECLK);
    SendMessage(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 140));
    g_list_saw.clear();
    SendMessage(list_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 + dx - 1, 140 + dy - 1));
    SendMessage(list_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 - dx + 1, 140));
    EXPECT_TRUE(g_list_saw.empty()) << "the list never saw the moves";
    // A move without the button is the list's.
    SendMessage(list_, WM_MOUSEMOVE, 0, MAKELPARAM(20 + 3 * dx, 140));
    EXPECT_EQ(g_list_saw, std::vector<UINT>{WM_MOUSEMOVE});
    SendMessage(list_, WM_LBUTTONUP, 0, MAKELPARAM(20, 140));
}

TEST_F(SeriesList, TheDropPointIsTheCentreOfASmallThumbnailElseNearItsCorner) {
    struct Case {
        LONG w, h;
        POINT at;
    } cases[] = {
        {60, 80, {130, 240}},   // under 120 x 120: the centre
        {119, 119, {159, 259}}, // still small
        {120, 80, {150, 240}},  // wide: landscape corner rule
        {80, 120, {140, 250}},  // tall: portrait corner rule
        {200, 150, {150, 240}},
        {150, 200, {140, 250}},
        {160, 160, {140, 250}}, // square counts as portrait
    };
    // With the corner at (100, 200) the offsets read off directly: 119 x 119 gives 59 and 59, half
    // of each side rounded down. Once either side reaches 120 the offset is fixed, 50 across and
    // 40 down when wider than tall, else 40 across and 50 down.
    for (const Case& c : cases) {
        const RECT r{100, 200, 100 + c.w, 200 + c.h};
        const POINT p = ThumbnailDropPoint(r, c.w, c.h);
        EXPECT_EQ(p.x, c.at.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.at.y) << c.w << "x" << c.h;
    }
}

TEST_F(SeriesList, AThumbnailDroppedOnTheSinglePaneActivatesItAndShowsTheSelection) {
    RECT target;
    GetWindowRect(pane(200), &target);
    const POINT from = screen(20, kItemHeight + 30); // the second item's thumbnail
    std::vector<POINT> path{from, {from.x + 6, from.y + 6},
                            {(target.left + target.right) / 2, (target.top + target.bottom) / 2}};
    // The whole gesture is queued before the pump, so a message loop run during the drag finds the
    // rest of it waiting.
    zw::test::queue_mouse_down(from.x, from.y);
    zw::test::queue_drag_path(path, 4);
    zw::test::pump();
    EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 1) << "the dragged item is the selection";
    EXPECT_EQ(g_commands, std::vector<WPARAM>{1}) << "the browser shows its selection";
    EXPECT_EQ(GetPaneProp(pane(200), pane_props::kActive), 1u);
}

TEST_F(SeriesList, ARightClickOnAnItemOpensTheMenuAndBelowTheItemsNothing) {
    EXPECT_TRUE(menu_on_right_click(30, kItemHeight + 20));
    EXPECT_EQ(ExportRecord.list, records_);
    EXPECT_EQ(ExportRecord.index, 1);
    EXPECT_EQ(SendMessage(list_, LB_GETCURSEL, 0, 0), 1) << "the item under the cursor is selected";

    // Emptied so that the record left by the first click cannot pass for a result of the second,
    // at row 280, which is 40 rows below the last item.
    ExportRecord = {};
    EXPECT_FALSE(menu_on_right_click(30, 2 * kItemHeight + 40)) << "below the last item";
    EXPECT_EQ(ExportRecord.list, HGLOBAL());

    SendMessage(list_, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(menu_on_right_click(30, 20)) << "an empty list";
}

} // namespace
