/*
 * Draws radiographs as the items of an owner-drawn list box and lets the user drag them out of it.
 * Item data leads through GetListItemRef to a block of records and an index; drawing, dragging and
 * freeing all reach the record that way and lock the block while they use it. Subclassing keeps
 * the previous window procedure in a window property. The new procedure notes where the button
 * went down, and once the mouse has moved far enough it runs the drag and reports the drop to the
 * registered handler.
 */
#include "layout_image_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "date_order.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "language_code.h"
#include "pane_props.h"
#include "radio_images.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "tooth_numbering.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kRadiographBand = 3;
constexpr int kMaxDragWidth = 80, kMaxDragHeight = 100;
constexpr int kLevelBarHeight = 4;

ImageListDropHandler g_drop = nullptr;

// The list's own procedure: a full pointer does not fit the context's
// 32-bit field, which only marks the list as subclassed; the procedure
// itself stays with the list.
constexpr char kListProcProperty[] = "LayoutListProc";

WNDPROC list_proc(HWND list) {
    return reinterpret_cast<WNDPROC>(GetProp(list, kListProcProperty).value);
}

LRESULT pass_on(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC proc = list_proc(list);
    return proc ? CallWindowProc(proc, list, message, wParam, lParam) : DefWindowProc(list, message, wParam, lParam);
}

std::string fixed(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

bool selected_record(HWND list, HGLOBAL* records, int* index) {
    const LRESULT item = pass_on(list, LB_GETCURSEL, 0, 0);
    if (item < 0) return false;
    const LRESULT data = pass_on(list, LB_GETITEMDATA, WPARAM(item), 0);
    if (data == 0 || data == LB_ERR) return false;
    GetListItemRef(HGLOBAL(std::uint32_t(data)), records, index);
    return bool(*records);
}

void drag_selected(HWND list, POINT cursor) {
    HGLOBAL records{};
    int index = 0;
    if (!selected_record(list, &records, &index)) return;
    RadioInfo* record = radio_records::LockRecord(records, index);
    if (!record) return;
    if (!record->thumbnail) LoadRadioThumbnail(record);
    // The handle is copied out so that the records do not stay locked while the drag runs.
    const HGLOBAL thumbnail(record->thumbnail);
    GlobalUnlock(records);
    if (!thumbnail) return;
    const long tw = GetDibWidth(thumbnail), th = GetDibHeight(thumbnail);
    const SIZE size = DragPictureSize(tw, th);
    if (size.cx <= 0 || size.cy <= 0) return;
    const HWND window = GetParent(list);
    HDC screen = GetDC(window);
    HBITMAP picture = CreateBitmapFromDib(screen, kRadiographBand, thumbnail, 0, 0, int(tw), int(th),
                                          int(size.cx), int(size.cy));
    ReleaseDC(window, screen);
    if (!picture) return;
    HCURSOR previous = SetDragCursor();
    POINT at = cursor;
    ClientToScreen(list, &at);
    MapWindowPoints(HWND(), window, &at, 1);
    at.x -= size.cx / 2;
    at.y -= size.cy / 2;
    const int dropped = DragBitmapInWindow(window, picture, &at, int(size.cx / 2), int(size.cy / 2));
    DeleteObject(picture);
    if (dropped && g_drop) {
        POINT drop{};
        GetCursorPos(&drop);
        g_drop(window, drop, records, index);
    }
    // The list box began tracking the mouse at the button press; handing its procedure a release
    // ends that tracking and its capture.
    pass_on(list, WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
    SetCursor(previous);
}

// The record's image fitted into the room, aspect kept; its width and height.
SIZE fitted(long w, long h, long room_w, long room_h) {
    if (w <= 0 || h <= 0 || room_w <= 0 || room_h <= 0) return {0, 0};
    // Full width is tried first, then full height if the result is too tall: 100 by 200 in a room
    // of 80 by 100 would be 160 high, so it becomes 50 by 100. Small images are enlarged, and
    // integer division can bring a very thin one to 0, which the callers check.
    long fw = room_w, fh = h * room_w / w;
    if (fh > room_h) {
        fh = room_h;
        fw = w * room_h / h;
    }
    return {int(fw), int(fh)};
}

} // namespace

bool PassesDragThreshold(POINT from, POINT to) {
    return std::abs(to.x - from.x) >= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(to.y - from.y) >= GetSystemMetrics(SM_CYDOUBLECLK);
}

SIZE DragPictureSize(long width, long height) {
    // An image that already fits keeps its size, because fitted would enlarge it: 40 by 50 would
    // become 80 by 100. One of 160 by 100 is reduced to 80 by 50.
    if (width > 0 && height > 0 && width <= kMaxDragWidth && height <= kMaxDragHeight)
        return {int(width), int(height)};
    return fitted(width, height, kMaxDragWidth, kMaxDragHeight);
}

// The property doubles as a guard: a second call for the same list returns early, since storing
// LayoutImageListProc as its own previous procedure would make pass_on recurse without end. The
// drop handler is shared, so the list subclassed last sets it for all.
void SubclassLayoutImageList(HWND list, ImageListDropHandler drop) {
    if (!list || !Context || GetProp(list, kListProcProperty).value) return;
    g_drop = drop;
    const LONG_PTR previous =
        SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LayoutImageListProc));
    SetProp(list, kListProcProperty, static_cast<ULONG_PTR>(previous));
    // The low bit keeps the mark non-zero even if the lower 32 bits of the pointer are all zero.
    Context->imageListProc = std::uint32_t(previous) | 1u;
}

