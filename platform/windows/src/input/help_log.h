// WinHelp calls as recorded for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace zw::win {

struct HelpCall {
    std::uint32_t hwnd = 0;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
    std::string text; // the keyword or macro for the commands that take one
};

std::vector<HelpCall> help_calls();
void clear_help_calls();

} // namespace zw::win
