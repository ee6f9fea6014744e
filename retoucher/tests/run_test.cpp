// A retouching run in the test's thread: the frame over the image rectangle
// and the panel at its place, refused images, the ways a run ends (and what
// each leaves in the caller's image), the loop's view of the mouse, and what
// the run frees.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "canvas_window.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "retouch_run.h"
#include "run_test_support.h"
#include "settings_file.h"
#include "tool_panel.h"
#include "win/bitmap_types.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

RECT window_rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

RECT client_rect(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

// Paints pixel (0, 0) white, as a tool would.
void scribble(HGLOBAL image) {
    // The three bytes go at the start of the last stored row, because the rows are stored
    // bottom-up and image row 0 comes last. Rows are padded to a multiple of four bytes: a width
    // of 81 gives 243 bytes of pixels and a stride of 244. Stepping by biSize alone relies on the
    // image having no colour table.
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    BYTE* bits = reinterpret_cast<BYTE*>(header) + header->biSize;
    const std::size_t stride =
        (static_cast<std::size_t>(header->biWidth) * 3 + 3) & ~std::size_t{3};
    std::memset(bits + stride * static_cast<std::size_t>(header->biHeight - 1), 0xFF, 3);
    GlobalUnlock(image);
}

TEST_F(RunTest, FrameCoversTheImageRectangleAndThePanelTakesItsPlace) {
    // The rectangle allows for the frame's borders and caption, so an 80 x 60 image gets a client
    // area of 160 x 120, the size expected below of the client, the two properties and the canvas.
    const RECT rect = double_size_rect(80, 60, 120, 90);
    ASSERT_TRUE(begin(numbered(80, 60), rect));
    const RECT outer = window_rect(frame());
    EXPECT_EQ(outer.left, rect.left);
    EXPECT_EQ(outer.top, rect.top);
    const RECT client = client_rect(frame());
    EXPECT_EQ(client.right, 160);
    EXPECT_EQ(client.bottom, 120);
    EXPECT_EQ(static_cast<LONG>(GetProp(frame(), MAKEINTATOM(kPropClientWidth))), 160);
    EXPECT_EQ(static_cast<LONG>(GetProp(frame(), MAKEINTATOM(kPropClientHeight))), 120);
    EXPECT_EQ(static_cast<HGLOBAL>(GetProp(frame(), MAKEINTATOM(kPropImage))), image());
    EXPECT_EQ(static_cast<HWND>(GetProp(frame(), MAKEINTATOM(kPropCanvas))), canvas());
    EXPECT_EQ(GetDlgCtrlID(canvas()), kCanvasId);
    const RECT canvas_rect = client_rect(canvas());
    EXPECT_EQ(canvas_rect.right, 160);
    EXPECT_EQ(canvas_rect.bottom, 120);
    const RECT panel_outer = window_rect(panel());
    EXPECT_EQ(panel_outer.left, panel_rect().left);
    EXPECT_EQ(panel_outer.top, panel_rect().top);
    EXPECT_TRUE(IsWindowVisible(panel()));
    EXPECT_EQ(GetFocus(), canvas()) << "the canvas is the frame's first tab stop";
    // The run holds its own copy of the image from the start, which is what an end without Save
    // can restore from.
    EXPECT_EQ(bytes(state().keptOriginal), bytes(image()));
    EXPECT_EQ(state().currentTool, 0);
    EXPECT_EQ(state().brushWidth, 16);
    EXPECT_EQ(state().brushColour, 0xC0C0FFu);
}

TEST_F(RunTest, ImageRectangleTooSmallGivesTheImageItsOwnSize) {
    // One rectangle is only 5 wide, the other only 10 high, so either dimension alone must be
    // enough to give up the requested size. The corner (50, 60) is still kept.
    for (const RECT rect : {RECT{50, 60, 55, 400}, RECT{50, 60, 400, 70}}) {
        ASSERT_TRUE(begin(numbered(180, 120), rect));
        const RECT outer = window_rect(frame());
        EXPECT_EQ(outer.left, 50);
        EXPECT_EQ(outer.top, 60);
        EXPECT_EQ(client_rect(frame()).right, 180);
        EXPECT_EQ(client_rect(frame()).bottom, 120);
        // The message is posted, not sent, so it waits in the queue until finish() runs the loop.
        PostMessage(frame(), WM_CLOSE, 0, 0);
        EXPECT_EQ(finish(), 0u);
        // The handle is cleared after the free, so that the next begin() starts afresh and
        // TearDown does not free the block a second time.
        GlobalFree(image_);
        image_ = HGLOBAL();
    }
}

// Blocks the run refuses: each answers 0 with no window and nothing left.
TEST_F(RunTest, RefusedImagesAnswerZeroWithoutAWindow) {
    // Builds a zeroed block with the given header and room for the rows and colour table, less
    // extra_or_less bytes. An 8 x 8 image at 24 bits has rows of 24 bytes, 192 in all, so 1 cuts
    // off the last byte and 8 * 24 leaves the header alone. Rows are counted from the absolute
    // height, so the top-down block is full size and differs only in its sign.
    auto with_header = [](LONG width, LONG height, WORD bits, DWORD compression, DWORD colours,
                          SIZE_T extra_or_less) {
        BITMAPINFOHEADER h{};
        InitDibHeader(&h, width, height, bits);
        h.biCompression = compression;
        h.biClrUsed = colours;
        const SIZE_T rows = ((static_cast<SIZE_T>(width) * bits + 31) / 32) * 4 *
                            static_cast<SIZE_T>(height < 0 ? -height : height);
        HGLOBAL block = GlobalAlloc(GHND, sizeof h + rows + colours * 4 - extra_or_less);
        std::memcpy(GlobalLock(block), &h, sizeof h);
        GlobalUnlock(block);
        return block;
    };
    struct Case {
        const char* what;
        HGLOBAL block;
    } cases[] = {{"null", HGLOBAL()},
                 {"8-bit", with_header(8, 8, 8, BI_RGB, 0, 0)},
                 {"top-down", with_header(8, -8, 24, BI_RGB, 0, 0)},
                 {"compressed", with_header(8, 8, 24, BI_RLE8, 0, 0)},
                 {"with a colour table", with_header(8, 8, 24, BI_RGB, 16, 0)},
                 {"rows beyond the block", with_header(8, 8, 24, BI_RGB, 0, 1)},
                 {"header only", with_header(8, 8, 24, BI_RGB, 0, 8 * 24)}};
    const RECT rect = double_size_rect(8, 8);
    const RECT panel = panel_rect();
    for (const Case& c : cases) {
        // The whole call is used here instead of begin(), since no run should open. Its parts
        // leave traces that are checked in turn: a dialog window, the run state, the canvas class
        // and a disabled owner.
        EXPECT_EQ(RetouchImage(owner_, c.block, &rect, &panel), 0u) << c.what;
        EXPECT_FALSE(FindWindow("#32770", nullptr)) << c.what;
        EXPECT_EQ(CurrentState(), nullptr) << c.what;
        WNDCLASS wc;
        EXPECT_FALSE(GetClassInfo(module_, kCanvasClass, &wc)) << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner_)) << c.what;
        // A refused block still belongs to the caller, so the test frees it.
        if (c.block) GlobalFree(c.block);
    }
}

