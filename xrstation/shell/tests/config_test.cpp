// Practice and workstation configuration in process: "CONST_W.DAT" files
// written by python3 struct, the installation's registry key, the alternate
// database, the shared drawing objects, the About box and its relocation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "about_box.h"
#include "access_password.h"
#include "command_output.h"
#include "constants_fixture.h"
#include "data_folder.h"
#include "language_code.h"
#include "main_window.h"
#include "message_boxes.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "record_manager_gate.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/gdi_surface.h"
#include "zw/intl_settings.h"
#include "zw/paths.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;

// Keeps the message boxes out of a record list that also holds dialogs, folder browsers and beeps.
// It covers what was shown since the last clear or reset.
std::vector<zw::ui::Record> boxes() {
    std::vector<zw::ui::Record> shown;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) shown.push_back(r);
    return shown;
}

// Prefers the system interpreter and otherwise leaves the search to the command path.
std::string python() {
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs the constants script on a Windows path; its output.
std::string constants_script(const std::string& args) {
    // The arguments reach a shell unchanged, so callers must quote paths and passwords themselves.
    std::string command = python() + " '" ZW_SHELL_TEST_DIR "/fixtures/make_constants.py' " + args;
    return test_support::command_output(command);
}

// The quotes are for the shell, as Windows folders may carry characters it would interpret. The
// path must be one that can be translated, since the result is used unchecked.
std::string linux_of(const std::string& windows_path) {
    return "'" + zw::to_linux_path(windows_path)->string() + "'";
}

// Each test starts with empty program and data folders under C:\CFG, no folder in the registry and
// cleared practice state. Much of the configuration lives in globals, the settings file and the
// environment, so SetUp has to undo what an earlier test left there.
class Config : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::ui::clear();
        // The country comes before ReadLanguageCode, which derives the interface from it. The
        // tests for France and Japan repeat this pair of calls in the same order.
        zw::intl::set_country(zw::intl::Country::UnitedStates);
        ReadLanguageCode();
        Modules.program = GetModuleHandle(nullptr);
        if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
        ASSERT_TRUE(Modules.language);
        WorkstationNumber = 1;
        // A null value removes the setting, and the same goes for the two environment variables,
        // so no practice or workstation number carries over.
        WriteSetting("CABINET", "CABINET", nullptr);
        SetEnvironmentVariable("CABINET", nullptr);
        SetEnvironmentVariable("POSTE", nullptr);
        root_ = *zw::to_linux_path("C:\\");
        fs::remove_all(root_ / "CFG");
        fs::create_directories(root_ / "CFG" / "PROG");
        fs::create_directories(root_ / "CFG" / "DATA");
        // The constants file "beside the program" is read from here, so tests place it in PROG.
        SetCurrentDirectory("C:\\CFG\\PROG");
        shell_test::set_registry_folder("", "");
        DataFolder[0] = '\0';
        CurrentPractice = PracticeState{};
    }
    void TearDown() override {
        // LoadStartupConfig starts the record manager engine; it is stopped before the files below
        // it are removed.
        BtrieveStop();
        // Only some tests map E:, but removing it here also covers one that stops at a failed
        // ASSERT.
        zw::drives::remove('E');
        shell_test::set_registry_folder("", "");
        fs::remove_all(root_ / "CFG");
        zw::test::reset();
    }
    // Writes the constants file of the data folder. Arguments without an option are the practice
    // names.
    static void data_constants(const std::string& args) {
        constants_script(linux_of("C:\\CFG\\DATA\\CONST_W.DAT") + " " + args);
    }
    fs::path root_;
};

TEST_F(Config, PracticeCountAndNumber) {
    struct Case {
        const char* file_args;
        const char* cabinet_setting; // [CABINET] "CABINET", or null
        const char* cabinet_variable;
        // A count outside the accepted range, here 0 or 12, becomes 1. A chosen practice above the
        // count, such as 5 of 3, and a text without a number, such as "x", fall back to practice
        // 1.
        int count, practice;
    } cases[] = {
        {"--count 0 ONE", nullptr, nullptr, 1, 1},
        {"--count 12 ONE", nullptr, nullptr, 1, 1},
        {"--count 3 ONE TWO THREE", "5", nullptr, 3, 1},
        {"--count 3 ONE TWO THREE", "2", nullptr, 3, 2},
        {"--count 3 ONE TWO THREE", nullptr, "3", 3, 3},
        {"--count 3 ONE TWO THREE", nullptr, "x", 3, 1},
    };
    // Neither the small letters of "yes" nor the missing closing backslash may matter.
    shell_test::set_registry_folder("yes", "C:\\CFG\\DATA");
    for (const Case& c : cases) {
        data_constants(c.file_args);
        // Null removes the setting or variable, so a row cannot inherit the choice made by the row
        // before.
        WriteSetting("CABINET", "CABINET", c.cabinet_setting);
        SetEnvironmentVariable("CABINET", c.cabinet_variable);
        ASSERT_EQ(LoadStartupConfig(""), 1) << c.file_args;
        EXPECT_EQ(CurrentPractice.count, c.count) << c.file_args;
        EXPECT_EQ(CurrentPractice.number, c.practice) << c.file_args;
        EXPECT_EQ(CurrentPractice.digit, '0' + c.practice);
        // Each successful load starts the engine, so it is stopped before the next row rewrites
        // the file and loads again.
        BtrieveStop();
    }
    // These are the names from the last row: each has a blank in front and is padded with blanks
    // behind.
    EXPECT_STREQ(CurrentPractice.names[0], " ONE                            ");
    EXPECT_STREQ(CurrentPractice.names[2], " THREE                          ");
    EXPECT_TRUE(boxes().empty());
}

