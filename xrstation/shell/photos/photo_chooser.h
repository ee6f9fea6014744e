// The chooser that takes a patient's photo from the patient's video images.
#pragma once

#include "win/types.h"

// Template 766 of the language library. Its init parameter is a buffer of
// 260 characters that receives the chosen image's file path; ends with 1
// when an image was chosen, 0 otherwise.
INT_PTR CALLBACK PhotoChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
