// The Sidexis settings dialog 101: shows the folder of SIDEXIS (and whether
// SIDEXIS.EXE is there); OK stores the folder typed, with its backslash.
#pragma once

#include "win/types.h"

namespace sidexis {

// The module whose resources hold template 101 and whose drive names the
// default folder; kept when the plug-in is loaded.
void SetConfigModule(HINSTANCE module);
HINSTANCE ConfigModule();

INT_PTR CALLBACK SDXCONFIGDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Modal dialog 101 owned by `owner`: 1 OK (folder stored), 0 Cancel.
DWORD SdxConfigDlg(HWND owner);

} // namespace sidexis
