// The euro-zone countries with the parameters of their old currencies.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace uikit32 {

struct EuroCountry {
    std::uint32_t phone_code; // telephone country code
    std::string_view currency_digits;
    std::string_view positive_format;
    std::string_view negative_format;
    std::string_view name;
    std::string_view symbol; // old currency, Windows Western code page (Greek: its own)
    std::string_view decimal_separator;
    std::string_view language;
    std::string_view letter; // one-letter code of the old currency
    std::string_view rate_digits;
    std::string_view rate_decimals;
};

std::span<const EuroCountry> EuroCountries();
// The row of a telephone country code, or nullptr.
const EuroCountry* FindEuroCountry(std::uint32_t phone_code);

// One currency parameter of a row by its kind (1 to 10): 1 currency digits,
// 2 positive format, 3 negative format, 4 symbol, 5 country name, 6 letter,
// 7 decimal separator, 8 language, 9 rate digits, 10 rate decimals.
std::string_view EuroCountryField(const EuroCountry& row, int kind);

} // namespace uikit32
