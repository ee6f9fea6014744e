/*
 * Applies keys, deletions, pasted text, caret steps and focus changes to a FieldModel, choosing
 * the rules from the bits of its type. Mask fields keep their literals and show "_" where input is
 * due, date and time fields hold a fixed pattern with separators at 2 and 5, and the rest is free
 * text. TypeChar works on a copy of the text and stores it once the position checks have passed.
 * FocusGained clears modified, which lets the first key replace an old number, and FocusLost
 * reformats controlled fields.
 */
#include "field_model.h"

#include <algorithm>

namespace uikit32 {
namespace {

using namespace field_type;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Trim(std::string_view s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Two characters read as a number, a non-digit counting 0.
int TwoDigits(std::string_view text, std::size_t pos) {
    // Positions past the end count 0 as well, so a half-typed text can be read: "1" gives 10 and
    // "_5" gives 5.
    int v = 0;
    for (std::size_t i = pos; i < pos + 2; ++i)
        v = v * 10 + (i < text.size() && IsDigit(text[i]) ? text[i] - '0' : 0);
    return v;
}

constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Month 0 yields 0 days, so MonthCheck refuses a real day beside an unset month: "12/00" fails
// while "00/00" passes.
int DaysInMonthWhileTyping(int month) {
    return month >= 1 && month <= 12 ? kMonthDays[month - 1] : 0;
}

// Covers ASCII and the accented letters of the Western code page, where capitals stand 0x20 lower:
// 0xE9 becomes 0xC9. 0xF7 is the division sign and must stay. The unsigned cast is needed because
// a signed char would make the accented codes negative.
char UpperCase(char c) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<char>(u - 0x20);
    return c;
}

int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

int TextLength(const FieldModel& f) {
    return static_cast<int>(f.text.size());
}

// Date and mask fields can carry the digit bits too, but they have their own rules: the first key
// must not clear their pattern.
bool IsNumericKind(const FieldModel& f) {
    return (f.type & (kDigits | kDecimal)) && !f.IsDateTime() && !f.IsMask();
}

// A date or time field's caret lands on a separator.
bool OnSeparator(int caret) {
    return caret == 2 || caret == 5;
}

struct Refusal {
    bool refused = false;
    int caret = -1;      // -1: the caret stays
    bool decade = false; // a year of the 1900s was completed from its decade
};

// Judges the text as soon as the character at p is in it. A bad tens digit leaves the caret in
// place, while a bad complete pair sends it back to the start of that pair, so a day of 39 returns
// to 0. With month_first the two pairs swap their checks.
Refusal CheckDatePosition(FieldModel& f, std::string& text, int p) {
    const bool date = f.IsDate();
    const bool checks = !f.no_date_check && !f.month_first;
    if (p > (f.IsFourDigitYear() ? 9 : 7)) return {true, 0};
    if (p == 0 && date && checks && text[0] > '3') return {true, -1};
    if (p == 1) {
        if (f.IsTime()) {
            if (TwoDigits(text, 0) >= 24) return {true, 0};
        } else if (!(f.month_first ? MonthCheck(f, text) : DayCheck(f, text))) {
            return {true, 0};
        }
    }
    if (p == 3 && date && checks && text[3] > '1') return {true, -1};
    if (p == 4) {
        if (f.IsTime()) {
            if (TwoDigits(text, 3) >= 60) return {true, 3};
        } else if (!(f.month_first ? DayCheck(f, text) : MonthCheck(f, text))) {
            return {true, 3};
        }
    }
    // No year starts with 3 to 9 here, so such a digit is taken as a decade: 8 typed at 6 in
    // "12/05/0000" gives "12/05/1980". The last digit keeps what was there.
    if (p == 6 && f.IsFourDigitYear() && text[6] >= '3' && text[6] <= '9') {
        char decade = text[6];
        text.resize(10, '0');
        text[6] = '1';
        text[7] = '9';
        text[8] = decade;
        return {false, -1, true};
    }
    // The leap-year question can only be settled once the year's last digit is in; until then
    // MonthCheck lets 29/02 through.
    if (p == 9 && f.IsFourDigitYear() && FullDateCheck(f, text) != 0) return {true, 0};
    return {};
}

// The caret after a character was placed at p.
int AdvanceAfterTyping(const FieldModel& f, int p) {
    int caret = p + 1;
    if (f.IsMask()) {
        while (caret < TextLength(f) && !IsInputPosition(f, caret)) ++caret;
        return std::min(caret, f.limit);
    }
    if (caret > f.limit) caret = f.limit;
    if (f.IsDateTime()) {
        while (OnSeparator(caret) && caret < TextLength(f)) ++caret;
        // These patterns are five characters long, so the caret stays on the last digit at 4 and a
        // further digit overwrites it.
        if (f.IsTime() || f.IsDayMonth()) caret = std::min(caret, 4);
    }
    return caret;
}

std::string DigitsOnly(std::string_view s) {
    std::string out;
    for (char c : s)
        if (IsDigit(c)) out += c;
    return out;
}

} // namespace

std::string EmptyPattern(const FieldModel& f, char date_separator) {
    if (f.IsTime()) return "00:00";
    std::string sep(1, date_separator);
    if (f.IsDayMonth()) return "00" + sep + "00";
    if (f.IsFourDigitYear()) return "00" + sep + "00" + sep + "0000";
    return "00" + sep + "00" + sep + "00";
}

// Day 0 passes because the empty pattern holds "00" until the user types over it.
bool DayCheck(const FieldModel& f, std::string_view text) {
    if (f.no_date_check) return true;
    int day = TwoDigits(text, f.month_first ? 3 : 0);
    return day == 0 || (day >= 1 && day <= 31);
}

// With the day first, the day is already typed and must fit the month: 31/04 and 30/02 fail. 29/02
// passes because the year is not known yet. With the month first only its range is tested, since
// the day comes later.
bool MonthCheck(const FieldModel& f, std::string_view text) {
    if (f.no_date_check) return true;
    int month = TwoDigits(text, f.month_first ? 0 : 3);
    if (month != 0 && (month < 1 || month > 12)) return false;
    if (f.month_first) return true;
    int day = TwoDigits(text, 0);
    if (day == 29 && month == 2) return true;
    return day <= DaysInMonthWhileTyping(month);
}

// Unlike the checks made while typing, this one accepts a zero day or month only when both are
// zero, which is the empty pattern. Without year digits February may have 29 days.
int FullDateCheck(const FieldModel& f, std::string_view text) {
    int day = TwoDigits(text, f.month_first ? 3 : 0);
    int month = TwoDigits(text, f.month_first ? 0 : 3);
    if (day == 0 && month == 0) return 0;
    if (f.no_date_check) return 0;
    std::string year_digits = text.size() > 6 ? DigitsOnly(text.substr(6)) : "";
    int largest = 31;
    if (month == 2) {
        if (year_digits.empty()) {
            largest = 29;
        } else {
            // Nine digits at most keep stol within a 32-bit long, so a long run of digits cannot
            // make it throw.
            long year = std::stol(year_digits.substr(0, 9));
            bool leap;
            if (year_digits.size() >= 4) // Gregorian rule
                leap = year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            else // two digits: "00" is 2000
                leap = year % 4 == 0;
            largest = leap ? 29 : 28;
        }
    } else if (month >= 1 && month <= 12) {
        largest = kMonthDays[month - 1];
    }
    // An impossible month left largest at 31, so 15/13 gets past this line and returns 2, while
    // 32/13 returns 1.
    if (day < 1 || day > largest) return 1;
    if (month < 1 || month > 12) return 2;
    return 0;
}

namespace {

// Drops a leading zero only while another digit follows it: "007" becomes "7", but "0.5" and a
// lone "0" stay.
std::string Normalise(std::string_view s) {
    std::string t = Trim(s);
    std::size_t zeros = 0;
    while (zeros + 1 < t.size() && t[zeros] == '0' && IsDigit(t[zeros + 1])) ++zeros;
    return Trim(std::string_view(t).substr(zeros));
}

} // namespace

// Surplus decimals are cut, not rounded, and missing ones are filled with zeros: with two decimals
// "12.345" gives "12.34", "12.5" gives "12.50" and "12" gives "12.00".
AmountText FormatAmount(std::string_view input, int limit, int decimals, char separator) {
    const int d = std::max(decimals, 0);
    int room = limit;
    // The shortest amount is a 0, the separator and d decimals, so a smaller limit is raised to d
    // + 2.
    if (limit < d + 2) room = d > 0 ? d + 2 : std::max(limit, 1);
    std::string t = Normalise(input);
    const std::string zeros(static_cast<std::size_t>(d), '0');
    const std::string sep(1, separator);
    if (t.empty() || t == sep || t == ".") return {d > 0 ? "0" + sep + zeros : "0"};
    // Both the field's separator and a point count as the decimal mark, and the last one found
    // decides.
    std::size_t found = t.find_last_of(sep + ".");
    int s = found == std::string::npos ? -1 : static_cast<int>(found);
    int len = static_cast<int>(t.size());
    if (s == 0 && len < room - 1) {
        t.insert(0, "0");
        s = 1;
        ++len;
    }
    if (s >= 0) {
        // e is the index the separator would have with exactly d decimals. For "12.5" and d = 2, e
        // is 1 and s is 2, so one zero is added.
        int e = len - d - 1;
        if (s < e) t.resize(static_cast<std::size_t>(d == 0 ? s : s + 1 + d));
        if (s > e) t.append(static_cast<std::size_t>(s - e), '0');
        return {Normalise(t)};
    }
    AmountText out;
    // An integer part longer than the field allows keeps all its digits:
    // cutting it would change the amount.
    out.too_long = len > room - d;
    if (d > 0) t += sep + zeros;
    out.text = Normalise(t);
    return out;
}

// Any mask character other than X and 9 is a literal; positions outside the mask are never input.
bool IsInputPosition(const FieldModel& f, int pos) {
    if (pos < 0 || pos >= static_cast<int>(f.mask.size())) return false;
    char m = f.mask[static_cast<std::size_t>(pos)];
    return m == 'X' || m == '9';
}

namespace {

// A text set from outside may be shorter than its mask: the missing
// positions show the mask's literals and "_" at input positions, so that
// the caret always stands inside the text.
void PadToMask(const FieldModel& f, std::string& text, std::size_t length) {
    length = std::min(length, f.mask.size());
    while (text.size() < length) {
        const char m = f.mask[text.size()];
        text += (m == 'X' || m == '9') ? '_' : m;
    }
}

} // namespace

int FirstInputPosition(const FieldModel& f) {
    for (int i = 0; i < static_cast<int>(f.mask.size()); ++i)
        if (IsInputPosition(f, i)) return i;
    return 0;
}

// Steps round the text: from the end it goes back to 0. Literals and date separators are passed
// over, so in "12/05/99" the step from 1 lands on 3.
int StepRight(const FieldModel& f, int caret) {
    const int len = TextLength(f);
    int c = caret >= len ? 0 : caret + 1;
    if (f.IsMask() && !f.mask.empty()) {
        while (c < len && !IsInputPosition(f, c)) ++c;
    } else if (f.IsDateTime()) {
        while (OnSeparator(c) && c < len) c = c + 1 >= len ? 0 : c + 1;
    }
    return c;
}

// From 0 it goes round to the last character, not to the place after it. In a mask the search
// stops at 0 even when a literal stands there.
int StepLeft(const FieldModel& f, int caret) {
    const int len = TextLength(f);
    int c = caret <= 0 ? std::min(len - 1, kMaxFieldText) : caret - 1;
    c = std::max(c, 0);
    if (f.IsMask() && !f.mask.empty()) {
        while (c > 0 && !IsInputPosition(f, c)) --c;
    } else if (f.IsDateTime()) {
        while (OnSeparator(c)) c = c - 1;
    }
    return c;
}

// In a mask the end is the input position after the last one filled: "12-__" under "99-99" gives
// 3. Nothing filled gives the first input position, and a plain text of blanks leaves the caret
// where it is.
int EndPosition(const FieldModel& f) {
    const int len = TextLength(f);
    if (f.IsMask()) {
        if (f.mask.empty()) return StepRight(f, std::max(len - 1, 0));
        for (int i = len - 1; i >= 0; --i) {
            char c = f.text[static_cast<std::size_t>(i)];
            if (!IsInputPosition(f, i) || c == ' ' || c == '_') continue;
            return StepRight(f, i);
        }
        return std::min(FirstInputPosition(f), len);
    }
    std::size_t last = f.text.find_last_not_of(' ');
    if (last == std::string::npos) return f.caret;
    return static_cast<int>(last) + 1;
}

// Lands on the blank just after the previous word, not on a word's first letter: from 8 in "ab cd
// ef" it returns 5. Without such a blank the caret stays.
int WordLeft(const FieldModel& f) {
    if (f.IsDateTime() || f.caret < 2) return f.caret;
    for (int q = std::min(f.caret, TextLength(f)) - 1; q >= 1; --q)
        if (f.text[static_cast<std::size_t>(q)] == ' ' &&
            f.text[static_cast<std::size_t>(q - 1)] != ' ')
            return q;
    return f.caret;
}

// Lands on the first letter of the next word: from 0 in "ab cd" it returns 3.
int WordRight(const FieldModel& f) {
    if (f.IsDateTime()) return f.caret;
    for (int q = f.caret; q + 1 < TextLength(f); ++q)
        if (f.text[static_cast<std::size_t>(q)] == ' ' &&
            f.text[static_cast<std::size_t>(q + 1)] != ' ')
            return q + 1;
    return f.caret;
}

namespace {

// Expects start and end already clamped to the text. Masks keep their length and literals, and a
// date or time goes back to its whole empty pattern, because removing characters would shift the
// separators.
void EraseRange(FieldModel& f, int start, int end) {
    if (f.IsMask()) {
        for (int i = start; i < end; ++i)
            if (IsInputPosition(f, i)) f.text[static_cast<std::size_t>(i)] = '_';
    } else if (f.IsDateTime()) {
        f.text = EmptyPattern(f, f.numbers.date_separator);
    } else {
        f.text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    }
}

} // namespace

// The selection may run backwards or reach past a text that has since been shortened, so both ends
// are ordered and clamped first.
bool DeleteSelection(FieldModel& f) {
    if (!f.HasSelection()) return false;
    const int len = TextLength(f);
    int start = Clamp(std::min(f.sel_start, f.sel_end), 0, len);
    int end = Clamp(std::max(f.sel_start, f.sel_end), 0, len);
    EraseRange(f, start, end);
    f.caret = std::min(start, TextLength(f));
    f.sel_start = f.sel_end = f.caret;
    return true;
}

std::string SelectedText(const FieldModel& f) {
    const int len = TextLength(f);
    int start = Clamp(std::min(f.sel_start, f.sel_end), 0, len);
    int end = Clamp(std::max(f.sel_start, f.sel_end), 0, len);
    return f.text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

FieldEffects TypeChar(FieldModel& f, unsigned char uc) {
    FieldEffects fx;
    char c = static_cast<char>(uc);
    if (f.HasSelection()) {
        int start = std::min(f.sel_start, f.sel_end);
        // One selected character is spared for the typed one to overwrite: with 1 to 4 selected in
        // "abcdef", X in overwrite mode gives "aXef".
        int end = std::max(std::max(f.sel_start, f.sel_end) - 1, 0);
        const int len = TextLength(f);
        start = Clamp(start, 0, len);
        end = Clamp(end, 0, len);
        if (start < end) EraseRange(f, start, end);
        f.caret = std::min(start, TextLength(f));
        f.sel_start = f.sel_end = 0;
        fx.repaint = true;
    }
    // The type's filter.
    if (f.type & kDecimal) {
        if (c == '.') c = f.numbers.decimal;
        if (!IsDigit(c) && c != f.numbers.decimal) return ++fx.beeps, fx;
        // A second separator moves the first: "12.5" with the caret at the end becomes "125" and
        // then "125.".
        if (c == f.numbers.decimal) {
            // One separator at most: the value keeps its digits only.
            f.text = DigitsOnly(f.text);
            f.caret = std::min(f.caret, TextLength(f));
        }
    } else if ((f.type & (kControlled | kDateTime)) && !IsDigit(c)) {
        return ++fx.beeps, fx;
    }
    if (f.caret >= f.limit) return ++fx.beeps, fx;

    std::string text = f.text;
    // The first key after FocusGained replaces the old number instead of changing its first digit.
    // Moving the caret or editing beforehand keeps the value.
    if (IsNumericKind(f) && !f.modified && f.caret == 0) text.clear();
    const int p = f.caret;
    int typed_at = p;
    if (f.IsMask()) {
        char m = p < static_cast<int>(f.mask.size()) ? f.mask[static_cast<std::size_t>(p)] : 'X';
        // A wrong character at a digit position is ignored without a beep.
        if (m == '9' && !IsDigit(c)) return fx;
        // The text may be shorter than its mask, so it is filled up to and including p before the
        // character is stored.
        PadToMask(f, text, static_cast<std::size_t>(p) + 1);
        if (m == 'X' || m == '9') {
            if (p < static_cast<int>(text.size()))
                text[static_cast<std::size_t>(p)] = c;
            else
                text += c;
        }
    } else if (f.insert_mode && !(f.type & kControlled)) {
        // In a full field, trailing blanks give way to the new character. If none can be dropped
        // the key is ignored.
        if (static_cast<int>(text.size()) >= f.limit) {
            while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
            if (static_cast<int>(text.size()) >= f.limit) return fx;
        }
        // Dropping trailing blanks may leave the caret beyond the text: c
        // then goes at the end and the caret follows it.
        typed_at = std::min(p, static_cast<int>(text.size()));
        text.insert(static_cast<std::size_t>(typed_at), 1, c);
    } else {
        if (p < static_cast<int>(text.size()))
            text[static_cast<std::size_t>(p)] = c;
        else
            text.append(static_cast<std::size_t>(p - static_cast<int>(text.size())), ' ') += c;
    }
    if (f.IsDateTime()) {
        // The check needs the new character in place, so it runs on the copy; on refusal f.text
        // still holds the previous text.
        Refusal r = CheckDatePosition(f, text, p);
        if (r.refused) {
            if (r.caret >= 0) f.caret = r.caret;
            ++fx.beeps;
            fx.repaint = true;
            return fx;
        }
        // The decade went to 8 rather than p, so the caret moves on to 9, the year's last digit.
        if (r.decade) typed_at = 8;
    }
    // kUpper means day and month only in a date field, hence the exclusion.
    if ((f.type & kUpper) && !f.IsDateTime())
        std::transform(text.begin(), text.end(), text.begin(), UpperCase);
    f.text = text;
    f.caret = AdvanceAfterTyping(f, typed_at);
    f.modified = true;
    fx.updated = fx.changed = fx.repaint = true;
    return fx;
}

// Ctrl empties a mask or date, and in other fields cuts from the caret to the end. In a mask,
// backspace alone only steps back to the previous input position and erases nothing.
FieldEffects DeleteChar(FieldModel& f, bool backspace, bool ctrl) {
    FieldEffects fx;
    if (f.text.empty()) return ++fx.beeps, fx;
    if (f.IsMask()) {
        if (ctrl) {
            for (int i = 0; i < TextLength(f); ++i)
                if (IsInputPosition(f, i)) f.text[static_cast<std::size_t>(i)] = '_';
        } else if (backspace && f.caret > 0) {
            f.caret = StepLeft(f, f.caret);
        }
    } else if (f.IsDateTime()) {
        if (ctrl) {
            f.text = EmptyPattern(f, '/');
            f.caret = 0;
        }
    } else {
        const int len = TextLength(f);
        if ((!backspace && f.caret >= len) || (backspace && f.caret <= 0)) return fx;
        // Backspace moves first and then erases at the new caret, so both keys share the erase
        // below.
        if (backspace) f.caret = std::min(f.caret - 1, len - 1);
        std::size_t at = static_cast<std::size_t>(f.caret);
        f.text.erase(at, ctrl ? std::string::npos : 1);
    }
    f.modified = true;
    fx.changed = fx.repaint = true;
    return fx;
}

// Works on a copy, so a refused clip leaves the field as it was.
bool Paste(FieldModel& f, std::string_view clip) {
    const int limit = std::min(f.limit, kMaxFieldText);
    std::string text = f.text;
    const int caret = Clamp(f.caret, 0, static_cast<int>(text.size()));
    // For the fixed-length kinds a clip that is too short is refused. One that is long enough but
    // not valid keeps the old text, brought to the pattern's length, and still returns true.
    auto fixed = [&](std::size_t length, bool accept, std::string_view take) {
        if (clip.size() < length) return false;
        if (accept) text = std::string(take.substr(0, length));
        text.resize(length, '0');
        return true;
    };
    if (f.IsMask()) {
        const int m = static_cast<int>(f.mask.size());
        if (caret >= m) return false;
        // Filling to the full mask length makes each index of the loop below valid.
        PadToMask(f, text, f.mask.size());
        // Clip and mask advance together, so a clip character opposite a literal is used up and
        // the literal is written. A non-digit opposite a 9 leaves the character already there.
        for (int i = caret, k = 0; i < m && k < static_cast<int>(clip.size()); ++i, ++k) {
            char mc = f.mask[static_cast<std::size_t>(i)];
            char t = clip[static_cast<std::size_t>(k)];
            if (mc == 'X' || (mc == '9' && IsDigit(t)))
                text[static_cast<std::size_t>(i)] = t;
            else if (mc != 'X' && mc != '9')
                text[static_cast<std::size_t>(i)] = mc;
        }
    } else if (f.IsTime()) {
        bool ok = clip.size() >= 5 && clip[2] == ':' && clip[0] >= '0' && clip[0] <= '2' &&
                  IsDigit(clip[1]) && clip[3] >= '0' && clip[3] <= '5' && IsDigit(clip[4]);
        if (!fixed(5, ok, clip)) return false;
    } else if (f.IsDayMonth()) {
        bool ok = clip.size() >= 5 && clip[2] == '/' && DayCheck(f, clip) && MonthCheck(f, clip);
        if (!fixed(5, ok, clip)) return false;
    } else if (f.IsDate()) {
        std::size_t n = f.IsFourDigitYear() ? 10 : 8;
        bool ok = clip.size() >= n && clip[2] == '/' && clip[5] == '/' &&
                  FullDateCheck(f, clip.substr(0, n)) == 0;
        if (!fixed(n, ok, clip)) return false;
        text[2] = text[5] = '/';
    } else {
        std::string_view head = clip.substr(0, static_cast<std::size_t>(limit));
        // One foreign character among those that could fit refuses the whole clip, rather than
        // pasting a number with parts left out.
        if (IsNumericKind(f) && !std::all_of(head.begin(), head.end(), [&](char c) {
                return IsDigit(c) || c == f.numbers.decimal;
            }))
            return false;
        text.insert(static_cast<std::size_t>(caret),
                    clip.substr(0, static_cast<std::size_t>(limit)));
        if (static_cast<int>(text.size()) > limit) text.resize(static_cast<std::size_t>(limit));
        f.caret = std::min(caret + static_cast<int>(head.size()), static_cast<int>(text.size()));
    }
    if (static_cast<int>(text.size()) > kMaxFieldText) text.resize(kMaxFieldText);
    f.text = text;
    f.caret = std::min(f.caret, TextLength(f));
    return true;
}

// Undoes the blanks FocusLost put in front, so that the caret at 0 stands on the first digit.
void FocusGained(FieldModel& f) {
    if (f.type & (kControlled | kDecimal | kDateTime)) {
        f.text = Trim(f.text);
        if (f.IsDateTime() && f.text.empty()) f.text = EmptyPattern(f, '/');
    }
    if (!(f.type & (kControlled | kDecimal | kDateTime)) && !f.IsMask()) f.insert_mode = false;
    if (f.IsMask()) PadToMask(f, f.text, f.mask.size());
    f.caret = f.IsMask() ? FirstInputPosition(f) : 0;
    f.sel_start = f.sel_end = 0;
    // TypeChar relies on this to recognise the first key.
    f.modified = false;
}

// Only controlled fields are rewritten; for the others just the selection is dropped.
FieldEffects FocusLost(FieldModel& f) {
    FieldEffects fx;
    f.sel_start = f.sel_end = 0;
    if (!(f.type & kControlled)) return fx;
    std::string text = f.text.substr(0, kMaxFieldText);
    const std::size_t original = text.size();
    if (f.type & kDecimal) {
        // 0x87 stands for kControlled, kDigits, kDecimal and kCoefficient together; with all four
        // set there are two decimals whatever the settings say.
        int d = (f.type & 0x87) == 0x87 ? 2 : (f.euro_mode ? 2 : f.numbers.amount_decimals);
        AmountText a = FormatAmount(text, f.limit, d, f.numbers.decimal);
        if (a.too_long) ++fx.beeps;
        text = a.text;
        // An amount of zero is shown as an empty field.
        std::string digits = DigitsOnly(text);
        if (digits.find_first_not_of('0') == std::string::npos) text.clear();
    }
    if (f.IsDateTime()) {
        // The prefix test also covers the four-digit pattern "00/00/0000".
        if (text.rfind("00/00/00", 0) == 0) text.clear();
        // A date that is none is refused aloud: the user hears why the
        // field empties instead of finding it empty later.
        if (f.IsDate() && !text.empty() && FullDateCheck(f, text) != 0) {
            text.clear();
            ++fx.beeps;
        }
    }
    std::string core = Trim(text);
    // Keeps the number at the right edge by making up the lost length with blanks: "0012.345" with
    // two decimals becomes "12.34" with three blanks in front.
    if (!core.empty() && core.size() < original) core.insert(0, original - core.size(), ' ');
    if (core != f.text) fx.repaint = true;
    f.text = core;
    f.caret = std::min(f.caret, TextLength(f));
    return fx;
}

} // namespace uikit32
