// The host's command grammar: a word, then hexadecimal numbers, separated
// by blanks; at most 255 characters are read. Words are compared exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace planmecahost {

enum class CommandWord { None, XrayOpen, XrayStartAcqPano, GetPanoExpoData, XrayAbort, XrayClose };

struct HostCommandText {
    CommandWord word = CommandWord::None;
    std::uint32_t first = 0;  // a missing number counts as 0
    std::uint32_t second = 0;
};

HostCommandText ParseHostCommand(std::string_view text);

} // namespace planmecahost
