// The tooth picker under a dialog's tooth field, driven by input that a
// timer queues once the picker is on the screen (its loop waits on the
// test clock): its size and place, a release over a tooth, a release
// outside, a deciduous tooth, a right click, US English, and its picture.
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>

#include "acquisition.h"
#include "chart_state.h"
#include "language_code.h"
#include "mouth_window.h"
#include "mouth_window_fixture.h"
#include "program_state.h"
#include "win/dialog.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

using Button = zw::test::Button;

constexpr char kDialogClass[] = "PickerTestDialog";

// Runs once the picker is open, with its window; queues the input that ends it.
std::function<void(HWND)> g_script;
// The rectangle is noted while the picker is open, because its window is gone by the time a test
// checks the place.
RECT g_picker_rect;

HWND picker_window() {
    return ContextWindow(offsetof(WorkstationContext, toothPickerWindow));
}

void CALLBACK run_script(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer belongs to no window, so its number alone identifies it. It is stopped first,
    // since the picker's loop goes on handling messages and would run the script again.
    KillTimer(HWND(), id);
    HWND picker = picker_window();
    // A failed ASSERT leaves only this function. The script then does not run and queues nothing.
    ASSERT_TRUE(picker && IsWindow(picker));
    GetWindowRect(picker, &g_picker_rect);
    g_script(picker);
}

// pick() sets a timer and opens the picker, whose own loop delivers the timer. The script runs
// inside that loop and queues the input that closes the picker.
class ToothPicker : public MouthWindowFixture {
  protected:
    void SetUp() override {
        MouthWindowFixture::SetUp();
        ASSERT_TRUE(load());
        ResetChartState(); // the element lists the mouth window makes
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = kDialogClass;
        RegisterClass(&wc);
    }
    void TearDown() override {
        // The dialog is destroyed before its class is unregistered, because a class cannot be
        // removed while a window of it exists.
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        UnregisterClass(kDialogClass, Modules.program);
        g_script = nullptr;
        MouthWindowFixture::TearDown();
    }
    // A dialog at (x, y) with its tooth field (item `field`) at (20, 20).
    void make_dialog(int x, int y, int field = 198, const char* text = "xx") {
        // A popup without border or caption has its client area at the window's corner, so the
        // field's screen position is simply (x + 20, y + 20) and its lower edge y + 40.
        dialog_ = CreateWindowEx(0, kDialogClass, "dialog", WS_POPUP | WS_VISIBLE, x, y, 200, 80,
                                 HWND(), HMENU(), Modules.program, nullptr);
        CreateWindowEx(0, "EDIT", text, WS_CHILD | WS_VISIBLE, 20, 20, 40, 20, dialog_,
                       HMENU(static_cast<std::uint32_t>(field)), Modules.program, nullptr);
        zw::test::paint_all();
    }
    // Opens the picker and runs the script in it; the field's text after.
    std::string pick(std::function<void(HWND)> script, int field = 198) {
        g_script = std::move(script);
        // The timer must be set before the next call, which returns only when the picker has
        // closed.
        SetTimer(HWND(), 0, 20, run_script);
        EXPECT_EQ(OpenToothPicker(dialog_), 1);
        EXPECT_FALSE(picker_window()) << "closed";
        return text(dialog_, field);
    }
    static void release_over(HWND picker, int quadrant, int tooth) {
        // The point is in screen coordinates, which is what the queued input expects.
        POINT p = tooth_point(picker, quadrant, tooth);
        zw::test::queue_click(p.x, p.y);
    }
    HWND dialog_{};
};

TEST_F(ToothPicker, OpensUnderTheFieldAtTheChartsProportion) {
    make_dialog(100, 120);
    pick([](HWND picker) {
        EXPECT_EQ(GetCapture(), picker);
        zw::test::queue_click(0, 0, Button::Right);
    });
    // The low word of the dialog base units is the average character width. If it is 8, the picker
    // is 400 wide and 400 * 319 / 587 = 217 high.
    const int width = 50 * LOWORD(GetDialogBaseUnits());
    // The dialog at (100, 120) puts the field's left edge at 120 and its lower edge at 160, where
    // the picker begins.
    EXPECT_EQ(g_picker_rect.left, 120);
    EXPECT_EQ(g_picker_rect.top, 160);
    EXPECT_EQ(g_picker_rect.right - g_picker_rect.left, width);
    EXPECT_EQ(g_picker_rect.bottom - g_picker_rect.top, width * 319 / 587);
}

TEST_F(ToothPicker, NearTheScreensEdgesItMovesUpAndLeft) {
    make_dialog(900, 700);
    pick([](HWND) { zw::test::queue_click(0, 0, Button::Right); });
    // The field's lower edge is at 740, too low for the picker to fit beneath it, so the picker is
    // pushed back until it touches the screen's edges.
    EXPECT_EQ(g_picker_rect.bottom, 768);
    EXPECT_EQ(g_picker_rect.right, 1024);
}

