// Text conversions between Windows-1252, 850, UTF-8 and UTF-16, and the
// Windows-1252 character classes.
#include "zw/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "codepage_internal.h"

namespace zw {

namespace utf {

// Needs i below the size. Moves i on by at least one byte even for bad input, so the callers'
// loops end.
Decoded decode_utf8(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return {b0, true};
    }
    int extra;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t c;
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII. Stray
    // continuation bytes and lead bytes above 0xF4 end in the last branch, one U+FFFD each.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        c = b0 & 0x0F;
        // Narrowing the second byte's range refuses overlong forms: after 0xE0 anything below
        // U+0800, after 0xF0 anything below U+10000. The upper limit after 0xF4 keeps the result
        // within U+10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++i;
        return {0xFFFD, false};
    }
    std::size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        // A sequence cut off by the end of the text gives a single U+FFFD for all its bytes.
        if (k >= s.size()) {
            i = k;
            return {0xFFFD, false};
        }
        unsigned char b = byte(k);
        unsigned char min = n == 0 ? lo : 0x80, max = n == 0 ? hi : 0xBF;
        // For E2 82 41, the first two bytes become one U+FFFD and 41 is then read as 'A'.
        if (b < min || b > max) {
            i = k;  // the maximal invalid prefix, never the byte that broke it
            return {0xFFFD, false};
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    i = k;
    return {c, true};
}

Decoded decode_utf16(std::u16string_view s, std::size_t& i) {
    char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) return {u, true};
    // A surrogate without its partner uses up one unit only, so the unit after it is decoded on
    // its own.
    if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i]) - 0xDC00);
        ++i;
        return {c, true};
    }
    return {0xFFFD, false};
}

// Does not check its input: c must be at most U+10FFFF and no surrogate, which holds for what the
// two decoders return.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // The inverse of decode_utf16: U+1F600 leaves 0xF600, whose top bits 0x3D give D83D and
        // whose low ten bits 0x200 give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

int to_single_byte(unsigned code_page, char32_t c, bool use_best_fit) {
    auto exact = [&](char32_t ch) {
        return code_page == kCodePage850 ? unicode_to_cp850(ch) : unicode_to_cp1252(ch);
    };
    int b = exact(c);
    if (b >= 0 || !use_best_fit) return b;
    char32_t fit = best_fit(c);
    return fit ? exact(fit) : -1;
}

}  // namespace utf

