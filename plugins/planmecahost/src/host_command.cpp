/*
 * Copies a command text into a local buffer, splits it at blanks and returns the recognised word
 * with its two numbers, or a default HostCommandText when the word is unknown or absent.
 */
#include "host_command.h"

#include <cstdlib>
#include <cstring>

namespace planmecahost {

namespace {

std::uint32_t hex_number(const char* token) {
    if (!token) return 0;
    // "%lx": optional sign and "0x", then hex digits; anything else reads 0.
    return static_cast<std::uint32_t>(std::strtoul(token, nullptr, 16));
}

} // namespace

HostCommandText ParseHostCommand(std::string_view text) {
    char buffer[256] = {};
    // The last byte of the zeroed buffer stays 0, so strtok_r, which writes into its input, finds
    // an end even after 255 characters.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::memcpy(buffer, text.data(), n);
    if (const char* nul = static_cast<const char*>(std::memchr(buffer, '\0', n)); nul) buffer[nul - buffer] = '\0';

    HostCommandText command;
    char* save = nullptr;
    const char* word = strtok_r(buffer, " ", &save);
    if (!word) return command;
    const std::string_view w(word);
    if (w == "XrayOpen") command.word = CommandWord::XrayOpen;
    else if (w == "XrayStartAcqPano") command.word = CommandWord::XrayStartAcqPano;
    else if (w == "GetPanoExpoData") command.word = CommandWord::GetPanoExpoData;
    else if (w == "XrayAbort") command.word = CommandWord::XrayAbort;
    else if (w == "XrayClose") command.word = CommandWord::XrayClose;
    else return command;
    // Runs of blanks count as one, so a second number needs a first before it.
    command.first = hex_number(strtok_r(nullptr, " ", &save));
    command.second = hex_number(strtok_r(nullptr, " ", &save));
    return command;
}

} // namespace planmecahost
