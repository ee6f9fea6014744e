// Models saved, listed, applied and deleted from a stand-in for the
// background chooser (its model list 109 and "New pictograms" check 112),
// and the copies behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aspects.h"
#include "lang_strings.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "peer_process.h"
#include "skin_file.h"
#include "skin_models.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/files.h"
#include "win/locale.h"
#include "win/message_box.h"
#include "win/profile.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/drive_control.h"
#include "zw/locale_table.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace uikit32::test {
namespace {

// The starting skin: background type 1 in red (0x0000FF). The kBlue model has type 2 and 0xFF0000,
// so the type and first colour of the global Fond record tell which of the two is loaded.
constexpr const char* kSkin =
    "[Aspect Global]\r\nFond=1\r\n[Fonds]\r\nfonds=1\r\nPictos=1\r\n"
    "[Global]\r\nFonds=,1,0x0000FF,0x00FF00,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";
constexpr const char* kBlue =
    "[Aspect Global]\r\nFond=1\r\n[Fonds]\r\nfonds=1\r\nPictos=1\r\n"
    "[Global]\r\nFonds=,2,0xFF0000,0xFFFFFF,0x0,0x0,1,0,0,0,-11,200,0,0,Arial\r\n";

// The fixture stands in for the chooser: a dialog with the model list and the check box, linked by
// a property to dialog 7 as its target. The model functions are called directly with this window,
// without the real chooser's procedure.
class SkinModelsTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The user's locale is kept so that TearDown can put it back. The French one is set
        // because the tests compare French message texts.
        locale = GetUserDefaultLCID();
        zw::set_user_locale("FRA");
        WriteSkin(kSkin);
        ASSERT_TRUE(Reattach());
        CreateDirectory((LibraryFolder() + "BMP").c_str(), nullptr);
        chooser = MakeDialog(0, 300, 200);
        // CBS_SORT orders the entries by text, so an entry's index depends on the other names and
        // cannot identify it.
        MakeChild(chooser, "ComboBox", kModelList, 10, 10, 150, 120,
                  CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL);
        MakeChild(chooser, "Button", kNewPictogramsCheck, 10, 150, 150, 20, BS_AUTOCHECKBOX);
        target = MakeDialog(7);
        // The chooser finds the dialog it works on through this window property, so it is set once
        // both windows exist.
        SetProp(chooser, MAKEINTATOM(PROP_TARGETDLG), target);
    }
    void TearDown() override {
        WIN32_FIND_DATA found{};
        HANDLE h = FindFirstFile((ModelFolder() + "*.*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            // Models left behind would show up in the next test's list. The pattern also matches
            // the "." and ".." entries, on which DeleteFile simply fails.
            do DeleteFile((ModelFolder() + found.cFileName).c_str());
            while (FindNextFile(h, &found));
            FindClose(h);
        }
        zw::set_user_locale(locale);
        LibraryTest::TearDown();
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        auto n = SendDlgItemMessage(chooser, kModelList, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            // CB_GETLBTEXT takes no buffer size, so the names used in these tests have to stay
            // under 128 characters.
            char text[128] = {};
            SendDlgItemMessage(chooser, kModelList, CB_GETLBTEXT, i,
                               reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::string Selected() {
        auto i = SendDlgItemMessage(chooser, kModelList, CB_GETCURSEL, 0, 0);
        // CB_ERR means nothing is selected. It is turned into a text no model has, so a failed
        // comparison reads clearly.
        if (i == CB_ERR) return "(none)";
        char text[128] = {};
        SendDlgItemMessage(chooser, kModelList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        return text;
    }
    void Select(const char* text) {
        // CB_SELECTSTRING matches the beginning of an entry without regard to case, and -1 starts
        // the search at the top. When nothing matches, the former selection stays.
        SendDlgItemMessage(chooser, kModelList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(text));
    }
    static FILETIME WriteTime(const std::string& path) {
        HANDLE f = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
        FILETIME created{}, accessed{}, written{};
        GetFileTime(f, &created, &accessed, &written);
        CloseHandle(f);
        return written;
    }
    HWND chooser{}, target{};
    LCID locale{};
};

TEST_F(SkinModelsTest, AModelIsSavedWithTheSkinsTimesListedAppliedAndDeleted) {
    // The answer is queued before the call because the file dialog is modal. The name is given in
    // lower case and without extension, and the file is expected as BLEU.mdl.
    zw::test::answer_save_file(ModelFolder() + "bleu");
    ASSERT_EQ(SaveModel(chooser), 1);
    auto model = ModelFolder() + "BLEU.mdl";
    EXPECT_EQ(ReadWinFile(model), kSkin);
    // The model takes over the skin file's last write time, compared here in its two 32-bit
    // halves.
    FILETIME skin_time = WriteTime(SkinIniPath()), model_time = WriteTime(model);
    EXPECT_EQ(skin_time.dwLowDateTime, model_time.dwLowDateTime);
    EXPECT_EQ(skin_time.dwHighDateTime, model_time.dwHighDateTime);
    EXPECT_EQ(Entries(), (std::vector<std::string>{kIconThemeText, "BLEU"}));
    EXPECT_EQ(Selected(), "BLEU");

    // A model whose name holds PICTOS is written but never listed.
    zw::test::answer_save_file(ModelFolder() + "mes pictos");
    ASSERT_EQ(SaveModel(chooser), 1);
    EXPECT_FALSE(ReadWinFile(ModelFolder() + "MES PICTOS.mdl").empty());
    // Still two: the icon-theme entry and BLEU.
    EXPECT_EQ(Entries().size(), 2u);

    // The saved model equals the current skin, so applying it would show nothing. Replacing its
    // contents makes a successful copy visible as type 2 and blue.
    WriteWinFile(model, kBlue);
    Select("BLEU");
    ASSERT_EQ(ApplyModel(chooser), 1);
    char current[64] = {};
    // kBlue has no Model key, so the name found here was added by ApplyModel after the model's
    // contents reached the skin file.
    GetPrivateProfileString("Fonds", "Model", "", current, sizeof current, SkinIniPath().c_str());
    EXPECT_STREQ(current, "BLEU");
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).type, 2);
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).color1, 0xFF0000u);

    // The list is filled afresh, so the selection has to come from the Model key in the skin file
    // and not from the earlier Select.
    ListModels(chooser);
    SelectCurrentModel(chooser);
    EXPECT_EQ(Selected(), "BLEU");

    zw::test::answer_message_box(IDNO);
    // The result is 1 although the user refused and the file stays, so 1 means the request was
    // handled, not that a model was deleted.
    EXPECT_EQ(DeleteModel(chooser), 1);
    EXPECT_FALSE(ReadWinFile(model).empty());
    // The records are in order of appearance, so the last one is the confirmation just answered.
    // The accented letters in the expected text are Windows-1252 bytes.
    auto asked = zw::ui::records().back();
    EXPECT_EQ(asked.text, "Confirmez l'effacement du mod\xE8le de couleurs: BLEU");
    EXPECT_EQ(asked.caption, "");
    EXPECT_TRUE(asked.flags & MB_TASKMODAL);

    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(DeleteModel(chooser), 1);
    EXPECT_TRUE(ReadWinFile(model).empty());
    EXPECT_EQ(Entries(), std::vector<std::string>{kIconThemeText});
    EXPECT_EQ(Selected(), kIconThemeText);
    // The icon-theme entry is never deleted.
    EXPECT_EQ(DeleteModel(chooser), 0);
}

