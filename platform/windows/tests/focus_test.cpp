// Focus and activation: the messages, their order and their parameters as
// the reference gives them.
#include "test_window.h"

using namespace zw::testing;

namespace {

class Focus : public WindowTest {
  protected:
    // Visible at creation, so each new window also becomes the active one. They are 200 wide, so
    // tests that place them at 0 and 300 get windows that don't overlap.
    HWND top(int x, LPCSTR text = "") {
        return CreateWindowEx(0, "Recorder", text, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 200, 150,
                              HWND(), HMENU(), HINSTANCE(), nullptr);
    }
    HWND child(HWND parent, int id, int x = 0) {
        // For a child window the menu argument carries the control id.
        return CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, x, 0, 20, 20, parent,
                              HMENU(id), HINSTANCE(), nullptr);
    }
    // The focus and activation messages, with their parameters.
    std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> focus_messages() {
        // Messages of all windows are kept in the order they were logged, so one comparison checks
        // order, receiver and parameters together.
        std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> out;
        for (const Logged& l : message_log())
            if (l.message == WM_SETFOCUS || l.message == WM_KILLFOCUS || l.message == WM_ACTIVATE ||
                l.message == WM_NCACTIVATE || l.message == WM_ACTIVATEAPP)
                out.push_back({l.hwnd, l.message, l.wParam, l.lParam});
        return out;
    }
};

WPARAM h(HWND w) {
    // Turns a handle into the form it has in wParam, for the expected messages.
    return static_cast<WPARAM>(w.value);
}

TEST_F(Focus, SetFocusSendsKillFocusWithTheNewWindowThenSetFocusWithTheOld) {
    HWND main = top(0);
    HWND a = child(main, 1), b = child(main, 2, 30);
    SetFocus(a);
    // Creating the windows and setting the first focus logged messages too; clearing here leaves
    // only those of the call under test.
    message_log().clear();
    EXPECT_EQ(SetFocus(b), a);
    std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> expected = {{a, WM_KILLFOCUS, h(b), 0},
                                                                    {b, WM_SETFOCUS, h(a), 0}};
    EXPECT_EQ(focus_messages(), expected);
    EXPECT_EQ(GetFocus(), b);
    message_log().clear();
    // A null window takes the focus away altogether: the old holder is told with a zero wParam,
    // and no window gets WM_SETFOCUS.
    EXPECT_EQ(SetFocus(HWND()), b);
    EXPECT_EQ(focus_messages(),
              (std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>>{{b, WM_KILLFOCUS, 0, 0}}));
}

TEST_F(Focus, ActivatingAnotherTopLevelWindowDeactivatesThenActivatesAndMovesTheFocus) {
    HWND one = top(0);
    HWND one_child = child(one, 1);
    HWND two = top(300); // shown and activated
    ASSERT_EQ(GetActiveWindow(), two);
    SetActiveWindow(one);
    SetFocus(one_child); // activation by DefWindowProc focused the window itself
    message_log().clear();
    SetActiveWindow(two);
    // The old window is wholly deactivated before the new one hears anything, and lParam of
    // WM_ACTIVATE names the other window of the pair. The focus moves last, and WM_KILLFOCUS goes
    // to the child that held it, not to its top-level window.
    std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> expected = {
        {one, WM_NCACTIVATE, FALSE, 0},
        {one, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(two.value)},
        {two, WM_NCACTIVATE, TRUE, 0},
        {two, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(one.value)},
        {one_child, WM_KILLFOCUS, h(two), 0},
        {two, WM_SETFOCUS, h(one_child), 0}};
    EXPECT_EQ(focus_messages(), expected);
    EXPECT_EQ(GetFocus(), two);
}

