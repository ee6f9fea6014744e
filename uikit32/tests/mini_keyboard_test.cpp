// The mini keyboard driven through its controls: opened and closed by the
// fields' gestures, placed by the field, captions from the layout, keys
// reaching the field, the clipboard buttons, the conversion row, sizing,
// moving by the background, its size kept across openings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control_sizes.h"
#include "library_fixture.h"
#include "library_state.h"
#include "mini_keyboard.h"
#include "recorder.h"
#include "saisie_window.h"
#include "user_locale_facts.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/locale_table.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// A bare name: the profile functions look for it in the Windows folder, which is where
// SizeFilePath() points.
constexpr char kSizeFile[] = "ZMiniKB.ini";

// In screen coordinates, as the simulated mouse expects them.
POINT CentreOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string TextOf(HWND w) {
    char text[256] = {};
    GetWindowText(w, text, sizeof text);
    return text;
}

struct Logged {
    UINT message;
    WPARAM wp;
    LPARAM lp;
};
// Shared by the tests of this process, so SetUp empties it.
std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}
// The field's own procedure, saved when the test replaces it. LoggingFieldProc passes each message
// on to it, so the field behaves as usual while it is watched.
WNDPROC field_proc;
LRESULT LoggingFieldProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) Log().push_back({m, wp, lp});
    return CallWindowProc(field_proc, w, m, wp, lp);
}

