// The pane class's procedure: its messages handed to small handlers.
#include "image_pane.h"
#include "unreadable_image.h"

#include <vector>

#include "annotation_state.h"
#include "app_palette.h"
#include "frame_drawing.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/keyboard_state.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Clears the four shared thumbnail slots and starts again at slot 0. It runs for each pane created
// and only forgets the handles; it frees no memory.
void on_create() {
    if (!Context) return;
    for (int i = 0; i < 4; ++i) Context->lastImageThumbs[i] = HGLOBAL();
    Context->lastImageSlot = 0;
}

// The last argument carries the address of on_destroy's vector. Returning TRUE keeps the
// enumeration going to the next property.
BOOL CALLBACK collect_prop(HWND, LPSTR name, HANDLE, ULONG_PTR names) {
    reinterpret_cast<std::vector<LPSTR>*>(names)->push_back(name);
    return TRUE;
}

void on_destroy(HWND pane) {
    ClearMeasurementsIfMeasuring(pane);
    LoupeOff(pane);
    // Zeros and 100 are the neutral adjustments PaintPaneContent also starts from, so the display
    // no longer carries the closed pane's settings.
    if (HWND active = GetActivePane()) UpdateDisplayLut(active, 0, 0, 0, 100);
    std::vector<LPSTR> names;
    EnumPropsEx(pane, collect_prop, reinterpret_cast<LPARAM>(&names));
    // RemoveProp only detaches a handle from the window. The handles it returns are dropped here,
    // so no image block is freed by this loop.
    for (LPSTR name : names) RemoveProp(pane, name);
}

// Returns 1 in both cases, which tells Windows that the background is done. A pane with a record
// is normally left alone to avoid flicker before the painting; otherwise the gradient, the frame
// and the active mark are drawn.
LRESULT on_erase(HWND pane, HDC dc) {
    HGLOBAL list;
    int index;
    // The painting covers the pane, except around a small image in its frame.
    int width, height;
    // When the image size can't be read, the image does not count as small, so the erase is still
    // skipped.
    if (GetPaneRecord(pane, &list, &index) &&
        !(GetPaneImageSize(pane, &width, &height) && IsSmallImageInFrame(width)))
        return 1;
    RECT client;
    GetClientRect(pane, &client);
    fill_rect_Vgradient(dc, &client, RGB(220, 220, 220), RGB(180, 180, 180));
    const RECT frame{0, 0, client.right - 1, client.bottom - 1};
    DrawFrame3DPens(dc, &frame, kWhite, kGrey);
    // The active pane gets a second outline one pixel inside the frame.
    if (GetPaneProp(pane, pane_props::kActive)) {
        HGDIOBJ old = SelectSharedPen(dc, 10);
        DrawRectOutline(dc, 1, 1, client.right - 1, client.bottom - 1);
        SelectObject(dc, old);
    }
    return 1;
}

void on_paint(HWND pane) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(pane, &ps);
    PaintPaneContent(pane, dc, false);
    // Drawn after the image so that the line lies on top of it, and only in the active pane.
    if (IsBoneDensityOpen() && pane == GetActivePane()) DrawDensityLine(pane);
    EndPaint(pane, &ps);
}

HCURSOR library_cursor(LPCSTR name) {
    return Modules.bitmaps ? LoadCursor(Modules.bitmaps, name) : HCURSOR();
}

// Sets the cursor when the library has it; a missing one leaves the current.
void set_library_cursor(LPCSTR name) {
    if (HCURSOR c = library_cursor(name)) SetCursor(c);
}

