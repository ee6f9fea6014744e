// Pictures of each control in its normal, focused, disabled and pressed
// states under the test font, compared with tests/expected/*.png
// (ZW_REGENERATE_EXPECTED=1 writes them afresh).
#include "control_test.h"

using namespace zw::testing;

namespace {

class Pictures : public ControlTest {
  protected:
    // The host takes its size before any control is made, so the whole picture has its final width
    // and height. SWP_NOMOVE and SWP_NOZORDER keep its place and order, which makes the zero
    // position arguments unused.
    void size_host(int w, int h) {
        SetWindowPos(host, HWND(), 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        zw::test::pump();
    }
    void disable(HWND h) { EnableWindow(h, FALSE); }
};

TEST_F(Pictures, PushButtons) {
    // Controls sit 66 pixels apart: 62 of width and 4 of gap, at x = 2, 68, 134 and 200. The host
    // is 4 * 66 + 4 = 268 wide, so the last one, ending at 262, still fits.
    size_host(4 * 66 + 4, 26);
    make("Button", "Normal", BS_PUSHBUTTON, 2, 2, 62, 22, 1);
    HWND focused = make("Button", "Focus", BS_DEFPUSHBUTTON, 68, 2, 62, 22, 2);
    disable(make("Button", "Gris\xE9", BS_PUSHBUTTON, 134, 2, 62, 22, 3));
    HWND pressed = make("Button", "Press\xE9", BS_PUSHBUTTON, 200, 2, 62, 22, 4);
    focus(focused);
    // BM_SETSTATE draws the button held down without a mouse press, so nothing takes the capture
    // or the focus away from the button given it above.
    SendMessage(pressed, BM_SETSTATE, TRUE, 0);
    expect_picture(host, "push_buttons");
}

TEST_F(Pictures, CheckBoxesAndRadioButtons) {
    size_host(4 * 66 + 4, 40);
    make("Button", "Case", BS_AUTOCHECKBOX, 2, 2, 62, 16, 1);
    HWND focused = make("Button", "Focus", BS_AUTOCHECKBOX, 68, 2, 62, 16, 2);
    SendMessage(focused, BM_SETCHECK, BST_CHECKED, 0);
    // A three-state box is needed here: BST_INDETERMINATE has no meaning for a plain check box.
    HWND grey = make("Button", "Gris\xE9", BS_AUTO3STATE, 134, 2, 62, 16, 3);
    SendMessage(grey, BM_SETCHECK, BST_INDETERMINATE, 0);
    disable(grey);
    SendMessage(make("Button", "Press\xE9", BS_AUTOCHECKBOX, 200, 2, 62, 16, 4), BM_SETSTATE, TRUE, 0);
    make("Button", "Radio", BS_AUTORADIOBUTTON | WS_GROUP, 2, 21, 62, 16, 5);
    SendMessage(make("Button", "Coch\xE9", BS_AUTORADIOBUTTON | BS_LEFTTEXT, 68, 21, 62, 16, 6), BM_SETCHECK,
                BST_CHECKED, 0);
    disable(make("Button", "Gris\xE9", BS_AUTORADIOBUTTON, 134, 21, 62, 16, 7));
    // BS_PUSHLIKE gives the check box the face of a push button, so its checked state shows as a
    // button held in.
    HWND like = make("Button", "Pouss\xE9", BS_AUTOCHECKBOX | BS_PUSHLIKE, 200, 21, 62, 16, 8);
    SendMessage(like, BM_SETCHECK, BST_CHECKED, 0);
    focus(focused);
    expect_picture(host, "check_and_radio");
}

TEST_F(Pictures, StaticsAndGroupBox) {
    size_host(4 * 66 + 4, 60);
    make("Button", "Groupe", BS_GROUPBOX, 2, 2, 128, 56, 1);
    make("Static", "Gauche", SS_LEFT, 8, 14, 56, 10, 2);
    // The ampersand is not drawn but underlines the C; the last static of this test sets
    // SS_NOPREFIX and shows its own.
    make("Static", "&Centre", SS_CENTER, 8, 26, 116, 10, 3);
    disable(make("Static", "Droite", SS_RIGHT | SS_SUNKEN, 8, 40, 116, 12, 4));
    make("Static", "", SS_BLACKFRAME, 134, 4, 30, 20, 5);
    make("Static", "", SS_GRAYRECT, 168, 4, 30, 20, 6);
    make("Static", "", SS_ETCHEDFRAME, 202, 4, 30, 20, 7);
    make("Static", "", SS_WHITERECT, 236, 4, 30, 20, 8);
    make("Static", "", SS_ETCHEDHORZ, 134, 32, 132, 2, 9);
    // The literal is cut in two because a hex escape takes every hex digit after it: unbroken, the
    // f of "fixe" would join \xE9.
    make("Static", "Sans &pr\xE9" "fixe", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 134, 40, 132, 12, 10);
    expect_picture(host, "statics");
}

TEST_F(Pictures, Edits) {
    size_host(4 * 66 + 4, 64);
    make("Edit", "Normal", WS_BORDER | ES_AUTOHSCROLL, 2, 2, 62, 18, 1);
    HWND focused = make("Edit", "Choisi", WS_BORDER | ES_AUTOHSCROLL, 68, 2, 62, 18, 2);
    disable(make("Edit", "Gris\xE9", WS_BORDER, 134, 2, 62, 18, 3));
    make("Edit", "Lu seul", WS_BORDER | ES_READONLY, 200, 2, 62, 18, 4);
    make("Edit", "secret", WS_BORDER | ES_PASSWORD, 2, 24, 62, 18, 5);
    make("Edit", "Droite", WS_BORDER | ES_RIGHT, 68, 24, 62, 18, 6);
    // Without ES_AUTOHSCROLL a multiline edit wraps its text at the right edge.
    make("Edit", "deux lignes de texte", WS_BORDER | ES_MULTILINE | WS_VSCROLL, 134, 24, 128, 38, 7);
    focus(focused);
    // Selects characters 1 up to but not including 4, the "hoi" of "Choisi". An edit without
    // ES_NOHIDESEL shows its selection only while it has the focus, so the focus comes first.
    SendMessage(focused, EM_SETSEL, 1, 4);
    expect_picture(host, "edits");
}

TEST_F(Pictures, ListsAndCombos) {
    size_host(4 * 66 + 4, 80);
    HWND normal = make("ListBox", "", WS_BORDER | WS_VSCROLL, 2, 2, 62, 44, 1);
    HWND focused = make("ListBox", "", WS_BORDER | LBS_EXTENDEDSEL, 68, 2, 62, 44, 2);
    HWND grey = make("ListBox", "", WS_BORDER, 134, 2, 62, 44, 3);
    // None of the lists has LBS_SORT, so the indexes used below follow this order: 0 is "un", 4 is
    // "cinq".
    for (HWND l : {normal, focused, grey})
        for (const char* t : {"un", "deux", "trois", "quatre", "cinq"})
            SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessage(normal, LB_SETCURSEL, 1, 0);
    // A list with extended selection takes a range, not LB_SETCURSEL. Items 0 and 1 are selected
    // and the caret then goes to item 2, which shows the focus rectangle on an unselected row.
    SendMessage(focused, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 1));
    SendMessage(focused, LB_SETCARETINDEX, 2, 0);
    SendMessage(grey, LB_SETCURSEL, 0, 0);
    disable(grey);
    // The height of 80 counts the dropped list. It would reach y = 130 in a host 80 high, but only
    // the closed field shows.
    HWND list = make("ComboBox", "", CBS_DROPDOWNLIST, 2, 50, 62, 80, 4);
    HWND edit = make("ComboBox", "", CBS_DROPDOWN, 68, 50, 62, 80, 5);
    HWND off = make("ComboBox", "", CBS_DROPDOWNLIST, 134, 50, 62, 80, 6);
    for (HWND c : {list, edit, off}) {
        SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Molaire"));
        SendMessage(c, CB_SETCURSEL, 0, 0);
    }
    disable(off);
    focus(focused);
    HWND focused_combo = make("ComboBox", "", CBS_DROPDOWNLIST, 200, 50, 62, 80, 7);
    SendMessage(focused_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Canine"));
    SendMessage(focused_combo, CB_SETCURSEL, 0, 0);
    focus(focused_combo);
    focus(focused); // the list keeps the focus; the combo shows its unfocused face
    expect_picture(host, "lists_and_combos");
}

TEST_F(Pictures, ScrollBarsAndTrackbars) {
    size_host(4 * 66 + 4, 84);
    HWND h = make("ScrollBar", "", SBS_HORZ, 2, 2, 128, 16, 1);
    // Shared by the three scroll bars. With a page of 20 in 0 to 99 the last position is 99 - 20 +
    // 1 = 80, so 30 stands as given.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 30, 0};
    SetScrollInfo(h, SB_CTL, &si, TRUE);
    HWND off = make("ScrollBar", "", SBS_HORZ, 134, 2, 128, 16, 2);
    SetScrollInfo(off, SB_CTL, &si, TRUE);
    disable(off);
    HWND v = make("ScrollBar", "", SBS_VERT | WS_TABSTOP, 2, 22, 16, 60, 3);
    SetScrollInfo(v, SB_CTL, &si, TRUE);
    HWND t = make(TRACKBAR_CLASS, "", TBS_AUTOTICKS, 22, 22, 108, 28, 4);
    SendMessage(t, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendMessage(t, TBM_SETPOS, TRUE, 3);
    HWND focused = make(TRACKBAR_CLASS, "", TBS_AUTOTICKS | TBS_BOTH, 134, 22, 96, 28, 5);
    // No range is set, so the trackbar's default of 0 to 100 holds: ticks fall every 20, and
    // position 60 lies on one. The vertical bar below counts on the same default with its ticks
    // every 25.
    SendMessage(focused, TBM_SETTICFREQ, 20, 0);
    SendMessage(focused, TBM_SETPOS, TRUE, 60);
    HWND grey = make(TRACKBAR_CLASS, "", TBS_NOTICKS, 22, 54, 108, 28, 6);
    disable(grey);
    HWND vt = make(TRACKBAR_CLASS, "", TBS_VERT | TBS_AUTOTICKS | TBS_LEFT, 234, 22, 30, 60, 7);
    SendMessage(vt, TBM_SETTICFREQ, 25, 0);
    focus(focused);
    expect_picture(host, "scroll_bars_and_trackbars");
}

} // namespace
