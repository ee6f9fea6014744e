// The all-images browser: every radiograph of the patient as captioned
// thumbnails in columns; the chosen one opens the viewer afresh.
#pragma once

#include "win/types.h"

// List 101 keeps its top-left corner and takes the client's width and the
// client's height less its top.
void SizeImageBrowserList(HWND dialog);
// Caption, closing of the viewer, Status and free layout windows, the list
// filled by tooth and the stored placement ("Radiototalite"); the result of
// RestoreWindowPos.
int InitImageBrowser(HWND dialog);