// Three practices in the file and a setting of 2 are both overruled by the interface, leaving
// practice 1 of 1.
TEST_F(Config, FrenchInterfaceUsesOnePractice) {
    zw::intl::set_country(zw::intl::Country::France);
    ReadLanguageCode();
    shell_test::set_registry_folder("Yes", "C:\\CFG\\DATA\\");
    data_constants("--count 3 UN DEUX TROIS");
    WriteSetting("CABINET", "CABINET", "2");
    ASSERT_EQ(LoadStartupConfig(""), 1);
    EXPECT_EQ(CurrentPractice.count, 1);
    EXPECT_EQ(CurrentPractice.number, 1);
}

TEST_F(Config, WorkstationNumberFromTheEnvironment) {
    shell_test::set_registry_folder("Yes", "C:\\CFG\\DATA\\");
    data_constants("ONE");
    // "0" and an empty value give workstation 1. "9x" gives 9, since reading stops at the first
    // character that is not a digit.
    for (auto [value, number] : {std::pair{"4", 4}, {"0", 1}, {"", 1}, {"9x", 9}}) {
        SetEnvironmentVariable("POSTE", value);
        ASSERT_EQ(LoadStartupConfig(""), 1);
        EXPECT_EQ(WorkstationNumber, number) << value;
        BtrieveStop();
    }
}

TEST_F(Config, DataFolderFromTheRegistryOrBesideTheProgram) {
    data_constants("ONE");
    shell_test::set_registry_folder("Yes", "C:\\CFG\\DATA");
    ASSERT_EQ(LoadStartupConfig(""), 1);
    EXPECT_STREQ(DataFolder, "C:\\CFG\\DATA\\") << "a backslash appended";
    BtrieveStop();

    // "No" in the registry: the file beside the program names the folder,
    // and a command line that begins with a letter C to Z changes its drive.
    shell_test::set_registry_folder("No", "C:\\ELSEWHERE\\");
    constants_script(linux_of("C:\\CFG\\PROG\\CONST_W.DAT") + " --folder 'D:\\DATA\\@rest'");
    // E: is mapped to a folder of its own with a constants file, so the load can succeed only if
    // the drive letter really was changed.
    zw::drives::DriveSettings e;
    e.folder = root_ / "CFG" / "E";
    zw::drives::set('E', e);
    fs::create_directories(e.folder / "DATA");
    constants_script("'" + (e.folder / "DATA" / "CONST_W.DAT").string() + "' ONE");
    // The small "e" replaces the D of the stored folder. "/LINK" alone, further down, does not
    // begin with a letter, so D: stays and the load fails.
    ASSERT_EQ(LoadStartupConfig("e /LINK"), 1);
    EXPECT_STREQ(DataFolder, "E:\\DATA\\");
    BtrieveStop();
    ASSERT_EQ(LoadStartupConfig("/LINK"), 0) << "D: has no such folder";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "D:\\DATA\\CONST_W.DAT") << "the full path is the message";
}

// Error 3 means no file beside the program. Error 4 means that no folder could be taken from it,
// either because "@" comes first or because there is none. A well-formed folder without a
// constants file gives the path instead.
TEST_F(Config, StartupFailuresShowTheirBoxWithoutOwner) {
    struct Case {
        const char* program_file_args; // null: no file beside the program
        const char* text;
    } cases[] = {
        {nullptr, "(error 3)"},
        {"--folder '@C:\\CFG\\DATA\\'", "(error 4)"},
        {"--folder 'C:\\CFG\\DATA\\'", "(error 4)"}, // no "@" at all
        {"--folder 'C:\\CFG\\NONE\\@'", "C:\\CFG\\NONE\\CONST_W.DAT"},
    };
    for (const Case& c : cases) {
        zw::ui::clear();
        // The file of the row before is removed, so a row without arguments really finds none.
        fs::remove(root_ / "CFG" / "PROG" / "CONST_W.DAT");
        if (c.program_file_args)
            constants_script(linux_of("C:\\CFG\\PROG\\CONST_W.DAT") + " " + c.program_file_args);
        EXPECT_EQ(LoadStartupConfig(""), 0) << c.text;
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << c.text;
        EXPECT_NE(shown[0].text.find(c.text), std::string::npos) << shown[0].text;
        // No main window exists at this stage, hence owner 0; the task-modal flag then does the
        // blocking an owner would have done.
        EXPECT_EQ(shown[0].owner, 0u);
        EXPECT_EQ(shown[0].caption, MessageCaption);
        EXPECT_TRUE(shown[0].flags & MB_TASKMODAL);
    }
}

