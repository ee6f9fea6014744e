/*
 * Keeps the capture dialog, its still image and its video window in proportion, and moves the
 * dialog by a dragged outline. The calculating functions work on plain numbers; the handlers
 * gather window sizes, the frame size held in window properties and the shared camera and library
 * state, call them and apply the answer. Sizing turns the frame size into an aspect and corrects
 * the proposed window size; layout then stretches the video so that its cropped margins fall
 * outside the client area. Scaling is in integers and truncates.
 */
#include "geometry.h"

#include <algorithm>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_dialog.h"
#include "library_state.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace camcapture {
namespace {

constexpr int kHostButtons[] = {106, 103, 104, 105};
constexpr int kGripCursor = 15001;
constexpr int kHostButtonsShown = 125;
constexpr int kMinimumClientHeight = 16;

SIZE window_size(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE non_client(HWND w) {
    RECT client;
    GetClientRect(w, &client);
    const SIZE size = window_size(w);
    return {size.cx - client.right, size.cy - client.bottom};
}

SIZE dialog_aspect(HWND dialog, bool position_handler) {
    const FrameFormat& f = frame_format();
    return aspect_size(get_prop(dialog, PropFrameWidth), get_prop(dialog, PropFrameHeight), settings().CamNum != 0,
                       library().StvCardMode, f.CropX, f.CropY, position_handler);
}

RECT item_rect(HWND dialog, int item) {
    RECT r{};
    HWND w = GetDlgItem(dialog, item);
    if (!w) return r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// DrawFocusRect inverts with XOR, so a second call with the same rectangle erases the frame; each
// drawing must be paired with one more before the rectangle changes.
void draw_drag_frame(const RECT& rect) {
    HDC dc = GetDC(nullptr);
    RECT r = rect;
    const int n = std::min(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    for (int i = 0; i < n; ++i) {
        DrawFocusRect(dc, &r);
        InflateRect(&r, -1, -1);
    }
    ReleaseDC(nullptr, dc);
}

}  // namespace

// An unknown size and 720 x 480 both become 768 x 576. With `stv` that height drops to 480, and
// the position handler adds a fifth back, 480 + 96 = 576. The floor of 1 keeps callers from
// dividing by zero.
SIZE aspect_size(int frame_width, int frame_height, bool digital_camera, bool stv, int crop_x, int crop_y,
                 bool position_handler) {
    int w = frame_width, h = frame_height;
    if (w == 0 || h == 0 || (w == 720 && h == 480)) w = 768, h = 576;
    if (digital_camera) {
        w -= crop_x;
        h -= crop_y;
    } else if (stv) {
        h -= 96;
        if (position_handler) h += h / 5;
    }
    return {std::max(w, 1), std::max(h, 1)};
}

// The side that differs from the current window drives the other; when both differ, `by_height`
// picks the driver. The borders `nc` are taken off before scaling: with aspect 768:576, borders 8
// x 34 and a width pulled to 808, the height becomes 576 * 800 / 768 + 34 = 634. Left and top stay
// put.
RECT keep_capture_aspect(RECT r, SIZE window, SIZE nc, SIZE a, bool by_height) {
    const int W = r.right - r.left, H = r.bottom - r.top;
    const auto width_for = [&] { r.right = r.left + a.cx * (H - nc.cy) / a.cy + nc.cx; };
    const auto height_for = [&] { r.bottom = r.top + a.cy * (W - nc.cx) / a.cx + nc.cy; };
    if (by_height) {
        if (H != window.cy) width_for();
        else if (W != window.cx) height_for();
    } else {
        if (W != window.cx) height_for();
        else if (H != window.cy) width_for();
    }
    return r;
}

SIZE keep_aspect_on_pos_changing(SIZE p, SIZE window, SIZE nc, SIZE a, bool by_height, bool stv, int screen_height) {
    int cx = p.cx, cy = p.cy;
    const auto width_for = [&] { cx = a.cx * (cy - nc.cy) / a.cy + nc.cx; };
    const auto height_for = [&] { cy = a.cy * (cx - nc.cx) / a.cx + nc.cy; };
    if (by_height) {
        if (cy != window.cy) width_for();
        else if (cx != window.cx) height_for();
    } else {
        if (cx != window.cx) height_for();
        else if (cy != window.cy) width_for();
    }
    // With `stv` the client area is held to 768 x 576; otherwise the whole window, borders
    // included, is held to the screen height. Each cap recomputes the other side.
    if (stv) {
        if (cx > nc.cx + 768) {
            cx = nc.cx + 768;
            height_for();
        }
        if (cy > nc.cy + 576) {
            cy = nc.cy + 576;
            width_for();
        }
    } else if (cy > screen_height) {
        cy = screen_height;
        width_for();
    }
    // Checked last so that it overrides the caps: at 768:576 a client height of 16 gives a client
    // width of 16 * 768 / 576 = 21.
    if (cy - nc.cy < kMinimumClientHeight) {
        cy = nc.cy + kMinimumClientHeight;
        cx = kMinimumClientHeight * a.cx / a.cy + nc.cx;
    }
    return {cx, cy};
}

// For a 768 x 576 frame, crop 8 x 4 and a client area of 760 x 572, a digital camera gets (-4, -4,
// 764, 572): the cropped columns are split between left and right, the rows all go above the top.
// With `stv` the picture is a fifth taller than the client area and hangs over the bottom. With
// neither mode it fills the client area exactly.
RECT video_placement(int frame_width, int frame_height, int cw, int ch, bool digital_camera, bool stv, int crop_x,
                     int crop_y) {
    int w = frame_width, h = frame_height;
    if (w == 0 || h == 0) w = 768, h = 576;
    int x0 = 0, y0 = 0, mx = 0, my = 0;
    if (digital_camera) {
        mx = crop_x;
        my = crop_y;
        w = std::max(w - mx, 1);
        h = std::max(h - my, 1);
        x0 = -(crop_x / 2 * cw) / w;
        y0 = -(crop_y * ch) / h;
    } else if (stv) {
        my = h / 5;
    }
    return {x0, y0, x0 + cw * (w + mx) / w, y0 + (h + my) * ch / h};
}

BOOL MoveItem(HWND dialog, int item, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    return SetWindowPos(GetDlgItem(dialog, item), insert_after, x, y, width, height, flags);
}

void LayoutCaptureWindow(HWND dialog) {
    HWND still = still_child(dialog);
    if (!still) return;
    LibraryState& lib = library();
    if (!get_prop(dialog, PropLive)) {
        LayoutHostButtons(dialog);
        RepaintChildren(dialog);
    }
    RECT client;
    GetClientRect(dialog, &client);
    SetWindowPos(still, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!lib.VideoWindow || !IsWindow(lib.VideoWindow)) return;
    FrameFormat& f = frame_format();
    // Written to the shared frame format, so the aspect used for later resizing sees the same
    // crop.
    if (dispatch().CameraModelFlag) f.CropX = 8, f.CropY = 4;
    const RECT r = video_placement(get_prop(dialog, PropFrameWidth), get_prop(dialog, PropFrameHeight), client.right,
                                   client.bottom, settings().CamNum != 0, lib.StvCardMode, f.CropX, f.CropY);
    SetWindowPos(lib.VideoWindow, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void RepaintChildren(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id == kStillChildId || id == kCaptureWindowId) continue;
        InvalidateRect(child, nullptr, FALSE);
        UpdateWindow(child);
    }
}

void LayoutHostButtons(HWND dialog) {
    if (!GetDlgItem(dialog, 105)) return;
    constexpr UINT kMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    RECT client;
    GetClientRect(dialog, &client);
    const RECT r105 = item_rect(dialog, 105), r104 = item_rect(dialog, 104);
    // With a client width of 400, button 105 50 wide and 104 starting at 120, xr is 350 and 104
    // becomes 350 - 120 - 1 = 229 wide. If 106 and 103 are 60 wide each, the loop below then puts
    // 105 at 349.
    const int xr = client.right - (r105.right - r105.left);
    const int h4 = r104.bottom - r104.top, x4 = r104.left;
    MoveItem(dialog, 106, nullptr, 0, 0, 0, 0, kMove);
    MoveItem(dialog, 104, nullptr, 0, 0, xr - x4 - 1, h4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveItem(dialog, 105, nullptr, xr, 0, 0, 0, kMove);
    int previous = 106;
    for (int id : {103, 104, 105}) {
        // Read afresh on each pass, because the left neighbour has just been moved.
        const RECT before = item_rect(dialog, previous), own = item_rect(dialog, id);
        MoveItem(dialog, id, nullptr, before.right, own.top, 0, 0, kMove);
        previous = id;
    }
    for (int id : kHostButtons) MoveItem(dialog, id, nullptr, item_rect(dialog, id).left, 0, 0, 0, kMove);
}

void UpdateHostButtons(HWND dialog, bool live) {
    HWND panel = host_panel(dialog);
    if (!panel || !IsWindow(panel)) return;
    const bool hide = live || IsDlgButtonChecked(panel, kHostButtonsShown) != BST_CHECKED;
    // Shown buttons lie over the still child (which takes no mouse input),
    // so that the frozen image does not cover them.
    for (int id : kHostButtons)
        if (HWND button = GetDlgItem(dialog, id))
            SetWindowPos(button, hide ? nullptr : HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (hide ? SWP_NOZORDER | SWP_HIDEWINDOW : SWP_SHOWWINDOW));
}

void KeepCaptureAspect(HWND dialog, RECT* rect) {
    if (!rect) return;
    *rect = keep_capture_aspect(*rect, window_size(dialog), non_client(dialog), dialog_aspect(dialog, false),
                                library().SizingByHeight);
}

void KeepAspectOnPosChanging(HWND dialog, WINDOWPOS* position) {
    // A pure move carries no size to correct, so it is left alone.
    if (!position || (position->flags & SWP_NOSIZE)) return;
    const SIZE s = keep_aspect_on_pos_changing({position->cx, position->cy}, window_size(dialog), non_client(dialog),
                                               dialog_aspect(dialog, true), library().SizingByHeight,
                                               library().StvCardMode, GetSystemMetrics(SM_CYSCREEN));
    position->cx = s.cx;
    position->cy = s.cy;
}

void SetGripCursor() { SetCursor(LoadCursor(library().module, MAKEINTRESOURCE(kGripCursor))); }

// The window stays put while an outline follows the mouse, and moves on release. Grabbing a window
// at (100, 80) by the point (130, 95) stores the offset (30, 15), so a cursor at (230, 195) puts
// the corner at (200, 180).
void DragCaptureWindow(HWND dialog, UINT message, POINT point) {
    LibraryState& lib = library();
    switch (message) {
    case WM_LBUTTONDOWN:
        SetCapture(dialog);
        GetWindowRect(dialog, &lib.DragRect);
        ClientToScreen(dialog, &point);
        lib.DragOffset = {point.x - lib.DragRect.left, point.y - lib.DragRect.top};
        draw_drag_frame(lib.DragRect);
        SetGripCursor();
        break;
    case WM_MOUSEMOVE: {
        if (GetCapture() != dialog) break;
        draw_drag_frame(lib.DragRect);
        ClientToScreen(dialog, &point);
        const int width = lib.DragRect.right - lib.DragRect.left, height = lib.DragRect.bottom - lib.DragRect.top;
        const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
        // Each axis follows only while the cursor is inside the screen; at x = 0 the left edge
        // keeps its last value.
        if (point.x > 0 && point.x < screen_w) lib.DragRect.left = point.x - lib.DragOffset.x;
        if (point.y > 0 && point.y < screen_h) lib.DragRect.top = point.y - lib.DragOffset.y;
        lib.DragRect.right = lib.DragRect.left + width;
        lib.DragRect.bottom = lib.DragRect.top + height;
        draw_drag_frame(lib.DragRect);
        break;
    }
    case WM_LBUTTONUP:
        if (GetCapture() != dialog) break;
        // Erases the last outline before the window moves, or its remains would stay on the
        // screen.
        draw_drag_frame(lib.DragRect);
        ReleaseCapture();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        SetWindowPos(dialog, nullptr, lib.DragRect.left, lib.DragRect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
}

}  // namespace camcapture
