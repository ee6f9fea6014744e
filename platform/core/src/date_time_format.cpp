// GetDateFormat and GetTimeFormat: locale pictures applied to a SYSTEMTIME.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "civil_date.h"
#include "win/errors.h"
#include "win/locale.h"
#include "win/time.h"
#include "zw/locale_table.h"

namespace {

// A token is either a run of one picture letter, with letter and count set, or literal text, with
// letter 0 and only text set.
struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string text;
};

// Splits a picture into runs of picture letters and literal text ('quoted'
// text is literal; '' inside quotes is a quote).
std::vector<Token> tokenize(std::string_view picture, std::string_view letters) {
    std::vector<Token> tokens;
    // Neighbouring literal pieces, quoted or not, are joined into one token. drop() relies on
    // this, since it removes a single token as the whole separator.
    auto literal = [&](char c) {
        if (tokens.empty() || tokens.back().letter) tokens.push_back({});
        tokens.back().text += c;
    };
    for (std::size_t i = 0; i < picture.size();) {
        char c = picture[i];
        // The quotes themselves are not output: 'o''clock' gives o'clock. A quote that is never
        // closed makes the rest of the picture literal.
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        literal('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(picture[i++]);
            }
            continue;
        }
        // A run becomes one token, so dddd is {d, 4}. Matching is case-sensitive, and letters
        // outside the caller's set stay literal.
        if (letters.find(c) != std::string_view::npos) {
            Token t{c, 0, {}};
            while (i < picture.size() && picture[i] == c) {
                ++t.count;
                ++i;
            }
            tokens.push_back(t);
            continue;
        }
        literal(c);
        ++i;
    }
    return tokens;
}

// Removes an element with the separator that leads up to it (or, for a
// leading element, the one that follows it).
void drop(std::vector<Token>& tokens, std::size_t index) {
    // In h:mm:ss tt, dropping ss also takes the colon before it, which leaves h:mm tt.
    if (index > 0 && !tokens[index - 1].letter) {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(index - 1),
                     tokens.begin() + static_cast<std::ptrdiff_t>(index + 1));
    } else if (index + 1 < tokens.size() && !tokens[index + 1].letter) {
        // A leading element has no separator before it, so the following one goes: tt h:mm becomes
        // h:mm.
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(index),
                     tokens.begin() + static_cast<std::ptrdiff_t>(index + 2));
    } else {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// The digits argument is a minimum width, not a limit: 5 with 2 digits gives 05, while 12 with 1
// digit still gives 12.
std::string number(int value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    return buf;
}

// A value the locale table lacks becomes empty text, so formatting goes on without it.
std::string item(LCID locale, LCTYPE type) {
    return zw::locale_value(locale, type).value_or("");
}

// Sizes and results count the terminator. Unlike the code-page calls, a buffer that is too small
// is left unwritten.
int deliver(const std::string& text, LPSTR out, int size) {
    const int needed = static_cast<int>(text.size() + 1);
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return needed;
}

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                  int size) {
    if (size < 0 || (size > 0 && !out)) return fail(ERROR_INVALID_PARAMETER);
    const DWORD kind = flags & (DATE_SHORTDATE | DATE_LONGDATE);
    if (flags &
        ~DWORD(DATE_SHORTDATE | DATE_LONGDATE | DATE_USE_ALT_CALENDAR | LOCALE_NOUSEROVERRIDE))
        return fail(ERROR_INVALID_FLAGS);
    // A caller's own picture excludes both style flags, and the two styles exclude each other.
    if (kind == (DATE_SHORTDATE | DATE_LONGDATE) || (format && kind))
        return fail(ERROR_INVALID_FLAGS);
    LCID resolved = zw::resolve_locale(locale);
    if (!resolved) return fail(ERROR_INVALID_PARAMETER);

    SYSTEMTIME when{};
    if (date)
        when = *date;
    else
        GetLocalTime(&when);
    // The order matters: the month is known to be 1 to 12 before days_in_month is asked about it.
    if (when.wMonth < 1 || when.wMonth > 12 || when.wDay < 1 ||
        when.wDay > zw::civil::days_in_month(when.wYear, when.wMonth) || when.wYear < 1601 ||
        when.wYear > 30827)
        return fail(ERROR_INVALID_PARAMETER);
    // The weekday is worked out from the date, so a wrong or unset wDayOfWeek in the caller's
    // structure has no effect.
    const unsigned weekday = zw::civil::weekday_from_days(
        zw::civil::days_from_civil(when.wYear, when.wMonth, when.wDay));
    // Sunday is weekday 0 and becomes index 6, while Monday is 1 and becomes 0.
    const LCTYPE day_index = (weekday + 6) % 7;  // the names start on Monday

    // With neither a picture nor a style flag, the short date is used.
    std::string picture =
        format ? std::string(format)
               : item(resolved, kind == DATE_LONGDATE ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE);
    std::string text;
    for (const Token& t : tokenize(picture, "dMyg")) {
        switch (t.letter) {
        case 0:
            text += t.text;
            break;
        case 'd':
            // One or two letters give the number, three the abbreviated name, four or more the
            // full name. The name constants are consecutive, so the index is simply added to the
            // first one.
            if (t.count <= 2)
                text += number(when.wDay, t.count);
            else
                text += item(resolved, (t.count == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) +
                                           day_index);
            break;
        // Months follow the same rule as days, but wMonth starts at 1, so January must add 0.
        case 'M':
            if (t.count <= 2)
                text += number(when.wMonth, t.count);
            else
                text +=
                    item(resolved, (t.count == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) +
                                       when.wMonth - 1);
            break;
        case 'y':
            // For 2005, y gives 5, yy gives 05, and three or more letters give 2005.
            if (t.count <= 2)
                text += number(when.wYear % 100, t.count);
            else
                text += number(when.wYear, 1);
            break;
        case 'g':
            break;  // Gregorian calendar only: no era text
        }
    }
    return deliver(text, out, size);
}

