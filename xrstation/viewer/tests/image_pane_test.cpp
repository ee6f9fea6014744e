// The image pane driven by injected input: the skin's hot spots, the repeat
// spots on the test clock, the scroll codes, the cursor per tool state and
// the full-screen view, with quit messages met inside both loops.
#include <algorithm>
#include <string>
#include <vector>

#include "acquisition.h"
#include "call_log.h"
#include "image_pane.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// Runs one image pane inside a real viewer window, feeds it mouse input in screen coordinates and
// checks what reaches the palette, the records, the scroll bars and the screen. show() puts a
// plain grey image in the pane and keeps its list, so that TearDown can free it after the windows
// are gone. Calls reported by the observer collect in one vector, and the palette is opened on
// first use. Time comes from the test clock, which the tests move on by hand between clicks. The
// mode globals outlive a test, so TearDown sets them back to zero.
class ImagePane : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        SetCallObserver([this](std::string_view call) { calls.emplace_back(call); });
        viewer = open_viewer(380, 450);
        single = pane(200);
        Context->fitToPane = 1;
        zw::test::pump();
    }
    void TearDown() override {
        // The observer holds this fixture's address, so it is taken off before the windows go and
        // before the fixture itself ends.
        SetCallObserver({});
        if (IsWindow(viewer)) DestroyWindow(viewer);
        if (IsWindow(palette().window)) DestroyWindow(palette().window);
        for (HGLOBAL list : lists) GlobalFree(list);
        CardModeOn = 0;
        AnnotationMode = 0;
        ImplantSlicesOn = 0;
        ViewerTest::TearDown();
    }
    // The first call opens the palette and later calls return the same one, so a test that clicks
    // without using the palette's records calls this first just to have it open.
    StandinPalette& palette() { return palette_ ? *palette_ : *(palette_ = &open_palette()); }
    void show(int width, int height) {
        lists.push_back(
            show_image(single, grey_image(width, height, [](int, int) { return 128; })));
    }
    // The pane's client point on the screen.
    POINT screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(single, &p);
        return p;
    }
    // Clicks apart by more than the double-click time.
    void click(int x, int y) {
        zw::test::advance(1000);
        const POINT p = screen(x, y);
        zw::test::click(p.x, p.y);
    }
    bool called(const std::string& name) const {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }

    HWND viewer{}, single{};
    std::vector<std::string> calls;
    std::vector<HGLOBAL> lists;
    StandinPalette* palette_ = nullptr;
};

// Each click must give exactly one command or none. The commands are posted, not sent, so the
// queue is pumped before they are counted.
TEST_F(ImagePane, HotSpotsPostToolCommandsAndTheFirstSpotInTableOrderWins) {
    palette();
    show(80, 100);
    struct Spot {
        int x, y, posted; // 0: nothing posted
    };
    for (const Spot& s : std::vector<Spot>{{141, 348, 111},
                                           {189, 314, 301},
                                           {141 + 25, 408 + 23, 302}, // the far corner counts
                                           {141, 378, 303},
                                           {73, 348, 306},
                                           {223, 314, 0},
                                           {257, 314, 0},
                                           {41, 348, 0},
                                           {100, 100, 0}}) {
        // Cleared for each spot, or the count of one would include the commands of the spots
        // before it.
        palette().commands.clear();
        click(s.x, s.y);
        zw::test::pump();
        if (s.posted) {
            ASSERT_EQ(palette().commands.size(), 1u) << s.x << "," << s.y;
            EXPECT_EQ(palette().commands[0].second, static_cast<WPARAM>(s.posted));
        } else {
            EXPECT_TRUE(palette().commands.empty()) << s.x << "," << s.y;
        }
    }
    // Two spots over the same place: the earlier one decides.
    Context->skinHotSpots[2] = SkinHotSpot{223, 314, 0};
    Context->skinHotSpots[3] = SkinHotSpot{223, 314, 303};
    palette().commands.clear();
    click(230, 320);
    zw::test::pump();
    EXPECT_TRUE(palette().commands.empty());
    Context->skinHotSpots[2] = SkinHotSpot{223, 314, 303};
    Context->skinHotSpots[3] = SkinHotSpot{223, 314, 0};
    click(230, 320);
    zw::test::pump();
    ASSERT_EQ(palette().commands.size(), 1u);
    EXPECT_EQ(palette().commands[0].second, 303u);

    // Outside single mode the skin takes no click.
    EXPECT_EQ(HitSkinButton(single, MAKELPARAM(145, 352)), 1);
    Context->displayMode = 1;
    EXPECT_EQ(HitSkinButton(single, MAKELPARAM(145, 352)), 0);
}

