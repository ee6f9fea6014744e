// The resource fixture (every statement kind of the compiler), compiled by
// the build into ZWRESFIX.DLL, read back through the resource calls and the
// parsed template views.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_ids.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/version.h"
#include "zw/dialog_template.h"
#include "zw/icon_group.h"
#include "zw/menu_template.h"

namespace {

// Reads compiled resources back from ZWRESFIX.DLL and compares them with values written out here.
// The fixture loads the module once for its whole suite, and its bytes() turns a type and a name
// into a span over the resource data. Tests compare that span directly or pass it to the zw
// parsers for dialogs, menus, icon groups and cursors. The spans point at data of the loaded
// module and hold only while it stays loaded. The version test stands apart: it reads the file by
// its path into a buffer of its own.
constexpr DWORD kWsPopup = 0x80000000, kWsChild = 0x40000000, kWsVisible = 0x10000000,
                kWsCaption = 0x00C00000, kWsBorder = 0x00800000, kWsSysMenu = 0x00080000,
                kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kWsVScroll = 0x00200000,
                kDsModalFrame = 0x80, kDsSetFont = 0x40;

// The test framework runs the suite functions once, before the first and after the last test of
// this fixture, so the module handle is static and shared. The tests only read from it and
// therefore do not depend on their order.
class Fixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { module_ = LoadLibrary("ZWRESFIX.DLL"); }
    static void TearDownTestSuite() { FreeLibrary(module_); }

    // Takes the type before the name, while FindResource wants the name first. A resource that is
    // not found gives an empty span.
    static std::span<const std::uint8_t> bytes(LPCSTR type, LPCSTR name) {
        HRSRC r = FindResource(module_, name, type);
        if (!r) return {};
        auto* p = static_cast<const std::uint8_t*>(LockResource(LoadResource(module_, r)));
        return {p, SizeofResource(module_, r)};
    }

    static HMODULE module_;
};
HMODULE Fixture::module_ = nullptr;