int GetTimeFormat(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                  int size) {
    if (size < 0 || (size > 0 && !out)) return fail(ERROR_INVALID_PARAMETER);
    if (flags & ~DWORD(TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                       TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE))
        return fail(ERROR_INVALID_FLAGS);
    LCID resolved = zw::resolve_locale(locale);
    if (!resolved) return fail(ERROR_INVALID_PARAMETER);

    SYSTEMTIME when{};
    if (time)
        when = *time;
    else
        GetLocalTime(&when);
    // Only the time fields are checked, so a structure whose date part is all zeros is accepted
    // here.
    if (when.wHour > 23 || when.wMinute > 59 || when.wSecond > 59 || when.wMilliseconds > 999)
        return fail(ERROR_INVALID_PARAMETER);

    // The letter set differs from that of dates: d, M and y are literal text in a time picture.
    std::vector<Token> tokens =
        tokenize(format ? std::string(format) : item(resolved, LOCALE_STIMEFORMAT), "hHmst");
    // Leaving out the minutes takes the seconds with them. The hour letters are never dropped.
    auto dropped = [&](char letter) {
        switch (letter) {
        case 'm':
            return (flags & TIME_NOMINUTESORSECONDS) != 0;
        case 's':
            return (flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS)) != 0;
        case 't':
            return (flags & TIME_NOTIMEMARKER) != 0;
        default:
            return false;
        }
    };
    // Walking backwards keeps the indexes still to be visited valid after an erase. drop() can
    // remove two tokens at the end, so i may then lie past the new end, hence the size check. With
    // H:mm:ss and TIME_NOMINUTESORSECONDS, five tokens shrink to three, then to one, leaving H.
    for (std::size_t i = tokens.size(); i-- > 0;)
        if (i < tokens.size() && tokens[i].letter && dropped(tokens[i].letter)) drop(tokens, i);

    const std::string marker = item(resolved, when.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
    std::string text;
    for (const Token& t : tokens) {
        // Runs longer than two letters count as two, so hhh prints like hh.
        const int n = std::min(t.count, 2);
        switch (t.letter) {
        case 0:
            text += t.text;
            break;
        case 'h':
            // Hours 0 and 12 both print as 12 on the 12-hour clock, and 13 prints as 1. Forcing 24
            // hours changes only the number; the marker stays unless TIME_NOTIMEMARKER is also
            // given.
            if (flags & TIME_FORCE24HOURFORMAT)
                text += number(when.wHour, n);
            else
                text += number(when.wHour % 12 == 0 ? 12 : when.wHour % 12, n);
            break;
        case 'H':
            text += number(when.wHour, n);
            break;
        case 'm':
            text += number(when.wMinute, n);
            break;
        case 's':
            text += number(when.wSecond, n);
            break;
        case 't':
            // A single t prints the first byte of the marker. An empty marker is fine, because
            // substr(0, 1) of an empty string is empty.
            text += t.count == 1 ? marker.substr(0, 1) : marker;
            break;
        }
    }
    return deliver(text, out, size);
}