TEST_F(SkinModelsTest, TheIconThemeEntryIsKnownByItsItemDataAndAccentsStay) {
    // This name holds PICTOS, so it must be absent from the list below although the file exists.
    WriteWinFile(ModelFolder() + "pictos0.mdl", kBlue);
    WriteWinFile(ModelFolder() + "!abc.mdl", kSkin);
    WriteWinFile(ModelFolder() + "\xE9t\xE9.mdl", kBlue);
    ListModels(chooser);
    // Names are listed in capitals, accents included: byte E9 becomes C9. "!ABC" sorts ahead of
    // the icon-theme entry, so code that took index 0 for that entry would fail in the steps that
    // follow.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"!ABC", kIconThemeText, "\xC9T\xC9"}));

    // First in the sorted list, still an ordinary model.
    Select("!ABC");
    ASSERT_EQ(ApplyModel(chooser), 1);
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).type, 1);
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(DeleteModel(chooser), 1);
    EXPECT_TRUE(ReadWinFile(ModelFolder() + "!abc.mdl").empty());

    Select("\xC9T\xC9");
    ASSERT_EQ(ApplyModel(chooser), 1);
    // Type 2 shows that the accented file was found from its capitalised entry. The skin held type
    // 1 from "!ABC" just before.
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).type, 2);
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(DeleteModel(chooser), 1);
    EXPECT_TRUE(ReadWinFile(ModelFolder() + "\xE9t\xE9.mdl").empty());

    Select(kIconThemeText);
    // No model file stands behind this entry, yet its name is recorded as the current model and
    // the icon theme becomes 1.
    ASSERT_EQ(ApplyModel(chooser), 1);
    char current[64] = {};
    GetPrivateProfileString("Fonds", "Model", "", current, sizeof current, SkinIniPath().c_str());
    EXPECT_STREQ(current, kIconThemeText);
    EXPECT_EQ(IconTheme, 1);
}