// Save keeps the edits; every other end gives the image back as it came.
TEST_F(RunTest, SaveKeepsTheEditsAndEveryOtherEndRestoresTheImage) {
    struct Case {
        const char* what;
        DWORD answer;
        // Lambdas without captures convert to this plain function pointer, so each one reaches the
        // windows through the fixture it is handed.
        void (*end)(RunTest&);
    } cases[] = {
        {"Save", 1, [](RunTest& t) { t.queue_click_item(kSave); }},
        {"Close", 0, [](RunTest& t) { t.queue_click_item(kClose); }},
        {"close box", 0, [](RunTest& t) { PostMessage(t.frame(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", 0,
         [](RunTest& t) {
             // Key presses go to the window with the focus, so the canvas gets it first: Alt+F4
             // must close the run from there too.
             SetFocus(t.canvas());
             zw::test::queue_key_press(VK_F4, zw::test::Alt);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(begin_numbered(80, 60)) << c.what;
        const auto original = bytes(image());
        // The edit is made after the run has taken its copy, so the original bytes survive only in
        // that copy. The ASSERT_NE below makes sure the edit changed something; otherwise keeping
        // and restoring would look the same.
        scribble(image());
        const auto edited = bytes(image());
        ASSERT_NE(edited, original);
        // The handles are fetched now because frame() and panel() read the run state, which is
        // gone once finish() returns.
        HWND the_frame = frame(), the_panel = panel();
        c.end(*this);
        EXPECT_EQ(finish(), c.answer) << c.what;
        EXPECT_EQ(bytes(image()), c.answer ? edited : original) << c.what;
        EXPECT_FALSE(IsWindow(the_frame)) << c.what;
        EXPECT_FALSE(IsWindow(the_panel)) << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner_)) << c.what;
        EXPECT_EQ(CurrentState(), nullptr) << c.what;
        GlobalFree(image_);
        image_ = HGLOBAL();
    }
}

TEST_F(RunTest, TheRunsEndFreesEveryBlockItsToolsLeft) {
    ASSERT_TRUE(begin_numbered(80, 60));
    // The blocks are put straight into the state's fields, so no tool has to be worked to fill
    // them. Their handles are copied to a list because the state cannot be read after the run.
    // GlobalSize answers 0 for a handle that has been freed.
    RetouchState& s = state();
    std::vector<HGLOBAL> blocks;
    for (HGLOBAL* field : {&s.brushMask, &s.pickupDib, &s.strokeCoverage, &s.strokeRowsSaved,
                           &s.strokeSnapshot, &s.contrastWorkDib, &s.selImage, &s.selMask}) {
        *field = DibCreate(4, 4, 24);
        blocks.push_back(*field);
    }
    blocks.push_back(s.keptOriginal);
    queue_click_item(kSave);
    EXPECT_EQ(finish(), 1u);
    for (HGLOBAL block : blocks) EXPECT_EQ(GlobalSize(block), 0u) << "block left behind";
}

TEST_F(RunTest, AForeignQuitEndsTheRunAndIsPutBackForTheProgram) {
    ASSERT_TRUE(begin_numbered(80, 60));
    HWND the_frame = frame();
    // The loop takes this quit off the queue to end the run, with the answer 0 as for an unsaved
    // end. It must then post it again with the same exit code, or the program around the run would
    // never learn that it should stop. Removing it below also leaves the queue without a quit.
    PostQuitMessage(7);
    EXPECT_EQ(finish(), 0u);
    EXPECT_FALSE(IsWindow(the_frame));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

// The loop tells the canvas when the mouse comes over it and when it leaves.
WNDPROC g_canvas_proc = nullptr;
// Each entry pairs a message with the mouseInCanvas flag as it stood when the message arrived.
std::vector<std::pair<UINT, BOOL>> g_seen;

// Notes the flag before passing the message on, so the flag must already be up to date when the
// canvas is told. Button presses are recorded as well, so one reaching the canvas would show up as
// an extra entry.
LRESULT CALLBACK recording_canvas(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kMouseEntered || message == kMouseLeft || message == WM_LBUTTONDOWN)
        g_seen.emplace_back(message, CurrentState()->mouseInCanvas);
    return CallWindowProc(g_canvas_proc, w, message, wparam, lparam);
}

// Held in screen coordinates, in a global because a timer callback gets no argument of the
// caller's own.
POINT g_save_button;

// Fires once: the timer has no window, so it is stopped by the identifier the system passes in.
void CALLBACK press_save(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(HWND(), timer);
    zw::test::queue_click(g_save_button.x, g_save_button.y);
}

TEST_F(RunTest, LoopSeesTheMouseEnterAndLeaveTheCanvas) {
    ASSERT_TRUE(begin_numbered(80, 60));
    g_seen.clear();
    g_canvas_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(canvas(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_canvas)));
    POINT inside{5, 5};
    ClientToScreen(canvas(), &inside);
    const RECT panel_outer = window_rect(panel());
    // Over the canvas, then over the panel's background; the leave is seen
    // once the queue has run dry. Save comes later, from a timer.
    zw::test::queue_mouse_move(inside.x, inside.y);
    // A second move inside the canvas must not announce the mouse again; just one kMouseEntered is
    // expected.
    zw::test::queue_mouse_move(inside.x + 2, inside.y + 2);
    zw::test::queue_mouse_move(panel_outer.left + 3, panel_outer.top + 3);
    g_save_button = item_centre(panel(), kSave);
    SetTimer(HWND(), 0, 100, &press_save);
    EXPECT_EQ(finish(), 1u);
    const std::vector<std::pair<UINT, BOOL>> expected = {{kMouseEntered, 1}, {kMouseLeft, 0}};
    EXPECT_EQ(g_seen, expected);
}

// The three values fit 55 plus twice the sum of the arguments: 55 + 2 * 32 = 119, 55 + 2 * 96 =
// 247 and 55 + 2 * 49 = 153. The last case shows that both arguments count, not just the larger.
TEST(Canvas, AirbrushPeriodFollowsTheBrushSize) {
    EXPECT_EQ(AirbrushPeriod(16, 16), 119u);
    EXPECT_EQ(AirbrushPeriod(48, 48), 247u);
    EXPECT_EQ(AirbrushPeriod(1, 48), 153u);
}

// At 1.5 times, repainting part of the canvas shows the pixels a repaint of
// the whole canvas shows: no bands where the parts meet.
TEST_F(RunTest, PartialRepaintsShowWhatAWholeRepaintShows) {
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    constexpr int kWidth = 120, kHeight = 90; // an 80 x 60 image
    ASSERT_TRUE(begin(numbered(80, 60),
                      RECT{100, 100, 100 + kWidth + 2 * fx, 100 + kHeight + 2 * fy + caption}));
    ASSERT_EQ(client_rect(canvas()).right, kWidth);
    ASSERT_EQ(client_rect(canvas()).bottom, kHeight);
    // The frame's client area blanked, then `part` of the canvas repainted.
    auto repaint = [&](const RECT* part) {
        // Black is laid down first so that pixels left from an earlier repaint cannot pass for new
        // ones. The canvas fills the frame's client area, so the same coordinates serve for both
        // windows.
        HDC dc = GetDC(frame());
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(frame(), dc);
        // A null part invalidates the whole canvas. UpdateWindow then has it painted at once,
        // without a trip through the message queue.
        InvalidateRect(canvas(), part, FALSE);
        UpdateWindow(canvas());
        std::vector<COLORREF> shown;
        dc = GetDC(frame());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) shown.push_back(GetPixel(dc, x, y));
        ReleaseDC(frame(), dc);
        return shown;
    };
    const auto whole = repaint(nullptr);
    // Proves that the canvas really drew over the black; two blank pictures would otherwise match.
    ASSERT_NE(whole[0], RGB(0, 0, 0));
    // Most edges here fall between image pixels: at 1.5 times, canvas column 1 lies at image
    // column 0.67, while column 3 is exactly 2. The third part is a single canvas pixel and the
    // last is the whole canvas.
    for (const RECT part : {RECT{1, 1, 4, 4}, RECT{3, 2, 17, 11}, RECT{7, 5, 8, 6},
                            RECT{51, 33, 98, 70}, RECT{0, 0, kWidth, kHeight}}) {
        const auto shown = repaint(&part);
        // Only pixels inside the part are compared, as the rest was blacked out. The first
        // mismatch is kept for the message.
        int differ = 0;
        POINT first{-1, -1};
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                if (shown[y * kWidth + x] != whole[y * kWidth + x] && differ++ == 0) first = {x, y};
        EXPECT_EQ(differ, 0) << "part at " << part.left << "," << part.top << ", first at "
                             << first.x << "," << first.y;
    }
}

// Two runs of the test program at once (two builds, two ctest runs, a run by
// hand) each have a "C:\\RT" of their own: a second run, started while this
// one has a file there, does not find it.
TEST(RunFolder, ASecondRunAtOnceFindsNoneOfThisRunsFiles) {
    const auto marker = linux_path(std::string(kLibraryFolder) + "\\first_run.txt");
    // The variable marks the second run, which only looks for the marker and returns before it
    // could start a third.
    if (std::getenv("ZW_RT_SECOND_RUN")) {
        EXPECT_FALSE(std::filesystem::exists(marker)) << marker;
        return;
    }
    // This test does not use the fixture, so the folder may not exist yet.
    std::filesystem::create_directories(marker.parent_path());
    std::ofstream(marker) << "first run";
    // The program starts itself again by its real path, limited to this suite. A failed
    // expectation there makes its exit status nonzero, which is how the result gets back here,
    // since its output is thrown away.
    const std::string command = "ZW_RT_SECOND_RUN=1 '" +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=RunFolder.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(marker);
}

} // namespace
} // namespace rtest

