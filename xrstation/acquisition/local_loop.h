// The local message loops of the chart zoom and the tooth picker.
#pragma once

#include "win/types.h"

// Takes and dispatches the thread's messages while the window exists,
// waiting for the next one when none is waiting. A message that `ends`
// accepts ends the loop without being dispatched; a quit message ends it
// too and is posted again for the program's own loop.
void RunLocalLoop(HWND window, bool (*ends)(UINT message));
