/*
 * Shows radiographs in layout tiles and moves them between tiles by dragging. A tile window holds
 * its radiograph as properties, a list handle and an index, while the context holds one thumbnail
 * copy per tile index. Mounting only frees that copy; the next paint makes it again from the
 * record, turns the record if its shape disagrees with the tile's, and saves the turn. Dragging
 * lifts the properties off the tile, puts them back, then applies the drop. Properties and
 * thumbnail must change together, or a tile would paint a former image.
 */
#include "tile_images.h"

#include <cstring>

#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "free_layout_state.h"
#include "orientation.h"
#include "pane_props.h"
#include "radio_images.h"
#include "radio_records.h"
#include "tile_windows.h"
#include "viewer_window.h"
#include "win/any_handle.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

LPCSTR prop(UINT atom) {
    return MAKEINTATOM(atom);
}

// Paints at once instead of waiting for the message loop, so the screen is up to date when a drag
// starts or ends.
void repaint_now(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// The context is packed: its thumbnail slots are read and written by value.
HGLOBAL slot(int index) {
    return Context->tileThumbs[index];
}

// Does not free the handle it overwrites. Callers have freed it, found it null or moved it to
// another slot.
void set_slot(int index, HGLOBAL thumbnail) {
    Context->tileThumbs[index] = thumbnail;
}

// A radiograph's image turned by a quarter turn counter-clockwise, the old
// block freed; a block that cannot be turned stays as it was. Handles go by
// value: the record is packed.
std::uint32_t turned_quarter(std::uint32_t field) {
    const HGLOBAL image(field);
    if (!image) return field;
    const HGLOBAL turned = RotateDibCounterClockwise(image);
    if (!turned) return field;
    GlobalFree(image);
    return std::uint32_t(turned);
}

// The record is turned when its shape and the tile's disagree (never for a
// square one); true when it was.
bool turn_to_tile(RadioInfo& record, int index, SIZE tile) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    if (!GetDibSize(slot(index), &w, &h, &bits)) return false;
    // A tile of 120 by 96 turns an image of 300 by 400 but not one of 400 by 300.
    const bool turn = (tile.cx > tile.cy && h > w) || (tile.cy > tile.cx && w > h);
    if (!turn) return false;
    record.thumbnail = turned_quarter(record.thumbnail);
    record.working_image = turned_quarter(record.working_image);
    record.unfiltered_copy = turned_quarter(record.unfiltered_copy);
    // The slot still holds a copy of the unturned thumbnail, so it is freed and copied again from
    // the record.
    FreeTileThumbnail(index);
    set_slot(index, TileThumbnail(&record));
    // The quarter turn is added to the orientation the record already had, and the display flags
    // are derived again from the result.
    record.orientation = std::uint8_t(ComposeOrientation(record.orientation, orientation::kQuarterTurn));
    SetOrientationFlags(record.orientation, &record.display_flags);
    return true;
}

// The cursor is in screen coordinates, as GetWindowRect gives them. A null or hidden window is
// never hit.
bool cursor_over(HWND window, POINT cursor) {
    RECT r{};
    return window && IsWindowVisible(window) && GetWindowRect(window, &r) && PtInRect(&r, cursor);
}

// The tile among 0 .. count - 1 under the cursor other than `except`, or -1.
int tile_under(POINT cursor, int except) {
    const int count = CurrentStatusLayout.tileCount;
    // The record's count is also bounded by the array size. Where tiles overlap, the lowest index
    // wins.
    for (int i = 0; i < count && i < kMaxLayoutTiles; ++i)
        if (i != except && cursor_over(FreeLayout.tiles[i], cursor)) return i;
    return -1;
}

void clear_image_props(HWND tile) {
    RemoveProp(tile, prop(kTileListProperty));
    RemoveProp(tile, prop(kTileIndexProperty));
    RemoveProp(tile, prop(kTileSelectedProperty));
}

} // namespace