TEST_F(SkinModelsTest, WithSkinsOffNothingIsCopiedButTheSkinIsReadAgain) {
    WriteSkin("[Fonds]\r\nfonds=0\r\n");
    ASSERT_TRUE(Reattach());
    WriteWinFile(ModelFolder() + "BLEU.mdl", kBlue);
    ListModels(chooser);
    Select("BLEU");
    // The file changes after Reattach, so the library's records are out of date at this point. A
    // first colour of 1 can only come from reading the skin again, and BLEU would have given
    // 0xFF0000.
    WriteSkin(
        "[Fonds]\r\nfonds=0\r\n[Global]\r\nFonds=,2,0x1,0x2,0x3,0x4,1,0,0,0,-11,200,0,0,Arial\r\n");
    EXPECT_EQ(ApplyModel(chooser), 1);
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).color1, 1u);
    EXPECT_EQ(ReadSkin().find("Model"), std::string::npos);
    // Index -1 clears the selection, and with nothing chosen ApplyModel answers 0.
    SendDlgItemMessage(chooser, kModelList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(ApplyModel(chooser), 0);
}

TEST_F(SkinModelsTest, AModelWithAnotherIconThemeAsksForARestart) {
    // Pictos=0 differs from the Pictos=1 of kSkin, and that difference brings up the message. The
    // model is still applied, as the result 1 shows.
    WriteWinFile(ModelFolder() + "VERT.mdl", "[Fonds]\r\nfonds=1\r\nPictos=0\r\n");
    ListModels(chooser);
    Select("VERT");
    ASSERT_EQ(ApplyModel(chooser), 1);
    auto shown = zw::ui::records().back();
    EXPECT_EQ(
        shown.text,
        "Pour activer compl\xE8tement ce mod\xE8le, vous devez quitter et red\xE9marrer Zenla.");
    EXPECT_EQ(shown.caption, "");
    EXPECT_EQ(shown.owner, chooser.value);
    EXPECT_TRUE(shown.flags & MB_TASKMODAL);
}

TEST_F(SkinModelsTest, AFailedCopyLeavesTheSkinFileAsItWas) {
    WriteWinFile(ModelFolder() + "BLEU.mdl", kBlue);
    ListModels(chooser);
    Select("BLEU");
    // The library's folder seen through a test drive that can be made full
    // or write-protected.
    zw::drives::DriveSettings drive;
    drive.folder = ProgramFolder();
    zw::drives::set('L', drive);
    // Without this the library would still use its ordinary path, and the full or protected drive
    // would have no effect on the copy.
    ASSERT_EQ(LibraryFolder().substr(0, 2), "L:");
    // Both settings are cleared at the end of each pass, so the second pass meets write protection
    // alone.
    for (bool full : {true, false}) {
        if (full)
            zw::drives::set_full('L', true);
        else
            zw::drives::set_write_protected('L', true);
        EXPECT_EQ(ApplyModel(chooser), 0) << full;
        // The comparison covers the whole contents, so a skin file that was emptied or half
        // written before the copy failed would be noticed.
        EXPECT_EQ(ReadSkin(), kSkin) << full;
        zw::drives::set_full('L', false);
        zw::drives::set_write_protected('L', false);
    }
    zw::drives::remove('L');
}

TEST_F(SkinModelsTest, CopiesKeepTimesCopyEmptyFilesAndReportErrors) {
    auto source = LibraryFolder() + "source.ini", destination = LibraryFolder() + "copy.ini";
    WriteWinFile(source, "");
    // The destination starts with text, so copying an empty source must cut it to nothing rather
    // than leave the old bytes.
    WriteWinFile(destination, "old contents");
    // The result is a Win32 error code with 0 for success, the reverse of the BOOL that CopyFile
    // returns.
    EXPECT_EQ(CopyFileKeepTimes(destination.c_str(), source.c_str()), 0u);
    EXPECT_EQ(ReadWinFile(destination), "");
    EXPECT_EQ(CopyFileKeepTimes(destination.c_str(), (LibraryFolder() + "absent.ini").c_str()),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadWinFile(destination), "");
    DeleteFile(source.c_str());
    DeleteFile(destination.c_str());
}

