// Dialogs from templates, the dialog manager's keyboard interface, modal
// loops (nested, inside a hook, ended by a quit message) and scripts.
#include "template_builder.h"
#include "test_window.h"
#include "win/combo_box.h"

using namespace zw::testing;

namespace {

// A template item may give its class as one of these ordinals instead of a name, which is why the
// items below leave the class string empty.
constexpr std::uint16_t kButton = 0x80, kStatic = 0x82;

// A typical dialog: a label, two radio buttons in a group, a check box, OK
// (default) and Cancel, in MS Sans Serif 8.
std::vector<std::uint8_t> sample_dialog(bool extended, std::uint32_t extra_style = 0,
                                        std::string cls = {}) {
    // DS_SETFONT announces that a point size and a typeface follow the caption in the template.
    // The hex escape in the caption ends at "g", which is no hex digit, so it yields the single
    // byte E9.
    TemplateBuilder t(extended,
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | extra_style,
                      10, 10, 180, 90, "R\xE9glages", std::move(cls), "MS Sans Serif", 8);
    // Template order is tab order, and many tests lean on these ids and styles. Only 101 of the
    // two radio buttons has WS_TABSTOP, so Tab enters the pair there and the arrows reach 102.
    // WS_GROUP on 103 closes the radio group; without it the arrows would run on into the check
    // box. Label 100 is no tab stop and serves as a text field for the tests that set or read item
    // text.
    t.item({WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 7, 7, 60, 8, 100, "", kStatic, "&Nom:"})
        .item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 7, 20, 60, 10,
               101, "", kButton, "Un"})
        .item({WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 7, 32, 60, 10, 102, "", kButton,
               "Deux"})
        .item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, 7, 46, 80, 10,
               103, "", kButton, "&Options"})
        .item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 70, 70, 50, 14,
               IDOK, "", kButton, "OK"})
        .item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 124, 70, 50, 14, IDCANCEL, "",
               kButton, "Annuler"});
    return t.build();
}

// What the dialog procedure saw. Each command is kept as the message with its wParam, whose low
// word is the control id and whose high word is the notification code.
struct DialogLog {
    std::vector<std::pair<UINT, WPARAM>> commands;
    LPARAM init_param = 0;
    HWND init_focus;
    std::vector<HWND> fonts_set;
};
// Global because a dialog procedure is a plain function with no place for a test's own data; SetUp
// empties it before each test.
DialogLog g_log;

// Records, then answers TRUE for what it handled and FALSE to leave the rest to the dialog
// manager. OK and Cancel end the dialog with their own id, which becomes the result of a modal
// call.
INT_PTR CALLBACK logging_dialog(HWND dlg, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_INITDIALOG:
        g_log.init_param = l;
        // wParam names the control that is about to get the focus; the handle type wraps a 32-bit
        // value, hence the narrowing cast.
        g_log.init_focus = HWND(static_cast<std::uint32_t>(w));
        // TRUE lets the dialog manager set the focus to the control in wParam; FALSE would mean
        // the procedure had set it itself.
        return TRUE;
    case WM_COMMAND:
        g_log.commands.push_back({m, w});
        // Modeless dialogs come through here too. The tests go on sending messages to them
        // afterwards and destroy them themselves, so EndDialog must leave such a window in
        // existence.
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) EndDialog(dlg, LOWORD(w));
        return TRUE;
    default:
        return FALSE;
    }
}

class Dialogs : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_log = {};
    }
    HWND modeless(const std::vector<std::uint8_t>& bytes, DLGPROC proc = logging_dialog,
                  LPARAM param = 0) {
        // Callers pass a temporary vector, which lives just until this call's full expression
        // ends, so the template can be read during creation but not later.
        return CreateDialogIndirectParam(
            HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), HWND(), proc, param);
    }
    void show_and_focus(HWND dlg) {
        // The sample template has no WS_VISIBLE, so the dialog starts hidden. The null control in
        // the next call makes the search begin at the start, which gives the first tab stop, 101
        // in the sample.
        ShowWindow(dlg, SW_SHOW);
        SetFocus(GetNextDlgTabItem(dlg, HWND(), FALSE));
    }
    // Runs a key through IsDialogMessage as a program's loop does.
    void key(HWND dlg, UINT vk, unsigned mods = 0) {
        // The press is queued first and the loop then drains the queue. PeekMessage returns at
        // once when nothing is left, where GetMessage would wait. A message that IsDialogMessage
        // took has already been dealt with, so translating and dispatching it again would handle
        // the key twice.
        zw::test::queue_key_press(vk, mods);
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    }
};

