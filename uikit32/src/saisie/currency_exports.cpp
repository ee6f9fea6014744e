// The 64-bit arithmetic exports and the currency questions answered from the
// euro-zone table, the practice's settings and the user locale.
#include <cstring>
#include <optional>
#include <string>

#include "currency_rules.h"
#include "euro_countries.h"
#include "practice_colours.h"
#include "qw_number.h"
#include "saisie_window.h"
#include "uikit32/uikit32.h"
#include "user_locale_facts.h"
#include "win/locale.h"
#include "win/mul_div.h"
#include "win/profile.h"

namespace uikit32 {
namespace {

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// High 1 and low 0 give 4294967296.
std::uint64_t Value(const QwNumber* n) {
    return (static_cast<std::uint64_t>(n->high) << 32) | n->low;
}

void Store(QwNumber* n, std::uint64_t v) {
    n->low = static_cast<DWORD>(v);
    n->high = static_cast<DWORD>(v >> 32);
}

// Process-wide answers, set on first use.
struct CurrencyState {
    std::optional<std::uint32_t> country;
    std::optional<std::string> language;
    bool old_currency_settled = false; // [OldCurrency] read for good
    bool old_currency_used = false;
    std::string old_digits, old_symbol;
    std::optional<bool> euro_zone;
    std::optional<ConversionRate> rate;
};
// The answers depend on one another: the rate is built from currency answers, which need the
// country code. Once set, an answer ignores later changes of settings or locale until
// ResetNumberServices.
CurrencyState state;

std::string LocaleItem(LCTYPE type) {
    char buf[64] = {};
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, type, buf, sizeof buf) <= 0) return {};
    return buf;
}

// A key of CABINET0.INI; nullopt when missing (or no data folder is set).
std::optional<std::string> PracticeSetting(const char* section, const char* key) {
    std::string file = PracticeFilePath(0);
    if (file.empty()) return std::nullopt;
    // An improbable default tells a missing key from one that is present but empty, which comes
    // back as an empty text.
    constexpr char kMissing[] = "\x01missing";
    char buf[64] = {};
    GetPrivateProfileString(section, key, kMissing, buf, sizeof buf, file.c_str());
    if (std::strcmp(buf, kMissing) == 0) return std::nullopt;
    return std::string(buf);
}

void SettleOldCurrency() {
    if (state.old_currency_settled) return;
    std::optional<std::string> country = PracticeSetting("OldCurrency", "ICountry");
    if (!country) return; // read again next time
    state.old_currency_settled = true;
    long code = TextNumber(*country);
    // Code 0, which is also what a text without a number gives, applies to every country. With
    // ICountry 33 and a user in 34, the section is settled but stays unused.
    if (code != 0 && code != static_cast<long>(UserCountryCode())) return;
    state.old_currency_used = true;
    state.old_digits = PracticeSetting("OldCurrency", "ICurrDigits").value_or("").substr(0, 3);
    state.old_symbol = PracticeSetting("OldCurrency", "sCurrency").value_or("").substr(0, 3);
}

int CopyAnswer(std::string_view answer, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // One byte is kept for the terminator, and a long answer is cut: "655957" into 4 bytes gives
    // "655" and returns 3.
    std::size_t n = std::min(answer.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, answer.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

LCTYPE LocaleItemOfKind(int kind) {
    switch (kind) {
    case 1:
        return LOCALE_ICURRDIGITS;
    case 2:
        return LOCALE_ICURRENCY;
    case 3:
        return LOCALE_INEGCURR;
    case 4:
        return LOCALE_SCURRENCY;
    case 5:
        return LOCALE_SCOUNTRY;
    case 7:
        return LOCALE_SDECIMAL;
    case 8:
        return LOCALE_SABBREVLANGNAME;
    default:
        return 0;
    }
}

// The zeroed buffer turns an unanswered kind into an empty text, which ConversionRateFromTexts
// takes as "keep the default".
std::string CurrencyParam(int kind) {
    char buf[64] = {};
    ZwGetCurrencyParams(kind, buf, sizeof buf);
    return buf;
}

const ConversionRate& Rate() {
    if (!state.rate)
        state.rate = ConversionRateFromTexts(CurrencyParam(9), CurrencyParam(1), CurrencyParam(10));
    return *state.rate;
}

} // namespace

std::uint32_t UserCountryCode() {
    if (!state.country) {
        long code = TextNumber(LocaleItem(LOCALE_ICOUNTRY));
        // An unreadable or non-positive country code falls back to 33, the table's row for France.
        state.country = code > 0 ? static_cast<std::uint32_t>(code) : 33u;
    }
    return *state.country;
}

const std::string& UserLanguage() {
    if (!state.language) {
        std::string abbrev = LocaleItem(LOCALE_SABBREVLANGNAME);
        for (char& c : abbrev)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        state.language = abbrev;
    }
    return *state.language;
}

// Replacing the whole state makes each answer be worked out again on its next use. It also ends
// the life of the text UserLanguage returned, so that reference must not be held across this call.
void ResetNumberServices() {
    state = CurrencyState{};
    ResetFieldNumbers();
}

} // namespace uikit32

using namespace uikit32;

void WINAPI asc_to_qw(QwNumber* out, LPCSTR text) {
    if (out) Store(out, DecimalTextValue(text));
}

LPSTR WINAPI qw_to_asc(const QwNumber* value, LPSTR buffer) {
    if (!value || !buffer) return buffer;
    DecimalDigits(Value(value), buffer);
    return buffer;
}

