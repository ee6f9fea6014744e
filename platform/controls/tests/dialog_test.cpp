// The controls inside dialogs, driven through the dialog manager as a
// person does: Tab between controls, Space, arrows, Enter in a multi-line
// edit, Enter and Escape on a dropped combo box.
#include "control_test.h"
#include "dialogs/template_writer.h"

using namespace zw::testing;
using zw::controls::TemplateWriter;
using zw::test::Shift;

namespace {

// Clear of IDOK (1) and IDCANCEL (2), which share the same dialogs.
constexpr WORD kEdit = 100, kCheck = 101, kList = 102, kCombo = 103, kMulti = 104;

// State copied out by dialog_proc just before the dialog closes, because its controls no longer
// exist when the modal call returns. The -1 selections remain if the dialog has no such control
// and also mean that nothing is selected.
struct Seen {
    std::vector<int> commands; // ids of WM_COMMAND BN_CLICKED
    std::string edit_text;
    DWORD sel_start = 0, sel_end = 0;
    UINT check = 0;
    int list_sel = -1;
    int combo_sel = -1;
    int focus_at_end = 0; // the focused control's id
};
// Shared by dialog_proc and the tests. It must be cleared before each run, or commands from an
// earlier dialog would still be listed.
Seen g_seen;

// One procedure serves every dialog in these tests, so it looks for each control and skips those
// the template doesn't have.
INT_PTR CALLBACK dialog_proc(HWND dlg, UINT m, WPARAM w, LPARAM) {
    switch (m) {
    case WM_INITDIALOG:
        if (HWND l = GetDlgItem(dlg, kList))
            for (const char* t : {"un", "deux", "trois"}) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        if (HWND c = GetDlgItem(dlg, kCombo))
            for (const char* t : {"rouge", "vert", "bleu"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        // TRUE lets the dialog manager give the focus to the first tab stop, which is where the
        // key sequences start.
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(w);
        // BN_CLICKED is 0, the code that Enter and Escape also carry when the dialog manager turns
        // them into IDOK and IDCANCEL. Changes in edits, lists and combo boxes have other codes
        // and stay out of the list.
        if (HIWORD(w) == BN_CLICKED) g_seen.commands.push_back(id);
        if (id == IDOK || id == IDCANCEL) {
            HWND e = GetDlgItem(dlg, kEdit) ? GetDlgItem(dlg, kEdit) : GetDlgItem(dlg, kMulti);
            if (e) {
                char t[256];
                GetWindowText(e, t, sizeof t);
                g_seen.edit_text = t;
                SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&g_seen.sel_start),
                            reinterpret_cast<LPARAM>(&g_seen.sel_end));
            }
            g_seen.check = IsDlgButtonChecked(dlg, kCheck);
            if (HWND l = GetDlgItem(dlg, kList)) g_seen.list_sel = static_cast<int>(SendMessage(l, LB_GETCURSEL, 0, 0));
            if (HWND c = GetDlgItem(dlg, kCombo)) g_seen.combo_sel = static_cast<int>(SendMessage(c, CB_GETCURSEL, 0, 0));
            // Read before EndDialog, which hides the dialog and so moves the focus away.
            g_seen.focus_at_end = GetDlgCtrlID(GetFocus());
            EndDialog(dlg, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

class Dialogs : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        g_seen = {};
    }
    // Runs the dialog; `keys` are typed as soon as it is up.
    INT_PTR run(const TemplateWriter& t, std::function<void()> keys) {
        zw::test::on_dialog_shown([keys](HWND) {
            keys();
            return true;
        });
        INT_PTR r = DialogBoxIndirectParam(HINSTANCE(), static_cast<LPCDLGTEMPLATE>(t.data()), host,
                                           dialog_proc, 0);
        // Removes the hook so that these keys aren't typed into a later dialog.
        zw::test::on_dialog_shown(nullptr);
        return r;
    }
};

// The order of the controls is also the tab order: edit, check box, list, OK, Annuler. The key
// sequences in the tests depend on it.
TemplateWriter form() {
    TemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 200, 120, "Fiche");
    t.control("Edit", "Dupont", kEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 80, 12)
        .control("Button", "&Radio", kCheck, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 20, 80, 10)
        .control("ListBox", "", kList, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 5, 35, 80, 40)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 40, 14)
        .control("Button", "Annuler", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 100, 40, 14);
    return t;
}

TEST_F(Dialogs, TabSpaceAndArrowsThroughAForm) {
    INT_PTR r = run(form(), [] {
        zw::test::queue_key_press(VK_TAB);   // the check box
        zw::test::queue_key_press(VK_SPACE); // checks it
        zw::test::queue_key_press(VK_TAB);   // the list
        zw::test::queue_key_press(VK_DOWN);  // its first item
        zw::test::queue_key_press(VK_DOWN);
        zw::test::queue_key_press(VK_TAB, Shift);
        zw::test::queue_key_press(VK_TAB, Shift); // back to the edit: all its text selected
        zw::test::queue_key_press(VK_RETURN);     // the default button
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(g_seen.check, static_cast<UINT>(BST_CHECKED));
    // The list starts with nothing selected, so the first Down takes item 0 and the second item 1,
    // "deux".
    EXPECT_EQ(g_seen.list_sel, 1);
    EXPECT_EQ(g_seen.sel_start, 0u);
    // "Dupont" has 6 characters, so 0 to 6 is the whole text, selected when Tab brings the focus
    // back to the edit.
    EXPECT_EQ(g_seen.sel_end, 6u);
    EXPECT_EQ(g_seen.focus_at_end, kEdit);
    // The Space on the check box and the final Enter; moving through the list adds no click.
    EXPECT_EQ(g_seen.commands, (std::vector<int>{kCheck, IDOK}));
}

// The edit gets the focus with "Dupont" selected, so the first letter replaces it all. M is typed
// with Shift and A without, which gives "Ma"; Escape cancels, but the text is still recorded.
TEST_F(Dialogs, TypingIntoTheFirstEditReplacesItsText) {
    INT_PTR r = run(form(), [] {
        zw::test::queue_key_press('M', Shift);
        zw::test::queue_key_press('A');
        zw::test::queue_key_press(VK_ESCAPE);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(g_seen.edit_text, "Ma");
}

TEST_F(Dialogs, EnterInAMultiLineEdit) {
    // The same four keys run with and without ES_WANTRETURN. With it, Enter adds a line break and
    // Escape closes the dialog; without it, Enter closes the dialog before B is reached.
    for (bool want_return : {true, false}) {
        // Both passes run within one test, so SetUp's clearing isn't enough.
        g_seen = {};
        TemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 200, 120, "Notes");
        t.control("Edit", "", kMulti,
                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | (want_return ? ES_WANTRETURN : 0),
                  5, 5, 150, 60)
            .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 40, 14)
            .control("Button", "Annuler", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 100, 40, 14);
        INT_PTR r = run(t, [] {
            zw::test::queue_key_press('A');
            zw::test::queue_key_press(VK_RETURN);
            zw::test::queue_key_press('B');
            zw::test::queue_key_press(VK_ESCAPE);
        });
        if (want_return) {
            EXPECT_EQ(r, IDCANCEL);
            EXPECT_EQ(g_seen.edit_text, "a\r\nb");
        } else {
            EXPECT_EQ(r, IDOK); // Enter pressed the default button
            EXPECT_EQ(g_seen.edit_text, "a");
        }
    }
}

TEST_F(Dialogs, EnterAndEscapeCloseADroppedComboFirst) {
    TemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 200, 120, "Couleur");
    t.control("ComboBox", "", kCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 5, 5, 80, 60)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 40, 14)
        .control("Button", "Annuler", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 100, 40, 14);
    INT_PTR r = run(t, [] {
        zw::test::queue_key_press(VK_F4);
        zw::test::queue_key_press(VK_DOWN);
        zw::test::queue_key_press(VK_ESCAPE); // closes the list only
        zw::test::queue_key_press(VK_F4);
        zw::test::queue_key_press(VK_DOWN);
        zw::test::queue_key_press(VK_RETURN); // closes the list only
        zw::test::queue_key_press(VK_RETURN); // OK
    });
    EXPECT_EQ(r, IDOK);
    // The first Down chooses item 0, which survives the Escape; the second Down moves on to item
    // 1.
    EXPECT_EQ(g_seen.combo_sel, 1);
    // A single command shows that Escape and the first Enter were used up by the open list and
    // never reached the dialog as IDCANCEL or IDOK.
    EXPECT_EQ(g_seen.commands, (std::vector<int>{IDOK}));
}

// The focus in this kind of combo box sits in an edit inside it, not in the dialog's direct child.
// Tab must still move on from there, and Shift+Tab must come back to it.
TEST_F(Dialogs, TabLeavesTheEditFieldOfAComboBox) {
    TemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 200, 120, "Ville");
    t.control("Edit", "", kEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 5, 5, 80, 12)
        .control("ComboBox", "", kCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 5, 20, 80, 60)
        .control("Button", "&Radio", kCheck, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 40, 80, 10)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 40, 14);
    INT_PTR r = run(t, [] {
        zw::test::queue_key_press(VK_TAB); // into the combo box's field
        zw::test::queue_key_press('V');
        zw::test::queue_key_press(VK_TAB); // and on to the check box
        zw::test::queue_key_press(VK_SPACE);
        zw::test::queue_key_press(VK_TAB, Shift); // back to the combo box
        zw::test::queue_key_press(VK_RETURN);
    });
    EXPECT_EQ(r, IDOK);
    // Space could only tick the box if the second Tab had really left the combo box.
    EXPECT_EQ(g_seen.check, static_cast<UINT>(BST_CHECKED));
    // Not kCombo: the focused window is the inner edit, which has its own id.
    EXPECT_EQ(g_seen.focus_at_end, 1001); // the combo box's field
}

} // namespace