bool left_button_down() {
    // The high bit says the button is down; the low bit is only a toggle state and is masked out.
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

// The order of the tests is the priority of the tools: zoom rectangle, measuring, annotation,
// loupe, then slice handles. True means the cursor is settled; false lets DefWindowProc choose
// one.
bool on_set_cursor(HWND pane, WPARAM wParam, LPARAM lParam) {
    // A parent also receives this message for its child windows; those are left to the default
    // handling.
    if (HWND(static_cast<std::uint32_t>(wParam)) != pane) return false;
    const bool client = LOWORD(lParam) == HTCLIENT;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(pane, &p);
    RECT zoom;
    if (GetZoomRect(pane, &zoom, 1) && PtInRect(&zoom, p)) {
        SetDragCursor();
        return true;
    }
    if (IsMeasureMode(pane) && client) {
        set_library_cursor(MAKEINTRESOURCE(pane_resources::kMeasureCursor));
        return true;
    }
    // With the implant window open, the pane answers for every position, the frame included.
    // Otherwise only the client area is taken, and the frame falls through to the later tests.
    if (AnnotationMode) {
        if (IsImplantWindowOpen()) {
            if (!HitTestImplant(pane, p.x, p.y)) SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
            return true;
        }
        if (client) {
            // The current tool's cursor; the finger until a tool has one.
            if (!AnnotationTools.cursor) AnnotationTools.cursor = library_cursor(pane_resources::kFingerCursor);
            if (AnnotationTools.cursor) SetCursor(AnnotationTools.cursor);
            return true;
        }
    }
    // While the mouse is tracked the cursor is hidden by setting a null one; the loupe cursor
    // shows only between drags.
    if (IsLoupeOn() && client) {
        if (Context && Context->mouseTracking)
            SetCursor(HCURSOR());
        else
            set_library_cursor(MAKEINTRESOURCE(pane_resources::kLoupeCursor));
        return true;
    }
    if (HasImplantSlices(pane) && !left_button_down()) {
        RECT handles[2];
        SliceHandleRects(pane, &handles[0], &handles[1]);
        for (const RECT& h : handles) {
            if (!PtInRect(&h, p)) continue;
            set_library_cursor(MAKEINTRESOURCE(pane_resources::kSliceCursor));
            return true;
        }
    }
    return false;
}

// Switched off and on again so that the rectangle is set up afresh for the pane's new place and
// size.
void on_position_changed(HWND pane) {
    if (!IsZoomRectOn(pane)) return;
    StopZoomRect(pane);
    StartZoomRect(pane);
}

// The new position for a scroll code, inside 0..span.
int scrolled_position(int code, int position, int track, int span) {
    // A page is a quarter of the span: with span 200 and position 180, page down gives min(230,
    // 200) = 200. A span below 4 makes the page 0, so paging then moves nothing.
    const int page = span / 4;
    switch (code) {
    case SB_LINEUP:
        return std::max(position - 1, 0);
    case SB_LINEDOWN:
        return std::min(position + 1, span);
    case SB_PAGEUP:
        return std::max(position - page, 0);
    case SB_PAGEDOWN:
        return std::min(position + page, span);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return span;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return track;
    // The end of scrolling keeps the position, so on_scroll gets a delta of 0 and moves no pixels.
    default: // SB_ENDSCROLL
        return position;
    }
}

// Without the zoom rectangle, the pixels on screen are shifted and only the uncovered strip is
// repainted. With it, just the scroll bar moves until the scrolling ends; then the image rectangle
// follows.
void on_scroll(HWND pane, int bar, WPARAM wParam) {
    const int code = LOWORD(wParam);
    const int old = GetScrollPos(pane, bar);
    const int position =
        scrolled_position(code, old, static_cast<short>(HIWORD(wParam)), GetScrollSpan(pane, bar));
    if (!IsZoomRectOn(pane)) {
        SetScrollPos(pane, bar, position, TRUE);
        RECT clip;
        GetClientRect(pane, &clip);
        InflateRect(&clip, -2, -2); // the frame stays
        // Going from 40 to 55 gives -15: the picture moves left or up by 15 pixels as the position
        // grows.
        const int delta = old - position;
        ScrollWindowEx(pane, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, &clip,
                       HRGN(), nullptr, SW_INVALIDATE);
        // Paints the uncovered strip at once, so the next scroll step shifts finished pixels.
        UpdateWindow(pane);
    } else {
        SetScrollPos(pane, bar, position, TRUE);
        if (code == SB_ENDSCROLL) {
            RECT window, image;
            GetZoomRect(pane, &window, 1);
            GetZoomRect(pane, &image, 0);
            // The scroll position plus the rectangle's place in the pane gives its place in the
            // image: 100 + 30 = 130. If the image rectangle starts at 110 it is shifted by 20, and
            // its size stays the same.
            const int left = GetScrollPos(pane, SB_HORZ) + window.left;
            const int top = GetScrollPos(pane, SB_VERT) + window.top;
            OffsetRect(&image, left - image.left, top - image.top);
            SetZoomRect(pane, &image, 0);
            InvalidateRect(pane, nullptr, TRUE);
        }
    }
    RefreshZoomPreview();
}

bool tracking() {
    return Context && Context->mouseTracking;
}

// Starts a drag like the left button, but only while measuring or with the zoom rectangle on. A
// second right press during tracking ends the drag as a right release would.
void on_right_down(HWND pane, WPARAM wParam, LPARAM lParam) {
    if (!IsMeasureMode(pane) && !IsZoomRectOn(pane)) return;
    if (tracking())
        PaneMouseUp(pane, 1, lParam);
    else
        PaneMouseDown(pane, wParam, lParam);
}

} // namespace

