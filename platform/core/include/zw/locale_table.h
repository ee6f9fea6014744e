// The locales the platform knows, with the values of their locale items, and
// the user locale that tests set.
//
// Known: France "FRA" (0x040C), United States "ENU" (0x0409), English Canada
// "ENC" (0x1009), French Canada "FRC" (0x0C0C), French Switzerland "FRS"
// (0x100C), Japan "JPN" (0x0411), and the euro-zone countries whose language
// Windows-1252 writes: Italy "ITA" (0x0410), Spain "ESP" (0x040A), Germany
// "DEU" (0x0407), the Netherlands "NLD" (0x0413) and Portugal "PTG" (0x0816),
// the abbreviations being those LOCALE_SABBREVLANGNAME gives. Russia "RUS",
// Ukraine "UKR", Poland "PLK", China "CHS", Slovakia "SKY", Hungary "HUN",
// the Czech Republic "CSY", Turkey "TRK", Lithuania "LTH", Korea "KOR" and
// Sweden "SVE" are known by their number and abbreviation only: their other
// items are those of "ENU".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace zw {

std::vector<LCID> known_locales();

// The value of one locale item (LOCALE_S... or LOCALE_I..., as a string in
// Windows-1252) of a known locale, or nullopt.
std::optional<std::string> locale_value(LCID locale, DWORD type);

// "FRA" -> 0x040C (case ignored); 0 when unknown.
LCID locale_from_abbreviation(std::string_view abbreviation);

// The user's locale: set by tests, else from ZENLA_LOCALE (an abbreviation
// such as "FRA", or a hexadecimal LCID), else from LC_ALL / LANG (fr_FR,
// en_CA...), else ENU. Setting 0 returns to that default. The system locale
// follows the user locale unless set on its own.
LCID user_locale();
LCID system_locale();
void set_user_locale(LCID locale);
void set_system_locale(LCID locale);
bool set_user_locale(std::string_view abbreviation);

// A locale argument as the calls take it (LOCALE_USER_DEFAULT,
// LOCALE_SYSTEM_DEFAULT, neutral language ids, sort bits) made a known
// locale, or 0 when unknown.
LCID resolve_locale(LCID locale);

}  // namespace zw
