/*
 * Switches the user's regional settings to one country from a fixed table. The matching row
 * supplies the strings for the Intl section of WIN.INI, written through the profile calls, and
 * then the user locale, so both come from the same row.
 */
#include "zw/intl_settings.h"

#include <string>

#include "win/profile.h"
#include "zw/locale_table.h"

namespace zw::intl {

namespace {

struct CountrySettings {
    Country country;
    const char* language; // LOCALE_SABBREVLANGNAME
    const char* name;     // as the control panel writes it, in the country's language
    int code;             // international dialling code
    const char* decimal;
    LCID locale;
};

// The Spanish name is split into two literals because a hex escape takes every hex digit that
// follows: "\xF1a" would be read as one oversized character.
constexpr CountrySettings kCountries[] = {
    {Country::France, "FRA", "France", 33, ",", 0x040C},
    {Country::UnitedStates, "ENU", "United States", 1, ".", 0x0409},
    {Country::EnglishCanada, "ENC", "Canada", 2, ".", 0x1009},
    {Country::FrenchCanada, "FRC", "Canada", 2, ",", 0x0C0C},
    {Country::Switzerland, "FRS", "Suisse", 41, ".", 0x100C},
    {Country::Japan, "JPN", "Japan", 81, ".", 0x0411},
    {Country::Italy, "ITA", "Italia", 39, ",", 0x0410},
    {Country::Spain, "ESP",
     "Espa\xF1"
     "a",
     34, ",", 0x040A},
    {Country::Germany, "DEU", "Deutschland", 49, ",", 0x0407},
    {Country::Netherlands, "NLD", "Nederland", 31, ",", 0x0413},
    {Country::Portugal, "PTG", "Portugal", 351, ",", 0x0816},
};

} // namespace

void set_country(Country country) {
    for (const auto& c : kCountries) {
        // A country without a row falls out of the loop with nothing written and the locale
        // untouched.
        if (c.country != country) continue;
        WriteProfileString("Intl", "sLanguage", c.language);
        WriteProfileString("Intl", "sCountry", c.name);
        WriteProfileString("Intl", "iCountry", std::to_string(c.code).c_str());
        WriteProfileString("Intl", "sDecimal", c.decimal);
        zw::set_user_locale(c.locale);
        return;
    }
}

} // namespace zw::intl
