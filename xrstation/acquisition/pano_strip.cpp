/*
 * Shows one panoramic radiograph at a time from a strip of (list, index) references held in the
 * shared context. The strip owns no images; each reference leads to a record in the tooth index,
 * which is locked while its handles are read. Painting loads a missing working image into the
 * record, and it stays there until it is freed. Removing an entry leads through the caption file's
 * refresh back to the range setup here, which rebuilds the strip. Entries can be blank, so the
 * functions that use one check its list handle first.
 */
#include "pano_strip.h"

#include <cstdint>
#include <cstdlib>

#include "acquisition.h"
#include "call_log.h"
#include "display_drawing.h"
#include "mouth_window.h"
#include "pane_props.h"
#include "radio_images.h"
#include "radio_records.h"
#include "tooth_index.h"
#include "wait_cursor.h"
#include "win/bitmap_types.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

// Entry n of the strip; false out of range or without strip.
bool strip_entry(int n, RadioRef& entry) {
    // A true result also proves that Context exists, which the callers rely on when they use it
    // afterwards.
    if (!Context || n < 0 || n >= Context->panoramicStripCount) return false;
    // Packed context fields are read by value.
    const HGLOBAL strip = Context->panoramicStrip;
    const auto* entries = static_cast<const RadioRef*>(GlobalLock(strip));
    if (!entries) return false;
    // Copied out so that the strip is unlocked again before the caller loads images or opens
    // windows.
    entry = entries[n];
    GlobalUnlock(strip);
    return true;
}

// The record's picture: its unfiltered copy, else its working image, loaded
// from its file when it has neither, else its thumbnail.
HGLOBAL strip_picture(HGLOBAL list, int index) {
    // The list stays locked until the end because the loaders work on the record through this
    // pointer.
    RadioInfo* r = radio_records::LockRecord(list, index);
    if (!r) return HGLOBAL();
    HGLOBAL picture = HGLOBAL(r->unfiltered_copy ? r->unfiltered_copy : r->working_image);
    if (!picture) {
        // Loading puts the image into the record, so both fields are read again afterwards in the
        // same order of preference.
        HCURSOR previous = ShowWaitCursor();
        if (LoadRadioImage(r))
            picture = HGLOBAL(r->unfiltered_copy ? r->unfiltered_copy : r->working_image);
        SetCursor(previous);
    }
    if (!picture) picture = LoadRadioThumbnail(r);
    GlobalUnlock(list);
    return picture;
}

bool picture_size(HGLOBAL picture, int& width, int& height) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(picture));
    if (!header) return false;
    width = header->biWidth;
    // A top-down bitmap has a negative height.
    height = std::abs(header->biHeight);
    GlobalUnlock(picture);
    // Refusing a zero size protects the painter, which divides by width or height.
    return width > 0 && height > 0;
}

// The trackbar is a sibling of the chart, so it is looked up through their common parent.
int trackbar_position(HWND chart) {
    return static_cast<int>(
        SendMessage(GetDlgItem(GetParent(chart), kMouthTrackbar), TBM_GETPOS, 0, 0));
}

} // namespace

void SetPanoStripRange(HWND trackbar) {
    LogCall("SetPanoStripRange");
    if (!Context) return;
    // Narrowed to 0 .. 0 first, so that no position from the old strip stands while the entries
    // are replaced.
    SendMessage(trackbar, TBM_SETRANGE, FALSE, MAKELONG(0, 0));
    RebuildPanoStrip();
    // Five entries give 0 .. 4. An empty strip also gives 0, and painting then refuses entry 0
    // because the count is 0.
    const int last = Context->panoramicStripCount ? Context->panoramicStripCount - 1 : 0;
    SendMessage(trackbar, TBM_SETRANGE, FALSE, MAKELONG(0, last));
    SendMessage(trackbar, TBM_SETPOS, TRUE, last);
}

