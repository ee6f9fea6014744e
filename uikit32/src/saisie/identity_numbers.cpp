/*
 * Converts social-security and telephone numbers between the spaced form on screen and the packed
 * form, and brings old telephone numbers to ten digits. Input is read through bounded copies or as
 * NUL-terminated text, cleaned of separators and then written into the caller's buffer. The
 * converters return 0 for a buffer that is too small before writing to it, but 0 can also mean an
 * empty or unconverted number. Output pointers must not be null; the exported wrappers test that.
 */
#include "identity_numbers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "qw_number.h"

namespace uikit32 {
namespace {

// The first n characters of a text, stopping at its end.
std::string Head(const char* text, std::size_t n) {
    // Null reads as an empty text, and strnlen stops after n bytes, so a buffer without a NUL can
    // be passed.
    if (!text) return {};
    return std::string(text, strnlen(text, n));
}

std::string Trim(std::string s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Writes text and a NUL, never more than size bytes; the NUL only when it fits.
void WriteBounded(std::string_view text, char* out, int size) {
    auto room = static_cast<std::size_t>(size);
    std::size_t n = std::min(text.size(), room);
    std::memcpy(out, text.data(), n);
    if (n < room) out[n] = '\0';
}

// Letters and digits, other characters only once `free_after` have been kept
// (and then only those `keep` accepts), at most `limit` in all.
template <typename Keep>
std::string CollectNumber(std::string_view t, std::size_t free_after, std::size_t limit,
                          Keep keep) {
    std::string out;
    for (char c : t) {
        if (out.size() >= limit) break;
        if (IsAlnum(c) || (out.size() >= free_after && keep(c))) out += c;
    }
    return out;
}

constexpr std::string_view kSecuZeros = "0 00 00 00 000 000 00";
constexpr std::string_view kSecuEmpty = "_ __ __ __ ___ ___ __";

struct SecuLayout {
    int width;               // of the display form
    int packed;              // characters of the packed form
    std::string_view blanks; // '1' where the display form has a blank
};

// The zeros in blanks must number exactly packed, since UnpackSecu takes one character for each:
// the French form has 21 places, 6 of them blank, which leaves 15.
SecuLayout LayoutOf(SecuForm form) {
    switch (form) {
    case SecuForm::UnitedStates:
        return {11, 9, "00010010000"};
    case SecuForm::Canada:
        return {11, 9, "00010001000"};
    default:
        return {21, 15, "010010010010001000100"};
    }
}

// The key is 97 minus the remainder of the first 13 digits, so it runs from 1 to 97 and is written
// with two digits. 1000000000000 leaves 50, so its key is 47.
bool SecuKeyRight(const char* packed) {
    std::string head = Head(packed, 15);
    if (head.size() < 13) return false;
    std::uint64_t n = DecimalTextValue(head.substr(0, 13).c_str());
    auto key = static_cast<unsigned>(97 - n % 97);
    return head.size() >= 15 && head[13] == static_cast<char>('0' + key / 10) &&
           head[14] == static_cast<char>('0' + key % 10);
}

// Maps the first two digits of an old eight-digit number to the digit that follows the new leading
// 0; 42 gives 4, hence "04". The groups do not overlap, so the order of the tests does not matter,
// and -1 means no region is known.
int RegionOf(char a, char b) {
    if (!IsDigit(a) || !IsDigit(b)) return -1;
    int p = (a - '0') * 10 + (b - '0');
    static constexpr int k2[] = {31, 32, 33, 35, 37, 38, 39, 40, 41,
                                 43, 47, 48, 51, 54, 96, 97, 98, 99};
    static constexpr int k5[] = {34, 45, 46, 49, 53, 55, 56, 57, 58, 59, 61, 62, 63, 65};
    if (std::find(std::begin(k2), std::end(k2), p) != std::end(k2)) return 2;
    if (std::find(std::begin(k5), std::end(k5), p) != std::end(k5)) return 5;
    if ((p >= 20 && p <= 29) || p == 44 || p == 60 || (p >= 80 && p <= 89)) return 3;
    if (p == 42 || p == 50 || (p >= 66 && p <= 79) || (p >= 90 && p <= 95)) return 4;
    return -1;
}

bool IsParisRegion(std::string_view postcode) {
    for (std::string_view p : {"75", "77", "78", "91", "92", "93", "94", "95"})
        if (StartsWith(postcode, p)) return true;
    return false;
}

// "971" to "976": the overseas department's digit, else 0.
char OverseasDigit(std::string_view postcode) {
    if (postcode.size() >= 3 && StartsWith(postcode, "97") && postcode[2] >= '1' &&
        postcode[2] <= '6')
        return postcode[2];
    return 0;
}

std::string_view OverseasPrefix(char digit) {
    switch (digit) {
    case '1':
        return "0590";
    case '2':
        return "0596";
    case '3':
        return "0594";
    case '4':
        return "0262";
    case '5':
        return "0508";
    // The caller passes '1' to '6' only, so this is the case of '6'.
    default:
        return "0269";
    }
}

bool AllDigits(std::string_view s, std::size_t n) {
    if (s.size() < n) return false;
    return std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), IsDigit);
}

} // namespace

