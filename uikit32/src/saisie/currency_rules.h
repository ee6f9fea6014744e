// Conversions between the old national currency and the euro, in exact
// unsigned 64-bit arithmetic with half-up rounding, and the reading of
// their parameters from setting texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace uikit32 {

// rate / scale old units (centimes, or whole units for a currency without
// decimals) per euro cent.
struct ConversionRate {
    std::uint64_t rate = 655957;
    std::uint64_t scale = 100000;
};

// A setting text read as a number, as atoi reads it (leading blanks, a
// sign, digits); 0 when it holds none.
long TextNumber(std::string_view text);

// The rate from the currency answers: the euro rate digits, the currency's
// decimals and the rate's decimals (empty: the answer gave nothing).
ConversionRate ConversionRateFromTexts(std::string_view rate_digits,
                                       std::string_view currency_digits,
                                       std::string_view rate_decimals);

// Unsigned conversions, modulo 2^64 (a zero rate divides to all bits set).
std::uint64_t OldToEuroCents(std::uint64_t amount, const ConversionRate& r);
std::uint64_t EuroCentsToOld(std::uint64_t cents, const ConversionRate& r);
// A fee from a coefficient with two decimals and a unit price in old units.
std::uint64_t FeeInEuroCents(std::uint64_t coefficient, std::uint64_t value,
                             const ConversionRate& r);

// The same on signed amounts: the magnitude is converted and the sign
// restored, so a credit converts to the opposite of the debit.
std::int64_t SignedOldToEuroCents(std::int64_t amount, const ConversionRate& r);
std::int64_t SignedEuroCentsToOld(std::int64_t cents, const ConversionRate& r);
std::int64_t SignedFeeInEuroCents(std::int64_t coefficient, std::int64_t value,
                                  const ConversionRate& r);

// WIN.INI's euro rate and its decimals: false unless the rate is nonzero
// and the decimals are 1 to 9.
bool EuroParamsFromTexts(std::string_view rate, std::string_view decimals, std::uint32_t& rate_out,
                         std::uint32_t& divisor_out);

} // namespace uikit32
