// MessageBox as a real dialog: its buttons, default button, keyboard,
// modality, scripted answers and the log.
#include <thread>

#include "test_window.h"

using namespace zw::testing;

namespace {

// Runs MessageBox under test control and checks the returned button, the dialog itself and the
// record it leaves. The call blocks until the box is answered, so scripted answers and the
// on_dialog_shown callback are set up beforehand. The callback runs while the box is up: returning
// true leaves the box to the keys queued there, and returning false lets the default answer end
// it. The callback stays installed until it is cleared, so tests that set one remove it.
class MessageBoxes : public WindowTest {};

TEST_F(MessageBoxes, UnscriptedHeadlessBoxesTakeTheirDefaultButton) {
    struct Case {
        UINT flags;
        int answer;
    };
    // MB_DEFBUTTONn counts the buttons from the left, so the second of Abort, Retry, Ignore is
    // Retry. Without such a flag the first button is the default, and an icon flag does not change
    // that.
    Case cases[] = {{MB_OK, IDOK},
                    {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                    {MB_YESNO | MB_ICONQUESTION, IDYES},
                    {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                    {MB_RETRYCANCEL, IDRETRY},
                    {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}};
    for (const Case& c : cases)
        EXPECT_EQ(MessageBox(HWND(), "Texte", "Titre", c.flags), c.answer) << c.flags;
}

TEST_F(MessageBoxes, ScriptedAnswersPressTheButtonAndTheBoxIsLogged) {
    HWND owner = CreateWindowEx(0, "Recorder", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                200, HWND(), HMENU(), HINSTANCE(), nullptr);
    zw::test::answer_message_box(IDNO, "Supprimer");
    EXPECT_EQ(MessageBox(owner, "Supprimer la fiche ?", "PELVAR - Lumoray",
                         MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2),
              IDNO);
    auto r = zw::ui::records();
    auto box = std::find_if(r.begin(), r.end(), [](const zw::ui::Record& x) {
        return x.kind == zw::ui::Kind::MessageBox;
    });
    // An ASSERT is needed here, since the checks below dereference the iterator.
    ASSERT_NE(box, r.end());
    EXPECT_EQ(box->caption, "PELVAR - Lumoray");
    EXPECT_EQ(box->text, "Supprimer la fiche ?");
    EXPECT_EQ(box->owner, owner.value);
    EXPECT_EQ(box->result, IDNO);
    // The owner is disabled while its box is up; afterwards it must be usable and active again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxes, NullCaptionIsErrorAndTheBoxIsARealDialogThatKeysAnswer) {
    std::vector<std::string> seen;
    UINT default_id = 0;
    zw::test::on_dialog_shown([&](HWND box) {
        char text[64];
        GetWindowText(box, text, sizeof text);
        seen.push_back(text);
        for (int id : {IDOK, IDYES, IDNO, IDCANCEL}) {
            // GetDlgItem returns null for a button this box lacks, so only the labels of Yes and
            // No are added, in that order.
            if (HWND b = GetDlgItem(box, id)) {
                GetWindowText(b, text, sizeof text);
                seen.push_back(text);
            }
        }
        // DM_GETDEFID returns the default button's id in the low word and a marker in the high
        // word, so only the low word is kept.
        default_id = LOWORD(SendMessage(box, DM_GETDEFID, 0, 0));
        // Esc does nothing in a Yes/No box; Enter presses the default (No).
        zw::test::queue_key_press(VK_ESCAPE);
        zw::test::queue_key_press(VK_RETURN);
        return true;
    });
    EXPECT_EQ(MessageBox(HWND(), "Question", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The first entry is the window title, which is "Error" because the caption passed was null.
    EXPECT_EQ(seen, (std::vector<std::string>{"Error", "&Yes", "&No"}));
    EXPECT_EQ(default_id, static_cast<UINT>(IDNO));
    // A lone OK button answers Esc with IDOK.
    zw::test::on_dialog_shown([](HWND) {
        zw::test::queue_key_press(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(MessageBox(HWND(), "Info", "T", MB_OK), IDOK);
    // Left in place, the callback would queue an Esc for boxes shown later.
    zw::test::on_dialog_shown(nullptr);
}

TEST_F(MessageBoxes, TaskModalBoxWithoutOwnerDisablesTheThreadsWindowsMeanwhile) {
    // This window is not passed as owner; MB_TASKMODAL alone must disable it.
    HWND a = CreateWindowEx(0, "Recorder", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                            HWND(), HMENU(), HINSTANCE(), nullptr);
    bool disabled_inside = false;
    zw::test::on_dialog_shown([&](HWND) {
        disabled_inside = !IsWindowEnabled(a);
        return false; // the default answer ends it
    });
    EXPECT_EQ(MessageBox(HWND(), "Btrieve", nullptr, MB_OK | MB_TASKMODAL), IDOK);
    // The callback refers to a local of this test and must be removed before the test returns.
    zw::test::on_dialog_shown(nullptr);
    EXPECT_TRUE(disabled_inside);
    EXPECT_TRUE(IsWindowEnabled(a));
}

} // namespace