class MiniKeyboardTest : public LibraryTest {
  protected:
    // Starts without a stored size, on the French layout, with the focus in `field`. The keyboard
    // itself is not open yet.
    void SetUp() override {
        LibraryTest::SetUp();
        zw::gdi::use_test_font(true);
        zw::test::use_test_clock();
        zw::test::set_keyboard_layout("fr");
        DeleteFile(SizeFilePath().c_str());
        // A null key removes the whole section, so no size from an earlier test can reach the
        // first opening.
        WritePrivateProfileString("Taille", nullptr, nullptr, kSizeFile);
        dialog = MakeDialog(1, 400, 200);
        MoveWindow(dialog, 0, 0, 400, 200, TRUE);
        field = MakeChild(dialog, "SAISIE", 10, 20, 20, 120, 22, WS_VISIBLE | WS_TABSTOP);
        other = MakeChild(dialog, "SAISIE", 11, 20, 60, 120, 22, WS_VISIBLE | WS_TABSTOP);
        SetFocus(field);
        Log().clear();
    }
    void TearDown() override {
        // Closes first: closing writes the size, so removing the section before it would leave a
        // size behind for the next test.
        OpenMiniKB(HWND{}, FALSE);
        WritePrivateProfileString("Taille", nullptr, nullptr, kSizeFile);
        zw::test::set_keyboard_layout("us");
        // The conversion test changes the locale. The number services are reset after it is put
        // back, so that they don't keep the euro-zone facts.
        zw::set_user_locale(LCID{0});
        ResetNumberServices();
        ResetFieldNumbers();
        zw::gdi::use_test_font(false);
        LibraryTest::TearDown();
    }
    static std::string SizeFilePath() {
        char folder[260] = {};
        GetWindowsDirectory(folder, sizeof folder);
        return std::string(folder) + "\\" + kSizeFile;
    }
    // Read afresh at each call, because the window is a new one at each opening.
    HWND Keyboard() { return MiniKeyboardWindow; }
    HWND Key(int id) { return GetDlgItem(Keyboard(), id); }
    // Goes through the mouse and not a message to the button, so it also checks that the click
    // leaves the focus in the field.
    void ClickKey(int id) {
        POINT p = CentreOf(Key(id));
        zw::test::click(p.x, p.y);
    }
    // The double click is a toggle: the keyboard must be closed before this is called, or it
    // closes instead. The test therefore closes it with OpenMiniKB(HWND{}, FALSE) between two
    // openings.
    void Open(HWND target) {
        POINT p = CentreOf(target);
        zw::test::double_click(p.x, p.y);
        ASSERT_TRUE(Keyboard());
    }
    SIZE KeyboardSize() {
        RECT r{};
        GetWindowRect(Keyboard(), &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    HWND dialog{}, field{}, other{};
};

// Runs both gestures, each as an opening and a closing, on one field of each class.
TEST_F(MiniKeyboardTest, GesturesOfBothFieldClassesOpenAndCloseIt) {
    HWND edit = MakeChild(dialog, "ZC_EDIT", 12, 200, 20, 120, 22, WS_VISIBLE | WS_BORDER);
    for (HWND target : {field, edit}) {
        SCOPED_TRACE(target == field ? "SAISIE" : "ZC_EDIT");
        POINT p = CentreOf(target);
        zw::test::double_click(p.x, p.y);
        ASSERT_TRUE(Keyboard());
        EXPECT_EQ(MiniKeyboardField, target);
        RECT f{}, k{};
        GetWindowRect(target, &f);
        GetWindowRect(Keyboard(), &k);
        EXPECT_EQ(k.left, f.left) << "at the field's bottom-left";
        EXPECT_EQ(k.top, f.bottom);
        EXPECT_TRUE(GetWindowLong(Keyboard(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(GetFocus(), target) << "the focus stays in the field";
        zw::test::double_click(p.x, p.y);
        EXPECT_FALSE(Keyboard());

        // A right click with the left button held toggles it too.
        zw::test::mouse_down(p.x, p.y);
        zw::test::mouse_down(p.x, p.y, zw::test::Button::Right);
        zw::test::mouse_up(p.x, p.y, zw::test::Button::Right);
        zw::test::mouse_up(p.x, p.y);
        ASSERT_TRUE(Keyboard());
        zw::test::mouse_down(p.x, p.y);
        zw::test::mouse_down(p.x, p.y, zw::test::Button::Right);
        zw::test::mouse_up(p.x, p.y, zw::test::Button::Right);
        zw::test::mouse_up(p.x, p.y);
        EXPECT_FALSE(Keyboard());
        // OwnDialog is shared with the library's other dialogs, and closing has to release it or
        // the next one would be refused.
        EXPECT_FALSE(OwnDialog);
    }
}

TEST_F(MiniKeyboardTest, PlacedWithinTheScreenAndAboveAFieldNearTheBottom) {
    // On the 1024 by 768 screen this leaves no room to the right of the field or below it. The
    // keyboard is pushed left until it touches the screen's edge and goes above the field, so that
    // it doesn't cover the text.
    MoveWindow(dialog, 900, 700, 120, 60, TRUE);
    MoveWindow(field, 0, 20, 120, 22, TRUE);
    Open(field);
    RECT f{}, k{};
    GetWindowRect(field, &f);
    GetWindowRect(Keyboard(), &k);
    EXPECT_EQ(k.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(k.bottom, f.top) << "above the field";
}

TEST_F(MiniKeyboardTest, CaptionsFollowTheLayoutShiftAndAltGr) {
    struct Case {
        const char* layout;
        // A key's identifier is 100 plus its scan code, so 116 is the key with scan code 16: A on
        // the French layout, Q on the US one.
        int key;
        const char* shifted;
        const char* plain;
        // Null means not checked; an empty string means that the caption must be empty.
        const char* altgr;
    } cases[] = {
        // AltGr only where the layout has a character for it.
        {"fr", 102, "1", "&&", nullptr}, {"fr", 103, "2", "\xE9", "~"},
        {"fr", 105, "4", "'", "{"},      {"fr", 116, "A", "a", ""},
        {"fr", 144, "W", "w", ""},       {"fr", 113, "+", "=", "}"},
        {"us", 102, "!", "1", nullptr},  {"us", 116, "Q", "q", nullptr},
        {"us", 143, "|", "\\", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.key));
        zw::test::set_keyboard_layout(c.layout);
        Open(field);
        EXPECT_EQ(SendMessage(Key(300), BM_GETCHECK, 0, 0), 1) << "Shift at opening";
        EXPECT_EQ(TextOf(Key(c.key)), c.shifted);
        ClickKey(300);
        EXPECT_EQ(TextOf(Key(c.key)), c.plain);
        ClickKey(301);
        if (c.altgr) EXPECT_EQ(TextOf(Key(c.key)), c.altgr);
        // Checking Shift has to clear AltGr, which the click before had set.
        ClickKey(300); // Shift and AltGr exclude each other
        EXPECT_EQ(SendMessage(Key(301), BM_GETCHECK, 0, 0), 0);
        EXPECT_EQ(TextOf(Key(c.key)), c.shifted);
        EXPECT_EQ(TextOf(Key(401)).size(), 3u) << "the layout's name of Insert, cut";
        // Closes the keyboard so that the next case opens it again, under its own layout.
        OpenMiniKB(HWND{}, FALSE);
    }
}

TEST_F(MiniKeyboardTest, KeysReachTheFieldAsTheKeyboardWouldSendThem) {
    field_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingFieldProc)));
    Open(field);
    // Drops what the double click and the opening may have logged, so the indexes below start at
    // the key.
    Log().clear();
    ClickKey(116); // scan code 16: A on the French layout, Shift checked
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(Log()[0].wp, WPARAM('A'));
    // Repeat count 1 in the low word and scan code 0x10, that is 16, in bits 16 to 23.
    EXPECT_EQ(Log()[0].lp, LPARAM(0x00100001));
    EXPECT_EQ(Log()[1].message, UINT(WM_CHAR));
    EXPECT_EQ(Log()[1].wp, WPARAM('A'));
    EXPECT_EQ(Log()[2].message, UINT(WM_KEYUP));
    // The same value with bit 31 set, which marks a key going up.
    EXPECT_EQ(static_cast<DWORD>(Log()[2].lp), 0x80100001u);
    ASSERT_TRUE(Keyboard()) << "a key leaves the keyboard open";
    // Unchecks Shift, so the following keys give small letters.
    ClickKey(300);
    // Scan codes 17, 18, 57 and 3 give z, e, a space and the accented e. With the A from before
    // the field holds five characters, and the backspace takes the last one away: "Aze ".
    for (int key : {117, 118, 157, 103}) ClickKey(key);
    ClickKey(308); // backspace
    zw::test::pump();
    EXPECT_EQ(TextOf(field), "Aze ");
    EXPECT_EQ(GetFocus(), field);

    // Enter asks the field's dialog for the next control.
    RecordMessages(dialog);
    Records().clear();
    ClickKey(1);
    zw::test::pump();
    ASSERT_EQ(RecordsOf(WM_NEXTDLGCTL).size(), 1u);
    // Zero asks for the next control and not the previous one.
    EXPECT_EQ(RecordsOf(WM_NEXTDLGCTL)[0].wp, 0u);
}

TEST_F(MiniKeyboardTest, CopyCutAndPaste) {
    SetWindowText(field, "Dupont");
    Open(field); // the double click selected the whole text
    // 410 copies, 412 cuts and 413 pastes. Cutting relies on the selection still being there after
    // the copy.
    ClickKey(410);
    zw::test::pump();
    std::string clip;
    if (OpenClipboard(field)) {
        if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
            // The text is copied into the string while the block is locked. The block belongs to
            // the clipboard, so it is unlocked but not freed.
            clip = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
    }
    EXPECT_EQ(clip, "Dupont");
    ClickKey(412);
    zw::test::pump();
    EXPECT_EQ(TextOf(field), "");
    ClickKey(413);
    // The second paste lands after the first one and doesn't replace it, as the caret stays behind
    // the pasted text.
    ClickKey(413);
    zw::test::pump();
    EXPECT_EQ(TextOf(field), "DupontDupont");
}

TEST_F(MiniKeyboardTest, ConversionRowOnlyForAmountsInTheEuroZone) {
    ASSERT_TRUE(zw::set_user_locale("FRA"));
    // Both resets come after the locale change and before the fields are made, so that the fields
    // work with the French euro-zone facts.
    ResetNumberServices();
    ResetFieldNumbers();
    // The two styles differ in the bit 0x080 alone. With it set the field counts as a coefficient
    // and gets no conversion row.
    HWND amount = MakeChild(dialog, "SAISIE", 13, 200, 20, 120, 22, WS_VISIBLE | 0x007);
    HWND coefficient = MakeChild(dialog, "SAISIE", 14, 200, 60, 120, 22, WS_VISIBLE | 0x087);
    for (HWND w : {field, coefficient}) {
        Open(w);
        EXPECT_FALSE(Key(416));
        EXPECT_FALSE(Key(415));
        EXPECT_TRUE(Key(102));
        OpenMiniKB(HWND{}, FALSE);
    }

    SetWindowText(amount, "100,00");
    Open(amount);
    ASSERT_TRUE(Key(416));
    // "\x80" is the euro sign in the Windows Western code page.
    EXPECT_EQ(TextOf(Key(416)), "F=>\x80");
    EXPECT_EQ(TextOf(Key(417)), "\x80=>F");
    EXPECT_EQ(TextOf(Key(415)), "100,00");
    ClickKey(416);
    // At the fixed rate of 6.55957 francs to the euro, 100 / 6.55957 = 15.2449, shown as 15,24.
    // The result stays in the keyboard until 418 puts it into the field.
    EXPECT_EQ(TextOf(Key(415)), "15,24");
    ClickKey(418);
    EXPECT_EQ(TextOf(amount), "15,24");
    // Brings back the amount from before the conversion, in the field and in the keyboard.
    ClickKey(414);
    EXPECT_EQ(TextOf(amount), "100,00");
    EXPECT_EQ(TextOf(Key(415)), "100,00");
    // Changed behind the open keyboard, which still shows 100,00. The conversion reads the field:
    // 15.24 * 6.55957 = 99.9678, so 99,97. The franc amount does not come back exactly, because
    // the euro value had been rounded.
    SetWindowText(amount, "15,24");
    ClickKey(417);
    EXPECT_EQ(TextOf(Key(415)), "99,97");
    OpenMiniKB(HWND{}, FALSE);

    SetWindowText(amount, "0,05");
    Open(amount);
    ClickKey(416);
    // 0.05 / 6.55957 = 0.0076, rounded to the nearest cent and not cut to 0,00.
    EXPECT_EQ(TextOf(Key(415)), "0,01");
}

TEST_F(MiniKeyboardTest, BorderDragsKeepTheFirstProportions) {
    Open(field);
    SIZE first = KeyboardSize();
    // Both frames of each direction. They are taken off before scaling and added again after it,
    // so the border's thickness doesn't grow with the keyboard.
    int fx = 2 * GetSystemMetrics(SM_CXFRAME), fy = 2 * GetSystemMetrics(SM_CYFRAME);
    RECT k{};
    GetWindowRect(Keyboard(), &k);
    // The right edge dragged 130 pixels out, then the bottom edge up.
    int mid = (k.top + k.bottom) / 2;
    // Grabs the last pixel inside the right edge, so 130 pixels of movement end at right + 129.
    zw::test::drag(k.right - 1, mid, k.right + 129, mid);
    SIZE wider = KeyboardSize();
    EXPECT_EQ(wider.cx, first.cx + 130);
    // Multiplies before dividing, as the order matters for whole numbers. The proportions come
    // from the first size and not the current one, so rounding doesn't add up over several drags.
    EXPECT_EQ(wider.cy, (wider.cx - fx) * first.cy / first.cx + fy);
    GetWindowRect(Keyboard(), &k);
    int centre = (k.left + k.right) / 2;
    zw::test::drag(centre, k.bottom - 1, centre, k.bottom - 41);
    SIZE lower = KeyboardSize();
    EXPECT_EQ(lower.cy, wider.cy - 40);
    // Dragging the bottom edge makes the height lead and the width follow, with the same rule
    // turned round.
    EXPECT_EQ(lower.cx, (lower.cy - fy) * first.cx / first.cy + fx);
}

TEST_F(MiniKeyboardTest, MovedByItsBackgroundWithAnOutline) {
    Open(field);
    RECT k{};
    GetWindowRect(Keyboard(), &k);
    POINT grip{k.left + 8, k.top + 8}; // background left of the copy button
    // The background must be client area. As a caption, it would let Windows move the window
    // itself and the outline below would not be drawn.
    ASSERT_EQ(SendMessage(Keyboard(), WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCLIENT);
    // The bands along the edges size it, the corners are no corners.
    EXPECT_EQ(SendMessage(Keyboard(), WM_NCHITTEST, 0, MAKELPARAM(k.left, k.top + 20)), HTLEFT);
    EXPECT_EQ(SendMessage(Keyboard(), WM_NCHITTEST, 0, MAKELPARAM(k.right - 1, k.top + 20)),
              HTRIGHT);
    // At a corner the top or bottom band wins over the side one, so a drag there changes the
    // height and the width follows.
    EXPECT_EQ(SendMessage(Keyboard(), WM_NCHITTEST, 0, MAKELPARAM(k.left, k.top)), HTTOP);
    EXPECT_EQ(SendMessage(Keyboard(), WM_NCHITTEST, 0, MAKELPARAM(k.right - 1, k.bottom - 1)),
              HTBOTTOM);
    zw::test::mouse_down(grip.x, grip.y);
    // With the capture, the moves still arrive once the mouse has left the keyboard.
    EXPECT_EQ(zw::test::capture(), Keyboard());
    zw::test::mouse_move(grip.x + 100, grip.y + 150);
    // The outline stands where the keyboard will go, the keyboard stays.
    RECT still{};
    GetWindowRect(Keyboard(), &still);
    EXPECT_EQ(still.left, k.left);
    // A point on the top edge of the future position, 40 pixels from its left corner. It is read
    // before the button is released, while the outline is still on the screen.
    int outline_x = k.left + 100 + 40, outline_y = k.top + 150;
    COLORREF on_outline = zw::test::screen_pixel(outline_x, outline_y);
    zw::test::mouse_up(grip.x + 100, grip.y + 150);
    EXPECT_NE(on_outline, zw::test::screen_pixel(outline_x, outline_y));
    RECT moved{};
    GetWindowRect(Keyboard(), &moved);
    EXPECT_EQ(moved.left, k.left + 100);
    EXPECT_EQ(moved.top, k.top + 150);
    EXPECT_EQ(moved.right - moved.left, k.right - k.left);
    // Released with the button, or the other windows would get no more clicks.
    EXPECT_FALSE(zw::test::capture());
}

TEST_F(MiniKeyboardTest, SizeKeptForTheNextOpening) {
    Open(field);
    SIZE first = KeyboardSize();
    // The size is written when the keyboard closes.
    OpenMiniKB(HWND{}, FALSE);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Taille", "Largeur", 0, kSizeFile)), first.cx);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Taille", "Hauteur", 0, kSizeFile)), first.cy);

