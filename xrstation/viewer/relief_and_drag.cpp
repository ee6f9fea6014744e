// The relief view's popup and the drag of a record's thumbnail.
#include <algorithm>

#include "control_library_calls.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "pane_props.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer_window.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// DragImageThumbnail passes one of these two bands to CreateBitmapFromDib, picked by the pane's
// kColourStill property.
constexpr int kStaticGreyBand = 3;
constexpr int kIndexBand = 2;

// The dialog font's average character width and height.
SIZE dialog_font_cell(HWND window) {
    // These values stay when GetTextMetrics fails, so the size limits worked out from the cell are
    // still usable.
    SIZE cell{8, 16};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, SharedFontHandle(kDialogFont));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) cell = {tm.tmAveCharWidth, tm.tmHeight};
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return cell;
}

} // namespace

// The popup takes the full screen width at a 4:3 ratio and is centred vertically. On a 1920 x 1080
// screen the height is 1440 and the top -180, so equal strips fall off above and below.
HWND ShowReliefView(HWND owner) {
    if (!Context) return HWND();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = width * 480 / 640;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND relief = CreateWindowEx(WS_EX_TOPMOST, Context->reliefClass, "", WS_POPUP | WS_BORDER, 0,
                                 top, width, height, owner, HMENU(), Modules.program, nullptr);
    Context->reliefWindow = relief;
    if (relief) ShowWindow(relief, SW_SHOW);
    return relief;
}

int DragImageThumbnail(HWND pane, HGLOBAL list, int index, RECT* rect, int hotX, int hotY) {
    HGLOBAL thumbnail = GetRecordThumbnail(list, index);
    if (!thumbnail || !rect) return 0;
    const long tw = GetDibWidth(thumbnail);
    const long th = GetDibHeight(thumbnail);
    if (tw <= 0 || th <= 0) return 0;
    const SIZE cell = dialog_font_cell(pane);
    // With the fallback cell of 8 x 16 the limits are 132 x 120. A 300 x 200 thumbnail is first
    // cut to 132 wide, which gives a height of 88, and then already fits the second test. Smaller
    // thumbnails are not enlarged.
    const long room_w = 6 * cell.cx + 84;
    const long room_h = cell.cy + 104;
    long w = tw, h = th;
    if (w > room_w) {
        w = room_w;
        h = th * w / tw;
    }
    if (h > room_h) {
        h = room_h;
        w = tw * h / th;
    }
    // Integer division can bring the short side of a very long, thin thumbnail down to 0, and a
    // bitmap needs at least one pixel each way.
    w = std::max(1L, w);
    h = std::max(1L, h);
    const int band = GetPaneProp(pane, pane_props::kColourStill) ? kIndexBand : kStaticGreyBand;
    HDC dc = GetDC(pane);
    HBITMAP bitmap = CreateBitmapFromDib(dc, band, thumbnail, 0, 0, tw, th, w, h);
    ReleaseDC(pane, dc);
    if (!bitmap) return 0;
    // The caller's rectangle keeps its corner but takes the scaled size, so afterwards it may be
    // smaller than the thumbnail itself.
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    HCURSOR previous = SetDragCursor();
    SetCapture(pane);
    POINT position{rect->left, rect->top};
    const int result = DragBitmapOverWindow(pane, bitmap, &position, hotX, hotY);
    // The rectangle ends where the image was dropped.
    OffsetRect(rect, position.x - rect->left, position.y - rect->top);
    ReleaseCapture();
    SetCursor(previous);
    DeleteObject(bitmap);
    return result;
}
