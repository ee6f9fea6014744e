// The number readers and packers on any bytes: the first byte picks the
// reader and a buffer size, the rest is the text (split at the first NUL
// into two texts where a function takes two). Every buffer lies inside a
// larger block whose bytes past the size must stay untouched.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "currency_rules.h"
#include "identity_numbers.h"
#include "qw_number.h"

namespace {

struct Guarded {
    std::array<char, 96> bytes;
    int size;
    explicit Guarded(int size) : size(size) { bytes.fill('\x5A'); }
    void check() const {
        for (std::size_t i = static_cast<std::size_t>(std::max(size, 0)); i < bytes.size(); ++i)
            if (bytes[i] != '\x5A') __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace uikit32;
    const int buffer = data[0] % 40 - 4; // -4 to 35, around every minimum
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string first = text.c_str(); // up to the first NUL
    std::string second = text.size() > first.size() ? text.substr(first.size() + 1) : "";
    second = second.c_str();
    Guarded out(buffer);
    switch ((data[0] / 40) % 6) {
    case 0: {
        auto form = static_cast<SecuForm>(data[0] % 3);
        PackSecu(first.c_str(), out.bytes.data(), buffer, form);
        out.check();
        Guarded back(buffer);
        UnpackSecu(first.c_str(), back.bytes.data(), buffer, form, true);
        back.check();
        break;
    }
    case 1:
        OldPhoneToTen(first.c_str(), second.c_str(), out.bytes.data(), buffer);
        out.check();
        IsTenDigitPhone(second.c_str());
        break;
    case 2:
        PackPhone(first.c_str(), out.bytes.data(), buffer);
        out.check();
        break;
    case 3:
        UnpackPhone(first.c_str(), out.bytes.data(), buffer);
        out.check();
        break;
    case 4: {
        // The currency settings as the practice file and WIN.INI give them.
        std::string third = second.size() > 3 ? second.substr(3) : "";
        ConversionRate r = ConversionRateFromTexts(first, second.substr(0, 3), third);
        if (r.scale == 0) __builtin_trap();
        OldToEuroCents(DecimalTextValue(first.c_str()), r);
        EuroCentsToOld(DecimalTextValue(second.c_str()), r);
        FeeInEuroCents(DecimalTextValue(third.c_str()), 11000, r);
        SignedOldToEuroCents(static_cast<std::int64_t>(DecimalTextValue(first.c_str())), r);
        std::uint32_t rate = 0, divisor = 0;
        if (EuroParamsFromTexts(first, second, rate, divisor) && (rate == 0 || divisor < 10))
            __builtin_trap();
        break;
    }
    default: {
        char digits[24];
        DecimalDigits(DecimalTextValue(first.c_str()), digits);
        // Digits written read back as the same value.
        if (DecimalTextValue(digits) != DecimalTextValue(first.c_str()) &&
            std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            first.size() < 20)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