void UnsubclassLayoutImageList(HWND list) {
    if (!list) return;
    const ULONG_PTR previous = GetProp(list, kListProcProperty).value;
    if (!previous) return;
    // The procedure goes back before the property is removed; the other way round, a message in
    // between would find nothing to be passed on to.
    SetWindowLongPtr(list, GWLP_WNDPROC, static_cast<LONG_PTR>(previous));
    RemoveProp(list, kListProcProperty);
    if (Context) Context->imageListProc = 0;
    g_drop = nullptr;
}

LRESULT CALLBACK LayoutImageListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Reported as erased so that the list is not cleared before painting;
        // DrawLayoutImageListItem fills the whole item rectangle itself.
        return 1;
    case WM_LBUTTONDOWN:
        // The free layout's template mode shows no images; the Status
        // window's variant 0 does.
        if (!Context || (Context->layoutMode == 0 && HWND(Context->freeLayoutWindow))) return 0;
        // From here the press goes on to the list box, which selects the item and captures the
        // mouse; a press refused above does neither, so no drag can follow it.
        Context->dragOriginX = short(LOWORD(lParam));
        Context->dragOriginY = short(HIWORD(lParam));
        break;
    case WM_MOUSEMOVE: {
        // The list box handles the move first, so a selection it changes is already current when
        // the drag starts.
        const LRESULT result = pass_on(list, message, wParam, lParam);
        if (!Context || GetCapture() != list || !(wParam & MK_LBUTTON)) return result;
        const POINT from{Context->dragOriginX, Context->dragOriginY};
        // LOWORD and HIWORD are unsigned; the casts keep positions left of or above the list
        // negative, so 0xFFFB becomes -5.
        const POINT to{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (PassesDragThreshold(from, to) && pass_on(list, LB_GETCURSEL, 0, 0) >= 0) drag_selected(list, to);
        return result;
    }
    }
    return pass_on(list, message, wParam, lParam);
}

void SetLayoutImageListItemHeight(HWND list) {
    if (!list) return;
    RECT r{};
    GetClientRect(list, &r);
    // A list box item can be at most 255 high: a client area of 300 gives 255, one of 120 gives
    // 118 and an empty one gives 1.
    const int height = std::clamp(int(r.bottom - r.top) - 2, 1, 255);
    SendMessage(list, LB_SETITEMHEIGHT, 0, height);
    InvalidateRect(list, nullptr, TRUE);
}