TEST_F(Dialogs, TemplatesOfBothLayoutsCreateControlsInDialogUnits) {
    // The same controls go through the plain and the extended template layout and must come out
    // with the same sizes, text and font.
    for (bool extended : {false, true}) {
        HWND dlg = modeless(sample_dialog(extended), logging_dialog, 1234);
        ASSERT_TRUE(dlg) << extended;
        char caption[32];
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "R\xE9glages");
        EXPECT_EQ(g_log.init_param, 1234);
        EXPECT_EQ(g_log.init_focus, GetDlgItem(dlg, 101)); // the first tab stop
        // MS Sans Serif 8 has base units 6 x 13: 180 x 90 units is 270 x 146 pixels.
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(client.right, 270);
        // Vertical units are eighths of the base height: 90 * 13 / 8 = 146.25, rounded down to
        // 146.
        EXPECT_EQ(client.bottom, 146);
        RECT ok;
        GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
        // A null source window means screen coordinates. The rectangle is passed as two points,
        // its corners, so both are moved into the dialog's client area.
        MapWindowPoints(HWND(), dlg, reinterpret_cast<POINT*>(&ok), 2);
        // Horizontal units are quarters of the base width: 70 * 6 / 4 = 105, and the width below
        // is 50 * 6 / 4 = 75. The height is 14 * 13 / 8 = 22.75, rounded to 23.
        EXPECT_EQ(ok.left, 105);
        EXPECT_EQ(ok.top, 114); // 70 * 13 / 8 = 113.75, rounded
        EXPECT_EQ(ok.right - ok.left, 75);
        EXPECT_EQ(ok.bottom - ok.top, 23);
        // A rectangle of 4 by 8 dialog units maps to exactly one base cell, so the result reads
        // the base units back.
        RECT r{0, 0, 4, 8};
        MapDialogRect(dlg, &r);
        EXPECT_EQ(r.right, 6);
        EXPECT_EQ(r.bottom, 13);
        HFONT font = HFONT(static_cast<std::uint32_t>(SendMessage(dlg, WM_GETFONT, 0, 0)));
        EXPECT_TRUE(font);
        // The controls must hold the very font handle the dialog reports, not an equal font of
        // their own.
        EXPECT_EQ(SendDlgItemMessage(dlg, IDOK, WM_GETFONT, 0, 0),
                  static_cast<LRESULT>(font.value));
        char label[16];
        GetDlgItemText(dlg, 100, label, sizeof label);
        EXPECT_STREQ(label, "&Nom:");
        DestroyWindow(dlg);
    }
    // GetDialogBaseUnits answers for the system font, so it stays at 8 x 16 whatever font the
    // dialogs above used.
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
}

