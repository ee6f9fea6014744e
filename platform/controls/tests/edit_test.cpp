// The EDIT control driven as a person uses it: typing, selecting with the
// mouse and the keyboard, the clipboard, undo, multi-line text, and the
// notifications its parent hears.
#include "control_test.h"

#include <cstring>

using namespace zw::testing;
using zw::test::Ctrl;
using zw::test::Shift;

namespace {

// The identifier that edit() gives its control. codes(kId) reads only that control's
// notifications, so a second edit in the same test takes 101 or 102 to keep the two apart.
constexpr int kId = 100;
// Text starts one pixel into the client area; test-font cells are 6 wide.
constexpr int kX0 = 1, kCell = 6;

// Fixture for the edit tests. Input goes through simulated keys and mouse, and results are read
// back with messages, so the tests depend on the control's public behaviour and not on its
// internals.
class Edit : public ControlTest {
  protected:
    // The border takes two pixels on each side, so a width of 40 leaves a client area of 36.
    // ES_AUTOHSCROLL is the default because without it typing stops at the right edge, which would
    // cut the text in unrelated tests.
    HWND edit(DWORD style = ES_AUTOHSCROLL, const char* text = "", int w = 100, int h = 20) {
        return make("Edit", text, WS_BORDER | WS_TABSTOP | style, 10, 10, w, h, kId);
    }
    std::pair<DWORD, DWORD> sel(HWND e) {
        DWORD a = 0, b = 0;
        // The positions come back through the two pointers because the message's return value
        // packs them into 16 bits each. They are ordered low to high, so the pair does not tell at
        // which end the caret stands.
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    // Counts over the whole record log, so a test that runs several cases has to clear the log
    // before each one.
    int beeps() {
        int n = 0;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::Beep) ++n;
        return n;
    }
};

TEST_F(Edit, TypingNotifiesUpdateThenChangeForEveryCharacter) {
    HWND e = edit();
    focus(e);
    // Taking the focus sends EN_SETFOCUS. Clearing here leaves only the codes caused by typing.
    clear_notes();
    zw::test::type_text("Dupont");
    EXPECT_EQ(text_of(e), "Dupont");
    std::vector<int> expected;
    // Six characters give twelve codes, an update and a change in turn. Two updates in a row or a
    // single change at the end would fail the comparison.
    for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {EN_UPDATE, EN_CHANGE});
    EXPECT_EQ(codes(kId), expected);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(sel(e), std::make_pair(DWORD{6}, DWORD{6}));
    EXPECT_EQ(zw::test::caret().hwnd, e);
    // After six characters the caret is at 1 + 6 * 6 = 37 pixels.
    EXPECT_EQ(zw::test::caret().pos.x, kX0 + 6 * kCell);
}

TEST_F(Edit, StylesFilterWhatIsTyped) {
    // Refused characters beep one by one: "12a3-4" loses the letter and the dash, hence two beeps,
    // and the read-only edit refuses all three. The bytes 0xE9 and 0xC9 are the small and capital
    // forms of one accented letter in the Windows Latin code page, so case conversion has to reach
    // beyond ASCII.
    struct Case {
        DWORD style;
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {ES_UPPERCASE, "Ren\xE9 ok", "REN\xC9 OK", 0},
        {ES_LOWERCASE, "ABC \xC9t\xE9", "abc \xE9t\xE9", 0},
        {ES_NUMBER, "12a3-4", "1234", 2},
        {ES_READONLY, "abc", "", 3},
    };
    for (const Case& c : cases) {
        zw::ui::clear();
        HWND e = edit(ES_AUTOHSCROLL | c.style);
        focus(e);
        zw::test::type_text(c.typed);
        EXPECT_EQ(text_of(e), c.text) << c.typed;
        EXPECT_EQ(beeps(), c.beeps) << c.typed;
        // The next case makes its edit with the same identifier at the same place, so this one has
        // to go first.
        DestroyWindow(e);
    }
}

TEST_F(Edit, LimitStopsTypingWithMaxTextButNotTheProgram) {
    HWND e = edit();
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 4);
    focus(e);
    clear_notes();
    zw::test::type_text("abcdef");
    EXPECT_EQ(text_of(e), "abcd");
    auto c = codes(kId);
    // With room for four characters, "e" and "f" are refused, and the parent hears EN_MAXTEXT once
    // for each of them.
    EXPECT_EQ(std::count(c.begin(), c.end(), EN_MAXTEXT), 2);
    // The limit holds for what the user enters, not for the program.
    SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(text_of(e), "abcdXYZ");
    SetWindowText(e, "0123456789");
    EXPECT_EQ(text_of(e), "0123456789");
}

