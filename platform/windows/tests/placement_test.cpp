// Placement, z-order, the tree and its enumeration.
#include "test_window.h"

using namespace zw::testing;

namespace {

class Placement : public WindowTest {
  protected:
    // Leaves every test window at the same place, from (50, 60) with a size of 300 by 200, so its
    // far corner is (350, 260). The tests below compare against those numbers, which makes a
    // change here a change to their expected values.
    HWND top(LPCSTR text, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD ex = 0) {
        return CreateWindowEx(ex, "Recorder", text, style, 50, 60, 300, 200, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
    }
};

TEST_F(Placement, MaximiseMinimiseRestoreAndThePlacementRecord) {
    HWND w = top("W");
    message_log().clear();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    // Maximised: the frame lies just outside the screen.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -4);
    // Four pixels hang over each edge, so the width is the screen's plus 8: on a screen 800 wide
    // the frame would run from -4 to 804.
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 8);
    // Searching from the end finds the latest WM_SIZE, the one that describes the state the window
    // has settled in, should the change send several.
    auto size = std::find_if(message_log().rbegin(), message_log().rend(),
                             [](const Logged& l) { return l.message == WM_SIZE; });
    // A fatal check, because the next line dereferences the iterator.
    ASSERT_NE(size, message_log().rend());
    EXPECT_EQ(size->wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    // The first member is the record's length, which the caller has to fill in before the call;
    // the remaining members start at zero.
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(w, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The flag remembers that the window was maximised when it was minimised. The normal rectangle
    // is kept apart from that: it still says 50 to 350 and not the maximised frame.
    EXPECT_EQ(wp.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 50);
    EXPECT_EQ(wp.rcNormalPosition.right, 350);
    ShowWindow(w, SW_RESTORE); // back to maximised, as it was before
    EXPECT_TRUE(IsZoomed(w));
    // The first restore only undid the minimising. This second one leaves the maximised state and
    // returns to the normal rectangle, whose bottom is 60 + 200 = 260.
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 260);
    // SetWindowPlacement puts a window where the record says.
    wp.showCmd = SW_SHOWNORMAL;
    // The record is reused from the minimised state, so its restore-to-maximised flag has to be
    // cleared along with the new show command.
    wp.flags = 0;
    wp.rcNormalPosition = RECT{10, 20, 210, 170};
    SetWindowPlacement(w, &wp);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 170);
}

TEST_F(Placement, WindowPosChangingMayChangeWhereTheWindowGoes) {
    HWND w = top("W");
    // The handler edits the WINDOWPOS in place and returns false, so the message still goes on to
    // DefWindowProc. The 400 by 400 asked for below becomes 400 by 200.
    set_handler([&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (h != w || m != WM_WINDOWPOSCHANGING) return false;
        auto* pos = reinterpret_cast<WINDOWPOS*>(l);
        // With SWP_NOSIZE the size members carry no request, so they are left alone.
        if (!(pos->flags & SWP_NOSIZE)) pos->cy = pos->cx / 2; // keep 2:1
        return false;
    });
    MoveWindow(w, 0, 0, 400, 400, TRUE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.bottom - r.top, 200);
    // The minimum tracking size of WM_GETMINMAXINFO holds too.
    set_handler([&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (h != w || m != WM_GETMINMAXINFO) return false;
        reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{250, 150};
        return true;
    });
    MoveWindow(w, 0, 0, 100, 100, TRUE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 150);
}

TEST_F(Placement, TopmostWindowsStayAboveAndOrderFollowsSetWindowPos) {
    HWND a = top("A"), b = top("B"), t = top("T", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    HWND c = top("C");
    EXPECT_EQ(GetTopWindow(HWND()), t); // C came later but stays under the topmost window
    EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), c);
    // HWND_TOP lifts an ordinary window only to the top of the ordinary ones: A passes C but stays
    // below T. The zeros for place and size are ignored because of the flags.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), a);
    // HWND_TOPMOST moves A into the topmost group, above T, and sets the style bit. HWND_NOTOPMOST
    // then takes it out again, which leaves T first.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(HWND()), a);
    EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(HWND()), t);
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(t, GW_HWNDLAST), b);
    // Deferred moves happen together at the end.
    HDWP dwp = BeginDeferWindowPos(2);
    // Each call returns the handle to use for the next one, as the batch may have been
    // reallocated. A still reports its old left edge of 50 until EndDeferWindowPos applies both
    // moves; C then ends at 6 + 80 = 86.
    dwp = DeferWindowPos(dwp, a, HWND(), 1, 2, 30, 40, SWP_NOZORDER);
    dwp = DeferWindowPos(dwp, c, HWND(), 5, 6, 70, 80, SWP_NOZORDER);
    RECT r;
    GetWindowRect(a, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_TRUE(EndDeferWindowPos(dwp));
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 86);
}