// Small dialogs in "Helv" 7 (the camera's settings panel) are laid out in
// the units of the raster face's smallest size, as "Helv" 8.
TEST_F(Dialogs, HelvSevenHasTheBaseUnitsOfHelvEight) {
    for (int points : {7, 8}) {
        // The style has no caption or border, so the client area is the whole window and its size
        // follows from the dialog units alone.
        TemplateBuilder t(false, WS_POPUP | DS_SETFONT, 34, 39, 165, 20, "", {}, "Helv", points);
        t.item({WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 22, 0, 15, 20, 113, "", kButton, "x"});
        auto bytes = t.build();
        HWND dlg = CreateDialogIndirectParam(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), HWND(),
                                             logging_dialog, 0);
        ASSERT_TRUE(dlg) << points;
        RECT r{0, 0, 4, 8};
        MapDialogRect(dlg, &r);
        EXPECT_EQ(r.right, 6) << points;
        EXPECT_EQ(r.bottom, 13) << points;
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(client.right, 248) << points;  // 165 * 6 / 4 = 247.5
        EXPECT_EQ(client.bottom, 33) << points;  // 20 * 13 / 8 = 32.5
        RECT button;
        GetWindowRect(GetDlgItem(dlg, 113), &button);
        MapWindowPoints(HWND(), dlg, reinterpret_cast<POINT*>(&button), 2);
        // 22 * 6 / 4 = 33 exactly. The halves in this test go up: 22.5 gives 23 and 32.5 gives 33,
        // where rounding to even would give 22 and 32.
        EXPECT_EQ(button.left, 33) << points;
        EXPECT_EQ(button.right - button.left, 23) << points;  // 22.5
        DestroyWindow(dlg);
    }
}

// The dialog deletes the font it made from its template, and only that one:
// a font the program hands it (a child dialog given the program's shared
// font with its other controls) stays the program's, and the template's
// font goes even when it is no longer the dialog's.
TEST_F(Dialogs, DestroyDeletesTheTemplateFontNeverOneTheProgramGave) {
    // Every later count is measured against this one. The shared font accounts for the one extra
    // object, so a template font left behind would show as two.
    const std::size_t objects = zw::gdi_object_count();
    HFONT shared = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_TRUE(shared);
    for (bool extended : {false, true}) {
        HWND dlg = modeless(sample_dialog(extended));
        ASSERT_TRUE(dlg);
        HWND ok_button = GetDlgItem(dlg, IDOK);
        // From here the dialog reports the shared font, so destruction can't find the template's
        // font by asking for the current one; the dialog has to remember separately which font it
        // made.
        SendMessage(dlg, WM_SETFONT, static_cast<WPARAM>(shared.value), FALSE);
        SendMessage(ok_button, WM_SETFONT, static_cast<WPARAM>(shared.value), FALSE);
        EXPECT_EQ(SendMessage(dlg, WM_GETFONT, 0, 0), static_cast<LRESULT>(shared.value));
        DestroyWindow(dlg);
        // Asking for the object's type shows that the handle still names a live font after the
        // dialog and the button that used it are gone.
        EXPECT_EQ(GetObjectType(shared), static_cast<DWORD>(OBJ_FONT)) << extended;
        EXPECT_EQ(zw::gdi_object_count(), objects + 1) << "the template's font deleted " << extended;
    }
    // A dialog left with its own font deletes it too.
    HWND plain = modeless(sample_dialog(false));
    ASSERT_TRUE(plain);
    DestroyWindow(plain);
    EXPECT_EQ(zw::gdi_object_count(), objects + 1);
    DeleteObject(shared);
    EXPECT_EQ(zw::gdi_object_count(), objects);
}

// The main window of the workstation: a template of an application class
// with no dialog procedure, initialised by an explicit WM_INITDIALOG.
TEST_F(Dialogs, ApplicationClassTemplateWithoutDialogProcedure) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = recorder_proc;
    // A class of the program's own that serves as a dialog must reserve this many extra bytes,
    // because the dialog manager keeps its data there.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "ZENLA";
    ASSERT_NE(RegisterClass(&wc), 0);
    auto bytes = sample_dialog(false, 0, "ZENLA");
    HWND main = CreateDialogParam(HINSTANCE(), nullptr, HWND(), nullptr, 0);
    EXPECT_FALSE(main); // no such template in the program
    main = CreateDialogIndirectParam(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()),
                                     HWND(), nullptr, 0);
    ASSERT_TRUE(main);
    char cls[16];
    GetClassName(main, cls, sizeof cls);
    EXPECT_STREQ(cls, "ZENLA");
    EXPECT_TRUE(GetDlgItem(main, IDOK));
    auto msgs = messages_of(main);
    // WM_INITDIALOG goes to a dialog procedure, and this dialog has none, so creation sends just
    // the ordinary window messages and the program has to send it itself.
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_INITDIALOG), 0);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_CREATE), 1);
    SendMessage(main, WM_INITDIALOG, 0, 0);
    // The list is a copy taken earlier, so it has to be fetched again to include the message just
    // sent.
    msgs = messages_of(main);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_INITDIALOG), 1);
    // Its own words still begin at DLGWINDOWEXTRA.
    EXPECT_EQ(GetClassLong(main, GCL_CBWNDEXTRA), static_cast<DWORD>(DLGWINDOWEXTRA));
    DestroyWindow(main);
    // The window must be gone first: a class can't be unregistered while a window of it exists.
    UnregisterClass("ZENLA", HINSTANCE());
}