// The caller owns the copy; it goes into a context slot and is released by FreeTileThumbnail.
HGLOBAL TileThumbnail(const RadioInfo* record) {
    if (!record || !record->thumbnail) return nullptr;
    return CloneDib(HGLOBAL(record->thumbnail));
}

// The list handle alone decides: a missing index reads as 0, which is also a valid index. Either
// output may be null.
bool TileImageOf(HWND tile, HGLOBAL* list, int* index) {
    const HGLOBAL l = GetProp(tile, prop(kTileListProperty));
    if (list) *list = l;
    if (index) *index = int(GetProp(tile, prop(kTileIndexProperty)));
    return bool(l);
}

void SetTileImage(HWND tile, HGLOBAL list, int index) {
    const int i = TileIndexOf(tile);
    // Freed before the properties change, because a slot that is still filled would be painted for
    // the new radiograph. The tile is not repainted here.
    if (i >= 0) FreeTileThumbnail(i);
    if (list) {
        SetProp(tile, prop(kTileListProperty), list);
        SetProp(tile, prop(kTileIndexProperty), index);
    } else {
        RemoveProp(tile, prop(kTileListProperty));
        RemoveProp(tile, prop(kTileIndexProperty));
    }
}

void FreeTileThumbnail(int index) {
    if (!Context || index < 0 || index >= kMaxLayoutTiles) return;
    if (slot(index)) GlobalFree(slot(index));
    // Cleared so that a second call finds nothing to free.
    set_slot(index, nullptr);
}

// Locks the record, makes sure of a thumbnail, turns it if needed and draws it. Once the lock is
// taken, both ways out release it.
bool PaintTileImage(HWND tile, int index, HDC dc) {
    HGLOBAL list{};
    int item = 0;
    if (!Context || !TileImageOf(tile, &list, &item)) return false;
    RadioInfo* record = radio_records::LockRecord(list, item);
    if (!record) return false;
    if (!record->thumbnail) LoadRadioThumbnail(record);
    if (!slot(index)) set_slot(index, TileThumbnail(record));
    if (!slot(index)) {
        GlobalUnlock(list);
        return false;
    }
    RECT client{};
    GetClientRect(tile, &client);
    const SIZE size{client.right, client.bottom};
    // Must come before the size is read, since a turn swaps width and height.
    const bool turned = turn_to_tile(*record, index, size);

    LONG w = 0, h = 0;
    WORD bits = 0;
    GetDibSize(slot(index), &w, &h, &bits);
    int drawnWidth = size.cx, drawnHeight = size.cy;
    // The longer side fills the tile and the other follows in proportion: an image of 400 by 300
    // in a tile of 120 by 96 is drawn 120 wide and 300 * 120 / 400 = 90 high. The check also
    // prevents a division by zero.
    if (w > 0 && h > 0) {
        if (h < w)
            drawnHeight = int(h * size.cx / w);
        else
            drawnWidth = int(w * size.cy / h);
    }
    DrawImageDib(dc, 3, record->contrast, record->brightness, record->display_flags, record->gamma,
                 slot(index), 0, 0, int(w), int(h), 0, 0, drawnWidth, drawnHeight);
    GlobalUnlock(list);
    // Called after the unlock, with the list and index instead of the record pointer. Only a turn
    // is saved, so an ordinary repaint writes nothing.
    if (turned) PersistImageAdjustments(list, item);

    const int saved = SaveDC(dc);
    // Keeps the gradient off the image except at its rim: with 120 drawn, columns 1 to 117 are
    // spared. The saved state gives the caller its clipping back.
    ExcludeClipRect(dc, 1, 1, drawnWidth - 2, drawnHeight - 2);
    FillTileGradient(dc, &client, kVerticalGradient, RGB(0xDC, 0xDC, 0xDC), RGB(0xB4, 0xB4, 0xB4));
    RestoreDC(dc, saved);
    return true;
}

