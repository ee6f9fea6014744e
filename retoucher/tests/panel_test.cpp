// The tool panel driven by clicks and bar drags during a run: linked sizes,
// the opacity mapping both ways, the Text tool's fixed settings, a colour
// picked with Colors kept by the next tool, each tool's own settings within
// and across runs, Contrast leaving the tool current; and the shared
// helpers StepScrollBar and LoadButtonBitmapTable.
#include <map>
#include <vector>

#include "dib_test_support.h"
#include "panel_helpers.h"
#include "retouch_run.h"
#include "run_test_support.h"
#include "tool_panel.h"
#include "tool_settings.h"
#include "uikit32/uikit32.h"
#include "win/controls.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

// Reads the control itself, so a test can compare the bar with the stored state as two separate
// results.
int bar_position(HWND dialog, int id) {
    return GetScrollPos(GetDlgItem(dialog, id), SB_CTL);
}

class PanelTest : public RunTest {
  protected:
    // Drags the thumb of a horizontal bar to its far end (right or left).
    void drag_thumb_to_end(int bar, bool right) {
        // Works in screen coordinates taken from the live control, so it follows wherever the
        // panel stands and whatever position the thumb has when called.
        HWND control = GetDlgItem(panel(), bar);
        RECT r;
        GetWindowRect(control, &r);
        const int y = (r.top + r.bottom) / 2;
        // The thumb lies where the position puts it; find it from the range.
        int min = 0, max = 0;
        GetScrollRange(control, SB_CTL, &min, &max);
        // The arrow buttons are taken as square, so the bar's height also serves as their width,
        // and the track is what remains between them.
        const int arrow = r.bottom - r.top;
        const int track = (r.right - r.left) - 2 * arrow;
        // Multiplying before dividing keeps the fraction in integer arithmetic: with a track of
        // 94, a range of 1 to 48 and position 16, the offset is 94 * 15 / 47 = 30. The max with 1
        // prevents a division by zero on an empty range.
        const int x =
            r.left + arrow + track * (GetScrollPos(control, SB_CTL) - min) / std::max(max - min, 1);
        // The drag ends 40 pixels beyond the bar, so the position has to stop at the limit of the
        // range instead of depending on an exact pixel.
        zw::test::drag(x + 2, y, right ? r.right + 40 : r.left - 40, y, 8);
    }
};

TEST_F(PanelTest, LinkedSizesFollowEachOtherUntilUnlinked) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolBrush);
    drag_thumb_to_end(kWidthBar, true);
    EXPECT_EQ(bar_position(panel(), kWidthBar), 48);
    EXPECT_EQ(bar_position(panel(), kHeightBar), 48) << "L = H moves H with L";
    EXPECT_EQ(state().brushWidth, 48);
    EXPECT_EQ(state().brushHeight, 48);
    // Going back down from the limit shows that the link works in both directions, not only at the
    // shared maximum of 48.
    scroll_to(kWidthBar, 30);
    EXPECT_EQ(state().brushWidth, 30);
    EXPECT_EQ(state().brushHeight, 30);
    click_item(kLinkBox);
    // An assertion that stops the test, because the unlinked checks below mean nothing if the box
    // is still checked.
    ASSERT_EQ(IsDlgButtonChecked(panel(), kLinkBox), BST_UNCHECKED);
    scroll_to(kWidthBar, 12);
    EXPECT_EQ(state().brushWidth, 12);
    EXPECT_EQ(state().brushHeight, 30) << "unlinked, H stays";
}

TEST_F(PanelTest, OpacityIsTheBarsSquareOverAHundredAndLoadsBack) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolBrush);
    EXPECT_EQ(bar_position(panel(), kOpacityBar), 100);
    scroll_to(kOpacityBar, 70);
    // 70 * 70 / 100 = 49. The same rule gives 100 at the right end and 16 at the bar's lowest
    // position, 40.
    EXPECT_EQ(state().opacity, 49);
    drag_thumb_to_end(kOpacityBar, false);
    EXPECT_EQ(bar_position(panel(), kOpacityBar), 40);
    EXPECT_EQ(state().opacity, 16);
    scroll_to(kOpacityBar, 70);
    // Changing tool and returning makes the panel load the Brush's stored opacity, so the bar has
    // to be set by the inverse mapping: 49 goes back to position 70.
    click_item(kToolRubber);
    EXPECT_EQ(state().opacity, 100);
    EXPECT_EQ(bar_position(panel(), kOpacityBar), 100);
    click_item(kToolBrush);
    EXPECT_EQ(state().opacity, 49);
    EXPECT_EQ(bar_position(panel(), kOpacityBar), 70) << "the bar shows the stored opacity";
}