TEST_F(Dialogs, TabArrowsEnterEscapeAndMnemonicsNavigate) {
    HWND dlg = modeless(sample_dialog(false));
    show_and_focus(dlg);
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 101));
    struct Step {
        UINT vk;
        unsigned mods;
        int focus_id;
    };
    // Each step starts where the last one left the focus, so the order matters. Tab goes from 101
    // past 102, which is no tab stop, to 103, OK and Cancel, then wraps to 101; Shift+Tab walks
    // the same ring backwards. Down stays inside the radio group and wraps from 102 to 101.
    Step steps[] = {{VK_TAB, 0, 103},
                    {VK_TAB, 0, IDOK},
                    {VK_TAB, 0, IDCANCEL},
                    {VK_TAB, 0, 101},
                    {VK_TAB, zw::test::Shift, IDCANCEL},
                    {VK_TAB, zw::test::Shift, IDOK},
                    {VK_TAB, zw::test::Shift, 103},
                    {VK_TAB, zw::test::Shift, 101},
                    {VK_DOWN, 0, 102},
                    {VK_DOWN, 0, 101}};
    for (const Step& s : steps) {
        key(dlg, s.vk, s.mods);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.focus_id) << "after vk " << s.vk;
    }
    // Arrows checked the automatic radio buttons on their way.
    EXPECT_EQ(IsDlgButtonChecked(dlg, 101), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 102), BST_UNCHECKED);
    // Alt+O presses the check box; Enter the default button; Esc is IDCANCEL.
    key(dlg, 'O', zw::test::Alt);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 103), BST_CHECKED);
    // The radio buttons and the check box sent commands of their own on the way. The two Tabs
    // below count on the mnemonic having moved the focus to 103: from there they reach OK, then
    // Cancel.
    g_log.commands.clear();
    key(dlg, VK_TAB); // focus on OK
    key(dlg, VK_TAB); // focus on Cancel: the focused push button is the one Enter presses
    key(dlg, VK_RETURN);
    ASSERT_FALSE(g_log.commands.empty());
    // The template's default button is OK, so getting IDCANCEL shows that the focused push button
    // came first.
    EXPECT_EQ(LOWORD(g_log.commands.back().second), IDCANCEL);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonThatDmSetDefIdNames) {
    HWND dlg = modeless(sample_dialog(false));
    show_and_focus(dlg);
    // The answer packs the id in the low word and, in the high word, the flag that a default
    // exists.
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    // The focus is on radio button 101, not on a push button, so Enter falls back to the default
    // id. Just one command may result.
    key(dlg, VK_RETURN);
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0].second, MAKEWPARAM(IDOK, BN_CLICKED));
    // Changing the default id must also restyle both buttons, the old default to plain and the new
    // one to default, as the two style checks show.
    SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    // The button type is a number in the low style bits rather than a separate flag, so it has to
    // be masked out before comparing.
    EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    key(dlg, VK_RETURN);
    EXPECT_EQ(LOWORD(g_log.commands.back().second), IDCANCEL);
    key(dlg, VK_ESCAPE);
    EXPECT_EQ(LOWORD(g_log.commands.back().second), IDCANCEL);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, NextDlgCtlTakesAHandleOrADirection) {
    HWND dlg = modeless(sample_dialog(false));
    show_and_focus(dlg);
    // lParam decides how wParam is read: TRUE makes it the handle of the control to focus, FALSE a
    // direction, where nonzero means previous and zero means next.
    SendMessage(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(dlg, IDCANCEL).value), TRUE);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    SendMessage(dlg, WM_NEXTDLGCTL, 1, FALSE); // previous
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    SendMessage(dlg, WM_NEXTDLGCTL, 0, FALSE); // next
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // 102 is the last of its group, since 103 starts a new one, so the next item wraps round to
    // 101.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 102), FALSE), GetDlgItem(dlg, 101));
    DestroyWindow(dlg);
}

