// GetLocaleInfo, the default locales and CompareString.
#include "win/locale.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "string_sort.h"
#include "win/errors.h"
#include "zw/locale_table.h"

namespace {

// Returns 0 because that is the failure result of both GetLocaleInfo and CompareString, which can
// then set the error and leave in one statement.
int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Items that LOCALE_RETURN_NUMBER may return as a number; the language ids
// among them are written in hexadecimal.
bool is_number_item(LCTYPE type) {
    switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
    case LOCALE_IDEFAULTCODEPAGE:
    case LOCALE_IDEFAULTANSICODEPAGE:
    case LOCALE_IDEFAULTMACCODEPAGE:
    case LOCALE_IMEASURE:
    case LOCALE_IDIGITS:
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
    case LOCALE_ICURRDIGITS:
    case LOCALE_IINTLCURRDIGITS:
    case LOCALE_ICURRENCY:
    case LOCALE_INEGCURR:
    case LOCALE_IDATE:
    case LOCALE_ILDATE:
    case LOCALE_ITIME:
    case LOCALE_ITIMEMARKPOSN:
    case LOCALE_ICENTURY:
    case LOCALE_ITLZERO:
    case LOCALE_IDAYLZERO:
    case LOCALE_IMONLZERO:
    case LOCALE_ICALENDARTYPE:
    case LOCALE_IFIRSTDAYOFWEEK:
    case LOCALE_IFIRSTWEEKOFYEAR:
        return true;
    default:
        return false;
    }
}

}  // namespace

int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size) {
    if (size < 0 || (size > 0 && !data)) return fail(ERROR_INVALID_PARAMETER);
    const bool as_number = (type & LOCALE_RETURN_NUMBER) != 0;
    // The modifier bits are not part of the item's identity and must go before the table lookup,
    // which compares the whole value.
    const LCTYPE item = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    LCID resolved = zw::resolve_locale(locale);
    if (!resolved) return fail(ERROR_INVALID_PARAMETER);
    auto value = zw::locale_value(resolved, item);
    if (!value) return fail(ERROR_INVALID_FLAGS);

    if (as_number) {
        if (!is_number_item(item)) return fail(ERROR_INVALID_FLAGS);
        // The table holds numbers as text. "040c" read in base 16 gives 1036, while a country such
        // as "33" is read in base 10.
        const bool hex = item == LOCALE_ILANGUAGE || item == LOCALE_IDEFAULTLANGUAGE;
        DWORD number = static_cast<DWORD>(std::strtoul(value->c_str(), nullptr, hex ? 16 : 10));
        // The size counts chars, so a DWORD needs 4 of them. A size of 0 asks for the needed size
        // and writes nothing, here and for text below.
        constexpr int kChars = sizeof(DWORD);
        if (size == 0) return kChars;
        if (size < kChars) return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(data, &number, sizeof number);
        return kChars;
    }
    // Counts the terminating null, so "FRA" needs 4. A buffer that is too small is left untouched
    // rather than filled with a cut text.
    const int needed = static_cast<int>(value->size() + 1);
    if (size == 0) return needed;
    if (size < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(data, value->c_str(), value->size() + 1);
    return needed;
}

LCID GetUserDefaultLCID() {
    return zw::user_locale();
}
LCID GetSystemDefaultLCID() {
    return zw::system_locale();
}
LANGID GetUserDefaultLangID() {
    return LANGIDFROMLCID(zw::user_locale());
}
LANGID GetSystemDefaultLangID() {
    return LANGIDFROMLCID(zw::system_locale());
}
LCID GetThreadLocale() {
    // No separate locale is kept per thread here; each thread gets the user locale.
    return zw::user_locale();
}

BOOL IsValidLocale(LCID locale, DWORD flags) {
    // Exactly one of the two flags must be given; both together are refused.
    if (flags != LCID_INSTALLED && flags != LCID_SUPPORTED) return FALSE;
    for (LCID known : zw::known_locales())
        if (known == LANGIDFROMLCID(locale)) return TRUE;
    // Only ids listed in the table pass. A neutral id such as 0x000C is refused here although
    // resolve_locale accepts it.
    return FALSE;
}

int CompareString(LCID locale, DWORD flags, LPCSTR a, int a_length, LPCSTR b, int b_length) {
    constexpr DWORD kKnownFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                                  NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH | SORT_STRINGSORT;
    if (!a || !b || a_length < -1 || b_length < -1) return fail(ERROR_INVALID_PARAMETER);
    if (flags & ~kKnownFlags) return fail(ERROR_INVALID_FLAGS);
    if (!zw::resolve_locale(locale)) return fail(ERROR_INVALID_PARAMETER);
    // A length of -1 means null-terminated; any other length is taken as it is, so the text may
    // then hold null characters.
    std::string_view x(a, a_length == -1 ? std::strlen(a) : static_cast<std::size_t>(a_length));
    std::string_view y(b, b_length == -1 ? std::strlen(b) : static_cast<std::size_t>(b_length));
    // Moves a result of -1, 0 or 1 to 1, 2 or 3, which keeps 0 free to mean failure.
    return zw::sort_compare(x, y, flags) + CSTR_EQUAL;
}
