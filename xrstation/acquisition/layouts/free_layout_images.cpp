/*
 * Connects radiographs with the tiles of the free layout: it mounts dropped and newly acquired
 * images, keeps the tiles' thumbnails up to date, and turns images or opens them in the viewer. A
 * tile refers to its image by a record list handle and an index, while the bitmap in the context's
 * tileThumbs is a separate copy, so a changed record needs a new copy and a repaint. The selected
 * tile is marked by a window property; the timer mounts the next acquired image there and moves
 * the mark on.
 */
#include "free_layout_images.h"

#include <cstring>

#include "acquired_image.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "pane_props.h"
#include "dibkit/dib_toolkit.h"
#include "free_layout_state.h"
#include "layout_image_list.h"
#include "orientation.h"
#include "preferences.h"
#include "program_state.h"
#include "new_radiograph.h"
#include "radio_images.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "sensor_binding.h"
#include "store_globals.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "viewer_window.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kExtraOralSensor = 16;
constexpr int kExtraOralPano = 6;

// Set while OnFreeLayoutTimer works, so that a timer message dispatched meanwhile returns at once.
// Every exit after setting it has to clear it, or no further image would be taken.
int g_timer_busy = 0;

LPCSTR prop(UINT atom) {
    return MAKEINTATOM(atom);
}

bool patient_mode() {
    return Context && Context->layoutMode == 1;
}

// Capped at the size of the tile arrays, so that loops up to this count stay inside them whatever
// the record says.
int tile_count() {
    return CurrentStatusLayout.tileCount < kMaxLayoutTiles ? CurrentStatusLayout.tileCount : kMaxLayoutTiles;
}

