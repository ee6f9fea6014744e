/*
 * Paints a window's whole client area with a solid brush made and deleted within the call.
 */
#include "client_fill.h"

#include "win/gdi.h"
#include "win/user.h"

namespace camcapture {

void FillClientArea(HWND window, HDC dc, COLORREF colour) {
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

} // namespace camcapture
