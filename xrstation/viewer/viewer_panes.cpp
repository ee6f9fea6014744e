// The viewer's seven panes: which one is active, which record each shows,
// and what follows when a record moves from pane to pane.
#include <array>
#include <cstring>

#include "acquisition.h"
#include "app_palette.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_records.h"
#include "pane_tools.h"
#include "radio_images.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "record_lock.h"
#include "sensor_binding.h"
#include "unreadable_image.h"
#include "wait_cursor.h"
#include "win/list_box.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Null before the context exists and after the window is gone; the functions that walk the panes
// stop there.
HWND viewer() {
    if (!Context || !IsWindow(Context->viewerWindow)) return HWND();
    return Context->viewerWindow;
}

bool shows(HWND pane, HGLOBAL list, int index) {
    HGLOBAL l;
    int i;
    return GetPaneRecord(pane, &l, &i) && l == list && i == index;
}

void clear_record_props(HWND pane) {
    RemoveProp(pane, MAKEINTATOM(pane_props::kList));
    RemoveProp(pane, MAKEINTATOM(pane_props::kIndex));
}

// Frees the record's working image and unfiltered copy and clears them.
void free_full_size_images(HGLOBAL list, int index) {
    std::uint32_t working = 0, unfiltered = 0;
    // The handles are cleared inside the record first and freed after WriteRecord returns, so the
    // record never names freed memory.
    WriteRecord(list, index, [&](RadioInfo& r) {
        working = r.working_image;
        unfiltered = r.unfiltered_copy;
        r.working_image = 0;
        r.unfiltered_copy = 0;
    });
    if (working) GlobalFree(HGLOBAL(working));
    if (unfiltered) GlobalFree(HGLOBAL(unfiltered));
}

struct CaptionItems {
    int pane;
    int tooth, date, texts, file;
};
// Panes 190, 200 and 801 share one set of items, as do 191 and 802, because they belong to
// different modes. Updating the caption of a hidden pane therefore overwrites what the shown pane
// displays in the same items.
constexpr std::array<CaptionItems, 7> kCaptionItems{{
    {190, 106, 103, 104, 105},
    {200, 106, 103, 104, 105},
    {801, 106, 103, 104, 105},
    {191, 286, 283, 280, 285},
    {802, 286, 283, 280, 285},
    {803, 108, 109, 107, 110},
    {804, 112, 113, 111, 114},
}};

} // namespace

// Falls back on 801 when none of the four is marked.
HWND GetActiveBitewingPane(HWND viewer) {
    for (int id = 801; id <= 804; ++id) {
        HWND pane = GetDlgItem(viewer, id);
        if (pane && GetPaneProp(pane, pane_props::kActive)) return pane;
    }
    return GetDlgItem(viewer, 801);
}

// The active mark counts only in modes 1 and 2. In mode 1 the first pane is the answer unless the
// second is marked, and modes above 2 have no active pane.
HWND GetActivePane() {
    HWND v = viewer();
    if (!v) return HWND();
    switch (Context->displayMode) {
    case 0:
        return GetDlgItem(v, pane_ids::kSingle);
    case 1: {
        HWND second = GetDlgItem(v, pane_ids::kCompareSecond);
        if (second && GetPaneProp(second, pane_props::kActive)) return second;
        return GetDlgItem(v, pane_ids::kCompareFirst);
    }
    case 2:
        return GetActiveBitewingPane(v);
    default:
        return HWND();
    }
}

int GetActivePaneRecord(HGLOBAL* list, int* index) {
    return GetPaneRecord(GetActivePane(), list, index);
}

HWND FindBitewingPane(HWND viewer, HGLOBAL list, int index) {
    for (int id = 801; id <= 804; ++id) {
        HWND pane = GetDlgItem(viewer, id);
        if (pane && shows(pane, list, index)) return pane;
    }
    return HWND();
}

