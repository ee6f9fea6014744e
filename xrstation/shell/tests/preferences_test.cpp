// The preferences against settings files written for the test, read back
// by python3's configparser after a save, and the options dialog answered
// by a script: OK writes what its boxes say, Cancel leaves the file alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "acquisition.h"
#include "command_output.h"
#include "language_code.h"
#include "options_dialog.h"
#include "preferences.h"
#include "program_state.h"
#include "settings_store.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/modules.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/intl_settings.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;

// The Windows path the settings lie under, turned into the Linux path behind it, so that the tests
// can write, read and remove the file without going through the program.
fs::path settings_path() {
    return *zw::to_linux_path("C:\\WINDOWS\\ZENLA01.INI");
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the program reads it.
void write_settings(const std::string& text) {
    std::ofstream(settings_path(), std::ios::binary) << text;
}

// Returns the raw bytes, with no line-end conversion; a file that can't be opened gives an empty
// string.
std::string file_bytes() {
    std::ifstream in(settings_path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "section/key=value" lines as python3's configparser reads the file.
std::string python_view() {
    // Interpolation is off so that a percent sign in a value stays as it is, and optionxform is
    // replaced because configparser would otherwise turn the keys into lower case. The path stands
    // in single quotes for the shell, so it may contain spaces.
    std::string command = "python3 -c \"import configparser,sys\n"
                          "c=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
                          "c.read(sys.argv[1], encoding='cp1252')\n"
                          "for s in c.sections():\n"
                          "  for k,v in c.items(s): print(s+'/'+k+'='+v)\" '" +
                          settings_path().string() + "'";
    return test_support::command_output(command);
}

// Starts each test with no settings file, the United States as country and the language library
// loaded, and puts the global preferences back to their defaults afterwards.
class PreferencesFile : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::ui::clear();
        zw::intl::set_country(zw::intl::Country::UnitedStates);
        // Called after every change of country in these tests, so that the program's language code
        // follows the new setting.
        ReadLanguageCode();
        Modules.program = GetModuleHandle(nullptr);
        // Loaded once and kept for the later tests, as TearDown doesn't free it.
        if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
        ASSERT_TRUE(Modules.language);
        WorkstationNumber = 1;
        // Removing a file that isn't there is no error, so the first test needs no special case.
        fs::remove(settings_path());
        SensorFilterOn = 0;
    }
    void TearDown() override {
        // The dialog callback captures a test's local variables by reference. It has to be dropped
        // here, because those variables are gone once the test body has returned.
        zw::test::on_dialog_shown(nullptr);
        zw::intl::set_country(zw::intl::Country::UnitedStates);
        ReadLanguageCode();
        Prefs = Preferences{};
        zw::test::reset();
    }
};

TEST_F(PreferencesFile, ReadFromTheFileOrTheirDefaults) {
    // One settings text, the country it is read under, and a check of the result. The checks
    // capture nothing, which lets each lambda become a plain function pointer.
    struct Case {
        const char* text;
        zw::intl::Country country;
        void (*check)(const Preferences&);
    } cases[] = {
        {"", zw::intl::Country::UnitedStates,
         [](const Preferences& p) {
             EXPECT_TRUE(p.tooltips);
             // Each place in the FichePat list stands for one bit, and a place left out counts as
             // set. An empty file gives 1 + 2 + 4 = 7. "1,0" clears the second bit, which leaves 1
             // + 4 = 5; in France the fourth place is used as well, so the same text gives 13.
             EXPECT_EQ(p.panel_flags, 7);
             EXPECT_TRUE(p.masked_social_security);
             EXPECT_TRUE(p.keep_erase);
             EXPECT_TRUE(p.upper_arch);
             EXPECT_EQ(p.permanent_tooth_colour, 0xC0FFFFu);
             EXPECT_EQ(p.deciduous_tooth_colour, 0xFFFFFFu);
             EXPECT_TRUE(p.conf_dep && p.conf_val && p.conf_eff);
             EXPECT_EQ(p.change_practice, 0);
         }},
        {"[Options]\nFichePat=1,0\n", zw::intl::Country::UnitedStates,
         [](const Preferences& p) { EXPECT_EQ(p.panel_flags, 1 | 4); }},
        {"[Options]\nFichePat=1,0\n", zw::intl::Country::France,
         [](const Preferences& p) { EXPECT_EQ(p.panel_flags, 1 | 4 | 8); }},
        {"[Options]\nFichePat=0,0,0,1\n", zw::intl::Country::Germany,
         [](const Preferences& p) { EXPECT_EQ(p.panel_flags, 0) << "flag 8 only in France"; }},
        {"[Options]\nSuivPrec=7\nChercher=5\nChangeCab=-1\n", zw::intl::Country::UnitedStates,
         [](const Preferences& p) {
             // Values out of range, 7, 5 and -1, fall back to 0 and are not cut to the nearest
             // allowed one.
             EXPECT_EQ(p.step_order, 0);
             EXPECT_EQ(p.search_field, 0);
             EXPECT_EQ(p.change_practice, 0);
         }},
        {"[Options]\nSuivPrec=2\nChangeCab=2\nBulles=1\nNumSS=1\nLockWin=1\n",
         zw::intl::Country::UnitedStates,
         [](const Preferences& p) {
             EXPECT_EQ(p.step_order, 2);
             EXPECT_EQ(p.change_practice, 2);
             // Bulles works the other way round from the field it fills: 1 in the file turns
             // tooltips off. NumSS=1 likewise turns masking off under the United States, while the
             // German case below reads NumSS=0 as unmasked too.
             EXPECT_FALSE(p.tooltips);
             EXPECT_FALSE(p.masked_social_security);
             EXPECT_TRUE(p.lock_windows);
         }},
        {"[Options]\nNumSS=0\n", zw::intl::Country::Germany,
         [](const Preferences& p) { EXPECT_FALSE(p.masked_social_security); }},
        {"[BoucheMain]\nClrDent=123456\nClrLact=0X00ff00\nSchema=1\nNoAlv=1\nConfVal=3\n",
         zw::intl::Country::UnitedStates,
         [](const Preferences& p) {
             EXPECT_EQ(p.permanent_tooth_colour, 0xC0FFFFu) << "no 0x: ignored";
             // The prefix may be written 0X and the digits in lower case. Without a prefix the
             // value is ignored and the default colour stays, as the line above shows.
             EXPECT_EQ(p.deciduous_tooth_colour, 0x00FF00u);
             // Schema and NoAlv each add one bit to the same field, and both together make 3.
             EXPECT_EQ(p.chart_flags, 3);
             // ConfVal=3 turns its confirmation off, while the two keys that aren't in the file
             // keep their default of true.
             EXPECT_TRUE(p.conf_dep && !p.conf_val && p.conf_eff);
         }},
        {"[Radios]\narcsup=0abc\nAeffacer=1\nInfos=1,0,0,0,0,0,0,1\nBip=1\n[Heure]\ngauche=1\n",
         zw::intl::Country::UnitedStates,
         [](const Preferences& p) {
             EXPECT_FALSE(p.upper_arch);
             EXPECT_FALSE(p.keep_erase);
             // The first and the eighth place are set, so bits 0 and 7: 1 + 128 = 0x81.
             EXPECT_EQ(p.radio_info_flags, 0x81);
             EXPECT_TRUE(p.beep);
             EXPECT_TRUE(p.clock_at_left);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zw::intl::set_country(c.country);
        ReadLanguageCode();
        // The file is rewritten for each case but Prefs is not reset. A key missing from the new
        // text must therefore bring its default back and not keep the value of the case before.
        write_settings(c.text);
        EXPECT_EQ(LoadPreferences(), 1);
        c.check(Prefs);
    }
}

TEST_F(PreferencesFile, SavedKeysAsPythonReadsThem) {
    // ChangeCab starts at 2 in the file, so the save has to overwrite a stored value when the
    // field goes back to 0. It is written as an empty value and not as "0".
    write_settings("[Options]\nChangeCab=2\n");
    LoadPreferences();
    Prefs.change_practice = 0;
    Prefs.tooltips = false;
    Prefs.panel_flags = kPanelShowsAddress | kPanelFlag4;
    Prefs.step_order = 2;
    Prefs.keep_erase = true;
    // Bit 15 alone, which must come out as fifteen zeros and a 1 in the sixteenth place.
    Prefs.radio_info_flags = 0x8000;
    ASSERT_EQ(SavePreferences(1), 1);
    std::string view = python_view();
    // Each expected line ends in its line break, so "SuivPrec=2" can't match a longer number and
    // "ChangeCab=" must really have an empty value. Bulles=1 and Aeffacer=0 stand for tooltips off
    // and keep_erase on, as both keys are stored inverted.
    for (const char* line :
         {"Options/ChangeCab=\n", "Options/Bulles=1\n", "Options/FichePat=1,0,1,0\n",
          "Options/SuivPrec=2\n", "Options/NumSS=0\n", "Radios/Aeffacer=0\n", "Radios/Taille=1\n",
          "Radios/arcsup=1\n", "Radios/Infos=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1\n",
          "BoucheMain/ConfDep=0\n", "Heure/Fenetre active=0\n", "XBARCMD/XBARCMD=0\n"})
        EXPECT_NE(view.find(line), std::string::npos) << line << view;
    EXPECT_EQ(view.find("ClrDent"), std::string::npos) << "colours are never written";
    Preferences saved = Prefs;
    // Memory is cleared to the defaults first, so whatever matches afterwards must have come from
    // the file.
    Prefs = Preferences{};
    LoadPreferences();
    EXPECT_EQ(Prefs.change_practice, 0) << "an empty value reads back as 0";
    EXPECT_EQ(Prefs.panel_flags, saved.panel_flags);
    EXPECT_EQ(Prefs.step_order, 2);
    EXPECT_FALSE(Prefs.tooltips);
    EXPECT_EQ(Prefs.radio_info_flags, 0x8000);
}

// The dialog keeps its page windows as properties, each under the control id of its tab used as an
// integer atom. The result is null if no page is stored there.
HWND page(HWND dialog, int tab) {
    return (HWND)GetProp(dialog, MAKEINTATOM(static_cast<WORD>(tab)));
}

TEST_F(PreferencesFile, OptionsDialogWritesOnOkAndNotOnCancel) {
    write_settings("[Options]\nSuivPrec=1\nChercher=2\n[Radios]\nTaille=0\n");
    // Cancel comes first because it must leave the file untouched. The OK run then starts from the
    // same settings, and the checks on the opening state hold for both.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        const std::string before = file_bytes();
        bool shown = false;
        // Runs while OptionsDialog is still waiting in its own message loop, so it has to look,
        // fill in and answer the dialog before that call can return.
        zw::test::on_dialog_shown([&](HWND dialog) {
            shown = true;
            HWND p1 = page(dialog, IDC_OPTIONS_TAB_1);
            HWND p2 = page(dialog, IDC_OPTIONS_TAB_2);
            EXPECT_TRUE(p1 && p2);
            EXPECT_TRUE(IsWindowVisible(p1));
            EXPECT_FALSE(IsWindowVisible(p2));
            EXPECT_EQ(IsDlgButtonChecked(p1, IDC_OPTIONS_ORDER_1), BST_CHECKED)
                << "the dialog starts from the file";
            EXPECT_EQ(IsDlgButtonChecked(p1, IDC_OPTIONS_SEARCH_2), BST_CHECKED);
            // Sent and not posted, so the pages have already been switched when the next two lines
            // look at them.
            SendMessage(dialog, WM_COMMAND, IDC_OPTIONS_TAB_2, 0);
            EXPECT_TRUE(IsWindowVisible(p2));
            EXPECT_FALSE(IsWindowVisible(p1));
            // This box belongs to the dialog itself and not to a page, unlike the ones set through
            // p1 and p2.
            CheckDlgButton(dialog, IDC_OPTIONS_LOCK_WINDOWS, BST_CHECKED);
            CheckRadioButton(p1, IDC_OPTIONS_ORDER_0, IDC_OPTIONS_ORDER_2, IDC_OPTIONS_ORDER_2);
            CheckDlgButton(p2, IDC_OPTIONS_BEEP, BST_CHECKED);
            CheckDlgButton(p2, IDC_OPTIONS_INFO_BIT15, BST_CHECKED);
            CheckRadioButton(p2, IDC_OPTIONS_SIZE_0, IDC_OPTIONS_SIZE_1, IDC_OPTIONS_SIZE_1);
            // Posted so that the button is handled after the callback has returned, and the dialog
            // isn't closed while the callback is still using it.
            PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
            return true;
        });
        EXPECT_EQ(OptionsDialog(), button == IDOK ? 1 : 0);
        EXPECT_TRUE(shown);
        if (button == IDCANCEL) {
            // Comparing bytes also catches a save that writes the same values in another form.
            EXPECT_EQ(file_bytes(), before);
            // The script had picked order 2 by then, so 1 shows that Cancel drops what the boxes
            // say.
            EXPECT_EQ(Prefs.step_order, 1) << "memory as the file says";
            continue;
        }
        std::string view = python_view();
        // The script never touches Chercher. It is in the list because a save must carry over the
        // choice the dialog was opened with.
        for (const char* line :
             {"Options/SuivPrec=2\n", "Options/LockWin=1\n", "Radios/Bip=1\n", "Radios/Taille=1\n",
              "Options/Chercher=2\n", "Radios/Infos=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1\n"})
            EXPECT_NE(view.find(line), std::string::npos) << line << view;
    }
    auto shown = zw::ui::records();
    // Ends the test if the count is wrong, since the next lines index into the list. The records
    // are in the order of the runs, Cancel and then OK.
    ASSERT_EQ(shown.size(), 2u) << "both runs are in the log";
    EXPECT_EQ(shown[0].result, 0);
    EXPECT_EQ(shown[1].result, 1);
}

} // namespace
