// Loading and unloading the library: classes, exports, switches, the
// picture libraries and the failures that stop a load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aspects.h"
#include "frame.h"
#include "frame_helpers.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

using FrameTest = LibraryTest;

// The class test compares handles, so it relies on repeated loads of one id returning the same
// cursor.
HCURSOR LibraryCursor(int id) {
    return LoadCursor(Library(), MAKEINTRESOURCE(id));
}

// Checks what a window of each class depends on from its creation. The extra byte counts matter
// because the controls keep their state there: a field stored past the count has no room.
TEST_F(FrameTest, ClassesAreRegisteredWithTheirStylesExtraBytesAndCursors) {
    struct Expected {
        const char* name;
        UINT style;
        int extra;
        HCURSOR cursor;
    };
    const std::vector<Expected> classes = {
        {"BOUTON", CS_GLOBALCLASS | CS_DBLCLKS, 36, LibraryCursor(100)},
        {"Saisie", CS_GLOBALCLASS | CS_DBLCLKS, 38, LoadCursor(nullptr, IDC_IBEAM)},
        {"statique", CS_GLOBALCLASS, 32, LoadCursor(nullptr, IDC_ARROW)},
        {"ZWCOMBO", CS_GLOBALCLASS, 36, LibraryCursor(100)},
        {"ZwPopupCmb", CS_SAVEBITS, 8, LoadCursor(nullptr, IDC_ARROW)},
        {"ZWTABPAGE", CS_GLOBALCLASS, DLGWINDOWEXTRA, LoadCursor(nullptr, IDC_ARROW)},
    };
    // Without these checks a missing cursor would be null on both sides of the comparison below
    // and pass. Comparing 100 with 101 shows that different ids give different handles.
    ASSERT_TRUE(LibraryCursor(100));
    ASSERT_NE(LibraryCursor(100), LibraryCursor(101));
    ASSERT_TRUE(LibraryCursor(15001));
    for (const auto& c : classes) {
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(Library(), c.name, &wc)) << c.name;
        EXPECT_EQ(wc.style, c.style) << c.name;
        EXPECT_EQ(wc.cbWndExtra, c.extra) << c.name;
        EXPECT_EQ(wc.cbClsExtra, 0) << c.name;
        EXPECT_EQ(wc.hCursor, c.cursor) << c.name;
        EXPECT_FALSE(wc.hIcon) << c.name;
        EXPECT_FALSE(wc.hbrBackground) << c.name;
    }
}

// ZC_EDIT takes over the registration of EDIT and changes three things: the global style bit, four
// more class bytes and the procedure. The second half shows that ordinary edit messages still work
// through that procedure.
TEST_F(FrameTest, ZcEditIsTheEditClassWithTheLibraryInFront) {
    WNDCLASS edit{}, zc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "EDIT", &edit));
    ASSERT_TRUE(GetClassInfo(Library(), "ZC_EDIT", &zc));
    EXPECT_EQ(zc.style, edit.style | CS_GLOBALCLASS);
    EXPECT_EQ(zc.cbClsExtra, edit.cbClsExtra + 4);
    EXPECT_EQ(zc.cbWndExtra, edit.cbWndExtra);
    EXPECT_EQ(zc.hCursor, edit.hCursor);
    EXPECT_NE(zc.lpfnWndProc, edit.lpfnWndProc);

    HWND field = CreateWindowEx(0, "zc_edit", "Dupont", WS_POPUP | WS_VISIBLE, 10, 10, 120, 24,
                                nullptr, nullptr, Library(), nullptr);
    ASSERT_TRUE(field);
    // 0 to -1 selects the whole text, so the replacement leaves nothing of "Dupont".
    SendMessage(field, EM_SETSEL, 0, -1);
    SendMessage(field, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Durand"));
    char text[32] = {};
    GetWindowText(field, text, sizeof text);
    EXPECT_STREQ(text, "Durand");
}

