/*
 * Paints window backgrounds and control colours in the tint while the shared SkinnedLook flag is
 * set; otherwise both helpers change nothing and return 0. The brush passed for controls is only
 * handed back.
 */
#include "dialog_tint.h"

#include "library_state.h"
#include "win/gdi.h"
#include "win/user.h"

namespace camcapture {

bool TintingOn() {
    return library().SkinnedLook;
}

int PaintTintedBackground(HWND window, HDC dc) {
    if (!TintingOn()) return 0;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(kTintBackground);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    return 1;
}

INT_PTR TintControlColours(HDC dc, HBRUSH brush) {
    if (!TintingOn()) return 0;
    SetTextColor(dc, kTintText);
    SetBkColor(dc, kTintBackground);
    return (INT_PTR)brush;
}

} // namespace camcapture