TEST_F(Placement, ARaisedWindowBringsUpWhatItOwnsAndWhatThoseOwnInTurn) {
    HWND owner = top("Owner");
    // For a WS_POPUP window the parent argument names an owner, not a parent, and a null one
    // leaves the popup unowned.
    auto popup = [](LPCSTR text, HWND by) {
        return CreateWindowEx(0, "Recorder", text, WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, by,
                              HMENU(), HINSTANCE(), nullptr);
    };
    HWND first = popup("First", owner), second = popup("Second", owner);
    HWND grand = popup("Grand", first);
    // Owned after the fact: it stays where it was until its owner rises.
    HWND late = popup("Late", HWND());
    HWND other = top("Other");
    // On a top-level window this index changes the owner. The chain is now Late, Grand, First,
    // Owner, while Other, created last, is still above them until the owner is raised.
    SetWindowLongPtr(late, GWLP_HWNDPARENT, static_cast<LONG_PTR>(grand.value));
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<HWND> order;
    // The walk goes from the top of the z-order down, so a smaller index in the list means a
    // higher window.
    for (HWND w = GetTopWindow(HWND()); w; w = GetWindow(w, GW_HWNDNEXT)) order.push_back(w);
    auto at = [&](HWND w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(at(late), at(grand));
    EXPECT_LT(at(grand), at(first));
    EXPECT_LT(at(second), at(first)); // one owner's windows keep their order
    EXPECT_LT(at(first), at(owner));
    EXPECT_LT(at(owner), at(other));
}

TEST_F(Placement, TreeQueriesEnumerationAndSearch) {
    HWND p = top("Parent");
    HWND c1 = CreateWindowEx(0, "Recorder", "un", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p, HMENU(1),
                             HINSTANCE(), nullptr);
    HWND c2 = CreateWindowEx(0, "Recorder", "deux", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p,
                             HMENU(2), HINSTANCE(), nullptr);
    HWND g = CreateWindowEx(0, "Recorder", "petit", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, c1, HMENU(3),
                            HINSTANCE(), nullptr);
    // The owner given is a child window, and ownership passes to the top-level window that
    // contains it, so the checks expect P and not C1.
    HWND popup = CreateWindowEx(0, "Recorder", "popup", WS_POPUP, 0, 0, 5, 5, c1, HMENU(),
                                HINSTANCE(), nullptr);
    EXPECT_EQ(GetWindow(p, GW_CHILD), c1); // creation order is z-order
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetParent(g), c1);
    EXPECT_EQ(GetParent(popup), p); // a popup's parent is its (top-level) owner
    EXPECT_EQ(GetWindow(popup, GW_OWNER), p);
    EXPECT_EQ(GetAncestor(g, GA_ROOT), p);
    EXPECT_TRUE(IsChild(p, g));
    EXPECT_FALSE(IsChild(p, popup));
    std::vector<HWND> all;
    // The callback has no captures, so the vector travels through the LPARAM. The walk is depth
    // first: C1, then its child G, then C2. The popup is owned and not a child, so it is left out.
    EnumChildWindows(
        p,
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<HWND>{c1, g, c2}));
    // Class name and title match without regard to case.
    EXPECT_EQ(FindWindow("RECORDER", "PARENT"), p);
    EXPECT_EQ(FindWindowEx(p, HWND(), "Recorder", "deux"), c2);
    // The search begins after C1, and the two null names accept any class and any title, so the
    // next sibling is found.
    EXPECT_EQ(FindWindowEx(p, c1, nullptr, nullptr), c2);
    EXPECT_FALSE(FindWindow("Recorder", "petit")); // children are not top-level
    int threads = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND, LPARAM l) -> BOOL {
            ++*reinterpret_cast<int*>(l);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&threads));
    // The two are the parent and the popup: a hidden top-level window counts, and child windows do
    // not.
    EXPECT_EQ(threads, 2);
    // A child moved to the desktop and back.
    EXPECT_EQ(SetParent(c2, HWND()), p);
    EXPECT_EQ(GetAncestor(c2, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(SetParent(c2, c1), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(c2, GA_PARENT), c1);
    POINT pt{0, 0};
    MapWindowPoints(g, p, &pt, 1);
    RECT gr, pr;
    GetWindowRect(g, &gr);
    GetClientRect(p, &pr);
    POINT origin{0, 0};
    ClientToScreen(p, &origin);
    // G has no border, so its client origin is its window's corner. Mapping (0, 0) into the parent
    // must give the same x as subtracting the parent's client origin on the screen.
    EXPECT_EQ(pt.x, gr.left - origin.x);
}

TEST_F(Placement, ClassCursorIsSetOverTheClientAreaAndSizeCursorsOnBorders) {
    HWND w = top("Cursor");
    RECT r;
    GetWindowRect(w, &r);
    zw::test::mouse_move(r.left + 100, r.top + 100);
    EXPECT_EQ(zw::test::cursor(), LoadCursor(HINSTANCE(), IDC_ARROW));
    SetClassLongPtr(w, GCLP_HCURSOR,
                    static_cast<LONG_PTR>(LoadCursor(HINSTANCE(), IDC_CROSS).value));
    zw::test::mouse_move(r.left + 101, r.top + 100);
    EXPECT_EQ(zw::test::cursor(), LoadCursor(HINSTANCE(), IDC_CROSS));
    // One pixel in from the left edge is the sizing border of an overlapped window, where the
    // class cursor gives way to the horizontal sizing one.
    zw::test::mouse_move(r.left + 1, r.top + 100);
    EXPECT_EQ(zw::test::cursor(), LoadCursor(HINSTANCE(), IDC_SIZEWE));
    RECT clip{0, 0, 100, 100};
    ClipCursor(&clip);
    zw::test::mouse_move(500, 500);
    // The right and bottom edges of the clip rectangle are exclusive, so a move to 500 stops at
    // 99.
    EXPECT_EQ(zw::test::cursor_pos().x, 99);
    ClipCursor(nullptr);
    // ShowCursor returns a display count that starts at 0: hiding takes it to -1, and the matching
    // show brings it back.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(Placement, WindowDcDrawsInTheCaptionAndHelpCallsAreRecorded) {
    HWND w = top("Horloge");
    zw::test::pump();
    HDC dc = GetWindowDC(w);
    // A window DC counts from the corner of the whole window and not of the client area, so rows 8
    // to 13 fall in the caption. The pixel read back at (155, 10) lies inside this rectangle.
    RECT spot{150, 8, 160, 14};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &spot, green);
    DeleteObject(green);
    ReleaseDC(w, dc);
    EXPECT_EQ(zw::test::window_pixel(w, 155, 10), RGB(0, 255, 0));
    WinHelp(w, "ZENLA.HLP", HELP_CONTEXT, 42);
    WinHelp(w, "ZENLA.HLP", HELP_QUIT, 0);
    auto calls = zw::test::help_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "ZENLA.HLP");
    EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(calls[0].data, 42u);
    EXPECT_EQ(calls[1].command, static_cast<UINT>(HELP_QUIT));
}

