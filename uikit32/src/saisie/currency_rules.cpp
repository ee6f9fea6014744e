/*
 * Turns setting texts into a rate and a power-of-ten scale, then converts amounts with integers
 * only. The signed functions strip the sign, call the unsigned ones and put the sign back, so
 * rounding is symmetric around zero.
 */
#include "currency_rules.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "qw_number.h"

namespace uikit32 {
namespace {

std::uint64_t PowerOfTen(long exponent) {
    // Beyond 10^19 the power no longer fits, and 10^64 would wrap to 0;
    // the scale is kept a divisor.
    if (exponent < 0) exponent = 0;
    if (exponent > 19) exponent = 19;
    std::uint64_t p = 1;
    for (long i = 0; i < exponent; ++i) p *= 10;
    return p;
}

std::uint64_t Magnitude(std::int64_t v) {
    // Negating after the cast to unsigned also handles the lowest int64, whose magnitude has no
    // signed form.
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::int64_t WithSign(std::uint64_t magnitude, bool negative) {
    auto v = static_cast<std::int64_t>(magnitude);
    return negative ? -v : v;
}

} // namespace

long TextNumber(std::string_view text) {
    // strtol needs a terminated text, which a string_view does not promise.
    std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

ConversionRate ConversionRateFromTexts(std::string_view rate_digits,
                                       std::string_view currency_digits,
                                       std::string_view rate_decimals) {
    ConversionRate r;
    // Without rate digits the default 655957 / 100000 stands. Without rate decimals, only the
    // default scale does.
    if (rate_digits.empty()) return r;
    r.rate = static_cast<std::uint32_t>(TextNumber(rate_digits));
    long digits = 2;
    if (!currency_digits.empty()) digits = TextNumber(currency_digits);
    if (rate_decimals.empty()) return r;
    long n = std::clamp(TextNumber(rate_decimals), -100L, 100L);
    // A currency without decimals counts whole units, so the scale grows a hundredfold. Spain's
    // 166386 with 3 decimals gets 10^5, or 1.66386 pesetas per cent.
    r.scale = PowerOfTen(digits == 0 ? n + 2 : n);
    return r;
}

std::uint64_t OldToEuroCents(std::uint64_t amount, const ConversionRate& r) {
    // One extra digit is kept for rounding: 10000 centimes give 15244, then 15249 / 10 = 1524
    // cents.
    return (DivOrAllBits(amount * r.scale * 10, r.rate) + 5) / 10;
}

std::uint64_t EuroCentsToOld(std::uint64_t cents, const ConversionRate& r) {
    return (cents * r.rate + r.scale / 2) / r.scale;
}

std::uint64_t FeeInEuroCents(std::uint64_t coefficient, std::uint64_t value,
                             const ConversionRate& r) {
    std::uint64_t unit = DivOrAllBits(value * r.scale * 10000, r.rate) + 5;
    return (coefficient * unit + 500) / (r.scale * 10);
}

std::int64_t SignedOldToEuroCents(std::int64_t amount, const ConversionRate& r) {
    return WithSign(OldToEuroCents(Magnitude(amount), r), amount < 0);
}

std::int64_t SignedEuroCentsToOld(std::int64_t cents, const ConversionRate& r) {
    return WithSign(EuroCentsToOld(Magnitude(cents), r), cents < 0);
}

std::int64_t SignedFeeInEuroCents(std::int64_t coefficient, std::int64_t value,
                                  const ConversionRate& r) {
    // Two negative factors give a positive fee.
    return WithSign(FeeInEuroCents(Magnitude(coefficient), Magnitude(value), r),
                    (coefficient < 0) != (value < 0));
}

bool EuroParamsFromTexts(std::string_view rate, std::string_view decimals, std::uint32_t& rate_out,
                         std::uint32_t& divisor_out) {
    long r = TextNumber(rate);
    long n = TextNumber(decimals);
    // Nine is the largest exponent whose power of ten fits the 32-bit divisor.
    if (r == 0 || n < 1 || n > 9) return false;
    rate_out = static_cast<std::uint32_t>(r);
    divisor_out = static_cast<std::uint32_t>(PowerOfTen(n));
    return true;
}

} // namespace uikit32
