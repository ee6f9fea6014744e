// The library's per-process state: one copy per process, used by the one
// thread that owns the windows, so nothing here is locked.
#pragma once

#include "win/types.h"

namespace uikit32 {

// The library's instance once its checked classes are registered, else 0:
// it doubles as the "classes registered" flag.
extern HINSTANCE ControlInstance;
extern int TooltipsEnabled;
extern int BackgroundsOn;
extern int IconTheme;
extern HMODULE BitmapLibrary;
extern HMODULE PictureLibrary;
// The library's own dialog that is open (background chooser, mini keyboard).
extern HWND OwnDialog;
// Shared drawing objects the library keeps until it is unloaded.
extern HBRUSH DottedLineBrush;
extern HBRUSH ComboListBrush;

// The screen's bits per pixel.
int ScreenBitsPerPixel();

} // namespace uikit32