// Programs may bind by number or by name, so both lookups must end at the very function this test
// is linked against. Renumbering an export breaks the first, renaming it the second.
TEST_F(FrameTest, ExportsAreFoundByOrdinalAndByName) {
    struct Export {
        int ordinal;
        const char* name;
        const void* address;
    };
    const std::vector<Export> exports = {
        {1, "CustomControlInfoA", (void*)&CustomControlInfoA},
        {56, "GetCurrentAspectZenla", (void*)&GetCurrentAspectZenla},
        {66, "ZwSetNumDlg", (void*)&ZwSetNumDlg},
        {67, "ZwGetNumDlg", (void*)&ZwGetNumDlg},
        {244, "SetCommonDataPath", (void*)&SetCommonDataPath},
        {247, "ReadCabColorFromIni", (void*)&ReadCabColorFromIni},
        {248, "WriteCabColorToIni", (void*)&WriteCabColorToIni},
        {250, "InitZControl", (void*)&InitZControl},
        {251, "EndZControl", (void*)&EndZControl},
    };
    for (const auto& e : exports) {
        EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(e.ordinal)), e.address)
            << e.ordinal;
        EXPECT_EQ((void*)GetProcAddress(Library(), e.name), e.address) << e.name;
    }
    // Gaps in the numbering must stay empty: a lookup there gives null, not a neighbouring export.
    for (int unassigned : {7, 26, 57, 213, 222})
        EXPECT_FALSE(GetProcAddress(Library(), MAKEINTRESOURCE(unassigned))) << unassigned;
}

TEST_F(FrameTest, TooltipsAreOffOnlyWhenBullesIsOne) {
    struct Case {
        const char* value;
        int enabled;
    };
    // The null value deletes the key, which covers the default. The switch is read while loading,
    // so each value needs its own Reattach.
    for (const auto& c : std::vector<Case>{{"1", 0}, {"0", 1}, {"2", 1}, {nullptr, 1}}) {
        WritePrivateProfileString("Options", "Bulles", c.value, "zenla01.ini");
        ASSERT_TRUE(Reattach());
        EXPECT_EQ(TooltipsEnabled, c.enabled) << (c.value ? c.value : "no key");
    }
    // A null key removes the whole section, so the last value does not carry over into other
    // tests.
    WritePrivateProfileString("Options", nullptr, nullptr, "zenla01.ini");
}

// At 8 bits the file's fonds=1 and Pictos=3 have no effect and the values are those of an empty
// file, 0 and 1. At 16 bits they are read, but the Model line with "pictos0" brings the icon theme
// to 1 despite Pictos=3; "BLEU" leaves Pictos=2 in force.
TEST_F(FrameTest, SkinSwitchesAreReadOnlyAboveEightBitsPerPixel) {
    struct Case {
        int bits;
        const char* fonds;
        int backgrounds;
        int icon_theme;
    };
    const std::vector<Case> cases = {
        {32, "[Fonds]\r\nfonds=1\r\nPictos=3\r\n", 1, 3},
        {8, "[Fonds]\r\nfonds=1\r\nPictos=3\r\n", 0, 1},
        {16, "[Fonds]\r\nfonds=1\r\nPictos=3\r\nModel=mes pictos0 bleus\r\n", 1, 1},
        {24, "[Fonds]\r\nfonds=0\r\nPictos=2\r\nModel=BLEU\r\n", 0, 2},
        {32, "", 0, 1},
    };
    for (const auto& c : cases) {
        // Depth and skin file must both be in place before Reattach, since the switches are worked
        // out during the load.
        zw::test::set_screen(1024, 768, c.bits);
        WriteSkin(c.fonds);
        ASSERT_TRUE(Reattach());
        EXPECT_EQ(BackgroundsOn, c.backgrounds) << c.bits << " " << c.fonds;
        EXPECT_EQ(IconTheme, c.icon_theme) << c.bits << " " << c.fonds;
    }
}

