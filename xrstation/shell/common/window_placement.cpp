/*
 * Turns a window placement into its stored text and back, and corrects a box against the screen
 * size. Parsing starts from a fallback placement and overwrites fields from left to right through
 * leading_int, so malformed numbers give a value rather than an error. The functions share no
 * state and can be called in any order.
 */
#include "window_placement.h"

#include <cstdio>
#include <limits>

namespace shell {

std::string format_placement(const Placement& p) {
    char text[80];
    // Five 32-bit numbers of at most 11 characters, four separators and the terminator need 64
    // bytes, so 80 hold every placement.
    std::snprintf(text, sizeof text, "%d, %d, %d, %d, %d", p.flag, p.left, p.top, p.right,
                  p.bottom);
    return text;
}

std::int32_t leading_int(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits. The limit is
        // 2147483648, so "-2147483648" is exact, while "2147483648" gives 2147483647.
        if (value > limit) value = limit;
    }
    if (negative) return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(value >= limit ? limit - 1 : value);
}

Placement parse_placement(std::string_view text, const Placement& current) {
    Placement result = current;
    std::int32_t* fields[] = {&result.flag, &result.left, &result.top, &result.right,
                              &result.bottom};
    std::size_t start = 0;
    // An empty piece counts as present and reads as 0: "5,,7" sets flag 5, left 0 and top 7, and
    // keeps the current right and bottom.
    for (std::int32_t* field : fields) {
        if (start > text.size()) break;
        std::size_t comma = text.find(',', start);
        std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        *field = leading_int(piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result;
}

Box keep_on_screen(Box box, std::int32_t screen_width, std::int32_t screen_height) {
    // On a 1024 wide screen, left 900 with width 400 has its middle at 1100, so left becomes 624.
    // The checks against 0 come last, so a box larger than the screen keeps its top left corner
    // visible.
    if (box.left + box.width / 2 > screen_width) box.left = screen_width - box.width;
    if (box.top + box.height / 2 > screen_height) box.top = screen_height - box.height;
    if (box.left < 0) box.left = 0;
    if (box.top < 0) box.top = 0;
    return box;
}

} // namespace shell