void DrawLayoutImageListItem(const DRAWITEMSTRUCT* item) {
    if (!item) return;
    HDC dc = item->hDC;
    // An empty list that has the focus is drawn with item -1, which has no item data to follow.
    if (item->itemID == UINT(-1)) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
        return;
    }
    HGLOBAL records{};
    int index = 0;
    GetListItemRef(HGLOBAL(std::uint32_t(item->itemData)), &records, &index);
    RadioInfo* record = records ? radio_records::LockRecord(records, index) : nullptr;
    if (!record) return;
    if (!record->thumbnail) LoadRadioThumbnail(record);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int colour = selected ? 2 : kBlack, shadow = selected ? 10 : kWhite;
    const RECT& r = item->rcItem;
    FillRect(dc, &r, SharedBrush(kButtonFace));
    HGDIOBJ old = SelectObject(dc, SharedFontHandle(kDialogFont));
    const int line = int(HIWORD(GetDcCharSize(dc, SharedFontHandle(kDialogFont)))) + 2;
    // The picture gets the space between one text line at the top and one at the bottom; fitting
    // also holds back the height of the level bar drawn under it.
    const RECT room{r.left + 2, r.top + line, r.right - 2, r.bottom - line};
    // Without a thumbnail the working image is drawn; with neither, the size stays 0 and a hatched
    // box takes its place.
    HGLOBAL image(record->thumbnail ? record->thumbnail : record->working_image);
    const long iw = image ? GetDibWidth(image) : 0, ih = image ? GetDibHeight(image) : 0;
    const SIZE size = fitted(iw, ih, room.right - room.left, room.bottom - room.top - kLevelBarHeight);
    if (size.cx > 0 && size.cy > 0) {
        const int x = room.left + (room.right - room.left - size.cx) / 2;
        DrawImageDib(dc, kRadiographBand, record->contrast, record->brightness, record->display_flags, record->gamma,
                     image, 0, 0, int(iw), int(ih), x, room.top, int(size.cx), int(size.cy));
        DrawLevelBar(dc, record->level, x, room.top + size.cy, int(size.cx), kLevelBarHeight);
    } else {
        DrawHatchedBox(dc, &room);
    }
    // The zeroed buffer supplies the terminator after the ten characters copied from the record.
    char date[13] = {};
    std::memcpy(date, record->date, 10);
    DateToLocalOrder(date);
    char tooth[8] = {record->tooth[0], record->tooth[1], 0};
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    std::string texts = TrimBlanks(fixed(record->text1, sizeof record->text1).c_str());
    texts += ' ';
    texts += TrimBlanks(fixed(record->text2, sizeof record->text2).c_str());
    texts = TrimBlanks(texts.c_str());
    // The date, tooth and texts are copies by now, so the block can be unlocked before they are
    // drawn.
    GlobalUnlock(records);
    SetBkMode(dc, TRANSPARENT);
    RECT top{r.left + 3, r.top + 1, r.right - 3, r.top + line};
    DrawShadowText(dc, date, int(std::strlen(date)), &top, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, colour, shadow);
    DrawShadowText(dc, tooth, int(std::strlen(tooth)), &top, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, colour, shadow);
    RECT bottom{r.left + 3, r.bottom - line, r.right - 3, r.bottom - 1};
    DrawShadowText(dc, texts.c_str(), int(texts.size()), &bottom, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, colour,
                   shadow);
    RECT frame = r;
    --frame.right;
    --frame.bottom;
    DrawFrame3D(dc, &frame, WORD(colour), WORD(shadow));
    SelectObject(dc, old);
}

// Frees the working images but leaves the thumbnails alone. The handle must be cleared with each
// one: DrawLayoutImageListItem falls back on it, and a second item or call reaching the same
// record would free it again.
void FreeLayoutImageListWorkingImages(HWND list) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0);
        if (data == 0 || data == -1) continue;
        HGLOBAL records{};
        int index = 0;
        GetListItemRef(HGLOBAL(std::uint32_t(data)), &records, &index);
        RadioInfo* record = records ? radio_records::LockRecord(records, index) : nullptr;
        if (!record) continue;
        if (record->working_image) GlobalFree(HGLOBAL(record->working_image));
        record->working_image = 0;
        GlobalUnlock(records);
    }
}