TEST_F(Edit, WithoutAutoScrollTextStopsAtTheRightEdge) {
    // Five cells take 30 pixels. A sixth would need 36, which together with the margin no longer
    // fits the client area, so "f", "g" and "h" are refused with EN_MAXTEXT.
    HWND e = edit(0, "", 40, 20); // client 36 wide: five cells after the margin
    focus(e);
    clear_notes();
    zw::test::type_text("abcdefgh");
    EXPECT_EQ(text_of(e), "abcde");
    EXPECT_EQ(codes(kId).back(), EN_MAXTEXT);
}

TEST_F(Edit, KeyboardMovesAndSelects) {
    HWND e = edit(ES_AUTOHSCROLL, "le chat noir");
    focus(e);
    // The steps build on each other, so their order matters. Shift+End selects 0 to 12, then a
    // plain Left drops the selection and moves the caret from 12 to 11. Ctrl+Left goes to the word
    // starts 8 and 3, Shift+Home selects back to 0, and Delete removes "le ".
    struct Step {
        UINT vk;
        unsigned mods;
        DWORD a, b;
    } steps[] = {
        {VK_HOME, 0, 0, 0},         {VK_RIGHT, Shift, 0, 1},     {VK_RIGHT, Ctrl | Shift, 0, 3},
        {VK_END, Shift, 0, 12},     {VK_LEFT, 0, 11, 11},        {VK_LEFT, Ctrl, 8, 8},
        {VK_LEFT, Ctrl, 3, 3},      {VK_HOME, Shift, 0, 3},      {VK_DELETE, 0, 0, 0},
    };
    for (const Step& s : steps) {
        zw::test::key_press(s.vk, s.mods);
        EXPECT_EQ(sel(e), std::make_pair(s.a, s.b)) << "key " << s.vk;
    }
    EXPECT_EQ(text_of(e), "chat noir");
}

TEST_F(Edit, MouseClickDragDoubleClickAndShiftClick) {
    HWND e = edit(ES_AUTOHSCROLL, "le chat noir");
    int y = 8;
    // One pixel past the boundary of cell 3 is still nearest to that boundary, so the caret lands
    // at 3.
    click(e, kX0 + 3 * kCell + 1, y);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(sel(e), std::make_pair(DWORD{3}, DWORD{3}));
    POINT a = screen_of(e, kX0 + 3 * kCell, y), b = screen_of(e, kX0 + 7 * kCell, y);
    zw::test::advance(1000); // not a double click
    zw::test::drag(a.x, a.y, b.x, b.y);
    EXPECT_EQ(sel(e), std::make_pair(DWORD{3}, DWORD{7}));
    zw::test::advance(1000);
    // The drag left its anchor at 3, so the Shift click moves only the other end, to 12.
    click(e, kX0 + 12 * kCell, y, Shift);
    EXPECT_EQ(sel(e), std::make_pair(DWORD{3}, DWORD{12}));
    zw::test::advance(1000);
    // Boundary 9 lies inside "noir", which spans 8 to 12, and the double click takes the whole
    // word.
    double_click(e, kX0 + 9 * kCell, y);
    EXPECT_EQ(sel(e), std::make_pair(DWORD{8}, DWORD{12}));
}

TEST_F(Edit, ClipboardCutCopyPasteAndWhatRefusesThem) {
    HWND e = edit(ES_AUTOHSCROLL, "Dupont Jean");
    focus(e);
    SendMessage(e, EM_SETSEL, 0, 6);
    zw::test::key_press('C', Ctrl);
    zw::test::key_press(VK_END);
    zw::test::key_press('V', Ctrl);
    EXPECT_EQ(text_of(e), "Dupont JeanDupont");
    // Positions 0 to 7 cover "Dupont " with its blank. The cut leaves the caret at 0, so the
    // Shift+Insert that follows puts the text back in front.
    SendMessage(e, EM_SETSEL, 0, 7);
    zw::test::key_press('X', Ctrl);
    EXPECT_EQ(text_of(e), "JeanDupont");
    zw::test::key_press(VK_INSERT, Shift);
    EXPECT_EQ(text_of(e), "Dupont JeanDupont");

    // A password edit never gives its text away; a read-only one keeps it.
    HWND p = make("Edit", "secret", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 10, 40, 100, 20, 101);
    focus(p);
    SendMessage(p, EM_SETSEL, 0, -1);
    zw::test::key_press('C', Ctrl);
    zw::test::key_press('X', Ctrl);
    EXPECT_EQ(text_of(p), "secret");
    HWND r = make("Edit", "fixe", WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 10, 70, 100, 20, 102);
    focus(r);
    SendMessage(r, EM_SETSEL, 0, -1);
    zw::test::key_press('X', Ctrl);
    zw::test::key_press('V', Ctrl);
    EXPECT_EQ(text_of(r), "fixe");
    // The clipboard still holds what was cut from the first edit, which shows that neither the
    // password edit nor the read-only one replaced it.
    OpenClipboard(host);
    HGLOBAL block = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(block);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "Dupont ");
    // The block belongs to the clipboard, so it is unlocked but not freed.
    GlobalUnlock(block);
    CloseClipboard();
}

