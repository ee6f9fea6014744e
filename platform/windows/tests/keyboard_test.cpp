// Keyboard input: the message kinds and lParam bits, the key state as of the
// message, translation through the US and French layouts, dead keys, and the
// layout queries.
#include "test_window.h"

using namespace zw::testing;

namespace {

// Drives simulated keys through zw::test and checks which window messages come out. A test usually
// calls focused() to get a focused window and an empty log, injects keys, then reads the recorded
// messages back through of() or chars(); tests that need more than the log install a handler or a
// hook. The keyboard layout is shared state that outlasts a test, so TearDown puts "us" back
// before the base class cleans up. Tests that set no layout rely on that.
class Keyboard : public WindowTest {
  protected:
    HWND focused() {
        HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
        SetFocus(w);
        // Creating and focusing the window logs messages of its own. Clearing afterwards lets the
        // tests count entries exactly, so keys must be injected after this call.
        message_log().clear();
        return w;
    }
    void TearDown() override {
        zw::test::set_keyboard_layout("us");
        WindowTest::TearDown();
    }
    // Copies the matching entries in arrival order, so the result stays usable after the log is
    // cleared.
    std::vector<Logged> of(UINT message) {
        std::vector<Logged> out;
        for (const Logged& l : message_log())
            if (l.message == message) out.push_back(l);
        return out;
    }
    // Joins the WM_CHAR codes as single bytes, which lets tests compare with Windows-1252 literals
    // such as "\xE9". WM_SYSCHAR and WM_DEADCHAR are left out.
    std::string chars() {
        std::string s;
        for (const Logged& l : message_log())
            if (l.message == WM_CHAR) s += static_cast<char>(l.wParam);
        return s;
    }
};

TEST_F(Keyboard, KeyMessagesCarryRepeatScanTransitionAndPreviousStateBits) {
    focused();
    zw::test::key_down(VK_DOWN);
    // A second press with no release between is what a held key looks like; only the
    // previous-state bit tells the two apart.
    zw::test::key_down(VK_DOWN); // auto-repeat
    zw::test::key_up(VK_DOWN);
    auto downs = of(WM_KEYDOWN);
    auto ups = of(WM_KEYUP);
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 1u);
    // Down arrow: scan 0x50, extended.
    EXPECT_EQ(static_cast<DWORD>(downs[0].lParam), 0x01500001u);
    // The sum is repeat count 1, scan code 0x50 in bits 16 to 23 (0x00500000), the extended bit 24
    // (0x01000000) and the previous-state bit 30 (0x40000000).
    EXPECT_EQ(static_cast<DWORD>(downs[1].lParam), 0x41500001u);
    // A release also sets transition bit 31, and the key was down before it, so the top digit is 8
    // + 4 = 0xC.
    EXPECT_EQ(static_cast<DWORD>(ups[0].lParam), 0xC1500001u);
}

TEST_F(Keyboard, AltMakesSystemKeysWithTheContextBitAndSysChar) {
    focused();
    zw::test::key_press('F', zw::test::Alt);
    auto sys = of(WM_SYSKEYDOWN);
    ASSERT_EQ(sys.size(), 2u); // Alt, then F
    EXPECT_EQ(sys[1].wParam, static_cast<WPARAM>('F'));
    // Bit 29 is the context code, set while Alt is held.
    EXPECT_TRUE(static_cast<DWORD>(sys[1].lParam) & (1u << 29));
    auto syschar = of(WM_SYSCHAR);
    ASSERT_EQ(syschar.size(), 1u);
    // The key message carries the virtual key 'F', but the character is lower case because Shift
    // is not down.
    EXPECT_EQ(syschar[0].wParam, static_cast<WPARAM>('f'));
    EXPECT_TRUE(of(WM_CHAR).empty());
}