TEST_F(Focus, FirstActivationOfTheProgramSendsActivateAppToItsWindows) {
    // Without WS_VISIBLE this window isn't activated, so the program's first activation comes with
    // the next one. The hidden window must hear of it as well.
    HWND hidden = CreateWindowEx(0, "Recorder", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
    message_log().clear();
    HWND shown = top(0);
    auto msgs = focus_messages();
    ASSERT_GE(msgs.size(), 3u);
    EXPECT_EQ(msgs[0],
              std::make_tuple(shown, static_cast<UINT>(WM_ACTIVATEAPP), WPARAM(TRUE), LPARAM(0)));
    EXPECT_TRUE(std::find(msgs.begin(), msgs.end(),
                          std::make_tuple(hidden, static_cast<UINT>(WM_ACTIVATEAPP), WPARAM(TRUE),
                                          LPARAM(0))) != msgs.end());
}

TEST_F(Focus, ClickingAnInactiveWindowAsksMouseActivateAndActivatesWithClickActive) {
    HWND one = top(0);
    HWND two = top(300);
    ASSERT_EQ(GetActiveWindow(), two);
    message_log().clear();
    RECT r;
    GetClientRect(one, &r);
    // A point inside the first window's client area, turned into the screen coordinates that the
    // click takes.
    POINT p{10, 10};
    ClientToScreen(one, &p);
    zw::test::click(p.x, p.y);
    EXPECT_EQ(GetActiveWindow(), one);
    auto msgs = messages_of(one);
    // Gives the index of a message's first occurrence, so the comparisons below check the order:
    // question, activation, then button press.
    auto pos = [&](UINT m) { return std::find(msgs.begin(), msgs.end(), m) - msgs.begin(); };
    EXPECT_LT(pos(WM_MOUSEACTIVATE), pos(WM_ACTIVATE));
    EXPECT_LT(pos(WM_ACTIVATE), pos(WM_LBUTTONDOWN));
    auto act = *std::find_if(message_log().begin(), message_log().end(), [&](const Logged& l) {
        return l.hwnd == one && l.message == WM_ACTIVATE;
    });
    // The low word holds the kind of activation; the high word tells whether the window is
    // minimised.
    EXPECT_EQ(LOWORD(act.wParam), WA_CLICKACTIVE);
}

TEST_F(Focus, MouseActivateAnswersDecideActivationAndWhetherTheClickArrives) {
    struct Case {
        LRESULT answer;
        bool activates;
        bool click_arrives;
    };
    for (Case c : {Case{MA_ACTIVATE, true, true}, Case{MA_NOACTIVATE, false, true},
                   Case{MA_ACTIVATEANDEAT, true, false}, Case{MA_NOACTIVATEANDEAT, false, false}}) {
        // Each round starts from a reset, so the class is registered again before any window of it
        // is created.
        zw::test::reset();
        register_recorder();
        message_log().clear();
        HWND one = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        HWND two = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100,
                                  HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_EQ(GetActiveWindow(), two);
        // True means the handler has supplied the result through r; false leaves the message to
        // its normal handling.
        set_handler([&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (hwnd != one || m != WM_MOUSEACTIVATE) return false;
            *r = c.answer;
            return true;
        });
        message_log().clear();
        zw::test::click(50, 50);
        EXPECT_EQ(GetActiveWindow() == one, c.activates) << c.answer;
        auto msgs = messages_of(one);
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONDOWN), c.click_arrives ? 1 : 0)
            << c.answer;
        // The handler holds references to this round's variables, so it must be removed before
        // they go out of scope.
        set_handler(nullptr);
    }
}

TEST_F(Focus, DisablingAWindowTakesTheFocusFromItsChildren) {
    HWND main = top(0);
    HWND a = child(main, 1);
    SetFocus(a);
    message_log().clear();
    // The return value tells whether the window was disabled before the call, so FALSE here means
    // it had been enabled.
    EXPECT_FALSE(EnableWindow(main, FALSE));
    EXPECT_EQ(GetFocus(), HWND());
    // Without an argument the messages of all windows are listed. The focus is taken from the
    // child before the parent hears WM_ENABLE.
    EXPECT_EQ(messages_of(), (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_TRUE(EnableWindow(main, TRUE)); // it was disabled
}

TEST_F(Focus, DestroyingTheActiveWindowActivatesItsOwner) {
    HWND owner = top(0);
    // For a popup the parent argument names the owner, which is the window that activation returns
    // to.
    HWND popup = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner,
                                HMENU(), HINSTANCE(), nullptr);
    ASSERT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(GetLastActivePopup(owner), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    // With no popup left, the function answers with the owner itself.
    EXPECT_EQ(GetLastActivePopup(owner), owner);
}

} // namespace