TEST_F(Dialogs, TabAndGroupOrderStartFromTheControlThatHoldsTheFocus) {
    // A control with a window of its own inside (as a combo box holds its
    // edit field), between a button before it and buttons after it.
    TemplateBuilder t(false, WS_POPUP | WS_CAPTION, 0, 0, 200, 100, "Ordre");
    // 203 and 204 carry no WS_GROUP, so they belong to the group that 202 opens, and they are no
    // tab stops. Item 202 names its class by string, with the ordinal left at 0.
    t.item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 5, 5, 40, 14, 201, "",
            kButton, "A"})
        .item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 5, 25, 40, 14, 202, "Recorder", 0,
               ""})
        .item({WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 5, 45, 40, 10, 203, "", kButton, "B"})
        .item({WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 5, 60, 40, 10, 204, "", kButton, "C"})
        .item({WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 60, 75, 40, 14,
               IDOK, "", kButton, "OK"});
    HWND dlg = modeless(t.build());
    ASSERT_TRUE(dlg);
    HWND holder = GetDlgItem(dlg, 202);
    // This is a grandchild of the dialog, so it isn't in the dialog's own list of controls. For a
    // child window the menu argument carries its id.
    HWND inner = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, holder,
                                HMENU(1), HINSTANCE(), nullptr);
    ASSERT_TRUE(inner);
    struct Case {
        bool group, previous;
        int want;
    };
    // The search has to start from 202, the direct child that contains the inner window. Next tab
    // stop: past 203 and 204 to OK; previous: 201. Next in the group: 203; previous: back from the
    // group's first item to its last, 204.
    for (Case c : {Case{false, false, IDOK}, Case{false, true, 201}, Case{true, false, 203},
                   Case{true, true, 204}}) {
        HWND got = c.group ? GetNextDlgGroupItem(dlg, inner, c.previous)
                           : GetNextDlgTabItem(dlg, inner, c.previous);
        EXPECT_EQ(GetDlgCtrlID(got), c.want) << "group " << c.group << " previous " << c.previous;
    }
    // Tab from the inner window goes on after its holder.
    ShowWindow(dlg, SW_SHOW);
    SetFocus(inner);
    key(dlg, VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, ModalDialogTakesAScriptedAnswerAndIsLogged) {
    HWND owner = CreateWindowEx(0, "Recorder", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                300, HWND(), HMENU(), HINSTANCE(), nullptr);
    auto bytes = sample_dialog(true);
    // The dialog procedure below must convert to a plain function pointer, so the lambda can't
    // capture; statics are how it hands its findings back.
    static bool owner_disabled_inside = false;
    static char label_seen[32];
    // The answer has to be queued before the dialog opens, because the modal call doesn't return
    // until the dialog has ended. The text for control 100 is set before OK is pressed, so the
    // command handler can already read it.
    zw::test::answer_dialog("R\xE9glages", IDOK, {{100, "Dupont"}});
    INT_PTR r = DialogBoxIndirectParam(
        HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), owner,
        [](HWND dlg, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            if (m == WM_COMMAND && LOWORD(w) == IDOK) {
                // This can be seen only from inside the modal loop: the owner is enabled again by
                // the time the call returns.
                owner_disabled_inside = !IsWindowEnabled(GetWindow(dlg, GW_OWNER));
                GetDlgItemText(dlg, 100, label_seen, sizeof label_seen);
            }
            // The logging procedure is the one that calls EndDialog, which makes IDOK the result
            // of the modal call.
            return logging_dialog(dlg, m, w, l);
        },
        0);
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(owner_disabled_inside);
    EXPECT_STREQ(label_seen, "Dupont");
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // The newest record is at the back, so that is the one for this dialog.
    auto records = zw::ui::records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, zw::ui::Kind::Dialog);
    EXPECT_EQ(records.back().caption, "R\xE9glages");
    EXPECT_EQ(records.back().result, IDOK);
}

