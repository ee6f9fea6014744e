// Colour texts of the settings files: "RGB(r,g,b)", "0x" + hexadecimal
// COLORREF, or a decimal COLORREF; two colours separated by a comma.
#pragma once

#include <string_view>

#include "win/types.h"

namespace uikit32 {

// Reads up to two colours; a colour the text does not give leaves its
// output as it was. Always 1.
int ParseColourSpec(std::string_view text, COLORREF* first, COLORREF* second);

// The decimal integer at the start of `text` after blanks (optional sign,
// no digits give 0); `used` receives the characters taken.
int LeadingInt(std::string_view text, std::size_t* used = nullptr);

} // namespace uikit32
