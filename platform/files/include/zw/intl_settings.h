// Country settings for tests: WIN.INI [Intl] as the target system's control
// panel writes them for a country, together with the user locale.
#pragma once

namespace zw::intl {

enum class Country {
    France,
    UnitedStates,
    EnglishCanada,
    FrenchCanada,
    Switzerland,
    Japan,
    Italy,
    Spain,
    Germany,
    Netherlands,
    Portugal
};

// Writes [Intl] "sLanguage", "sCountry", "iCountry" and "sDecimal" of WIN.INI
// for the country and makes its locale the core's user locale.
void set_country(Country country);

} // namespace zw::intl
