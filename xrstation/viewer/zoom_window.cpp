/*
 * Shows a magnified view of the active pane's image in a dialog that acts as a lens: the region
 * shown is the one lying under the dialog's preview. A grip window hangs below the dialog, and
 * moving either one moves the other. Each repaint works out the region afresh from the window's
 * position and the factor bar, paints bands where it passes the image's edge, and draws the
 * enlarged pixels. Opening saves the record's adjustments, and destruction gives them back and
 * releases the grip and the kept enlargement. Context->zoomWindow tells the rest of the program
 * which window is open.
 */
#include "zoom_window.h"

#include <algorithm>
#include <string>

#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "locked_image.h"
#include "message_boxes.h"
#include "pane_geometry.h"
#include "plain_drawing.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_info.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer_window.h"
#include "app_palette.h"
#include "command_bar.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zoom_enlargement.h"

namespace {

constexpr char kGripClass[] = "Manche";
constexpr int kTemplate = 0x309;
constexpr int kLocalProcessingString = 31060;
constexpr int kLockAspectString = 31061;
constexpr int kFilterCommand = 309;
constexpr COLORREF kLightGrey = 0xDCDCDC;
constexpr COLORREF kMidGrey = 0xB4B4B4;
// Must equal the constant of the same name in zoom_enlargement.cpp, so that a region takes the
// bicubic route in both places or in neither.
constexpr int kResizeAbove = 4;

// The adjustments in force when the window opened, and the record they
// belong to: they go back to that record only.
struct SavedAdjustments {
    HGLOBAL list{};
    int index = -1;
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    // Stays false when there was no active record or its adjustments could not be read; nothing is
    // then given back.
    bool saved = false;
};
SavedAdjustments g_saved;

void FillRectColour(HDC dc, const RECT& rect, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}
// Whether the last press on the window's border took a top or bottom edge or a corner; handed to
// KeepAspectOnSizing with the ratio.
bool g_height_first = false;
// Set while the opening places the window: its size follows the pane, not
// the aspect lock.
bool g_placing = false;
// The point of the grip that was pressed, in its client coordinates; it stays under the cursor
// during the drag.
POINT g_grab{};

// The handle in Context may outlive its window, so it is checked on each use; callers get a null
// handle when no zoom window exists.
HWND zoom_window() {
    if (!Context) return HWND();
    const HWND w = Context->zoomWindow;
    return w && IsWindow(w) ? w : HWND();
}

// The unit of the grip's size: it is two thirds of an icon wide, so a third of an icon is the
// distance from its left edge to its centre.
int icon_width() {
    return GetSystemMetrics(SM_CXICON);
}

RECT window_rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Without a factor bar the factor is 2, the same as the bar's starting position; the result stays
// within 1 to 4, so it can be divided by.
int trackbar_factor(HWND zoom) {
    const HWND bar = GetDlgItem(zoom, zoom_items::kFactorBar);
    const int f = bar ? static_cast<int>(SendMessage(bar, TBM_GETPOS, 0, 0)) : 2;
    return std::clamp(f, 1, 4);
}

// SendMessage returns after the palette has handled the command, so callers can change the saved
// flags right afterwards.
void send_to_palette(int command) {
    const HWND palette = Context->paletteWindow;
    if (palette && IsWindow(palette)) SendMessage(palette, WM_COMMAND, command, 0);
}

// The display band the active pane draws in (see PaintImagePane).
int pane_band(HWND pane, int flags) {
    if (GetPaneProp(pane, pane_props::kActive)) return 0;
    return (flags & 0x01) ? 1 : 3;
}

// The region under the zoom window's preview in the active pane's image.
bool region_under_preview(HWND zoom, HWND pane, HGLOBAL dib, ZoomRegion* region) {
    const HWND preview = GetDlgItem(zoom, zoom_items::kPreview);
    if (!preview) return false;
    LONG iw = 0, ih = 0;
    WORD bits = 0;
    if (!GetDibSize(dib, &iw, &ih, &bits) || iw <= 0 || ih <= 0) return false;
    RECT client{};
    GetClientRect(preview, &client);
    // The centre of the preview goes from preview to screen to pane to image coordinates. This is
    // what makes the view follow the window: moving it moves the point the region is centred on.
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(preview, &centre);
    ScreenToClient(pane, &centre);
    WindowToImagePoint(pane, iw, ih, &centre);
    *region = ComputeZoomRegion(trackbar_factor(zoom), client.right, client.bottom, centre.x,
                                centre.y, iw, ih);
    return true;
}

// The clipped region at the destination size: cropped at its own size
// and enlarged bicubically when it is smaller and above 4 pixels both
// ways, else cropped and scaled in one step.
HGLOBAL magnified(HGLOBAL dib, const ZoomRegion& r) {
    if (r.width <= 0 || r.height <= 0) return HGLOBAL();
    if (r.width < r.destWidth && r.height < r.destHeight && r.width > kResizeAbove &&
        r.height > kResizeAbove) {
        // The region is cut out first, so the enlargement cannot blend in pixels from beyond its
        // edges. The crop is only an intermediate and is freed whether or not the resize
        // succeeded.
        const HGLOBAL crop =
            CropScaleDib(dib, r.left, r.bottomRow, r.width, r.height, r.width, r.height);
        if (!crop) return HGLOBAL();
        const HGLOBAL enlarged = ResizeDib(crop, r.destWidth, r.destHeight);
        GlobalFree(crop);
        return enlarged;
    }
    return CropScaleDib(dib, r.left, r.bottomRow, r.width, r.height, r.destWidth, r.destHeight);
}

// Fills the parts of the preview the image does not reach. The top and bottom bands span the full
// width; the side bands are limited to the image's rows, so the bands do not overlap.
void paint_bands(HDC dc, const RECT& preview, const ZoomRegion& r) {
    const int f = r.factor;
    const int image_top = r.offsetY, image_bottom = r.offsetY + r.destHeight;
    if (r.bandTop > 0) {
        const RECT band{0, 0, preview.right, std::min<int>(preview.bottom, r.bandTop * f)};
        FillRectColour(dc, band, kLightGrey);
    }
    // The second test also catches the remainder of the division by the factor: a preview 401
    // pixels high at factor 2 shows 200 rows, which is 400 pixels, and leaves one line to fill.
    if (r.bandBottom > 0 || image_bottom < preview.bottom) {
        const RECT band{0, std::max(0, image_bottom), preview.right, preview.bottom};
        if (band.bottom > band.top) FillRectColour(dc, band, kMidGrey);
    }
    const int top = std::max(0, image_top), bottom = std::min<int>(preview.bottom, image_bottom);
    // The region lies wholly above or below the image, so there are no image rows for side bands
    // to stand beside.
    if (bottom <= top) return;
    if (r.bandLeft > 0) {
        const RECT band{0, top, std::min<int>(preview.right, r.offsetX), bottom};
        fill_rect_Vgradient(dc, &band, kLightGrey, kMidGrey);
    }
    if (r.offsetX + r.destWidth < preview.right) {
        const RECT band{std::max(0, r.offsetX + r.destWidth), top, preview.right, bottom};
        fill_rect_Vgradient(dc, &band, kLightGrey, kMidGrey);
    }
}

// Draws straight into the preview control through its own DC, outside BeginPaint. It has to cover
// the whole area inside the frame, since the dialog's background erase leaves the preview out.
void paint_preview(HWND zoom) {
    const HWND preview = GetDlgItem(zoom, zoom_items::kPreview);
    if (!preview) return;
    RECT client{};
    GetClientRect(preview, &client);
    const HDC dc = GetDC(preview);
    if (!dc) return;
    // The static's black frame is its own: it draws it whenever it is
    // repainted, and a repaint of the preview alone leaves it in place.
    IntersectClipRect(dc, 1, 1, client.right - 1, client.bottom - 1);
    const HWND pane = GetActivePane();
    HGLOBAL list{};
    int index = 0;
    const HGLOBAL dib = pane ? GetPaneDib(pane) : HGLOBAL();
    ZoomRegion r;
    // With no image, no record or no region, the gradient fills the preview so that no earlier
    // picture remains.
    if (!dib || !GetPaneRecord(pane, &list, &index) || !region_under_preview(zoom, pane, dib, &r)) {
        fill_rect_Vgradient(dc, &client, kLightGrey, kMidGrey);
        ReleaseDC(preview, dc);
        return;
    }
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    paint_bands(dc, client, r);
    // Gamma left out; equalisation over the magnified region only when
    // box 102 asks for it.
    int drawn_flags = flags & ~kEqualiseFlag;
    if (IsDlgButtonChecked(zoom, zoom_items::kEqualise) == BST_CHECKED) drawn_flags |= kEqualiseFlag;
    // The kept block when the region is enlarged bicubically, else one of
    // its own.
    const HGLOBAL kept = EnlargeIntoKeptBlock(dib, r);
    if (const HGLOBAL block = kept ? kept : magnified(dib, r)) {
        DrawImageDib(dc, pane_band(pane, flags), contrast, brightness, drawn_flags, 100, block, 0, 0,
                     r.destWidth, r.destHeight, r.offsetX, r.offsetY, r.destWidth, r.destHeight);
        // Only a block made by magnified is freed here; the kept one is reused by the next repaint
        // and belongs to zoom_enlargement.cpp.
        if (block != kept) GlobalFree(block);
    }
    ReleaseDC(preview, dc);
}

// Centres the grip on the dialog's bottom edge. GripProc applies the reverse formula under
// WM_MOVE, so both have to change together.
void move_handle_under(HWND zoom) {
    const HWND handle = HWND(GetPaneProp(zoom, zoom_items::kHandleProperty));
    if (!handle || !IsWindow(handle)) return;
    const RECT w = window_rect(zoom);
    SetWindowPos(handle, HWND(), (w.left + w.right) / 2 - icon_width() / 3, w.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
}

// Compares rectangles only: a window hidden behind another still counts as under the cursor.
bool under_cursor(HWND window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const RECT r = window_rect(window);
    return PtInRect(&r, cursor) != 0;
}

// A check box like item 102, placed right under `below`, with the caption
// "BB:<key>^" and a language string.
HWND add_box(HWND zoom, int id, HWND below, const char* key, int string_id, const char* fallback) {
    // Item 102 serves as the model for class, styles and size, so the added box looks and behaves
    // like the one from the template.
    const HWND model = GetDlgItem(zoom, zoom_items::kEqualise);
    if (!model || !below) return HWND();
    char class_name[64]{};
    GetClassName(model, class_name, sizeof class_name);
    RECT m = window_rect(model), b = window_rect(below);
    POINT at{b.left, b.bottom};
    ScreenToClient(zoom, &at);
    const std::string text = LanguageString(string_id, 127);
    const std::string caption = std::string("BB:") + key + "^" + (text.empty() ? fallback : text);
    const HWND box = CreateWindowEx(
        static_cast<DWORD>(GetWindowLong(model, GWL_EXSTYLE)), class_name, caption.c_str(),
        static_cast<DWORD>(GetWindowLong(model, GWL_STYLE)), at.x, at.y, m.right - m.left,
        m.bottom - m.top, zoom, HMENU(static_cast<std::uint32_t>(id)), Modules.program, nullptr);
    // A control created by hand does not take over the dialog's font, so it is set here.
    if (box) SendMessage(box, WM_SETFONT, SharedFontHandle(kDialogFont).value, FALSE);
    return box;
}

// Builds the width to height ratio from the image plus the Close button and the frames. An image
// of 2000 by 1500, a button of 80 by 24 and frames of 4 give 2088 to 1532. The larger side always
// counts as the width, so an upright image gets a wide window too. Without an image the proposal
// is left as it came.
void keep_aspect(HWND zoom, WINDOWPOS* proposed) {
    LONG iw = 0, ih = 0;
    WORD bits = 0;
    const HWND pane = GetActivePane();
    if (!pane || !GetDibSize(GetPaneDib(pane), &iw, &ih, &bits)) return;
    const int larger = std::max(iw, ih), smaller = std::min(iw, ih);
    const RECT close = window_rect(GetDlgItem(zoom, zoom_items::kClose));
    const unsigned num = static_cast<unsigned>(close.right - close.left + larger +
                                               2 * GetSystemMetrics(SM_CXFRAME));
    const unsigned den = static_cast<unsigned>(close.bottom - close.top + smaller +
                                               2 * GetSystemMetrics(SM_CYFRAME));
    KeepAspectOnSizing(zoom, proposed, num, den, g_height_first);
    RefreshZoomPreview();
}

void save_adjustments() {
    // Cleared first, so that a failure below cannot leave the values of an earlier opening in
    // force.
    g_saved = {};
    HGLOBAL list{};
    int index = 0;
    if (!GetActivePaneRecord(&list, &index)) return;
    SavedAdjustments s;
    s.list = list;
    s.index = index;
    if (!GetImageAdjustments(list, index, &s.contrast, &s.brightness, &s.flags, &s.gamma)) return;
    s.saved = true;
    g_saved = s;
}

// Gives the saved adjustments back to the record they came from, when it
// still exists, then refreshes the pane that shows it.
void restore_adjustments() {
    if (!g_saved.saved) return;
    const SavedAdjustments s = g_saved;
    // Cleared before the record is touched, so the values are given back at most once.
    g_saved = {};
    if (!SetImageAdjustments(s.list, s.index, s.contrast, s.brightness, s.flags, s.gamma)) return;
    HGLOBAL list{};
    int index = 0;
    // The active pane may have changed while the window was open; it is refreshed only if it shows
    // the record just restored.
    const HWND pane = GetActivePane();
    if (pane && GetPaneRecord(pane, &list, &index) && list == s.list && index == s.index)
        PushPaneAdjustments(pane);
}

int active_flags() {
    HGLOBAL list{};
    int index = 0, contrast = 0, brightness = 0, flags = 0, gamma = 100;
    if (!GetActivePaneRecord(&list, &index)) return 0;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    return flags;
}

void init_dialog(HWND zoom) {
    // Saved before the palette command below, which may change the record. The filtered flag is
    // then taken out of the copy, so that closing does not set it again.
    save_adjustments();
    if (g_saved.saved && (g_saved.flags & radio_info::kFlagFiltered)) {
        send_to_palette(kFilterCommand);
        g_saved.flags &= ~radio_info::kFlagFiltered;
    }
    if (const HWND bar = GetDlgItem(zoom, zoom_items::kFactorBar)) {
        // The same range trackbar_factor and ComputeZoomRegion clamp to.
        SendMessage(bar, TBM_SETRANGE, TRUE, MAKELONG(1, 4));
        SendMessage(bar, TBM_SETPOS, TRUE, 2);
    }
    if (const HWND box = add_box(zoom, zoom_items::kLockAspect, GetDlgItem(zoom, zoom_items::kFactorBar),
                                 "W/H", kLockAspectString, "Lock aspect ratio"))
        SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
}

void destroy(HWND zoom) {
    // The filter may have been switched on while the window was open. The command goes out before
    // the restore, and the saved flag is cleared so that the restore cannot bring it back.
    if (active_flags() & radio_info::kFlagFiltered) {
        send_to_palette(kFilterCommand);
        g_saved.flags &= ~radio_info::kFlagFiltered;
    }
    restore_adjustments();
    const HWND handle = HWND(GetPaneProp(zoom, zoom_items::kHandleProperty));
    SetPaneProp(zoom, zoom_items::kHandleProperty, 0);
    // The grip is owned by the dialog and may already have been destroyed with it, hence the
    // check. It must be gone before UnregisterClass, which fails while a window of the class
    // exists.
    if (handle && IsWindow(handle)) DestroyWindow(handle);
    UnregisterClass(kGripClass, Modules.program);
    ForgetZoomEnlargement();
    Context->printFromZoomWindow = 0;
    Context->zoomWindow = HWND();
}

void paint_grip(HWND handle) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(handle, &ps);
    RECT c{};
    GetClientRect(handle, &c);
    // The two caps are each half the width high and the highlight runs a quarter of the way
    // across: a grip 21 pixels wide has caps of 10 and a quarter of 5.
    const int w = c.right, h = c.bottom, cap = w / 2;
    const int quarter = w / 4;
    if (GetDeviceCaps(dc, BITSPIXEL) > 14) {
        auto shade = [&](int top, int bottom, COLORREF edge_left, COLORREF edge_right) {
            // The halves share one column: with a quarter of 5, the left one covers columns 0 to 4
            // and the right one starts at 4, so no gap opens where both reach white.
            const RECT left{0, top, std::max(0, quarter - 1) + 1, bottom};
            const RECT right{std::max(0, quarter - 1), top, w, bottom};
            fill_rect_Hgradient(dc, &left, edge_left, 0xFFFFFF);
            fill_rect_Hgradient(dc, &right, 0xFFFFFF, edge_right);
        };
        shade(0, cap, 0x000000, 0x000000);
        shade(cap, h - cap, 0xA2ACC0, 0x505A60);
        shade(h - cap, h, 0x000000, 0x000000);
    } else {
        // With few colours, flat bands imitate the gradients: a grey strip of 8 pixels and a white
        // line of 2, both centred on the quarter.
        const RECT top_cap{0, 0, w, cap}, bottom_cap{0, h - cap, w, h}, shaft{0, cap, w, h - cap};
        FillRectColour(dc, top_cap, 0x000000);
        FillRectColour(dc, bottom_cap, 0x000000);
        FillRectColour(dc, shaft, 0x808080);
        FillRectColour(dc, RECT{quarter - 4, cap, quarter + 4, h - cap}, 0xC0C0C0);
        FillRectColour(dc, RECT{quarter - 1, 0, quarter + 1, h}, 0xFFFFFF);
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
        DrawRectOutline(dc, 0, 0, w - 1, h - 1);
        SelectObject(dc, old);
    }
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int dy : {2, 1}) {
        MoveToEx(dc, 0, h - dy, nullptr);
        // LineTo leaves out its end point, so aiming at w still paints the last column, w - 1.
        LineTo(dc, w, h - dy);
    }
    SelectObject(dc, old);
    EndPaint(handle, &ps);
}

