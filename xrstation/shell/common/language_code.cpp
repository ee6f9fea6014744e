/*
 * Keeps the interface language code in one global and answers questions about it by comparing
 * prefixes. The predicates all end in starts_with_any, which reads the code on demand, so none of
 * them needs an earlier call to ReadLanguageCode. Two letters match a whole language, three a
 * single variant.
 */
#include "language_code.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "win/characters.h"
#include "win/profile.h"

char LanguageCode[4] = "";

int ReadLanguageCode() {
    std::memset(LanguageCode, 0, sizeof LanguageCode);
    // The buffer holds three letters and a terminator, so a longer setting is cut: "FRANCE" is
    // read as "FRA".
    DWORD n = GetProfileString("Intl", "sLanguage", "", LanguageCode, sizeof LanguageCode);
    if (n < 3) return 0;
    CharUpperBuff(LanguageCode, 3);
    return 1;
}

namespace {

// True when the code starts with any of the prefixes.
int starts_with_any(std::initializer_list<std::string_view> prefixes) {
    // While the setting is missing or empty, each call reads it again. An empty code matches no
    // prefix.
    if (LanguageCode[0] == '\0') ReadLanguageCode();
    std::string_view code(LanguageCode);
    for (std::string_view p : prefixes)
        if (code.starts_with(p)) return 1;
    return 0;
}

} // namespace

int IsFrenchFamily() {
    // Matches both "FRA" and "FRC".
    return starts_with_any({"FR"});
}
int IsFrance() {
    return starts_with_any({"FRA"});
}
int IsCanadianFrench() {
    return starts_with_any({"FRC"});
}
int IsUsEnglish() {
    return starts_with_any({"ENU"});
}
int IsCanadianEnglish() {
    return starts_with_any({"ENC"});
}
int IsBritishEnglish() {
    return starts_with_any({"ENG"});
}
int IsItalian() {
    return starts_with_any({"IT"});
}
int IsSpanish() {
    return starts_with_any({"ES"});
}
int IsPortuguese() {
    return starts_with_any({"PT"});
}
int IsChinese() {
    return starts_with_any({"CH"});
}
int IsJapanese() {
    return starts_with_any({"JP"});
}
int IsKorean() {
    return starts_with_any({"KO"});
}
int IsNotJapanese() {
    return !IsJapanese();
}
int IsCanadian() {
    return starts_with_any({"FRC", "ENC"});
}
int IsNorthAmerican() {
    return starts_with_any({"ENU", "ENC", "FRC"});
}
int UsesMonthFirstDates() {
    return starts_with_any({"ENU", "ENC"});
}
int IsFranceOrNorthAmerica() {
    return starts_with_any({"FRA", "ENU", "ENC", "FRC"});
}
int IsChineseOrJapanese() {
    return starts_with_any({"CH", "JP"});
}
int IsWesternLanguage() {
    // As a negated test, this also gives 1 for an empty or unlisted code.
    return !starts_with_any({"CH", "JP", "KO"});
}
int HasMaskedSocialSecurity() {
    return starts_with_any({"FRA", "ENU", "ENC", "FRC"});
}
