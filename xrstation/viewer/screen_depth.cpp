/*
 * Returns the screen's colour depth, bits per pixel times planes, 0 without a DC.
 */
#include "viewer.h"
#include "win/gdi.h"
#include "win/user.h"

int GetScreenBitsPerPixel() {
    HDC screen = GetDC(HWND());
    if (!screen) return 0;
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(HWND(), screen);
    return bits;
}