// The same two clicks are made twice. Without card mode the option stays 0 and the monitor stays
// 1. With it, the first click sets the option and checks the palette's box, and the second turns
// the monitor off.
TEST_F(ImagePane, SensorSpotsWorkOnlyInCardMode) {
    palette();
    show(80, 100);
    click(141 + 3, 314 + 3); // 611
    click(286 + 3, 258 + 3); // 610
    EXPECT_EQ(int{Context->sensorOption}, 0);
    EXPECT_EQ(int{Context->monitorLive}, 1);
    EXPECT_EQ(IsDlgButtonChecked(palette().window, kPanelOptionBox), BST_UNCHECKED);

    CardModeOn = 1;
    // Measure mode is switched on here so that the click on the option spot can be seen to end it.
    SetMeasureMode(single, 1);
    click(141 + 3, 314 + 3);
    EXPECT_EQ(int{Context->sensorOption}, 1);
    EXPECT_EQ(IsDlgButtonChecked(palette().window, kPanelOptionBox), BST_CHECKED);
    EXPECT_EQ(IsMeasureMode(single), 0);
    click(286 + 3, 258 + 3);
    EXPECT_EQ(int{Context->monitorLive}, 0);
}

TEST_F(ImagePane, NudgeSpotsMoveTheZoomByHalfItsSizeAndClampToTheFrame) {
    palette();
    show(240, 300); // small: inside the frame (24, 30)-(184, 230)
    StartZoomRect(single);
    // Returns eight numbers: first the zoom window in pane coordinates, then the part of the image
    // it covers in image pixels. Checking both shows that they move together.
    auto rects = [&] {
        RECT w, i;
        GetZoomRect(single, &w, 1);
        GetZoomRect(single, &i, 0);
        return std::vector<long>{w.left, w.top, w.right, w.bottom,
                                 i.left, i.top, i.right, i.bottom};
    };
    ASSERT_EQ(rects(), (std::vector<long>{64, 80, 145, 181, 60, 75, 180, 225}));
    // The image part is 150 rows high, so one step is 75: its top goes from 75 to 0, and the
    // window's top from 80 to the frame's top at 30.
    click(223 + 2, 348 + 2); // 606 up by half
    EXPECT_EQ(rects(), (std::vector<long>{64, 30, 145, 131, 60, 0, 180, 150}));
    click(223 + 2, 348 + 2); // past the top: on the bound
    EXPECT_EQ(rects(), (std::vector<long>{64, 30, 145, 131, 60, 0, 180, 150}));
    // Two steps are enough to reach the end and the others test the clamp: 0, 75, then 149 instead
    // of 150, because the bottom edge stops at 299, the last of 300 rows.
    for (int i = 0; i < 4; ++i) click(223 + 2, 408 + 2); // 609 down
    EXPECT_EQ(rects(), (std::vector<long>{64, 128, 145, 229, 60, 149, 180, 299}));
    // The width is 120, so a step is 60: from 60 the left edge would reach 120 but stops at 119,
    // where the right edge is 239. Going left, it runs 119, 59, 0.
    for (int i = 0; i < 4; ++i) click(257 + 2, 378 + 2); // 608 right
    EXPECT_EQ(rects(), (std::vector<long>{102, 128, 183, 229, 119, 149, 239, 299}));
    for (int i = 0; i < 4; ++i) click(189 + 2, 378 + 2); // 607 left
    EXPECT_EQ(rects(), (std::vector<long>{24, 128, 105, 229, 0, 149, 120, 299}));

    // With the zoom off the spots do nothing.
    StopZoomRect(single);
    const auto before = rects();
    click(223 + 2, 348 + 2);
    EXPECT_EQ(rects(), before);
}

