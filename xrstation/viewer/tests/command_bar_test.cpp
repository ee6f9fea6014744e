// The command bar on the real viewer, with the windows of later work as
// stand-ins: a free layout window that stays blocks the mode switches,
// the video button's right click opens the Pentagon dialog, the right
// button on the radiograph manager's button saves the view only in mode 0,
// and a refused annotation palette keeps the viewer where it is.
#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "command_bar.h"
#include "free_layout_state.h"
#include "pane_tools.h"
#include "preferences.h"
#include "program_state.h"
#include "viewer.h"
#include "viewer_modes.h"
#include "annotation_state.h"
#include "viewer_side_windows.h"
#include "win/keyboard_state.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "window_fixture.h"
#include "workstation_context.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace viewer_test;

namespace {

class CommandBar : public ViewerWindowTest {
  protected:
    void SetUp() override {
        open(32);
        bar = OpenCommandBar(1, ToolWindowParent);
        ASSERT_TRUE(bar);
        SetCallObserver([this](std::string_view call) { calls.emplace_back(call); });
        // The video dialogs are noted by their entry point's name and closed.
        zw::test::on_dialog_shown([this](HWND dialog) -> bool {
            if (GetDlgItem(dialog, 1310))
                calls.emplace_back("OpenVideoCompareDialog");
            else if (GetDlgItem(dialog, 1106))
                calls.emplace_back("OpenPentagonDialog");
            else
                return false;
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    }
    void TearDown() override {
        zw::test::on_dialog_shown({});
        SetCallObserver({});
        CancelAnnotationMode();
        AnnotationTools = {};
        if (IsWindow(layout)) DestroyWindow(layout);
        if (Context) Context->freeLayoutWindow = HWND();
        if (IsWindow(bar)) DestroyWindow(bar);
        ViewerWindowTest::TearDown();
    }
    void press(int id) { SendMessage(bar, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // The snapshot's save dialog came up (answered Cancel: nothing written).
    static bool snapshot_asked() {
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::CommonDialog && r.name == "GetSaveFileName") return true;
        return false;
    }
    static void cancel_next_save() {
        zw::ui::clear();
        zw::ui::push_answer({IDCANCEL, {}, zw::ui::Kind::CommonDialog});
    }
    static bool manager_shown() {
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::Dialog && r.name == "#756") return true;
        return false;
    }
    bool logged(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    void open_free_layout() {
        layout = make_window("FreeLayoutStandin", DefWindowProc, 0, 0, 50, 50);
        Context->freeLayoutWindow = layout;
    }
    // A command that the bar runs with the right button held.
    void right_press(int id) {
        zw::set_async_key_down(VK_RBUTTON, true);
        press(id);
        zw::set_async_key_down(VK_RBUTTON, false);
    }
    HWND bar{};
    HWND layout{};
    std::vector<std::string> calls;
};

TEST_F(CommandBar, ModeButtonsSwitchTheViewerAndEscapeClosesIt) {
    press(108);
    EXPECT_EQ(int{Context->displayMode}, 1);
    press(109);
    EXPECT_EQ(int{Context->displayMode}, 2);
    press(107);
    EXPECT_EQ(int{Context->displayMode}, 0);
    OpenViewer(0, ToolWindowParent, 0);
    press(108); // opens the viewer again, in the comparison
    ASSERT_TRUE(IsWindow(Context->viewerWindow));
    EXPECT_EQ(int{Context->displayMode}, 1);
    press(2);
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_FALSE(IsWindow(Context->viewerWindow));
}

// The viewer owns the bar while it shows; closed by the bar's Status or
// free layout button (OpenViewer (0)), it hands the bar back first.
TEST_F(CommandBar, TheBarOutlivesAViewerClosedWithoutItsOwnButton) {
    OpenViewer(0, ToolWindowParent, 0);
    ASSERT_TRUE(OpenViewer(1, ToolWindowParent, 0));
    const HWND viewer = Context->viewerWindow;
    ASSERT_EQ(GetWindow(bar, GW_OWNER), viewer);
    OpenViewer(0, ToolWindowParent, 0);
    EXPECT_FALSE(IsWindow(viewer));
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_EQ(GetWindow(bar, GW_OWNER), MainWindows.mouth);
    EXPECT_EQ(HWND(Context->commandBarWindow), bar);
}

TEST_F(CommandBar, InjectedLeftClicksOnItsButtonsRunTheirCommandsOnce) {
    // As in radiography mode: the bar is there before the viewer opens over
    // its backdrop, which then owns the viewer, which owns the bar.
    OpenViewer(0, ToolWindowParent, 0);
    ASSERT_TRUE(OpenViewer(1, ToolWindowParent, 0));
    zw::test::pump();
    auto click = [&](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(bar, id), &r);
        const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(at), GetDlgItem(bar, id)) << "the button is on top";
        zw::test::click(at.x, at.y);
    };
    for (const auto& [id, mode] : {std::pair{108, 1}, std::pair{109, 2}, std::pair{107, 0}}) {
        SCOPED_TRACE(id);
        click(id);
        EXPECT_EQ(int{Context->displayMode}, mode);
        for (int radio : {107, 108, 109})
            EXPECT_EQ(IsDlgButtonChecked(bar, radio) == BST_CHECKED, radio == id) << radio;
    }
    calls.clear();
    click(112);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OpenVideoCompareDialog"), 1);
    // The pressing a system radio button tells before its click runs nothing.
    SendMessage(bar, WM_COMMAND, MAKEWPARAM(108, BN_HILITE), 0);
    EXPECT_EQ(int{Context->displayMode}, 0);
}

TEST_F(CommandBar, FreeLayoutThatRefusesToCloseLeavesItsRadioChecked) {
    OpenViewer(0, ToolWindowParent, 0);
    open_free_layout();
    FreeLayout.modified = 1; // the user keeps the changed layout: a refusal
    zw::test::answer_message_box(IDNO);
    CheckDlgButton(bar, 108, BST_CHECKED);
    press(108);
    FreeLayout.modified = 0;
    EXPECT_TRUE(logged("OpenFreeLayoutWindow 0"));
    EXPECT_FALSE(IsWindow(Context->viewerWindow));
    EXPECT_TRUE(IsDlgButtonChecked(bar, 115));
    EXPECT_FALSE(IsDlgButtonChecked(bar, 108));
}

TEST_F(CommandBar, VideoButtonOpensPentagonWithTheRightButtonAndCompareWithTheLeft) {
    press(112);
    EXPECT_TRUE(logged("OpenVideoCompareDialog"));
    EXPECT_FALSE(logged("OpenPentagonDialog"));
    calls.clear();
    right_press(112);
    EXPECT_TRUE(logged("OpenPentagonDialog"));
    EXPECT_FALSE(logged("OpenVideoCompareDialog"));
}

TEST_F(CommandBar, RightPressesOnTheirButtonsPostTheCommandWhileTheButtonIsDown) {
    // What the bar hears of a right press on a child: its place in the
    // bar's client area.
    auto notify = [&](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(bar, id), &r);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(bar, &at);
        zw::set_async_key_down(VK_RBUTTON, true);
        SendMessage(bar, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(at.x, at.y));
        zw::test::pump();
        zw::set_async_key_down(VK_RBUTTON, false);
    };
    notify(112);
    EXPECT_TRUE(logged("OpenPentagonDialog"));
    // The Pentagon closes the viewer when it opens: open it again.
    if (!IsWindow(Context->viewerWindow)) OpenViewer(1, ToolWindowParent, 0);
    zw::test::pump();
    cancel_next_save();
    notify(114);
    EXPECT_TRUE(snapshot_asked());
    calls.clear();
    notify(110); // not one of the three: nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(IsWindow(Context->viewerWindow));
}

TEST_F(CommandBar, RightButtonSnapshotOnlyInTheSingleMode) {
    for (const auto& [mode, saves] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(mode);
        calls.clear();
        cancel_next_save();
        SetViewerMode(Context->viewerWindow, mode);
        right_press(114);
        EXPECT_EQ(snapshot_asked(), saves);
        EXPECT_FALSE(manager_shown());
    }
    zw::ui::clear();
    zw::ui::push_answer({IDCANCEL, {}, zw::ui::Kind::Dialog, "#756"});
    press(114);
    EXPECT_TRUE(manager_shown()) << "a plain press opens the radiograph manager";
}

TEST_F(CommandBar, RefusedAnnotationPaletteKeepsTheViewerAndItsRadio) {
    ASSERT_EQ(ShowAnnotationPalette(viewer, 1), 1);
    AnnotationMode = 1;
    AnnotationTools.modified = 1;
    zw::test::answer_message_box(IDNO);
    press(108);
    EXPECT_EQ(int{Context->displayMode}, 0);
    EXPECT_TRUE(IsDlgButtonChecked(bar, 107));
    EXPECT_EQ(AnnotationMode, 1);
    zw::test::answer_message_box(IDYES);
    press(108);
    EXPECT_EQ(AnnotationMode, 0);
    EXPECT_EQ(int{Context->displayMode}, 1);
}

TEST_F(CommandBar, LockedBarNeitherMovesNorSizesUnderDrags) {
    RECT r{};
    GetWindowRect(bar, &r);
    const LPARAM left_edge = MAKELPARAM(r.left, (r.top + r.bottom) / 2);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, left_edge), HTLEFT);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM(r.left, r.top)), HTCAPTION);
    Prefs.lock_windows = true;
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, left_edge), HTCLIENT);
    // Dragged by its edge and by its caption, the locked bar stays. The
    // backdrop the viewer asks for is up first, with the windows it owns.
    zw::test::pump();
    SetWindowPos(bar, HWND_TOP, 200, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    GetWindowRect(bar, &r);
    const int y = (r.top + r.bottom) / 2;
    ASSERT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, r.top + 10}), bar);
    zw::test::drag(r.right - 1, y, r.right + 60, y);
    zw::test::drag((r.left + r.right) / 2, r.top + 10, r.left + 90, r.top + 50);
    RECT after{};
    GetWindowRect(bar, &after);
    EXPECT_EQ(after.left, r.left);
    EXPECT_EQ(after.top, r.top);
    EXPECT_EQ(after.right, r.right);
    EXPECT_EQ(after.bottom, r.bottom);
    Prefs.lock_windows = false;
    // Unlocked, the same caption drag moves it.
    zw::test::drag((r.left + r.right) / 2, r.top + 10, (r.left + r.right) / 2 + 40, r.top + 10);
    GetWindowRect(bar, &after);
    EXPECT_EQ(after.left, r.left + 40);
}

} // namespace