TEST_F(FrameTest, CustomControlInfoDescribesTheFourControls) {
    // A null array asks for the count alone, so that a caller can size its buffer first.
    EXPECT_EQ(CustomControlInfoA(nullptr), 4u);

    CCINFOA info[4];
    // Filling with 0xAB makes an entry's unwritten members visible: the zero checks in the last
    // loop hold only if the call really stores zeros.
    std::memset(info, 0xAB, sizeof info);
    ASSERT_EQ(CustomControlInfoA(info), 4u);
    HDC screen = GetDC(nullptr);
    // The default sizes of the button and the field are derived from this font, so the test
    // measures it too. An average width of 7 and a height of 16 without external leading would
    // give a button of 50 by 21. The combo's 50 by 14 is fixed.
    SelectObject(screen, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(screen, &tm);
    ReleaseDC(nullptr, screen);

    EXPECT_STREQ(info[0].szClass, "BOUTON");
    EXPECT_STREQ(info[0].szDesc, "Zenla button control");
    EXPECT_EQ(info[0].cxDefault, static_cast<UINT>(7 * tm.tmAveCharWidth + 1));
    EXPECT_EQ(info[0].cyDefault, static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading + 5));
    EXPECT_EQ(info[0].flStyleDefault, 0x50011200u);
    EXPECT_STREQ(info[0].szTextDefault, "Zenla button");
    ASSERT_EQ(info[0].cStyleFlags, 6);
    EXPECT_EQ(info[0].aStyleFlags[2].flStyle, 0x10202u);
    EXPECT_STREQ(info[0].aStyleFlags[2].pszStyle, "ZenlaCheckbox");
    EXPECT_EQ(info[1].cxDefault, static_cast<UINT>(12 * tm.tmAveCharWidth + 4));
    EXPECT_STREQ(info[2].szClass, "STATIQUE");
    EXPECT_EQ(info[2].cStyleFlags, 8);
    EXPECT_STREQ(info[2].aStyleFlags[7].pszStyle, "Cadre");
    EXPECT_EQ(info[3].flStyleDefault, 0x52010202u);
    EXPECT_EQ(info[3].cxDefault, 50u);
    EXPECT_EQ(info[3].cyDefault, 14u);
    for (const auto& i : info) {
        EXPECT_EQ(i.flOptions, 0u);
        EXPECT_EQ(i.flExtStyleDefault, 0u);
        EXPECT_EQ(i.flCtrlTypeMask, 0u);
        EXPECT_TRUE(i.lpfnStyle);
        EXPECT_FALSE(i.lpfnSizeToText);
    }
}

LRESULT StandInProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// Registration must be all or nothing. With one name taken it has to fail, clear ControlInstance
// and withdraw the classes it had already registered, or the next attempt would collide with its
// own leftovers.
TEST_F(FrameTest, AClassNameAlreadyTakenFailsTheAttachAndLeavesNoClassBehind) {
    UnregisterControlClasses();
    WNDCLASS wc{};
    // A global class takes the name for the whole process, not just for the module that registers
    // it.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = StandInProc;
    wc.lpszClassName = "ZWCOMBO";
    ASSERT_TRUE(RegisterClass(&wc));

    EXPECT_FALSE(RegisterControlClasses(Library()));
    EXPECT_FALSE(ControlInstance);
    WNDCLASS got{};
    for (const char* name : {"BOUTON", "SAISIE", "STATIQUE", "ZwPopupCmb", "ZWTABPAGE", "ZC_EDIT"})
        EXPECT_FALSE(GetClassInfo(Library(), name, &got)) << name;

    UnregisterControlClasses();
    ASSERT_TRUE(UnregisterClass("ZWCOMBO", nullptr));
    EXPECT_TRUE(RegisterControlClasses(Library()));
}

// Needs a separate process, because a failed load ends the program. The plain run comes first and
// must return 7, which shows that the probe works; the 1 of the second run can then be put down to
// the class name taken through the environment.
TEST_F(FrameTest, ALinkedProgramStopsBeforeWinMainWhenTheAttachFails) {
    auto probe = (std::filesystem::path(UIKIT32_BIN_DIR) / "uikit32_probe").string();
    EXPECT_EQ(zw::test::run_program({probe}), 7);
    setenv("UIKIT32_PROBE_TAKE_CLASS", "Statique", 1);
    EXPECT_EQ(zw::test::run_program({probe}), 1);
    // Child processes inherit the environment, so a later probe would fail as well if this stayed
    // set.
    unsetenv("UIKIT32_PROBE_TAKE_CLASS");
}