// A scripted answer fills controls as a person would (a drop-down list
// gets its entry selected and closes up, an editable combo box without the entry gets
// the text, a check box is checked), then presses its buttons in order.
TEST_F(Dialogs, ScriptedAnswerSelectsEntriesAndPressesButtonsInOrder) {
    constexpr std::uint16_t kCombo = 0x85;
    TemplateBuilder t(false, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 200, 100, "Choix", {},
                      "MS Sans Serif", 8);
    t.item({WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 7, 7, 80, 60, 301, "", kCombo,
            ""})
        .item({WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, 0, 7, 24, 80, 60, 302, "", kCombo,
               ""})
        .item({WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 100, 7, 60, 10, 103, "", kButton,
               "Urgent"})
        .item({WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 100, 24, 50, 14, 304, "", kButton, "Plus"})
        .item({WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 100, 70, 50, 14, IDOK, "", kButton,
               "OK"});
    auto bytes = t.build();
    // What the dialog procedure finds, copied out while the controls still exist. The list choice
    // starts at -1, which is not the index of any entry.
    struct Seen {
        LRESULT list_choice = -1;
        char edit_text[32] = {};
        bool checked = false;
        int more_presses = 0;
        int selection_changes = 0;
        int close_ups = 0;
    };
    static Seen seen;
    // A static is initialised just once, so it is cleared here in case the test runs again in the
    // same process.
    seen = {};
    // Button 304 is pressed first, after the fields are filled, each written as id=value; the
    // buttons in "then" follow it. "Deux" is an entry of list 301, while "Autre" is none of 302's
    // and so goes in as typed text.
    zw::ui::Answer a{304, {"301=Deux", "302=Autre", "103=1"}, zw::ui::Kind::Dialog, "Choix"};
    a.then = {IDOK};
    zw::ui::push_answer(a);
    INT_PTR r = DialogBoxIndirectParam(
        HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), HWND(),
        [](HWND dlg, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                // The entries must exist before the answer looks for them. Neither combo box has
                // CBS_SORT, so they keep this order and "Deux" has index 1.
                for (int id : {301, 302})
                    for (const char* e : {"Un", "Deux", "Trois"})
                        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
                return TRUE;
            }
            if (m != WM_COMMAND) return FALSE;
            if (LOWORD(w) == 301 && HIWORD(w) == CBN_SELCHANGE) ++seen.selection_changes;
            if (LOWORD(w) == 301 && HIWORD(w) == CBN_CLOSEUP) {
                // A user's choice in the dropped list ends with the list closing,
                // after the selection changed.
                EXPECT_EQ(seen.selection_changes, 1);
                ++seen.close_ups;
            }
            // Button 304 only counts and doesn't end the dialog, so the dialog is still open for
            // the OK that follows.
            if (LOWORD(w) == 304) ++seen.more_presses;
            if (LOWORD(w) == IDOK) {
                // The controls are read before EndDialog, while their state is certain to be
                // there.
                seen.list_choice = SendDlgItemMessage(dlg, 301, CB_GETCURSEL, 0, 0);
                GetDlgItemText(dlg, 302, seen.edit_text, sizeof seen.edit_text);
                seen.checked = IsDlgButtonChecked(dlg, 103) == BST_CHECKED;
                EndDialog(dlg, IDOK);
            }
            return TRUE;
        },
        0);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(seen.list_choice, 1);
    EXPECT_EQ(seen.selection_changes, 1);
    EXPECT_EQ(seen.close_ups, 1);
    EXPECT_STREQ(seen.edit_text, "Autre");
    EXPECT_TRUE(seen.checked);
    EXPECT_EQ(seen.more_presses, 1);
}

