// Facts about the user's locale that the library reads once per process:
// the telephone country code and the three-letter language abbreviation.
#pragma once

#include <cstdint>
#include <string>

namespace uikit32 {

// The user locale's country code; 33 when the locale gives none.
std::uint32_t UserCountryCode();
// The user locale's language abbreviation, upper-cased ("FRA", "ENU"...).
const std::string& UserLanguage();

// Forgets what was read (and the currency answers built on it), as a new
// process would; for tests that change the locale.
void ResetNumberServices();

} // namespace uikit32