TEST_F(ImagePane, HoldingTheContrastSpotPostsOneKeyEvery200Ms) {
    show(80, 100);
    const POINT p = screen(41 + 4, 408 + 4); // 601
    // Set before the press, because the repeat loop runs inside mouse_down. The release has to
    // come from this callback on the fourth key; otherwise the loop would go on.
    palette().on_key = [&](int count) {
        if (count == 4) zw::test::mouse_up(p.x, p.y);
    };
    zw::test::mouse_down(p.x, p.y);
    const auto& keys = palette().keys;
    ASSERT_EQ(keys.size(), 4u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].first, static_cast<WPARAM>(VK_DOWN));
        // Four keys have three gaps. The first key has no earlier one to be measured from.
        if (i) EXPECT_EQ(keys[i].second - keys[i - 1].second, 200u);
    }
    // 602 steps the other way.
    palette().keys.clear();
    const POINT up = screen(73 + 4, 408 + 4);
    palette().on_key = [&](int) { zw::test::mouse_up(up.x, up.y); };
    zw::test::mouse_down(up.x, up.y);
    ASSERT_EQ(palette().keys.size(), 1u);
    EXPECT_EQ(palette().keys[0].first, static_cast<WPARAM>(VK_UP));
}

// Both halves leave the button down and end the loop from inside a key callback. Exactly two keys
// must arrive each time, which shows that no step follows the event that ends the loop.
TEST_F(ImagePane, TheRepeatLoopEndsOnAQuitAndPostsItAgainAndOnThePanesEnd) {
    show(80, 100);
    const POINT p = screen(41 + 4, 408 + 4);
    palette().on_key = [&](int count) {
        if (count == 2) PostQuitMessage(7);
    };
    zw::test::mouse_down(p.x, p.y);
    EXPECT_EQ(palette().keys.size(), 2u);
    MSG msg;
    // The loop takes the quit out of the queue in order to notice it, so it must post it again
    // with the same exit code, 7, or the program's own loop would never end.
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    zw::test::mouse_up(p.x, p.y);
    zw::test::advance(1000); // no double click

    // The pane destroyed while the button is held: the loop stops using it.
    palette().keys.clear();
    palette().on_key = [&](int count) {
        // The window handle becomes invalid while the pane's own handler is still running, so the
        // loop has to check it before the next step.
        if (count == 2) DestroyWindow(single);
    };
    zw::test::mouse_down(p.x, p.y);
    EXPECT_EQ(palette().keys.size(), 2u);
    EXPECT_FALSE(IsWindow(single));
    zw::test::mouse_up(p.x, p.y);
}

