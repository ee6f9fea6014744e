/*
 * Turns a typed code or name into the current patient. on_ok chooses the path: the selected list
 * entry, the code read directly, or search_by_name, which walks the patient file and either ends
 * the dialog on a single hit or expands it around a list. Selecting an entry loads that patient at
 * once, so CurrentPatient changes before anything is confirmed and OpenPatientSearch reads the
 * earlier one back on cancel. The handlers share one file-level State, so only one such dialog can
 * run at a time. The hidden list owns the entry blocks that the visible list shows, which fixes
 * the order in which they are emptied.
 */
#include "patient_search_dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog_items.h"
#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "help_context.h"
#include "message_boxes.h"
#include "patient_list_drawing.h"
#include "patient_list_export.h"
#include "patient_list_print.h"
#include "patient_search.h"
#include "patient_store.h"
#include "card_show.h"
#include "notes_window.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "record_file_access.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/dialog.h"
#include "win/characters.h"
#include "win/edit.h"
#include "win/user.h"
#include "window_helpers.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

constexpr int kSearchTexture = 15;
constexpr int kSearchHelp = 112;
constexpr int kListMargin = 4;
// The position in this array is the order number that checked_order returns and check_order
// compares, so the sequence must agree with the kOrder constants.
constexpr int kOrderButtons[] = {IDC_SEARCH_BY_CODE, IDC_SEARCH_BY_NAME,
                                 IDC_SEARCH_BY_SOCIAL_SECURITY, IDC_SEARCH_BY_PRACTICE};

struct SearchState {
    bool expanded = false;
    bool filling = false;  // items being filled: their change rules wait
    int busy = 0;          // a walk runs: commands dispatched meanwhile wait
    int compact_height = 0; // window heights
    // Zero until on_init has measured the window and again after on_destroy; on_min_max takes zero
    // to mean that there are no limits to set yet.
    int width = 0;
    // These two are set only when this dialog did the disabling, so on_destroy leaves a window
    // alone that was already disabled before.
    bool mouth_disabled = false;
    bool notes_disabled = false;
};
SearchState State;
int CompactClientHeight = 0;

std::string item_text(HWND dialog, int item) {
    // Starts empty, so a missing item reads as an empty text; longer texts are cut at 255
    // characters.
    char text[256] = "";
    GetDlgItemText(dialog, item, text, sizeof text);
    return text;
}

std::string trimmed_item(HWND dialog, int item) {
    return std::string(TrimmedBlanks(item_text(dialog, item)));
}

int checked_order(HWND dialog) {
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(dialog, kOrderButtons[i]) == BST_CHECKED) return i;
    return kOrderByName;
}

int chosen_practice(HWND dialog) {
    // An empty or non-numeric text gives 0, which means all practices. With a count of 3, "2"
    // gives 2 while "7" is out of range and also becomes 0.
    const int value = std::atoi(item_text(dialog, IDC_SEARCH_PRACTICE).c_str());
    return value < 0 || value > CurrentPractice.count ? 0 : value;
}

HWND list_of(HWND dialog) {
    return GetDlgItem(dialog, IDC_SEARCH_LIST);
}

RECT item_rect(HWND dialog, int item) {
    RECT r{};
    GetItemRectInParent(dialog, item, &r);
    return r;
}

// The window height for a client height.
int window_height_for(HWND dialog, int client_height) {
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // The frame and caption height is the difference of the two rectangles. A window 300 high with
    // a client area of 270 needs 230 for a client height of 200.
    return (window.bottom - window.top) - (client.bottom - client.top) + client_height;
}

void set_window_height(HWND dialog, int height) {
    RECT r;
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, HWND(), 0, 0, r.right - r.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void check_order(HWND dialog, int order) {
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(dialog, kOrderButtons[i], i == order ? BST_CHECKED : BST_UNCHECKED);
}

void enable_list_buttons(HWND dialog, BOOL enable) {
    for (int id : kOrderButtons) EnableItem(dialog, id, enable);
    EnableItem(dialog, IDC_SEARCH_PRINT, enable);
}

void fill_practices(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_SEARCH_PRACTICE);
    if (!combo) return;
    const int count = CurrentPractice.count;
    // Entry 0 stands for all practices and is left out when there is just one. With 3 practices
    // the box holds 0 to 3 and practice 2 sits at index 2; with one it holds only "1", at index 0.
    const int first = count == 1 ? 1 : 0;
    for (int n = first; n <= count; ++n)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(n).c_str()));
    SendMessage(combo, CB_SETCURSEL, CurrentPractice.number - first, 0);
    if (count == 1) EnableWindow(combo, FALSE);
}

