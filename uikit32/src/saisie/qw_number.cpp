/*
 * Builds a 64-bit value from decimal text digit by digit, and turns a value back by taking digits
 * off the low end and reversing them.
 */
#include "qw_number.h"

#include <algorithm>

namespace uikit32 {

std::uint64_t DecimalTextValue(const char* text) {
    std::uint64_t value = 0;
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        // Windows characters are signed: a byte above 127 counts negative.
        auto digit = static_cast<std::uint32_t>(static_cast<std::int32_t>(*p) - 48);
        value = value * 10 + digit;
    }
    return value;
}

void DecimalDigits(std::uint64_t value, char* out) {
    char reversed[24];
    int n = 0;
    // The largest 64-bit value has 20 digits, so the loop ends on value reaching zero.
    while (value && n < 22) {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    std::reverse_copy(reversed, reversed + n, out);
    out[n] = '\0';
}

} // namespace uikit32