TEST_F(ToothPicker, ReleaseOverThirtySixWritesAndSelectsIt) {
    make_dialog(100, 120);
    // Quadrant and tooth count from 0 and the written number from 1, so (2, 5) becomes 36.
    EXPECT_EQ(pick([](HWND picker) { release_over(picker, 2, 5); }), "36");
    EXPECT_EQ(SelectedTooth.quadrant, 2);
    EXPECT_EQ(SelectedTooth.tooth, 5);
    // The marks set while the mouse was over a tooth must be gone once the picker has closed.
    for (std::uint8_t mark : ChartMarks) EXPECT_EQ(mark, 0);
    EXPECT_FALSE(GetCapture());
}

TEST_F(ToothPicker, FieldOneHundredSixServesWithoutOneHundredNinetyEight) {
    make_dialog(100, 120, 106);
    EXPECT_EQ(pick([](HWND picker) { release_over(picker, 0, 0); }, 106), "11");
}

TEST_F(ToothPicker, ReleaseOutsideRestoresTheField) {
    SelectedTooth = {0, 2};
    make_dialog(100, 120, 198, "13");
    EXPECT_EQ(pick([&](HWND picker) {
                  POINT p = tooth_point(picker, 2, 5);
                  // The button goes down over tooth 36 and comes up 40 pixels below the picker.
                  // The rectangle is already known here, as run_script fills it before calling the
                  // script.
                  zw::test::queue_drag(p.x, p.y, p.x, g_picker_rect.bottom + 40, 3);
              }),
              "13");
    EXPECT_EQ(SelectedTooth.quadrant, 0);
    EXPECT_EQ(SelectedTooth.tooth, 2);
    for (std::uint8_t mark : ChartMarks) EXPECT_EQ(mark, 0);
}

TEST_F(ToothPicker, DeciduousFourteenIsWrittenFiftyFour) {
    // A deciduous tooth has its quadrant digit raised by four, so 14 becomes 54. The mark is taken
    // off again at the end of the test.
    SetToothDeciduous(0, 3);
    make_dialog(100, 120);
    EXPECT_EQ(pick([](HWND picker) { release_over(picker, 0, 3); }), "54");
    ClearToothDeciduous(0, 3);
}

TEST_F(ToothPicker, RightClickChoosesNothing) {
    SelectedTooth = {1, 1};
    make_dialog(100, 120, 198, "xx");
    EXPECT_EQ(pick([](HWND picker) {
                  // The click lies over a tooth on purpose, so that only the button used can be
                  // the reason for choosing nothing.
                  POINT p = tooth_point(picker, 2, 5);
                  zw::test::queue_click(p.x, p.y, Button::Right);
              }),
              "xx");
    EXPECT_EQ(SelectedTooth.quadrant, 1);
    EXPECT_EQ(SelectedTooth.tooth, 1);
}

TEST_F(ToothPicker, UsEnglishWritesUniversalNumbers) {
    std::strcpy(LanguageCode, "ENU");
    make_dialog(100, 120);
    // Only the text follows the language. Tooth 36 is number 19 in the universal system and 11 is
    // number 8, while the selected tooth keeps the same quadrant and index.
    EXPECT_EQ(pick([](HWND picker) { release_over(picker, 2, 5); }), "19");
    EXPECT_EQ(SelectedTooth.quadrant, 2);
    EXPECT_EQ(SelectedTooth.tooth, 5);
    make_dialog(100, 120);
    EXPECT_EQ(pick([](HWND picker) { release_over(picker, 0, 0); }), "8");
}

TEST_F(ToothPicker, QuitMessageClosesItAndStaysForTheProgramsLoop) {
    SelectedTooth = {1, 1};
    make_dialog(100, 120);
    EXPECT_EQ(pick([](HWND) { PostQuitMessage(5); }), "xx");
    MSG quit;
    // The picker's loop must have passed the quit message on with its code. Taking it out here
    // also keeps it from ending the loop of a later test.
    ASSERT_TRUE(PeekMessage(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 5u);
    EXPECT_EQ(SelectedTooth.quadrant, 1);
}

TEST_F(ToothPicker, PictureWhileHoveringThirtySix) {
    make_dialog(100, 120);
    std::string during;
    pick([&](HWND picker) {
        POINT p = tooth_point(picker, 2, 5);
        // A message sent straight to the window carries client coordinates, unlike the queued
        // input.
        ScreenToClient(picker, &p);
        // The press is sent without a release, so the button counts as down while the picture is
        // compared and the field is read.
        SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        zw::test::paint_all();
        during = text(dialog_, 198);
        EXPECT_TRUE(zw::test::window_matches(picker, std::filesystem::path(XRCHART_TEST_DIR) /
                                                         "expected" / "tooth_picker.png"));
        zw::test::queue_click(0, 0, Button::Right);
    });
    EXPECT_EQ(during, "36") << "the hovered tooth is shown while the button is down";
    EXPECT_EQ(text(dialog_, 198), "36") << "a right click leaves what the field shows";
    // Hovering writes to the field only. The selected tooth is set on release over a tooth, and
    // that did not happen here.
    EXPECT_EQ(SelectedTooth.quadrant, -1);
}

} // namespace
