// Loading a template or a patient layout into the window: the record copied
// into CurrentStatusLayout and its tiles created at their stored places,
// scaled from the stored tile area to the current one.
#include <cstring>

#include "free_layout_state.h"
#include "free_layout_window.h"
#include "radio_images.h"
#include "radio_records.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/dialog.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

HWND layout_window() {
    return Context ? Context->freeLayoutWindow : HWND();
}

// Copies the list's selected record into CurrentStatusLayout; false without one.
bool take_selected(HWND list) {
    // LB_GETCURSEL answers -1 when nothing is selected. The item's data is a 32-bit global handle
    // to a StatusLayoutRecord, so zero and LB_ERR both count as no record.
    const LRESULT item = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (item < 0) return false;
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, WPARAM(item), 0);
    if (data == 0 || data == LB_ERR) return false;
    const HGLOBAL block = HGLOBAL(std::uint32_t(data));
    const auto* record = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
    if (!record) return false;
    // The whole record is copied by value, so later edits to the current layout leave the list's
    // own block as it was.
    CurrentStatusLayout = *record;
    GlobalUnlock(block);
    return true;
}

// The property set to 1 is what marks a tile as selected. The caller must have created the tiles
// first; without a tile 0 nothing is selected.
void select_first_tile() {
    if (HWND first = FreeLayout.tiles[0]) {
        SetProp(first, MAKEINTATOM(kTileSelectedProperty), 1);
        InvalidateRect(first, nullptr, TRUE);
    }
}

SIZE area_size() {
    RECT r{};
    GetClientRect(FreeLayout.tileArea, &r);
    return {r.right, r.bottom};
}

// The tile's top-left corner in the current area, from the stored one.
POINT scaled_corner(const StatusTile& t, SIZE area, const StatusLayoutRecord& stored) {
    // Multiplying before dividing keeps the precision: x 200 stored in an area 800 wide lands at
    // 200 * 1200 / 800 = 300 in one 1200 wide. The callers rule out a stored size of zero, which
    // would divide by zero here.
    return {int(long(t.x) * area.cx / stored.areaWidth), int(long(t.y) * area.cy / stored.areaHeight)};
}

// Mounts the image list's radiograph whose file number is the tile's.
void mount_stored_radiograph(HWND w, int index) {
    // Only the low 12 bits of a file number are compared, on both sides: 0x1005 and 0x0005 match.
    // A tile whose masked number is 0 has no radiograph to look for.
    const int wanted = CurrentStatusLayout.tiles[index].fileNumber & 0xFFF;
    if (!wanted) return;
    const HWND list = GetDlgItem(w, kLayoutImageList);
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0);
        if (data == 0 || data == LB_ERR) continue;
        HGLOBAL records{};
        int item = 0;
        GetListItemRef(HGLOBAL(std::uint32_t(data)), &records, &item);
        // A record that locks must be unlocked on both ways out, the match below and the end of
        // the loop body.
        RadioInfo* record = records ? radio_records::LockRecord(records, item) : nullptr;
        if (!record) continue;
        const bool same = record->file_number != 0 && (record->file_number & 0xFFF) == wanted;
        if (same) {
            if (!record->thumbnail) LoadRadioThumbnail(record);
            const HGLOBAL thumbnail = TileThumbnail(record);
            GlobalUnlock(records);
            const HWND tile = FreeLayout.tiles[index];
            SetTileImage(tile, records, item);
            Context->tileThumbs[index] = thumbnail;
            return;
        }
        GlobalUnlock(records);
    }
}

} // namespace