// Registered at each opening and unregistered by destroy. The class has no background brush
// because paint_grip covers the whole client area.
void register_grip_class() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = GripProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kGripClass;
    RegisterClass(&wc);
}

void open(HWND viewer) {
    register_grip_class();
    const HWND pane = GetActivePane();
    if (!pane) return;
    const HWND zoom =
        ResCreateDialog(Modules.language, MAKEINTRESOURCE(kTemplate), viewer, ZoomWindowProc);
    if (!zoom) return;
    // WM_INITDIALOG has already run inside ResCreateDialog, so until this line zoom_window finds
    // nothing and refresh requests are ignored.
    Context->zoomWindow = zoom;
    const RECT p = window_rect(pane);
    const RECT close = window_rect(GetDlgItem(zoom, zoom_items::kClose));
    // Half the pane's size, always wider than high. A pane of 1000 by 800, a Close button of 80 by
    // 24 and frames of 4 give 508 by 432, placed 254 and 216 pixels in from the pane's corner.
    int larger = std::max(p.right - p.left, p.bottom - p.top);
    const int smaller = std::min(p.right - p.left, p.bottom - p.top);
    larger = std::max<int>(larger, close.right - close.left);
    const int width = larger / 2 + 2 * GetSystemMetrics(SM_CXFRAME);
    const int height = smaller / 2 + (close.bottom - close.top) + 2 * GetSystemMetrics(SM_CYFRAME);
    // The aspect box is already checked by init_dialog, so without this flag WM_WINDOWPOSCHANGING
    // would alter the size just computed.
    g_placing = true;
    SetWindowPos(zoom, HWND(), p.left + width / 2, p.top + height / 2, width, height,
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    g_placing = false;
    const RECT z = window_rect(zoom);
    // A popup owned by the dialog, so it stays above it and goes away with it. It is made after
    // the placement because its position and height come from the dialog's final rectangle.
    const HWND handle = CreateWindowEx(
        0, kGripClass, "", WS_POPUP | WS_VISIBLE,
        z.left + (z.right - z.left) / 2 - icon_width() / 3, z.bottom, icon_width() * 2 / 3,
        (z.bottom - z.top) * 3 / 4, zoom, HMENU(), Modules.program, nullptr);
    SetPaneProp(zoom, zoom_items::kHandleProperty, handle.value);
    add_box(zoom, zoom_items::kLocalProcessing, GetDlgItem(zoom, zoom_items::kEqualise), "L",
            kLocalProcessingString, "Local processing");
    InvalidateRect(viewer, nullptr, TRUE);
}

} // namespace