TEST_F(Config, RegistryTexts) {
    // Seven x characters and the terminator fill the buffer, so an unwanted write shows. The three
    // reads differ: no key leaves the text alone, a long value is cut to 7 characters, and a
    // missing value empties it.
    char text[8] = "xxxxxxx";
    EXPECT_EQ(
        ReadRegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody\\Here", "V", text, sizeof text), 0);
    EXPECT_STREQ(text, "xxxxxxx") << "untouched without the key";
    ASSERT_EQ(WriteRegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Test", "V", "ABCDEFGHIJ", 10),
              1);
    EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Test", "V", text, sizeof text),
              1);
    EXPECT_STREQ(text, "ABCDEFG") << "cut and terminated within the buffer";
    EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Test", "W", text, sizeof text),
              1);
    EXPECT_STREQ(text, "") << "a missing value reads empty";
    RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Test");
}

TEST_F(Config, FlagListsInTheSettingsFile) {
    // The list starts with the lowest bit: 0x8081 has bits 0, 7 and 15, hence a 1 in places 1, 8
    // and 16. The second argument is the number of flags written, so 0x0005 with 3 gives "1,0,1".
    WriteFlagList(0x8081, 16, "Radios", "Infos");
    char text[80] = "";
    ReadSettingString("Radios", "Infos", text, sizeof text);
    EXPECT_STREQ(text, "1,0,0,0,0,0,0,1,0,0,0,0,0,0,0,1");
    EXPECT_EQ(ReadFlagList("Radios", "Infos"), 0x8081);
    WriteFlagList(0x0005, 3, "Radios", "Short");
    ReadSettingString("Radios", "Short", text, sizeof text);
    EXPECT_STREQ(text, "1,0,1");
    // A missing list reads as no flag set.
    EXPECT_EQ(ReadFlagList("Radios", "Missing"), 0);
}

TEST_F(Config, AlternateDatabase) {
    // There is deliberately no ALT/NOIMG here: the settings below name it to show how a missing
    // folder is handled.
    for (const char* f : {"ALT/DATA", "ALT/XRAY", "ALT/ARCH", "MAIN/DATA", "MAIN/XRAY", "MAIN/IMG"})
        fs::create_directories(root_ / "CFG" / f);
    auto ini = [](const char* key, const char* value) {
        WritePrivateProfileString("AltDbase", key, value, "C:\\CFG\\PROG\\ZWALTDB.INI");
    };
    // These are the main folders that the switch must remember and later put back.
    std::strcpy(DataFolder, "C:\\CFG\\MAIN\\DATA\\");
    std::strcpy(ImageRootFolders.xrays, "C:\\CFG\\MAIN\\XRAY\\");
    std::strcpy(ImageRootFolders.stills, "C:\\CFG\\MAIN\\IMG\\");

    ini("UseAltDbase", "1");
    ini("PatientPath", "C:\\CFG\\ALT\\DATA\\");
    ini("XrayPath", "");
    ini("ImagesPath", "C:\\CFG\\ALT\\NOIMG\\");
    // One missing required path invalidates the whole alternate database, although switch and
    // patient path are set, and switching to it is then refused.
    EXPECT_EQ(ReadAltDatabase(), 0) << "an empty XrayPath";
    EXPECT_FALSE(AltDatabaseConfigured());
    EXPECT_EQ(UseAltDatabase(), 0);

    ini("XrayPath", "C:\\CFG\\ALT\\XRAY\\");
    ini("ArchXrayPath", "C:\\CFG\\ALT\\ARCH\\");
    ASSERT_EQ(ReadAltDatabase(), 1);
    ASSERT_EQ(UseAltDatabase(), 1);
    EXPECT_STREQ(DataFolder, "C:\\CFG\\ALT\\DATA\\");
    EXPECT_STREQ(ImageRootFolders.xrays, "C:\\CFG\\ALT\\XRAY\\");
    // Folders are replaced one by one. The stills path names a folder that does not exist, so the
    // main one stays while the others change.
    EXPECT_STREQ(ImageRootFolders.stills, "C:\\CFG\\MAIN\\IMG\\") << "no such alternate folder";
    EXPECT_STREQ(ImageRootFolders.xrayArchive, "C:\\CFG\\ALT\\ARCH\\");
    // A second switch must be refused; otherwise the alternate folders would be saved as the main
    // ones and the way back would be lost.
    EXPECT_EQ(UseAltDatabase(), 0) << "already in use";
    ASSERT_EQ(UseMainDatabase(), 1);
    EXPECT_STREQ(DataFolder, "C:\\CFG\\MAIN\\DATA\\");
    EXPECT_STREQ(ImageRootFolders.xrays, "C:\\CFG\\MAIN\\XRAY\\");
    EXPECT_STREQ(ImageRootFolders.xrayArchive, "C:\\CFG\\ALT\\ARCH\\")
        << "the saved A:\\ does not exist: not put back";
    // The paths are still complete, so it is the switch alone that turns the alternate database
    // off.
    ini("UseAltDbase", "0");
    EXPECT_EQ(ReadAltDatabase(), 0);
}

