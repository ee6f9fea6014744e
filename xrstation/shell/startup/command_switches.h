// The switches of the program's command line, found anywhere in it by a
// case-sensitive plain substring search.
#pragma once

#include <cstdint>
#include <string_view>

struct CommandSwitches {
    bool link = false;       // "/LINK"
    bool alias_link = false; // "/ALINK"
    bool debug = false;      // "/DEBUG": the link window is shown
    bool hide = false;       // "/HIDE": the main window stays hidden under the suite's
    // The decimal number that starts one character after "/LINK" (else
    // after "/ALINK"): the suite's window; 0 when there is none.
    std::uint32_t suite_window = 0;

    bool linked() const { return link || alias_link; }
};

CommandSwitches ParseCommandSwitches(std::string_view line);
