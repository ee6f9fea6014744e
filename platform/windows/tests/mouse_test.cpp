// Mouse input: targets, coordinates, capture, double clicks, hit testing
// (HTTRANSPARENT), the mouse hook, and the move and size loops.
#include "test_window.h"

using namespace zw::testing;

namespace {

// Drives synthetic mouse input at recording windows and checks the log they leave. A test creates
// its windows, clears the shared message log so that creation traffic does not count, sends input
// in screen coordinates, then reads back what arrived and in which order. Time comes from a test
// clock that moves through advance(), so double clicks and hovering need no real waiting. Tests
// that must answer a message themselves install a handler, which returns true once it has set the
// result.
class Mouse : public WindowTest {
  protected:
    // A popup without border or caption has a client area equal to its window rectangle, so client
    // coordinates are the screen coordinates minus x and y.
    HWND popup(int x, int y, int w, int h, LPCSTR cls = "Recorder") {
        return CreateWindowEx(0, cls, "", WS_POPUP | WS_VISIBLE, x, y, w, h, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
    }
    // Keeps log order and takes both the client and the non-client mouse ranges. WM_NCHITTEST,
    // WM_PARENTNOTIFY and WM_CAPTURECHANGED lie outside these ranges, so the counts in the tests
    // cover moves and buttons alone.
    std::vector<Logged> mouse_messages(HWND hwnd) {
        std::vector<Logged> out;
        for (const Logged& l : message_log())
            if (l.hwnd == hwnd &&
                ((l.message >= WM_MOUSEFIRST && l.message <= WM_MOUSELAST) ||
                 (l.message >= WM_NCMOUSEMOVE && l.message <= WM_NCMBUTTONDBLCLK)))
                out.push_back(l);
        return out;
    }
};

TEST_F(Mouse, ClicksArriveInClientCoordinatesWithButtonFlags) {
    HWND w = popup(100, 50, 200, 100);
    HWND c = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 20, 10, 50, 40, w, HMENU(1),
                            HINSTANCE(), nullptr);
    message_log().clear();
    // The child's origin on the screen is 100 + 20, 50 + 10, that is 120, 60. A click at 125, 65
    // is therefore 5, 5 in its client area.
    zw::test::click(100 + 25, 50 + 15, zw::test::Button::Left, zw::test::Ctrl);
    auto msgs = mouse_messages(c);
    // A click logs three messages: the move to the point, the press and the release. The move is
    // at index 0, so the checks start at index 1.
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(msgs[1].lParam, MAKELPARAM(5, 5));
    EXPECT_EQ(msgs[1].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(msgs[2].message, static_cast<UINT>(WM_LBUTTONUP));
    // The flags give the state after the event: the press already counts its own button, while the
    // release no longer does and leaves the Ctrl flag alone.
    EXPECT_EQ(msgs[2].wParam, static_cast<WPARAM>(MK_CONTROL));
    POINT where;
    GetCursorPos(&where);
    EXPECT_EQ(where.x, 125);
    EXPECT_EQ(where.y, 65);
}

TEST_F(Mouse, ButtonPressesOnAChildNotifyItsParentsInTheirClientCoordinates) {
    HWND top = popup(100, 50, 200, 100);
    HWND child = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 20, 10, 60, 60, top,
                                HMENU(1), HINSTANCE(), nullptr);
    HWND inner = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, child,
                                HMENU(2), HINSTANCE(), nullptr);
    HWND quiet = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "Recorder", "", WS_CHILD | WS_VISIBLE, 120,
                                10, 20, 20, top, HMENU(3), HINSTANCE(), nullptr);
    // Gathers the notifications of all windows, with hwnd naming the receiver. Creating a child
    // also sends WM_PARENTNOTIFY, which is why the log is cleared before each click.
    auto notifications = [] {
        std::vector<Logged> out;
        for (const Logged& l : message_log())
            if (l.message == WM_PARENTNOTIFY) out.push_back(l);
        return out;
    };
    struct Case {
        zw::test::Button button;
        UINT event;
    } cases[] = {{zw::test::Button::Left, WM_LBUTTONDOWN},
                 {zw::test::Button::Right, WM_RBUTTONDOWN},
                 {zw::test::Button::Middle, WM_MBUTTONDOWN}};
    for (const Case& c : cases) {
        message_log().clear();
        zw::test::advance(1000); // no double click
        // The point 128, 69 is 3, 4 in inner. Seen from child, whose origin is 120, 60, it is 8,
        // 9, and seen from top, whose origin is 100, 50, it is 28, 19.
        zw::test::click(100 + 20 + 5 + 3, 50 + 10 + 5 + 4, c.button);
        auto n = notifications();
        ASSERT_EQ(n.size(), 2u) << c.event;
        // The notification climbs from the direct parent to the top-level window, and the
        // coordinates are converted anew for each receiver.
        EXPECT_EQ(n[0].hwnd, child);
        EXPECT_EQ(LOWORD(n[0].wParam), c.event);
        EXPECT_EQ(n[0].lParam, MAKELPARAM(8, 9));
        EXPECT_EQ(n[1].hwnd, top);
        EXPECT_EQ(LOWORD(n[1].wParam), c.event);
        EXPECT_EQ(n[1].lParam, MAKELPARAM(28, 19));
        // The parents hear of it before the child gets the press.
        const auto& log = message_log();
        // The value log.size() stands for a press not found yet. The loop keeps the last
        // notification but the first press, so the comparison below holds only if both
        // notifications came earlier.
        std::size_t last_notify = 0, press = log.size();
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].message == WM_PARENTNOTIFY) last_notify = i;
            if (log[i].hwnd == inner && log[i].message == c.event && press == log.size()) press = i;
        }
        ASSERT_LT(press, log.size());
        EXPECT_LT(last_notify, press);
    }
    // Neither a child with WS_EX_NOPARENTNOTIFY nor a top-level window
    // notifies anyone, and releasing a button notifies no one.
    for (POINT p : {POINT{100 + 125, 50 + 15}, POINT{100 + 190, 50 + 90}}) {
        message_log().clear();
        zw::test::advance(1000);
        zw::test::click(p.x, p.y);
        EXPECT_TRUE(notifications().empty()) << p.x;
    }
    EXPECT_TRUE(IsWindow(quiet));
}