void SelectTileImageInList(HWND tile) {
    HGLOBAL list{};
    int index = 0;
    if (!TileImageOf(tile, &list, &index)) return;
    const HWND box = GetDlgItem(GetParent(tile), kLayoutImageList);
    if (!box) return;
    const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < count; ++item) {
        const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(item), 0);
        // 0 is an item without data and -1 the list box's error value; neither is a handle to look
        // into.
        if (data == 0 || data == -1) continue;
        HGLOBAL l{};
        int i = 0;
        GetListItemRef(HGLOBAL(std::uint32_t(data)), &l, &i);
        // Both must match, as an index identifies a radiograph only within its own list.
        if (l != list || i != index) continue;
        SendMessage(box, LB_SETCURSEL, WPARAM(item), 0);
        SendMessage(box, LB_SETTOPINDEX, WPARAM(item), 0);
        return;
    }
}

// The tile looks empty during the drag, but its thumbnail slot stays filled until the drop is
// known.
void DragTileImage(HWND tile, int index, POINT grip) {
    HGLOBAL list{};
    int item = 0;
    if (!TileImageOf(tile, &list, &item)) return;
    RECT box{};
    GetWindowRect(tile, &box);
    // Captured from the screen while the tile still shows its image, so this must precede the
    // removal of the properties.
    HBITMAP picture = CaptureScreenRect(&box);
    if (!picture) return;
    const bool selected = bool(GetProp(tile, prop(kTileSelectedProperty)));
    HCURSOR previous = SetDragCursor();
    clear_image_props(tile);
    repaint_now(tile);
    SetCapture(tile);

    const HWND window = GetParent(tile);
    POINT at{box.left, box.top};
    MapWindowPoints(nullptr, window, &at, 1);
    const LONG style = GetWindowLong(window, GWL_STYLE);
    // With this style the parent could not draw over its child windows, and the dragged picture
    // would vanish behind the tiles. The old style returns right after the drag.
    SetWindowLong(window, GWL_STYLE, style & ~LONG(WS_CLIPCHILDREN));
    const int dropped = DragBitmapInWindow(window, picture, &at, grip.x, grip.y);
    SetWindowLong(window, GWL_STYLE, style);

    // Put back before the drop is examined, so a drag that ends nowhere leaves the radiograph
    // mounted where it was.
    SetProp(tile, prop(kTileListProperty), list);
    SetProp(tile, prop(kTileIndexProperty), item);
    if (selected) SetProp(tile, prop(kTileSelectedProperty), 1);

    if (dropped) {
        POINT cursor{};
        GetCursorPos(&cursor);
        const int target = tile_under(cursor, index);
        // The image list is tested first and wins over a tile lying under the same point.
        if (cursor_over(GetDlgItem(window, kLayoutImageList), cursor)) {
            FreeTileThumbnail(index);
            RemoveProp(tile, prop(kTileListProperty));
            RemoveProp(tile, prop(kTileIndexProperty));
            repaint_now(tile);
            FreeLayout.modified = 1;
        } else if (target >= 0) {
            const HWND other = FreeLayout.tiles[target];
            FreeTileThumbnail(target);
            // The handle moves and the source slot is cleared, so only one slot owns the block and
            // it is freed once. If the target has another shape, its next paint turns the image.
            set_slot(target, slot(index));
            set_slot(index, nullptr);
            clear_image_props(tile);
            // Replaces whatever radiograph the target had; the two tiles do not swap.
            SetProp(other, prop(kTileListProperty), list);
            SetProp(other, prop(kTileIndexProperty), item);
            SetProp(other, prop(kTileSelectedProperty), 1);
            repaint_now(tile);
            repaint_now(other);
            FreeLayout.modified = 1;
        }
    }
    ReleaseCapture();
    DeleteObject(picture);
    SetCursor(previous);
}