TEST_F(Keyboard, AltLetterReachesTheTopLevelWindowAsAMenuCharacter) {
    // The high word of an answer to WM_MENUCHAR is the action and the low word an item position.
    // Zero ignores the key and beeps, MNC_CLOSE and MNC_SELECT stay silent, and MNC_EXECUTE runs
    // the item at position 6.
    struct Case {
        LRESULT answer;
        bool beeps;
        bool closes;
    } cases[] = {{0, true, false},
                 {MAKELRESULT(0, MNC_CLOSE), false, false},
                 {MAKELRESULT(0, MNC_SELECT), false, false},
                 {MAKELRESULT(6, MNC_EXECUTE), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(HIWORD(c.answer));
        HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0, 50, 50,
                                HWND(), HMENU(), HINSTANCE(), nullptr);
        HWND child = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w,
                                    HMENU(5), HINSTANCE(), nullptr);
        // The focus sits in the child so that the test can tell whether WM_MENUCHAR goes to the
        // focus window or to its top-level parent.
        SetFocus(child);
        HMENU system = GetSystemMenu(w, FALSE);
        // The MNC_EXECUTE case picks its item by position, so it only means "close" while SC_CLOSE
        // is at position 6.
        ASSERT_EQ(GetMenuItemID(system, 6), UINT(SC_CLOSE));
        std::vector<Logged> menu_chars;
        bool closed = false;
        // Returning true answers the message with *result; returning false leaves it to the normal
        // handling.
        set_handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* result) {
            if (m == WM_MENUCHAR) {
                menu_chars.push_back({h, m, wp, lp});
                *result = c.answer;
                return true;
            }
            // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are
            // masked off before comparing. Answering here keeps the window alive for the checks
            // below.
            if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) {
                closed = true;
                *result = 0;
                return true;
            }
            return false;
        });
        // Beeps are counted from the records, so those of an earlier case must go first.
        zw::ui::clear();
        zw::test::key_press('Q', zw::test::Alt);
        // The handler refers to locals of this iteration and must be gone before they are.
        set_handler(nullptr);
        ASSERT_EQ(menu_chars.size(), 1u);
        EXPECT_EQ(menu_chars[0].hwnd, w) << "the top-level window, not the focus";
        // WM_MENUCHAR packs the character in the low word and the menu kind in the high word, with
        // the menu handle in lParam.
        EXPECT_EQ(LOWORD(menu_chars[0].wParam), 'q');
        EXPECT_EQ(HIWORD(menu_chars[0].wParam), MF_SYSMENU);
        EXPECT_EQ((HMENU)menu_chars[0].lParam, system);
        std::size_t beeps = 0;
        for (const auto& r : zw::ui::records()) beeps += r.kind == zw::ui::Kind::Beep;
        EXPECT_EQ(beeps, c.beeps ? 1u : 0u);
        EXPECT_EQ(closed, c.closes);
        DestroyWindow(w);
    }
}