// Both operands are read before the result is stored, here and in the functions below, so out may
// be the same number as a or b. A null pointer leaves everything untouched.
void WINAPI qw_mod(const QwNumber* a, const QwNumber* b, QwNumber* out) {
    if (a && b && out) Store(out, ModOrZero(Value(a), Value(b)));
}
void WINAPI qw_div(const QwNumber* a, const QwNumber* b, QwNumber* out) {
    // A zero divisor gives all bits set instead of a divide fault.
    if (a && b && out) Store(out, DivOrAllBits(Value(a), Value(b)));
}
void WINAPI qw_mul(const QwNumber* a, const QwNumber* b, QwNumber* out) {
    if (a && b && out) Store(out, Value(a) * Value(b));
}
void WINAPI qw_sub(const QwNumber* a, const QwNumber* b, QwNumber* out) {
    // Wraps modulo 2^64: 3 - 5 gives 18446744073709551614.
    if (a && b && out) Store(out, Value(a) - Value(b));
}
void WINAPI qw_add(const QwNumber* a, const QwNumber* b, QwNumber* out) {
    if (a && b && out) Store(out, Value(a) + Value(b));
}
void WINAPI dw_multi(DWORD a, DWORD b, QwNumber* out) {
    // Without the cast the product would wrap at 32 bits, and 65536 * 65536 would store 0 instead
    // of 4294967296.
    if (out) Store(out, static_cast<std::uint64_t>(a) * b);
}
int WINAPI dw_multidiv(int a, int b, int c) {
    // MulDiv keeps a 64-bit product, rounds to the nearest integer and returns -1 on overflow or
    // when c is 0.
    return MulDiv(a, b, c);
}

BOOL WINAPI GetEuroParams(DWORD* rate, DWORD* divisor) {
    char euro[32] = {}, digits[32] = {};
    GetProfileString("Zenla", "Euro", "", euro, sizeof euro);
    GetProfileString("Zenla", "EuroNbDigit", "", digits, sizeof digits);
    std::uint32_t r = 0, d = 0;
    // On failure neither output is written. "655957" with "5" gives rate 655957 and divisor
    // 100000.
    if (!EuroParamsFromTexts(euro, digits, r, d)) return 0;
    if (rate) *rate = r;
    if (divisor) *divisor = d;
    return 1;
}

DWORD WINAPI EuroEnFranc(DWORD cents) {
    // The DWORD carries a signed amount, so it passes through int32 before widening. 0xFFFFFF9C is
    // -100 cents and gives -656 at 655957 / 100000, where a direct widening would convert
    // 4294967196.
    return static_cast<DWORD>(SignedEuroCentsToOld(static_cast<std::int32_t>(cents), Rate()));
}

DWORD WINAPI FrancEnEuro(DWORD amount) {
    return static_cast<DWORD>(SignedOldToEuroCents(static_cast<std::int32_t>(amount), Rate()));
}

DWORD WINAPI CalcMontantActeEnEuro(DWORD coefficient, DWORD value) {
    return static_cast<DWORD>(SignedFeeInEuroCents(static_cast<std::int32_t>(coefficient),
                                                   static_cast<std::int32_t>(value), Rate()));
}

// Sources are tried in order: the practice's old currency for digits and symbol, the euro-zone
// row, the user locale, then fixed French values. An empty answer from the row passes on to the
// next source.
int WINAPI ZwGetCurrencyParams(int kind, LPSTR buffer, int size) {
    if (kind == 1 || kind == 4) {
        SettleOldCurrency();
        if (state.old_currency_used)
            return CopyAnswer(kind == 1 ? state.old_digits : state.old_symbol, buffer, size);
    }
    if (const EuroCountry* row = FindEuroCountry(UserCountryCode())) {
        std::string_view field = EuroCountryField(*row, kind);
        if (!field.empty()) return CopyAnswer(field, buffer, size);
    }
    if (LCTYPE item = LocaleItemOfKind(kind)) {
        // With size 0 GetLocaleInfo would return the length it needs, which a caller could take
        // for a copied text.
        if (!buffer || size <= 0) return 0;
        // This length counts the terminating null, unlike the one from CopyAnswer, and a buffer
        // that is too small gives 0 rather than a cut text.
        return GetLocaleInfo(LOCALE_USER_DEFAULT, item, buffer, size);
    }
    switch (kind) {
    case 6:
        return CopyAnswer("F", buffer, size);
    case 9:
        return CopyAnswer("655957", buffer, size);
    case 10:
        return CopyAnswer("5", buffer, size);
    default:
        return 0;
    }
}

BOOL WINAPI IsCountryInEuroZone() {
    if (!state.euro_zone) {
        std::optional<std::string> is_euro = PracticeSetting("Euro", "IsEuro");
        // A filled IsEuro key overrides the table in both directions. A missing or empty one
        // leaves the decision to the country code.
        if (is_euro && !is_euro->empty())
            state.euro_zone = (*is_euro)[0] == '1';
        else
            state.euro_zone = FindEuroCountry(UserCountryCode()) != nullptr;
    }
    return *state.euro_zone ? 1 : 0;
}

// Converts in place and returns 1 even for a null pointer, so the result says nothing about
// whether work was done.
BOOL WINAPI QWFrancEnEuro(QwNumber* amount) {
    if (amount)
        Store(amount, static_cast<std::uint64_t>(
                          SignedOldToEuroCents(static_cast<std::int64_t>(Value(amount)), Rate())));
    return 1;
}

BOOL WINAPI QWEuroEnFranc(QwNumber* cents) {
    if (cents)
        Store(cents, static_cast<std::uint64_t>(
                         SignedEuroCentsToOld(static_cast<std::int64_t>(Value(cents)), Rate())));
    return 1;
}
