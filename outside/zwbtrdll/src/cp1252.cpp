/*
 * Converts text between Windows-1252 and UTF-8 and compares Windows-1252 text without regard to
 * case. Both directions go through a Unicode code point and share one table for bytes 0x80 to
 * 0x9F, so every byte survives the trip to UTF-8 and back. Towards UTF-8 nothing can fail; the way
 * back gives no result at all if a single character does not fit.
 */
#include "cp1252.h"

#include <array>
#include <cstdint>

namespace zwbtr {

namespace {

// Unicode code points of 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t to_unicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) {
        std::uint16_t u = kHighControls[c - 0x80];
        return u ? u : c; // unassigned bytes pass through as C1 controls
    }
    return c;
}

void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // Three bytes are enough, since no table entry exceeds 0xFFFF: byte 0x80 is U+20AC and
        // becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::optional<unsigned char> from_unicode(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // Mirrors to_unicode for unassigned bytes: index 1 holds 0, so U+0081 maps back to byte
        // 0x81.
        char32_t mapped = kHighControls[i] ? kHighControls[i] : 0x80 + i;
        if (mapped == u) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) append_utf8(out, to_unicode(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        char32_t u;
        std::size_t n;
        if (c < 0x80) {
            u = c, n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F, n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F, n = 3;
        } else {
            // Stray continuation bytes and four-byte sequences end here; the latter encode
            // characters beyond U+FFFF, which the code page lacks.
            return std::nullopt;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end is
        // refused.
        if (i + n > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char cc = text[i + k];
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            u = (u << 6) | (cc & 0x3F);
        }
        auto b = from_unicode(u);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
        i += n;
    }
    return out;
}

char cp1252_upper(char ch) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
    // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign,
    // 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return static_cast<char>(0x8A); // s caron
    case 0x9C:
        return static_cast<char>(0x8C); // oe
    case 0x9E:
        return static_cast<char>(0x8E); // z caron
    case 0xFF:
        return static_cast<char>(0x9F); // y diaeresis
    default:
        return ch;
    }
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different lengths can never match. Both must
    // be Windows-1252, not UTF-8.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (cp1252_upper(a[i]) != cp1252_upper(b[i])) return false;
    }
    return true;
}

} // namespace zwbtr