TEST_F(ImagePane, ScrollCodesMoveByLinesAndQuarterPagesWithinTheSpan) {
    // With fitting off the image keeps its own size and the pane scrolls.
    Context->fitToPane = 0;
    show(1600, 1200);
    // The spans are set by hand, so the expected positions don't depend on the pane's size. A
    // quarter page is 200 across and 100 down.
    SetScrollRange(single, SB_HORZ, 0, 800, FALSE);
    SetScrollRange(single, SB_VERT, 0, 400, FALSE);
    struct Case {
        UINT message;
        int code, from, track, to;
    };
    // Each row gives the start position, the thumb position sent and the result. A page down from
    // 700 would be 900 and stops at 800; a page up from 100 would be -100 and stops at 0. The end
    // code carries 500 and must still leave the bar at 77, as only the two thumb codes use that
    // value.
    for (const Case& c : std::vector<Case>{{WM_HSCROLL, SB_LINEUP, 0, 0, 0},
                                           {WM_HSCROLL, SB_LINEUP, 10, 0, 9},
                                           {WM_HSCROLL, SB_LINEDOWN, 10, 0, 11},
                                           {WM_HSCROLL, SB_LINEDOWN, 800, 0, 800},
                                           {WM_HSCROLL, SB_PAGEUP, 500, 0, 300},
                                           {WM_HSCROLL, SB_PAGEUP, 100, 0, 0},
                                           {WM_HSCROLL, SB_PAGEDOWN, 100, 0, 300},
                                           {WM_HSCROLL, SB_PAGEDOWN, 700, 0, 800},
                                           {WM_HSCROLL, SB_TOP, 500, 0, 0},
                                           {WM_HSCROLL, SB_BOTTOM, 5, 0, 800},
                                           {WM_HSCROLL, SB_THUMBTRACK, 5, 345, 345},
                                           {WM_HSCROLL, SB_THUMBPOSITION, 5, 123, 123},
                                           {WM_HSCROLL, SB_ENDSCROLL, 77, 500, 77},
                                           {WM_VSCROLL, SB_PAGEDOWN, 0, 0, 100},
                                           {WM_VSCROLL, SB_PAGEDOWN, 350, 0, 400},
                                           {WM_VSCROLL, SB_LINEUP, 0, 0, 0}}) {
        const int bar = c.message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SetScrollPos(single, bar, c.from, FALSE);
        SendMessage(single, c.message, MAKEWPARAM(c.code, c.track), 0);
        EXPECT_EQ(GetScrollPos(single, bar), c.to) << "code " << c.code << " from " << c.from;
    }
}

// While the thumb is dragged, the bar takes the new position but the zoom's image part stays as it
// was. The end code then brings it up to date.
TEST_F(ImagePane, WithTheZoomOnOnlyTheBarMovesUntilTheScrollEnds) {
    Context->fitToPane = 0;
    show(1600, 1200);
    RECT client;
    GetClientRect(single, &client);
    // The span is the image less the visible part, so the last position shows the image's far
    // edge.
    SetScrollRange(single, SB_HORZ, 0, 1600 - client.right, FALSE);
    SetScrollRange(single, SB_VERT, 0, 1200 - client.bottom, FALSE);
    StartZoomRect(single);
    RECT window, image, before;
    GetZoomRect(single, &window, 1);
    GetZoomRect(single, &before, 0);
    SendMessage(single, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), 0);
    SendMessage(single, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 90), 0);
    EXPECT_EQ(GetScrollPos(single, SB_HORZ), 300);
    GetZoomRect(single, &image, 0);
    EXPECT_EQ(image.left, before.left);
    EXPECT_EQ(image.top, before.top);
    // One end code on the horizontal bar settles both directions, so the earlier vertical move to
    // 90 shows here too.
    SendMessage(single, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    GetZoomRect(single, &image, 0);
    // At full size one image pixel is one pane pixel, so the part's left edge is the scroll
    // position plus the window's left edge, and its size doesn't change.
    EXPECT_EQ(image.left, 300 + window.left);
    EXPECT_EQ(image.top, 90 + window.top);
    EXPECT_EQ(image.right - image.left, before.right - before.left);
    EXPECT_EQ(image.bottom - image.top, before.bottom - before.top);
}

