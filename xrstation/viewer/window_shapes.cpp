/*
 * Gives the command bar and the tool palette three shapes, narrow, middle and wide, read from
 * resources of the language module. Messages of both windows enter one handler: while an edge is
 * dragged the rectangle snaps to a shape's outer size, and the WM_SIZE that follows works the
 * shape out again from the client width and moves the controls. The chosen shape is not stored
 * anywhere, so the snapped sizes and the width limits have to agree. Resource measures are in
 * dialog units and are converted with the window's own font.
 */
#include "window_shapes.h"

#include <cctype>
#include <cstring>
#include <string>

#include "dialog_utilities.h"
#include "preferences.h"
#include "program_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"

namespace {

constexpr int kCloseItem = 2;

// True means at least one record, which is what lets GetShapeRect read records[0] without a test.
// The resource memory belongs to the module and is not freed; the records are copies.
bool load_shape(int shape, std::vector<ShapeRecord>& records) {
    HINSTANCE language = Modules.language;
    HRSRC found = FindResource(language, MAKEINTRESOURCE(shape), RT_RCDATA);
    if (!found) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(language, found)));
    if (!bytes) return false;
    records = ReadShapeRecords({bytes, SizeofResource(language, found)});
    return !records.empty();
}

SIZE frame_extra() {
    return {2 * GetSystemMetrics(SM_CXFRAME), 2 * GetSystemMetrics(SM_CYFRAME)};
}

bool shape_sizes(HWND window, const ShapeSet& set, ShapeSizes& sizes) {
    int w = 0, h = 0;
    if (!GetShapeRect(window, set.narrow, &w, &h)) return false;
    sizes.narrow = {w, h};
    if (!GetShapeRect(window, set.middle, &w, &h)) return false;
    sizes.middle = {w, h};
    if (!GetShapeRect(window, set.wide, &w, &h)) return false;
    sizes.wide = {w, h};
    return true;
}

int shape_of(const ShapeSet& set, int chosen) {
    return chosen == 0 ? set.narrow : chosen == 1 ? set.middle : set.wide;
}

// Only the four plain edges size the window. Corners and everything inside count as caption, so
// the window can be dragged by its background and SnapSizingRect is not handed a corner from here.
LRESULT hit_code(HWND window, LPARAM lParam) {
    RECT r{};
    GetWindowRect(window, &r);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const bool inside_rows = y >= r.top + fy && y < r.bottom - fy;
    const bool inside_columns = x >= r.left + fx && x < r.right - fx;
    if (inside_rows && x >= r.left && x < r.left + fx) return HTLEFT;
    if (inside_rows && x < r.right && x >= r.right - fx) return HTRIGHT;
    if (inside_columns && y >= r.top && y < r.top + fy) return HTTOP;
    if (inside_columns && y < r.bottom && y >= r.bottom - fy) return HTBOTTOM;
    return HTCAPTION;
}

// The first child the shape handling measures against: the bar's first
// child, the palette's item 2.
HWND measure_child(HWND window, bool palette) {
    return palette ? GetDlgItem(window, kCloseItem) : GetWindow(window, GW_CHILD);
}

int child_width(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    return r.right - r.left;
}

// 8 widths of "H" in the dialog's font.
int palette_unit(HWND window) {
    HDC dc = GetDC(window);
    // A window without a font of its own answers 0; the DC's default font then measures the "H"
    // and there is nothing to select back.
    HGDIOBJ font(static_cast<std::uint32_t>(SendMessage(window, WM_GETFONT, 0, 0)));
    HGDIOBJ old = font.value ? SelectObject(dc, font) : HGDIOBJ();
    SIZE h{};
    GetTextExtentPoint32(dc, "H", 1, &h);
    if (old.value) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return 8 * h.cx;
}

int shape_for_client_width(HWND window, bool palette, int width) {
    if (palette) {
        // With an "H" 8 pixels wide the unit is 64: up to 128 is narrow, 129 to 384 middle, and
        // from 385 on wide.
        const int c = palette_unit(window);
        return width <= 2 * c ? 0 : width > 6 * c ? 2 : 1;
    }
    HWND first = measure_child(window, false);
    const int c = first ? child_width(first) : 0;
    // Without a child to measure against, the middle shape is taken. With a first child 60 wide, a
    // width under 80 is narrow, 80 to 179 middle and 180 or more wide; multiplying by 3 avoids
    // rounding the four-thirds limit.
    if (c <= 0) return 1;
    return width >= 3 * c ? 2 : 3 * width < 4 * c ? 0 : 1;
}

