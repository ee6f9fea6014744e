// Printing the full-mouth series on one sheet: the slots' thumbnails in
// print order, on the video printer through the sensor plug-in's sheet or
// on the page printer.
#include <cstring>

#include "acquisition.h"
#include "amounts.h"
#include "call_log.h"
#include "caption_bitmaps.h"
#include "date_order.h"
#include "dibkit/dib_toolkit.h"
#include "radio_images.h"
#include "list_item_refs.h"
#include "print_options.h"
#include "print_sheets.h"
#include "radio_records.h"
#include "sensor_binding.h"
#include "status_slots.h"
#include "status_window.h"
#include "tile_images.h"
#include "wait_cursor.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr char kJobTitle[] = "RAD:Status";

// The list's record of the slot's assignment; false when none is listed.
bool listed_record(HWND box, int assignment, HGLOBAL* list, int* index) {
    if (!assignment) return false;
    const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < count; ++item) {
        const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(item), 0);
        if (data == 0 || data == LB_ERR) continue;
        GetListItemRef(HGLOBAL(std::uint32_t(data)), list, index);
        if (*list && SameStatusNumber(assignment, StatusRecordNumber(*list, *index))) return true;
    }
    return false;
}

} // namespace

int PrintStatus(HWND window) {
    LogCall("PrintStatus"); // a step of the print command
    if (!Context || !window) return 0;
    WaitCursor wait;
    PrintPage& page = Context->printPage;
    std::memset(reinterpret_cast<char*>(&page.imageRects), 0, sizeof page.imageRects);
    const bool twelve = IsDlgButtonChecked(window, kStatusTwelveButton) != 0;
    const int count = twelve ? 12 : 20;
    page.imageCount = count;
    RECT rects[kStatusSlots];
    // Right and bottom hold a width and a height, not a corner. Positions without a thumbnail keep
    // this portrait size, except that the first one of the twelve-image sheet is landscape.
    for (RECT& r : rects) r = {0, 0, 80, 100};
    if (twelve) rects[0] = {0, 0, 100, 80};

    HGLOBAL copies[kStatusSlots] = {};
    int slot_of[kStatusSlots] = {};
    const HWND box = GetDlgItem(window, kStatusImageList);
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) {
        const HWND s = GetDlgItem(window, id);
        if (!s || !IsWindowVisible(s)) continue;
        HGLOBAL list{};
        int index = 0;
        // Goes by the patient's assignment and not by what the slot window currently shows. A
        // number that the list no longer contains prints nothing.
        if (!listed_record(box, StatusAssignment(id), &list, &index)) continue;
        const int at = StatusPrintIndex(id, twelve);
        if (at < 0) continue;
        RadioInfo* record = radio_records::LockRecord(list, index);
        if (!record) continue;
        if (!record->thumbnail) LoadRadioThumbnail(record);
        // This copy belongs to the function and is freed after the video print, so the record can
        // be unlocked right away.
        copies[at] = TileThumbnail(record);
        GlobalUnlock(list);
        slot_of[at] = id;
        if (Context->layoutMode == kStatusAlternate) {
            // The alternate layout brings its own positions. An entry at x 300, y 40 with an 80 x
            // 100 thumbnail ends as {300, 40, 80, 100}.
            const StatusTableEntry& e = AlternateStatusTable()[std::size_t(id - kFirstStatusSlot)];
            rects[at].left = e.x;
            rects[at].top = e.y;
        }
        if (copies[at]) {
            rects[at].right = GetDibWidth(copies[at]);
            rects[at].bottom = GetDibHeight(copies[at]);
        }
    }
    bool any = false;
    for (HGLOBAL copy : copies) any = any || copy;
    if (!any) return 0; // an empty series: no options asked, nothing printed
    // Stored before the options are asked, so the page already describes this sheet while the
    // dialog is open.
    std::memcpy(reinterpret_cast<char*>(&page.imageRects), rects, sizeof rects);

    RECT content{0, 0, 80, 100};
    const INT_PTR choice = AskPrintOptions(window, &content);
    // The sign is tested first because a negative result such as -1 has all bits set and would
    // pass for both printers. The two bits are independent, so one choice can print on both.
    if (choice > 0 && (choice & print_output::kVideoPrinter)) {
        std::uint16_t width = 0, height = 0;
        DrvGetRVGPrinterPageDimension(&width, &height);
        HBITMAP caption = MakeSheetCaptionBitmap(1, width, height);
        DrvImprimePlanche(copies, caption);
        if (caption) DeleteObject(caption);
    }
    for (HGLOBAL& copy : copies) {
        if (copy) GlobalFree(copy);
        copy = HGLOBAL();
    }
    if (choice > 0 && (choice & print_output::kPagePrinter)) {
        char date[80] = {};
        GetTodayText(1, date);
        DateToLocalOrder(date);
        HGLOBAL images[kStatusSheetImages] = {};
        // These handles are borrowed from the context's thumbnail slots and must not be freed
        // here, unlike the copies above.
        for (int at = 0; at < count; ++at)
            if (slot_of[at]) images[at] = StatusThumbnail(slot_of[at]);
        // Read back from the page, so the sheet uses what the page holds after the dialog and not
        // the values computed before it.
        std::memcpy(rects, reinterpret_cast<const char*>(&Context->printPage.imageRects), sizeof rects);
        PrintStatusSheet(images, rects, date, kJobTitle);
    }
    // Also returned when the dialog was cancelled; 0 stands for a missing context or window, or an
    // empty series.
    return 1;
}
