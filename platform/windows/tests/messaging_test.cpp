// Queues, sending and posting, quit messages, nested loops, timers on the
// test clock, and hooks.
#include <thread>
#include <tuple>
#include <vector>

#include "test_window.h"
#include "zw/clock.h"
#include "zw/remote_windows.h"

using namespace zw::testing;

namespace {

// Checks how messages are queued, filtered, sent between threads, timed and hooked. The tests post
// or send to small hidden windows, fetch messages with PeekMessage or GetMessage, and watch them
// through a handler or a hook. Time comes from a test clock: zw::test::advance also delivers the
// timers that come due, while zw::clock::advance_by only moves the time and leaves fetching to the
// test. Hooks, the remote side and the observer are installed for the thread or the program, so a
// test that sets one removes it again.
class Messaging : public WindowTest {
  protected:
    // The window is not visible; it only has to receive messages.
    HWND make(LPCSTR text = "") {
        return CreateWindowEx(0, "Recorder", text, WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
    }
};

TEST_F(Messaging, PostedMessagesComeInOrderAndPeekFiltersByRangeAndWindow) {
    HWND a = make(), b = make();
    PostMessage(a, WM_USER + 1, 1, 0);
    PostMessage(b, WM_KEYDOWN, 'A', 0);
    PostMessage(a, WM_USER + 2, 2, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 3, 0);
    MSG m;
    // The keyboard range only.
    ASSERT_TRUE(PeekMessage(&m, HWND(), WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    // The key message is found although an earlier post is ahead of it, because the range filter
    // skips what does not match.
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    // PM_NOREMOVE left the message queued, so it can be fetched again, this time by window; a
    // range of 0, 0 means no range filter.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    // Messages without a window only.
    ASSERT_TRUE(PeekMessage(&m, HWND(0xFFFFFFFFu), 0, 0, PM_REMOVE));
    // The window value 0xFFFFFFFF is -1, which selects messages posted to the thread instead of to
    // a window.
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    std::vector<UINT> rest;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) rest.push_back(m.message);
    // Taking messages out of the middle leaves the others in posting order.
    EXPECT_EQ(rest, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

// The outer loop dispatches the first WM_USER, whose handler posts a second and starts a loop.
// That loop dispatches the second, whose handler posts quit code 17 and starts another. Each loop
// ends on WM_QUIT and posts the code again, so 17 travels from the innermost loop out to this one.
TEST_F(Messaging, QuitPostedWhileANestedLoopRunsEndsEveryLoopWithItsCode) {
    HWND w = make();
    int depth_reached = 0;
    set_handler([&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_USER) return false;
        // A nested loop, two levels deep, of the kind modal code runs.
        ++depth_reached;
        if (depth_reached == 2)
            PostQuitMessage(17);
        else
            PostMessage(hwnd, WM_USER, 0, 0);
        MSG inner;
        while (GetMessage(&inner, HWND(), 0, 0)) DispatchMessage(&inner);
        // GetMessage takes WM_QUIT out of the queue, so without posting it again the next loop out
        // would wait for a message that never comes.
        PostQuitMessage(static_cast<int>(inner.wParam)); // hand it outwards, as modal loops do
        return true;
    });
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    int dispatched = 0;
    while (GetMessage(&m, HWND(), 0, 0)) {
        DispatchMessage(&m);
        ++dispatched;
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 17u);
    EXPECT_EQ(depth_reached, 2);
    // The second WM_USER was dispatched by a nested loop, so this loop counts only the first.
    EXPECT_EQ(dispatched, 1);
}

// WM_QUIT posted like an ordinary message ends the loop too, with its wParam as the exit code.
TEST_F(Messaging, QuitPostedToAWindowEndsGetMessageWithItsWParam) {
    HWND w = make();
    PostMessage(w, WM_QUIT, 5, 0);
    MSG m;
    EXPECT_EQ(GetMessage(&m, HWND(), 0, 0), FALSE);
    EXPECT_EQ(m.wParam, 5u);
}

// The main thread sends 4 to the other thread's window, which sends 4 back before answering. The
// waiting main thread serves that send and returns 40; the remote procedure adds 1 because it is
// itself inside a sent message, which gives 41.
TEST_F(Messaging, SendMessageToAnotherThreadsWindowRunsThereAndServesSendsBack) {
    HWND main_window = make();
    DWORD main_thread = GetCurrentThreadId();
    // Atomic because the other thread publishes its window here while the main thread spins on it.
    std::atomic<HWND> remote{HWND()};
    std::atomic<bool> stop{false};
    DWORD remote_thread = 0;
    set_handler([&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
        if (m != WM_USER + 9) return false;
        EXPECT_TRUE(InSendMessage());
        EXPECT_EQ(GetCurrentThreadId(), main_thread);
        *r = static_cast<LRESULT>(w * 10); // answered on the main thread
        return true;
    });
    std::thread t([&] {
        WNDCLASS wc{};
        wc.lpszClassName = "RemoteThreadClass";
        // A window procedure cannot capture, so the window to send back to arrives in lParam.
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER + 1) {
                // While the sender waits, it serves this send back to it.
                HWND back = HWND(static_cast<std::uint32_t>(l));
                return SendMessage(back, WM_USER + 9, w, 0) + (InSendMessage() ? 1 : 0);
            }
            return DefWindowProc(h, m, w, l);
        };
        RegisterClass(&wc);
        HWND r = CreateWindowEx(0, "RemoteThreadClass", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        remote_thread = GetCurrentThreadId();
        // Stored after remote_thread, so once the main thread sees the window, the thread id is
        // ready to read as well.
        remote = r;
        MSG m;
        while (!stop) {
            while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
            // Sleeps for at most 5 ms or until input arrives, so the loop also notices stop when
            // no message comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        // A window can only be destroyed by the thread that created it.
        DestroyWindow(r);
    });
    while (!remote.load()) std::this_thread::yield();
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(remote, &pid), remote_thread);
    EXPECT_NE(remote_thread, main_thread);
    EXPECT_EQ(SendMessage(remote, WM_USER + 1, 4, static_cast<LPARAM>(main_window.value)), 41);
    // Outside the handler the main thread is no longer processing a send.
    EXPECT_FALSE(InSendMessage());
    stop = true;
    t.join();
}

TEST_F(Messaging, TimersFireAtTheirDueTimesAndNeverPileUp) {
    HWND w = make();
    std::vector<std::pair<UINT_PTR, std::uint64_t>> fired;
    set_handler([&](HWND, UINT m, WPARAM id, LPARAM, LRESULT*) {
        if (m == WM_TIMER) fired.push_back({id, zw::clock::now_ms()});
        return false;
    });
    std::uint64_t start = zw::clock::now_ms();
    ASSERT_TRUE(SetTimer(w, 2, 300, nullptr));
    ASSERT_TRUE(SetTimer(w, 1, 200, nullptr));
    // Delivers each timer at its own due time, so the handler records the times along the way and
    // not just the final one.
    zw::test::advance(900);
    // At start + 600 both timers are due, and 2 is expected before 1. The period of 300 fits three
    // times into 900 and the period of 200 four times, which makes seven entries.
    std::vector<std::pair<UINT_PTR, std::uint64_t>> expected = {
        {1, start + 200}, {2, start + 300}, {1, start + 400}, {2, start + 600},
        {1, start + 600}, {1, start + 800}, {2, start + 900}};
    EXPECT_EQ(fired, expected);
    // A loop that does not look at its queue for a while gets one WM_TIMER,
    // not one per period.
    fired.clear();
    KillTimer(w, 1);
    // Moves the clock over ten periods of timer 2 without fetching anything; the pump after it
    // finds a single WM_TIMER.
    zw::clock::advance_by(3000);
    zw::test::pump();
    EXPECT_EQ(fired.size(), 1u);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(Messaging, ThreadTimersGetASystemIdAndCallTheirProcedure) {
    // Static because a timer procedure is a plain function pointer and its lambda cannot capture.
    static std::vector<UINT_PTR> calls;
    calls.clear();
    UINT_PTR id =
        SetTimer(HWND(), 100, 200, [](HWND, UINT, UINT_PTR id, DWORD) { calls.push_back(id); });
    // Without a window the requested id 100 is not kept; the returned id is the one that the
    // procedure receives and that KillTimer needs.
    ASSERT_NE(id, 0u);
    zw::test::advance(450);
    // In 450 ms a period of 200 runs out twice, at 200 and at 400.
    EXPECT_EQ(calls, (std::vector<UINT_PTR>{id, id}));
    EXPECT_TRUE(KillTimer(HWND(), id));
    zw::test::advance(1000);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(KillTimer(HWND(), id));
}

// A message loop offers each message to this hook through CallMsgFilter and skips it when the
// answer is TRUE. The hook here swallows WM_USER + 5 and lets WM_USER + 6 through.
TEST_F(Messaging, MessageFilterHookSeesDialogLoopMessagesWithCodeZeroAndMaySwallow) {
    static std::vector<std::pair<int, UINT>> seen;
    seen.clear();
    HHOOK hook = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int code, WPARAM, LPARAM l) -> LRESULT {
            // For this hook lParam is the address of the MSG being offered.
            auto* msg = reinterpret_cast<MSG*>(l);
            seen.push_back({code, msg->message});
            return msg->message == WM_USER + 5 ? 1 : 0; // swallow this one
        },
        HINSTANCE(), GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HWND w = make();
    // Filled in by hand and never queued, since CallMsgFilter only passes it to the hook.
    MSG m{w, WM_USER + 5, 0, 0, 0, {}};
    EXPECT_TRUE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    m.message = WM_USER + 6;
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_EQ(seen, (std::vector<std::pair<int, UINT>>{{MSGF_DIALOGBOX, WM_USER + 5},
                                                       {MSGF_DIALOGBOX, WM_USER + 6}}));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // The handle is no longer valid after the first removal, so a second one fails.
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
}

TEST_F(Messaging, GetMessageHookSeesEachMessageWithHowItLeavesTheQueue) {
    static std::vector<std::tuple<int, WPARAM, UINT>> seen;
    seen.clear();
    HHOOK hook = SetWindowsHookEx(
        WH_GETMESSAGE,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            // wParam tells how the message is being fetched: PM_REMOVE or PM_NOREMOVE. A message
            // that is peeked at and then taken therefore shows up twice.
            seen.emplace_back(code, w, reinterpret_cast<MSG*>(l)->message);
            return CallNextHookEx(HHOOK(), code, w, l);
        },
        HINSTANCE(), GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HWND w = make();
    PostMessage(w, WM_USER + 7, 0, 0);
    MSG m;
    // The narrow range keeps unrelated messages out of the recorded list.
    ASSERT_TRUE(PeekMessage(&m, HWND(), WM_USER + 7, WM_USER + 7, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, HWND(), WM_USER + 7, WM_USER + 7, PM_REMOVE));
    SetTimer(w, 4, 100, nullptr);
    // Makes the timer due without fetching it, so the GetMessage below is what the hook reports.
    // GetMessage counts as PM_REMOVE.
    zw::clock::advance_by(100);
    ASSERT_TRUE(GetMessage(&m, HWND(), WM_TIMER, WM_TIMER));
    KillTimer(w, 4);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    using Seen = std::tuple<int, WPARAM, UINT>;
    EXPECT_EQ(seen, (std::vector<Seen>{{HC_ACTION, PM_NOREMOVE, WM_USER + 7},
                                       {HC_ACTION, PM_REMOVE, WM_USER + 7},
                                       {HC_ACTION, PM_REMOVE, WM_TIMER}}));
}

TEST_F(Messaging, HookChainsCallTheNewestFirstAndCallNextHookExGoesOn) {
    static std::vector<int> order;
    // Static so that each procedure can pass its own hook handle on to CallNextHookEx.
    static HHOOK first, second;
    order.clear();
    first = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int c, WPARAM w, LPARAM l) -> LRESULT {
            order.push_back(1);
            return CallNextHookEx(first, c, w, l);
        },
        HINSTANCE(), GetCurrentThreadId());
    second = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int c, WPARAM w, LPARAM l) -> LRESULT {
            order.push_back(2);
            // The older hook runs inside this call, after 2 has been recorded, so the order is 2,
            // 1. Adding 10 makes the result nonzero, and CallMsgFilter reports TRUE.
            return CallNextHookEx(second, c, w, l) + 10;
        },
        HINSTANCE(), GetCurrentThreadId());
    MSG m{};
    EXPECT_TRUE(CallMsgFilter(&m, 0));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    UnhookWindowsHookEx(first);
    UnhookWindowsHookEx(second);
}

