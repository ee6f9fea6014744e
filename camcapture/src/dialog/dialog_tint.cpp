/*
 * Each helper reads the library's skinned flag afresh, so background and control colours follow it
 * together; the brush passed in is handed back, not created or freed.
 */
#include "dialog_tint.h"

#include "client_fill.h"
#include "library_state.h"
#include "win/gdi.h"

namespace camcapture {

bool TintingOn() {
    return library().SkinnedLook;
}

int PaintTintedBackground(HWND window, HDC dc) {
    if (!TintingOn()) return 0;
    FillClientArea(window, dc, kTintBackground);
    return 1;
}

INT_PTR TintControlColours(HDC dc, HBRUSH brush) {
    if (!TintingOn()) return 0;
    SetTextColor(dc, kTintText);
    SetBkColor(dc, kTintBackground);
    return (INT_PTR)brush;
}

} // namespace camcapture
