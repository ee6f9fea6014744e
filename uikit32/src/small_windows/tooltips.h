// Tooltips of "BB:" captions and the hover messages of BOUTON buttons: a
// mouse hook on every thread of the process and a 200 ms thread timer on
// the thread that started them.
#pragma once

#include "win/messages.h"
#include "win/types.h"

namespace uikit32 {

// Restarts the delay before a tooltip (the edit field calls it on keys).
void ResetTooltipTicks();
// Stops the machinery when the library goes (its hook must not outlive it).
void StopTooltips();

LRESULT CALLBACK ZControlMouseHook(int code, WPARAM message, LPARAM data);
void CALLBACK ZControlTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// The tooltip window shown now, or 0 (for tests).
HWND ShownTooltipWindow();

} // namespace uikit32
