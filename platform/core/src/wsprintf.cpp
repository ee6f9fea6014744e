// wsprintf: Windows' own printf subset, written to at most 1024 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "win/strings.h"
#include "zw/codepage.h"

namespace {

constexpr std::size_t kMaxOutput = 1023;  // plus the terminating null

enum class Size { Default, Short, Long, Int64, Pointer };

struct Spec {
    bool left = false;
    bool prefix = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Size size = Size::Default;
};

// Width is a minimum: a longer body is written whole. Left alignment pads with spaces whatever the
// fill, since trailing zeros would change a number.
void pad_to(std::string& out, const std::string& body, const Spec& spec, char fill) {
    std::size_t width = static_cast<std::size_t>(spec.width);
    if (body.size() >= width) {
        out += body;
    } else if (spec.left) {
        out += body;
        out.append(width - body.size(), ' ');
    } else {
        out.append(width - body.size(), fill);
        out += body;
    }
}

// Builds the text in a fixed order: digits, zeros up to the precision, sign and prefix, zero fill,
// then space padding. For "%06d" and -42 the digits are "42" and the sign "-", so 3 of 6 places
// are used and three zeros go in front of the digits, giving "-00042".
void format_number(std::string& out, std::uint64_t magnitude, bool negative, unsigned base,
                   bool upper, const Spec& spec) {
    const char* digits_of = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    // The body runs at least once, so a magnitude of 0 still gives the digit "0".
    do {
        digits.insert(digits.begin(), digits_of[magnitude % base]);
        magnitude /= base;
    } while (magnitude);
    // A precision of 0, or none, means at least one digit.
    std::size_t min_digits = spec.precision > 0 ? static_cast<std::size_t>(spec.precision) : 1;
    if (digits.size() < min_digits) digits.insert(0, min_digits - digits.size(), '0');
    std::string sign = negative ? "-" : "";
    if (base == 16 && spec.prefix) sign += upper ? "0X" : "0x";
    // Zero fill goes between sign and digits, which is why pad_to cannot do it. Left alignment or
    // any given precision turns it off.
    if (spec.zero && !spec.left && spec.precision < 0) {
        std::size_t used = sign.size() + digits.size();
        if (used < static_cast<std::size_t>(spec.width)) digits.insert(0, spec.width - used, '0');
    }
    pad_to(out, sign + digits, spec, ' ');
}

std::string narrow_of_wide(const WCHAR* text, int max_chars) {
    std::u16string_view view;
    if (text) {
        std::size_t n = 0;
        while (text[n] && (max_chars < 0 || n < static_cast<std::size_t>(max_chars))) ++n;
        view = std::u16string_view(text, n);
    }
    return zw::utf16_to_cp1252(view);
}

}  // namespace

