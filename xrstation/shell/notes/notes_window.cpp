/*
 * Runs the modeless window in which a patient's note is edited, with a combo box of phrases to
 * insert. NotesWndProc passes each message to a small handler, and the notes file is open only
 * while a note is being read or saved. The edit's modify flag decides whether closing, ending the
 * session or changing patient asks about saving, and `shown_patient` decides under whose number
 * the note is stored. A save that cannot open the file destroys the window, so callers test
 * IsWindow before they touch it again.
 */
#include "notes_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "amounts.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "help_context.h"
#include "main_commands.h"
#include "message_boxes.h"
#include "notes_file.h"
#include "patient_store.h"
#include "phrase_list.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/message_box.h"
#include "win/user.h"
#include "window_helpers.h"
#include "xrres_ids.h"

namespace {

constexpr int kNotesTexture = 60;
constexpr int kNotesHelpContext = 75;
constexpr UINT kDestroyLater = WM_USER + 1;

// The phrase list differs from its file.
bool phrases_changed = false;
// The window's own initialisation could not open the notes file.
bool open_failed = false;
// The patient whose note the window shows: a save goes to this patient's
// record even once another patient is current.
std::int32_t shown_patient = 0;

HWND note_of(HWND window) {
    return GetDlgItem(window, IDC_NOTES_TEXT);
}
HWND phrases_of(HWND window) {
    return GetDlgItem(window, IDC_NOTES_PHRASES);
}

bool note_modified(HWND window) {
    return SendMessage(note_of(window), EM_GETMODIFY, 0, 0) != 0;
}
// Set by hand after each insertion made by the program and cleared after a read or a successful
// save, since the questions about saving rely on it.
void set_modified(HWND window, bool modified) {
    SendMessage(note_of(window), EM_SETMODIFY, modified ? TRUE : FALSE, 0);
}

std::string window_text(HWND window) {
    std::string text(std::size_t(GetWindowTextLength(window)) + 1, '\0');
    text.resize(std::size_t(GetWindowText(window, text.data(), int(text.size()))));
    return text;
}

// The end of the selection stands for the caret; with nothing selected the two are the same.
DWORD selection_end(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
}

std::string caret_line(HWND window) {
    const HWND note = note_of(window);
    return CaretLine(window_text(note), selection_end(note), kNoteLineChars);
}

// The note read again from the file; false when the file cannot be opened.
bool read_note(HWND window) {
    if (!OuvreObservs()) return false;
    ReadObs();
    FermeObservs();
    // Must follow every read, because save() writes under this number and not under the current
    // patient's.
    shown_patient = CurrentPatient.patient.number;
    set_modified(window, false);
    return true;
}

void insert_phrase(HWND window) {
    const HWND combo = phrases_of(window);
    const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes, hence the extra
    // character.
    std::string phrase(std::size_t(SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(index), 0)) + 1,
                       '\0');
    SendMessage(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(phrase.data()));
    // TRUE makes the insertion undoable, so the Undo command can take it back. Selected text is
    // replaced by the phrase.
    SendMessage(note_of(window), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(phrase.c_str()));
    set_modified(window, true);
}

void insert_date(HWND window) {
    char date[80] = "";
    GetTodayText(1, date);
    DateToLocalOrder(date);
    const HWND note = note_of(window);
    const DWORD end = selection_end(note);
    // Collapses the selection to its end, so the date is added after selected text rather than
    // replacing it.
    SendMessage(note, EM_SETSEL, end, end);
    SendMessage(note, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(date));
    set_modified(window, true);
}