TEST_F(Mouse, CaptureKeepsMessagesWithSignedCoordinatesOutsideTheWindow) {
    HWND w = popup(100, 100, 50, 50);
    HWND other = popup(300, 300, 50, 50);
    SetCapture(w);
    message_log().clear();
    // The point is over neither window, so only the capture can bring the move to w. Relative to
    // the origin 100, 100 it is -10, 220.
    zw::test::mouse_move(90, 320);
    auto msgs = mouse_messages(w);
    ASSERT_EQ(msgs.size(), 1u);
    // GET_X_LPARAM extends the sign of the 16-bit half. LOWORD would turn -10 into 65526.
    EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), -10);
    EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), 220);
    EXPECT_TRUE(mouse_messages(other).empty());
    // Another window taking the capture tells the first one.
    SetCapture(other);
    auto changed = *std::find_if(message_log().begin(), message_log().end(),
                                 [&](const Logged& l) { return l.message == WM_CAPTURECHANGED; });
    EXPECT_EQ(changed.hwnd, w);
    // The lParam names the window that gains the capture, while the message itself goes to the one
    // that loses it.
    EXPECT_EQ(changed.lParam, static_cast<LPARAM>(other.value));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(Mouse, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
    // Style 0 leaves out CS_DBLCLKS, so this class must get plain presses however fast the clicks
    // follow each other.
    register_recorder("NoDoubles", 0);
    HWND dbl = popup(0, 0, 100, 100);
    HWND plain = popup(200, 0, 100, 100, "NoDoubles");
    struct Case {
        HWND hwnd;
        int dx;
        std::uint32_t pause;
        UINT second;
    };
    // The rows sit on both sides of the limits: 2 pixels still make a double click and 3 do not,
    // and a pause of 100 ms does while 501 ms does not. The last row has ideal time and distance,
    // so only the class style can prevent the double click.
    Case cases[] = {{dbl, 0, 100, WM_LBUTTONDBLCLK},
                    {dbl, 2, 0, WM_LBUTTONDBLCLK},
                    {dbl, 3, 0, WM_LBUTTONDOWN},
                    {dbl, 0, 501, WM_LBUTTONDOWN},
                    {plain, 0, 0, WM_LBUTTONDOWN}};
    for (const Case& c : cases) {
        RECT r;
        GetWindowRect(c.hwnd, &r);
        zw::test::advance(2000); // forget earlier clicks
        zw::test::click(r.left + 10, 10);
        zw::test::advance(c.pause);
        // Clearing between the two clicks leaves just the second one in the log.
        message_log().clear();
        zw::test::click(r.left + 10 + c.dx, 10);
        auto msgs = mouse_messages(c.hwnd);
        // A click logs a move before its press, so the first message that is not a move is the
        // press to be judged.
        auto it = std::find_if(msgs.begin(), msgs.end(),
                               [](const Logged& l) { return l.message != WM_MOUSEMOVE; });
        ASSERT_NE(it, msgs.end());
        EXPECT_EQ(it->message, c.second) << "dx " << c.dx << " pause " << c.pause;
    }
    // A third click is a plain button-down again.
    zw::test::advance(2000);
    message_log().clear();
    zw::test::double_click(10, 10);
    // No time passes before this click and it hits the same point, so it would pair with the
    // second one if a double click did not end the sequence. The three clicks give down, double
    // click, down: two WM_LBUTTONDOWN and one WM_LBUTTONDBLCLK.
    zw::test::click(10, 10);
    auto msgs = messages_of(dbl);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONDOWN), 2);
    UnregisterClass("NoDoubles", HINSTANCE());
}

