// The mini keyboard's conversion display as text: the digits of an amount
// read as one number, and a number written with its decimal separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uikit32 {

// The digits of `text` read together, every other character skipped;
// stops growing at 0xFFFFFFFF (the conversions take 32 bits).
std::uint32_t DigitsValue(std::string_view text);

// `value` with `separator` before its last `decimals` digits (none when
// `decimals` is 0), zeros added in front so that one digit precedes it.
std::string DecimalText(std::uint32_t value, int decimals, char separator);

// The caption of a conversion button: "%c" replaced by the currency letter.
std::string ConversionCaption(std::string_view pattern, char currency);

} // namespace uikit32
