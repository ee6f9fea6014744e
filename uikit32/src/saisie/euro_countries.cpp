/*
 * Holds the fixed facts of twelve euro-zone countries and looks them up by phone code, then by the
 * kind number that ZwGetCurrencyParams takes. All values are texts, so they can be copied out as
 * answers without formatting.
 */
#include "euro_countries.h"

#include <array>

namespace uikit32 {
namespace {

// The last two texts belong together, as digits and the number of decimals among them: 655957 with
// 5 means 6.55957 per euro, 193627 with 2 means 1936.27.
constexpr std::array<EuroCountry, 12> kCountries{{
    {33, "2", "3", "8", "France", "F", ",", "fra", "F", "655957", "5"},
    {34, "0", "3", "8", "Spain", "pta", ",", "esn", "P", "166386", "3"},
    {43, "2", "2", "9", "Austria", "\xF6S", ",", "dea", "S", "137603", "4"},
    {49, "2", "3", "8", "Germany", "DM", ",", "deu", "M", "195583", "5"},
    {353, "2", "0", "1", "Ireland", "IR\xA3", ".", "eni", "\xA3", "787564", "6"},
    {358, "2", "3", "8", "Finland", "mk", ",", "fin", "M", "594573", "5"},
    {32, "2", "3", "8", "Belgium", "FB", ",", "frb", "F", "403399", "4"},
    {352, "2", "3", "8", "Luxembourg", "F", ",", "frl", "F", "403399", "4"},
    {30, "2", "3", "8", "Greece", "\xC4\xF1\xF7", ",", "ell", "D", "340750", "3"},
    {39, "0", "2", "9", "Italy", "L.", ",", "ita", "L", "193627", "2"},
    {31, "2", "2", "11", "Netherlands", "fl", ",", "nld", "F", "220371", "5"},
    {351, "2", "3", "8", "Portugal", "Esc.", ",", "ptg", "E", "200482", "3"},
}};

} // namespace

std::span<const EuroCountry> EuroCountries() {
    return kCountries;
}

// The pointer leads into the constant table, so it stays valid and must not be freed. Null means
// the code has no row.
const EuroCountry* FindEuroCountry(std::uint32_t phone_code) {
    for (const EuroCountry& row : kCountries)
        if (row.phone_code == phone_code) return &row;
    return nullptr;
}

std::string_view EuroCountryField(const EuroCountry& row, int kind) {
    switch (kind) {
    case 1:
        return row.currency_digits;
    case 2:
        return row.positive_format;
    case 3:
        return row.negative_format;
    case 4:
        return row.symbol;
    case 5:
        return row.name;
    case 6:
        return row.letter;
    case 7:
        return row.decimal_separator;
    case 8:
        return row.language;
    case 9:
        return row.rate_digits;
    case 10:
        return row.rate_decimals;
    default:
        // An empty view marks an unknown kind and lets the caller try its next source.
        return {};
    }
}

} // namespace uikit32
