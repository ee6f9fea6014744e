// The card's configuration dialog "VIXCONFDLG" (ordinal 30).
#pragma once

#include "win/types.h"

namespace visualixlink {

// Switch n (1..6) of the memory diagram "S2" shows bit n - 1 of the memory
// segment's high byte; of the I/O diagram "S1", bit n + 2 of the address.
bool MemorySwitchOn(int membase, int n);
bool PortSwitchOn(int portbase, int n);

INT_PTR CALLBACK VixConfigDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace visualixlink
