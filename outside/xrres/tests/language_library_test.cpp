// Both language libraries checked against the shared ids header: what the
// program asks of them by id is there in both languages, with the same
// items and classes, and their texts are Windows-1252.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "win/dialog.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/user.h"
#include "zw/dialog_template.h"
#include "zw/ui_script.h"

namespace {

struct Ids {
    std::map<std::string, unsigned> templates, strings, lists;
};

// Every "#define IDx_NAME number" of the headers of the ids folder.
Ids read_ids() {
    Ids ids;
    std::regex define(R"(^\s*#define\s+(ID[DSL])_(\w+)\s+(\d+))");
    for (const auto& entry : std::filesystem::directory_iterator(XRRES_IDS_DIR)) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, define)) continue;
            auto& table = m[1] == "IDD" ? ids.templates : m[1] == "IDS" ? ids.strings : ids.lists;
            table[m[2]] = static_cast<unsigned>(std::stoul(m[3]));
        }
    }
    return ids;
}

struct Library {
    const char* file;
    HMODULE module;
};

std::vector<Library> libraries() {
    std::vector<Library> all;
    for (const char* file : {"XRRESEN.DLL", "XRRESFR.DLL"})
        all.push_back({file, LoadLibraryEx(file, nullptr, LOAD_LIBRARY_AS_DATAFILE)});
    return all;
}

std::span<const std::uint8_t> resource_bytes(HMODULE module, unsigned id, LPCSTR type) {
    HRSRC found = FindResource(module, MAKEINTRESOURCE(id), type);
    if (!found) return {};
    auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    return {data, SizeofResource(module, found)};
}

zw::DialogTemplate parsed_template(HMODULE module, unsigned id) {
    auto parsed = zw::parse_dialog_template(resource_bytes(module, id, RT_DIALOG));
    EXPECT_TRUE(parsed.ok()) << "template " << id;
    return parsed.ok() ? *parsed : zw::DialogTemplate{};
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// (item id, upper-cased class) of every item.
std::set<std::pair<unsigned, std::string>> items_of(const zw::DialogTemplate& t) {
    std::set<std::pair<unsigned, std::string>> items;
    for (const auto& item : t.items) items.insert({item.id, upper(item.class_name())});
    return items;
}

TEST(LanguageLibraries, HoldEveryIdOfTheSharedHeader) {
    Ids ids = read_ids();
    ASSERT_FALSE(ids.templates.empty());
    for (const Library& lib : libraries()) {
        ASSERT_TRUE(lib.module) << lib.file;
        for (const auto& [name, id] : ids.templates)
            EXPECT_FALSE(resource_bytes(lib.module, id, RT_DIALOG).empty())
                << lib.file << " template " << name;
        for (const auto& [name, id] : ids.strings) {
            // The workstation context keeps these texts for windows that show
            // none of them yet: they are empty until one does.
            static const std::set<std::string> kEmptyUntilShown{
                "IMAGING_TEXT_225", "IMAGING_TEXT_227", "IMAGING_TEXT_228", "IMAGING_TEXT_229",
                "IMAGING_TEXT_230"};
            if (kEmptyUntilShown.count(name)) continue;
            char text[512];
            EXPECT_GT(LoadString(lib.module, id, text, sizeof text), 0)
                << lib.file << " string " << name;
        }
        for (const auto& [name, id] : ids.lists) {
            auto bytes = resource_bytes(lib.module, id, RT_RCDATA);
            ASSERT_GE(bytes.size(), 2u) << lib.file << " list " << name;
            std::uint16_t count = bytes[0] | bytes[1] << 8;
            if (name.ends_with("_BUTTON_BITMAPS")) {
                // Records of five words: the row count and four unused
                // words, then one record per button (id and four faces).
                if (count)
                    EXPECT_EQ(bytes.size(), 10u * (count + 1u)) << lib.file << " list " << name;
            } else {
                EXPECT_EQ(bytes.size(), 2u + 2u * count) << lib.file << " list " << name;
            }
        }
        FreeLibrary(lib.module);
    }
}

// The workstation context's range of texts 231 to 239 (class names,
// settings sections and the texts between them) is answered whole by both
// libraries.
TEST(LanguageLibraries, AnswerTheWorkstationContextsTextsWhole) {
    for (const Library& lib : libraries()) {
        ASSERT_TRUE(lib.module) << lib.file;
        for (unsigned id = 231; id <= 239; ++id) {
            char text[64];
            EXPECT_GT(LoadString(lib.module, id, text, sizeof text), 0)
                << lib.file << " string " << id;
        }
    }
}

TEST(LanguageLibraries, TemplatesAgreeBetweenLanguages) {
    Ids ids = read_ids();
    auto libs = libraries();
    for (const auto& [name, id] : ids.templates) {
        zw::DialogTemplate en = parsed_template(libs[0].module, id);
        zw::DialogTemplate fr = parsed_template(libs[1].module, id);
        EXPECT_EQ(upper(en.window_class.text), upper(fr.window_class.text)) << name;
        EXPECT_EQ(items_of(en), items_of(fr)) << name;
    }
    for (const Library& lib : libs) FreeLibrary(lib.module);
}

TEST(LanguageLibraries, MainWindowTemplateNamesItsClasses) {
    for (const Library& lib : libraries()) {
        zw::DialogTemplate main = parsed_template(lib.module, 105);
        EXPECT_EQ(main.window_class.text, "ZENLA") << lib.file;
        std::set<unsigned> buttons;
        for (const auto& item : main.items) {
            if (item.id == 200) {
                EXPECT_EQ(upper(item.class_name()), "STATLINE") << lib.file;
                continue;
            }
            EXPECT_EQ(upper(item.class_name()), "BOUTON") << lib.file << " item " << item.id;
            EXPECT_NE(item.title.text.find('&'), std::string::npos)
                << lib.file << " item " << item.id << " has no mnemonic";
            buttons.insert(item.id);
        }
        for (unsigned command :
             {101u,  103u,  104u,  106u,  111u,  112u,  1201u, 1202u, 1203u, 1205u,
              1222u, 1605u, 1609u, 1610u, 1611u, 1612u, 1613u, 1701u, 1901u, 1902u})
            EXPECT_TRUE(buttons.count(command)) << lib.file << " lacks button " << command;
        FreeLibrary(lib.module);
    }
}

// Mnemonics pick a button by its letter, so two buttons never share one.
TEST(LanguageLibraries, MainWindowMnemonicsAreUnique) {
    for (const Library& lib : libraries()) {
        std::map<char, unsigned> seen;
        for (const auto& item : parsed_template(lib.module, 105).items) {
            auto amp = item.title.text.find('&');
            if (amp == std::string::npos || amp + 1 >= item.title.text.size()) continue;
            char letter = upper(item.title.text.substr(amp + 1, 1))[0];
            EXPECT_TRUE(seen.emplace(letter, item.id).second)
                << lib.file << ": items " << seen[letter] << " and " << item.id << " share "
                << letter;
        }
        FreeLibrary(lib.module);
    }
}

// French accents come out as single Windows-1252 bytes, never as the two
// bytes of their UTF-8 form.
TEST(LanguageLibraries, FrenchTextsAreWindows1252) {
    HMODULE fr = LoadLibraryEx("XRRESFR.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(fr);
    char text[512];
    ASSERT_GT(LoadString(fr, 2, text, sizeof text), 0);
    EXPECT_NE(std::strchr(text, '\xE9'), nullptr) << text; // "créée"
    for (const auto& [name, id] : read_ids().strings) {
        ASSERT_GE(LoadString(fr, id, text, sizeof text), 0);
        for (const char* p = text; *p; ++p)
            EXPECT_FALSE(p[0] == '\xC3' && (p[1] & 0xC0) == 0x80) << name << ": UTF-8 inside";
    }
    FreeLibrary(fr);
}

} // namespace

namespace {

LPARAM g_init_param;

INT_PTR CALLBACK record_init(HWND, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_INITDIALOG) g_init_param = lparam;
    return FALSE;
}

INT_PTR CALLBACK end_on_command(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message != WM_COMMAND) return FALSE;
    EndDialog(dialog, LOWORD(wparam));
    return TRUE;
}

