// Bitmaps set on a BOUTON from program code.
#include "bouton.h"
#include "uikit32/uikit32.h"

BOOL WINAPI SetZenlaButtonBitmap(HWND button, HBITMAP bitmap, int which) {
    using namespace uikit32;
    // Any value other than 1, 2 or 3 selects the normal bitmap, so 0 and 7 act alike; the result
    // is TRUE regardless.
    int slot = which == 1   ? kWordDisabledBitmap
               : which == 2 ? kWordPushedBitmap
               : which == 3 ? kWordHoverBitmap
                            : kWordNormalBitmap;
    ReplaceBoutonBitmap(button, slot, bitmap);
    return TRUE;
}
