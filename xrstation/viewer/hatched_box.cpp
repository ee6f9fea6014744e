// The placeholder of a missing image.
#include "display_drawing.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/user_draw.h"

void DrawHatchedBox(HDC dc, const RECT* rect) {
    if (!dc || !rect) return;
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    if (!hatch) return;
    const COLORREF background = SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    // The hatch's gaps show the button face whatever the context's mode.
    const int mode = SetBkMode(dc, OPAQUE);
    POINT origin{};
    SetBrushOrgEx(dc, rect->left, rect->top, &origin);
    FillRect(dc, rect, hatch);
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    if (mode) SetBkMode(dc, mode);
    SetBkColor(dc, background);
    DeleteObject(hatch);
}