void on_init(HWND dialog, LPARAM caption) {
    State = SearchState{};
    // The maximize box makes no sense at a fixed compact size; expand puts it back.
    SetWindowLong(dialog, GWL_STYLE, GetWindowLong(dialog, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    if (caption) SetWindowText(dialog, reinterpret_cast<LPCSTR>(caption));
    if (MainWindows.mouth && IsWindowEnabled(MainWindows.mouth)) {
        EnableWindow(MainWindows.mouth, FALSE);
        State.mouth_disabled = true;
    }
    if (MainWindows.notes && IsWindowEnabled(MainWindows.notes)) {
        EnableWindow(MainWindows.notes, FALSE);
        State.notes_disabled = true;
    }
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    for (int id : kOrderButtons) SetItemFont(dialog, id, kDialogFont);
    LimitItemText(dialog, IDC_SEARCH_NAME, 20);
    LimitItemText(dialog, IDC_SEARCH_FIRST_NAME, 20);
    LimitItemText(dialog, IDC_SEARCH_CODE, 6);

    RECT window;
    GetWindowRect(dialog, &window);
    State.width = window.right - window.left;
    // The compact form ends just below the count text, and whatever lies lower is cut off until
    // expand.
    CompactClientHeight = item_rect(dialog, IDC_SEARCH_COUNT).bottom + kListMargin;
    State.compact_height = window_height_for(dialog, CompactClientHeight);
    set_window_height(dialog, State.compact_height);

    check_order(dialog, kOrderByName);
    // Order and print buttons act on a list, so they wait until expand shows one.
    enable_list_buttons(dialog, FALSE);
    int focus = IDC_SEARCH_NAME;
    // Only preference 1 moves the starting focus, to the code field. Preferences 2 and 3 just
    // check another order and leave the focus on the name.
    switch (Prefs.search_field) {
    case 1:
        check_order(dialog, kOrderByCode);
        focus = IDC_SEARCH_CODE;
        break;
    case 2:
        check_order(dialog, kOrderBySocialSecurity);
        break;
    case 3:
        check_order(dialog, kOrderByPractice);
        break;
    default:
        break;
    }
    fill_practices(dialog);
    CenterWindow(dialog, HWND());
    SetFocus(GetDlgItem(dialog, focus));
}

void expand(HWND dialog) {
    if (State.expanded) return;
    // Set before the resize: while it is false, on_min_max pins the window to its compact height
    // and on_size leaves the lists alone.
    State.expanded = true;
    SetWindowLong(dialog, GWL_STYLE, GetWindowLong(dialog, GWL_STYLE) | WS_MAXIMIZEBOX);
    set_window_height(dialog,
                      window_height_for(dialog, item_rect(dialog, IDC_SEARCH_LIST).bottom + kListMargin));
    enable_list_buttons(dialog, TRUE);
}

void on_selection(HWND dialog) {
    HWND list = list_of(dialog);
    const int index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (index < 0) return;
    const PatientListEntry entry = EntryOfItem(list, index);
    // Each SetDlgItemText below raises EN_CHANGE. Without this flag on_field_change would treat
    // the texts as typed, and filling the code would empty the name just written.
    State.filling = true;
    SetDlgItemText(dialog, IDC_SEARCH_FIRST_NAME,
                   EntryField(entry.first_name, sizeof entry.first_name).c_str());
    SetDlgItemText(dialog, IDC_SEARCH_NAME, EntryField(entry.name, sizeof entry.name).c_str());
    SetDlgItemText(dialog, IDC_SEARCH_CODE, EntryField(entry.code, sizeof entry.code).c_str());
    State.filling = false;
    // The code is a fixed-width field, so it is passed with its full size and not as
    // zero-terminated text. When the patient cannot be loaded, the panel and the notes are not
    // refreshed.
    if (!LoadPatientByCode(std::string_view(entry.code, sizeof entry.code))) return;
    if (PatientPanel) ShowPatient(PatientPanel);
    if (MainWindows.notes) ReloadNotesWindow();
}

void search_by_name(HWND dialog) {
    const std::string name = trimmed_item(dialog, IDC_SEARCH_NAME);
    const std::string first = trimmed_item(dialog, IDC_SEARCH_FIRST_NAME);
    // The walk takes its search text from CurrentPatient, so the typed names overwrite those of
    // the loaded patient here, even if the file then fails to open.
    std::memcpy(CurrentPatient.patient.name, AlignedText(name, kPatientNameSize).data(),
                kPatientNameSize);
    std::memcpy(CurrentPatient.patient.first_name, AlignedText(first, kPatientNameSize).data(),
                kPatientNameSize);
    if (!OuvreClients()) return;
    // The walk dispatches waiting messages; the counter makes on_command ignore commands that
    // arrive through them.
    ++State.busy;
    const int count = SearchPatientsByName(dialog, checked_order(dialog), chosen_practice(dialog));
    --State.busy;
    FermeClients();
    if (count == 0) {
        ShowInfoMessage(dialog, IDS_NOTHING_FOUND);
        FocusItem(dialog, IDC_SEARCH_NAME);
        return;
    }
    // A single hit of a stopped walk does not prove that the name is unique, so it is shown in the
    // list instead of being accepted.
    if (count == 1 && !LastWalkInterrupted()) {
        EndDialog(dialog, 1);
        return;
    }
    expand(dialog);
    HWND list = list_of(dialog);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the first entry has to be loaded by an explicit
    // call.
    on_selection(dialog);
    SetFocus(list);
}

void on_ok(HWND dialog) {
    HWND list = list_of(dialog);
    // The focus decides: Enter in the list, or a double click on it, takes the selected entry and
    // ignores the typed fields. With nothing selected, OK does nothing.
    if (GetFocus() == list) {
        const int index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        if (index < 0) return;
        const PatientListEntry entry = EntryOfItem(list, index);
        if (LoadPatientByCode(std::string_view(entry.code, sizeof entry.code))) EndDialog(dialog, 1);
        return;
    }
    const std::string code = trimmed_item(dialog, IDC_SEARCH_CODE);
    // The code goes before the name. This matters after a selection, when on_selection has filled
    // both fields.
    if (!code.empty()) {
        if (LoadPatientByCode(code)) {
            EndDialog(dialog, 1);
            return;
        }
        ShowInfoMessage(dialog, IDS_NOTHING_FOUND);
        FocusItem(dialog, IDC_SEARCH_CODE);
        return;
    }
    // A name of blanks is a name too: it lists every patient.
    if (!item_text(dialog, IDC_SEARCH_NAME).empty()) {
        search_by_name(dialog);
        return;
    }
    FocusItem(dialog, IDC_SEARCH_NAME);
}

void on_cancel(HWND dialog) {
    HWND list = list_of(dialog);
    // Cancel inside the list only drops the results and returns to the name field; a second cancel
    // from there closes the dialog. The window keeps its expanded size.
    if (GetFocus() != list) {
        EndDialog(dialog, 0);
        return;
    }
    // The visible list goes first because its items point to blocks that emptying the hidden list
    // frees through WM_DELETEITEM.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, IDC_SEARCH_FOUND, LB_RESETCONTENT, 0, 0);
    SetDlgItemText(dialog, IDC_SEARCH_COUNT, "");
    FocusItem(dialog, IDC_SEARCH_NAME);
}

void resort(HWND dialog) {
    ++State.busy;
    // Rebuilds the visible list from the entries the last walk left in the hidden one; the patient
    // file is not walked again.
    SortPatientList(dialog, checked_order(dialog), chosen_practice(dialog));
    --State.busy;
}

// A field changed to a non-empty text empties the fields it excludes.
void on_field_change(HWND dialog, int item) {
    // The empty test also ends the chain of changes: typing a code empties the name, whose own
    // EN_CHANGE arrives here with no text and so does not empty the code in turn.
    if (State.filling || trimmed_item(dialog, item).empty()) return;
    static constexpr struct {
        int item;
        int clears[3];
    } kRules[] = {
        {IDC_SEARCH_NAME, {IDC_SEARCH_CODE, IDC_SEARCH_OTHER, 0}},
        {IDC_SEARCH_CODE, {IDC_SEARCH_NAME, IDC_SEARCH_FIRST_NAME, IDC_SEARCH_OTHER}},
        {IDC_SEARCH_OTHER, {IDC_SEARCH_NAME, IDC_SEARCH_FIRST_NAME, IDC_SEARCH_CODE}},
    };
    for (const auto& rule : kRules) {
        if (rule.item != item) continue;
        for (int clear : rule.clears)
            if (clear && !item_text(dialog, clear).empty()) SetDlgItemText(dialog, clear, "");
    }
}

bool on_command(HWND dialog, WORD id, WORD code) {
    // A command that comes in during a walk, print or export is reported as handled and dropped,
    // not kept for later. Running it could empty or refill the lists in use.
    if (State.busy) return true;
    switch (id) {
    case IDOK:
        on_ok(dialog);
        return true;
    case IDCANCEL:
        on_cancel(dialog);
        return true;
    case IDC_SEARCH_NAME:
    case IDC_SEARCH_CODE:
    case IDC_SEARCH_OTHER:
        if (code == EN_CHANGE) on_field_change(dialog, id);
        return true;
    case IDC_SEARCH_LIST:
        if (code == LBN_SELCHANGE) on_selection(dialog);
        if (code == LBN_DBLCLK) on_ok(dialog);
        return true;
    case IDC_SEARCH_BY_CODE:
    case IDC_SEARCH_BY_NAME:
    case IDC_SEARCH_BY_SOCIAL_SECURITY:
    case IDC_SEARCH_BY_PRACTICE:
        if (code == BN_CLICKED && State.expanded) resort(dialog);
        return true;
    case IDC_SEARCH_PRACTICE:
        if (code == CBN_SELCHANGE && State.expanded) resort(dialog);
        return true;
    case IDC_SEARCH_PRINT:
        ++State.busy;
        PrintPatientList(dialog);
        --State.busy;
        return true;
    case IDC_SEARCH_EXPORT:
        ++State.busy;
        ExportPatientList(dialog);
        --State.busy;
        return true;
    default:
        return false;
    }
}

// The next entry after the current one, wrapping once, whose name begins
// with the character; -2 when none does.
INT_PTR on_char_to_item(HWND dialog, WPARAM wp) {
    const unsigned char ch = static_cast<unsigned char>(LOWORD(wp));
    // -1 leaves control characters to the list box's own handling, while the -2 at the end tells
    // it that nothing more is to be done.
    if (ch < 32) return -1;
    HWND list = list_of(dialog);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    char wanted[2] = {static_cast<char>(ch), 0};
    CharUpperBuff(wanted, 1);
    for (int step = 1; step <= count; ++step) {
        // The current entry is tried last, so repeating a letter steps through its names. With 5
        // entries and entry 3 current the order is 4, 0, 1, 2, 3; with no selection it starts at
        // 0.
        const int index = ((current < 0 ? -1 : current) + step) % count;
        char initial[2] = {EntryOfItem(list, index).name[0], 0};
        CharUpperBuff(initial, 1);
        if (initial[0] == wanted[0]) return index;
    }
    return -2;
}

void on_min_max(MINMAXINFO* info, HWND dialog) {
    if (!State.width) return;
    if (!State.expanded) {
        // Equal minimum and maximum sizes keep the compact window from being resized.
        info->ptMinTrackSize = {State.width, State.compact_height};
        info->ptMaxTrackSize = {State.width, State.compact_height};
        return;
    }
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    // Once expanded only the height can vary, from the top edge of the list up to the screen
    // height; the width stays as measured in on_init.
    info->ptMinTrackSize = {State.width,
                            window_height_for(dialog, item_rect(dialog, IDC_SEARCH_LIST).top)};
    info->ptMaxTrackSize = {State.width, screen};
    info->ptMaxSize = {State.width, screen};
}

void on_size(HWND dialog, int client_height) {
    if (!State.expanded) return;
    for (int id : {IDC_SEARCH_LIST, IDC_SEARCH_FOUND}) {
        HWND list = GetDlgItem(dialog, id);
        if (!list) continue;
        const RECT r = item_rect(dialog, id);
        // The same margin as in expand, so expanding leaves the list's height unchanged: a list
        // from 120 to 320 gives a client height of 324, and 324 - 4 - 120 is 200 again.
        const int height = client_height - kListMargin - r.top;
        MoveWindow(list, r.left, r.top, r.right - r.left, height > 0 ? height : 0, TRUE);
    }
}

void on_destroy(HWND dialog) {
    // The visible list shows the blocks the hidden list frees: it lets them go first.
    SendMessage(list_of(dialog), LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, IDC_SEARCH_FOUND, LB_RESETCONTENT, 0, 0);
    if (State.mouth_disabled) SetWindowEnabled(MainWindows.mouth, TRUE);
    if (State.notes_disabled) SetWindowEnabled(MainWindows.notes, TRUE);
    ShowZoomEffect(GetDlgItem(MainWindows.main, IDC_MAIN_SEARCH_PATIENT), dialog, TRUE);
    State.width = 0;
}

} // namespace

int SearchDialogCompactHeight() {
    return CompactClientHeight;
}

INT_PTR CALLBACK PatientSearchProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog, lp);
        // FALSE keeps the focus that on_init has set; TRUE would let the dialog manager choose it.
        return FALSE;
    case WM_SHOWWINDOW:
        ShowZoomEffect(GetDlgItem(MainWindows.main, IDC_MAIN_SEARCH_PATIENT), dialog, !wp);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) SetHelpContext(HelpContext.file, HELP_CONTEXT, kSearchHelp);
        break;
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kSearchTexture);
        return TRUE;
    case WM_COMMAND:
        if (on_command(dialog, LOWORD(wp), HIWORD(wp))) return TRUE;
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (item->CtlType != ODT_LISTBOX || item->CtlID != IDC_SEARCH_LIST) break;
        PatientListEntry entry{};
        // An empty list box still asks for drawing, with item -1 to show the focus. That case and
        // an item without a block are drawn with no entry.
        const bool has = item->itemID != static_cast<UINT>(-1) && item->itemData;
        if (has) entry = EntryOfBlock(item->itemData);
        DrawPatientListItem(item, dialog, has ? &entry : nullptr);
        return TRUE;
    }
    case WM_DELETEITEM: {
        const auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lp);
        // Only the lists that own their blocks free them. The visible list also reports deleted
        // items, but its blocks still belong to the hidden list.
        if (item->CtlID == IDC_SEARCH_FOUND || item->CtlID == kAllPatientsListId)
            FreeEntryBlock(item->itemData);
        return TRUE;
    }
    case WM_CHARTOITEM:
        // For this message the dialog procedure's return value is itself the answer to the list
        // box, so the index is returned directly.
        if (HWND(static_cast<std::uint32_t>(lp)) == list_of(dialog)) return on_char_to_item(dialog, wp);
        return -1;
    case WM_VKEYTOITEM:
        return -1;
    case WM_GETMINMAXINFO:
        on_min_max(reinterpret_cast<MINMAXINFO*>(lp), dialog);
        return TRUE;
    case WM_SIZE:
        on_size(dialog, HIWORD(lp));
        break;
    case WM_DESTROY:
        on_destroy(dialog);
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

int OpenPatientSearch(HWND owner) {
    // Taken before the dialog runs, since searching and selecting both overwrite CurrentPatient.
    // Zero means that no patient was current, and a cancel then clears the record instead of
    // loading one.
    const std::int32_t before = CurrentPatient.patient.number;
    const INT_PTR result = RunDialog(owner, PatientSearchProc, IDD_PATIENT_SEARCH, 0, 0);
    if (result == 1) {
        if (PatientPanel) ShowPatient(PatientPanel);
        return 1;
    }
    if (before)
        LoadPatient(before);
    else
        ClearCurrentPatient();
    return 0;
}
