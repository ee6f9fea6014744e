/*
 * Runs the frame dialog around the canvas, from its first placement to the end of the message
 * loop. Initialisation stores the image, the canvas and the first client size as window
 * properties, sizes the frame, then opens the tool panel and keeps a copy of the image. Later
 * sizing messages read the properties back to hold the proportions, guided by the edge that
 * WM_NCLBUTTONDOWN noted in the shared state. Closing restores the copy unless the result is 1,
 * and destruction clears the properties and the state's handles.
 */
#include "frame_window.h"

#include "canvas_window.h"
#include "dib_utils.h"
#include "frame_geometry.h"
#include "language.h"
#include "later_parts.h"
#include "panel_helpers.h"
#include "retouch_run.h"
#include "retouch_state.h"
#include "tool_panel.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

namespace retoucher {

namespace {

LONG_PTR prop(HWND frame, int id) {
    return static_cast<LONG_PTR>(GetProp(frame, MAKEINTATOM(id)));
}

HWND canvas_of(HWND frame) {
    return static_cast<HWND>(GetProp(frame, MAKEINTATOM(kPropCanvas)));
}

HGLOBAL image_of(HWND frame) {
    return static_cast<HGLOBAL>(GetProp(frame, MAKEINTATOM(kPropImage)));
}

SIZE outer_size(HWND frame) {
    RECT r;
    GetWindowRect(frame, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// A client rectangle starts at 0,0, so its right and bottom are its size: outer 648 by 507 with
// client 640 by 480 gives 8 by 27.
SIZE non_client_size(HWND frame) {
    RECT client;
    GetClientRect(frame, &client);
    const SIZE outer = outer_size(frame);
    return {outer.cx - client.right, outer.cy - client.bottom};
}

// Before init_frame has stored the client size the properties read as 0, which FrameRatio turns
// into 640:480.
Ratio ratio_of(HWND frame) {
    return FrameRatio(static_cast<LONG>(prop(frame, kPropClientWidth)),
                      static_cast<LONG>(prop(frame, kPropClientHeight)));
}

void stretch_canvas(HWND frame) {
    RECT client;
    GetClientRect(frame, &client);
    if (HWND canvas = canvas_of(frame)) MoveWindow(canvas, 0, 0, client.right, client.bottom, TRUE);
}

void open_panel(HWND frame, const RECT& panelRect) {
    RetouchState* s = CurrentState();
    HINSTANCE module = library().module;
    const std::string name = LanguageTemplateName(module, "DLGRTCH_CMD");
    HWND panel = CreateDialogParam(module, name.c_str(), frame, &ToolPanelDlgProc, 0);
    // Without a panel no copy of the image is made either, and on_close then has nothing to
    // restore.
    if (!panel) return;
    s->panelWnd = panel;
    SetWindowPos(panel, HWND(), panelRect.left, panelRect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(panel, SW_SHOWNOACTIVATE);
    // on_close puts this copy back into the image, and on_destroy frees it.
    s->keptOriginal = DibDuplicate(image_of(frame), TRUE);
}

BOOL init_frame(HWND frame, const FrameStart& start) {
    RetouchState* s = CurrentState();
    LONG width = 0, height = 0;
    WORD bits = 0;
    // The size is read before anything is stored, so a failure here leaves neither properties nor
    // state behind.
    if (!DibInfo(start.image, &width, &height, &bits)) return FALSE;
    s->frameWnd = frame;
    SetProp(frame, MAKEINTATOM(kPropCanvas), GetDlgItem(frame, kCanvasId));
    SetProp(frame, MAKEINTATOM(kPropImage), start.image);
    const SIZE client =
        FrameClientSize(start.imageRect, width, height, GetSystemMetrics(SM_CXFRAME),
                        GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYCAPTION));
    // The client size has to be stored before SetWindowPos below, which sends WM_WINDOWPOSCHANGING
    // while it runs; the ratio is computed from these properties there.
    SetProp(frame, MAKEINTATOM(kPropClientWidth), static_cast<LONG_PTR>(client.cx));
    SetProp(frame, MAKEINTATOM(kPropClientHeight), static_cast<LONG_PTR>(client.cy));
    // The adjusted rectangle gets a negative left and top, hence the subtractions below. With
    // borders of 4 and a caption of 19, 640 by 480 becomes -4, -23, 644, 484, an outer size of 648
    // by 507.
    RECT outer{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtr(frame, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtr(frame, GWL_EXSTYLE)));
    SetWindowPos(frame, HWND(), start.imageRect.left, start.imageRect.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    stretch_canvas(frame);
    // The mapping depends on the canvas's client size, so it follows the stretch.
    SetCanvasMapping(GetDlgItem(frame, kCanvasId));
    open_panel(frame, start.panelRect);
    return TRUE;
}

void on_sizing(HWND frame, RECT* proposed) {
    KeepRatioWhileSizing(*proposed, outer_size(frame), non_client_size(frame), ratio_of(frame),
                         CurrentState()->sizingFromTopOrBottom != 0);
}

void on_pos_changing(HWND frame, WINDOWPOS* pos) {
    // A plain move carries no new size, so there is nothing to correct.
    if (pos->flags & SWP_NOSIZE) return;
    KeepRatioOnPosChange(pos->cx, pos->cy, outer_size(frame), non_client_size(frame),
                         ratio_of(frame), CurrentState()->sizingFromTopOrBottom != 0,
                         {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

void on_erase(HWND frame, HDC dc) {
    // With an image the frame fills nothing itself: it passes the area, one pixel larger on each
    // side, to the canvas to repaint. The canvas lies at 0,0 of the client, so the coordinates
    // hold for both.
    if (image_of(frame)) {
        RECT box;
        GetClipBox(dc, &box);
        InflateRect(&box, 1, 1);
        if (HWND canvas = canvas_of(frame)) InvalidateRect(canvas, &box, FALSE);
        return;
    }
    RECT box;
    GetClipBox(dc, &box);
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void on_close(HWND frame) {
    // Any way of closing but Save gives the caller its image as it came, as
    // the panel's Close does: the caller shows the block either way.
    RetouchState* s = CurrentState();
    if (library().result != 1 && s && s->keptOriginal)
        DibCopyInto(image_of(frame), s->keptOriginal);
    // DestroyWindow runs on_destroy before it returns, and that frees the copy and removes the
    // image property, so the restore has to come first.
    DestroyWindow(frame);
}

void on_destroy(HWND frame) {
    RetouchState* s = CurrentState();
    if (s->keptOriginal) GlobalFree(s->keptOriginal);
    s->keptOriginal = HGLOBAL();
    if (s->panelWnd && IsWindow(s->panelWnd)) DestroyWindow(s->panelWnd);
    s->panelWnd = HWND();
    // Only the property goes; the image block itself is not freed here, as the caller goes on
    // using it.
    for (int id : {kPropClientWidth, kPropClientHeight, kPropImage, kPropCanvas})
        RemoveProp(frame, MAKEINTATOM(id));
    s->canvasWnd = HWND();
    if (s->libraryWnd) ToggleLibraryDialog(FALSE, frame);
    s->libraryWnd = HWND();
    PostQuitMessage(0);
}

// LineTo leaves out the end point, so a caller that wants the last pixel passes a coordinate one
// beyond it.
void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

void PaintFrameBorder(HWND frame) {
    const SIZE outer = outer_size(frame);
    const int w = outer.cx, h = outer.cy;
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int c = GetSystemMetrics(SM_CYCAPTION);
    // The window's own context starts at the outer top-left corner and includes the border, so the
    // coordinates below run from 0 to w and h.
    HDC dc = GetWindowDC(frame);
    if (!dc) return;
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    const RECT strips[] = {{0, 0, w, fy}, {0, h - fy, w, h}, {0, 0, fx, h}, {w - fx, 0, w, h}};
    for (const RECT& r : strips) FillRect(dc, &r, grey);
    DeleteObject(grey);
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, black);
    // Outline, then the outer bevel (light top-left) and the inner one (dark top-left).
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, w - 1, 0);
    LineTo(dc, w - 1, h - 1);
    LineTo(dc, 0, h - 1);
    LineTo(dc, 0, 0);
    SelectObject(dc, white);
    line(dc, 1, h - 2, 1, 1);
    line(dc, 1, 1, w - 1, 1);
    SelectObject(dc, dark);
    line(dc, w - 2, 1, w - 2, h - 2);
    line(dc, w - 2, h - 2, 0, h - 2);
    // The inner bevel runs on the border's innermost pixels: with w 648 and fx 4, il is column 3
    // and ir is column 644.
    const int il = fx - 1, it = fy - 1, ir = w - fx, ib = h - fy;
    line(dc, il, ib, il, it);
    line(dc, il, it, ir + 1, it);
    SelectObject(dc, white);
    line(dc, ir, it + 1, ir, ib);
    line(dc, ir, ib, il, ib);
    // The notches that mark the corner sizing zones.
    const int dy = c + fy, dx = c + fx;
    // A dark line with a white one beside it looks like a groove. With a caption of 19 and a
    // border of 4 the dark lines fall on rows 23 and h - 24.
    for (int y : {dy, h - 1 - dy}) {
        SelectObject(dc, dark);
        line(dc, 0, y, fx, y);
        line(dc, w - fx, y, w, y);
        SelectObject(dc, white);
        line(dc, 0, y + 1, fx, y + 1);
        line(dc, w - fx, y + 1, w, y + 1);
    }
    for (int x : {dx, w - 1 - dx}) {
        SelectObject(dc, dark);
        line(dc, x, 0, x, fy);
        line(dc, x, h - fy, x, h);
        SelectObject(dc, white);
        line(dc, x + 1, 0, x + 1, fy);
        line(dc, x + 1, h - fy, x + 1, h);
    }
    // The old pen goes back first, because a pen still selected into a context cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(black);
    DeleteObject(white);
    DeleteObject(dark);
    ReleaseDC(frame, dc);
}

INT_PTR CALLBACK RetouchFrameDlgProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!init_frame(frame, *reinterpret_cast<const FrameStart*>(lparam))) {
            if (RetouchState* s = CurrentState()) s->frameWnd = HWND();
        }
        return TRUE;
    case WM_NCLBUTTONDOWN:
        // Corners count as top or bottom, so height leads when they are dragged. The value stays
        // until the next press on the non-client area and also serves size changes made without a
        // drag.
        switch (wparam) {
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            CurrentState()->sizingFromTopOrBottom = 1;
            break;
        default:
            CurrentState()->sizingFromTopOrBottom = 0;
        }
        // FALSE passes the press on to the default handling, which starts the move or sizing.
        return FALSE;
    case WM_SIZING:
        on_sizing(frame, reinterpret_cast<RECT*>(lparam));
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        on_pos_changing(frame, reinterpret_cast<WINDOWPOS*>(lparam));
        return FALSE;
    case WM_SIZE:
        stretch_canvas(frame);
        if (HWND canvas = canvas_of(frame)) InvalidateRect(canvas, nullptr, TRUE);
        return FALSE;
    case WM_ERASEBKGND:
        on_erase(frame, HDC(static_cast<std::uint32_t>(wparam)));
        // A dialog procedure returns a message's result through DWLP_MSGRESULT; TRUE here says the
        // background is done.
        SetWindowLongPtr(frame, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_NCPAINT:
        // The default handling of WM_NCACTIVATE draws the caption in its active or inactive look.
        // It goes first so that the border is painted over it, and TRUE then keeps the default
        // WM_NCPAINT from covering both.
        SendMessage(frame, WM_NCACTIVATE, GetActiveWindow() == frame, 0);
        PaintFrameBorder(frame);
        return TRUE;
    case WM_PAINT:
        PaintFrameBorder(frame);
        // FALSE leaves the validation of the client area to the default handling.
        return FALSE;
    case WM_CLOSE:
        on_close(frame);
        return TRUE;
    case WM_DESTROY:
        on_destroy(frame);
        return TRUE;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // The system sends palette messages to top-level windows only, so the canvas gets them
        // from here.
        if (HWND canvas = canvas_of(frame)) SendMessage(canvas, message, wparam, lparam);
        return TRUE;
    }
    return FALSE;
}

} // namespace retoucher