TEST_F(Fixture, DialogTemplateFieldByField) {
    ASSERT_TRUE(module_) << GetLastError();
    auto raw = bytes(RT_DIALOG, MAKEINTRESOURCE(IDD_SETTINGS));
    ASSERT_FALSE(raw.empty());
    // The template holds dwords that are read in place, so it has to start at a multiple of four.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(raw.data()) % 4, 0u);
    auto parsed = zw::parse_dialog_template(raw);
    ASSERT_TRUE(parsed) << parsed.error();
    const zw::DialogTemplate& d = *parsed;
    EXPECT_FALSE(d.extended);
    // STYLE replaces the default; NOT removes; CAPTION and FONT add their bits.
    EXPECT_EQ(d.style, kDsModalFrame | kWsPopup | kWsCaption | kDsSetFont);
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.cx, 200);
    EXPECT_EQ(d.cy, 120);
    // A menu can be given by number or by name; the kind is checked before the number is read.
    EXPECT_TRUE(d.menu.is_ordinal());
    EXPECT_EQ(d.menu.ordinal, IDM_MAIN);
    EXPECT_TRUE(d.window_class.empty());
    // "\xB5" is one byte, even before "A", and strings join.
    EXPECT_EQ(d.caption, "\xB5"
                         "Amp\xE8res");
    EXPECT_TRUE(d.has_font);
    EXPECT_EQ(d.font_point_size, 8);
    EXPECT_EQ(d.font_face, "MS Sans Serif");
    // Stops the test here on a wrong count, because the loop and the checks after it index up to
    // item 19.
    ASSERT_EQ(d.items.size(), 20u);

    // A null title marks an item whose title is a resource number; the loop skips those and they
    // are checked after it.
    struct Item {
        std::uint32_t id;
        const char* cls;
        const char* title;
        std::uint32_t style;
        std::uint32_t ex_style;
        std::int16_t x, y, cx, cy;
    };
    const std::uint32_t base = kWsChild | kWsVisible;
    // Rows stand in template order, which is the order of creation. The low style bits belong to
    // the control class: item 1002 comes to 0x40000000 + 0x10000000 + 0x20000 + 0x82 = 0x50020082.
    // An id of -1 is 0xFFFF in the 16 bits of this format. The ZWCOMBO row leaves out base because
    // that control is not visible.
    const Item expected[] = {
        {0xFFFF, "Static", "&Nom :", base | kWsGroup | 0x0, 0, 7, 9, 30, 8},
        {1002, "Static", "Droite", base | kWsGroup | 0x2 | 0x80, 0, 7, 20, 30, 8},
        {1004, "Static", "Centre", base | 0x1, 0, 7, 30, 30, 8},
        {IDC_NAME, "Edit", "", base | kWsTabStop | 0x80, 0, 40, 7, 100, 12},
        {2, "Button", "Annuler", base | kWsTabStop | 0x0, 0, 150, 100, 40, 14},
        {1, "Button", "OK", base | kWsTabStop | 0x1, 0, 100, 100, 40, 14},
        {1005, "Button", "Case", base | kWsTabStop | 0x2, 0, 7, 40, 50, 10},
        {1006, "Button", "Auto", base | kWsTabStop | 0x3, 0, 60, 40, 50, 10},
        {1007, "Button", "Un", base | kWsTabStop | kWsGroup | 0x4, 0, 7, 52, 40, 10},
        {1008, "Button", "Deux", base | kWsTabStop | 0x9, 0, 50, 52, 40, 10},
        {1009, "Button", "Groupe", base | 0x7, 0, 4, 64, 120, 30},
        {1010, "ListBox", "", base | kWsBorder | 0x1 | 0x2 | kWsVScroll, 0, 130, 20, 60, 40},
        {1011, "ComboBox", "", base | kWsTabStop | 0x3, 0, 130, 64, 60, 50},
        {1012, "ScrollBar", "", base | 0x0, 0, 7, 108, 80, 8},
        {1013, "Static", nullptr, base | 0x3, 0, 170, 4, 0, 0},
        {1014, "BOUTON", "Bouton", base | 0xB | kWsTabStop, 0x20000, 7, 80, 50, 14},
        {1015, "SAISIE", "", base | kWsBorder, 0, 60, 80, 50, 12},
        {1016, "ZWCOMBO", "", kWsChild, 0, 110, 80, 40, 30},
        {1017, "Static", nullptr, base | 0xE, 0, 160, 30, 20, 20},
        {1018, "Button", "Poussoir", base | 0x0, 0, 160, 60, 30, 12},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const zw::DialogItemTemplate& it = d.items[i];
        // Adds the item number to each failure message inside the loop.
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(it.id, e.id);
        // class_name() gives a readable name for atoms as well as for text, so one column serves
        // both; the checks after the loop tell them apart.
        EXPECT_EQ(it.class_name(), e.cls);
        if (e.title) {
            EXPECT_TRUE(!it.title.is_ordinal());
            EXPECT_EQ(it.title.text, e.title);
        }
        EXPECT_EQ(it.style, e.style);
        EXPECT_EQ(it.ex_style, e.ex_style);
        EXPECT_EQ(it.x, e.x);
        EXPECT_EQ(it.y, e.y);
        EXPECT_EQ(it.cx, e.cx);
        EXPECT_EQ(it.cy, e.cy);
    }
    // Predefined classes are atoms; a numeric title is a resource ordinal.
    EXPECT_TRUE(d.items[0].window_class.is_ordinal());
    // 0x82 is the predefined atom for Static, the name the loop saw for this item.
    EXPECT_EQ(d.items[0].window_class.ordinal, 0x82);
    EXPECT_TRUE(d.items[19].window_class.is_ordinal()); // "Button" in quotes is the atom too
    EXPECT_TRUE(d.items[16].window_class.is_text());
    EXPECT_TRUE(d.items[14].title.is_ordinal()); // ICON with a #defined id
    EXPECT_EQ(d.items[14].title.ordinal, IDI_APP);
    EXPECT_TRUE(d.items[18].title.is_ordinal());
    EXPECT_EQ(d.items[18].title.ordinal, IDB_LOGO);
}