// The caret's line becomes the current patient's comment.
void make_comment(HWND window) {
    const std::string line = caret_line(window);
    if (!CurrentPatient.patient.number || !OuvreClients()) return;
    if (BloqueFiche()) {
        // Zeroed first so that a shorter comment keeps no tail of the old one. The copy stops at
        // the field's size, and a line that fills the field leaves no terminator.
        std::memset(CurrentPatient.comment, 0, sizeof CurrentPatient.comment);
        std::memcpy(CurrentPatient.comment, line.data(),
                    std::min(line.size(), sizeof CurrentPatient.comment));
        CurrentPatient.comment_marker = 'O';
        _updateClient();
    }
    FermeClients();
    if (PatientPanel) SetDlgItemText(PatientPanel, IDC_PANEL_COMMENT, line.c_str());
}

void add_phrase(HWND window) {
    const std::string line = caret_line(window);
    const std::string phrase{TrimmedPhrase(line)};
    if (phrase.empty()) return;
    const HWND combo = phrases_of(window);
    // CB_FINDSTRING matches beginnings and ignores case, searching from the top for -1. With
    // "Rappel demain" in the list, the line "rappel" selects that entry and adds nothing.
    LRESULT index =
        SendMessage(combo, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(phrase.c_str()));
    if (index == CB_ERR) {
        index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(phrase.c_str()));
        phrases_changed = true;
    }
    SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
}

void delete_phrase(HWND window) {
    const HWND combo = phrases_of(window);
    const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    SendMessage(combo, CB_DELETESTRING, WPARAM(index), 0);
    // After a deletion the first phrase is selected; in an emptied list the message has no effect.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    phrases_changed = true;
}

// A changed phrase list is written while the combo box still holds it
// (its list goes with the window's owned windows, before WM_DESTROY).
void destroy_notes(HWND window) {
    if (phrases_changed) WritePhraseList(phrases_of(window));
    // The flag outlives the window, so it is cleared to keep one change from being written twice.
    phrases_changed = false;
    DestroyWindow(window);
}

// Open, write, close; false when the note could not be stored (it stays
// modified) or the file not opened (the window is closed).
bool save(HWND window) {
    if (!OuvreObservs()) {
        destroy_notes(window);
        return false;
    }
    const std::int32_t current = CurrentPatient.patient.number;
    // WriteObs takes its key from CurrentPatient, so the number is swapped for the call and put
    // back whether or not the write succeeds.
    CurrentPatient.patient.number = shown_patient;
    const int stored = WriteObs();
    CurrentPatient.patient.number = current;
    FermeObservs();
    if (stored) set_modified(window, false);
    EnablePatientCommands();
    return stored != 0;
}

void on_init(HWND window) {
    // Set before anything is read, since ReadObs finds the note edit through this handle.
    MainWindows.notes = window;
    phrases_changed = false;
    open_failed = false;
    TrimSystemMenu(window);
    ApplyDialogFonts(window, SharedFontHandle(kDialogFont));
    RestoreWindowPos(window, kNotesSection);
    SetItemFont(window, IDC_NOTES_TEXT, kSmallFont);
    SetItemFont(window, IDC_NOTES_PHRASES, kBoldFont);
    // 6 + the text's length must fit the record manager's 16-bit lengths.
    LimitItemText(window, IDC_NOTES_TEXT, int(kMaxNoteText));
    ReadPhraseList(phrases_of(window));
    SendMessage(phrases_of(window), CB_SETCURSEL, 0, 0);
    if (!read_note(window)) {
        // The window is not destroyed inside its own initialisation; ToggleNotesWindow does that
        // once the creation call has returned and it sees this flag.
        open_failed = true;
        return;
    }
    SetFocus(note_of(window));
}

