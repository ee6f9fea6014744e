// The SAISIE edit field driven as a person drives it: clicks, keys and
// typed text under the suite's locales and keyboard layouts, with its
// notifications, beeps, caret, selection and clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control_sizes.h"
#include "field_model.h"
#include "library_fixture.h"
#include "mini_keyboard.h"
#include "saisie_window.h"
#include "uikit32/uikit32.h"
#include "user_locale_facts.h"
#include "win/clipboard.h"
#include "win/edit.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/locale_table.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace uikit32::test {
namespace {

// Drives edit fields through simulated clicks and keys and compares what the user and the parent
// window would notice. The fixture creates a parent whose procedure turns each notification into a
// word in this list, and Field creates the control under test inside it. Results are read from the
// window text, the field's window words, EM_GETSEL and the recorded user interface calls. The list
// and those records pile up during a test, so a test clears them before the step it wants to
// measure. The locale is set before a field is created, and each change of locale is followed by
// ResetNumberServices.
std::vector<std::string> events; // what the parent was told, in order

LRESULT RecordingParent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
        switch (HIWORD(wp)) {
        case EN_SETFOCUS:
            events.push_back("setfocus");
            break;
        case EN_KILLFOCUS:
            events.push_back("killfocus");
            break;
        case EN_UPDATE:
            events.push_back("update");
            break;
        case EN_CHANGE:
            events.push_back("change");
            break;
        default:
            // An unexpected notification still enters the list, so a comparison with the wanted
            // order fails instead of missing it.
            events.push_back("code " + std::to_string(HIWORD(wp)));
        }
        return 0;
    }
    if (m == WM_NEXTDLGCTL) {
        // A nonzero wParam asks for the previous control. The request is only noted and the focus
        // stays, so a test can send several such keys to the same field.
        events.push_back(wp ? "previous" : "next");
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

class SaisieTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        UseLocale("FRA", "fr");
        // The class lives as long as the process, and registering the same name again would fail,
        // so this runs for the first test only.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = RecordingParent;
            wc.hInstance = GetModuleHandle(nullptr);
            wc.lpszClassName = "FieldTestParent";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowEx(0, "FieldTestParent", "Fields", WS_POPUP | WS_VISIBLE, 40, 40, 300,
                                200, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        events.clear();
        zw::ui::clear();
    }
    void TearDown() override {
        // The windows go while the library is still attached, before the base class takes it down.
        DestroyWindow(parent);
        zw::set_user_locale(LCID{0});
        ResetNumberServices();
        LibraryTest::TearDown();
    }
    // A failed assertion here leaves only this helper; the calling test runs on.
    static void UseLocale(const char* abbreviation, const char* layout) {
        ASSERT_TRUE(zw::set_user_locale(abbreviation));
        zw::test::set_keyboard_layout(layout);
        ResetNumberServices();
    }
    // The type is combined with the window style, so its bits choose the kind of field: 0x41 gives
    // a date and 0x400 a mask, for example.
    HWND Field(unsigned type, const char* text = "", int y = 10, int id = 101) {
        return CreateWindowEx(0, "Saisie", text, WS_CHILD | WS_VISIBLE | type, 10, y, 200, 22,
                              parent, HMENU(static_cast<std::uint32_t>(id)),
                              GetModuleHandle(nullptr), nullptr);
    }
    static std::string Text(HWND w) {
        char buf[2048] = {};
        GetWindowText(w, buf, sizeof buf);
        return buf;
    }
    static void ClickAt(HWND w, int x) {
        // Fields are 22 pixels high, so 11 is the middle. The simulated mouse works in screen
        // coordinates, hence the conversion.
        POINT p{x, 11};
        ClientToScreen(w, &p);
        zw::test::click(p.x, p.y);
    }
    // Counts the beeps since the last zw::ui::clear, not since the last key.
    static int Beeps() {
        int n = 0;
        for (const auto& r : zw::ui::records())
            if (r.name == "MessageBeep") ++n;
        return n;
    }
    static int Caret(HWND w) { return GetWindowWord(w, saisie_bytes::kCaret); }
    static void PutOnClipboard(HWND owner, const std::string& text) {
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
        GlobalUnlock(data);
        OpenClipboard(owner);
        EmptyClipboard();
        // From here the clipboard owns the block, so it is not freed here.
        SetClipboardData(CF_TEXT, data);
        CloseClipboard();
    }
    static std::string ClipboardText(HWND owner) {
        std::string text = "(none)";
        if (!OpenClipboard(owner)) return text;
        if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
            // The block belongs to the clipboard, so its text is copied before the clipboard is
            // closed. "(none)" tells a missing text from an empty one.
            text = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
    HWND parent{};
};

TEST_F(SaisieTest, CreationFromTheTemplateText) {
    // The limit counts the terminating null. "abc" gives 3 + 1 = 4, and "~abcde" gives 5 + 1 = 6,
    // because the tilde only turns the frame off and is not shown. Empty text gives 1024. A date
    // has 9 or 11, for 8 or 10 characters, and the byte 0xB5 turns its date check off. In a mask
    // each "9" or "X" is shown as an underscore, and the 11 characters make a limit of 12.
    struct Case {
        unsigned type;
        const char* text;
        int limit;
        int frame;
        int no_date_check;
        const char* shown;
    } cases[] = {
        {0, "~abcde", 6, 0, 0, "abcde"},
        {0, "", 1024, 1, 0, ""},
        {0, "abc", 4, 1, 0, "abc"},
        {0x41, "", 9, 1, 0, ""},
        {0x41, "\xB5", 9, 1, 1, ""},
        {0x241, "x", 11, 1, 0, "x"},
        {0x400, "(999) XX-99", 12, 1, 0, "(___) __-__"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND f = Field(c.type, c.text);
        ASSERT_TRUE(f);
        EXPECT_EQ(GetWindowWord(f, saisie_bytes::kLimit), c.limit);
        EXPECT_EQ(GetWindowWord(f, saisie_bytes::kFrame), c.frame);
        EXPECT_EQ(GetWindowWord(f, saisie_bytes::kNoDateCheck), c.no_date_check);
        EXPECT_EQ(Text(f), c.shown);
        EXPECT_EQ(static_cast<COLORREF>(GetWindowLong(f, saisie_bytes::kFocusColour)), 0xC0FFFFu);
        DestroyWindow(f);
    }
    HWND masked = Field(0x400, "(999) XX-99");
    char mask[32] = {};
    GetSaisieStringMask(masked, mask, sizeof mask);
    EXPECT_STREQ(mask, "(999) XX-99");
    // The answer is the length of the new mask, 5 for "99/99", and 0 when the mask is empty or the
    // field takes none.
    EXPECT_EQ(SetSaisieStringMask(masked, "99/99"), 5);
    GetSaisieStringMask(masked, mask, sizeof mask);
    EXPECT_STREQ(mask, "99/99");
    EXPECT_EQ(SetSaisieStringMask(masked, ""), 0);
    std::memset(mask, 0, sizeof mask);
    GetSaisieStringMask(masked, mask, sizeof mask);
    EXPECT_STREQ(mask, "") << "an empty mask leaves the field without one";
    EXPECT_EQ(SetSaisieStringMask(Field(0, "", 40, 102), "99"), 0) << "only mask fields";
}

TEST_F(SaisieTest, TypingNotifiesInOrder) {
    HWND f = Field(0);
    ClickAt(f, 5);
    EXPECT_EQ(zw::test::focus(), f);
    zw::test::type_text("Dupont");
    EXPECT_EQ(Text(f), "Dupont");
    EXPECT_EQ(Caret(f), 6);
    std::vector<std::string> want = {"setfocus"};
    // Each typed character sends an update and then a change, so six letters make twelve entries
    // after the one for the focus.
    for (int i = 0; i < 6; ++i) want.insert(want.end(), {"update", "change"});
    EXPECT_EQ(events, want);
    EXPECT_EQ(SendMessage(f, EM_GETMODIFY, 0, 0), 1);
    // EM_GETSEL answers the caret twice without a selection; EM_SETSEL does nothing.
    EXPECT_EQ(SendMessage(f, EM_GETSEL, 0, 0), MAKELONG(6, 6));
    SendMessage(f, EM_SETSEL, 0, 2);
    EXPECT_EQ(SendMessage(f, EM_GETSEL, 0, 0), MAKELONG(6, 6));

    events.clear();
    zw::test::key_press(VK_BACK);
    EXPECT_EQ(Text(f), "Dupon");
    zw::test::key_press(VK_HOME);
    zw::test::key_press(VK_DELETE);
    EXPECT_EQ(Text(f), "upon");
    // Backspace and Delete send only a change, with no update before it.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change"}));
    events.clear();
    zw::test::key_press(VK_TAB);
    EXPECT_EQ(events, (std::vector<std::string>{"next"}));
    events.clear();
    // In a single-line field the Up key asks for the previous control, just as Shift+Tab does.
    zw::test::key_press(VK_UP);
    zw::test::key_press(VK_TAB, zw::test::Shift);
    EXPECT_EQ(events, (std::vector<std::string>{"previous", "previous"}));
}

TEST_F(SaisieTest, CaretStepsAndOverwrite) {
    HWND f = Field(0, "abc");
    ClickAt(f, 5);
    EXPECT_EQ(Caret(f), 0) << "a click into an unfocused field puts the caret at 0";
    zw::test::key_press(VK_LEFT);
    EXPECT_EQ(Caret(f), 2) << "left from 0 to the last character";
    zw::test::key_press(VK_RIGHT);
    // From 2 the first Right reaches 3, behind the last character, and the second wraps round to
    // 0.
    zw::test::key_press(VK_RIGHT);
    EXPECT_EQ(Caret(f), 0) << "right from the end to 0";
    zw::test::type_text("X");
    EXPECT_EQ(Text(f), "Xbc") << "overwrite after focus gain";
    // Switches from overwriting to inserting. The caret stands at 1 after the X, so the Y goes in
    // there and "bc" moves along.
    zw::test::key_press(VK_INSERT);
    zw::test::type_text("Y");
    EXPECT_EQ(Text(f), "XYbc");
    zw::test::caret();
    EXPECT_EQ(zw::test::caret().hwnd, f);
    EXPECT_EQ(zw::test::caret().size.cx, 2) << "insert mode: a thin caret";
}

TEST_F(SaisieTest, SelectionClipboardAndPassword) {
    HWND f = Field(0, "Jean Dupont");
    ClickAt(f, 5);
    zw::test::key_press(VK_END, zw::test::Shift);
    EXPECT_EQ(SendMessage(f, EM_GETSEL, 0, 0), MAKELONG(0, 11));
    zw::test::key_press('C', zw::test::Ctrl);
    EXPECT_EQ(ClipboardText(f), "Jean Dupont");

    // The clipboard still holds the name copied above, so any text that got out of this field by
    // copy or cut would replace it.
    HWND password = Field(0x20, "secret", 40, 102);
    ClickAt(password, 5);
    zw::test::key_press(VK_END, zw::test::Shift);
    zw::test::key_press('C', zw::test::Ctrl);
    zw::test::key_press('X', zw::test::Ctrl);
    EXPECT_EQ(ClipboardText(f), "Jean Dupont") << "nothing leaves a password field";

    // A long paste stops at the field's limit.
    HWND big = Field(0, "", 70, 103);
    // The field was created without text, so its limit is 1024 and 1023 characters fit beside the
    // null. The whole paste sends a single change.
    PutOnClipboard(big, std::string(5000, 'x'));
    ClickAt(big, 5);
    events.clear();
    zw::test::key_press('V', zw::test::Ctrl);
    EXPECT_EQ(Text(big).size(), 1023u);
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
}

TEST_F(SaisieTest, AmountsFollowTheLocale) {
    struct Case {
        const char* locale;
        const char* layout;
        const char* typed;
        const char* after;
    } cases[] = {
        {"FRA", "fr", "5.5", "5,50"},
        {"ENU", "us", "5.5", "5.50"},
        {"ENC", "us", "12", "12.00"},
        {"JPN", "us", "7", "7"}, // the yen has no decimals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        UseLocale(c.locale, c.layout);
        HWND f = Field(7, "         ");
        HWND other = Field(0, "", 40, 102);
        ClickAt(f, 5);
        zw::test::type_text(c.typed);
        // The amount is completed when the field loses the focus, not while it is typed. "5.5"
        // typed with a point becomes "5,50" under the French locale.
        SetFocus(other);
        EXPECT_EQ(Text(f), c.after);
        DestroyWindow(f);
        DestroyWindow(other);
    }
}

TEST_F(SaisieTest, DatesCheckedAsTheyAreTyped) {
    HWND f = Field(0x41);
    ClickAt(f, 5);
    EXPECT_EQ(Text(f), "00/00/00") << "the empty pattern on focus";
    // No day begins with 4, so the first digit is refused at once.
    zw::test::type_text("4");
    EXPECT_EQ(Beeps(), 1);
    // The 31 is accepted and the 0 may begin a month, but the 4 would make 31 April. The field
    // beeps, clears the month and puts the caret back at its first digit, position 3, so "1299"
    // can follow directly. The count of 2 includes the earlier beep.
    zw::test::type_text("3104");
    EXPECT_EQ(Beeps(), 2) << "April has 30 days";
    EXPECT_EQ(Text(f), "31/00/00");
    EXPECT_EQ(Caret(f), 3);
    zw::test::type_text("1299");
    EXPECT_EQ(Text(f), "31/12/99");
    SetFocus(parent);
    EXPECT_EQ(Text(f), "31/12/99");

    UseLocale("ENU", "us");
    HWND us = Field(0x41, "", 40, 102);
    ClickAt(us, 5);
    // Drops the beeps of the French part, so the count below starts at zero.
    zw::ui::clear();
    zw::test::type_text("4");
    EXPECT_EQ(Beeps(), 0) << "month first: no check of the first digit";
}

TEST_F(SaisieTest, TypingUnderEachLocaleAndLayout) {
    // The same keys typed through either layout give the same text; dates
    // follow the locale's order, a cleared date its separator.
    struct Case {
        const char* locale;
        const char* layout;
        const char* date_typed;
        const char* cleared;
    } cases[] = {
        {"FRA", "fr", "311299", "00/00/00"}, {"FRA", "us", "311299", "00/00/00"},
        {"ENU", "us", "123199", "00/00/00"}, {"ENU", "fr", "123199", "00/00/00"},
        {"ENC", "us", "123199", "00/00/00"}, {"JPN", "us", "311299", "00/00/00"},
        {"DEU", "us", "311299", "00.00.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.layout);
        UseLocale(c.locale, c.layout);
        HWND text = Field(0, "", 10, 101);
        HWND date = Field(0x41, "", 40, 102);
        ClickAt(text, 5);
        zw::test::type_text("Jean-Marie 12 (3/4) d'Aix");
        EXPECT_EQ(Text(text), "Jean-Marie 12 (3/4) d'Aix");
        ClickAt(date, 5);
        // Cleared after the click, so only beeps caused by the typing are counted.
        zw::ui::clear();
        zw::test::type_text(c.date_typed);
        EXPECT_EQ(Beeps(), 0);
        const std::string typed = c.date_typed;
        // The slash is expected for every locale here, DEU included: the typed date keeps it,
        // while the cleared one below takes the locale's own separator.
        EXPECT_EQ(Text(date),
                  typed.substr(0, 2) + "/" + typed.substr(2, 2) + "/" + typed.substr(4));
        // Home and then Shift+End select the whole date. Deleting it brings back the empty pattern
        // instead of an empty text.
        zw::test::key_press(VK_HOME);
        zw::test::key_press(VK_END, zw::test::Shift);
        zw::test::key_press(VK_DELETE);
        EXPECT_EQ(Text(date), c.cleared);
        DestroyWindow(text);
        DestroyWindow(date);
    }
}

TEST_F(SaisieTest, MessagesOfTheMends) {
    HWND f = Field(0, "abcdef");
    ClickAt(f, 5);
    zw::test::key_press(VK_END);
    EXPECT_EQ(Caret(f), 6);
    SetWindowText(f, "ab");
    EXPECT_EQ(Caret(f), 2) << "the caret follows a shorter text";
    SendMessage(f, EM_LIMITTEXT, 100000, 0);
    EXPECT_EQ(GetWindowWord(f, saisie_bytes::kLimit), 8191) << "capped at the scratch";

    // Each setter answers the colour it replaces. A field without its own background or text
    // colour answers the system colour, and the second call gets back the 0x123456 set by the
    // first.
    EXPECT_EQ(SetSaisieBkColor(f, 0x123456), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(SetSaisieBkColor(f, 0xFFFFFF), 0x123456u);
    EXPECT_EQ(SetSaisieFocusColor(f, 0x00FF00), 0xC0FFFFu);
    EXPECT_EQ(SetSaisieTxtColor(f, 0x0000FF), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetSaisieTxtColor(f), 0x0000FFu);
    EXPECT_EQ(GetSaisieTxtColor(parent), 0u) << "the parent is no dialog class: its siblings";
    // Answers the mode that was set before: 0 at first, then the 1 just given.
    EXPECT_EQ(SetSaisieModeEuro(f, 1), 0);
    EXPECT_EQ(SetSaisieModeEuro(f, 0), 1);
}

TEST_F(SaisieTest, MaskAndTimeFieldsTakeDigitsAtTheirPlaces) {
    HWND f = Field(0x400, "(999) XX-99");
    ClickAt(f, 5);
    EXPECT_EQ(Caret(f), 1) << "the caret goes to the first input position";
    // The 1, 2 and 3 fill the three "9" places and the "a" between them is lost. The caret then
    // passes over ") ", takes "Bc" at the two "X" places, passes the hyphen and takes 45.
    zw::test::type_text("12a3Bc45");
    EXPECT_EQ(Text(f), "(123) Bc-45");
    EXPECT_EQ(Beeps(), 0) << "a letter at a digit position is dropped without a beep";

    // A paste walks the mask from the caret: letters never land on a "9".
    PutOnClipboard(f, "(9x7) 6");
    zw::test::key_press(VK_HOME);
    events.clear();
    zw::test::key_press('V', zw::test::Ctrl);
    EXPECT_EQ(Text(f), "(927) 6c-45");
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));

    HWND time = Field(0x51, "", 40, 102);
    ClickAt(time, 5);
    EXPECT_EQ(Text(time), "00:00");
    zw::test::type_text("1");
    zw::test::type_text("9");
    EXPECT_EQ(Text(time), "19:00");
    EXPECT_EQ(Caret(time), 3) << "the caret steps over the separator";
    // The 7 is accepted, as the tens are not checked alone. The 5 would make 75 minutes, so it is
    // refused with a beep and the caret returns to the tens, where the next 5 overwrites the 7.
    zw::test::type_text("75");
    EXPECT_EQ(Beeps(), 1) << "minutes of 60 and more";
    EXPECT_EQ(Text(time), "19:70");
    EXPECT_EQ(Caret(time), 3) << "back to the minutes' tens";
    zw::test::type_text("5");
    EXPECT_EQ(Text(time), "19:50");
}

TEST_F(SaisieTest, WordMovesAndMouseSelection) {
    // Time moves only as the test says, so the pause before the double click below does not depend
    // on the machine's speed.
    zw::test::use_test_clock();
    HWND f = Field(0, "Jean Pierre Dupont");
    ClickAt(f, 5);
    // The words start at 0, 5 and 12. Ctrl+Right stops at the start of a word and stays at 12, the
    // last one. Ctrl+Left stops at the space before a word, 11 and then 4, and stays at 4.
    struct Step {
        UINT key;
        int caret;
    } steps[] = {{VK_RIGHT, 5}, {VK_RIGHT, 12}, {VK_RIGHT, 12},
                 {VK_LEFT, 11}, {VK_LEFT, 4},   {VK_LEFT, 4}};
    for (const Step& s : steps) {
        zw::test::key_press(s.key, zw::test::Ctrl);
        EXPECT_EQ(Caret(f), s.caret) << (s.key == VK_LEFT ? "Ctrl+Left" : "Ctrl+Right");
    }

    // A drag inside the focused field selects from where it started.
    POINT a{30, 11}, b{90, 11};
    ClientToScreen(f, &a);
    ClientToScreen(f, &b);
    zw::test::drag(a.x, a.y, b.x, b.y);
    const auto sel = SendMessage(f, EM_GETSEL, 0, 0);
    // Which characters lie under the two points depends on the font, so the test checks only their
    // order and that the copied text matches the range.
    const int start = LOWORD(sel), end = HIWORD(sel);
    EXPECT_GT(start, 0);
    EXPECT_GT(end, start);
    EXPECT_EQ(Caret(f), end);
    EXPECT_EQ(zw::test::capture(), HWND{}) << "the button up releases the capture";
    // Ctrl+Insert copies, like Ctrl+C.
    zw::test::key_press(VK_INSERT, zw::test::Ctrl);
    EXPECT_EQ(ClipboardText(f), std::string("Jean Pierre Dupont").substr(start, end - start));

    zw::test::advance(2000); // not a double click with the drag's press
    zw::test::double_click(a.x, a.y);
    // 18 is the length of the whole text.
    EXPECT_EQ(SendMessage(f, EM_GETSEL, 0, 0), MAKELONG(0, 18)) << "a double click selects all";
}

TEST_F(SaisieTest, CutAndPasteByShiftKeys) {
    HWND f = Field(0, "Dupont");
    // Created with "Dupont", the field would hold only 6 characters, and the two pastes below need
    // 12.
    SendMessage(f, EM_LIMITTEXT, 40, 0);
    ClickAt(f, 5);
    zw::test::key_press(VK_END, zw::test::Shift);
    events.clear();
    zw::test::key_press(VK_DELETE, zw::test::Shift);
    EXPECT_EQ(Text(f), "");
    EXPECT_EQ(SendMessage(f, EM_GETMODIFY, 0, 0), 1);
    zw::test::key_press(VK_INSERT, zw::test::Shift);
    zw::test::key_press(VK_INSERT, zw::test::Shift);
    EXPECT_EQ(Text(f), "DupontDupont");
    EXPECT_EQ(Caret(f), 12);
    // One change for the cut and one for each paste.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change", "change"}));

    // Ctrl+X cuts without telling the parent.
    zw::test::key_press(VK_HOME, zw::test::Shift);
    events.clear();
    zw::test::key_press('X', zw::test::Ctrl);
    EXPECT_EQ(Text(f), "");
    EXPECT_EQ(ClipboardText(f), "DupontDupont");
    EXPECT_TRUE(events.empty());
}

TEST_F(SaisieTest, FocusLossClosesTheKeyboardServingTheField) {
    // Static because a member function of a local class cannot use the ordinary variables of the
    // function around it.
    static int closes = 0;
    struct Keyboard {
        static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_CLOSE) ++closes;
            return DefWindowProc(w, m, wp, lp);
        }
    };
    WNDCLASS wc{};
    wc.lpfnWndProc = Keyboard::Proc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "KeyboardStandIn";
    RegisterClass(&wc);
    HWND keyboard = CreateWindowEx(0, "KeyboardStandIn", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, GetModuleHandle(nullptr), nullptr);
    HWND served = Field(0, "abc"), other = Field(0, "", 40, 102);
    // The library keeps the keyboard's window and the field it serves in these two variables. A
    // field that loses the focus closes the keyboard only when it is the one being served.
    MiniKeyboardWindow = keyboard;
    MiniKeyboardField = other;
    SetFocus(served);
    SetFocus(other);
    EXPECT_EQ(closes, 0) << "the keyboard serves another field";
    MiniKeyboardField = served;
    // Here the other field loses the focus, which must not close the keyboard. The count of 1
    // below therefore comes from the served field alone.
    SetFocus(served);
    SetFocus(other);
    EXPECT_EQ(closes, 1);
    // Both variables outlive the test, so they are emptied to keep later focus changes from
    // reaching this keyboard.
    MiniKeyboardWindow = MiniKeyboardField = HWND{};
    DestroyWindow(keyboard);
}

