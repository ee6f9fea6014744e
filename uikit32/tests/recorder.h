// A parent window that records what its children tell it.
#pragma once

#include <vector>

#include "win/types.h"

namespace uikit32::test {

struct Recorded {
    UINT message;
    WPARAM wp;
    LPARAM lp;
};

// Subclasses `window` (from now on) to record WM_COMMAND, WM_PARENTNOTIFY,
// WM_NEXTDLGCTL and WM_KEYDOWN; the records of every recorded window.
void RecordMessages(HWND window);
std::vector<Recorded>& Records();
// The records of one message.
std::vector<Recorded> RecordsOf(UINT message);

} // namespace uikit32::test