// Centres the region, then cuts it at the image's edges and keeps what was cut as bands, in image
// pixels. Factor 2, a preview of 400 by 300, centre (50, 60) and an image of 1000 by 800 start as
// 200 by 150 at (-50, -15). Cutting leaves 150 by 135 at (0, 0) with bandLeft 50 and bandTop 15,
// so the destination is 300 by 270 at offset (100, 30).
ZoomRegion ComputeZoomRegion(int factor, int previewWidth, int previewHeight, int centreX,
                             int centreY, int imageWidth, int imageHeight) {
    ZoomRegion r;
    r.factor = std::clamp(factor, 1, 4);
    const int f = r.factor;
    r.width = std::max(0, previewWidth) / f;
    r.height = std::max(0, previewHeight) / f;
    r.left = centreX - r.width / 2;
    r.top = centreY - r.height / 2;
    if (r.top < 0) {
        r.bandTop = -r.top;
        r.height = std::max(0, r.height + r.top);
        r.top = 0;
    }
    if (r.top + r.height > imageHeight) {
        // The larger of the two limits covers a region wholly below the image: top 900, height 150
        // and image height 800 give a band of 150, not 250, and the height becomes 0.
        r.bandBottom = r.top + r.height - std::max(imageHeight, r.top);
        r.height = std::max(0, imageHeight - r.top);
    }
    if (r.left < 0) {
        r.bandLeft = -r.left;
        r.width = std::max(0, r.width + r.left);
        r.left = 0;
    }
    if (r.left + r.width > imageWidth) {
        r.bandRight = r.left + r.width - std::max(imageWidth, r.left);
        r.width = std::max(0, imageWidth - r.left);
    }
    r.destWidth = r.width * f;
    r.destHeight = r.height * f;
    r.offsetX = r.bandLeft * f;
    r.offsetY = r.bandTop * f;
    // Bitmap rows are counted from the bottom: in the example above, 800 - 0 - 135 = 665.
    r.bottomRow = imageHeight - r.top - r.height;
    return r;
}

