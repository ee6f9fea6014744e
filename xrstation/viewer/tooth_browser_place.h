// Where the tooth browser opens: its stored placement, or docked at the
// screen's right edge over the whole height when none is stored yet.
#pragma once

#include "win/types.h"

void PlaceToothBrowser(HWND browser);
// The browser's placement kept for its next opening.
void SaveToothBrowserPlace(HWND browser);