// Handled messages return their own result; those that break out of the switch also reach
// DefWindowProc.
LRESULT ImagePaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        on_create();
        break;
    case WM_DESTROY:
        on_destroy(pane);
        break;
    case WM_ERASEBKGND:
        return on_erase(pane, HDC(static_cast<std::uint32_t>(wParam)));
    case WM_PAINT:
        on_paint(pane);
        return 0;
    case WM_SETCURSOR:
        if (on_set_cursor(pane, wParam, lParam)) return TRUE;
        break;
    // This must go on to DefWindowProc, which turns it into WM_SIZE and WM_MOVE.
    case WM_WINDOWPOSCHANGED:
        on_position_changed(pane);
        break;
    case WM_HSCROLL:
        on_scroll(pane, SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        on_scroll(pane, SB_VERT, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        PaneMouseDown(pane, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        on_right_down(pane, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (IsMeasureMode(pane) || IsBoneDensityOpen() || tracking())
            PaneMouseMove(pane, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        PaneMouseUp(pane, 0, lParam);
        RefreshZoomPreview();
        return 0;
    case WM_RBUTTONUP:
        // Outside measure mode a right release does not end tracking here; the next right press or
        // a left release does.
        if (IsMeasureMode(pane) && tracking()) {
            PaneMouseUp(pane, 1, lParam);
            RefreshZoomPreview();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // On a pane with implant slices, two quick presses that step an offset must not open the
        // full-screen view.
        if (!HasImplantSlices(pane)) ShowFullScreen(pane);
        return 0;
    default:
        break;
    }
    return DefWindowProc(pane, message, wParam, lParam);
}

// The freshly acquired image has priority over the pane's own. Local processing then replaces
// either with the pane's unfiltered copy, if there is one, and draws it with neutral adjustments.
void PaintPaneContent(HWND pane, HDC dc, bool unzoomed) {
    HGLOBAL list;
    int index;
    const bool has_record = GetPaneRecord(pane, &list, &index);
    HGLOBAL dib = Context ? Context->acquiredDib : HGLOBAL();
    if (!dib) dib = GetPaneDib(pane);
    const bool local = IsLocalProcessingOn();
    if (local) {
        if (HGLOBAL unfiltered = GetPaneUnfilteredDib(pane)) dib = unfiltered;
    }
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    if (has_record && !local)
        GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    // With neither an image nor a record nothing is drawn, and the gradient from on_erase stays
    // visible.
    if (dib)
        PaintImagePane(pane, dc, dib, contrast, brightness, flags, gamma, unzoomed);
    else if (has_record)
        PaintUnreadableImage(pane, dc);
}