TEST_F(Keyboard, GetKeyStateAnswersAsOfTheMessageBeingProcessed) {
    HWND w = focused();
    std::vector<bool> shift_seen;
    set_handler([&](HWND, UINT m, WPARAM vk, LPARAM, LRESULT*) {
        // Shift sends a WM_KEYDOWN of its own; testing for 'A' keeps it out of shift_seen, which
        // then has one entry per letter.
        if (m == WM_KEYDOWN && vk == 'A')
            shift_seen.push_back((GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return false;
    });
    // Queue shift+A then a plain A: while the first A is handled the
    // physical Shift is already up again, but the message's state has it down.
    zw::test::queue_key_press('A', zw::test::Shift);
    // Queued presses wait until pump(), so both letters and the release of Shift are already in
    // the queue when the first A is handled.
    zw::test::queue_key_press('A');
    zw::test::pump();
    EXPECT_EQ(shift_seen, (std::vector<bool>{true, false}));
    // Translation to characters follows the same per-message state: the first A gives a capital,
    // the second does not.
    EXPECT_EQ(chars(), "Aa");
    (void)w;
}

TEST_F(Keyboard, LayoutsTranslateKeysToWindows1252Characters) {
    struct Case {
        const char* layout;
        UINT vk;
        unsigned mods;
        std::string expected;
    };
    // Expected strings are Windows-1252 bytes: \xE9 is é, \x80 the euro sign, \xB5 the micro sign
    // and \xF9 ù. Ctrl+C gives control code 3, and F5 gives no character at all, hence the empty
    // string.
    Case cases[] = {
        {"us", 'Q', 0, "q"},
        {"fr", 'Q', 0, "q"},
        {"us", '2', zw::test::Shift, "@"},
        {"fr", '2', 0, "\xE9"},
        {"fr", '2', zw::test::Shift, "2"},
        {"fr", '0', zw::test::AltGr, "@"},
        {"fr", 'E', zw::test::AltGr, "\x80"},
        {"fr", VK_OEM_5, zw::test::Shift, "\xB5"},
        {"us", 'C', zw::test::Ctrl, "\x03"},
        {"fr", VK_OEM_3, 0, "\xF9"},
        {"us", VK_RETURN, 0, "\r"},
        {"us", VK_F5, 0, ""},
    };
    for (const Case& c : cases) {
        zw::test::set_keyboard_layout(c.layout);
        // Called for each case so that chars() holds the output of this key alone.
        focused();
        zw::test::key_press(c.vk, c.mods);
        EXPECT_EQ(chars(), c.expected) << c.layout << " vk " << c.vk;
    }
}

TEST_F(Keyboard, FrenchDeadKeysComposeAccentedLetters) {
    zw::test::set_keyboard_layout("fr");
    focused();
    zw::test::key_press(VK_OEM_6);                  // ^ (dead)
    zw::test::key_press('E');                       // ê
    zw::test::key_press(VK_OEM_6, zw::test::Shift); // ¨ (dead)
    zw::test::key_press('I', zw::test::Shift);      // Ï
    zw::test::key_press(VK_OEM_6);                  // ^ then a letter it does not take
    zw::test::key_press('Z');
    // The first two pairs merge into ê (\xEA) and Ï (\xCF). Z takes no circumflex, so the accent
    // comes out as a character of its own, followed by the z.
    EXPECT_EQ(chars(), "\xEA\xCF^z");
    // Each dead key press is reported, including the one that did not combine.
    EXPECT_EQ(of(WM_DEADCHAR).size(), 3u);
}

TEST_F(Keyboard, LayoutQueriesMapKeysScansCharactersAndNames) {
    struct Case {
        const char* layout;
        char ch;
        SHORT scan_result;
    };
    // VkKeyScan returns the virtual key in the low byte and the modifiers in the high byte: 1 for
    // Shift, 2 for Ctrl, 4 for Alt. French '@' is 0x600 | '0', that is Ctrl+Alt (AltGr) with the 0
    // key.
    for (Case c : {Case{"us", 'a', 'A'}, Case{"fr", 'a', 'A'}, Case{"fr", 'A', 0x100 | 'A'},
                   Case{"fr", 'q', 'Q'}, Case{"fr", '1', 0x100 | '1'}, Case{"us", '!', 0x100 | '1'},
                   Case{"fr", '@', 0x600 | '0'}}) {
        zw::test::set_keyboard_layout(c.layout);
        EXPECT_EQ(VkKeyScan(c.ch), c.scan_result) << c.layout << " " << c.ch;
    }
    char name[32];
    zw::test::set_keyboard_layout("fr");
    EXPECT_EQ(MapVirtualKey(VK_ESCAPE, MAPVK_VK_TO_VSC), 1u);
    // GetKeyNameText expects a key message's lParam, with the scan code in bits 16 to 23. Escape
    // has scan code 1, so the argument is 0x00010000.
    GetKeyNameText(static_cast<LONG>(MapVirtualKey(VK_ESCAPE, MAPVK_VK_TO_VSC) << 16), name,
                   sizeof name);
    EXPECT_STREQ(name, "Echap");
    // A scan code names a position on the keyboard: 0x10 is A on the French layout and Q on the US
    // one.
    EXPECT_EQ(MapVirtualKey(0x10, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    zw::test::set_keyboard_layout("us");
    GetKeyNameText(static_cast<LONG>(1u << 16), name, sizeof name);
    EXPECT_STREQ(name, "Esc");
    EXPECT_EQ(MapVirtualKey(0x10, MAPVK_VSC_TO_VK), static_cast<UINT>('Q'));
    EXPECT_EQ(MapVirtualKey('Q', MAPVK_VK_TO_CHAR), static_cast<UINT>('Q'));
    // Scan code 0x48 is shared with 8 on the numeric keypad; the extended bit 24 selects the
    // arrow.
    GetKeyNameText(static_cast<LONG>((0x48u << 16) | (1u << 24)), name, sizeof name);
    EXPECT_STREQ(name, "Up");
}

TEST_F(Keyboard, KeysGoToTheActiveWindowAsSystemKeysWhenNothingHasTheFocus) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    SetFocus(HWND());
    // Dropping the focus must leave the window active, or the key would have no window to go to.
    ASSERT_EQ(GetActiveWindow(), w);
    message_log().clear();
    zw::test::key_press('X');
    // No Alt is held here; the system form of the message comes only from the missing focus.
    EXPECT_EQ(of(WM_SYSKEYDOWN).size(), 1u);
    EXPECT_EQ(of(WM_KEYDOWN).size(), 0u);
}

} // namespace

namespace {

// Adds nothing to Keyboard; it gives the tests below their own suite name while keeping the
// helpers and the layout reset.
class KeyboardHook : public Keyboard {};

TEST_F(KeyboardHook, SeesKeysBeforeTheWindowAndMaySwallowThem) {
    focused();
    // A hook procedure is a plain function pointer, so its lambda cannot capture and records into
    // a static. The static outlives the test, hence the clear().
    static std::vector<std::pair<WPARAM, LPARAM>> seen;
    seen.clear();
    HHOOK hook = SetWindowsHookEx(
        WH_KEYBOARD,
        [](int code, WPARAM vk, LPARAM l) -> LRESULT {
            if (code == HC_ACTION) seen.push_back({vk, l});
            // A nonzero result stops the key before it reaches the window, here for both the press
            // and the release of F1.
            return vk == VK_F1 ? 1 : 0;
        },
        HINSTANCE(), GetCurrentThreadId());
    zw::test::key_press(VK_F1);
    zw::test::key_press('B');
    // Unhooked before the assertions, because a failing ASSERT returns at once and would leave the
    // hook installed.
    UnhookWindowsHookEx(hook);
    // Two keys, each with a press and a release; the swallowed F1 is still seen by the hook.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, static_cast<WPARAM>(VK_F1));
    EXPECT_TRUE(static_cast<DWORD>(seen[1].second) & 0x80000000u); // the release
    auto downs = of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('B'));
}

TEST_F(KeyboardHook, MessagePositionAndTimeAreThoseOfTheMessageBeingProcessed) {
    HWND w = focused();
    zw::test::mouse_move(20, 30);
    DWORD pos = 0;
    LONG time = 0;
    // Position and time are read inside the handler because they belong to the message being
    // processed.
    set_handler([&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_KEYDOWN) {
            pos = GetMessagePos();
            time = GetMessageTime();
        }
        return false;
    });
    zw::test::advance(100);
    zw::test::key_press('K');
    // The position packs x in the low word and y in the high word.
    EXPECT_EQ(GET_X_LPARAM(pos), 20);
    EXPECT_EQ(GET_Y_LPARAM(pos), 30);
    // The test clock is not moved after the key press, so the message time still equals the
    // current tick count.
    EXPECT_EQ(static_cast<DWORD>(time), GetTickCount());
    (void)w;
}

} // namespace