LRESULT CALLBACK dialog_class_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefDlgProc(w, m, wp, lp);
}

// The exports make the library's template with the caller's instance and
// dialog procedure, and answer a template the library lacks as the system
// does.
TEST(LanguageLibraryExports, MakeTheTemplateWithTheCallersProcedure) {
    HMODULE controls = LoadLibrary("uikit32.dll"); // the buttons' class
    ASSERT_TRUE(controls);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialog_class_proc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "ZENLA";
    ASSERT_TRUE(RegisterClass(&wc));
    wc.lpszClassName = "statline";
    ASSERT_TRUE(RegisterClass(&wc));
    HMODULE fr = LoadLibrary("XRRESFR.DLL");
    ASSERT_TRUE(fr);
    using CreateParam = HWND(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
    using BoxParam = INT_PTR(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
    auto create = reinterpret_cast<CreateParam>(GetProcAddress(fr, "ZWCreateDialogParam"));
    auto box = reinterpret_cast<BoxParam>(GetProcAddress(fr, "ZWDialogBoxParam"));
    ASSERT_TRUE(create && box && GetProcAddress(fr, "ZWCreateDialog"));

    HWND main = create(GetModuleHandle(nullptr), MAKEINTRESOURCE(105), HWND(), record_init, 42);
    ASSERT_TRUE(main);
    EXPECT_EQ(g_init_param, 42);
    char text[64];
    GetClassName(main, text, sizeof text);
    EXPECT_STREQ(text, "ZENLA");
    GetWindowText(GetDlgItem(main, 1701), text, sizeof text);
    EXPECT_STREQ(text, "&Quitter");
    DestroyWindow(main);

    // A dialog made from the library's template is known by the template's
    // name: a scripted answer for "#105" finds it, and the log says "#105".
    zw::ui::clear();
    zw::ui::push_answer(zw::ui::Answer{IDCANCEL, {}, zw::ui::Kind::Dialog, "#105", {}});
    EXPECT_EQ(box(GetModuleHandle(nullptr), MAKEINTRESOURCE(105), HWND(), end_on_command, 0),
              IDCANCEL);
    EXPECT_EQ(zw::ui::pending_answers(), 0u);
    auto shown = zw::ui::records();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().name, "#105");
    zw::ui::clear();

    EXPECT_FALSE(create(GetModuleHandle(nullptr), MAKEINTRESOURCE(9999), HWND(), record_init, 0));
    EXPECT_EQ(box(GetModuleHandle(nullptr), MAKEINTRESOURCE(9999), HWND(), record_init, 0), -1);
    FreeLibrary(fr);
    UnregisterClass("ZENLA", GetModuleHandle(nullptr));
    UnregisterClass("statline", GetModuleHandle(nullptr));
}

} // namespace