TEST_F(Messaging, RegisteredMessagesShareTheAtomRangeAndRepeatForTheSameName) {
    UINT a = RegisterWindowMessage("zwhelp");
    EXPECT_GE(a, 0xC000u);
    // Names compare without regard to case, so both spellings get the same number.
    EXPECT_EQ(RegisterWindowMessage("ZWHELP"), a);
    EXPECT_NE(RegisterWindowMessage("other"), a);
}

TEST_F(Messaging, WaitMessageOnTheTestClockMovesToTheNextTimer) {
    HWND w = make();
    std::uint64_t start = zw::clock::now_ms();
    SetTimer(w, 1, 250, nullptr);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0)); // waits: the clock moves to the timer
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // The clock jumps exactly one period, from start to start + 250.
    EXPECT_EQ(zw::clock::now_ms(), start + 250);
}

} // namespace

namespace {

// The desktop area's side, played here by a table of pretend windows.
TEST_F(Messaging, HandlesOfOtherProcessesGoThroughTheRemoteSide) {
    // A handle that belongs to no window created here, so calls on it have to go to the callbacks
    // below.
    const HWND foreign = HWND(0x7FFE1234u);
    std::vector<std::tuple<HWND, UINT, WPARAM>> sent, posted;
    zw::RemoteWindows r;
    r.exists = [&](HWND h) { return h == foreign; };
    r.send = [&](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
        sent.push_back({h, m, w});
        return 99;
    };
    r.post = [&](HWND h, UINT m, WPARAM w, LPARAM) {
        posted.push_back({h, m, w});
        return true;
    };
    // FindWindow asks here for top-level windows of other processes; a null handle means no match.
    r.find_top_level = [&](LPCSTR cls, LPCSTR) {
        return std::string(cls) == "ZENLA" ? foreign : HWND();
    };
    r.top_levels = [&] { return std::vector<HWND>{foreign}; };
    zw::set_remote_windows(r);
    std::vector<zw::TopLevelEvent::Kind> events;
    zw::set_top_level_observer([&](const zw::TopLevelEvent& e) { events.push_back(e.kind); });
    EXPECT_TRUE(IsWindow(foreign));
    // The 99 comes from the send callback, so the message went to the remote side.
    EXPECT_EQ(SendMessage(foreign, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/P:1")), 99);
    EXPECT_TRUE(PostMessage(foreign, WM_USER + 301, 1, 0));
    EXPECT_EQ(FindWindow("ZENLA", nullptr), foreign);
    int seen = 0;
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            // The enumeration callback cannot capture, so the handle is written out again and the
            // counter arrives through lParam.
            if (h == HWND(0x7FFE1234u)) ++*reinterpret_cast<int*>(l);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(posted.size(), 1u);
    HWND mine = make("Local");
    SetWindowText(mine, "Renamed");
    DestroyWindow(mine);
    // Only the local window causes events, one each for its creation, new title and destruction;
    // the calls on the foreign handle add none.
    EXPECT_EQ(events, (std::vector<zw::TopLevelEvent::Kind>{zw::TopLevelEvent::Kind::Created,
                                                            zw::TopLevelEvent::Kind::TextChanged,
                                                            zw::TopLevelEvent::Kind::Destroyed}));
    // The callbacks and the observer refer to locals of this test, so both must be removed before
    // it returns.
    zw::set_remote_windows({});
    zw::set_top_level_observer(nullptr);
    // With no remote side set, the handle is unknown again.
    EXPECT_FALSE(IsWindow(foreign));
}

} // namespace
