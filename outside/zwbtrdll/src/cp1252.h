// Windows-1252 text at the Linux edge (file names are UTF-8 on disk), through
// the platform's code-page tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zw/codepage.h"

namespace zwbtr {

inline std::string cp1252_to_utf8(std::string_view text) { return zw::cp1252_to_utf8(text); }

// Empty when the text has a character that Windows-1252 cannot hold.
inline std::optional<std::string> utf8_to_cp1252(std::string_view text) {
    bool lossless = false;
    std::string converted = zw::utf8_to_cp1252(text, &lossless, /*use_best_fit=*/false);
    if (!lossless) return std::nullopt;
    return converted;
}

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return zw::equal_nocase_1252(a, b);
}

} // namespace zwbtr
