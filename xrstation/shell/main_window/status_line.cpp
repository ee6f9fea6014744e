/*
 * Runs the window class of the status line, which paints a textured, framed strip and, while the
 * last acquisition test has the sensor warning result, a centred warning. The warning comes from
 * the language library and not from the window's own text, so setting the text serves here as a
 * request to repaint. The font is kept as a window property from WM_SETFONT until WM_DESTROY, and
 * the line stretches itself whenever its position changes.
 */
#include "status_line.h"

#include "acquisition.h"
#include "dialog_items.h"
#include "frame_drawing.h"
#include "main_layout.h"
#include "message_boxes.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

constexpr char kFontProperty[] = "StatusLineFont";
constexpr int kWarningColour = 12; // red
constexpr int kWarningShadow = kMaroon;
constexpr int kStatusTexture = 101;

// The line reaches its parent's right and bottom client edges.
void stretch_to_parent(HWND line) {
    HWND parent = GetParent(line);
    if (!parent) return;
    RECT client, own;
    GetClientRect(parent, &client);
    GetWindowRect(line, &own);
    POINT origin{own.left, own.top};
    ScreenToClient(parent, &origin);
    const int width = client.right - origin.x, height = client.bottom - origin.y;
    // SetWindowPos sends WM_WINDOWPOSCHANGED, which leads back here. The comparison ends that
    // circle once the size fits. A line at (0, 570) in a client area of 800 by 600 becomes 800 by
    // 30.
    if (width != own.right - own.left || height != own.bottom - own.top)
        SetWindowPos(line, HWND(), 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void paint(HWND line) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(line, &ps);
    RECT frame;
    GetClientRect(line, &frame);
    InflateRect(&frame, -1, -1);
    DrawFrame3DPens(dc, &frame, kButtonHighlight, kButtonShadow);
    if (LastAcquisitionTest == kSensorWarningTest) {
        std::string text = LanguageString(IDS_SENSOR_STATUS, 255);
        HFONT font = GetProp(line, kFontProperty);
        // Without a font from WM_SETFONT the device context keeps its own, and there is then
        // nothing to put back below.
        HGDIOBJ old_font = font ? SelectObject(dc, font) : HGDIOBJ();
        const int old_mode = SetBkMode(dc, TRANSPARENT);
        DrawShadowText(dc, text.c_str(), static_cast<int>(text.size()), &frame,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE, kWarningColour, kWarningShadow);
        SetBkMode(dc, old_mode);
        if (old_font) SelectObject(dc, old_font);
    }
    EndPaint(line, &ps);
}

} // namespace

LRESULT CALLBACK StatusLineProc(HWND line, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_SETFONT:
        // Only the handle is stored. The font still belongs to the sender and is not deleted with
        // the line.
        SetProp(line, kFontProperty, HFONT(static_cast<std::uint32_t>(wp)));
        if (LOWORD(lp)) InvalidateRect(line, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(HFONT(GetProp(line, kFontProperty)).value);
    case WM_SETTEXT: {
        // The default handling stores the text first, so that it can still be read back from the
        // window.
        LRESULT stored = DefWindowProc(line, message, wp, lp);
        InvalidateRect(line, nullptr, TRUE);
        UpdateWindow(line);
        return stored;
    }
    case WM_WINDOWPOSCHANGED:
        // Until the layout has its reference size the line keeps the size it was given.
        if (MainLayout.reference.cx > 0) stretch_to_parent(line);
        break;
    case WM_ERASEBKGND:
        PaintDialogTexture(line, HDC(static_cast<std::uint32_t>(wp)), kStatusTexture);
        return 1;
    case WM_PAINT:
        paint(line);
        return 0;
    case WM_DESTROY:
        EndDialogTexture(line);
        // Window properties have to be removed before the window is gone.
        RemoveProp(line, kFontProperty);
        break;
    default:
        break;
    }
    return DefWindowProc(line, message, wp, lp);
}