// Shared drawing objects on a main window of the test.
class SharedObjects : public Config {
  protected:
    // The caller destroys the window, after deleting the shared objects made for it.
    HWND window() {
        return CreateWindowEx(0, "STATIC", "main", WS_POPUP, 0, 0, 200, 100, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
    }
};

TEST_F(SharedObjects, FontsAtNinetySixAndOneHundredTwentyDots) {
    for (int dpi : {96, 120}) {
        zw::gdi::ScreenSettings screen = zw::gdi::screen_settings();
        screen.dpi = dpi;
        // The resolution has to be in place before the window and the fonts are created, since the
        // fonts are chosen from it.
        zw::gdi::set_screen_settings(screen);
        HWND main = window();
        CreateSharedGdiObjects(main);
        EXPECT_EQ(SharedGdi.pixels_per_inch, dpi);
        LOGFONT bold{}, dialog{}, small{};
        GetObject(SharedGdi.fonts[kBoldFont], sizeof bold, &bold);
        GetObject(SharedGdi.fonts[kDialogFont], sizeof dialog, &dialog);
        GetObject(SharedGdi.fonts[kSmallFont], sizeof small, &small);
        EXPECT_STREQ(bold.lfFaceName, "Helv");
        EXPECT_EQ(bold.lfWeight, FW_BOLD);
        EXPECT_EQ(bold.lfHeight, SharedGdi.char_height - 1);
        EXPECT_STREQ(dialog.lfFaceName, dpi > 96 ? "Arial" : "Helv") << dpi;
        // With a base height of 16 the dialog font gets 16 * 14 / 16 = 14 at 96 dots and 16 * 13 /
        // 16 = 13 above that. The multiplication comes first, so whole-number division loses
        // nothing earlier.
        EXPECT_EQ(dialog.lfHeight, HIWORD(GetDialogBaseUnits()) * (dpi > 96 ? 13 : 14) / 16) << dpi;
        EXPECT_EQ(dialog.lfWeight, FW_NORMAL);
        EXPECT_STREQ(small.lfFaceName, "Arial");
        EXPECT_EQ(small.lfHeight, SharedGdi.char_height - 1);
        // This entry is the stock object itself, not a copy of it.
        EXPECT_EQ(SharedGdi.fonts[kSystemFont], GetStockObject(SYSTEM_FONT));
        DeleteSharedGdiObjects();
        DestroyWindow(main);
    }
    // The screen setting outlives the test, so it goes back to 96 for those that follow.
    zw::gdi::ScreenSettings screen = zw::gdi::screen_settings();
    screen.dpi = 96;
    zw::gdi::set_screen_settings(screen);
}

TEST_F(SharedObjects, JapaneseFontsFollowTheSystemFont) {
    zw::intl::set_country(zw::intl::Country::Japan);
    ReadLanguageCode();
    HWND main = window();
    CreateSharedGdiObjects(main);
    LOGFONT system{}, bold{}, dialog{}, small{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    GetObject(SharedGdi.fonts[kBoldFont], sizeof bold, &bold);
    GetObject(SharedGdi.fonts[kDialogFont], sizeof dialog, &dialog);
    GetObject(SharedGdi.fonts[kSmallFont], sizeof small, &small);
    // The bold font is taken from the system font's height less 2, not from the character height
    // used for the other interfaces.
    EXPECT_EQ(bold.lfHeight, system.lfHeight - 2);
    EXPECT_STREQ(dialog.lfFaceName, "Tahoma");
    // A width of 0 lets the font mapper choose the width that suits the height.
    EXPECT_EQ(dialog.lfWidth, 0);
    EXPECT_STREQ(small.lfFaceName, "Tahoma");
    EXPECT_EQ(small.lfHeight, system.lfHeight);
    DeleteSharedGdiObjects();
    DestroyWindow(main);
}

TEST_F(SharedObjects, SystemColoursFollowAChangeAndShutdownLeavesNothing) {
    // Counted before the window and the shared objects exist, so the same count at the end means
    // that nothing made in between was left over.
    std::size_t before = zw::gdi_object_count();
    HWND main = window();
    // CreateSharedGdi takes no window argument, so the main window must be set first.
    MainWindows.main = main;
    CreateSharedGdi("");
    EXPECT_EQ(SharedGdi.colours[kButtonFace], GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(SharedGdi.colours[kSilver], 0xC0C0C0u);
    // The order matches the shared colours from kButtonHighlight on: highlight, shadow, face. The
    // loop below depends on it when it adds i.
    int index[] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE};
    COLORREF colours[] = {RGB(250, 250, 200), RGB(60, 60, 90), RGB(200, 180, 160)};
    SetSysColors(3, index, colours);
    // The main window takes the change to the shared colours.
    ASSERT_EQ(RegisterMainClasses(), 0);
    // The STATIC window above does not know the program's messages; a window of the real main
    // class is needed to handle the colour change.
    HWND zenla = CreateWindowEx(0, kMainClassName, "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(),
                                Modules.program, nullptr);
    ASSERT_TRUE(zenla);
    SendMessage(zenla, WM_SYSCOLORCHANGE, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // The colour table and the brush are separate, so both are checked: a brush keeps the
        // colour it was created with and has to be made again.
        EXPECT_EQ(SharedGdi.colours[kButtonHighlight + i], colours[i]);
        LOGBRUSH brush{};
        GetObject(SharedGdi.brushes[kButtonHighlight + i], sizeof brush, &brush);
        EXPECT_EQ(brush.lbColor, colours[i]);
    }
    zw::gdi::reset_sys_colors();
    // Destroyed before SaveShutdownConfig, because a window class cannot be unregistered while one
    // of its windows exists.
    DestroyWindow(zenla);
    SaveShutdownConfig();
    MainWindows.main = HWND();
    DestroyWindow(main);
    EXPECT_EQ(zw::gdi_object_count(), before) << "every shared pen, brush and font deleted";
    // The bitmap library, if it was loaded, is released and its handle cleared, so a later test
    // does not use a stale one.
    if (Modules.bitmaps) FreeLibrary(Modules.bitmaps);
    Modules.bitmaps = HINSTANCE();
}

// The About box, answered by the folder browser script.
class AboutBox : public Config {};

TEST_F(AboutBox, ShowsTheConfigurationWithFreeSpace) {
    // Fixed figures make the text predictable: 3 << 20 bytes free is 3 MB, expected as "3,0 Mo ".
    zw::drives::set_capacity('C', 8ull << 30, 3ull << 20);
    std::strcpy(DataFolder, "C:\\CFG\\DATA\\");
    CurrentPractice.count = 2;
    std::strcpy(CurrentPractice.names[0], " FIRST ");
    std::strcpy(CurrentPractice.names[1], " SECOND ");
    std::strcpy(ProgramVersionText, "1.0.0.1");
    std::map<int, std::string> seen;
    // The texts have to be copied while the dialog is open, since its items are gone once
    // ShowAboutBox returns. Entry 0 of the map holds the caption.
    zw::test::on_dialog_shown([&](HWND dialog) {
        char text[300];
        for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 109, 117, 118}) {
            GetDlgItemText(dialog, id, text, sizeof text);
            seen[id] = text;
        }
        GetWindowText(dialog, text, sizeof text);
        seen[0] = text;
        // Posted rather than sent, so the dialog closes from its own message loop after this
        // callback has returned.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    ShowAboutBox();
    // The callback refers to the local map by reference and must be withdrawn before the test
    // ends.
    zw::test::on_dialog_shown(nullptr);
    zw::drives::set_capacity('C', std::nullopt, std::nullopt);
    EXPECT_EQ(seen[0], "About PELVAR - Lumoray");
    EXPECT_EQ(seen[101].rfind("PELVAR - Lumoray version 1.0.0.1", 0), 0u) << seen[101];
    EXPECT_EQ(seen[102], "C:\\CFG\\DATA\\");
    EXPECT_EQ(seen[103].back(), '\\');
    EXPECT_EQ(seen[105], "3,0 Mo ");
    EXPECT_EQ(seen[107], " FIRST ");
    EXPECT_EQ(seen[108], " SECOND ");
    // Only two practices are counted, so the third line stays empty.
    EXPECT_EQ(seen[109], "");
}

// The browser enables OK as soon as the file exists, but storing also needs a plausible size: 1024
// and 32767 bytes pass, 1023 and 32768 do not. A refusal leaves DataFolder as it was.
TEST_F(AboutBox, RelocationTakesOnlyAFolderWithAConstantsFile) {
    std::strcpy(DataFolder, "C:\\CFG\\DATA\\");
    struct Case {
        const char* folder;
        int size; // -1: no file
        bool ok_enabled, stored;
    } cases[] = {
        {"C:\\CFG\\R1", 1024, true, true},   {"C:\\CFG\\R2", 1023, true, false},
        {"C:\\CFG\\R3", 32768, true, false}, {"C:\\CFG\\R4", 32767, true, true},
        {"C:\\CFG\\R5", -1, false, false},
    };
    for (const Case& c : cases) {
        fs::create_directories(*zw::to_linux_path(c.folder));
        if (c.size >= 0)
            constants_script(linux_of(std::string(c.folder) + "\\CONST_W.DAT") + " --size " +
                             std::to_string(c.size) + " ONE");
        zw::test::answer_folder(c.folder);
        // DataFolder changes as rows succeed, so a refused row is compared with the value just
        // before it, not with the first one.
        std::string before = DataFolder;
        int stored = RelocateDataFolder(HWND());
        EXPECT_EQ(stored, c.stored ? 1 : 0) << c.folder;
        EXPECT_EQ(std::string(DataFolder), c.stored ? std::string(c.folder) + "\\" : before)
            << c.folder;
        auto records = zw::ui::records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().name, "SHBrowseForFolder");
        // The script can choose a folder only if OK is enabled, so a result other than 0 tells the
        // state of the button.
        EXPECT_EQ(records.back().result != 0, c.ok_enabled)
            << c.folder << ": OK only on a folder holding CONST_W.DAT";
        zw::ui::clear();
    }
    // The registry must hold R4, the last folder accepted, and not R5, which was tried after it.
    char use[8] = "", folder[64] = "";
    ReadRegistryText(HKEY_LOCAL_MACHINE, kInstallationKey, "UseDatasPath", use, sizeof use);
    ReadRegistryText(HKEY_LOCAL_MACHINE, kInstallationKey, "Datas", folder, sizeof folder);
    EXPECT_STREQ(use, "Yes");
    EXPECT_STREQ(folder, "C:\\CFG\\R4\\");
}

// Blanks at both ends are ignored but inner ones count. Control characters at the end, such as a
// tab, are treated as blanks, and the comparison stops after 10 characters, so "abcdefghijk"
// matches a stored "ABCDEFGHIJ".
TEST(PasswordMatching, IgnoresCaseAndSurroundingBlanks) {
    struct {
        const char* stored;
        const char* typed;
        bool match;
    } cases[] = {
        {"SECRET    ", "secret", true},     {"SECRET    ", "  Secret  ", true},
        {"SECRET    ", "SECRE", false},     {"SECRET    ", "SECRETS", false},
        {"  SECRET  ", "secret", true},     {"SEC RET   ", "sec ret", true},
        {"SECRET\t\x01  ", "secret", true}, {"ABCDEFGHIJ", "abcdefghijk", true}, // 10 taken
        {"          ", "", true},
    };
    for (auto c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.match) << c.stored << "/" << c.typed;
    // An entry is brought to exactly 10 characters: a tab becomes a blank, a short text is padded
    // and a long one cut. The second argument turns it to capitals.
    EXPECT_EQ(NormalisedPasswordEntry("ab\tc", false), "ab c      ");
    EXPECT_EQ(NormalisedPasswordEntry("abcdefghijkl", true), "ABCDEFGHIJ");
}

// The password dialogs of the language library, answered by scripts, on a
// data folder whose constants file python3 wrote and reads back.
// The dialogs are made from the language library's templates: scripts find
// them by caption.
constexpr char kAsk[] = "Password";
constexpr char kChange[] = "Change the password";
constexpr char kConfirm[] = "Confirm the new password";

// These tests do not run LoadStartupConfig; they set the data folder and the password in memory
// directly, both of which the password functions use.
class Password : public Config {
  protected:
    void SetUp() override {
        Config::SetUp();
        std::strcpy(DataFolder, "C:\\CFG\\DATA\\");
    }
    // Writes the file, then decodes the password from its header into memory, so file and memory
    // agree as they would after start-up. The copy takes 10 characters and the terminator.
    void stored(const std::string& password) {
        data_constants(password.empty() ? "ONE" : "--password '" + password + "' ONE");
        std::uint8_t header[512];
        ASSERT_EQ(ReadConstHeader(header), 1);
        std::string decoded = PasswordOfHeader(header);
        std::memcpy(CurrentPractice.password, decoded.c_str(), 11);
    }
    // Bytes 140 to 149 of the file as python3 reads them, decoded.
    static std::string file_password() {
        // The script prints two hex digits per byte, and each byte is stored 11 higher than its
        // character: 5a is 90, less 11 is 79, the letter O. Stopping at 10 characters leaves out
        // whatever follows.
        std::string hex = constants_script("--read " + linux_of("C:\\CFG\\DATA\\CONST_W.DAT"));
        std::string text;
        for (std::size_t i = 0; i + 1 < hex.size() && text.size() < 10; i += 2)
            text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16) - 11);
        return text;
    }
    static std::vector<std::string> box_texts() {
        std::vector<std::string> texts;
        for (const auto& b : boxes()) texts.push_back(b.text);
        return texts;
    }
};