// Asking for the state the window is already in changes nothing, and the result is 1 in every
// case, even when the window could not be made.
int ToggleZoomWindow(HWND viewer, int open_it) {
    if (!Context) return 1;
    const HWND zoom = zoom_window();
    if (open_it && !zoom) {
        open(viewer);
    } else if (!open_it && zoom) {
        DestroyWindow(zoom);
        Context->printFromZoomWindow = 0;
    }
    // Drops a handle whose window no longer exists.
    if (!open_it && !zoom) Context->zoomWindow = HWND();
    return 1;
}

void RefreshZoomPreview() {
    const HWND zoom = zoom_window();
    if (!zoom) return;
    const HWND preview = GetDlgItem(zoom, zoom_items::kPreview);
    if (!preview) {
        InvalidateRect(zoom, nullptr, FALSE);
        return;
    }
    // The window paints the preview inside the static's frame: that part of
    // the window is what changes, not the frame or the controls beside it,
    // which would otherwise all repaint with it.
    RECT area = window_rect(preview);
    POINT a{area.left, area.top}, b{area.right, area.bottom};
    ScreenToClient(zoom, &a);
    ScreenToClient(zoom, &b);
    area = RECT{a.x, a.y, b.x, b.y};
    // Only marks the area; the drawing comes with the next WM_PAINT, so several requests in a row
    // cost one repaint.
    RedrawWindow(zoom, &area, HRGN(), RDW_INVALIDATE | RDW_NOCHILDREN);
}

