// The host's command grammar: at most 255 characters are read and split at
// blanks; the first word is compared exactly (case matters), a following
// number is hexadecimal.
#pragma once

#include <cstdint>
#include <string_view>

namespace sidexishost {

enum class CommandWord {
    None,
    Initialize,
    Uninitialize,
    AcquireXI,
    AcquireXP,
    AcquireXC,
    GetLastImage,
    GetPanoExpoData,
    Configure
};

struct HostCommandText {
    CommandWord word = CommandWord::None;
    std::uint32_t first = 0; // a missing number counts as 0
};

HostCommandText ParseHostCommand(std::string_view text);

} // namespace sidexishost