// Returns 1 once the tiles stand and 0 when nothing could be loaded. The selection is tested
// before anything is discarded, so a call without one leaves the present layout untouched.
int LoadTemplateIntoLayout(HWND list) {
    const HWND w = layout_window();
    if (!w || SendMessage(list, LB_GETCURSEL, 0, 0) < 0) return 0;
    FreeLayout.newTemplate = 0;
    // This also empties CurrentStatusLayout, so it has to run before take_selected fills that
    // record.
    DiscardLayoutTiles();
    StatusLayoutRecord stored{};
    if (!take_selected(list)) return 0;
    stored = CurrentStatusLayout;
    // A template without tiles or without a stored area cannot be scaled, so the record is emptied
    // again and the count shown is cleared.
    if (stored.tileCount == 0 || stored.areaWidth <= 0 || stored.areaHeight <= 0) {
        CurrentStatusLayout = {};
        ShowTileCount();
        return 0;
    }
    ShowTileCount();
    const SIZE area = area_size();
    RECT box{};
    GetWindowRect(FreeLayout.tileArea, &box);
    const int big = TileBigSide(box.right - box.left), small = TileSmallSide(box.right - box.left);
    for (int i = 0; i < stored.tileCount && i < kMaxLayoutTiles; ++i) {
        const StatusTile& t = stored.tiles[i];
        const int tw = t.landscape ? big : small, th = t.landscape ? small : big;
        POINT at = scaled_corner(t, area, stored);
        if (at.x < 0) at.x = 1;
        if (at.y < 0) at.y = 1;
        // A tile reaching past the right or bottom edge is pulled back one pixel inside it. With
        // an area 1000 wide and a tile 200 wide, x 850 becomes 1000 - 200 - 1 = 799.
        if (at.x + tw >= area.cx) at.x = area.cx - tw - 1;
        if (at.y + th >= area.cy) at.y = area.cy - th - 1;
        // CreateTileWindow is given screen coordinates, as it is when a click places a tile.
        MapWindowPoints(FreeLayout.tileArea, HWND(), &at, 1);
        const std::uint8_t teeth[4] = {t.teeth[0], t.teeth[1], t.teeth[2], t.teeth[3]};
        const StatusTile kept = t;
        CreateTileWindow(w, i, at.x, at.y, t.landscape, 1);
        // The teeth, turns and file number are written back from the copy after the window is
        // created, so the entry ends with the template's values whatever the creation put there.
        std::memcpy(CurrentStatusLayout.tiles[i].teeth, teeth, 4);
        CurrentStatusLayout.tiles[i].halfTurn = kept.halfTurn;
        CurrentStatusLayout.tiles[i].mirror = kept.mirror;
        CurrentStatusLayout.tiles[i].fileNumber = kept.fileNumber;
    }
    select_first_tile();
    FreeLayout.modified = 0;
    // In patient mode the template only lends its shape: path and file numbers are cleared so that
    // the new layout does not point at the template's file or at its radiographs.
    if (Context->layoutMode == 1) {
        std::memset(CurrentStatusLayout.path, 0, sizeof CurrentStatusLayout.path);
        CurrentStatusLayout.fileNumber = 0;
        for (StatusTile& t : CurrentStatusLayout.tiles) t.fileNumber = 0;
    }
    return 1;
}

// Unlike a template, a record without tiles or area still returns 1 and stays in
// CurrentStatusLayout, so its name and comment can be shown.
int LoadPatientLayout(HWND list) {
    const HWND w = layout_window();
    if (!w || SendMessage(list, LB_GETCURSEL, 0, 0) < 0) return 0;
    DiscardLayoutTiles();
    if (!take_selected(list)) return 0;
    const StatusLayoutRecord stored = CurrentStatusLayout;
    ShowTileCount();
    if (stored.tileCount == 0 || stored.areaWidth <= 0 || stored.areaHeight <= 0) return 1;
    const SIZE area = area_size();
    for (int i = 0; i < stored.tileCount && i < kMaxLayoutTiles; ++i) {
        const StatusTile& t = stored.tiles[i];
        POINT at = scaled_corner(t, area, stored);
        MapWindowPoints(FreeLayout.tileArea, HWND(), &at, 1);
        // A tile that cannot be created is skipped, and the remaining ones are still loaded at
        // their own indexes.
        if (!CreateTileWindow(w, i, at.x, at.y, t.landscape, 1)) continue;
        StatusTile& now = CurrentStatusLayout.tiles[i];
        std::memcpy(now.teeth, t.teeth, 4);
        now.halfTurn = t.halfTurn;
        now.mirror = t.mirror;
        now.fileNumber = t.fileNumber;
        // Comes after the file number is written back, since the search reads it from
        // CurrentStatusLayout.
        mount_stored_radiograph(w, i);
    }
    select_first_tile();
    FreeLayout.modified = 0;
    return 1;
}