TEST_F(Password, AskedUpToThreeTimes) {
    stored("SECRET");
    // The expected texts come from the language library itself, so the test does not depend on
    // their wording.
    std::string first = LanguageString(IDS_WRONG_PASSWORD_FIRST, 255);
    std::string second = LanguageString(IDS_WRONG_PASSWORD_SECOND, 255);
    struct Case {
        std::vector<std::string> answers; // "" cancels
        int result;
        std::vector<std::string> boxes;
    } cases[] = {
        {{"  secret "}, 1, {}},
        {{"wrong", "SECRE", "Secret"}, 1, {first, second}},
        {{"wrong", "secrets", ""}, 0, {first, second}},
    };
    for (const Case& c : cases) {
        zw::ui::clear();
        for (const std::string& a : c.answers) {
            if (a.empty())
                zw::test::answer_dialog(kAsk, IDCANCEL);
            else
                zw::test::answer_dialog(kAsk, IDOK, {{IDC_PASSWORD_TYPED, a}});
        }
        EXPECT_EQ(CheckAccessPassword(HWND()), c.result);
        EXPECT_EQ(box_texts(), c.boxes);
        for (const auto& b : boxes()) EXPECT_TRUE(b.flags & MB_TASKMODAL) << "no owner";
    }
    stored("");
    EXPECT_EQ(CheckAccessPassword(HWND()), 1) << "no password: nothing asked";
    // No scripted answer may be left over: one would mean that fewer dialogs appeared than the
    // rows provided for.
    EXPECT_EQ(zw::ui::pending_answers(), 0u);
}

