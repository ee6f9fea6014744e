/*
 * Fills the %d and %s conversions of a format with typed arguments, reading the format itself
 * instead of passing it to printf. Each conversion takes the next argument in order if the type
 * agrees; otherwise its '%' is copied as plain text, the argument stays available and the scan
 * goes on with the next character.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "message_boxes.h"

namespace {

// Limits width and precision alike, which is what keeps a formatted number within the buffer of
// number_text.
constexpr std::size_t kMostWidth = 255;

struct Conversion {
    std::string flags;
    std::size_t width = 0;
    bool has_precision = false;
    std::size_t precision = 0;
    char type = 0;
    std::size_t length = 0; // characters of the format it covers, '%' included
};

// The cap is applied at each digit, so a long number cannot overflow: "9999" goes 9, 99, 255, 255.
// Without digits the result is 0, so "%.s" gives an empty text.
std::size_t read_number(std::string_view text, std::size_t& i) {
    std::size_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min(value * 10 + std::size_t(text[i] - '0'), kMostWidth);
        ++i;
    }
    return value;
}

// The conversion at `start` (a '%'), or one of type 0 when it is none of ours.
Conversion parse(std::string_view format, std::size_t start) {
    Conversion c;
    std::size_t i = start + 1;
    while (i < format.size() && std::string_view("-0+ ").find(format[i]) != std::string_view::npos)
        c.flags += format[i++];
    c.width = read_number(format, i);
    if (i < format.size() && format[i] == '.') {
        ++i;
        c.has_precision = true;
        c.precision = read_number(format, i);
    }
    // The 'l' is skipped and not kept, since the number argument is an int.
    if (i < format.size() && format[i] == 'l') ++i;
    if (i < format.size() && (format[i] == 'd' || format[i] == 's')) {
        c.type = format[i];
        // For "%-5ld" the length is 5. On any other letter the type stays 0 and the caller treats
        // the '%' as text.
        c.length = i + 1 - start;
    }
    return c;
}

std::string number_text(const Conversion& c, int value) {
    // The conversion is rebuilt from what was parsed: the language text
    // never reaches the formatting call.
    std::string spec = "%" + c.flags + std::to_string(c.width);
    if (c.has_precision) spec += "." + std::to_string(c.precision);
    spec += "d";
    // Width and precision are at most 255 each, so 526 bytes hold the longest result with its
    // sign.
    char out[2 * kMostWidth + 16];
    const int n = std::snprintf(out, sizeof out, spec.c_str(), value);
    return n > 0 ? std::string(out, std::min(std::size_t(n), sizeof out - 1)) : std::string();
}

// The precision cuts the text before the width pads it: "%5.2s" with "abc" gives three blanks and
// "ab". Only the '-' flag counts here.
std::string text_text(const Conversion& c, std::string_view value) {
    std::string text(c.has_precision ? value.substr(0, c.precision) : value);
    if (text.size() < c.width) {
        const std::string pad(c.width - text.size(), ' ');
        text = c.flags.find('-') != std::string::npos ? text + pad : pad + text;
    }
    return text;
}

} // namespace

std::string FormatWithArguments(std::string_view format,
                                std::span<const FormatArgument> arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const Conversion c = parse(format, i);
        if (c.type == 0 || next >= arguments.size()) {
            out += format[i];
            continue;
        }
        const FormatArgument& argument = arguments[next];
        if (c.type == 'd' && std::holds_alternative<int>(argument)) {
            out += number_text(c, std::get<int>(argument));
        } else if (c.type == 's' && std::holds_alternative<std::string_view>(argument)) {
            out += text_text(c, std::get<std::string_view>(argument));
        } else {
            out += format[i];
            continue;
        }
        ++next;
        // The loop's own increment steps over the last character of the conversion.
        i += c.length - 1;
    }
    return out;
}
