/*
 * Lets the user pick one of the patients that ListNamesakes puts into an owner-drawn list, or
 * leave without picking. Each item's text is a flat patient entry, which entry_of turns back into
 * fields both for drawing and for choosing. A choice goes by the entry's code: FindPatientByCode
 * makes that patient current before the dialog ends, and the value given to EndDialog becomes the
 * result of ChooseNamesake.
 */
#include "namesake_chooser.h"

#include <cstdio>
#include <string>

#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "patient_list_drawing.h"
#include "patient_search.h"
#include "patient_store.h"
#include "card_show.h"
#include "shared_gdi.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/dialog.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

PatientListEntry entry_of(HWND list, int index) {
    char text[sizeof(PatientListEntry) + 256] = {};
    // LB_GETTEXT takes no buffer size, so the length is checked first and must leave room for the
    // closing zero. An index past the end has length -1 and passes, but then nothing is copied and
    // the zeroed text gives an empty entry.
    if (index < 0 || SendMessage(list, LB_GETTEXTLEN, index, 0) >= LRESULT(sizeof text)) return {};
    SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return PatientListEntryOfText(text);
}

void on_init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    HWND list = GetDlgItem(dialog, IDC_NAMESAKE_LIST);
    const int count = ListNamesakes(list);
    char text[32];
    std::snprintf(text, sizeof text, "(%d)", count);
    SetDlgItemText(dialog, IDC_NAMESAKE_COUNT, text);
    // On an empty list this selects nothing, and on_ok then returns with the dialog still open.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
}

void on_ok(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_NAMESAKE_LIST);
    const int index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (index < 0) return;
    const PatientListEntry entry = entry_of(list, index);
    // The code is passed at its full width, padding included. If no patient is found the dialog
    // stays open and the panel is not redrawn.
    if (!FindPatientByCode(std::string_view(entry.code, sizeof entry.code))) return;
    if (PatientPanel) ShowPatient(PatientPanel);
    EndDialog(dialog, 1);
}

} // namespace

INT_PTR CALLBACK NamesakeChooserProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE keeps the focus that on_init gave to the list; TRUE would let Windows set it to
        // the default control.
        return FALSE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (item->CtlType != ODT_LISTBOX) break;
        // Windows sends item -1 when an empty list has only its focus to draw; no text is fetched
        // then and the drawing gets a null entry.
        const bool has = item->itemID != static_cast<UINT>(-1);
        const PatientListEntry entry = has ? entry_of(item->hwndItem, item->itemID) : PatientListEntry{};
        DrawPatientListItem(item, dialog, has ? &entry : nullptr);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            on_ok(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_NAMESAKE_CREATE:
            EndDialog(dialog, 2);
            return TRUE;
        case IDC_NAMESAKE_LIST:
            if (HIWORD(wp) == LBN_DBLCLK) on_ok(dialog);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

int ChooseNamesake(HWND owner) {
    return static_cast<int>(RunDialog(owner, NamesakeChooserProc, IDD_NAMESAKE_CHOOSER, 0, 0));
}