TEST_F(ImagePane, TheCursorFollowsTheToolState) {
    show(800, 600);
    RECT client;
    GetClientRect(single, &client);
    const POINT centre = screen(client.right / 2, client.bottom / 2);
    const POINT corner = screen(5, 5);
    auto cursor_at = [&](POINT p) {
        // Coming from one pixel to the side makes the last step a real move even when the pointer
        // already rests on the point.
        zw::test::mouse_move(p.x + 1, p.y);
        zw::test::mouse_move(p.x, p.y);
        return zw::test::cursor();
    };
    // LoadCursor returns the same shared handle for the same module and name, so handles can be
    // compared directly.
    auto library = [](LPCSTR name) { return LoadCursor(Modules.bitmaps, name); };
    // Taken with no tool on, this is the cursor that the later checks expect wherever a tool
    // doesn't apply.
    const HCURSOR plain = cursor_at(centre);

    StartZoomRect(single);
    EXPECT_EQ(cursor_at(centre), library(MAKEINTRESOURCE(15001)));
    EXPECT_EQ(cursor_at(corner), plain);
    StopZoomRect(single);

    SetMeasureMode(single, 1);
    EXPECT_EQ(cursor_at(centre), library(MAKEINTRESOURCE(15000)));
    SetMeasureMode(single, 0);

    AnnotationMode = 1;
    EXPECT_EQ(cursor_at(centre), library("doigt"));
    AnnotationMode = 0;

    SetLoupeOn(1);
    EXPECT_EQ(cursor_at(centre), library(MAKEINTRESOURCE(15102)));
    // Tracking is set directly, without a press. While the loupe is held the cursor is the null
    // handle, so nothing covers the magnified image.
    Context->mouseTracking = 1;
    EXPECT_EQ(cursor_at(centre), HCURSOR());
    Context->mouseTracking = 0;
    SetLoupeOn(0);

    ImplantSlicesOn = 1;
    make_implant_record(lists.back(), 11, 0);
    RECT handles[2];
    SliceHandleRects(single, &handles[0], &handles[1]);
    // An empty handle rectangle would make the two points below meaningless, so this stops the
    // test first.
    ASSERT_GT(handles[1].right, handles[1].left);
    EXPECT_EQ(cursor_at(screen(handles[1].left + 2, client.bottom / 2)),
              library(MAKEINTRESOURCE(15103)));
    // Five pixels past the first handle's right edge the plain cursor is back, though the slices
    // are still on.
    EXPECT_EQ(cursor_at(screen(handles[0].right + 5, client.bottom / 2)), plain);
}

// Carries data both ways between a test and the timer procedure: the test chooses how the view is
// to be closed, and the procedure leaves what it saw. It is global because a timer procedure gets
// no pointer of its own, so a test assigns a fresh value before each run.
struct FullScreenSeen {
    bool seen = false;
    COLORREF outside{}, inside{}, above{};
    int image_left = -1;
    enum { Key, Click, Quit } close = Key;
};
FullScreenSeen g_seen;

// Runs from the full-screen view's own message loop, while the test is still inside its double
// click. It reads the pixels first, since the window must still be open for that, and then starts
// the closing that the test chose. When there is no view, seen stays false.
void CALLBACK look_at_full_screen(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, so this makes it fire once.
    KillTimer(HWND(), id);
    HWND view = FindWindow("DAVURUZ", nullptr);
    if (!view) return;
    g_seen.seen = true;
    RECT client;
    GetClientRect(view, &client);
    // A 300 x 400 portrait image takes the client's full height.
    const int w = 300 * client.bottom / 400;
    g_seen.image_left = (client.right - w) / 2;
    g_seen.outside = zw::test::window_pixel(view, g_seen.image_left - 2, client.bottom / 2);
    g_seen.inside = zw::test::window_pixel(view, g_seen.image_left + 2, client.bottom / 2);
    g_seen.above = zw::test::window_pixel(view, client.right / 2, 1);
    if (g_seen.close == FullScreenSeen::Key) zw::test::queue_key_press(VK_ESCAPE);
    if (g_seen.close == FullScreenSeen::Click) zw::test::queue_click(10, 10);
    if (g_seen.close == FullScreenSeen::Quit) PostQuitMessage(3);
}