namespace rtest {
namespace {

// The library as callers bind it: ordinal 2 of the copy in the test's root,
// with the whole session queued before the call.
using Retouch = DWORD(WINAPI*)(HWND, HGLOBAL, const RECT*, const RECT*);

WNDPROC g_owner_proc = nullptr;
// The WM_ENABLE arguments in order of arrival: zero for disabled, nonzero for enabled.
std::vector<WPARAM> g_owner_enabling;

LRESULT CALLBACK recording_owner(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_ENABLE) g_owner_enabling.push_back(wparam);
    return CallWindowProc(g_owner_proc, w, message, wparam, lparam);
}

TEST_F(RunTest, OrdinalTwoRunsAQueuedSessionAndKeepsItsSettingsBesideTheLibrary) {
    auto retouch = reinterpret_cast<Retouch>(GetProcAddress(module_, MAKEINTRESOURCE(2)));
    ASSERT_TRUE(retouch);
    EXPECT_FALSE(GetProcAddress(module_, "RetouchImage")) << "exported without a name";
    // Where the panel's buttons are, from a run of our own.
    ASSERT_TRUE(begin_numbered(80, 60));
    const RECT panel_outer = window_rect(panel());
    POINT brush = item_centre(panel(), kToolBrush), save = item_centre(panel(), kSave),
          close = item_centre(panel(), kClose);
    // Made relative to the panel's corner, so they can be added to wherever the panel is placed in
    // the runs below.
    for (POINT* p : {&brush, &save, &close}) {
        p->x -= panel_outer.left;
        p->y -= panel_outer.top;
    }
    POINT canvas_origin{0, 0};
    ClientToScreen(canvas(), &canvas_origin);
    PostMessage(frame(), WM_CLOSE, 0, 0);
    ASSERT_EQ(finish(), 0u);

    const RECT rect = double_size_rect(80, 60);
    const RECT panel_place = panel_rect();
    struct Case {
        POINT end;
        DWORD answer;
    } cases[] = {{save, 1}, {close, 0}};
    for (const Case& c : cases) {
        // Removed before each call, so the file found afterwards must have been written by that
        // call.
        std::filesystem::remove(linux_path(kLibraryFolder) / kSettingsFileName);
        // Taken anew for each case: after the Save case the image holds a stroke, and Close has to
        // give back that image, not the numbered one.
        const auto original = bytes(image());
        // The whole session is queued beforehand because the call returns only when the run has
        // ended. The order matters: pick the brush, bring the mouse over the canvas, drag, then
        // press Save or Close. On the doubled canvas the drag runs from image pixel (10, 10) to
        // (45, 35).
        zw::test::queue_click(panel_place.left + brush.x, panel_place.top + brush.y);
        zw::test::queue_mouse_move(canvas_origin.x + 20, canvas_origin.y + 20);
        zw::test::queue_drag(canvas_origin.x + 20, canvas_origin.y + 20, canvas_origin.x + 90,
                             canvas_origin.y + 70);
        zw::test::queue_click(panel_place.left + c.end.x, panel_place.top + c.end.y);
        g_owner_enabling.clear();
        // The owner's procedure is replaced only for the length of the call and put back right
        // after it.
        g_owner_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_owner)));
        EXPECT_EQ(retouch(owner_, image(), &rect, &panel_place), c.answer);
        SetWindowLongPtr(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_owner_proc));
        EXPECT_EQ(g_owner_enabling, (std::vector<WPARAM>{FALSE, TRUE}))
            << "the owner is disabled while the run lasts";
        EXPECT_TRUE(IsWindowEnabled(owner_));
        if (c.answer)
            EXPECT_NE(bytes(image()), original) << "Save keeps the brush stroke";
        else
            EXPECT_EQ(bytes(image()), original) << "Close puts the start back";
        EXPECT_TRUE(std::filesystem::exists(linux_path(kLibraryFolder) / kSettingsFileName))
            << "the settings file lies beside the library";
    }
}