// A modal dialog opened by a command handler, which opens another modal
// dialog, and a quit message posted inside the innermost one.
TEST_F(Dialogs, QuitInsideNestedModalLoopsEndsThemAllAndReachesTheMainLoop) {
    static std::vector<std::uint8_t> bytes;
    bytes = sample_dialog(false);
    static int depth = 0;
    static std::vector<INT_PTR> results;
    depth = 0;
    results.clear();
    HWND main = CreateWindowEx(0, "Recorder", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                               300, HWND(), HMENU(), HINSTANCE(), nullptr);
    // Static so that the lambda can name itself without capturing. WM_INITDIALOG arrives before
    // the dialog's modal loop runs, so the next step is posted and happens inside that loop. The
    // first dialog raises depth to 1 and opens the second; the second raises it to 2 and posts the
    // quit message.
    static DLGPROC proc = [](HWND dlg, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            PostMessage(dlg, WM_USER, 0, 0);
            return TRUE;
        }
        if (m == WM_USER) {
            if (++depth < 2) {
                // The result is stored only once the nested call returns, so the inner dialog's
                // entry comes before the outer one's.
                results.push_back(DialogBoxIndirectParam(
                    HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), dlg, proc, 0));
            } else {
                // The innermost loop takes this message from the queue first. It must pass it on,
                // with its exit code, or the outer dialog and the main loop would go on waiting.
                PostQuitMessage(33);
            }
            return TRUE;
        }
        return FALSE;
    };
    // Returning false leaves the message to its normal handling; the handler only opens the first
    // dialog on the way.
    set_handler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == main && m == WM_USER + 50)
            results.push_back(DialogBoxIndirectParam(
                HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), main, proc, 0));
        return false;
    });
    PostMessage(main, WM_USER + 50, 0, 0);
    MSG msg;
    // GetMessage returns zero for the quit message and leaves the exit code in wParam, which must
    // still be 33 after passing through two modal loops.
    while (GetMessage(&msg, HWND(), 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.wParam, 33u);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(IsWindowEnabled(main));
    int dialogs_left = 0;
    EnumWindows(
        [](HWND h, LPARAM n) -> BOOL {
            char c[16];
            GetClassName(h, c, sizeof c);
            // "#32770" is the system's class name for dialogs whose template names no class. The
            // count travels through the LPARAM as a pointer.
            if (std::string(c) == "#32770") ++*reinterpret_cast<int*>(n);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs_left));
    EXPECT_EQ(dialogs_left, 0);
}

// The background chooser opens a modal dialog from inside the mouse hook.
TEST_F(Dialogs, ModalDialogOpenedInsideAMouseHookSwallowsTheClick) {
    static std::vector<std::uint8_t> bytes;
    bytes = sample_dialog(false);
    static INT_PTR hook_result = 0;
    HWND target = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
    HHOOK hook = SetWindowsHookEx(
        WH_MOUSE,
        [](int code, WPARAM m, LPARAM l) -> LRESULT {
            // Zero lets the mouse message through, so all but a left press with Ctrl held goes on
            // to its window. The high bit of the key state means the key is down.
            if (code < 0 || m != WM_LBUTTONDOWN || !(GetKeyState(VK_CONTROL) & 0x8000)) return 0;
            // The window under the mouse becomes the owner, so it is disabled while the dialog
            // runs and must be enabled again when the hook returns.
            hook_result = DialogBoxIndirectParam(
                HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()),
                reinterpret_cast<MOUSEHOOKSTRUCT*>(l)->hwnd, logging_dialog, 0);
            // A nonzero result drops the click, so the target never gets its button message.
            return 1;
        },
        HINSTANCE(), 0);
    // Queued before the click, since the click runs the hook and with it the whole dialog.
    zw::test::answer_dialog("", IDCANCEL);
    message_log().clear();
    zw::test::click(50, 50, zw::test::Button::Left, zw::test::Ctrl);
    EXPECT_EQ(hook_result, IDCANCEL);
    auto msgs = messages_of(target);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(IsWindowEnabled(target));
    UnhookWindowsHookEx(hook);
}