// A scroll bar's direction is settled when it is created, so the control is replaced by a new one
// with the same class, text, id, range and position. Its window handle changes: code must look it
// up by id after a layout instead of keeping the handle.
void recreate_scroll_bar(HWND window, HWND bar, const RECT& place, bool vertical) {
    char class_name[64] = "";
    GetClassName(bar, class_name, sizeof class_name);
    char text[128] = "";
    GetWindowText(bar, text, sizeof text);
    int low = 0, high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    const int position = GetScrollPos(bar, SB_CTL);
    // Read before the bar is hidden, so that the visible bit is carried over to the new one.
    // SBS_HORZ is 0, so clearing SBS_VERT is enough to make it horizontal.
    DWORD style = static_cast<DWORD>(GetWindowLong(bar, GWL_STYLE));
    style = vertical ? (style | SBS_VERT) : (style & ~DWORD{SBS_VERT});
    const int id = GetDlgCtrlID(bar);
    RECT old{};
    GetWindowRect(bar, &old);
    MapWindowPoints(HWND(), window, reinterpret_cast<LPPOINT>(&old), 2);
    ShowWindow(bar, SW_HIDE);
    InflateRect(&old, 1, 1);
    InvalidateRect(window, &old, TRUE);
    DestroyWindow(bar);
    HWND made = CreateWindowEx(0, class_name, text, style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, window,
                               HMENU(static_cast<std::uint32_t>(id)),
                               HINSTANCE(static_cast<std::uint32_t>(
                                   GetWindowLongPtr(window, GWLP_HINSTANCE))),
                               nullptr);
    if (!made) return;
    SendMessage(made, WM_SETFONT, SendMessage(window, WM_GETFONT, 0, 0), FALSE);
    // The range goes in before the position, because a position outside the current range is
    // clamped to it.
    SetScrollRange(made, SB_CTL, low, high, FALSE);
    SetScrollPos(made, SB_CTL, position, TRUE);
}

// Returns 1 when the message is dealt with and 0 when the caller should go on with it. The
// hit-test answer is left in DWLP_MSGRESULT, so the caller has to be a dialog procedure.
int reshape(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const ShapeSet& set,
            bool palette) {
    switch (message) {
    case WM_NCHITTEST:
        // Locked windows neither move nor size: the pointer is over the
        // client, so clicks still reach it.
        SetWindowLongPtr(window, DWLP_MSGRESULT,
                         Prefs.lock_windows ? HTCLIENT : hit_code(window, lParam));
        return 1;
    case WM_GETMINMAXINFO: {
        HWND first = measure_child(window, palette);
        if (!first) return 0;
        RECT r{};
        GetWindowRect(first, &r);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        return 1;
    }
    case WM_SIZING: {
        ShapeSizes sizes{};
        if (!measure_child(window, palette) || !shape_sizes(window, set, sizes)) return 0;
        SnapSizingRect(*reinterpret_cast<RECT*>(lParam), static_cast<int>(wParam), sizes);
        return 1;
    }
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) return 0;
        ApplyShapeLayout(window, shape_of(set, shape_for_client_width(window, palette,
                                                                      LOWORD(lParam))));
        if (!palette) RedrawWindow(window, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE);
        return 1;
    case kReapplyShapeMessage: {
        ShapeSizes sizes{};
        // Without all three shapes nothing is changed, yet the message still counts as handled.
        if (!shape_sizes(window, set, sizes)) return 1;
        RECT r{};
        GetWindowRect(window, &r);
        RECT snapped = r;
        // The edge only selects snapping by height. If the size comes back unchanged, the window
        // already fits a shape and only its controls need placing.
        SnapSizingRect(snapped, WMSZ_TOP, sizes);
        const bool same = snapped.right - snapped.left == r.right - r.left &&
                          snapped.bottom - snapped.top == r.bottom - r.top;
        if (same) {
            // Already one of the shapes (a stored placement): its layout.
            RECT client{};
            GetClientRect(window, &client);
            ApplyShapeLayout(window, shape_of(set, shape_for_client_width(window, palette,
                                                                          client.right)));
            return 1;
        }
        SetWindowPos(window, HWND(), 0, 0, sizes.middle.cx, sizes.middle.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Names the middle shape outright instead of relying on the width test that WM_SIZE makes.
        ApplyShapeLayout(window, set.middle);
        return 1;
    }
    default:
        return 0;
    }
}

