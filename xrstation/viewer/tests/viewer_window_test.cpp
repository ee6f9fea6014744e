// The viewer window's own messages: the settings written at close (the
// single mode's size preference kept through the comparison), the right
// press that opens the tooth picker, the grey wedge.
#include <string>
#include <vector>

#include "acquisition.h"
#include "annotation_state.h"
#include "pane_tools.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_lists.h"
#include "settings_store.h"
#include "tooth_history.h"
#include "viewer.h"
#include "viewer_modes.h"
#include "viewer_side_windows.h"
#include "viewer_window.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/window.h"
#include "window_fixture.h"
#include "workstation_context.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

std::string setting(const char* key) {
    char text[16] = "";
    ReadSettingString("Radios", key, text, sizeof text);
    return text;
}

class ViewerWindow : public ViewerWindowTest {};

struct CloseCase {
    const char* taille;
    int mode;
    const char* written_taille;
    const char* written_mode;
};

TEST_F(ViewerWindow, ClosingWritesTheSizeModeAndComparisonSettings) {
    // Modes 1 and 2 fit the panes; the single mode's preference is written.
    const CloseCase cases[] = {
        {"1", 0, "1", "0"}, {"0", 0, "0", "0"}, {nullptr, 0, "0", "0"},
        {"1", 1, "1", "1"}, {"1", 2, "1", "2"}, {"0", 2, "0", "2"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::string(c.taille ? c.taille : "missing") + " mode " +
                     std::to_string(c.mode));
        open(32);
        OpenViewer(0, ToolWindowParent, 0);
        WriteSetting("Radios", "Taille", c.taille);
        WriteSetting("Radios", "CmpTailleEquiv", "1");
        viewer = OpenViewer(1, ToolWindowParent, 0);
        EXPECT_EQ(int{Context->fitToPane}, c.written_taille[0] == '0' ? 1 : 0);
        SetViewerMode(viewer, c.mode);
        SendMessage(viewer, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(viewer));
        EXPECT_FALSE(HWND(Context->viewerWindow));
        EXPECT_EQ(setting("Taille"), c.written_taille);
        EXPECT_EQ(setting("Mode"), c.written_mode);
        EXPECT_EQ(setting("CmpTailleEquiv"), "1");
        TearDown();
    }
}