int IsLocalProcessingOn() {
    const HWND zoom = zoom_window();
    return zoom && IsDlgButtonChecked(zoom, zoom_items::kLocalProcessing) == BST_CHECKED ? 1 : 0;
}

// The magnified region alone, without bands or adjustments. It does not use the kept block, so the
// caller receives a block of its own to free.
HGLOBAL MakeZoomDib() {
    const HWND zoom = zoom_window();
    const HWND pane = GetActivePane();
    if (!zoom || !pane) return HGLOBAL();
    const HGLOBAL dib = GetPaneDib(pane);
    ZoomRegion r;
    if (!dib || !region_under_preview(zoom, pane, dib, &r)) return HGLOBAL();
    return magnified(dib, r);
}

INT_PTR ZoomWindowProc(HWND zoom, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init_dialog(zoom);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case zoom_items::kClose:
            // Posted, not sent, so that the button's command has finished before the window is
            // destroyed.
            PostMessage(zoom, WM_CLOSE, 0, 0);
            return TRUE;
        case zoom_items::kEqualise:
            RefreshZoomPreview();
            return TRUE;
        case zoom_items::kLocalProcessing:
            RefreshZoomPreview();
            if (const HWND viewer = Context->viewerWindow) InvalidateRect(viewer, nullptr, TRUE);
            return TRUE;
        case zoom_items::kPrint:
            // Set only for the duration of the call, so that later prints are not taken for prints
            // from this window.
            Context->printFromZoomWindow = 1;
            PrintCurrentView(zoom);
            Context->printFromZoomWindow = 0;
            return TRUE;
        }
        break;
    case WM_HSCROLL:
    // The factor bar reports its moves as scroll messages; the new position is read when the
    // preview is painted.
    case WM_VSCROLL:
        RefreshZoomPreview();
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // This pair only validates the window, without which WM_PAINT would keep coming; the
        // picture is drawn afterwards through the preview's own DC.
        BeginPaint(zoom, &ps);
        EndPaint(zoom, &ps);
        paint_preview(zoom);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        const HDC dc = HDC(wParam);
        if (const HWND preview = GetDlgItem(zoom, zoom_items::kPreview)) {
            RECT r = window_rect(preview);
            POINT a{r.left, r.top}, b{r.right, r.bottom};
            ScreenToClient(zoom, &a);
            ScreenToClient(zoom, &b);
            // Keeps the background out of the preview, which would otherwise flash at each erase
            // before the image is drawn over it.
            ExcludeClipRect(dc, a.x, a.y, b.x, b.y);
        }
        return CommonDlgProc(zoom, message, wParam, lParam);
    }
    case WM_SIZE: {
        if (const HWND preview = GetDlgItem(zoom, zoom_items::kPreview)) {
            RECT r = window_rect(preview);
            POINT a{r.left, r.top};
            ScreenToClient(zoom, &a);
            RECT client{};
            GetClientRect(zoom, &client);
            // The top left corner stays put and the preview takes all the room to the right and
            // below, at least 0 high.
            MoveWindow(preview, a.x, a.y, client.right - a.x, std::max<int>(0, client.bottom - a.y),
                       TRUE);
        }
        // A new size moves the bottom edge as well, so the grip has to follow as after a move.
        [[fallthrough]];
    }
    case WM_MOVE:
        // The window that has the capture or lies under the cursor leads. GripProc makes the
        // matching test, which keeps the two from pushing each other in turn.
        if (GetCapture() == zoom || under_cursor(zoom)) move_handle_under(zoom);
        return CommonDlgProc(zoom, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        // Hit codes 12 to 17 are the top and bottom edges and the four corners; the left and right
        // edges, 10 and 11, give false.
        g_height_first = wParam >= 12 && wParam <= 17;
        return CommonDlgProc(zoom, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        // This message comes for moves as well as size changes, so with the box checked
        // keep_aspect also refreshes the preview while the window is dragged.
        if (!g_placing && IsDlgButtonChecked(zoom, zoom_items::kLockAspect) == BST_CHECKED)
            keep_aspect(zoom, reinterpret_cast<WINDOWPOS*>(lParam));
        return CommonDlgProc(zoom, message, wParam, lParam);
    case WM_SIZING:
        if (IsDlgButtonChecked(zoom, zoom_items::kLockAspect) == BST_CHECKED) {
            RECT* r = reinterpret_cast<RECT*>(lParam);
            // The dragged rectangle is turned into a WINDOWPOS so that keep_aspect can serve both
            // messages. Only width and height are taken back, so the top left corner remains where
            // the drag put it.
            WINDOWPOS pos{zoom, HWND(), r->left, r->top, r->right - r->left, r->bottom - r->top, 0};
            keep_aspect(zoom, &pos);
            r->right = r->left + pos.cx;
            r->bottom = r->top + pos.cy;
        }
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(zoom);
        return TRUE;
    case WM_DESTROY:
        destroy(zoom);
        return CommonDlgProc(zoom, message, wParam, lParam);
    }
    return CommonDlgProc(zoom, message, wParam, lParam);
}

