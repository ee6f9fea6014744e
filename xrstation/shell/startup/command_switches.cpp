/*
 * Reads the program's switches and the suite's window number from the command line by substring
 * search; "/ALINK" does not contain "/LINK", so the two are told apart.
 */
#include "command_switches.h"

#include "window_placement.h"

namespace {

// The number after the switch and one separator character.
std::uint32_t number_after(std::string_view line, std::string_view key) {
    std::size_t at = line.find(key);
    if (at == std::string_view::npos) return 0;
    // For "/LINK:1234" the key has 5 characters, so reading starts at 6, with "1234".
    std::size_t start = at + key.size() + 1;
    // A switch that ends the line would put substr past the end, where it throws.
    if (start > line.size()) return 0;
    return static_cast<std::uint32_t>(shell::leading_int(line.substr(start)));
}

} // namespace

CommandSwitches ParseCommandSwitches(std::string_view line) {
    CommandSwitches s;
    s.link = line.find("/LINK") != std::string_view::npos;
    s.alias_link = line.find("/ALINK") != std::string_view::npos;
    s.debug = line.find("/DEBUG") != std::string_view::npos;
    s.hide = line.find("/HIDE") != std::string_view::npos;
    s.suite_window = s.link ? number_after(line, "/LINK") : number_after(line, "/ALINK");
    return s;
}
