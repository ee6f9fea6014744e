/*
 * Connects the selected list item, the record behind it and the action radios of a manager dialog.
 * The item's data leads to a list handle and an index, and the record found there is where a
 * chosen action is stored. The list paints its labels from the records, so each change is followed
 * by a repaint.
 */
#include "manager_list.h"

#include "image_managers_ids.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"

HWND ManagerList(HWND dialog) {
    return GetDlgItem(dialog, IDC_MANAGER_LIST);
}

ListedRecord SelectedListedRecord(HWND dialog) {
    HWND list = ManagerList(dialog);
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return {};
    const auto data = static_cast<std::uint32_t>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    if (data == 0 || data == static_cast<std::uint32_t>(LB_ERR)) return {};
    ListedRecord s;
    GetListItemRef(HGLOBAL(data), &s.list, &s.index);
    return s;
}

// Reads the record by reference, so the caller keeps it locked for the whole call.
void ShowPendingAction(HWND dialog, const RadioInfo& r) {
    char label[64] = "";
    GetDlgItemText(dialog, r.archived ? IDC_MANAGER_RESTORE_LABEL : IDC_MANAGER_ARCHIVE_LABEL, label, sizeof label);
    SetDlgItemText(dialog, IDC_MANAGER_ARCHIVE, label);
    InvalidateRect(GetDlgItem(dialog, IDC_MANAGER_ARCHIVE), nullptr, TRUE);
    const int action = r.delete_mark ? IDC_MANAGER_DELETE : r.archive_mark ? IDC_MANAGER_ARCHIVE : IDC_MANAGER_KEEP;
    CheckRadioButton(dialog, IDC_MANAGER_KEEP, IDC_MANAGER_DELETE, action);
    InvalidateRect(ManagerList(dialog), nullptr, TRUE);
}

void SetPendingAction(HWND dialog, int action, bool clearSecondMark) {
    const ListedRecord s = SelectedListedRecord(dialog);
    RadioInfo* r = s ? radio_records::LockRecord(s.list, s.index) : nullptr;
    if (!r) return;
    // At most one of the two marks is set; keep is the state with both clear.
    r->delete_mark = action == IDC_MANAGER_DELETE ? 1 : 0;
    r->archive_mark = action == IDC_MANAGER_ARCHIVE ? 1 : 0;
    if (clearSecondMark) r->second_mark = 0;
    GlobalUnlock(s.list);
    HWND list = ManagerList(dialog);
    // The top index is read now but posted back, so it takes effect after the SetFocus below.
    PostMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(SendMessage(list, LB_GETTOPINDEX, 0, 0)), 0);
    InvalidateRect(list, nullptr, TRUE);
    SetFocus(list);
}

void SetManagerItemHeight(HWND list) {
    HDC dc = GetDC(list);
    HGDIOBJ previous = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
    SIZE letter{};
    GetTextExtentPoint32(dc, "M", 1, &letter);
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    // A letter 16 high gives items of 120 pixels.
    SendMessage(list, LB_SETITEMHEIGHT, 0, letter.cy + 104);
}