int PaintPanoStripItem(HWND window, HDC dc, int n) {
    LogCall("PaintPanoStripItem");
    RadioRef entry{};
    if (!strip_entry(n, entry) || !entry.list) return 0;
    const HGLOBAL list = HGLOBAL(entry.list);
    const HGLOBAL picture = strip_picture(list, entry.index);
    int w = 0;
    int h = 0;
    if (!picture || !picture_size(picture, w, h)) return 0;

    // Restored at the end, so the caller's DC gets back its mapping mode and whatever the drawing
    // changed.
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    RECT client{};
    GetClientRect(window, &client);
    const int W = client.right;
    const int H = client.bottom;
    int width = W;
    // Integer scaling keeps the proportions. A 2000 x 1000 picture in an 800 x 600 client becomes
    // 800 x 400 with y0 = 100, so black goes above and below. A 1000 x 2000 picture takes the
    // branch below and becomes 300 x 600 with x0 = 250, so black goes left and right.
    int height = h * W / w;
    if (w < h) {
        height = H;
        width = w * H / h;
    }
    const int x0 = (W - width) / 2;
    const int y0 = (H - height) / 2;
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT margins[] = {{0, 0, W, y0},
                            {0, y0, x0, y0 + height},
                            {x0 + width, y0, W, y0 + height},
                            {0, y0 + height, W, H}};
    for (const RECT& m : margins)
        if (m.right > m.left && m.bottom > m.top) FillRect(dc, &m, black);

    int contrast = 0;
    int brightness = 0;
    int flags = 0;
    int gamma = 0;
    // A stored gamma of 0 counts as not set and is replaced by 100, as is the gamma after a failed
    // lookup.
    if (!GetImageAdjustments(list, entry.index, &contrast, &brightness, &flags, &gamma) || !gamma)
        gamma = 100;
    DrawImageDib(dc, 3, contrast, brightness, flags, gamma, picture, 0, 0, w, h, x0, y0, width,
                 height);
    RestoreDC(dc, saved);
    return 1;
}

int PaintPanoStripItem(HWND chart, HDC dc) {
    return PaintPanoStripItem(chart, dc, trackbar_position(chart));
}

int FreePanoStripImage(int n) {
    RadioRef entry{};
    if (!strip_entry(n, entry) || !entry.list) return 0;
    RadioInfo* r = radio_records::LockRecord(HGLOBAL(entry.list), entry.index);
    if (!r) return 0;
    if (r->working_image) GlobalFree(HGLOBAL(r->working_image));
    // Must be cleared with the free, or the next paint would use a dead handle; a zero makes it
    // load the image again unless an unfiltered copy exists. That copy is not touched here.
    r->working_image = 0;
    GlobalUnlock(HGLOBAL(entry.list));
    return 1;
}

int RemoveFromPanoStrip(HGLOBAL list, int index) {
    if (!Context) return 0;
    const HGLOBAL strip = Context->panoramicStrip;
    if (!strip) return 0;
    if (auto* entries = static_cast<RadioRef*>(GlobalLock(strip))) {
        for (int i = 0; i < Context->panoramicStripCount; ++i)
            if (entries[i].list == list.value && entries[i].index == index) {
                // Blanked in place, so the entries behind it keep their positions until the strip
                // is rebuilt.
                entries[i] = RadioRef{};
                break;
            }
        GlobalUnlock(strip);
    }
    // Runs after the unlock because it can rebuild the strip. It also runs, and 1 is returned,
    // when no entry matched.
    RefreshPanoramicStrip();
    return 1;
}

int OpenPanoStripItem(int n) {
    LogCall("OpenPanoStripItem");
    RadioRef entry{};
    if (!strip_entry(n, entry) || !entry.list) return 0;
    const HGLOBAL list = HGLOBAL(entry.list);
    if (IsRecordArchived(list, entry.index)) return 0;
    AcquiredImagePending = 0;
    // SendMessage returns only after the old viewer has handled the close, so the index set next
    // is meant for the new one.
    if (const HWND viewer = Context->viewerWindow; viewer) SendMessage(viewer, WM_CLOSE, 0, 0);
    // The message parameter has room for the list handle alone, so the index travels through the
    // context.
    Context->viewerInitIndex = entry.index;
    OpenViewer(1, ToolWindowParent, static_cast<LPARAM>(entry.list));
    return 1;
}

int OpenPanoStripItem(HWND chart) {
    return OpenPanoStripItem(trackbar_position(chart));
}