TEST_F(Mouse, TransparentHitTestPassesTheClickBeneathButWindowFromPointFindsIt) {
    HWND main = popup(0, 0, 200, 200);
    HWND below = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main,
                                HMENU(1), HINSTANCE(), nullptr);
    HWND glass = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main,
                                HMENU(2), HINSTANCE(), nullptr);
    // Both children cover the same rectangle. Raising glass makes it the first candidate for the
    // click, so below can get the click only because glass declines it.
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    set_handler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (h == glass && m == WM_NCHITTEST) {
            *r = HTTRANSPARENT;
            return true;
        }
        return false;
    });
    message_log().clear();
    zw::test::click(50, 50);
    EXPECT_EQ(mouse_messages(glass).size(), 0u);
    EXPECT_EQ(mouse_messages(below).size(), 3u);
    // The handler still answers HTTRANSPARENT here, yet the search by point is expected to return
    // glass.
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), glass);
    EXPECT_EQ(ChildWindowFromPoint(main, POINT{50, 50}), glass);
    // Main starts at 0, 0, so client and screen points agree. The children end at 110, so 150, 150
    // belongs to main itself, and 250, 50 is outside main and gives a null handle.
    EXPECT_EQ(ChildWindowFromPoint(main, POINT{150, 150}), main);
    EXPECT_EQ(ChildWindowFromPoint(main, POINT{250, 50}), HWND());
}