TEST_F(Password, ChangedThroughBothDialogs) {
    stored("OLD");
    zw::test::answer_dialog(kChange, IDOK,
                            {{IDC_PASSWORD_CURRENT, "old"}, {IDC_PASSWORD_NEW, "NewPass"}});
    // The dialog needs OK twice, first for the current password and then for the new one. The
    // queued answer is therefore taken back, given a second OK and queued again, ahead of the
    // confirmation.
    zw::ui::Answer confirm_again =
        zw::ui::take_answer(zw::ui::Kind::Dialog, "", kChange, "").value();
    confirm_again.then = {IDOK};
    zw::ui::push_answer(confirm_again);
    zw::test::answer_dialog(kConfirm, IDOK, {{IDC_PASSWORD_NEW, "NewPass"}});
    ASSERT_EQ(ChangeAccessPassword(), 1);
    // File and memory must both change; otherwise the password would differ between this session
    // and the next start.
    EXPECT_EQ(file_password(), "NEWPASS   ") << "stored upper-cased";
    EXPECT_STREQ(CurrentPractice.password, "NEWPASS   ");
    zw::test::answer_dialog(kAsk, IDOK, {{IDC_PASSWORD_TYPED, "newpass"}});
    EXPECT_EQ(CheckAccessPassword(HWND()), 1) << "then accepted in any case";
}