TEST_F(PanelTest, TextTakesARectangleThreeWideWithWidthAndLinkDisabled) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolBrush);
    scroll_to(kHeightBar, 20);
    click_item(kToolText);
    EXPECT_EQ(state().currentTool, kToolText);
    // Shape 1 is the rectangle and 0 the circle, as the button checks here and in the settings
    // test show.
    EXPECT_EQ(state().brushShape, 1);
    EXPECT_EQ(state().brushWidth, 3);
    EXPECT_EQ(bar_position(panel(), kWidthBar), 3);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel(), kWidthBar)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel(), kHeightBar)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel(), kLinkBox)));
    // With the width held at 3, a link would tie the height to it, so the link is off while the
    // height bar stays usable.
    EXPECT_EQ(IsDlgButtonChecked(panel(), kLinkBox), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kRectangle), BST_CHECKED);
    click_item(kToolBrush);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel(), kWidthBar)));
    // The link returns with the Brush, so Text's unchecked box doesn't carry over to the next
    // tool.
    EXPECT_EQ(IsDlgButtonChecked(panel(), kLinkBox), BST_CHECKED);
    EXPECT_EQ(state().brushShape, 0);
}

TEST_F(PanelTest, AColourPickedWithColorsPassesToTheNextTool) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolColors);
    EXPECT_EQ(state().currentTool, kToolColors);
    state().mouseInCanvas = 1; // as the run's loop sets it
    click_pixel(5, 7);
    EXPECT_EQ(state().brushColour, numbered_colour(7 * 10 + 5 + 1));
    // The colour in force before the pick is kept apart from the new one.
    EXPECT_EQ(state().pickerPreviousColour, 0xC0C0FFu);
    click_item(kToolBrush);
    EXPECT_EQ(state().currentTool, kToolBrush);
    EXPECT_EQ(state().brushColour, numbered_colour(76)) << "Colors keeps no record of its own";
    // Leaving the Brush puts its settings in its record, so the lookup below comes after this
    // click. The Rubber then shows its own colour, not the picked one.
    click_item(kToolRubber);
    EXPECT_EQ(FindToolRecord(state().toolSettings, kToolBrush)->colour, numbered_colour(76));
    EXPECT_EQ(state().brushColour, 0xC0C0FFu);
}

TEST_F(PanelTest, EachToolKeepsItsSettingsWithinAndAcrossRuns) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolBrush);
    scroll_to(kWidthBar, 30);
    click_item(kRectangle);
    click_item(kSmoothFade);
    click_item(kToolRubber);
    // The Rubber still has its own width and circle, so the Brush's changes haven't leaked into
    // it.
    EXPECT_EQ(state().brushWidth, 16);
    EXPECT_EQ(state().brushShape, 0);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kCircle), BST_CHECKED);
    click_item(kToolBrush);
    EXPECT_EQ(state().brushWidth, 30);
    EXPECT_EQ(state().brushHeight, 30);
    EXPECT_EQ(state().brushShape, 1);
    EXPECT_EQ(state().fadeMode, 1);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kRectangle), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kSmoothFade), BST_CHECKED);
    queue_click_item(kClose);
    EXPECT_EQ(finish(), 0u);
    // The first run's image is released and its handle cleared before the second run sets up
    // another.
    GlobalFree(image_);
    image_ = HGLOBAL();

    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolBrush);
    EXPECT_EQ(state().brushWidth, 30) << "the settings file carried the Brush over";
    EXPECT_EQ(state().brushShape, 1);
    click_item(kToolRubber);
    EXPECT_EQ(state().brushWidth, 16);
}

TEST_F(PanelTest, ContrastLeavesTheCurrentToolCheckedAndCurrent) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolSmooth);
    state().brushWidth = 9; // Contrast loads no settings over it
    // The hook must be in place before the click that opens the dialog. It posts the cancel, so
    // the message waits in the queue for the dialog's own loop to take it.
    zw::test::on_dialog_shown([](HWND dialog) {
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    click_item(kToolContrast);
    zw::test::on_dialog_shown({});
    EXPECT_EQ(state().currentTool, kToolSmooth);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kToolSmooth), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kToolContrast), BST_UNCHECKED);
    EXPECT_EQ(state().brushWidth, 9);
}