    int fx = 2 * GetSystemMetrics(SM_CXFRAME), fy = 2 * GetSystemMetrics(SM_CYFRAME);
    // A height that keeps the proportions, computed with the same rule as for the border drags.
    int cx = first.cx + 100, cy = (cx - fx) * first.cy / first.cx + fy;
    WritePrivateProfileString("Taille", "Largeur", std::to_string(cx).c_str(), kSizeFile);
    WritePrivateProfileString("Taille", "Hauteur", std::to_string(cy).c_str(), kSizeFile);
    Open(field);
    EXPECT_EQ(KeyboardSize().cx, cx);
    EXPECT_EQ(KeyboardSize().cy, cy);
    OpenMiniKB(HWND{}, FALSE);

    // A size below 1 keeps the template's.
    WritePrivateProfileString("Taille", "Hauteur", "0", kSizeFile);
    // "Largeur" still holds the larger width from the last closing. One bad value is enough to
    // drop both, so the keyboard never opens with mixed proportions.
    Open(field);
    EXPECT_EQ(KeyboardSize().cx, first.cx);
    EXPECT_EQ(KeyboardSize().cy, first.cy);
}

TEST_F(MiniKeyboardTest, ClosedWhenTheFieldLosesTheFocusAndRefusedBesideAnotherOwnDialog) {
    Open(field);
    // Moving the focus to a second field closes the keyboard without any gesture.
    SetFocus(other);
    EXPECT_FALSE(Keyboard());
    EXPECT_FALSE(OwnDialog);

    HWND chooser = MakeDialog(0, 50, 50);
    // Stands for another dialog of the library being open. The call must fail and leave the
    // keyboard closed.
    OwnDialog = chooser;
    EXPECT_FALSE(OpenMiniKB(field, TRUE));
    EXPECT_FALSE(Keyboard());
    // A global, so it is cleared here; left set, it would block the keyboard in later tests.
    OwnDialog = HWND{};
}

// Two pictures for each layout, one with Shift checked as at opening and one with AltGr.
TEST_F(MiniKeyboardTest, Pictures) {
    for (const char* layout : {"fr", "us"}) {
        zw::test::set_keyboard_layout(layout);
        Open(field);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(
            Keyboard(), ExpectedPath(std::string("mini_keyboard_") + layout + ".png")));
        ClickKey(301);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(
            Keyboard(), ExpectedPath(std::string("mini_keyboard_") + layout + "_altgr.png")));
        // The next turn's double click has to open the keyboard, not close it, and the new layout
        // is to be there at the opening.
        OpenMiniKB(HWND{}, FALSE);
    }
}

} // namespace
} // namespace uikit32::test
