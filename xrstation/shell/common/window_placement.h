// The placement text that the settings store keeps under "Position":
// "flag, left, top, right, bottom" in screen coordinates, and the rule that
// keeps a restored window on the primary screen. Pure logic, no windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

struct Placement {
    std::int32_t flag = 1;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const Placement&) const = default;
};

// "%d, %d, %d, %d, %d".
std::string format_placement(const Placement& placement);

// Splits at commas and reads each field as a decimal integer after leading
// blanks; the fields that are not there keep the values of `current`.
Placement parse_placement(std::string_view text, const Placement& current);

// The decimal value of the leading digits after optional blanks and sign;
// 0 when there are none; held at the 32-bit limits instead of overflowing.
std::int32_t leading_int(std::string_view text);

struct Box {
    std::int32_t left, top, width, height;
    bool operator==(const Box&) const = default;
};

// A window more than half off the right or bottom edge is moved back so that
// its far edge meets the screen's; then any part off the left or top edge is
// brought back.
Box keep_on_screen(Box box, std::int32_t screen_width, std::int32_t screen_height);

} // namespace shell