TEST_F(ImagePane, ADoubleClickOpensTheFullScreenViewThatClosesOnAKeyOrAClick) {
    show(300, 400);
    ActivatePane(single);
    for (auto close : {FullScreenSeen::Key, FullScreenSeen::Click}) {
        g_seen = FullScreenSeen{};
        g_seen.close = close;
        zw::test::advance(1000);
        // Started before the double click, which returns only when the view has closed; a timer
        // set afterwards would find nothing.
        SetTimer(HWND(), 0, 50, look_at_full_screen);
        const POINT p = screen(60, 60);
        zw::test::double_click(p.x, p.y);
        EXPECT_TRUE(g_seen.seen);
        EXPECT_EQ(g_seen.outside, RGB(0, 0, 0));
        EXPECT_EQ(g_seen.inside, RGB(128, 128, 128));
        EXPECT_EQ(g_seen.above, RGB(128, 128, 128)) << "the full height is image";
        EXPECT_FALSE(FindWindow("DAVURUZ", nullptr));
        WNDCLASS wc;
        // The class must be gone after each view, so that the next round can register it again.
        EXPECT_FALSE(GetClassInfo(GetModuleHandle(nullptr), "DAVURUZ", &wc)) << "unregistered";
    }

    // Not while implant slices show.
    ImplantSlicesOn = 1;
    make_implant_record(lists.back(), 11, 0);
    ASSERT_EQ(HasImplantSlices(single), 1);
    g_seen = FullScreenSeen{};
    zw::test::advance(1000);
    SetTimer(HWND(), 0, 50, look_at_full_screen);
    const POINT p = screen(60, 60);
    zw::test::double_click(p.x, p.y);
    // Goes past the timer's 50 ms, so a view that had opened would have had time to be seen.
    zw::test::advance(100);
    EXPECT_FALSE(g_seen.seen);
}

TEST_F(ImagePane, AQuitDuringTheFullScreenViewEndsItAndReachesTheProgram) {
    show(300, 400);
    ActivatePane(single);
    g_seen = FullScreenSeen{};
    g_seen.close = FullScreenSeen::Quit;
    SetTimer(HWND(), 0, 50, look_at_full_screen);
    const POINT p = screen(60, 60);
    zw::test::double_click(p.x, p.y);
    EXPECT_TRUE(g_seen.seen);
    EXPECT_FALSE(FindWindow("DAVURUZ", nullptr));
    MSG msg;
    // The view's loop meets the quit first. It must close the window and still leave a quit with
    // code 3 for the program.
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace

namespace {

TEST_F(ImagePane, MouseMessagesReachTheToolsOnlyInTheirStates) {
    show(800, 600);
    const POINT p = screen(50, 60);
    // Matches the start of a recorded call, so a bare name counts it at any coordinates, and
    // "AnnotationMouse" counts presses, moves and releases together.
    auto count = [&](const std::string& name) {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(name, 0) == 0; });
    };
    // The annotation tool's stand-in shows what reaches the handlers.
    AnnotationMode = 1;
    zw::test::mouse_move(p.x, p.y);
    EXPECT_EQ(count("AnnotationMouseMove"), 0) << "no tracking";
    zw::test::click(p.x, p.y, zw::test::Button::Right);
    EXPECT_EQ(count("AnnotationMouse"), 0) << "right button without measure or zoom";
    zw::test::advance(1000);
    // The left press starts tracking, and only then does a move reach the tool. The coordinates
    // arrive relative to the pane, so one pixel to the right of 50,60 is 51,60.
    zw::test::mouse_down(p.x, p.y);
    zw::test::mouse_move(p.x + 1, p.y);
    zw::test::mouse_up(p.x + 1, p.y);
    EXPECT_EQ(count("AnnotationMouseDown 50,60"), 1);
    EXPECT_EQ(count("AnnotationMouseMove 51,60"), 1);
    EXPECT_EQ(count("AnnotationMouseUp 51,60"), 1);
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    AnnotationMode = 0;

    // In measure mode the right button presses and releases.
    SetMeasureMode(single, 1);
    zw::test::advance(1000); // no double click
    zw::test::mouse_down(p.x, p.y, zw::test::Button::Right);
    EXPECT_EQ(int{Context->mouseTracking}, 1);
    zw::test::mouse_up(p.x, p.y, zw::test::Button::Right);
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    // A right press while tracking ends the action as a right release.
    zw::test::advance(1000);
    // Stands for an action already under way, so the press below meets tracking that it did not
    // start.
    Context->mouseTracking = 1;
    zw::test::mouse_down(p.x, p.y, zw::test::Button::Right);
    EXPECT_EQ(int{Context->mouseTracking}, 0);
    SetMeasureMode(single, 0);
}