// The confirmation is compared as typed: "NewPass" and "newpass" differ, although both would be
// stored as the same capitals.
TEST_F(Password, AbandonedChangesKeepTheStoredPassword) {
    struct Case {
        const char* what;
        const char* current;
        const char* confirmation; // null: the confirmation is cancelled
    } cases[] = {
        {"confirmed in another case", "old", "newpass"},
        {"confirmation cancelled", "old", nullptr},
    };
    for (const Case& c : cases) {
        stored("OLD");
        zw::ui::clear();
        // Items 142 and 143 are the current and the new password; the closing IDOK is the second
        // press that the dialog needs.
        zw::ui::Answer change{IDOK,
                              {std::string("142=") + c.current, "143=NewPass"},
                              zw::ui::Kind::Dialog,
                              kChange,
                              {IDOK}};
        zw::ui::push_answer(change);
        if (c.confirmation)
            zw::test::answer_dialog(kConfirm, IDOK, {{IDC_PASSWORD_NEW, c.confirmation}});
        else
            zw::test::answer_dialog(kConfirm, IDCANCEL);
        EXPECT_EQ(ChangeAccessPassword(), 0) << c.what;
        EXPECT_EQ(file_password(), "OLD       ") << c.what;
        EXPECT_STREQ(CurrentPractice.password, "OLD       ") << c.what;
    }
    // Records are cleared at the start of each row, so these belong to the last one, the cancelled
    // confirmation.
    auto records = zw::ui::records();
    bool beeped = false;
    for (const auto& r : records) beeped = beeped || r.kind == zw::ui::Kind::Beep;
    EXPECT_FALSE(beeped) << "a cancel does not beep";
}