TEST_F(SaisieTest, ExportsAreFoundByOrdinal) {
    struct Export {
        int ordinal;
        const char* name;
        const void* address;
    } exports[] = {
        {12, "SetSaisieFocusColor", (void*)&SetSaisieFocusColor},
        {13, "SetSaisieBkColor", (void*)&SetSaisieBkColor},
        {14, "SetSaisieTxtColor", (void*)&SetSaisieTxtColor},
        {15, "GetSaisieStringMask", (void*)&GetSaisieStringMask},
        {16, "SetSaisieStringMask", (void*)&SetSaisieStringMask},
        {23, "draw_SaisieBK", (void*)&draw_SaisieBK},
        {24, "GetSaisieTxtColor", (void*)&GetSaisieTxtColor},
        {25, "SetSaisieModeEuro", (void*)&SetSaisieModeEuro},
    };
    for (const auto& e : exports) {
        // MAKEINTRESOURCE puts the ordinal where a name pointer is expected. Lookup by ordinal and
        // by name must both lead to the function this test is linked with, so a renumbered export
        // fails here.
        EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(e.ordinal)), e.address)
            << e.ordinal;
        EXPECT_EQ((void*)GetProcAddress(Library(), e.name), e.address) << e.name;
    }
    WNDCLASS wc{};
    // Window class names ignore case, so this is the class the other tests create as "Saisie". Its
    // window procedure is itself exported, as ordinal 10.
    ASSERT_TRUE(GetClassInfo(Library(), "SAISIE", &wc));
    EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(10)), (void*)wc.lpfnWndProc);
}

} // namespace
} // namespace uikit32::test
