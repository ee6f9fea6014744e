// The help key's context: which help file, which WinHelp command and data
// the main window's "zwhelp" message opens. Windows set it when they are
// activated; the main window resets it before every command.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct HelpContextState {
    std::int16_t file;    // 0 to 3: an entry of the help file table; -1: the dialog helps itself
    std::int32_t command; // WinHelp command
    std::int32_t data;    // WinHelp data
};
#pragma pack(pop)
static_assert(sizeof(HelpContextState) == 10);

inline constexpr std::int16_t kHelpHandledByDialog = -1;

extern HelpContextState HelpContext;
// Help file 1, HELP_CONTENTS, 0.
void ResetHelpContext();
void SetHelpContext(std::int16_t file, std::int32_t command, std::int32_t data);
// The help file of entry 0 to 3 ("lmoray.hlp" each).
const char* HelpFileName(int entry);
