// Message boxes with texts from the language library and the program caption.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

// The language string (at most max_chars characters); empty when missing.
std::string LanguageString(UINT id, int max_chars);

// `format` with its first "%s" replaced by `text` ("%%" gives "%"); any
// other conversion is kept as it stands, so a damaged string reads no
// argument that is not there.
std::string FormatWithText(std::string_view format, std::string_view text);

// OK box, information icon (task-modal without owner): 1 once shown; 0 when
// the string is missing (nothing shown). Closes the notice first.
int ShowInfoMessage(HWND owner, UINT id);