// Checks two things the pane does by itself: on a new size the zoom window goes back to the
// middle, and on its end the pane frees the measure data of its record and turns the loupe off.
TEST_F(ImagePane, ResizingRecentresTheZoomAndDestroyingClearsThePane) {
    show(800, 600);
    StartZoomRect(single);
    SetWindowPos(single, HWND(), 0, 0, 200, 160, SWP_NOMOVE | SWP_NOZORDER);
    RECT client, window;
    GetClientRect(single, &client);
    GetZoomRect(single, &window, 1);
    // The window is half the client, starting a quarter in: a client 200 wide gives 50 to 150.
    EXPECT_EQ(window.left, client.right / 4);
    EXPECT_EQ(window.top, client.bottom / 4);
    EXPECT_EQ(window.right, client.right / 4 + client.right / 2);

    HGLOBAL list;
    int index;
    GetPaneRecord(single, &list, &index);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(MeasureSegment));
    // The record now holds the block's handle, and with it the duty to free it passes to the pane.
    // The count of 2 matches the size allocated above.
    edit_record(list, 0, [&](RadioInfo& r) {
        r.segments = block.value;
        r.has_segments = 1;
        r.segment_count = 2;
        r.measure_mode = 1;
    });
    SetPaneProp(single, 1000, 42);
    SetLoupeOn(1);
    DestroyWindow(single);
    // The list belongs to the fixture and outlives the pane, so its record can still be read here.
    const RadioInfo r = read_record(list, 0);
    EXPECT_EQ(long{r.segments}, 0);
    EXPECT_EQ(long{r.measure_mode}, 0);
    // GlobalSize gives 0 for a handle that is no longer valid, which shows that the block was
    // freed and not just dropped from the record.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(IsLoupeOn(), 0);
}

TEST_F(ImagePane, OnlyImagesFrom80To200PixelsWideGetTheSkin) {
    const POINT button{141 + 13, 348 + 12}; // the middle of a drawn button
    struct Case {
        int width;
        bool skin;
    };
    // The widths sit on both sides of each limit: 80 and 200 still get the skin, 79 and 201 don't.
    for (const Case& c : std::vector<Case>{{79, false}, {80, true}, {200, true}, {201, false}}) {
        // From the second round on the pane already has a list, which is replaced before the next
        // image is shown.
        if (!lists.empty()) SetPaneRecord(single, HGLOBAL(1), 0);
        show(c.width, c.width * 5 / 4); // the frame's aspect
        InvalidateRect(single, nullptr, TRUE);
        zw::test::pump();
        const COLORREF at = zw::test::window_pixel(single, button.x, button.y);
        // The button's face is RGB(200, 200, 200) and the image is 128, so this one pixel tells
        // whether the skin was drawn.
        EXPECT_EQ(at == RGB(200, 200, 200), c.skin) << c.width;
        // Drawn in the 160 x 200 frame either way.
        EXPECT_EQ(zw::test::window_pixel(single, 24 + 80, 30 + 100), RGB(128, 128, 128)) << c.width;
    }
    // Moving over the pane without a tool leaves the last images in place.
    SetPaneRecord(single, HGLOBAL(1), 0);
    show(80, 100);
    // The level 60 differs from the pane's 128, so the pixel read at the end can only come from
    // this thumbnail.
    HGLOBAL thumb = grey_image(80, 100, [](int, int) { return 60; });
    Context->lastImageThumbs[0] = thumb;
    InvalidateRect(single, nullptr, TRUE);
    zw::test::pump();
    // The middle of the 80 x 100 thumbnail, whose corner is at 191,30. The same point is read
    // again after the moves.
    const POINT in_thumb = screen(191 + 40, 30 + 50);
    zw::test::mouse_move(in_thumb.x, in_thumb.y);
    zw::test::mouse_move(in_thumb.x + 5, in_thumb.y + 5);
    zw::test::pump();
    EXPECT_EQ(zw::test::window_pixel(single, 191 + 40, 30 + 50), RGB(60, 60, 60));
    GlobalFree(thumb);
}

} // namespace