TEST_F(Password, WrongCurrentPasswordIsAskedAgainAndUnsetOneSkipsIt) {
    // A wrong current password leaves the dialog on its first step: Cancel ends it.
    stored("OLD");
    zw::ui::push_answer({IDOK, {"142=bad", "143=NEW"}, zw::ui::Kind::Dialog, kChange, {IDCANCEL}});
    EXPECT_EQ(ChangeAccessPassword(), 0);
    EXPECT_EQ(file_password(), "OLD       ");

    // Without a password the first step passes by itself; typed new
    // passwords keep at most 10 characters.
    stored("");
    // Counts the dialogs shown. The callback types the same 11 letters and Enter into each, so the
    // new password and its confirmation agree after both lose the last letter.
    int shown = 0;
    zw::test::on_dialog_shown([&](HWND) {
        ++shown;
        zw::test::queue_text("abcdefghijk");
        zw::test::queue_key_press(VK_RETURN);
        return true;
    });
    EXPECT_EQ(ChangeAccessPassword(), 1);
    zw::test::on_dialog_shown(nullptr);
    // One change dialog and one confirmation: with no current password, a single Enter was enough
    // for the first.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(file_password(), "ABCDEFGHIJ") << "the 11th character could not be typed";
}

// A setting of 5 is used as given. A text that is no number and a value too large for a byte, such
// as 300, both fall back to 11. The file is written with the shift expected in each case, so a
// wrong choice decodes to another text.
TEST_F(Password, ByteShiftIsASettingWithTheSuitesDefault) {
    struct Case {
        const char* setting; // registry "TextShift", or null
        int file_shift;
    } cases[] = {{nullptr, 11}, {"5", 5}, {"x", 11}, {"300", 11}};
    for (const Case& c : cases) {
        HKEY key;
        RegCreateKey(HKEY_LOCAL_MACHINE, kInstallationKey, &key);
        if (c.setting)
            RegSetValueEx(key, "TextShift", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.setting),
                          static_cast<DWORD>(std::strlen(c.setting) + 1));
        else
            RegDeleteValue(key, "TextShift");
        RegCloseKey(key);
        // The shift is remembered after its first use, so it must be forgotten between changing
        // the registry and reading the header.
        ForgetConstantsTextShift();
        data_constants("--shift " + std::to_string(c.file_shift) + " --password Key ONE");
        std::uint8_t header[512];
        ASSERT_EQ(ReadConstHeader(header), 1);
        EXPECT_EQ(PasswordOfHeader(header), "KEY       ") << (c.setting ? c.setting : "none");
    }
    // The value is removed and the remembered shift forgotten, or later tests would decode with
    // the last row's setting.
    HKEY key;
    RegCreateKey(HKEY_LOCAL_MACHINE, kInstallationKey, &key);
    RegDeleteValue(key, "TextShift");
    RegCloseKey(key);
    ForgetConstantsTextShift();
}

TEST_F(Password, WriteProtectedDataDriveRefusesTheChange) {
    zw::drives::DriveSettings w;
    w.folder = root_ / "CFG" / "W";
    zw::drives::set('W', w);
    // The file has to be written before the drive is protected below.
    constants_script("'" + (w.folder / "CONST_W.DAT").string() + "' --password OLD ONE");
    std::strcpy(DataFolder, "W:\\");
    std::strcpy(CurrentPractice.password, "OLD       ");
    zw::drives::set_write_protected('W', true);
    zw::ui::push_answer({IDOK, {"142=old", "143=NEW"}, zw::ui::Kind::Dialog, kChange, {IDOK}});
    zw::test::answer_dialog(kConfirm, IDOK, {{IDC_PASSWORD_NEW, "NEW"}});
    EXPECT_EQ(ChangeAccessPassword(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("W:\\CONST_W.DAT could not be written"), std::string::npos)
        << boxes()[0].text;
    // The password in memory may change only after the file was written, so a failed write leaves
    // the old one in force.
    EXPECT_STREQ(CurrentPractice.password, "OLD       ");
    std::string hex = constants_script("--read '" + (w.folder / "CONST_W.DAT").string() + "'");
    // Each byte is the letter plus 11: O is 4F and becomes 5A, L is 4C and becomes 57, D is 44 and
    // becomes 4F.
    EXPECT_EQ(hex.substr(0, 6), "5a574f") << "O L D raised by 11";
    zw::drives::remove('W');

    // A data folder without its file: nothing is asked, the failure is said.
    std::strcpy(DataFolder, "C:\\CFG\\NONE\\");
    // Clears the write failure above, so the single box counted next is the one for the file that
    // cannot be read.
    zw::ui::clear();
    EXPECT_EQ(ChangeAccessPassword(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("could not be read"), std::string::npos);
}

} // namespace