std::u16string cp1252_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text) out += cp1252_to_unicode(static_cast<unsigned char>(ch));
    return out;
}

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) utf::append_utf8(out, cp1252_to_unicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf16_to_cp1252(std::u16string_view text, bool* lossless, bool use_best_fit) {
    std::string out;
    bool exact = true;
    for (std::size_t i = 0; i < text.size();) {
        utf::Decoded d = utf::decode_utf16(text, i);
        int b = d.valid ? utf::to_single_byte(kCodePage1252, d.c, use_best_fit) : -1;
        if (b < 0 || unicode_to_cp1252(d.c) < 0) exact = false;
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    if (lossless) *lossless = exact;
    return out;
}

std::string utf8_to_cp1252(std::string_view text, bool* lossless, bool use_best_fit) {
    std::string out;
    bool exact = true;
    for (std::size_t i = 0; i < text.size();) {
        utf::Decoded d = utf::decode_utf8(text, i);
        // A whole invalid sequence gives one '?', so E2 82 41 becomes "?A" and the output can be
        // shorter than the input.
        int b = d.valid ? utf::to_single_byte(kCodePage1252, d.c, use_best_fit) : -1;
        if (b < 0 || unicode_to_cp1252(d.c) < 0) exact = false;
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    if (lossless) *lossless = exact;
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    // The valid flag can be ignored here, as c already holds U+FFFD for bad input.
    for (std::size_t i = 0; i < text.size();) utf::append_utf16(out, utf::decode_utf8(text, i).c);
    return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) utf::append_utf8(out, utf::decode_utf16(text, i).c);
    return out;
}

unsigned char cp1252_to_cp850(unsigned char byte) {
    // Goes by way of Unicode, so the two pages need no table between them.
    int b = utf::to_single_byte(kCodePage850, cp1252_to_unicode(byte), true);
    return static_cast<unsigned char>(b < 0 ? '?' : b);
}

unsigned char cp850_to_cp1252(unsigned char byte) {
    int b = utf::to_single_byte(kCodePage1252, cp850_to_unicode(byte), true);
    return static_cast<unsigned char>(b < 0 ? '?' : b);
}

std::string cp1252_to_cp850(std::string_view text) {
    // One byte gives one byte, so the copy keeps its length and is overwritten in place.
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(cp1252_to_cp850(static_cast<unsigned char>(ch)));
    return out;
}

std::string cp850_to_cp1252(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(cp850_to_cp1252(static_cast<unsigned char>(ch)));
    return out;
}

// --- Character classes -------------------------------------------------------

namespace {

enum : std::uint8_t { kAlpha = 1, kUpper = 2, kLower = 4 };

struct CaseTables {
    std::array<std::uint8_t, 256> upper{};
    std::array<std::uint8_t, 256> lower{};
    std::array<std::uint8_t, 256> kind{};

    constexpr CaseTables() {
        // Every byte first maps to itself, so bytes that no pair below touches, such as digits,
        // pass through both mappings unchanged.
        for (int b = 0; b < 256; ++b) {
            upper[b] = lower[b] = static_cast<std::uint8_t>(b);
        }
        auto pair = [this](int up, int low) {
            upper[low] = static_cast<std::uint8_t>(up);
            lower[up] = static_cast<std::uint8_t>(low);
            kind[up] = kAlpha | kUpper;
            kind[low] = kAlpha | kLower;
        };
        for (int b = 'A'; b <= 'Z'; ++b) pair(b, b + 0x20);
        // Pairs 0xC0..0xDE with 0xE0..0xFE. The range stops before 0xDF because 0xFF is not its
        // lower case: ÿ is paired with 0x9F below.
        for (int b = 0xC0; b <= 0xDE; ++b)
            if (b != 0xD7) pair(b, b + 0x20);  // 0xD7 ×, 0xF7 ÷
        pair(0x8A, 0x9A);                     // Š š
        pair(0x8C, 0x9C);                     // Œ œ
        pair(0x8E, 0x9E);                     // Ž ž
        pair(0x9F, 0xFF);                     // Ÿ ÿ
        // Lower-case letters without an upper case in this page: ƒ ª µ º ß.
        for (int b : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) kind[b] = kAlpha | kLower;
    }
};

// Built at compile time, so static objects elsewhere can use the case functions during their own
// construction.
constexpr CaseTables kCase;

}  // namespace

unsigned char upper_1252(unsigned char byte) {
    // An unsigned byte cannot exceed 255, so the 256 entries need no bounds check.
    return kCase.upper[byte];
}
unsigned char lower_1252(unsigned char byte) {
    return kCase.lower[byte];
}
bool is_alpha_1252(unsigned char byte) {
    return kCase.kind[byte] & kAlpha;
}
bool is_upper_1252(unsigned char byte) {
    return kCase.kind[byte] & kUpper;
}
bool is_lower_1252(unsigned char byte) {
    return kCase.kind[byte] & kLower;
}

std::string fold_1252(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(upper_1252(static_cast<unsigned char>(ch)));
    return out;
}

int compare_nocase_1252(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Folding to upper case also decides the order: '_' (0x5F) sorts after "a", which compares
        // as 0x41. The unsigned values put accented letters after ASCII.
        int x = upper_1252(static_cast<unsigned char>(a[i]));
        int y = upper_1252(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text begins the other, the shorter sorts first: "ab" before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equal_nocase_1252(std::string_view a, std::string_view b) {
    // Texts of different length cannot be equal, as folding keeps the length, so the sizes settle
    // that case without a scan.
    return a.size() == b.size() && compare_nocase_1252(a, b) == 0;
}

}  // namespace zw
