/*
 * Holds the file, command and data of the next help request and names its file, using entry 1 for
 * numbers outside 0 to 3.
 */
#include "help_context.h"

#include "win/window.h"

HelpContextState HelpContext{1, HELP_CONTENTS, 0};

namespace {
constexpr char kHelpFiles[4][13] = {"lmoray.hlp", "lmoray.hlp", "lmoray.hlp", "lmoray.hlp"};
}

void ResetHelpContext() {
    HelpContext = {1, HELP_CONTENTS, 0};
}

void SetHelpContext(std::int16_t file, std::int32_t command, std::int32_t data) {
    HelpContext = {file, command, data};
}

const char* HelpFileName(int entry) {
    return entry >= 0 && entry < 4 ? kHelpFiles[entry] : kHelpFiles[1];
}