TEST_F(SkinModelsTest, SavingWritesTheIconThemeAndTheRecordsOfEachKind) {
    WriteSkinFromFixture("skin_forms.ini");
    ASSERT_TRUE(Reattach());
    // Set after Reattach, which reads the flag from the skin and would overwrite it.
    AspectGlobalBouton = 1; // the button kind is global, the others per dialog
    CreateDlgAspects(target);
    // The dialog's records are in memory by now. With the file gone, the final comparison sees
    // only what SaveAspects wrote.
    RemoveSkin();
    CheckDlgButton(chooser, kNewPictogramsCheck, BST_CHECKED);
    SaveAspects(chooser);
    // skin_forms.ini gives icon theme 2 and the checked box stands for 1, so the value changes and
    // the restart message is expected as well.
    EXPECT_EQ(IconTheme, 1);
    EXPECT_EQ(
        zw::ui::records().back().text,
        "Pour activer compl\xE8tement ce mod\xE8le, vous devez quitter et red\xE9marrer Zenla.");
    EXPECT_EQ(ReadSkin(), ReadWinFile(PlaceFixtureFile("saved_aspects.ini")));
}

TEST_F(SkinModelsTest, MessagesFollowTheInterfaceLanguage) {
    struct Case {
        const char* locale;
        const char* text;
    };
    for (const auto& c : std::vector<Case>{
             {"FRA", "Sauvegarder les derni\xE8res modifications dans un mod\xE8le ?"},
             {"FRC", "Sauvegarder les derni\xE8res modifications dans un mod\xE8le ?"},
             {"ENU", "Save the last modifications into a model ?"},
             {"ENC", "Save the last modifications into a model ?"},
             // Languages Windows-1252 cannot write carry the English texts.
             {"JPN", "Save the last modifications into a model ?"},
             {"RUS", "Save the last modifications into a model ?"}}) {
        // The language is chosen at each call of LoadLangString, so switching the locale is enough
        // and no Reattach is needed.
        zw::set_user_locale(c.locale);
        // A fresh zeroed buffer on each pass keeps a previous language's text from satisfying the
        // comparison.
        char text[128] = {};
        EXPECT_GT(LoadLangString(Library(), 3, text, sizeof text), 0) << c.locale;
        EXPECT_STREQ(text, c.text) << c.locale;
    }
    zw::set_user_locale("ITA");
    char text[128] = {};
    EXPECT_GT(LoadLangString(Library(), 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "Confermare l'eliminazione del modello: ");
}

} // namespace
} // namespace uikit32::test

namespace uikit32::test {
namespace {

// A window procedure receives no test object, so the count lives at namespace scope and the test
// resets it before use.
int paints_of_parent = 0;
LRESULT CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) ++paints_of_parent;
    // DefWindowProc validates the update region on WM_PAINT. Without that the message would keep
    // coming and the count would mean nothing.
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(SkinModelsTest, AfterAChangeTheSuitesWindowsInAnotherProcessAreRedrawnAndDropTheirRecords) {
    // Without any window of the suite only the chooser's owner is redrawn.
    WNDCLASS wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "CountingOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "CountingOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    HWND child_chooser = MakeChild(owner, "SkinTestDialog", 1, 0, 0, 50, 50);
    // The owner is created visible and may have been painted already, so counting starts only now.
    paints_of_parent = 0;
    RedrawSuiteWindows(child_chooser);
    EXPECT_GT(paints_of_parent, 0);

    zw::desktop::test::PeerProcess peer({"serve", "Zenla", "Zenla"}, {}, "../desktop_peer");
    HWND main = peer.window();
    ASSERT_TRUE(main);
    // Commands travel as the text of WM_SETTEXT because Windows copies that string into the
    // receiving process. A pointer in a private message would be meaningless there. The peer's
    // answer is the message's result.
    auto ask = [&](const std::string& command) {
        return SendMessage(main, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()));
    };
    HWND dialog(static_cast<std::uint32_t>(ask("popup")));
    auto of = [](const char* what, HWND w) {
        return std::string(what) + ":" + std::to_string(w.value);
    };
    // Both windows get property 4013 with the value 77, so the zeros read at the end show a
    // removal and not a property that was never set.
    for (HWND w : {main, dialog}) ask(of("setprop", w) + ":4013:77");
    // The peer's windows may have painted before, so the redraw is judged against these counts and
    // not against zero.
    LRESULT main_paints = ask(of("paints", main)), dialog_paints = ask(of("paints", dialog));

    RedrawSuiteWindows(chooser);
    EXPECT_GT(ask(of("paints", main)), main_paints);
    EXPECT_GT(ask(of("paints", dialog)), dialog_paints);
    FreeSuiteAspects();
    EXPECT_EQ(ask(of("getprop", main) + ":4013"), 0);
    EXPECT_EQ(ask(of("getprop", dialog) + ":4013"), 0);
}

} // namespace
} // namespace uikit32::test