TEST_F(Placement, AnimateWindowShowsAndHidesAfterTheStatedTime) {
    // Created without WS_VISIBLE, because showing an already visible window is the failing case
    // tested further down.
    HWND w = top("Notice", WS_POPUP);
    std::uint64_t start = GetTickCount64();
    EXPECT_TRUE(AnimateWindow(w, 200, AW_BLEND));
    EXPECT_TRUE(IsWindowVisible(w));
    // The call returns only once the animation's time has passed, as measured by the tick count
    // read before it.
    EXPECT_GE(GetTickCount64() - start, 200u);
    EXPECT_FALSE(AnimateWindow(w, 200, AW_BLEND)); // already shown
    EXPECT_TRUE(AnimateWindow(w, 200, AW_BLEND | AW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
}

} // namespace

namespace {

TEST_F(Placement, OwnedPopupsHideWhileTheirOwnerIsMinimised) {
    HWND owner = top("Owner");
    HWND popup = CreateWindowEx(0, "Recorder", "Tool", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner,
                                HMENU(), HINSTANCE(), nullptr);
    // Drops the popup's own creation messages, so that the first WM_SHOWWINDOW found is the one
    // caused by minimising the owner.
    message_log().clear();
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(popup));
    auto closing = std::find_if(message_log().begin(), message_log().end(), [&](const Logged& l) {
        return l.hwnd == popup && l.message == WM_SHOWWINDOW;
    });
    ASSERT_NE(closing, message_log().end());
    EXPECT_EQ(closing->wParam, static_cast<WPARAM>(FALSE));
    // The lParam tells the popup that its owner's minimising hid it, not a ShowWindow call of its
    // own; restoring the owner shows it again.
    EXPECT_EQ(closing->lParam, SW_PARENTCLOSING);
    ShowWindow(owner, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(popup));
}

} // namespace