TEST_F(Edit, UndoRestoresAndRedoesAndSetTextForgetsIt) {
    HWND e = edit(ES_AUTOHSCROLL, "abc");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    focus(e);
    zw::test::key_press(VK_END);
    zw::test::type_text("def");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    zw::test::key_press('Z', Ctrl);
    EXPECT_EQ(text_of(e), "abc");
    // The undo is itself a step that can be undone, so a second one brings "def" back.
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(text_of(e), "abcdef");
    // TRUE asks for a replacement that can be undone. WM_UNDO then takes away just the "!".
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("!"));
    SendMessage(e, WM_UNDO, 0, 0);
    EXPECT_EQ(text_of(e), "abcdef");
    // Setting the text drops the undo step and also resets the modified flag, which the typing had
    // set.
    SetWindowText(e, "new");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    SendMessage(e, EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(Edit, SetTextNotifiesOnlyASingleLineEdit) {
    HWND single = edit();
    HWND multi = make("Edit", "", WS_BORDER | ES_MULTILINE, 10, 40, 100, 60, 101);
    clear_notes();
    SetWindowText(single, "a");
    SetWindowText(multi, "b");
    EXPECT_EQ(codes(kId), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(codes(101).empty());
}

TEST_F(Edit, FocusNotificationsAndCaret) {
    HWND a = edit();
    HWND b = make("Edit", "", WS_BORDER, 10, 40, 100, 20, 101);
    clear_notes();
    focus(a);
    focus(b);
    // Moving on to b sends a its EN_KILLFOCUS, and the caret goes with the focus.
    EXPECT_EQ(codes(kId), (std::vector<int>{EN_SETFOCUS, EN_KILLFOCUS}));
    EXPECT_EQ(codes(101), (std::vector<int>{EN_SETFOCUS}));
    EXPECT_EQ(zw::test::caret().hwnd, b);
    EXPECT_EQ(zw::test::caret().size.cy, 10);
}

TEST_F(Edit, MultiLineLinesAndTheirMessages) {
    // 96 pixels of client less the margins: 15 cells a line when wrapping.
    HWND e = make("Edit", "premier mot\r\ndeux\r\n\r\nun texte qui passe la largeur", WS_BORDER | ES_MULTILINE,
                  10, 10, 100, 80, kId);
    ASSERT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 6);
    // Indexes count the CR LF pairs: "premier mot" has 11 characters, so the next line starts at
    // 11 + 2 = 13. A wrapped line has no such pair, but its trailing blank counts, so "un texte
    // qui " starts at 21 and the next line at 21 + 13 = 34.
    struct Line {
        int index;
        const char* text;
    } lines[] = {{0, "premier mot"}, {13, "deux"}, {19, ""}, {21, "un texte qui "}, {34, "passe la "},
                 {43, "largeur"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, i, 0), lines[i].index) << i;
        // EM_LINELENGTH takes a character position, not a line number, so the line's start index
        // is passed.
        EXPECT_EQ(SendMessage(e, EM_LINELENGTH, lines[i].index, 0),
                  static_cast<LRESULT>(std::strlen(lines[i].text)));
        EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, lines[i].index, 0), i);
        // EM_GETLINE reads the room available from the buffer's first word and adds no terminator,
        // so the text is built from the returned count.
        char buffer[40] = {};
        *reinterpret_cast<WORD*>(buffer) = sizeof buffer - 1;
        LRESULT n = SendMessage(e, EM_GETLINE, i, reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), lines[i].text);
    }
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 6, 0), -1);
    // Position 15 is inside "deux". Passing -1 to the next two messages asks about the line
    // holding the caret, which starts at 13 and has index 1.
    SendMessage(e, EM_SETSEL, 15, 15);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 13);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    // A single-line edit is one line whatever it holds.
    HWND s = edit(ES_AUTOHSCROLL, "x");
    EXPECT_EQ(SendMessage(s, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(s, EM_LINELENGTH, 0, 0), 1);
}

TEST_F(Edit, MultiLineScrollsToTheCaretAndWithItsBar) {
    HWND e = make("Edit", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 100, 44, kId);
    focus(e);
    for (int i = 0; i < 8; ++i) {
        zw::test::type_text("ligne");
        zw::test::key_press(VK_RETURN);
    }
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 9);
    // 40 pixels show four lines: the caret's line 8 is the last shown.
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nPos, 5);
    EXPECT_EQ(si.nPage, 4u);
    clear_notes();
    // A click on the bar's up arrow scrolls one line and tells the parent.
    RECT wr;
    GetWindowRect(e, &wr);
    zw::test::click(wr.right - 4, wr.top + 5);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    EXPECT_EQ(codes(kId), (std::vector<int>{EN_VSCROLL}));
    EXPECT_EQ(HIWORD(SendMessage(e, EM_SCROLL, SB_PAGEUP, 0)), TRUE);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

} // namespace