TEST_F(Fixture, ExtendedDialogTemplateWithFontAndCreationData) {
    auto parsed = zw::parse_dialog_template(bytes(RT_DIALOG, MAKEINTRESOURCE(IDD_SETTINGS_EX)));
    ASSERT_TRUE(parsed) << parsed.error();
    const zw::DialogTemplate& d = *parsed;
    // The same parser takes both formats and says in this field which one it found.
    EXPECT_TRUE(d.extended);
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.help_id, 77u);
    EXPECT_EQ(d.ex_style, 0x80u);
    EXPECT_EQ(d.style, kDsSetFont | kDsModalFrame | kWsPopup | kWsCaption);
    EXPECT_EQ(d.caption, "R\xE9glages \xE9tendus");
    EXPECT_TRUE(d.window_class.is_text());
    EXPECT_EQ(d.window_class.text, "ZWDLGCLASS");
    EXPECT_EQ(d.font_point_size, 9);
    // Weight, italic and character set exist only in the extended format; the plain one has just a
    // size and a face.
    EXPECT_EQ(d.font_weight, 700);
    EXPECT_TRUE(d.font_italic);
    EXPECT_EQ(d.font_charset, 0);
    EXPECT_EQ(d.font_face, "Arial");
    // Items 1 and 2 are indexed below, so a shorter list has to stop the test.
    ASSERT_EQ(d.items.size(), 3u);
    EXPECT_EQ(d.items[1].id, static_cast<std::uint32_t>(IDC_SPEED));
    EXPECT_EQ(d.items[1].class_name(), "msctls_trackbar32");
    EXPECT_EQ(d.items[1].help_id, 4242u);
    // The class bits 0x1 and 0x8 join the common ones: 0x50010009 in all.
    EXPECT_EQ(d.items[1].style, kWsChild | kWsVisible | kWsTabStop | 0x1 | 0x8);
    // The literal is split because "e" is a hex digit: in one piece the compiler would read it as
    // part of the escape.
    EXPECT_EQ(d.items[2].title.text, "Donn\xE9"
                                     "es");
    // Numbers are stored low byte first, and the two letters have no terminator.
    const std::vector<std::uint8_t> data = {1, 0, 2, 0, 0, 0, 'a', 'b'};
    EXPECT_EQ(d.items[2].creation_data, data);

    // A dialog named by a string, found without regard to case.
    auto named = zw::parse_dialog_template(bytes(RT_DIALOG, "NamedDlg"));
    ASSERT_TRUE(named) << named.error();
    // Comes to 0x80880000, with no font bit, since neither a style nor a font is given.
    EXPECT_EQ(named->style, kWsPopup | kWsBorder | kWsSysMenu); // the default style
    // A dialog without controls is valid and parses to an empty list, not to an error.
    EXPECT_TRUE(named->items.empty());
}

