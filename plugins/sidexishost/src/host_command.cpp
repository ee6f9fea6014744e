/*
 * Turns a command text into a word from a fixed table plus one number. The text goes into a local
 * buffer first, since strtok_r writes into what it splits; the first piece picks the table entry
 * and the second, if there is one, becomes the number. A blank text or an unknown word comes back
 * as CommandWord::None with 0.
 */
#include "host_command.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sidexishost {

namespace {

struct Word {
    const char* text;
    CommandWord word;
};

constexpr Word kWords[] = {
    {"ZWSDX_Initialize", CommandWord::Initialize},     {"ZWSDX_Uninitialize", CommandWord::Uninitialize},
    {"ZWSDX_AcquireXI", CommandWord::AcquireXI},       {"ZWSDX_AcquireXP", CommandWord::AcquireXP},
    {"ZWSDX_AcquireXC", CommandWord::AcquireXC},       {"ZWSDX_GetLastImage", CommandWord::GetLastImage},
    {"ZWSDX_GetPanoExpoData", CommandWord::GetPanoExpoData}, {"ZWSDX_Configure", CommandWord::Configure},
};

} // namespace

HostCommandText ParseHostCommand(std::string_view text) {
    char buffer[256] = {};
    // Stopping at 255 keeps the last of the 256 zeroed bytes as the terminator strtok_r needs; a
    // longer text is cut, even inside a number.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::memcpy(buffer, text.data(), n);

    HostCommandText command;
    char* save = nullptr;
    const char* word = strtok_r(buffer, " ", &save);
    if (!word) return command;
    const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                    [&](const Word& w) { return std::string_view(word) == w.text; });
    if (found == std::end(kWords)) return command;
    command.word = found->word;
    // Text without hexadecimal digits, such as "zz", gives 0 like a missing number.
    if (const char* number = strtok_r(nullptr, " ", &save))
        command.first = static_cast<std::uint32_t>(std::strtoul(number, nullptr, 16));
    return command;
}

} // namespace sidexishost