SecuForm SecuFormOf(std::string_view language) {
    if (language == "ENU") return SecuForm::UnitedStates;
    if (language == "ENC" || language == "FRC") return SecuForm::Canada;
    return SecuForm::French;
}

// An empty number, or one of the two empty patterns, becomes n blanks and returns n, so the result
// does not tell it from a full number. Otherwise only blanks are removed; other separators are
// copied.
int PackSecu(const char* display, char* packed, int size, SecuForm form) {
    const int n = LayoutOf(form).packed;
    if (size < n + 1) return 0;
    std::memset(packed, ' ', static_cast<std::size_t>(n));
    packed[n] = '\0';
    std::string t = Trim(Head(display, 21));
    if (t.empty() || t == kSecuZeros || t == kSecuEmpty) return n;
    int copied = 0;
    for (char c : t) {
        if (c == ' ') continue;
        // The text can hold up to 21 characters, more than n, so the bound is the buffer's size.
        if (copied >= size - 1) break;
        packed[copied++] = c;
    }
    packed[copied] = '\0';
    return copied;
}

// Returns the number of characters placed, 0 for an empty number. With a wrong key 0x8000 is
// added, so a French number gives 15 or 32783; the display is filled either way.
int UnpackSecu(const char* packed, char* display, int size, SecuForm form, bool check_key) {
    const SecuLayout layout = LayoutOf(form);
    const bool french = form == SecuForm::French;
    if (size < (french ? layout.width + 1 : 13)) return 0;
    std::string t = Trim(Head(packed, french ? 20 : 11));
    if (t.empty() || t == "000000000000000" || t == "_______________") {
        std::memset(display, ' ', static_cast<std::size_t>(layout.width));
        display[layout.width] = '\0';
        return 0;
    }
    std::string collected;
    for (char c : Head(packed, french ? 21 : 12)) {
        if (collected.size() >= (french ? 20u : 11u)) break;
        // Drops blanks, dots and dashes, which sort below '0', while letters and "_" stay. The
        // unsigned cast keeps bytes above 0x7F as well.
        if (static_cast<unsigned char>(c) >= '0') collected += c;
    }
    // Makes the indexing by next valid for each layout and shows missing characters as "_".
    if (collected.size() < 15) collected.resize(15, '_');
    int pos = 0;
    std::size_t next = 0;
    for (; pos < layout.width && pos < size - 1; ++pos)
        display[pos] =
            layout.blanks[static_cast<std::size_t>(pos)] == '1' ? ' ' : collected[next++];
    display[pos] = '\0';
    int count = static_cast<int>(next);
    // Fewer than 13 characters is an unfinished number and is not reported as a wrong key.
    if (check_key && french && pos == layout.width && Head(packed, 13).size() == 13 &&
        !SecuKeyRight(packed))
        count += 0x8000;
    return count;
}

bool IsTenDigitPhone(const char* text) {
    std::string t = Head(text, 14);
    auto digit = [&](std::size_t i) { return i < t.size() && IsDigit(t[i]); };
    if (t.empty() || t[0] != '0') return false;
    // These places hold digits in both accepted forms, "01.23.45.67.89" and "0123456789". The
    // tests after the loop tell them apart, and the pairs need the same separator throughout.
    for (std::size_t i : {1, 3, 4, 6, 7, 9})
        if (!digit(i)) return false;
    bool pairs =
        digit(10) && digit(12) && digit(13) && t[2] == t[5] && t[5] == t[8] && t[8] == t[11];
    bool row = digit(2) && digit(5) && digit(8);
    return pairs || row;
}

