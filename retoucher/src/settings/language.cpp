/*
 * Keeps one shared language buffer in library() and turns its first two letters into dialog
 * template names and string offsets. The buffer is filled from the profile at load and again from
 * the user locale when a dialog asks for its code, so string offsets asked for later follow the
 * locale too.
 */
#include "language.h"

#include <cctype>
#include <cstring>

#include "retouch_state.h"
#include "win/locale.h"
#include "win/profile.h"
#include "win/resources.h"

namespace retoucher {

namespace {

void upper(char* text) {
    for (; *text; ++text)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// The user locale's abbreviated language name into the buffer, when it reads.
void read_locale_language() {
    char name[16] = {};
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, name, sizeof name) <= 0) return;
    char* buffer = library().language;
    // strncpy writes no terminator when the name fills the room, so the last byte is set by hand.
    std::strncpy(buffer, name, sizeof library().language - 1);
    buffer[sizeof library().language - 1] = '\0';
    upper(buffer);
}

std::string two_letters() {
    std::string code(library().language, strnlen(library().language, 2));
    // Only the returned code changes: the buffer keeps UK, which the offset table lists with the
    // same 5000 as RU.
    if (code == "UK") code = "RU";
    return code;
}

} // namespace

void ReadLanguageAtLoad() {
    char* buffer = library().language;
    std::memset(buffer, 0, sizeof library().language);
    GetProfileString("Intl", "sLanguage", "", buffer, 4);
    if (std::strlen(buffer) > 2) upper(buffer);
}

std::string DialogLanguageCode() {
    read_locale_language();
    return two_letters();
}

std::string LanguageTemplateName(HINSTANCE module, const char* suffix) {
    std::string name = DialogLanguageCode() + suffix;
    if (FindResource(module, name.c_str(), RT_DIALOG)) return name;
    // The EN name is returned without a lookup of its own.
    return std::string("EN") + suffix;
}

} // namespace retoucher

int LanguageStringOffset() {
    using namespace retoucher;
    if (library().language[0] == '\0') read_locale_language();
    struct Entry {
        const char* code;
        int offset;
    };
    static constexpr Entry kOffsets[] = {
        {"FR", 0},     {"ES", 2000},  {"PT", 3000},  {"IT", 4000},  {"RU", 5000},  {"UK", 5000},
        {"PL", 6000},  {"NL", 7000},  {"CH", 8000},  {"DE", 9000},  {"SK", 10000}, {"HU", 11000},
        {"JP", 12000}, {"CS", 13000}, {"TR", 14000}, {"LT", 15000}, {"KO", 16000}};
    for (const Entry& e : kOffsets)
        if (std::strncmp(library().language, e.code, 2) == 0) return e.offset;
    // Codes outside the table, EN among them, land here: a buffer of ENU matches no entry and
    // gives 1000.
    return 1000;
}
