// The library's 64-bit number: eight bytes, low 32 bits first, as patient
// records store it. All arithmetic is modulo 2^64.
#pragma once

#include <cstdint>

namespace uikit32 {

// Decimal text to a number: each character c adds (c - 48) taken as a
// signed 32-bit value and added as an unsigned one, so only digit strings
// give meaningful values; nothing is checked. An empty text gives 0.
std::uint64_t DecimalTextValue(const char* text);
// The value's decimal digits into out (at least 21 bytes), NUL-terminated;
// 0 gives an empty text.
void DecimalDigits(std::uint64_t value, char* out);

// Truncating division and remainder that answer all bits set and 0 for a
// zero divisor.
inline std::uint64_t DivOrAllBits(std::uint64_t a, std::uint64_t b) {
    return b ? a / b : ~std::uint64_t{0};
}
inline std::uint64_t ModOrZero(std::uint64_t a, std::uint64_t b) {
    return b ? a % b : 0;
}

} // namespace uikit32