TEST_F(Dialogs, GetDlgItemIntParsesAsTheReferenceSays) {
    HWND dlg = modeless(sample_dialog(false));
    struct Case {
        const char* text;
        BOOL is_signed;
        UINT value;
        BOOL ok;
    };
    // A value must be a whole number that fits its type. 4294967295 is the largest unsigned 32-bit
    // value and one more fails; 2147483648 is one too many when signed, while -2147483648 just
    // fits and comes back as the bits 0x80000000. Leading blanks are skipped, but trailing letters
    // or an empty text fail.
    Case cases[] = {{"42", FALSE, 42, TRUE},
                    {"  17", FALSE, 17, TRUE},
                    {"-5", TRUE, static_cast<UINT>(-5), TRUE},
                    {"-5", FALSE, 0, FALSE},
                    {"12ab", FALSE, 0, FALSE},
                    {"", FALSE, 0, FALSE},
                    {"4294967295", FALSE, 4294967295u, TRUE},
                    {"4294967296", FALSE, 0, FALSE},
                    {"2147483648", TRUE, 0, FALSE},
                    {"-2147483648", TRUE, 0x80000000u, TRUE}};
    for (const Case& c : cases) {
        SetDlgItemText(dlg, 100, c.text);
        // Neither TRUE nor FALSE, so the check below fails if the call leaves the flag unwritten.
        // The flag matters because a failed parse returns 0, just as a real zero does.
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dlg, 100, &ok, c.is_signed), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // The last argument makes the value signed; as an unsigned number the same bits would read
    // 4294967284.
    SetDlgItemInt(dlg, 100, static_cast<UINT>(-12), TRUE);
    char text[16];
    GetDlgItemText(dlg, 100, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    DestroyWindow(dlg);
}

TEST_F(Dialogs, CheckRadioButtonAndCheckDlgButton) {
    HWND dlg = modeless(sample_dialog(false));
    // The arguments are the first and last id of the range, then the one to check; the others in
    // the range are cleared.
    CheckRadioButton(dlg, 101, 102, 102);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 101), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 102), BST_CHECKED);
    CheckDlgButton(dlg, 103, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 103), BST_CHECKED);
    DestroyWindow(dlg);
}

} // namespace

namespace {

TEST_F(Dialogs, CustomControlClassesGetTheirCaptionsByteForByteAndTheFont) {
    // Registered in capitals while the template says "Bouton": class names match without regard to
    // case, and GetClassName reports the registered spelling.
    register_recorder("BOUTON");
    // Characters that a button or a menu might treat specially, and a byte above 7F, must all
    // reach the control unchanged, since a custom class reads its caption in its own way.
    const std::string caption = "BMP:12~\xB5&Ok ^BB:aide";
    TemplateBuilder t(false, WS_POPUP | DS_SETFONT, 0, 0, 100, 50, "", {}, "MS Sans Serif", 8);
    t.item({WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 40, 14, 1, "Bouton", 0, caption});
    auto bytes = t.build();
    HWND dlg = CreateDialogIndirectParam(
        HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), HWND(), logging_dialog, 0);
    ASSERT_TRUE(dlg);
    HWND b = GetDlgItem(dlg, 1);
    char cls[16], text[64];
    GetClassName(b, cls, sizeof cls);
    EXPECT_STREQ(cls, "BOUTON");
    GetWindowText(b, text, sizeof text);
    EXPECT_EQ(std::string(text), caption);
    // The control is created before the test has its handle, so the font message is looked up
    // afterwards in the log. Its wParam must be the font the dialog itself reports.
    auto setfont = std::find_if(message_log().begin(), message_log().end(), [&](const Logged& l) {
        return l.hwnd == b && l.message == WM_SETFONT;
    });
    ASSERT_NE(setfont, message_log().end());
    EXPECT_EQ(setfont->wParam, static_cast<WPARAM>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    DestroyWindow(dlg);
    UnregisterClass("BOUTON", HINSTANCE());
}

} // namespace
