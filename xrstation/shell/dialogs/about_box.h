// The About box: program version, data, program and image folders with the
// free space of their drives, the practices; Ctrl and a double click on the
// data folder relocate it.
#pragma once

#include "win/types.h"

// Modal, owned by the main window.
void ShowAboutBox();
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The folder browser of the relocation: a chosen folder holding "CONST_W.DAT"
// becomes the data folder. 1 when it did.
int RelocateDataFolder(HWND owner);