// UpdateWindow paints at once instead of waiting for the message queue to run empty.
void repaint_now(HWND window) {
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// Returns the lowest tile that carries the property, or -1. A caller that moves the selection must
// therefore remove the old mark, or the earlier tile could still be found.
int selected_tile() {
    for (int i = 0; i < tile_count(); ++i)
        if (FreeLayout.tiles[i] && GetProp(FreeLayout.tiles[i], prop(kTileSelectedProperty))) return i;
    return -1;
}

// A copy of the record's thumbnail into the tile's slot (built when missing).
void fill_slot(int tile, HGLOBAL list, int index) {
    RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return;
    if (!record->thumbnail) LoadRadioThumbnail(record);
    // The copy is made while the record is locked. The slot's old bitmap is freed before its
    // handle is overwritten, since nothing could free it afterwards.
    const HGLOBAL copy = TileThumbnail(record);
    GlobalUnlock(list);
    FreeTileThumbnail(tile);
    Context->tileThumbs[tile] = copy;
}

void refill_image_list(HWND window) {
    if (HWND list = GetDlgItem(window, kLayoutImageList)) {
        // Filled with drawing off: each insertion would otherwise set the
        // list's scroll bar and invalidate it again; it is drawn once, filled.
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        FillRadioList(list, 0, 0, 0, 1);
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
}

void free_acquired() {
    if (Context->acquiredDib) GlobalFree(Context->acquiredDib);
    Context->acquiredDib = HGLOBAL();
    Context->acquiredWidth = Context->acquiredHeight = 0;
}

// Stores the pending image as a new radiograph; the new record, or none.
bool store_acquired(int kind, HGLOBAL* list, int* index) {
    WorkstationContext& c = *Context;
    // Cleared first, so a list found afterwards can only come from this save. With no pending
    // image it stays null and the caller learns that nothing was stored.
    c.currentRecordList = HGLOBAL();
    if (c.acquiredDib) SaveNewRadiograph(kind);
    if (!Context) return false;
    *list = Context->currentRecordList;
    *index = Context->currentRecordIndex;
    return bool(*list);
}

void open_viewer_on(HGLOBAL list, int index) {
    if (!list) return;
    if (IsRecordArchived(list, index)) return;
    // The viewer gets the list as its parameter but the index through the context, so this must be
    // set before the call.
    Context->viewerInitIndex = index;
    OpenViewer(1, MainWindows.mouth ? MainWindows.mouth : ToolWindowParent, LPARAM(list.value));
}

} // namespace

void NoteTileRadiographs() {
    for (int i = 0; i < kMaxLayoutTiles; ++i) {
        // Cleared for every slot, so a tile without an image does not keep a pointer from an
        // earlier call.
        FreeLayout.tileRadios[i] = nullptr;
        HGLOBAL list{};
        int index = 0;
        if (!FreeLayout.tiles[i] || !TileImageOf(FreeLayout.tiles[i], &list, &index)) continue;
        // Read by the save that follows at once: nothing frees or grows the
        // record lists in between.
        FreeLayout.tileRadios[i] = radio_records::LockRecord(list, index);
        if (FreeLayout.tileRadios[i]) GlobalUnlock(list);
    }
}

void DropListImageOnTile(HWND window, POINT screen, HGLOBAL list, int index) {
    for (int i = 0; i < tile_count(); ++i) {
        const HWND tile = FreeLayout.tiles[i];
        RECT r{};
        // The drop point and GetWindowRect are both in screen coordinates. Where tiles overlap,
        // the lowest index wins.
        if (!tile || !IsWindowVisible(tile) || !GetWindowRect(tile, &r) || !PtInRect(&r, screen)) continue;
        const int previous = selected_tile();
        FreeTileThumbnail(i);
        // Removed before the new mark is set. When the image is dropped on the tile already
        // selected, the reverse order would leave it unselected.
        if (previous >= 0) RemoveProp(FreeLayout.tiles[previous], prop(kTileSelectedProperty));
        SetTileImage(tile, list, index);
        SetProp(tile, prop(kTileSelectedProperty), 1);
        if (previous >= 0) repaint_now(FreeLayout.tiles[previous]);
        repaint_now(tile);
        FreeLayout.modified = 1;
        return;
    }
    (void)window;
}

void DropRadioOnTile(HWND tile, HGLOBAL list, int index) {
    const int i = TileIndexOf(tile);
    if (!patient_mode() || i < 0 || i >= tile_count() || !list) return;
    RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return;
    const bool panoramic = record->panoramic != 0;
    GlobalUnlock(list);
    if (!panoramic) {
        SetTileImage(tile, list, index);
        fill_slot(i, list, index);
        repaint_now(tile);
    }
    FreeLayout.modified = 1;
    // A posted press and release makes the tile act as if clicked, after this call has returned.
    PostMessage(tile, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessage(tile, WM_LBUTTONUP, 0, 0);
}

void RefreshTileThumbnails() {
    if (!Context) return;
    for (int i = 0; i < kMaxLayoutTiles; ++i) {
        const HWND tile = FreeLayout.tiles[i];
        HGLOBAL list{};
        int index = 0;
        // Only tiles that already show a thumbnail get a new one.
        if (!tile || !HGLOBAL(Context->tileThumbs[i]) || !TileImageOf(tile, &list, &index)) continue;
        fill_slot(i, list, index);
        InvalidateRect(tile, nullptr, TRUE);
    }
}

void TurnSelectedTileImage(HWND window, int mirror) {
    if (!patient_mode()) return;
    const int i = selected_tile();
    HGLOBAL list{};
    int index = 0;
    if (i < 0 || !HGLOBAL(Context->tileThumbs[i]) || !TileImageOf(FreeLayout.tiles[i], &list, &index)) return;
    RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return;
    // Whichever of the three bitmaps exist are turned in place, together with the orientation code
    // below; turning only some would leave them disagreeing with each other.
    for (std::uint32_t handle : {record->thumbnail, record->working_image, record->unfiltered_copy}) {
        if (!handle) continue;
        if (mirror)
            MirrorDib(HGLOBAL(handle));
        else
            RotateDibHalf(HGLOBAL(handle));
    }
    // Combined with the orientation already stored, not put in its place, so that successive turns
    // add up.
    const int code = ComposeOrientation(record->orientation, mirror ? orientation::kMirror : orientation::kHalfTurn);
    record->orientation = std::uint8_t(code);
    std::uint8_t flags = record->display_flags;
    SetOrientationFlags(code, &flags);
    record->display_flags = flags;
    GlobalUnlock(list);
    // fill_slot locks the record itself and copies the thumbnail just turned.
    fill_slot(i, list, index);
    repaint_now(FreeLayout.tiles[i]);
    InvalidateRect(GetDlgItem(window, kLayoutImageList), nullptr, TRUE);
    if (Prefs.keep_adjustments) PersistImageAdjustments(list, index);
}

void OpenSelectedTileImage(HWND window) {
    const int i = selected_tile();
    if (i < 0) return;
    if (IsWindow(Context->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
    HGLOBAL list{};
    int index = 0;
    if (!TileImageOf(FreeLayout.tiles[i], &list, &index)) return;
    open_viewer_on(list, index);
    (void)window;
}

void OpenListImage(HWND window) {
    const HWND box = GetDlgItem(window, kLayoutImageList);
    const LRESULT item = SendMessage(box, LB_GETCURSEL, 0, 0);
    if (item < 0) return;
    const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(item), 0);
    if (data == 0 || data == LB_ERR) return;
    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(std::uint32_t(data)), &list, &index);
    if (IsWindow(Context->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
    open_viewer_on(list, index);
}

void OnFreeLayoutTimer(HWND window) {
    if (!Context || !AcquiredImagePending || g_timer_busy) return;
    WorkstationContext& c = *Context;
    g_timer_busy = 1;
    // On failure AcquiredImagePending stays set, so the next timer message tries again.
    if (!TakeAcquiredImage(kOrientationAsIs, 0, 0, c.acquiredDib)) {
        g_timer_busy = 0;
        return;
    }
    const int kind = AcquiredImageKind();
    const bool extra_oral_kept_apart =
        c.acquiredExtraOral && (SensorType == kExtraOralSensor || PanoType == kExtraOralPano);
    // With -1 the image is still stored as a radiograph but mounted on no tile.
    const int tile = extra_oral_kept_apart || !patient_mode() ? -1 : selected_tile();
    if (tile >= 0) {
        const StatusTile& t = CurrentStatusLayout.tiles[tile];
        const long w = c.acquiredWidth, h = c.acquiredHeight;
        // Turns an image whose shape does not match the tile's. For a portrait tile, 1600 x 1200
        // becomes 1200 x 1600, and the stored width and height are swapped with it. A square image
        // meets neither test, and if the rotation yields nothing the image stays as it was.
        if (((t.landscape && h > w) || (!t.landscape && w > h)) && c.acquiredDib) {
            if (HGLOBAL turned = RotateDibCounterClockwise(c.acquiredDib)) {
                GlobalFree(c.acquiredDib);
                c.acquiredDib = turned;
                c.acquiredWidth = std::int16_t(h);
                c.acquiredHeight = std::int16_t(w);
            }
        }
        if (c.acquisitionOrientation && c.acquiredDib) {
            if (t.halfTurn) RotateDibHalf(c.acquiredDib);
            if (t.mirror) MirrorDib(c.acquiredDib);
        }
    }
    // Every acquired image is stored, mounted or not: the scanner's and the
    // sensor's own copies may already be gone.
    HGLOBAL list{};
    int index = 0;
    const bool stored = store_acquired(kind, &list, &index);
    // Only after the save, which needs the pending image.
    free_acquired();
    if (Prefs.beep) MessageBeep(MB_ICONASTERISK);
    refill_image_list(window);
    if (tile >= 0 && stored) {
        const HWND t = FreeLayout.tiles[tile];
        RadioInfo* record = radio_records::LockRecord(list, index);
        const int number = record ? record->file_number : 0;
        if (record) GlobalUnlock(list);
        SetTileImage(t, list, index);
        // Without a file number the tile's entry in the layout record and its thumbnail slot stay
        // unchanged.
        if (number) {
            CurrentStatusLayout.tiles[tile].fileNumber = std::uint16_t(number);
            fill_slot(tile, list, index);
        }
        RemoveProp(t, prop(kTileSelectedProperty));
        repaint_now(t);
        // Moves on to the next tile and wraps at the end: with 5 tiles, index 4 is followed by 0.
        // With a single tile the mark just removed returns to the same one.
        const int next = tile + 1 < tile_count() ? tile + 1 : 0;
        SetProp(FreeLayout.tiles[next], prop(kTileSelectedProperty), 1);
        repaint_now(FreeLayout.tiles[next]);
        FreeLayout.modified = 1;
    }
    // Cleared before the sensor is armed again, so that the flag of a following image cannot be
    // wiped out here.
    AcquiredImagePending = 0;
    LastAcquisitionTest = 0;
    // The sensor is armed again for the next tile, as after the viewer's store.
    if (AcquisitionSessionOpen) DrvStartRVGAcquiry();
    c.acquiredImported = 0;
    g_timer_busy = 0;
}