// The size of out is not known here, so the caller must provide room for 1024 bytes. The result
// counts the characters written without the terminating null.
int wvsprintf(LPSTR out, LPCSTR format, va_list args) {
    if (!out) return 0;
    if (!format) {
        out[0] = '\0';
        return 0;
    }
    std::string result;
    // The length is tested only between items, so a single long string or wide field can overshoot
    // the limit; the resize after the loop cuts it back.
    for (const char* p = format; *p && result.size() < kMaxOutput; ++p) {
        if (*p != '%') {
            result += *p;
            continue;
        }
        ++p;
        Spec spec;
        // Flags may come in any order and may repeat; the first other character ends them.
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '#')
                spec.prefix = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
        if (*p == '.') {
            ++p;
            // A dot without digits means precision 0, so "%.s" writes an empty string.
            spec.precision = 0;
            while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
        }
        if (*p == 'h') {
            spec.size = Size::Short;
            ++p;
        } else if (*p == 'l' || *p == 'w') {
            // For integers this reads the same 32 bits as no size at all; it matters for
            // characters and strings, where it selects wide text.
            spec.size = Size::Long;
            ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            spec.size = Size::Int64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            // The size stays at its default, which already reads 32 bits.
            p += 3;
        } else if (*p == 'I') {
            spec.size = Size::Pointer;
            ++p;
        }
        const char type = *p;
        // The format ended inside a specification. Leaving the loop here matters, because its ++p
        // would step past the terminator.
        if (!type) break;
        switch (type) {
        case 'd':
        case 'i': {
            std::int64_t v;
            if (spec.size == Size::Int64 || spec.size == Size::Pointer)
                v = va_arg(args, std::int64_t);
            else if (spec.size == Size::Short)
                v = static_cast<std::int16_t>(va_arg(args, int));
            else
                v = va_arg(args, std::int32_t);
            // Negating as unsigned keeps the most negative 64-bit value defined: its magnitude, 2
            // to the power 63, does not fit in the signed type.
            std::uint64_t magnitude =
                v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            format_number(result, magnitude, v < 0, 10, false, spec);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint64_t v;
            if (spec.size == Size::Int64 || spec.size == Size::Pointer)
                v = va_arg(args, std::uint64_t);
            else if (spec.size == Size::Short)
                v = static_cast<std::uint16_t>(va_arg(args, unsigned));
            else
                v = va_arg(args, std::uint32_t);
            format_number(result, v, false, type == 'u' ? 10 : 16, type == 'X', spec);
            break;
        }
        case 'p': {
            auto v = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
            Spec pointer;
            // A fresh Spec drops the '#' and '0' flags and any precision from the format; only
            // width and alignment carry over. 0x1234 prints as "00001234", and values above 32
            // bits get 16 digits.
            pointer.precision = v > 0xFFFFFFFFu ? 16 : 8;
            pointer.width = spec.width;
            pointer.left = spec.left;
            format_number(result, v, false, 16, true, pointer);
            break;
        }
        case 'c':
        case 'C': {
            // Lowercase is narrow unless marked 'l' or 'w'; uppercase is wide unless marked 'h'.
            bool wide = spec.size == Size::Long || (type == 'C' && spec.size != Size::Short);
            unsigned v = va_arg(args, unsigned);
            // Skipping also drops the padding, so "%5c" with a null character writes nothing.
            if (wide ? (v & 0xFFFF) == 0 : (v & 0xFF) == 0) break;  // a null character is skipped
            std::string body =
                wide ? zw::utf16_to_cp1252(std::u16string(1, static_cast<char16_t>(v)))
                     : std::string(1, char(v));
            pad_to(result, body, spec, ' ');
            break;
        }
        case 's':
        case 'S': {
            // Chosen by the same rule as for characters. It must match what the caller passed,
            // because it decides how the pointer is read.
            bool wide = spec.size == Size::Long || (type == 'S' && spec.size != Size::Short);
            std::string body;
            if (wide) {
                const WCHAR* text = va_arg(args, const WCHAR*);
                body = text ? narrow_of_wide(text, spec.precision) : "(null)";
            } else {
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                std::size_t n = 0;
                while (text[n] &&
                       (spec.precision < 0 || n < static_cast<std::size_t>(spec.precision)))
                    ++n;
                body.assign(text, n);
            }
            // Applies the precision to the output bytes as well. The "(null)" for a wide null
            // pointer reaches this point uncut, so "%.3ls" gives "(nu".
            if (spec.precision >= 0 && body.size() > static_cast<std::size_t>(spec.precision))
                body.resize(static_cast<std::size_t>(spec.precision));
            pad_to(result, body, spec, ' ');
            break;
        }
        default:
            // Not a type: the character itself (so "%%" gives "%").
            result += type;
            break;
        }
    }
    if (result.size() > kMaxOutput) result.resize(kMaxOutput);
    std::memcpy(out, result.data(), result.size());
    out[result.size()] = '\0';
    return static_cast<int>(result.size());
}

int wsprintf(LPSTR out, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintf(out, format, args);
    va_end(args);
    return n;
}
