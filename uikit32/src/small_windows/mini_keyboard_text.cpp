/*
 * Helpers that turn caption text into numbers and numbers into display text, with no state and no
 * window calls.
 */
#include "mini_keyboard_text.h"

namespace uikit32 {

std::uint32_t DigitsValue(std::string_view text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // At most 0xFFFFFFFF * 10 + 9 is reached before this test, so the 64-bit sum cannot wrap.
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

std::string DecimalText(std::uint32_t value, int decimals, char separator) {
    std::string digits = std::to_string(value);
    if (decimals <= 0) return digits;
    auto places = static_cast<std::size_t>(decimals);
    // With 2 decimals, 5 becomes "005" here and "0.05" after the insertion, for a '.' separator.
    if (digits.size() < places + 1) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, separator);
    return digits;
}

std::string ConversionCaption(std::string_view pattern, char currency) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '%' at the end or before another letter is copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'c') {
            out += currency;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace uikit32
