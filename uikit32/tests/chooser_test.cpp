// The background chooser driven through its controls: opened by Ctrl+Alt
// and Ctrl+Shift clicks or by ChooseDlgFond, its colour, picture and check
// commands on the target dialog, OK writing the skin file, Cancel putting
// the dialog's look back, the template of each interface language.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "aspects.h"
#include "control_sizes.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "peer_process.h"
#include "skin_models.h"
#include "tooltips.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/gdi_surface.h"
#include "zw/locale_table.h"
#include "zw/picture_test.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace uikit32::test {
namespace {

std::string TextOf(HWND w) {
    char text[256] = {};
    GetWindowText(w, text, sizeof text);
    return text;
}

// Tells the chooser from the other dialogs that reach the shown-dialog hook, by two control
// numbers it has. The hooks return false for the rest and so leave them alone.
bool IsChooser(HWND dialog) {
    return GetDlgItem(dialog, 199) && GetDlgItem(dialog, 1011);
}

LRESULT CALLBACK SuiteMainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// Gives each test a suite main window, a target dialog numbered 7 and a button on it. Tests reach
// the chooser through Open, or through real clicks after InitZControl, and act on it inside the
// shown-dialog hook, because ChooseDlgFond does not return until the chooser has closed.
class ChooserTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fixed font and clock keep the painted chooser the same from run to run, which the
        // picture comparison needs.
        zw::gdi::use_test_font(true);
        zw::test::use_test_clock();
        // Skins on, every kind per dialog.
        WriteSkin("[Fonds]\r\nfonds=1\r\n[Aspect Global]\r\nFond=0\r\nBouton=0\r\nSaisie=0\r\n"
                  "Liste=0\r\n");
        // The library must attach again to take up the skin file just written.
        ASSERT_TRUE(Reattach());
        WNDCLASS wc{};
        wc.lpfnWndProc = SuiteMainProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "ZENLA";
        // The result is not checked: if the class is still registered from an earlier test, the
        // call fails and the existing class serves.
        RegisterClass(&wc);
        // The suite's main window belongs to this program.
        suite = CreateWindowEx(0, "ZENLA", "Zenla", WS_POPUP | WS_VISIBLE, 600, 400, 300, 200,
                               nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        // The dialog sits at the screen origin, clear of the suite's window at (600, 400). The
        // button spans 20 to 100 by 20 to 44, so the clicks at (60, 32) land in its middle.
        dialog = MakeDialog(7, 300, 200);
        MoveWindow(dialog, 0, 0, 300, 200, TRUE);
        SetWindowText(dialog, "Fiche patient");
        button = MakeChild(dialog, "BOUTON", 100, 20, 20, 80, 24, WS_VISIBLE, "Bouton");
        zw::test::paint_all();
    }
    void TearDown() override {
        // The hook goes first, since the lambdas set by the tests refer to local variables that no
        // longer exist.
        zw::test::on_dialog_shown({});
        EndZControl();
        zw::set_user_locale(LCID{0});
        // The language choice is remembered, so it has to be forgotten whenever the locale
        // changes, here and in the language tests.
        ForgetUiLanguage();
        zw::gdi::use_test_font(false);
        LibraryTest::TearDown();
    }
    // Opens the chooser on the dialog, runs `inside` on it as soon as it
    // shows, then cancels it unless `inside` ended it; the number of
    // choosers shown.
    int Open(const std::function<void(HWND)>& inside) {
        int shown = 0;
        zw::test::on_dialog_shown([&](HWND d) {
            if (!IsChooser(d)) return false;
            ++shown;
            inside(d);
            // Skipped when `inside` has already closed the chooser, for example with OK. Cancel is
            // posted, not sent, so that it is handled after the hook has returned.
            if (IsWindow(d)) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        EXPECT_EQ(ChooseDlgFond(dialog, dialog), TRUE);
        // The lambda holds references to `shown` and `inside`, so it must be gone before this
        // function returns.
        zw::test::on_dialog_shown({});
        return shown;
    }
    static void Command(HWND chooser, int control) {
        // Same message as a real click: the control number with notification code 0 in WPARAM, and
        // the control's handle in LPARAM.
        SendMessage(chooser, WM_COMMAND, control,
                    static_cast<LPARAM>(GetDlgItem(chooser, control).value));
    }
    // A check box clicked: its state turned, then its command.
    static void Click(HWND chooser, int control) {
        HWND box = GetDlgItem(chooser, control);
        // BM_SETCHECK sends no notification to the parent, so the state is turned first and the
        // command follows by hand.
        SendMessage(box, BM_SETCHECK, SendMessage(box, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
        Command(chooser, control);
    }
    HWND suite{}, dialog{}, button{};
};

// The parameter is the set of modifier keys held during the click.
class ChooserClickTest : public ChooserTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ChooserClickTest, OpensItForTheDialogClicked) {
    ASSERT_TRUE(InitZControl());
    {
        unsigned keys = GetParam();
        int shown = 0;
        HWND target{};
        std::string title;
        zw::test::on_dialog_shown([&](HWND d) {
            if (!IsChooser(d)) return false;
            ++shown;
            // Target and title are read inside the hook, because the chooser's window is gone once
            // the click returns.
            target = HWND(GetProp(d, MAKEINTATOM(PROP_TARGETDLG)));
            title = TextOf(d);
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        // Focus starts on the dialog, so that focus on the button would show that the click had
        // reached it.
        SetFocus(dialog);
        zw::test::click(60, 32, zw::test::Button::Left, keys);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(target, dialog);
        EXPECT_EQ(title, "Fiche patient");
        EXPECT_NE(GetFocus(), button) << "the button never saw the click";
        EXPECT_FALSE(OwnDialog);
    }
    // A plain click is the button's.
    zw::test::on_dialog_shown({});
    // The same point without keys gives the button the focus, which proves that the earlier clicks
    // were aimed at it.
    zw::test::click(60, 32);
    EXPECT_EQ(GetFocus(), button);
}
INSTANTIATE_TEST_SUITE_P(CtrlAltAndCtrlShift, ChooserClickTest,
                         ::testing::Values(zw::test::Ctrl | zw::test::Alt,
                                           zw::test::Ctrl | zw::test::Shift));

TEST_F(ChooserTest, ClicksPassedOnOrRefused) {
    ASSERT_TRUE(InitZControl());
    int count = 0;
    zw::test::on_dialog_shown([&](HWND d) {
        if (IsChooser(d)) {
            ++count;
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        return false;
    });
    // The bare client area of the suite's main window: the click goes on.
    zw::test::click(700, 500, zw::test::Button::Left, zw::test::Ctrl | zw::test::Alt);
    // (700, 500) lies inside the suite's window, which spans 600 to 900 by 400 to 600. The click
    // opens nothing but still activates that window.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(zw::test::active_window(), suite);

    // With the suite's main window in no program, clicks are swallowed.
    DestroyWindow(suite);
    zw::test::click(60, 32, zw::test::Button::Left, zw::test::Ctrl | zw::test::Alt);
    EXPECT_EQ(count, 0);
    // Neither the chooser nor the button got the click.
    EXPECT_NE(GetFocus(), button);
    // ChooseDlgFond still opens it.
    EXPECT_EQ(ChooseDlgFond(dialog, dialog), TRUE);
    EXPECT_EQ(count, 1);
}

TEST_F(ChooserTest, ClickRefusedWhileAnotherProgramHoldsTheSuitesMainWindow) {
    // This program's own window has to go first, so that FindWindow can only find the peer's. The
    // check below makes sure of it before any click is judged.
    DestroyWindow(suite);
    zw::desktop::test::PeerProcess peer({"serve", "ZENLA", "Zenla"}, {}, "../desktop_peer");
    HWND main = peer.window();
    ASSERT_TRUE(main);
    ASSERT_EQ(FindWindow("ZENLA", nullptr), main) << "the suite's main window is the peer's";
    ASSERT_TRUE(InitZControl());
    int count = 0;
    zw::test::on_dialog_shown([&](HWND d) {
        if (!IsChooser(d)) return false;
        ++count;
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    SetFocus(dialog);
    zw::test::click(60, 32, zw::test::Button::Left, zw::test::Ctrl | zw::test::Alt);
    EXPECT_EQ(count, 0);
    EXPECT_NE(GetFocus(), button) << "swallowed";
    // The direct call does not depend on who owns the suite's main window; only the clicks do.
    EXPECT_EQ(ChooseDlgFond(dialog, dialog), TRUE);
    EXPECT_EQ(count, 1);
}

TEST_F(ChooserTest, SecondOpeningWhileOpenOpensNothing) {
    int nested = -1;
    // The inner call returns TRUE at once and shows no second chooser, so Open still counts 1.
    // Starting `nested` at -1 proves that the call was made.
    EXPECT_EQ(Open([&](HWND) { nested = ChooseDlgFond(dialog, dialog); }), 1);
    EXPECT_EQ(nested, TRUE);
}

TEST_F(ChooserTest, TitleIsTheCaptionOrTheNumber) {
    SetWindowText(dialog, "");
    std::string title;
    Open([&](HWND c) { title = TextOf(c); });
    // With an empty caption the title falls back to the dialog's number, the 7 given to MakeDialog
    // in SetUp.
    EXPECT_EQ(title, "7");
}

TEST_F(ChooserTest, ColourPicksSetTheTypeOnlyWhenConfirmed) {
    SetAspectBoutonType(dialog, 0);
    Open([&](HWND c) {
        // Each answer is set up before the command that needs it, because the command opens the
        // colour dialog and returns only when it has been answered.
        zw::test::cancel_common_dialog();
        Command(c, 1003); // vertical end of the buttons, cancelled
        EXPECT_EQ(GetAspectBoutonType(dialog), 0);
        zw::test::answer_color(RGB(10, 20, 30));
        Command(c, 1003);
        // The control chosen decides the type: the vertical end sets 1, the horizontal end sets 2.
        // Both write the second colour, so the later pick replaces the first.
        EXPECT_EQ(GetAspectBoutonType(dialog), 1);
        EXPECT_EQ(GetAspectBoutonColor2(dialog), RGB(10, 20, 30));
        zw::test::answer_color(RGB(200, 0, 0));
        Command(c, 1002); // horizontal end
        EXPECT_EQ(GetAspectBoutonType(dialog), 2);
        zw::test::answer_color(RGB(0, 0, 99));
        Command(c, 102); // the background's start colour
        EXPECT_EQ(GetAspectFondColor1(dialog), RGB(0, 0, 99));
        EXPECT_EQ(GetAspectFondType(dialog), 1);
        zw::test::answer_color(RGB(1, 2, 3));
        Command(c, 2008);
        EXPECT_EQ(GetAspectSaisieTextColor(dialog), RGB(1, 2, 3));
        Command(c, IDOK);
    });
    // OK kept them and wrote the dialog's record.
    EXPECT_EQ(GetAspectBoutonColor2(dialog), RGB(200, 0, 0));
    EXPECT_NE(ReadSkin().find("[D7]"), std::string::npos);
    // Type 2 comes from the horizontal pick. COLORREF keeps red in the low byte, so RGB(200,0,0)
    // is written as 0xC8.
    EXPECT_NE(ReadSkin().find("Boutons=,2,0xE4E4E4,0xC8,"), std::string::npos) << ReadSkin();
}

TEST_F(ChooserTest, CancelPutsTheDialogsAndTheGlobalLooksBack) {
    // A known colour set before opening gives Cancel something definite to restore.
    SetAspectFondColor1(dialog, RGB(1, 1, 1));
    COLORREF global_before = GlobalAspect(AspectKind::Saisie).color1;
    Open([&](HWND c) {
        zw::test::answer_color(RGB(250, 0, 0));
        Command(c, 102);
        Click(c, 1005);
        EXPECT_EQ(GetAspectFondColor1(dialog), RGB(250, 0, 0));
        Click(c, 2011); // edit fields global, written at once
        zw::test::answer_color(RGB(0, 250, 0));
        // Edit fields are global by now, so this pick is aimed at the global record, which the
        // last check compares with its earlier value.
        Command(c, 2001);
    });
    EXPECT_EQ(GetAspectFondColor1(dialog), RGB(1, 1, 1));
    EXPECT_EQ(AspectGlobalSaisie, 1) << "flags stay as written";
    EXPECT_NE(ReadSkin().find("Saisie=1"), std::string::npos) << ReadSkin();
    EXPECT_EQ(GlobalAspect(AspectKind::Saisie).color1, global_before)
        << "the global record as it was";
}

TEST_F(ChooserTest, PicturesPickedIntoTheDialogOrRefused) {
    std::string tile = PlaceFixtureFile("tile8.bmp");
    // The file starts with the "BM" signature but has no valid bitmap behind it, so it is refused
    // on its content and not on its name.
    std::string broken = LibraryFolder() + "broken.bmp";
    WriteWinFile(broken, "BM not a picture");
    Open([&](HWND c) {
        zw::test::answer_open_file(tile);
        Command(c, 1009);
        // Type 4 stands for a picture. It is set only when the file loads: the broken file leaves
        // the edit fields with no picture and another type.
        EXPECT_EQ(GetAspectBoutonType(dialog), 4);
        EXPECT_TRUE(GetAspectBoutonDib(dialog));
        zw::test::answer_open_file(broken);
        Command(c, 2009);
        EXPECT_FALSE(GetAspectSaisieDib(dialog)) << "no picture";
        EXPECT_NE(GetAspectSaisieType(dialog), 4);
    });
}

TEST_F(ChooserTest, ModelsSavedAppliedAndDeletedThroughItsButtons) {
    CreateDirectory((LibraryFolder() + "BMP").c_str(), nullptr);
    std::string model = ModelFolder() + "BLEU.mdl";
    // A file left from an earlier run is removed, so that finding one later proves the save.
    DeleteFile(model.c_str());
    Open([&](HWND c) {
        zw::test::answer_color(RGB(0, 0, 200));
        Command(c, 1001);
        // Given without extension and in small letters; the model is then found as BLEU.mdl.
        zw::test::answer_save_file(ModelFolder() + "bleu");
        Command(c, 12); // saves the changed records, then the model
        EXPECT_FALSE(ReadWinFile(model).empty());
        // Blue is the high byte of a COLORREF, so RGB(0,0,200) appears as 0xC80000.
        EXPECT_NE(ReadWinFile(model).find("0xC80000"), std::string::npos);
        // A start index of -1 searches the whole list from the top.
        SendDlgItemMessage(c, kModelList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("BLEU"));
        Command(c, 110); // nothing left unsaved: applied at once
    });
    char current[64] = {};
    GetPrivateProfileString("Fonds", "Model", "", current, sizeof current,
                            (LibraryFolder() + "zwfonds.ini").c_str());
    // The applied model stays recorded in zwfonds.ini, although Open ended the chooser with
    // Cancel.
    EXPECT_STREQ(current, "BLEU");

    Open([&](HWND c) {
        SendDlgItemMessage(c, kModelList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("BLEU"));
        // Deleting asks for confirmation, so the Yes must be waiting before the command is sent.
        zw::test::answer_message_box(IDYES);
        Command(c, 10);
    });
    EXPECT_TRUE(ReadWinFile(model).empty());
}

TEST_F(ChooserTest, StandardWindowsShowsOnlyTheTopPart) {
    Open([&](HWND c) {
        RECT full{}, top{};
        GetWindowRect(c, &full);
        // The height is measured before and after the click, so the test needs no fixed size.
        // BackgroundsOn follows the box at once, without waiting for OK.
        Click(c, 106);
        GetWindowRect(c, &top);
        EXPECT_LT(top.bottom - top.top, full.bottom - full.top);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(c, 112)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(c, 110)));
        EXPECT_EQ(BackgroundsOn, 0);
        Click(c, 106);
        EXPECT_EQ(BackgroundsOn, 1);
    });
    EXPECT_FALSE(GetDlgItem(dialog, 211));
}

TEST_F(ChooserTest, TemplatePerInterfaceLanguage) {
    struct Case {
        const char* locale;
        const char* cancel;
        const char* global_sample;
    } cases[] = {
        {"FRA", "Annuler", "Texte fixe"},
        {"ENU", "Cancel", "Static text"},
        {"ITA", "Annulla", "Testo fisso"},
        {"NLD", "Annuleren", "Vaste tekst"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(zw::set_user_locale(c.locale));
        ForgetUiLanguage();
        std::string cancel, sample, delete_caption;
        Open([&](HWND d) {
            // Control 2 is IDCANCEL. The texts are copied into strings here because the controls
            // are gone when Open returns.
            cancel = TextOf(GetDlgItem(d, 2));
            sample = TextOf(GetDlgItem(d, 111));
            EXPECT_FALSE(GetDlgItem(d, 1010)) << "no font buttons";
        });
        EXPECT_EQ(cancel, c.cancel) << c.locale;
        EXPECT_EQ(sample, c.global_sample) << c.locale;
    }
    ASSERT_TRUE(zw::set_user_locale("JPN"));
    ForgetUiLanguage();
    std::string caption;
    Open([&](HWND d) { caption = TextOf(GetDlgItem(d, 12)); });
    // A locale outside the four languages of the table gets the English texts.
    EXPECT_EQ(caption, "BB:^^Save the current model");
}

TEST_F(ChooserTest, Pictures) {
    for (const char* locale : {"FRA", "ENU"}) {
        ASSERT_TRUE(zw::set_user_locale(locale));
        ForgetUiLanguage();
        Open([&](HWND d) {
            // Everything is painted before the comparison, which uses one expected picture per
            // language, such as chooser_FRA.png.
            zw::test::paint_all();
            EXPECT_TRUE(zw::test::window_matches(
                d, ExpectedPath(std::string("chooser_") + locale + ".png")));
        });
    }
}

} // namespace
} // namespace uikit32::test
