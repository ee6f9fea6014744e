/*
 * Holds the starting values of the process-wide state and measures the screen's colour depth.
 */
#include "library_state.h"

#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {

HINSTANCE ControlInstance;
int TooltipsEnabled = 1;
int BackgroundsOn = 0;
int IconTheme = 1;
HMODULE BitmapLibrary;
HMODULE PictureLibrary;
HWND OwnDialog;
HBRUSH DottedLineBrush;
HBRUSH ComboListBrush;

int ScreenBitsPerPixel() {
    HDC screen = GetDC(nullptr);
    // Planar modes split a pixel: 4 planes of 1 bit give 4.
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
}

} // namespace uikit32
