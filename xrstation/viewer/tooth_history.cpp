/*
 * Runs the small windows that each show one record, radiograph or video still, of a tooth's list,
 * with a bar to step through the rest. A window keeps its tooth, position and kind as window
 * properties set in WM_INITDIALOG, and list_of looks the list up again at each use. Scrolling
 * changes the position and repaints; a double click or right press posts the command that shows
 * the record in the viewer or as a still. The user's sizing passes through KeepHistoryAspect,
 * which reads reference sizes shared by all windows of a kind and set by SizeToothHistory.
 */
#include "tooth_history.h"

#include <algorithm>
#include <cstdint>

#include "acquisition.h"
#include "app_palette.h"
#include "call_log.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "radio_images.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "viewer_window.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "video_stills.h"
#include "workstation_context.h"

// Nonzero when the last press on a window's border took a top, bottom or corner part, so that
// height leads the sizing. One value serves all the windows, as one is sized at a time.
int UserSizingHeight = 0;
// The proportions that sizing keeps, for radiographs here and for stills below. Both stay at 0 x 0
// until the first window of the kind is laid out.
SIZE HistoryThumbSize{0, 0};
SIZE VideoHistoryThumbSize{0, 0};

namespace {

// Small integers used as atoms in place of property names. The window's state is kept under them
// from WM_INITDIALOG to WM_DESTROY.
enum Property : ATOM {
    kQuadrantProp = 1,
    kToothProp = 2,
    kPositionProp = 3,
    kStillProp = 4,
    kSizingProp = 5, // while the user sizes or moves the window
};
constexpr COLORREF kGradientTop = 0xDCDCDC;
constexpr COLORREF kGradientBottom = 0xB4B4B4;
constexpr int kYellow = 14;
constexpr int kStaticGreyBand = 3;
constexpr int kMouthFocusItem = 101;
constexpr UINT kOpenCommand = 1;

// A property that was not set reads as null and so as 0; the stored values are chosen with that in
// mind.
int prop(HWND window, ATOM key) {
    return static_cast<int>(GetProp(window, MAKEINTATOM(key)).value);
}

void set_prop(HWND window, ATOM key, int value) {
    SetProp(window, MAKEINTATOM(key), HANDLE(static_cast<std::uint32_t>(value)));
}

// The window keeps no list, just the tooth, so the count can differ from one call to the next.
// That is why the position is compared with the count before a record is used.
ToothRecordList list_of(HWND window) {
    const int q = ToothWindowQuadrant(window), t = ToothWindowTooth(window);
    return IsStillToothWindow(window) ? ToothStillList(q, t) : ToothXrayList(q, t);
}

bool untoothed(HWND window) {
    return ToothWindowQuadrant(window) < 0 || ToothWindowTooth(window) < 0;
}

// An item's rectangle in the window's client coordinates.
RECT item_rect(HWND window, int item) {
    RECT r{};
    if (HWND child = GetDlgItem(window, item)) {
        GetWindowRect(child, &r);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

// 0 for an item the dialog doesn't have, since item_rect then leaves an empty rectangle.
int item_height(HWND window, int item) {
    RECT r = item_rect(window, item);
    return r.bottom - r.top;
}

// Returned by reference because SizeToothHistory fills it in on first use.
SIZE& reference_of(HWND window) {
    return IsStillToothWindow(window) ? VideoHistoryThumbSize : HistoryThumbSize;
}

void gradient(HDC dc, const RECT& rect) {
    fill_rect_Vgradient(dc, &rect, kGradientTop, kGradientBottom);
}

void scroll(HWND window, int code, int thumb) {
    const ToothRecordList list = list_of(window);
    const int n = list.count;
    int p = ToothWindowPosition(window);
    if (n > 0) {
        // A page is a quarter of the list, rounded up: 10 records give 3, and a single one gives
        // 1, so a page step is never zero.
        const int page = (n + 3) / 4;
        switch (code) {
        case SB_LINEUP:
            p = std::max(p - 1, 0);
            break;
        case SB_LINEDOWN:
            p = std::min(p + 1, n - 1);
            break;
        case SB_PAGEUP:
            p = std::max(p - page, 0);
            break;
        case SB_PAGEDOWN:
            p = std::min(p + page, n - 1);
            break;
        case SB_TOP:
            p = 0;
            break;
        case SB_BOTTOM:
            p = n - 1;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            p = thumb;
            break;
        default:
            break;
        }
        SetScrollPos(GetDlgItem(window, kHistoryScrollItem), SB_CTL, p, TRUE);
        SetToothWindowPosition(window, p);
        ShowRadioCaption(window, list.list, p);
        InvalidateRect(window, nullptr, FALSE);
    }
    // The focus goes back to the mouth window after any scroll message, even when the list is
    // empty.
    if (MainWindows.mouth) SetFocus(GetDlgItem(MainWindows.mouth, kMouthFocusItem));
}

// The tooth and kind are read at the start, because WM_DESTROY removes the properties they come
// from.
void close_window(HWND window) {
    const int q = ToothWindowQuadrant(window), t = ToothWindowTooth(window);
    const bool still = IsStillToothWindow(window);
    const std::size_t grid = still ? offsetof(WorkstationContext, toothVideoWindows)
                                   : offsetof(WorkstationContext, toothXrayWindows);
    const std::size_t extra = still ? offsetof(WorkstationContext, extraVideoWindow)
                                    : offsetof(WorkstationContext, extraXrayWindow);
    // A tooth within 4 quadrants of 8 has its own slot in the context; anything outside, such as
    // -1, uses the single extra slot of its kind.
    const bool in_grid = q >= 0 && q < 4 && t >= 0 && t < 8;
    // The opener closes the window its slot keeps; a window that lost its
    // slot to a newer one of the same tooth closes itself, leaving that one.
    if (Context && ContextWindow(in_grid ? ToothSlotOffset(grid, q, t) : extra) == window) {
        if (still)
            OpenToothVideoWindow(0, HWND(), q, t);
        else
            OpenToothXrayWindow(0, HWND(), q, t);
    } else {
        DestroyWindow(window);
    }
}

// The still the window shows becomes the current one and is shown, unless
// it is archived.
void show_still(HWND window) {
    const ToothRecordList list = list_of(window);
    const int position = ToothWindowPosition(window);
    if (!list.list || position < 0 || position >= list.count) return;
    // Set before the archive check, so an archived still becomes the current one even though it
    // isn't shown.
    Context->currentStillList = list.list;
    Context->currentStillIndex = static_cast<std::int16_t>(position);
    if (IsRecordArchived(list.list, position)) return;
    const RadioInfo* locked = radio_records::LockRecord(list.list, position);
    if (!locked) return;
    // The record is copied because the pointer holds good only while the list is locked, and the
    // list is unlocked before the still is shown.
    const RadioInfo record = *locked;
    GlobalUnlock(list.list);
    ShowStoredStill(record);
}

// The radiograph the window shows goes to the viewer's active pane, or
// opens the viewer.
void open_in_viewer(HWND window) {
    if (!Context) return;
    // A mouse capture still in force is given up first, so that the windows opened or closed below
    // get their mouse messages.
    if (Context->mouseTracking) {
        Context->mouseTracking = 0;
        ReleaseCapture();
    }
    if (IsStillToothWindow(window)) {
        show_still(window);
        return;
    }
    if (const HWND browser = Context->allImagesBrowserWindow; browser && IsWindow(browser))
        OpenAllImagesBrowser(0, ToolWindowParent);
    if (const HWND status = Context->statusWindow; status && IsWindow(status))
        OpenStatusWindow(0, ToolWindowParent);
    if (const HWND layout = Context->freeLayoutWindow; layout && IsWindow(layout)) {
        OpenFreeLayoutWindow(0, ToolWindowParent);
        // The free layout may stay open after being asked to close; in that case nothing is shown.
        if (const HWND still_open = Context->freeLayoutWindow; still_open && IsWindow(still_open))
            return;
    }
    const ToothRecordList list = list_of(window);
    const int position = ToothWindowPosition(window);
    if (!list.list || position < 0 || position >= list.count) return;
    if (IsRecordArchived(list.list, position)) return;
    // Reached only for an existing record that isn't archived, so a failed request leaves the
    // pending image alone.
    AcquiredImagePending = 0;
    const HWND viewer = Context->viewerWindow;
    if (!viewer || !IsWindow(viewer)) {
        // The call below passes the list but not the position, so the index is left in the context
        // for the viewer to start on.
        Context->viewerInitIndex = position;
        OpenViewer(1, ToolWindowParent, static_cast<LPARAM>(list.list.value));
        return;
    }
    ShowRecordInActivePane(viewer, list.list, position);
}

// For most messages a dialog procedure's own return value just says "handled"; the real answer,
// such as a hit-test code, has to be stored in DWLP_MSGRESULT.
INT_PTR answer(HWND window, LRESULT result) {
    SetWindowLongPtr(window, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace

// Stored one higher, so that quadrant 0 differs from a missing property; a window without the
// property gives -1, which untoothed() recognises. The tooth below works the same way.
int ToothWindowQuadrant(HWND window) {
    return prop(window, kQuadrantProp) - 1;
}
int ToothWindowTooth(HWND window) {
    return prop(window, kToothProp) - 1;
}
int ToothWindowPosition(HWND window) {
    return prop(window, kPositionProp);
}
void SetToothWindowPosition(HWND window, int position) {
    set_prop(window, kPositionProp, position);
}
int IsStillToothWindow(HWND window) {
    return prop(window, kStillProp);
}

// Sorts a screen point into a 3 x 3 grid whose border is twice the frame's width. With a frame of
// 4 and a window from 100 to 200, x = 108 is the left border, 109 the middle and 192 the right.
// The middle answers HTCAPTION, so the window can be dragged by its picture and clicks there
// arrive as non-client messages.
int HitTestSizingBorder(HWND window, int x, int y) {
    RECT r;
    if (!GetWindowRect(window, &r) || IsRectEmpty(&r)) return HTNOWHERE;
    POINT p{x, y};
    if (!PtInRect(&r, p)) return HTNOWHERE;
    const int bx = 2 * GetSystemMetrics(SM_CXFRAME), by = 2 * GetSystemMetrics(SM_CYFRAME);
    const int column = x <= r.left + bx ? 0 : x >= r.right - bx ? 2 : 1;
    const int row = y <= r.top + by ? 0 : y >= r.bottom - by ? 2 : 1;
    static constexpr int kCodes[3][3] = {{HTTOPLEFT, HTTOP, HTTOPRIGHT},
                                         {HTLEFT, HTCAPTION, HTRIGHT},
                                         {HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT}};
    return kCodes[row][column];
}

// Paints the whole area itself, since WM_ERASEBKGND draws nothing. The list stays locked from
// LockRecord until the archive mark is drawn; the early return has no lock to release.
void PaintToothHistory(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    const int y0 = item_rect(window, kHistoryTextsItem).bottom;
    const ToothRecordList list = list_of(window);
    const int position = ToothWindowPosition(window);
    RadioInfo* record =
        position < list.count ? radio_records::LockRecord(list.list, position) : nullptr;
    if (!record) {
        gradient(dc, client);
        RECT framed{client.left, y0, client.right, client.bottom};
        DrawFrame3D(dc, &framed, kWhite, kGrey);
        EndPaint(window, &ps);
        return;
    }
    const bool still = record->kind == radio_info::kKindVideoStill;
    HGLOBAL thumbnail = HGLOBAL(record->thumbnail);
    if (!thumbnail) {
        // The thumbnail is made with the application's palette in the DC.
        HPALETTE old_palette = SelectAppPalette(dc, kStaticGreyBand);
        if (old_palette) RealizePalette(dc);
        thumbnail = LoadRadioThumbnail(record);
        if (old_palette) SelectPalette(dc, old_palette, FALSE);
    }
    if (thumbnail) {
        // At least 1, because both sizes are divisors below.
        const unsigned tw = std::max<LONG>(GetDibWidth(thumbnail), 1);
        const unsigned th = std::max<LONG>(GetDibHeight(thumbnail), 1);
        HWND bar = GetDlgItem(window, kHistoryScrollItem);
        const unsigned room_w = static_cast<unsigned>(client.right);
        unsigned room_h = static_cast<unsigned>(std::max<LONG>(client.bottom - y0, 0));
        if (bar && IsWindowVisible(bar))
            room_h = static_cast<unsigned>(std::max<int>(
                static_cast<int>(room_h) - item_height(window, kHistoryScrollItem), 0));
        // The largest size with the thumbnail's proportions that fits the room, trying full height
        // first. In a room of 82 x 100 a thumbnail of 80 x 100 keeps its size, while one of 160 x
        // 100 would be 160 wide, is cut to 82 and gets a height of 51.
        unsigned d = room_h * tw / th, h = room_h;
        if (d > room_w) {
            d = room_w;
            h = d * th / tw;
        }
        if (h > room_h) {
            h = room_h;
            d = h * tw / th;
        }
        const int x0 = static_cast<int>((room_w - d) / 2);
        // The picture's rectangle is taken out of the clipping while the gradient is drawn, so
        // that area is painted once and doesn't flicker. The clipping has to be lifted again
        // before the picture itself is drawn.
        ExcludeClipRect(dc, x0, y0, x0 + static_cast<int>(d), y0 + static_cast<int>(h));
        gradient(dc, client);
        SelectClipRgn(dc, HRGN());
        // A still keeps its own colours; a radiograph is drawn with neutral
        // adjustments.
        if (still)
            DrawDibScaled(dc, thumbnail, 0, 0, GetDibWidth(thumbnail), GetDibHeight(thumbnail), x0,
                          y0, static_cast<int>(d), static_cast<int>(h));
        else
            DrawImageDib(dc, kStaticGreyBand, 0, 0, 0, 100, thumbnail, 0, 0,
                         GetDibWidth(thumbnail), GetDibHeight(thumbnail), x0, y0,
                         static_cast<int>(d), static_cast<int>(h));
        // Drawn after the picture, which could otherwise cover the frame's edges.
        DrawFrame3D(dc, &client, kWhite, kGrey);
    } else {
        gradient(dc, client);
        RECT box{1, y0 + 1, 140, y0 + 101};
        DrawHatchedBox(dc, &box);
    }
    if (record->archived) {
        HGDIOBJ old_pen = SelectSharedPen(dc, kYellow);
        DrawRectOutline(dc, 1, y0 + 1, still ? 138 : 78, y0 + 98);
        SelectObject(dc, old_pen);
    }
    GlobalUnlock(list.list);
    EndPaint(window, &ps);
}

// With `initial` set, works out the window's size from the screen's resolution and sizes the
// window. Otherwise it takes the client area as it is and just arranges the items: tooth and date
// in the first row, texts and name in the second, the bar at the bottom. Without the tooth, date
// and texts items nothing is done.
void SizeToothHistory(HWND window, int initial) {
    HWND tooth = GetDlgItem(window, kHistoryToothItem);
    HWND date = GetDlgItem(window, kHistoryDateItem);
    HWND texts = GetDlgItem(window, kHistoryTextsItem);
    if (!tooth || !date || !texts) return;
    HDC screen = GetDC(HWND());
    const bool large = GetDeviceCaps(screen, LOGPIXELSX) > 96;
    ReleaseDC(HWND(), screen);
    int tw = large ? 90 : 80, th = large ? 112 : 100;
    const bool still = IsStillToothWindow(window) != 0;
    int width;
    if (still || untoothed(window)) {
        // Stills and windows without a tooth are wider: 80 + 62 is 142, and the limit holds the
        // larger 90 + 62 to 142 as well.
        width = std::min(tw + 62, 142);
        th = 100;
    } else {
        width = tw + 2;
    }
    SIZE& reference = reference_of(window);
    // The first window of each kind fixes the proportions: up to 96 dots per inch a still gets 80
    // x 60 and a radiograph 80 x 100.
    if (reference.cx == 0 && reference.cy == 0)
        reference = still ? SIZE{tw, tw * 48 / 64} : SIZE{tw, th};
    if (!initial) {
        RECT client;
        GetClientRect(window, &client);
        width = client.right;
        th = client.bottom;
    }
    const int rh = item_height(window, kHistoryDateItem);
    const RECT tooth_rect = item_rect(window, kHistoryToothItem);
    MoveWindow(date, tooth_rect.right, 0, width - 1 - tooth_rect.right, rh, TRUE);
    int name_width = 0;
    if (HWND name = GetDlgItem(window, kHistoryNameItem)) {
        RECT r = item_rect(window, kHistoryNameItem);
        name_width = r.right - r.left;
        MoveWindow(name, width - name_width - 1, rh, name_width, rh, TRUE);
    }
    MoveWindow(texts, 0, rh, width - name_width - 1, rh, TRUE);
    HWND bar = GetDlgItem(window, kHistoryScrollItem);
    if (initial) {
        const int bar_height =
            bar ? item_height(window, kHistoryScrollItem) : item_height(window, kHistoryToothItem);
        // The picture's height plus two text rows, the bar and 2 pixels: with rows of 14 and a bar
        // of 16 that is 100 + 28 + 16 + 2 = 146. The resulting WM_SIZE runs this function again
        // with `initial` 0.
        SetWindowPos(window, HWND(), 0, 0, width, th + 2 * rh + bar_height + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (bar) {
        // Read again, because the window may just have changed its size.
        RECT client;
        GetClientRect(window, &client);
        const int bar_height = item_height(window, kHistoryScrollItem);
        MoveWindow(bar, 0, client.bottom - bar_height, client.right, bar_height, TRUE);
    }
}

// Adjusts a proposed size in place. `proposed` is a WINDOWPOS when `isWindowPos` is set and a
// screen RECT otherwise; both pointers are made from it below, but only the matching one may be
// read.
void KeepHistoryAspect(HWND window, void* proposed, int isWindowPos) {
    const SIZE reference = reference_of(window);
    if (reference.cx <= 0 || reference.cy <= 0 || !proposed) return;
    const auto tw = static_cast<unsigned>(reference.cx), th = static_cast<unsigned>(reference.cy);
    auto* pos = static_cast<WINDOWPOS*>(proposed);
    auto* rect = static_cast<RECT*>(proposed);
    // A pure move carries no valid size, so it is left alone.
    if (isWindowPos && (pos->flags & SWP_NOSIZE)) return;
    int w = isWindowPos ? pos->cx : rect->right - rect->left;
    int h = isWindowPos ? pos->cy : rect->bottom - rect->top;
    RECT current;
    GetWindowRect(window, &current);
    const int old_w = current.right - current.left, old_h = current.bottom - current.top;
    // The texts row and the bar keep their height, so this part is left out of the proportion.
    int band = item_height(window, kHistoryTextsItem);
    if (GetDlgItem(window, kHistoryScrollItem)) band += item_height(window, kHistoryScrollItem);
    w = std::max(w, GetSystemMetrics(SM_CXICON));
    h = std::max(h, GetSystemMetrics(SM_CYICON) + band);
    // With a reference of 80 x 100 and a band of 30, a height of 230 gives (230 - 30) * 80 / 100 =
    // 160, and height_for(160) gives 230 back. The inner max keeps a height smaller than the band
    // from going negative before the unsigned arithmetic.
    auto width_for = [&](int height) {
        return static_cast<int>(static_cast<unsigned>(std::max(height - band, 0)) * tw / th);
    };
    auto height_for = [&](int width) {
        return static_cast<int>(static_cast<unsigned>(width) * th / tw) + band;
    };
    // The side that changed leads and the other follows. When both have changed, the grabbed
    // border decides: width leads for the left and right sides, height for the top, the bottom and
    // the corners. An unchanged size is kept as it is.
    if (!UserSizingHeight) {
        if (w == old_w && h != old_h)
            w = width_for(h);
        else if (w != old_w)
            h = height_for(w);
    } else {
        if (h == old_h && w != old_w)
            h = height_for(w);
        else if (h != old_h)
            w = width_for(h);
    }
    if (h > GetSystemMetrics(SM_CYSCREEN)) w = width_for(GetSystemMetrics(SM_CYSCREEN));
    if (isWindowPos) {
        pos->cx = w;
        pos->cy = h;
    } else {
        rect->right = rect->left + w;
        rect->bottom = rect->top + h;
    }
}

INT_PTR ToothHistoryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The low word tells a still from a radiograph, the next byte is the quadrant and the top
        // byte the tooth, both signed. 0x05020001 is a still of quadrant 2, tooth 5; 0xFFFF0000 is
        // a radiograph with -1 for both.
        const auto parameter = static_cast<std::int32_t>(lParam);
        const int quadrant = static_cast<std::int8_t>((parameter >> 16) & 0xFF);
        const int tooth = parameter >> 24;
        set_prop(window, kQuadrantProp, quadrant + 1);
        set_prop(window, kToothProp, tooth + 1);
        set_prop(window, kPositionProp, 0);
        set_prop(window, kStillProp, (parameter & 0xFFFF) ? 1 : 0);
        if (HFONT font = SharedFontHandle(kDialogFont))
            for (HWND child = GetWindow(window, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                SendMessage(child, WM_SETFONT, font.value, FALSE);
        // The properties must be set by now, because the layout depends on the kind and on whether
        // there is a tooth.
        SizeToothHistory(window, 1);
        return TRUE;
    }
    case WM_NCHITTEST:
        // Screen coordinates are signed 16-bit values; on a monitor left of or above the main one
        // they are negative.
        return answer(window, HitTestSizingBorder(window, static_cast<short>(LOWORD(lParam)),
                                                  static_cast<short>(HIWORD(lParam))));
    case WM_NCLBUTTONDOWN:
        // HTTOP to HTBOTTOMRIGHT covers the top, the bottom and the four corners; HTLEFT and
        // HTRIGHT lie below that range.
        UserSizingHeight = (wParam >= HTTOP && wParam <= HTBOTTOMRIGHT) ? 1 : 0;
        BringWindowToTop(window);
        UpdateWindow(window);
        if (wParam == HTCAPTION) SetDragCursor();
        // FALSE lets the default handling start the move or sizing.
        return FALSE;
    case WM_NCLBUTTONUP:
        SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
        return FALSE;
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        // Posted, so that closing other windows and opening the viewer happen after the mouse
        // message has ended.
        PostMessage(window, WM_COMMAND, kOpenCommand, 0);
        return TRUE;
    case WM_HSCROLL:
        if (HWND(static_cast<std::uint32_t>(lParam)) == GetDlgItem(window, kHistoryScrollItem))
            scroll(window, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kOpenCommand) {
            open_in_viewer(window);
            return TRUE;
        }
        if (LOWORD(wParam) == kHistoryToothItem) {
            PostMessage(window, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE: {
        // Read before close_window, since destroying the window removes the property.
        const bool still = IsStillToothWindow(window);
        close_window(window);
        if (still) VideoUnregisterWindow(window);
        return TRUE;
    }
    case WM_CHILDACTIVATE:
        // The first capture card learns which still window is in front.
        if (IsStillToothWindow(window) && VideoCardType0) VideoRegisterWindow(window, 1);
        return FALSE;
    case WM_DESTROY:
        EndDialogTexture(window);
        // Properties have to be taken off a window before it is gone; Windows leaves that to the
        // program that set them.
        for (ATOM key : {kQuadrantProp, kToothProp, kPositionProp, kStillProp, kSizingProp})
            RemoveProp(window, MAKEINTATOM(key));
        return FALSE;
    case WM_SIZE:
        SizeToothHistory(window, 0);
        return TRUE;
    case WM_PAINT:
        PaintToothHistory(window);
        return TRUE;
    case WM_ERASEBKGND:
        // Claims the background as erased, because PaintToothHistory covers the whole client area.
        return answer(window, 1);
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
        return TRUE;
    }
    case WM_SIZING:
        KeepHistoryAspect(window, reinterpret_cast<void*>(lParam), 0);
        // TRUE tells Windows that the rectangle was handled here.
        return answer(window, TRUE);
    case WM_WINDOWPOSCHANGED:
        // The first capture card draws stills in an overlay that follows the window.
        if (IsStillToothWindow(window) && VideoCardType0) InvalidateRect(window, nullptr, TRUE);
        return FALSE;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        return answer(window, HandlePaletteMessage(window, wParam, message));
    case WM_ENTERSIZEMOVE:
        // Set for the length of the user's move or sizing and removed at WM_EXITSIZEMOVE, so
        // WM_WINDOWPOSCHANGING can tell it from the program's own SetWindowPos.
        set_prop(window, kSizingProp, 1);
        return FALSE;
    case WM_EXITSIZEMOVE:
        RemoveProp(window, MAKEINTATOM(kSizingProp));
        return FALSE;
    case WM_WINDOWPOSCHANGING:
        // Only the user's sizing follows the aspect; the program's own sizing is exact.
        if (prop(window, kSizingProp))
            KeepHistoryAspect(window, reinterpret_cast<void*>(lParam), 1);
        return FALSE;
    default:
        return FALSE;
    }
}