TEST_F(RunTest, ResizingTheFrameRescalesWhatAPressAddresses) {
    ASSERT_TRUE(begin_numbered(80, 60));
    click_item(kToolColors);
    // Set by hand, because RunLoop, which keeps this flag, is not running in this test.
    state().mouseInCanvas = 1;
    POINT at{40, 30};
    ClientToScreen(canvas(), &at);
    // At twice the size, canvas point (40, 30) is image pixel (20, 15).
    zw::test::click(at.x, at.y);
    EXPECT_EQ(state().strokeX, 20);
    EXPECT_EQ(state().strokeY, 15);
    // Twice as large: the same screen point is nearer the image's corner.
    RECT outer = window_rect(frame());
    const RECT client = client_rect(frame());
    // Adding the client size to the outer size doubles the client area and leaves the borders as
    // they are: 160 + 160 = 320. The corner stays put, so the screen point still falls on canvas
    // point (40, 30).
    SetWindowPos(frame(), HWND(), 0, 0, outer.right - outer.left + client.right,
                 outer.bottom - outer.top + client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    zw::test::pump();
    ASSERT_EQ(client_rect(canvas()).right, 320);
    ASSERT_EQ(client_rect(canvas()).bottom, 240);
    zw::test::click(at.x, at.y);
    EXPECT_EQ(state().strokeX, 10);
    // The scale is now 4, so 40 / 4 = 10 and 30 / 4 = 7.5, which is expected to come out as 8.
    EXPECT_EQ(state().strokeY, 8);
}

} // namespace
} // namespace rtest
