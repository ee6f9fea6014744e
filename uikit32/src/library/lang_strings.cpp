/*
 * Picks strings by the user's locale: its language gives an offset that is added to the resource
 * ID. The language is looked up anew on each call, nothing being cached here.
 */
#include "lang_strings.h"

#include <array>
#include <string_view>

#include "class_names.h"
#include "library_state.h"
#include "win/locale.h"
#include "win/resources.h"

namespace uikit32 {
namespace {

struct LanguageBlock {
    std::string_view letters;
    InterfaceLanguage language;
};

constexpr std::array<LanguageBlock, 14> kLanguages = {{
    {"FR", {5, 0}},
    {"IT", {7, 2000}},
    {"ES", {8, 3000}},
    {"PT", {9, 4000}},
    {"PL", {10, 6000}},
    {"RU", {11, 5000}},
    {"UK", {11, 5000}},
    {"NL", {12, 7000}},
    {"CH", {13, 8000}},
    {"SK", {14, 10000}},
    {"HU", {15, 11000}},
    {"JP", {16, 12000}},
    {"CS", {17, 13000}},
    {"KO", {20, 16000}},
}};

} // namespace

InterfaceLanguage CurrentInterfaceLanguage() {
    char name[8] = {};
    // The count includes the terminator, so 1 means an empty name.
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, name, sizeof name) <= 1 ||
        !name[0])
        return {6, 0};
    // The first two letters name the language and the third its variant, so FRA and FRC both match
    // FR.
    auto letters = UpperText(std::string_view(name).substr(0, 2));
    for (const auto& block : kLanguages)
        if (letters == block.letters) return block.language;
    return {6, 1000};
}

int LoadLangString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    // An offset of 2000 turns ID 50 into 2050.
    return LoadString(module, id + static_cast<UINT>(CurrentInterfaceLanguage().string_offset),
                      buffer, size);
}

bool LangString(UINT id, std::string& text) {
    char buffer[512] = {};
    // On failure the caller's text stays unchanged.
    if (LoadLangString(ControlInstance, id, buffer, sizeof buffer) <= 0) return false;
    text = buffer;
    return true;
}

} // namespace uikit32
