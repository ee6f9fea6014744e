// Windows-1252 names from the Linux edge (file names are UTF-8 on disk),
// through the platform's code-page tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zw/codepage.h"

namespace zwbtr {

// Empty when the text has a character that Windows-1252 cannot hold.
inline std::optional<std::string> utf8_to_cp1252(std::string_view text) {
    bool lossless = false;
    std::string converted = zw::utf8_to_cp1252(text, &lossless, /*use_best_fit=*/false);
    if (!lossless) return std::nullopt;
    return converted;
}

} // namespace zwbtr