// Returns 0 for a dead window or a null list, so a pane is emptied by passing 1 as the list, not
// null. Giving a pane the record it already has also returns 1.
int SetPaneRecord(HWND pane, HGLOBAL list, int index) {
    if (!IsWindow(pane) || !list) return 0;
    if (list == HGLOBAL(1)) list = HGLOBAL(); // 1 asks for no record
    HGLOBAL old_list;
    int old_index;
    GetPaneRecord(pane, &old_list, &old_index);
    // Must come before the freeing below, or showing the same record again would throw away its
    // own images.
    if (old_list == list && old_index == index) return 1;
    // A record keeps its full-size images only while a pane shows it.
    if (old_list) free_full_size_images(old_list, old_index);
    // Has to precede the setting of the properties: it clears every pane that shows the record,
    // and would clear this one too if run afterwards.
    if (list) DetachRecordFromPanes(list, index);
    if (list) {
        SetPaneProp(pane, pane_props::kList, list.value);
        SetPaneProp(pane, pane_props::kIndex, static_cast<ULONG_PTR>(index));
    } else {
        clear_record_props(pane);
    }
    if (!Context || Context->displayMode != display_mode::kVideoComparison)
        UpdatePaneCaption(pane, list, index);
    return 1;
}

// Looks through all seven panes, hidden ones included. Unlike SetPaneRecord it frees no images, so
// a record that moves to another pane keeps them.
void DetachRecordFromPanes(HGLOBAL list, int index) {
    DetachRadioFromStatus(list, index);
    HWND v = viewer();
    if (!v) return;
    for (int id : pane_ids::kAll) {
        HWND pane = GetDlgItem(v, id);
        if (!pane || !shows(pane, list, index)) continue;
        clear_record_props(pane);
        InvalidateRect(pane, nullptr, TRUE);
    }
}

// Follows a record whose place in the list changes. When several records shift, the order of the
// calls matters: with 3 to 4 and then 4 to 5, a pane showing 3 would end at 5, so 4 to 5 has to go
// first.
void ReindexRecordInPanes(HGLOBAL list, int from, int to) {
    DetachRadioFromStatus(list, from);
    HWND v = viewer();
    if (!v) return;
    for (int id : pane_ids::kAll) {
        HWND pane = GetDlgItem(v, id);
        if (pane && shows(pane, list, from))
            SetPaneProp(pane, pane_props::kIndex, static_cast<ULONG_PTR>(to));
    }
}

// The caption items are looked up in the pane's parent, so the pane must be a direct child of the
// viewer. A pane id not in the table is ignored.
void UpdatePaneCaption(HWND pane, HGLOBAL list, int index) {
    const int id = GetDlgCtrlID(pane);
    for (const CaptionItems& c : kCaptionItems) {
        if (c.pane != id) continue;
        ShowRadioCaptionIn(GetParent(pane), list, index, c.tooth, c.date, c.texts, c.file);
        return;
    }
}

void ActivatePane(HWND pane) {
    HWND parent = GetParent(pane);
    for (int id : pane_ids::kAll) {
        HWND other = GetDlgItem(parent, id);
        // Only a pane that loses the mark is repainted; the others look the same as before.
        if (!other || other == pane || !GetPaneProp(other, pane_props::kActive)) continue;
        RemoveProp(other, MAKEINTATOM(pane_props::kActive));
        InvalidateRect(other, nullptr, TRUE);
    }
    SetPaneProp(pane, pane_props::kActive, 1);
    // A pane without a record keeps these defaults, so UpdateDisplayLut does not get the settings
    // of the pane that was active before.
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    HGLOBAL list;
    int index;
    if (GetPaneRecord(pane, &list, &index))
        GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    UpdateDisplayLut(pane, flags, contrast, brightness, gamma);
    InvalidateRect(pane, nullptr, TRUE);
}