TEST_F(Fixture, StringsByIdAndTheLoadStringRules) {
    char buf[64];
    // The result counts characters without the terminator, 7 for "Lumoray".
    EXPECT_EQ(LoadString(module_, IDS_TITLE, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Lumoray");
    // Each accented letter is a single byte here, so strlen gives the same count as LoadString.
    const char* accents = "Param\xE8tres \xAB g\xE9n\xE9raux \xBB : 25 \x80";
    EXPECT_EQ(LoadString(module_, IDS_ACCENTS, buf, sizeof buf),
              static_cast<int>(std::strlen(accents)));
    EXPECT_STREQ(buf, accents);
    // Tab, line feed, quote and backslash count as one character each, which makes 40.
    EXPECT_EQ(LoadString(module_, 18, buf, sizeof buf), 40);
    EXPECT_STREQ(buf, "Tab\there, line\nthere, \"quoted\", \\ and \xB5"
                      "A");
    EXPECT_EQ(LoadString(module_, IDS_LAST, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "last");

    // Truncated to the buffer, always terminated.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    // Five bytes hold four characters and the terminator. The result is the copied length, not the
    // full 7.
    EXPECT_EQ(LoadString(module_, IDS_TITLE, small, sizeof small), 4);
    EXPECT_STREQ(small, "Lumo");
    char one[1] = {'x'};
    // One byte has room for the terminator only, so nothing is copied and the result is 0.
    EXPECT_EQ(LoadString(module_, IDS_TITLE, one, 1), 0);
    EXPECT_EQ(one[0], '\0');

    // A missing string (in an existing block or not) gives 0 and an empty text.
    for (UINT id : {2u, 19u, 4000u, 65534u}) {
        // Old text in the buffer shows that the call really empties it and does not merely return
        // 0.
        std::strcpy(buf, "old");
        EXPECT_EQ(LoadString(module_, id, buf, sizeof buf), 0) << id;
        EXPECT_STREQ(buf, "") << id;
    }
    // The ANSI form takes no zero-sized buffer: nothing is written.
    char guard[4] = {'g', 'g', 'g', 'g'};
    SetLastError(0);
    EXPECT_EQ(LoadString(module_, IDS_TITLE, guard, 0), 0);
    EXPECT_EQ(guard[0], 'g');
    // The size of 0 is an error and is reported as one; the result alone would look like a missing
    // string.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadString(module_, IDS_TITLE, nullptr, 10), 0);
    // String ids have 16 bits. Cut to a word, 70000 would become 4464, another id.
    EXPECT_EQ(LoadString(module_, 70000, buf, sizeof buf), 0);

    // The English table is the same id in another language.
    HRSRC block = FindResourceEx(module_, RT_STRING, MAKEINTRESOURCE(1),
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
    ASSERT_TRUE(block);
    HRSRC neutral = FindResource(module_, MAKEINTRESOURCE(1), RT_STRING);
    // Each language has its own entry, so the same type and name give two different handles.
    EXPECT_NE(block, neutral);
    // There is no German table, so the lookup falls back to the entry FindResource gives without a
    // language.
    EXPECT_EQ(FindResourceEx(module_, RT_STRING, MAKEINTRESOURCE(1), MAKELANGID(LANG_GERMAN, 1)),
              neutral);
}

TEST_F(Fixture, MenuTemplate) {
    auto m = zw::parse_menu_template(bytes(RT_MENU, MAKEINTRESOURCE(IDM_MAIN)));
    ASSERT_TRUE(m) << m.error();
    ASSERT_EQ(m->items.size(), 2u);
    const auto& file = m->items[0];
    EXPECT_TRUE(file.is_popup());
    EXPECT_EQ(file.text, "&Fichier");
    ASSERT_EQ(file.children.size(), 4u);
    // The tab between the label and the shortcut stays in the text; the parser does not split it.
    EXPECT_EQ(file.children[0].text, "&Ouvrir...\tCtrl+O");
    EXPECT_EQ(file.children[0].id, CM_OPEN);
    EXPECT_TRUE(file.children[1].is_separator());
    // A popup has no command id in this format, so only its text and children are checked.
    EXPECT_TRUE(file.children[2].is_popup());
    EXPECT_EQ(file.children[2].text, "R\xE9"
                                     "cents");
    // Popups nest: a popup's entries hang below it as children and do not follow it in the
    // parent's list.
    ASSERT_EQ(file.children[2].children.size(), 1u);
    EXPECT_EQ(file.children[2].children[0].flags, 0x1); // GRAYED
    EXPECT_EQ(file.children[3].id, CM_QUIT);
    EXPECT_EQ(file.children[3].flags, 0x8 | 0x40); // CHECKED, MENUBREAK
    EXPECT_EQ(m->items[1].id, 3020);
    EXPECT_EQ(m->items[1].flags, 0x4000); // HELP
}

TEST_F(Fixture, DataResourcesNumbersStringsFilesAndCustomTypes) {
    auto words = bytes(RT_RCDATA, MAKEINTRESOURCE(IDR_WORDS));
    // 1001 and 1002 as words, 0x7FFFL as a dword, "é\x01" as bytes,
    // L"é" as UTF-16, -1 as a word.
    const std::vector<std::uint8_t> expected = {0xE9, 0x03, 0xEA, 0x03, 0xFF, 0x7F, 0,
                                                0,    0xE9, 0x01, 0xE9, 0x00, 0xFF, 0xFF};
    // 1001 is 0x03E9 and is stored as E9 03. The parts follow one another without padding: the
    // dword starts at byte 4, the byte string at 8, the wide string at 10 and the last word at 12,
    // 14 bytes in all.
    EXPECT_EQ(std::vector<std::uint8_t>(words.begin(), words.end()), expected);

    auto file = bytes(RT_RCDATA, "embedded");
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(file[1], 17);

    auto custom = bytes("ZwData", MAKEINTRESOURCE(7));
    // The span has exactly the length of the text; no terminator is stored with it.
    EXPECT_EQ(std::string(custom.begin(), custom.end()), "custom");
    // "#7" as a name means the number 7, and type names ignore case, so both calls reach the same
    // entry.
    EXPECT_EQ(FindResource(module_, "#7", "ZWDATA"),
              FindResource(module_, MAKEINTRESOURCE(7), "zwdata"));

    SetLastError(0);
    // The type exists but holds no number 8. Below, the type itself is missing, and the two cases
    // leave different errors.
    EXPECT_EQ(FindResource(module_, MAKEINTRESOURCE(8), "ZWDATA"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(FindResource(module_, MAKEINTRESOURCE(7), "NOTYPE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST_F(Fixture, BitmapIconAndCursor) {
    auto dib = bytes(RT_BITMAP, MAKEINTRESOURCE(IDB_LOGO));
    // 40 bytes of header and 96 of pixels, 136 in all. 24 bytes fit a row of 8 pixels at three
    // bytes each, already a multiple of four and so without padding.
    ASSERT_EQ(dib.size(), 40u + 4 * 24u); // a DIB without its file header
    // The header starts with its own size, and its low byte comes first.
    EXPECT_EQ(dib[0], 40);
    EXPECT_EQ(dib[4], 8); // width

    // A group is only a directory: it describes the images and names them by id, while each image
    // is an RT_ICON resource of its own.
    auto group_bytes = bytes(RT_GROUP_ICON, MAKEINTRESOURCE(IDI_APP));
    auto group = zw::parse_icon_group(group_bytes);
    ASSERT_TRUE(group) << group.error();
    ASSERT_EQ(group->entries.size(), 3u);
    EXPECT_EQ(group->entries[0].width, 16);
    EXPECT_EQ(group->entries[0].bit_count, 4);
    EXPECT_EQ(group->entries[2].bit_count, 32);
    for (const auto& e : group->entries) {
        auto image = bytes(RT_ICON, MAKEINTRESOURCE(e.id));
        // The size in the directory has to agree with the image it points to, or a reader relying
        // on it would take too little or too much.
        EXPECT_EQ(image.size(), e.bytes);
    }
    // The 32x32 image of the deepest colour, else the 16x16 one.
    PBYTE dir = const_cast<PBYTE>(group_bytes.data());
    EXPECT_EQ(LookupIconIdFromDirectory(dir, TRUE), group->entries[2].id);
    // Asked for 16 by 16, the lookup picks the small image although a deeper one exists in the
    // larger size.
    EXPECT_EQ(LookupIconIdFromDirectoryEx(dir, TRUE, 16, 16, LR_DEFAULTCOLOR),
              group->entries[0].id);
    EXPECT_EQ(LookupIconIdFromDirectoryEx(dir, FALSE, 16, 16, 0), 0); // not a cursor directory

    auto cursors = zw::parse_icon_group(bytes(RT_GROUP_CURSOR, MAKEINTRESOURCE(IDC_POINTER)));
    ASSERT_TRUE(cursors) << cursors.error();
    // The one parser takes icon and cursor directories and reports here which kind it read.
    ASSERT_TRUE(cursors->cursor);
    ASSERT_EQ(cursors->entries.size(), 1u);
    EXPECT_EQ(cursors->entries[0].width, 32);
    EXPECT_EQ(cursors->entries[0].height, 32);
    EXPECT_EQ(cursors->entries[0].bit_count, 1);
    // A cursor resource starts with its hotspot, two words ahead of the bitmap, so it needs a
    // parser that an icon image does not.
    auto image = zw::parse_cursor_image(bytes(RT_CURSOR, MAKEINTRESOURCE(cursors->entries[0].id)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->hotspot_x, 5);
    EXPECT_EQ(image->hotspot_y, 9);
    // With the hotspot taken off, the image starts at its bitmap header, whose size is 40.
    EXPECT_EQ(image->image[0], 40);
}

TEST_F(Fixture, EnumeratesNamesOfAType) {
    std::vector<std::string> names;
    // Captures nothing, so it converts to the plain function pointer the call wants; the vector
    // travels through the LONG_PTR argument instead.
    auto collect = [](HMODULE, LPCSTR, LPSTR name, LONG_PTR p) -> BOOL {
        auto* out = reinterpret_cast<std::vector<std::string>*>(p);
        // The name is either a pointer to text or a number held in the pointer itself, so it must
        // be tested before it is read as text.
        out->push_back(IS_INTRESOURCE(name)
                           ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
                           : name);
        // FALSE would end the enumeration after this name.
        return TRUE;
    };
    EXPECT_TRUE(EnumResourceNames(module_, RT_DIALOG, collect, reinterpret_cast<LONG_PTR>(&names)));
    // "NamedDlg" comes back in upper case, the form in which the name is stored, and after the
    // numbered dialogs.
    EXPECT_EQ(names, (std::vector<std::string>{"#101", "#102", "NAMEDDLG"}));
}

TEST(VersionInfo, ReadFromTheFileWithoutLoadingIt) {
    char path[MAX_PATH];
    // A null name gives the running program, whose folder also holds the fixture library.
    HMODULE program = GetModuleHandle(nullptr);
    ASSERT_GT(GetModuleFileName(program, path, MAX_PATH), 0u);
    std::string file = path;
    file = file.substr(0, file.rfind('\\') + 1) + "zwresfix.dll";

    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSize(file.c_str(), &handle);
    ASSERT_GT(size, 0u) << GetLastError();
    // The handle has no use beyond this: the call sets it to 0, replacing the 99.
    EXPECT_EQ(handle, 0u);
    // Answers of VerQueryValue point into this block, so it has to outlive every pointer taken
    // below.
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfo(file.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00040002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010007u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00040002u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 2u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation",
                              reinterpret_cast<LPVOID*>(&translation), &len));
    // One pair of words, a language and its code page.
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(translation[0], 0x040C);
    EXPECT_EQ(translation[1], 1252);

    // The lookup GetFileVersionText does: the first translation, in hex.
    char key[64];
    // Four hex digits for each: 0x040C and 1252, which is 0x04E4, give
    // \StringFileInfo\040C04E4\FileVersion.
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04X%04X\\FileVersion", translation[0],
                  translation[1]);
    char* text = nullptr;
    ASSERT_TRUE(VerQueryValue(block.data(), key, reinterpret_cast<LPVOID*>(&text), &len));
    EXPECT_STREQ(text, "4.2.1.7");
    EXPECT_EQ(len, 8u); // characters with the terminator
    char* product = nullptr;
    // The whole path is in another case than the stored keys and is still found.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\stringfileinfo\\040c04e4\\PRODUCTVERSION",
                              reinterpret_cast<LPVOID*>(&product), &len));
    EXPECT_STREQ(product, "4.2");
    EXPECT_STREQ(text, "4.2.1.7"); // earlier answers stay valid
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040C04E4\\FileDescription",
                              reinterpret_cast<LPVOID*>(&text), &len));
    EXPECT_STREQ(text, "Biblioth\xE8que de d\xE9monstration");

    // No string table exists for this language, and the lookup does not fall back to the one that
    // does. The next call has the right table but a key that is not in it.
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                               reinterpret_cast<LPVOID*>(&text), &len));
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040C04E4\\Comments",
                               reinterpret_cast<LPVOID*>(&text), &len));

    // A bare name is looked for where LoadLibrary looks.
    EXPECT_EQ(GetFileVersionInfoSize("ZWRESFIX.DLL", &handle), size);

    // Files without version information, or missing.
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSize(
                  (file.substr(0, file.rfind('\\') + 1) + "ZWORDTEST.DLL").c_str(), &handle),
              0u);
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSize("C:\\NOWHERE\\NONE.DLL", &handle), 0u);
    // Only the presence of an error is checked, not its number; it was cleared just before, so it
    // comes from this call.
    EXPECT_NE(GetLastError(), 0u);
}

} // namespace