// Commands that break out of the switch hand the focus back to the note, so typing can go on after
// a button. Those that return leave the focus alone, or have lost the window.
void on_command(HWND window, WORD command, WORD code) {
    switch (command) {
    case IDOK:
        // Enter closes the phrase list's drop-down and never the window. IsChild covers the combo
        // box's inner edit, which may hold the focus in its place.
        if (GetFocus() == phrases_of(window) || IsChild(phrases_of(window), GetFocus()))
            SendMessage(phrases_of(window), CB_SHOWDROPDOWN, FALSE, 0);
        break;
    case IDCANCEL:
        SendMessage(window, WM_CLOSE, 0, 0);
        return;
    case IDC_NOTES_SAVE:
        save(window);
        if (!IsWindow(window)) return;
        break;
    case IDC_NOTES_TEXT:
        // A dialog selects an edit's whole text when Tab moves into it; the selection is collapsed
        // so that the next key does not replace the note.
        if (code == EN_SETFOCUS) {
            const DWORD end = selection_end(note_of(window));
            SendMessage(note_of(window), EM_SETSEL, end, end);
        }
        return;
    case IDC_NOTES_INSERT_PHRASE:
        insert_phrase(window);
        break;
    case IDC_NOTES_INSERT_DATE:
        insert_date(window);
        break;
    case IDC_NOTES_UNDO:
        SendMessage(note_of(window), EM_UNDO, 0, 0);
        break;
    // Nothing to do but the SetFocus after the switch.
    case IDC_NOTES_BACK_TO_NOTE:
        break;
    case IDC_NOTES_MAKE_COMMENT:
        make_comment(window);
        break;
    case IDC_NOTES_ADD_PHRASE:
        add_phrase(window);
        break;
    case IDC_NOTES_DELETE_PHRASE:
        delete_phrase(window);
        break;
    default:
        return;
    }
    SetFocus(note_of(window));
}

// String 23 under the window's title: true for Yes.
bool asks_to_save(HWND window) {
    char title[20] = "";
    GetWindowText(window, title, sizeof title);
    const std::string text = LanguageString(IDS_SAVE_NOTE, 255);
    return MessageBox(window, text.c_str(), title, MB_YESNO | MB_ICONERROR) == IDYES;
}

// An unmodified note closes at once. With a modified one, No discards the text, and Yes closes
// only after the note was stored.
void on_close(HWND window) {
    if (note_modified(window)) {
        if (asks_to_save(window) && !save(window))
            return; // not stored: the window stays, the note is kept
        if (!IsWindow(window)) return;
    }
    // Restored first, so that the placement saved during WM_DESTROY is that of the normal window
    // and not the maximised one.
    if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
    destroy_notes(window);
}

// Yes keeps the session from ending, so that the note can still be saved.
BOOL allows_session_end(HWND window) {
    if (!note_modified(window)) return TRUE;
    if (asks_to_save(window)) return FALSE;
    // Destroyed once the answer is given: a window destroyed inside the
    // message would answer 0, holding the session.
    PostMessage(window, kDestroyLater, 0, 0);
    return TRUE;
}

// The window still exists during WM_DESTROY, so its placement can be saved and the zoom effect
// drawn from it. The shared handles are cleared only where they still name this window.
void on_destroy(HWND window) {
    SaveWindowPos(window, kNotesSection, 0);
    ShowZoomEffect(GetDlgItem(MainWindows.main, IDC_MAIN_NOTES), window, TRUE);
    if (MainWindows.notes == window) MainWindows.notes = HWND();
    if (ActiveDialog == window) ActiveDialog = HWND();
    EnablePatientCommands();
    FocusNextMainWindow(window);
}

void on_size(HWND window, int width, int height) {
    RECT r{};
    GetItemRectInParent(window, IDC_NOTES_TEXT, &r);
    // The note takes the full width and all the height below its top edge: 300 high with the top
    // at 40 gives 260. A window lower than that edge gives 0, not a negative height.
    MoveWindow(note_of(window), 0, r.top, width, std::max<int>(height - int(r.top), 0), TRUE);
}

} // namespace