void ActivateNextBitewingPane(HWND pane) {
    const int id = GetDlgCtrlID(pane);
    // Goes 801, 802, 803, 804 and back to 801; any other id also leads to 801.
    const int next = id >= 801 && id < 804 ? id + 1 : 801;
    if (HWND target = GetDlgItem(GetParent(pane), next)) ActivatePane(target);
}

// Does nothing when the image is already in memory, so it can be called before each use.
void LoadRecordDib(HGLOBAL list, int index) {
    if (!list || GetRecordDib(list, index)) return;
    HCURSOR previous = ShowWaitCursor();
    HGLOBAL thumbnail{};
    bool loaded = false;
    RadioInfo unreadable{};
    WriteRecord(list, index, [&](RadioInfo& r) {
        loaded = LoadRadioImage(&r) != 0;
        thumbnail = HGLOBAL(r.thumbnail);
        // The record is copied here so that the failure can be reported once WriteRecord has
        // returned. If the callback never runs, the copy stays empty and nothing is reported.
        if (!loaded) unreadable = r;
    });
    if (Context) {
        const int slot = Context->lastImageSlot;
        // Keeps the record's own thumbnail handle, not a copy, and does so even when the full
        // image failed to load.
        if (slot >= 0 && slot < 4) Context->lastImageThumbs[slot] = thumbnail;
    }
    SetCursor(previous);
    if (loaded)
        ForgetUnreadableImage();
    else if (unreadable.file_number || unreadable.base_name[0])
        ReportUnreadableImage(unreadable);
}

HGLOBAL EnsureRecordThumbnail(HGLOBAL list, int index) {
    if (HGLOBAL thumbnail = GetRecordThumbnail(list, index)) return thumbnail;
    HGLOBAL thumbnail{};
    WriteRecord(list, index, [&](RadioInfo& r) { thumbnail = LoadRadioThumbnail(&r); });
    return thumbnail;
}

void ShowOnSensorDisplay(HGLOBAL list, int index) {
    if (!CardModeOn || !Context) return;
    // The image is not loaded here; a record without one in memory is passed over.
    HGLOBAL dib = GetRecordDib(list, index);
    if (!dib) return;
    const int slot = Context->lastImageSlot;
    const BYTE* table = Context->displayLut;
    WriteRecord(list, index, [&](RadioInfo& r) {
        std::int32_t zoom[4];
        // Copied as bytes, so the field's alignment does not matter. Only the first two values are
        // used, each cut to 16 bits.
        std::memcpy(zoom, r.zoom_image, sizeof zoom);
        DrvDisplayDIBImage(dib, static_cast<std::uint16_t>(slot), static_cast<DWORD>(r.zoom_mode),
                           static_cast<std::uint16_t>(zoom[0]), static_cast<std::uint16_t>(zoom[1]),
                           &r, table);
    });
}

void SelectInSeriesList(HGLOBAL list, int index) {
    if (!Context || !IsWindow(Context->toothBrowserWindow)) return;
    HWND browser = Context->toothBrowserWindow;
    HWND box = GetDlgItem(browser, 113);
    // List 117 stands in when 113 is missing or hidden.
    if (!box || !IsWindowVisible(box)) box = GetDlgItem(browser, 117);
    if (!box) return;
    auto refers = [&](LRESULT item) {
        const LRESULT data = SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
        if (data == -1 || data == 0) return false; // separators carry -1
        HGLOBAL l;
        int i;
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &l, &i);
        return l == list && i == index;
    };
    // The current item is tried first: if the record is listed more than once, a search from the
    // top could jump to another entry and scroll the list.
    const LRESULT current = SendMessage(box, LB_GETCURSEL, 0, 0);
    if (current >= 0 && refers(current)) {
        SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
        return;
    }
    // An error count of -1 skips the loop, and a record that is not listed leaves the selection as
    // it was.
    const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < count; ++item) {
        if (!refers(item)) continue;
        SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
        SendMessage(box, LB_SETTOPINDEX, static_cast<WPARAM>(item), 0);
        return;
    }
}
