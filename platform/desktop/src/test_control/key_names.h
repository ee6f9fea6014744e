// Keys as a test names them: "RETURN", "F5", "Ctrl+S", "AltGr+0", "a",
// "\xc3\xa9" (UTF-8). A name is a virtual key; a single character is typed
// through the program's keyboard layout (its key and shift state) unless
// it is a letter or digit under a modifier, which stands for that key.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zw::control {

struct KeyStroke {
    unsigned modifiers = 0;        // zw::test::Modifier bits
    unsigned vk = 0;               // the virtual key, when not a character
    std::optional<char> character; // Windows-1252, to find on the layout
};

std::optional<KeyStroke> parse_key(std::string_view spec);
// "Ctrl+Shift" (or "" / "-" for none) as zw::test::Modifier bits.
std::optional<unsigned> parse_modifiers(std::string_view text);

} // namespace zw::control