LRESULT GripProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        BringWindowToTop(handle);
        SetCapture(handle);
        // Mouse coordinates are signed 16-bit values: with the mouse captured they can be
        // negative, and an unsigned reading would throw the grip far to the right.
        g_grab = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (const HINSTANCE bitmaps = Context ? Context->bitmapLibrary : HINSTANCE())
            SetCursor(LoadCursor(bitmaps, MAKEINTRESOURCE(15001)));
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (GetCapture() != handle) return 0;
        POINT cursor{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(handle, &cursor);
        const RECT old = window_rect(handle);
        // Moving the grip sends it WM_MOVE, and that case below carries the zoom window along.
        SetWindowPos(handle, HWND(), cursor.x - g_grab.x, cursor.y - g_grab.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE);
        // Repaints at once whatever the grip uncovered at its four old corners, so it leaves no
        // trail. Right and bottom lie just outside the rectangle, hence the - 1.
        for (POINT corner : {POINT{old.left, old.top}, POINT{old.right - 1, old.top},
                             POINT{old.left, old.bottom - 1}, POINT{old.right - 1, old.bottom - 1}})
            if (const HWND under = WindowFromPoint(corner)) UpdateWindow(under);
        return 0;
    }
    case WM_LBUTTONUP:
        SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
        ReleaseCapture();
        return 0;
    case WM_MOVE: {
        const HWND zoom = GetWindow(handle, GW_OWNER);
        if (!zoom || !IsWindow(zoom)) return 0;
        // Ignores moves that came from move_handle_under while the user was dragging the dialog
        // itself.
        if (GetCapture() != handle && !under_cursor(handle)) return 0;
        const RECT h = window_rect(handle), z = window_rect(zoom);
        // The reverse of move_handle_under: with an icon width of 32, a dialog of 508 by 432 and
        // the grip at (600, 700), the dialog goes to (600 + 10 - 254, 700 - 432) = (356, 268).
        SetWindowPos(zoom, HWND(), h.left + icon_width() / 3 - (z.right - z.left) / 2,
                     h.top - (z.bottom - z.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RefreshZoomPreview();
        // Paints now instead of when the queue is empty, so the picture keeps up with the drag.
        UpdateWindow(zoom);
        return 0;
    }
    case WM_PAINT:
        paint_grip(handle);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, since paint_grip fills every pixel itself.
        return 1;
    }
    return DefWindowProc(handle, message, wParam, lParam);
}
