// The properties that link a tab dialog, its tab buttons and its pages.
#pragma once

#include "win/types.h"

namespace uikit32 {

// On a page: the tab button that shows it.
inline constexpr WORD PROP_TABBUTTON = 1;
// On the dialog, under the tab button's control identifier: its page.
HWND TabPageOf(HWND dialog, int button_id);
HWND TabButtonOf(HWND page);
void LinkTabPage(HWND dialog, HWND button, HWND page);
// Removes both links of the button's page.
void UnlinkTabButton(HWND button);

} // namespace uikit32