// The tooth browser the viewer opens docks at the screen's right edge, over
// its whole height, until a placement of its own is stored; closed, it keeps
// where the user put it.
TEST_F(ViewerWindow, ToothBrowserDocksAtTheRightEdgeUntilItHasAPlaceOfItsOwn) {
    open(32);
    OpenViewer(0, ToolWindowParent, 0);
    WriteSetting(Context->toothBrowserSection, nullptr, nullptr);
    viewer = OpenViewer(1, ToolWindowParent, 0);
    HWND browser = Context->toothBrowserWindow;
    ASSERT_TRUE(IsWindow(browser));
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT r{};
    GetWindowRect(browser, &r);
    EXPECT_EQ(r.right, sw);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, sh);
    EXPECT_GT(r.left, sw / 2) << "a column at the edge";

    SetWindowPos(browser, HWND(), 40, 50, 200, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    OpenViewer(0, ToolWindowParent, 0);
    OpenToothBrowser(0, ToolWindowParent, 0);
    viewer = OpenViewer(1, ToolWindowParent, 0);
    browser = Context->toothBrowserWindow;
    ASSERT_TRUE(IsWindow(browser));
    GetWindowRect(browser, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    WriteSetting(Context->toothBrowserSection, nullptr, nullptr);
}

LRESULT CALLBACK recording_panel(HWND w, UINT m, WPARAM wp, LPARAM lp);
std::vector<WPARAM> g_panel_commands;
LRESULT CALLBACK recording_panel(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) g_panel_commands.push_back(wp);
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(ViewerWindow, RightPressOnAPaneWithoutToolAsksThePanelForTheToothPicker) {
    open(32);
    g_panel_commands.clear();
    HWND recorder = make_window("ViewerTestRecorder", recording_panel, 700, 500, 50, 50);
    Context->acquisitionPanelWindow = recorder;
    SetWindowPos(viewer, HWND(), 0, 0, 500, 400, SWP_NOZORDER);
    zw::test::paint_all();
    HWND pane = GetDlgItem(viewer, pane_ids::kSingle);
    RECT r{};
    GetWindowRect(pane, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The tool windows the viewer owns stand above it: set aside from the
    // pane's middle.
    for (HWND tool : {HWND(Context->paletteWindow), HWND(Context->toothBrowserWindow)})
        SetWindowPos(tool, HWND(), 520, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(WindowFromPoint(POINT{x, y}), pane);
    zw::test::click(x, y, zw::test::Button::Right);
    zw::test::pump();
    EXPECT_EQ(g_panel_commands, std::vector<WPARAM>{119});

    // In measure mode the pane keeps the press.
    HGLOBAL list = show_image(pane, marked_image(200, 300));
    SetMeasureMode(pane, 1);
    g_panel_commands.clear();
    zw::test::click(x, y, zw::test::Button::Right);
    zw::test::pump();
    EXPECT_TRUE(g_panel_commands.empty());
    SetMeasureMode(pane, 0);
    SetPaneRecord(pane, HGLOBAL(1), 0);
    GlobalFree(list);
    Context->acquisitionPanelWindow = panel;
    DestroyWindow(recorder);
}

TEST_F(ViewerWindow, GreyWedgeLetsClicksThrough) {
    open(32);
    HWND wedge = CreateWindowEx(0, Context->greyWedgeClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 128,
                                20, viewer, HMENU(), GetModuleHandle(nullptr), nullptr);
    ASSERT_TRUE(wedge);
    EXPECT_EQ(SendMessage(wedge, WM_NCHITTEST, 0, MAKELPARAM(20, 20)), HTTRANSPARENT);
    DestroyWindow(wedge);
}

} // namespace

namespace {

// The open command of a tooth's radiograph window opens the viewer on the
// record it shows, or shows it in the open viewer's active pane.
TEST_F(ViewerWindow, ToothWindowOpensItsRadiographInTheViewer) {
    open(32);
    SelectedTooth = {0, 2};
    acquire(marked_image(200, 300));
    acquire(marked_image(240, 320));
    OpenViewer(0, ToolWindowParent, 0);
    const ToothRecordList teeth = ToothXrayList(0, 2);
    ASSERT_EQ(teeth.count, 2);

    HWND history = OpenToothXrayWindow(1, ToolWindowParent, 0, 2);
    ASSERT_TRUE(history);
    SetToothWindowPosition(history, 0);
    SendMessage(history, WM_COMMAND, 1, 0);
    viewer = Context->viewerWindow;
    ASSERT_TRUE(IsWindow(viewer)) << "the viewer opened";
    HGLOBAL list;
    int index;
    ASSERT_TRUE(GetPaneRecord(GetDlgItem(viewer, pane_ids::kSingle), &list, &index));
    EXPECT_EQ(list, teeth.list);
    EXPECT_EQ(index, 0);

    SetToothWindowPosition(history, 1);
    SendMessage(history, WM_COMMAND, 1, 0);
    ASSERT_TRUE(GetPaneRecord(GetDlgItem(viewer, pane_ids::kSingle), &list, &index));
    EXPECT_EQ(index, 1) << "shown in the open viewer";
    EXPECT_EQ(size_text(GetPaneDib(GetDlgItem(viewer, pane_ids::kSingle))), "240x320");
}

} // namespace

namespace {

// Escape while a text annotation is typed only ends the typing; then it
// leaves annotation mode, and only when that is agreed closes the viewer
// through the tools palette.
TEST_F(ViewerWindow, EscapeEndsTheTypingFirstThenClosesTheViewer) {
    open(32);
    AnnotationTools.text_edit = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 50, 20, viewer,
                                               HMENU(600), GetModuleHandle(nullptr), nullptr);
    SendMessage(viewer, WM_COMMAND, IDCANCEL, 0);
    zw::test::pump();
    EXPECT_TRUE(IsWindow(viewer));
    EXPECT_FALSE(IsAnnotationTextOpen()) << "the text committed";
    // Unsaved drawings kept: the palette and the viewer stay.
    ASSERT_EQ(ShowAnnotationPalette(viewer, 1), 1);
    AnnotationMode = 1;
    AnnotationTools.modified = 1;
    zw::test::answer_message_box(IDNO);
    SendMessage(viewer, WM_COMMAND, IDCANCEL, 0);
    zw::test::pump();
    EXPECT_TRUE(IsWindow(viewer)) << "annotation mode refused to end";
    EXPECT_EQ(AnnotationMode, 1);
    zw::test::answer_message_box(IDYES);
    SendMessage(viewer, WM_COMMAND, IDCANCEL, 0);
    zw::test::pump();
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(HWND(Context->viewerWindow));
}

} // namespace

namespace {

TEST_F(ViewerWindow, ReliefViewIsATopmostPopupOverTheScreenWidthCentred) {
    open(32);
    HWND relief = ShowReliefView(viewer);
    ASSERT_TRUE(relief);
    EXPECT_EQ(HWND(Context->reliefWindow), relief);
    RECT r{};
    GetWindowRect(relief, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600) << "800 x 480 / 640";
    EXPECT_EQ(r.top, 0);
    EXPECT_TRUE(GetWindowLongPtr(relief, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(relief, GW_OWNER), viewer);
    DestroyWindow(relief);
}

} // namespace