TEST_F(Mouse, MouseHookSeesPointTargetAndHitCodeAndCanSwallow) {
    HWND w = CreateWindowEx(0, "Recorder", "Caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                            150, HWND(), HMENU(), HINSTANCE(), nullptr);
    struct Seen {
        WPARAM message;
        POINT pt;
        HWND hwnd;
        UINT hit;
    };
    // The hook procedure is a lambda converted to a plain function pointer, which cannot capture.
    // Its state has to be static, and it is reset here because statics outlive one run of the
    // test.
    static std::vector<Seen> seen;
    static bool swallow = false;
    seen.clear();
    HHOOK hook = SetWindowsHookEx(
        WH_MOUSE,
        [](int code, WPARAM m, LPARAM l) -> LRESULT {
            auto* mhs = reinterpret_cast<MOUSEHOOKSTRUCT*>(l);
            if (code == HC_ACTION) seen.push_back({m, mhs->pt, mhs->hwnd, mhs->wHitTestCode});
            // A nonzero result from the hook drops the message; 0 lets it go on to the window.
            return swallow && m == WM_LBUTTONDOWN ? 1 : 0;
        },
        HINSTANCE(), 0);
    // This window has a frame and a caption, so the client point must be converted before it can
    // serve as a click position.
    POINT client{20, 20};
    ClientToScreen(w, &client);
    zw::test::click(client.x, client.y);
    zw::test::mouse_move(60, 10); // on the caption
    // The click gives a move, a press and a release, and the move to the caption adds a fourth
    // entry. The guard comes first because the checks below index into the vector.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1].message, static_cast<WPARAM>(WM_LBUTTONDOWN));
    EXPECT_EQ(seen[1].hwnd, w);
    EXPECT_EQ(seen[1].hit, static_cast<UINT>(HTCLIENT));
    EXPECT_EQ(seen[1].pt.x, client.x);
    EXPECT_EQ(seen.back().message, static_cast<WPARAM>(WM_NCMOUSEMOVE));
    EXPECT_EQ(seen.back().hit, static_cast<UINT>(HTCAPTION));
    swallow = true;
    message_log().clear();
    zw::test::click(client.x, client.y);
    auto msgs = messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONDOWN), 0);
    // The hook eats only the press, so the release of the same click must still reach the window.
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONUP), 1);
    swallow = false;
    UnhookWindowsHookEx(hook);
}

TEST_F(Mouse, DraggingTheCaptionRunsTheMoveLoop) {
    HWND w = CreateWindowEx(0, "Recorder", "Move me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                            200, 150, HWND(), HMENU(), HINSTANCE(), nullptr);
    message_log().clear();
    // The start point lies in the caption. The pointer travels 40 pixels each way, so the window's
    // corner goes from 100, 100 to 140, 140.
    zw::test::drag(200, 110, 240, 150, 2);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 140);
    auto msgs = messages_of(w);
    // Gives the index of the first occurrence, or msgs.size() for a message that is not in the
    // log. Comparing indexes checks the order without fixing what else is logged in between.
    auto first = [&](UINT m) { return std::find(msgs.begin(), msgs.end(), m) - msgs.begin(); };
    EXPECT_LT(first(WM_ENTERSIZEMOVE), first(WM_MOVING));
    EXPECT_LT(first(WM_MOVING), first(WM_WINDOWPOSCHANGING));
    EXPECT_LT(first(WM_WINDOWPOSCHANGING), first(WM_MOVE));
    EXPECT_LT(first(WM_MOVE), first(WM_EXITSIZEMOVE));
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(Mouse, SizingRectangleMayBeChangedByTheHandlerToKeepAnAspect) {
    HWND w = CreateWindowEx(0, "Recorder", "Size me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                            200, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    std::vector<WPARAM> edges;
    // Changes the proposed rectangle in place through lParam and answers TRUE, so that the size
    // loop goes on with the changed values. For other messages it returns false.
    set_handler([&](HWND, UINT m, WPARAM edge, LPARAM l, LRESULT* r) {
        if (m != WM_SIZING) return false;
        edges.push_back(edge);
        auto* rc = reinterpret_cast<RECT*>(l);
        rc->bottom = rc->top + (rc->right - rc->left); // square
        *r = TRUE;
        return true;
    });
    // Grab the right border in the middle and pull it 60 pixels.
    zw::test::drag(298, 200, 358, 200, 3);
    RECT r;
    GetWindowRect(w, &r);
    // The drag widens the window from 200 to 260. The height follows to 260 although the pointer
    // never moved vertically, since the handler derives bottom from the width.
    EXPECT_EQ(r.right - r.left, 260);
    EXPECT_EQ(r.bottom - r.top, 260);
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges.front(), static_cast<WPARAM>(WMSZ_RIGHT));
}

TEST_F(Mouse, HitTestCodesOfTheClassicFrame) {
    HWND w = CreateWindowEx(0, "Recorder", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                            200, HWND(), HMENU(), HINSTANCE(), nullptr);
    struct Case {
        int x, y;
        LRESULT hit;
    };
    // Window 100..400 x 100..300; sizing frame 4, caption 19, buttons 16x14.
    Case cases[] = {{101, 200, HTLEFT},      {398, 200, HTRIGHT},     {250, 101, HTTOP},
                    {250, 298, HTBOTTOM},    {101, 101, HTTOPLEFT},   {398, 298, HTBOTTOMRIGHT},
                    {200, 110, HTCAPTION},   {110, 112, HTSYSMENU},   {390, 112, HTCLOSE},
                    {372, 112, HTMAXBUTTON}, {357, 112, HTMINBUTTON}, {250, 200, HTCLIENT},
                    {50, 50, HTNOWHERE}};
    // The question goes straight to the window in screen coordinates, without moving the cursor.
    // That is how even 50, 50, outside the window, gets an answer from it.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit)
            << c.x << "," << c.y;
}

} // namespace

