// The host's command reader: a window text copied (at most 255
// characters), split at blanks; the first word selects, the following
// words are hexadecimal numbers (a missing or unreadable number counts as 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trophypcihost {

inline constexpr std::size_t kCommandLength = 255;

struct HostCommand {
    std::string word;
    std::vector<std::uint32_t> numbers;
    // The i-th number, 0 when missing.
    std::uint32_t number(std::size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
};

HostCommand ReadHostCommand(std::string_view text);

} // namespace trophypcihost