bool starts_with_scr(const char* name) {
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "SCR"[i]) return false;
    return true;
}

} // namespace

// The first record describes the shape itself and may have id 0; from the second on, id 0 ends the
// list. Leftover bytes shorter than a record are ignored, and memcpy spares the resource data any
// alignment demand.
std::vector<ShapeRecord> ReadShapeRecords(std::span<const std::uint8_t> bytes) {
    std::vector<ShapeRecord> records;
    for (std::size_t at = 0; at + sizeof(ShapeRecord) <= bytes.size(); at += sizeof(ShapeRecord)) {
        ShapeRecord record{};
        std::memcpy(&record, bytes.data() + at, sizeof record);
        if (at != 0 && record.id == 0) break;
        records.push_back(record);
    }
    return records;
}

// Widths grow from narrow to wide while heights shrink, so the two tests run in opposite order.
// With widths 60, 120 and 240, a drag to 100 gives 120 and one to 121 gives 240. A corner matches
// neither test: the size stays and -1 is returned.
int SnapSizingRect(RECT& rect, int edge, const ShapeSizes& sizes) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    int chosen = -1;
    if (edge == WMSZ_LEFT || edge == WMSZ_RIGHT)
        chosen = w <= sizes.narrow.cx ? 0 : w <= sizes.middle.cx ? 1 : 2;
    else if (edge == WMSZ_TOP || edge == WMSZ_BOTTOM)
        chosen = h <= sizes.wide.cy ? 2 : h <= sizes.middle.cy ? 1 : 0;
    if (chosen >= 0) {
        const SIZE s = chosen == 0 ? sizes.narrow : chosen == 1 ? sizes.middle : sizes.wide;
        // The side opposite the dragged one stays put, so the window does not creep while it
        // snaps.
        if (edge == WMSZ_LEFT)
            rect.left = rect.right - s.cx;
        else
            rect.right = rect.left + s.cx;
        if (edge == WMSZ_TOP)
            rect.top = rect.bottom - s.cy;
        else
            rect.bottom = rect.top + s.cy;
    }
    if (rect.left < 0) OffsetRect(&rect, -rect.left, 0);
    if (rect.top < 0) OffsetRect(&rect, 0, -rect.top);
    return chosen;
}

int GetShapeRect(HWND window, int shape, int* width, int* height) {
    std::vector<ShapeRecord> records;
    if (!load_shape(shape, records)) return 0;
    RECT client{0, 0, records[0].cx, records[0].cy};
    MapDialogRect(window, &client);
    const SIZE extra = frame_extra();
    // A captioned window needs its caption on top of the shape's client
    // area, or the shape's last row is cut off.
    const bool captioned = (GetWindowLong(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    const int caption = captioned ? GetSystemMetrics(SM_CYCAPTION) : 0;
    if (width) *width = client.right + extra.cx;
    if (height) *height = client.bottom + extra.cy + caption;
    return 1;
}

int ApplyShapeLayout(HWND window, int shape) {
    std::vector<ShapeRecord> records;
    if (!load_shape(shape, records)) return 0;
    // Starts at 1 because record 0 is the shape's own size. Ids the window has no control for are
    // skipped.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const ShapeRecord& record = records[i];
        HWND control = GetDlgItem(window, record.id);
        if (!control) continue;
        RECT place{record.x, record.y, record.x + record.cx, record.y + record.cy};
        MapDialogRect(window, &place);
        // Eight bytes cut a longer class name short, which does no harm as only its first three
        // letters are compared.
        char class_name[8] = "";
        GetClassName(control, class_name, sizeof class_name);
        if (starts_with_scr(class_name)) {
            recreate_scroll_bar(window, control, place, record.cy >= record.cx);
            continue;
        }
        SetWindowPos(control, HWND(), place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        InvalidateRect(control, nullptr, TRUE);
    }
    return 1;
}

int ReshapeCommandBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return reshape(window, message, wParam, lParam, kCommandBarShapes, false);
}

int ReshapeToolPalette(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return reshape(window, message, wParam, lParam, kToolPaletteShapes, true);
}