// In "ab\r\ncd", caret 5 looks back from position 4, finds the LF at 3 and returns "cd". Caret 2
// stands before the CR, finds no earlier break and returns "ab". A caret past the end is taken as
// the end.
std::string CaretLine(std::string_view text, std::size_t caret, std::size_t max_chars) {
    caret = std::min(caret, text.size());
    // The search starts one before the caret, so a break right at the caret ends the line instead
    // of starting the next. Caret 0 has nothing before it and is set to the beginning below.
    std::size_t begin = text.find_last_of("\r\n", caret == 0 ? std::string_view::npos : caret - 1);
    begin = begin == std::string_view::npos || caret == 0 ? 0 : begin + 1;
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    // Cut first and trimmed afterwards, so blanks laid bare by the cut go too.
    std::string line{text.substr(begin, std::min(end - begin, max_chars))};
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
    return line;
}

// TRUE from a dialog procedure only says that the message was handled. Where Windows wants a
// value, as for WM_ERASEBKGND and WM_QUERYENDSESSION, it goes through DWLP_MSGRESULT. WM_DESTROY
// and the messages not listed go on to CommonDlgProc.
INT_PTR CALLBACK NotesWndProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(window);
        // FALSE keeps the dialog manager from moving the focus that on_init gave to the note.
        return FALSE;
    case WM_SHOWWINDOW:
        if (wp) ShowZoomEffect(GetDlgItem(MainWindows.main, IDC_MAIN_NOTES), window, FALSE);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            ActiveDialog = window;
            SetHelpContext(HelpContext.file, HELP_CONTEXT, kNotesHelpContext);
        } else if (ActiveDialog == window) {
            ActiveDialog = HWND();
        }
        return FALSE;
    case WM_ERASEBKGND:
        PaintDialogTexture(window, HDC(static_cast<std::uint32_t>(wp)), kNotesTexture);
        // 1 reports the background as painted, so it is not erased again over the texture.
        SetWindowLongPtr(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_SIZE:
        on_size(window, LOWORD(lp), HIWORD(lp));
        return FALSE;
    case WM_COMMAND:
        on_command(window, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_CLOSE:
        on_close(window);
        return TRUE;
    case WM_QUERYENDSESSION:
        SetWindowLongPtr(window, DWLP_MSGRESULT, allows_session_end(window));
        return TRUE;
    case kDestroyLater:
        destroy_notes(window);
        return TRUE;
    case WM_DESTROY:
        on_destroy(window);
        break;
    default:
        break;
    }
    return CommonDlgProc(window, message, wp, lp);
}

void ToggleNotesWindow(int open) {
    if (!open) {
        if (MainWindows.notes && IsWindow(MainWindows.notes)) destroy_notes(MainWindows.notes);
        MainWindows.notes = HWND();
        return;
    }
    if (MainWindows.notes && IsWindow(MainWindows.notes)) {
        // An open window is only brought forward; its note is not read again, so typed text stays.
        ShowWindow(MainWindows.notes, SW_SHOW);
        SetActiveWindow(MainWindows.notes);
        return;
    }
    // WM_INITDIALOG runs inside this call, so `open_failed` is already settled when it returns.
    const HWND window = ResCreateDialogParam(Modules.language, MAKEINTRESOURCE(IDD_NOTES_WINDOW),
                                             MainWindows.main, NotesWndProc, 0);
    if (!window) return;
    if (open_failed) {
        DestroyWindow(window);
        return;
    }
    ShowWindow(window, SW_SHOW);
}

// Meant to be called once CurrentPatient has changed: the question comes up only when the modified
// note belongs to another patient than the current one. On No the typed text is replaced by the
// note read from the file.
int ReloadNotesWindow() {
    const HWND window = MainWindows.notes;
    if (!window) return 1;
    // Typed text of the patient shown before is offered for saving, under
    // that patient, rather than lost.
    if (note_modified(window) && shown_patient != CurrentPatient.patient.number &&
        asks_to_save(window)) {
        save(window);
        // The save could not open the file and destroyed the window, so there is nothing left to
        // fill.
        if (!IsWindow(window)) return 1;
    }
    return read_note(window) ? 1 : 0;
}