TEST_F(FrameTest, PictureLibrariesAreResourcesOnlyAndMayBeAbsent) {
    ASSERT_TRUE(BitmapLibrary);
    ASSERT_TRUE(PictureLibrary);
    EXPECT_TRUE(LoadCursor(BitmapLibrary, MAKEINTRESOURCE(15001)));
    HBITMAP by_number = LoadBitmap(BitmapLibrary, MAKEINTRESOURCE(1));
    HBITMAP by_name = LoadBitmap(BitmapLibrary, "ZWTEST");
    EXPECT_TRUE(by_number);
    EXPECT_TRUE(by_name);
    // Bitmaps from LoadBitmap belong to the caller and are deleted here; cursors and icons loaded
    // this way are shared and are not.
    DeleteObject(by_number);
    DeleteObject(by_name);
    EXPECT_TRUE(LoadIcon(PictureLibrary, MAKEINTRESOURCE(1)));
    EXPECT_TRUE(LoadIcon(PictureLibrary, "ZWTEST"));
    // Loaded as data: nothing of theirs runs and no procedure is exported.
    EXPECT_FALSE(GetProcAddress(BitmapLibrary, MAKEINTRESOURCE(1)));

    // One library is taken away at a time and put back before the next. The attach must succeed
    // regardless, with a null handle for the absent library and a valid one for the other.
    for (const char* absent : {"zwbmp32.dll", "zwpict32.dll"}) {
        PlacePictureLibrary(absent, false);
        EXPECT_TRUE(Reattach()) << absent;
        EXPECT_EQ(!BitmapLibrary, std::string(absent) == "zwbmp32.dll");
        EXPECT_EQ(!PictureLibrary, std::string(absent) == "zwpict32.dll");
        PlacePictureLibrary(absent, true);
    }
    // Loads both libraries again, since the last pass ran with one missing.
    ASSERT_TRUE(Reattach());
}

TEST_F(FrameTest, UnloadFreesWhatTheGlobalRecordsOwn) {
    auto bmp = PlaceFixtureFile("tile8.bmp");
    UnregisterControlClasses();
    // Counted while the classes are unregistered, so the baseline holds none of the blocks a load
    // allocates.
    std::size_t before = zw::global_block_count();
    std::string skin = "[Global]\r\n";
    for (const char* key : {"Fonds", "Boutons", "Saisies", "Liste"})
        skin +=
            std::string(key) + "=" + bmp + ",4,0xC0C0C0,0xC0C0C0,0,0,1,0,0,1,-11,400,0,0,Arial\r\n";
    WriteSkin(skin);
    ASSERT_TRUE(RegisterControlClasses(Library()));
    // Proves that each record owns a picture and a file name. Otherwise the block counts would
    // match simply because nothing had been allocated.
    for (int k = 0; k < kAspectKinds; ++k) {
        EXPECT_TRUE(GlobalAspect(static_cast<AspectKind>(k)).dib) << k;
        EXPECT_TRUE(GlobalAspect(static_cast<AspectKind>(k)).bitmapFile) << k;
    }
    // A brush is not a global memory block and the count would miss it, so one is planted here and
    // its member checked after the unload.
    GlobalAspect(AspectKind::Liste).brush = CreateSolidBrush(RGB(1, 2, 3));
    UnregisterControlClasses();
    EXPECT_EQ(zw::global_block_count(), before);
    EXPECT_FALSE(GlobalAspect(AspectKind::Liste).brush);
}

// The class names are given in mixed case, so a test that compared them as written would fail. The
// button makes sure that neither check accepts just any control of the library.
TEST_F(FrameTest, ControlClassTestsReadTheClassNameUpperCased) {
    struct Case {
        const char* cls;
        BOOL saisie;
        BOOL combo;
    };
    for (const auto& c : std::vector<Case>{
             {"Saisie", TRUE, FALSE}, {"ZwCombo", FALSE, TRUE}, {"BOUTON", FALSE, FALSE}}) {
        HWND w = CreateWindowEx(0, c.cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Library(),
                                nullptr);
        ASSERT_TRUE(w) << c.cls;
        EXPECT_EQ(IsSaisieWindow(w), c.saisie) << c.cls;
        EXPECT_EQ(IsZwComboWindow(w), c.combo) << c.cls;
        DestroyWindow(w);
    }
    char folder[MAX_PATH];
    GetLibraryFolder(folder, sizeof folder);
    EXPECT_EQ(std::string(folder).back(), '\\');
    char skin[MAX_PATH];
    // The folder already ends in a backslash, so the path is the folder plus the 11 characters of
    // "zwfonds.ini", and the function returns that length.
    EXPECT_EQ(GetSkinIniPath(skin, sizeof skin), static_cast<int>(std::strlen(folder) + 11));
    EXPECT_EQ(std::string(skin), std::string(folder) + "zwfonds.ini");
}

} // namespace
} // namespace uikit32::test