TEST(StepScrollBar, CodesStepsClampsAndUnchangedPositions) {
    zw::test::reset();
    HWND bar = CreateWindowEx(0, "ScrollBar", "", WS_POPUP | WS_VISIBLE | SBS_HORZ, 0, 0, 200, 16,
                              HWND(), HMENU(), HINSTANCE(), nullptr);
    // The control's range is wider than the limits of 1 to 48 passed below, so a thumb at 60
    // ending on 48 shows the clamp is StepScrollBar's own.
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    // The answer is 1 only when the position changes. A step stopped at a limit still writes the
    // position to out, while codes that aren't handled leave out alone. With a page of 8,
    // SB_PAGEUP from 10 gives 2.
    struct Case {
        int start, code, thumb;
        BOOL answer;
        int out; // -1: left alone
        int after;
    } cases[] = {
        {10, SB_LINEUP, 0, 1, 9, 9},        {10, SB_LINEDOWN, 0, 1, 11, 11},
        {10, SB_PAGEUP, 0, 1, 2, 2},        {10, SB_PAGEDOWN, 0, 1, 18, 18},
        {10, SB_THUMBTRACK, 30, 1, 30, 30}, {10, SB_THUMBPOSITION, 5, 1, 5, 5},
        {10, SB_THUMBTRACK, 60, 1, 48, 48}, {1, SB_LINEUP, 0, 0, 1, 1},
        {48, SB_PAGEDOWN, 0, 0, 48, 48},    {10, SB_THUMBPOSITION, 10, 0, 10, 10},
        {10, SB_ENDSCROLL, 0, 0, -1, 10},   {10, SB_TOP, 0, 0, -1, 10},
    };
    for (const Case& c : cases) {
        SetScrollPos(bar, SB_CTL, c.start, FALSE);
        int out = -1;
        EXPECT_EQ(StepScrollBar(bar, SB_CTL, c.code, c.thumb, 1, 48, 1, 8, &out), c.answer)
            << c.code << " from " << c.start;
        EXPECT_EQ(out, c.out) << c.code << " from " << c.start;
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.after) << c.code << " from " << c.start;
    }
    DestroyWindow(bar);
}

struct FaceCall {
    int control;
    bool bitmap;
    int which;
    bool operator==(const FaceCall&) const = default;
};
// Global because the setter is a plain function pointer with no context argument; it is cleared
// before each recording.
std::vector<FaceCall> g_faces;

// Stands in for the real face setter and deletes each bitmap it receives, so the record keeps only
// whether there was one, not the handle.
BOOL WINAPI record_face(HWND button, HBITMAP bitmap, int which) {
    g_faces.push_back({GetDlgCtrlID(button), bitmap != HBITMAP(), which});
    if (bitmap) DeleteObject(bitmap);
    return 1;
}

TEST_F(PanelTest, ButtonTablesGiveEachControlItsFacesByRole) {
    g_faces.clear();
    SetButtonFaceSetter(&record_face);
    const bool begun = begin_numbered(80, 60);
    // Removed before the assertion, which may leave the test early and would otherwise leave the
    // recorder installed.
    SetButtonFaceSetter(nullptr);
    ASSERT_TRUE(begun);
    std::map<int, std::vector<FaceCall>> by_control;
    for (const FaceCall& f : g_faces) by_control[f.control].push_back(f);
    EXPECT_EQ(by_control.count(kToolUnused), 0u) << "no control has the unused tool's id";
    for (int id : std::initializer_list<int>{kToolContrast, kToolSelection, kToolBrush, kToolColors,
                                             kToolSmooth, kToolAerograph, kToolStamp, kToolRubber,
                                             kCircle, kRectangle, kToolText, kToolSpoonbill, kUndo,
                                             kRedo, kFull, kSmoothFade, kLibraryButton}) {
        // The order counts: the bitmap for face 0 comes first, then empty calls for 2 and 1.
        const std::vector<FaceCall> expected = {{id, true, 0}, {id, false, 2}, {id, false, 1}};
        // Indexing creates an empty list for a control that got no calls, so a missing one shows
        // up as a failed comparison.
        EXPECT_EQ(by_control[id], expected) << id;
    }
    const int aspect = GetCurrentAspectZenla();
    // Close and Save get faces only when the aspect lies outside 0 to 1.
    const bool own_faces = aspect < 0 || aspect > 1;
    EXPECT_EQ(by_control.count(kClose), own_faces ? 1u : 0u);
    EXPECT_EQ(by_control.count(kSave), own_faces ? 1u : 0u);

    g_faces.clear();
    SetButtonFaceSetter(&record_face);
    // A table that can't be found still answers 1 and sets no faces.
    EXPECT_EQ(LoadButtonBitmapTable(panel(), 4242, module_), 1) << "a missing table";
    SetButtonFaceSetter(nullptr);
    EXPECT_TRUE(g_faces.empty());
}

} // namespace
} // namespace rtest