// Returns 18 for a number already in ten digits, 0 when it cannot convert, with the input copied
// unchanged in both cases. After a conversion it returns the count of characters collected from
// the old number, not the length of the result.
int OldPhoneToTen(const char* postcode, const char* old_number, char* out, int size) {
    std::string code = Head(postcode, 5);
    if (size < 18) return 0;
    // Postcodes 981 to 989 are left alone: nothing is written to out.
    if (code.size() >= 3 && StartsWith(code, "98") && code[2] >= '1' && code[2] <= '9') return 0;
    std::string head = Head(old_number, 18);
    auto copy = [&](int result) {
        WriteBounded(head, out, size);
        return result;
    };
    if (IsTenDigitPhone(old_number)) return copy(18);
    if (code.size() < 5 || !AllDigits(code, 5)) return copy(0);
    std::string t = Trim(head);
    if (t.size() < 8) return copy(0);
    std::string r =
        CollectNumber(t, 9, std::string::npos, [](char c) { return c == '(' || c == ')'; });
    // Counted before the old prefix is taken off and the new one put on.
    const int count = static_cast<int>(r.size());
    r = Trim(r);
    bool paris = IsParisRegion(code);
    if (StartsWith(r, "1")) {
        // The old trunk prefix 16 goes first; a 1 after it marks a Paris number whatever the
        // postcode. In a Paris postcode a lone leading 1 is dropped too, so "1 23 45 67 89"
        // becomes "0123456789".
        if (StartsWith(r, "16")) {
            r = Trim(r.substr(2));
            if (StartsWith(r, "1")) {
                r = Trim(r.substr(1));
                paris = true;
            }
        } else if (paris) {
            r = Trim(r.substr(1));
        }
    }
    const char overseas = OverseasDigit(code);
    // Overseas numbers keep six digits after a four-digit prefix, the others eight after "0" or
    // two digits. Passing this test also makes r[0] and r[1] valid below.
    if (!AllDigits(r, overseas ? 6 : 8)) return copy(0);
    std::string prefix;
    if (overseas)
        prefix = OverseasPrefix(overseas);
    else if (paris)
        prefix = "01";
    else if (int region = RegionOf(r[0], r[1]); region > 0)
        prefix = std::string("0") + static_cast<char>('0' + region);
    else
        prefix = "0";
    std::string result = Trim(prefix + r);
    result.resize(std::min(result.size(), static_cast<std::size_t>(size - 1)));
    WriteBounded(result, out, size);
    return count;
}

// Fills the whole buffer with blanks, so the packed number is padded rather than ended by a NUL of
// its own. The return value tells how many characters count.
int PackPhone(const char* display, char* packed, int size) {
    if (size < 18) return 0;
    std::memset(packed, ' ', static_cast<std::size_t>(size));
    if (size > 18) packed[18] = '\0';
    std::string t = Trim(Head(display, 21));
    std::string_view whole = display ? std::string_view(display) : std::string_view();
    if (t.empty() || whole.find("0000000000") != std::string_view::npos ||
        whole.find("00.00.00.00.00") != std::string_view::npos ||
        whole.find("__.__.__.__.__") != std::string_view::npos)
        return 0;
    // From the tenth character on everything is kept, so a note after the number survives. The
    // ninth and tenth digits share a pair, so no dot slips between them.
    std::string copied = CollectNumber(t, 9, 18, [](char) { return true; });
    if (copied.size() >= 9) std::replace(copied.begin() + 8, copied.end(), '_', ' ');
    std::memcpy(packed, copied.data(), copied.size());
    return static_cast<int>(copied.size());
}

int UnpackPhone(const char* packed, char* display, int size) {
    if (size < 23) return 0;
    // Reads up to the NUL, so packed must have one.
    std::string_view whole = packed ? std::string_view(packed) : std::string_view();
    if (whole.find("00.00.00.00.00") != std::string_view::npos ||
        whole.find("__.__.__.__.__") != std::string_view::npos ||
        whole.find("0000000000") != std::string_view::npos) {
        std::memset(display, ' ', 22);
        display[22] = '\0';
        return 0;
    }
    std::string number;
    int digits = 0;
    for (char c : Head(packed, 18)) {
        // Separators are skipped only until eight digits are in; what follows may be free text and
        // is kept.
        if (digits < 8 && !IsDigit(c)) continue;
        if (IsDigit(c)) ++digits;
        number += c;
    }
    number = Trim(number);
    if (StartsWith(number, "16")) {
        number.erase(0, 2);
        if (StartsWith(number, "1")) number.erase(0, 1);
        number = Trim(number);
    }
    std::memset(display, ' ', static_cast<std::size_t>(size - 1));
    std::memcpy(display, "__.__.__.__.__", 14);
    auto digit_at = [&](std::size_t i) { return i < number.size() && IsDigit(number[i]); };
    // A number without the new prefix starts at the second pair, so "23456789" shows as
    // "__.23.45.67.89".
    const bool old_plan =
        (!digit_at(8) || !digit_at(9)) && !number.empty() && number[0] != '0' && digit_at(1);
    std::size_t next = 0;
    for (int pos = old_plan ? 3 : 0; pos < 22 && next < number.size(); ++pos) {
        // Steps over the dots of the pattern; text beyond the pairs goes on from 14.
        if (pos == 2 || pos == 5 || pos == 8 || pos == 11) continue;
        display[pos] = number[next++];
    }
    display[22] = '\0';
    // When no character was placed, the display is left blank instead of showing the empty
    // pattern.
    if (std::string_view(display, 14) == "__.__.__.__.__") std::memset(display, ' ', 14);
    std::replace(display + 14, display + 22, '_', ' ');
    return 22;
}

} // namespace uikit32