namespace {

TEST_F(Mouse, TrackMouseEventReportsHoverAndLeave) {
    HWND w = popup(0, 0, 100, 100);
    popup(200, 0, 100, 100);
    zw::test::mouse_move(50, 50);
    TRACKMOUSEEVENT tme{sizeof tme, TME_HOVER | TME_LEAVE, w, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    message_log().clear();
    // The hover falls due at 400 ms on the test clock: 399 must not produce it and one more must.
    zw::test::advance(399);
    auto msgs = messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_MOUSEHOVER), 0);
    zw::test::advance(1);
    msgs = messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_MOUSEHOVER), 1);
    zw::test::mouse_move(250, 50);
    msgs = messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_MOUSELEAVE), 1);
    // TME_QUERY fills the structure with the tracking still in force. Both requests are used up
    // once they have been reported, so no flags remain.
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.dwFlags, 0u);
}

} // namespace

TEST_F(Mouse, QueuedMovesPressesAndReleasesWaitForTheLoopAndKeepTheirOrder) {
    HWND w = popup(100, 50, 200, 100);
    message_log().clear();
    // The window's origin is 100, 50, so the four points become 10, 10, then 20, 20, then 50, 30
    // and 60, 40 in client coordinates.
    zw::test::queue_mouse_move(110, 60);
    zw::test::queue_mouse_down(120, 70);
    zw::test::queue_mouse_move(150, 80);
    zw::test::queue_mouse_up(160, 90);
    EXPECT_TRUE(mouse_messages(w).empty()) << "queued input must not be dispatched yet";
    zw::test::pump();
    auto msgs = mouse_messages(w);
    std::vector<std::pair<UINT, LPARAM>> seen;
    for (const Logged& l : msgs) seen.emplace_back(l.message, l.lParam);
    // Four queued inputs give five messages, because the press at a new position brings a move of
    // its own first. The release at 60, 40 brings none.
    const std::vector<std::pair<UINT, LPARAM>> expected = {{WM_MOUSEMOVE, MAKELPARAM(10, 10)},
                                                           {WM_MOUSEMOVE, MAKELPARAM(20, 20)},
                                                           {WM_LBUTTONDOWN, MAKELPARAM(20, 20)},
                                                           {WM_MOUSEMOVE, MAKELPARAM(50, 30)},
                                                           {WM_LBUTTONUP, MAKELPARAM(60, 40)}};
    EXPECT_EQ(seen, expected);
    // The comparison above does not stop the test when it fails, so the size is asserted before
    // msgs[3] is read.
    ASSERT_EQ(msgs.size(), expected.size());
    EXPECT_EQ(msgs[3].wParam, static_cast<WPARAM>(MK_LBUTTON))
        << "the move between press and release drags";
}
