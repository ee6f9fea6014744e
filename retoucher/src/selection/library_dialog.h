// The selections library: a modeless dialog beside the frame listing the
// saved selections as thumbnails. Save adds the floating selection, Delete
// removes a file after a question, and a thumbnail dragged onto the image
// floats there as the new selection with the Selection tool chosen.
#pragma once

#include "win/types.h"

// show 0 destroys the dialog; otherwise it is made (or brought to the top).
// Answers 1.
BOOL ToggleLibraryDialog(BOOL show, HWND owner);
INT_PTR CALLBACK SelLibraryDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK LibraryListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
// The question before a delete: 1 for Yes.
BOOL ConfirmDeleteSelection(HWND owner);
// LoadString of id + LanguageStringOffset().
int LoadLocalString(HINSTANCE module, UINT id, char* buffer, int size);

namespace retoucher {

// A drop of the library's file at a point of the frame's client area: the
// file floats there as the selection, or nothing floats. True on success.
bool DropLibraryFile(const char* path, POINT frameClientPoint);

} // namespace retoucher
