// What the radiograph manager and the image manager share about their
// thumbnail list: the selected item's record, the pending action shown in
// the radios, an action set on the selected record, and the item height.
#pragma once

#include "radio_info.h"
#include "win/types.h"

HWND ManagerList(HWND dialog);

// The record behind the list's selected item; empty when none.
struct ListedRecord {
    HGLOBAL list{};
    int index = 0;
    explicit operator bool() const { return list.value != 0; }
};
ListedRecord SelectedListedRecord(HWND dialog);

// The record's pending action checked among 203-205, radio 204 saying
// "archive" or, for an archived image, "restore"; the list repainted.
void ShowPendingAction(HWND dialog, const RadioInfo& record);
// Keep (203), archive or restore (204) or delete (205) on the selected
// record, clearing its second mark when asked; the list keeps its top item.
void SetPendingAction(HWND dialog, int action, bool clearSecondMark);
// Items one dialog-font "M" plus 104 pixels high.
void SetManagerItemHeight(HWND list);
