/*
 * Copies patients' numbered image files to an archive medium, deletes the local ones, or both,
 * under the control of a modal dialog. ArchiveRadiographs walks the patient folders, lists each
 * one's files, checks disk and room, and lets ArchiveSelectedFiles handle the selected lines. Both
 * loops pump messages, so the buttons can change the run and pause states that the loops test
 * between steps. Finding a folder also loads its patient into CurrentPatient, which the messages
 * and paths depend on; OpenArchiveDialog brings the former patient back at the end.
 */
#include "archive_run.h"

#include <array>
#include <cstring>

#include "acquisition.h"
#include "archive_shared.h"
#include "archive_trash.h"
#include "date_order.h"
#include "file_checks.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "amounts.h"
#include "message_boxes.h"
#include "patient_names.h"
#include "patient_store.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

constexpr int kArchiveTexture = 69;

HWND list_of(HWND dialog) {
    return GetDlgItem(dialog, IDC_ARCHIVE_LIST);
}

bool checked(HWND dialog, int item) {
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void show_bytes(HWND dialog, int item, double bytes) {
    char text[64] = "";
    SetItemByteSize(dialog, item, text, bytes);
}

void show_selection_size(HWND dialog) {
    show_bytes(dialog, IDC_ARCHIVE_SIZE,
               SelectedArchiveSize(dialog, list_of(dialog), checked(dialog, IDC_ARCHIVE_DELETE)));
}

std::string identity_text() {
    char identity[128] = "";
    CurrentPatientFullName(identity);
    return identity;
}

// The name up to its first blank or "." (at most `most` characters).
std::string name_head(const char* name, std::size_t most) {
    std::string_view n(name);
    // Without a blank or dot the search gives npos, which min cuts to the whole length. "012.TIF"
    // gives "012".
    n = n.substr(0, std::min(n.find_first_of(" ."), n.size()));
    return std::string(n.substr(0, most));
}

bool is_folder_entry(const WIN32_FIND_DATA& found) {
    // The dot test drops "." and "..", along with any other folder whose name starts with a dot.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.' &&
           IsPlainFileName(found.cFileName);
}

// The patient of a folder entry loaded as the current one; its number or 0.
long load_folder_patient(const WIN32_FIND_DATA& found) {
    if (!is_folder_entry(found)) return 0;
    // Cleared first, so that the number returned at the end cannot be the one left by the previous
    // folder.
    CurrentPatient.patient.number = 0;
    const int number = FileNumberFromName(found.cFileName);
    if (number == 0) return 0;
    LoadPatient(number);
    return CurrentPatient.patient.number;
}

// What stays the same for a whole run. Both dates are inclusive. The scratch block belongs to
// ArchiveRadiographs, which allocates and frees it; list_patient_files reuses it for each file.
struct Run {
    HWND dialog;
    HWND list;
    bool video;
    PackedDate first, last;
    HGLOBAL scratch;
    std::string kind_folder;
};

void list_patient_files(const Run& run, const std::string& folder_name) {
    const bool remove = checked(run.dialog, IDC_ARCHIVE_DELETE);
    const std::string folder = run.kind_folder + "\\" + folder_name;
    // Two passes over the same folder, first for TIFF and then for JPEG files.
    for (int jpeg = 0; jpeg < 2; ++jpeg) {
        WIN32_FIND_DATA found{};
        int number = 0;
        HANDLE search = FindFirstNumberedFile(run.kind_folder, folder_name.c_str(), &found,
                                              jpeg != 0, &number);
        for (; search && number; number = FindNextNumberedFile(search, &found)) {
            const PackedDate date = FoundFileDate(found);
            // Files dated exactly on the first or last day are kept.
            if (date < run.first || date > run.last) continue;
            std::string path;
            if (!BuildFilePath(path, folder, found.cFileName, "")) continue;
            // The one block serves every file, so it is emptied to keep the previous file's data
            // out of this record.
            ClearScratchRecord(run.scratch);
            if (!TIFFGetInfoRadios(path.c_str(), run.scratch)) continue;
            RadioInfo record{};
            // Copied out so that the block need not stay locked while the line is built.
            std::memcpy(&record, GlobalLock(run.scratch), sizeof record);
            GlobalUnlock(run.scratch);
            // A file already archived is only of use for deletion, so it is listed only when that
            // box is checked.
            if (record.archived && !remove) continue;
            ArchiveListItem item{};
            const std::string base = name_head(found.cFileName, 15);
            std::strncpy(item.name, base.c_str(), sizeof item.name - 1);
            item.archived = record.archived != 0;
            item.size = std::int32_t(found.nFileSizeLow);
            item.jpeg = jpeg;
            int day = 0, month = 0, year = 0;
            FoundFileDay(found, day, month, year);
            std::string line = ArchiveLineText(jpeg != 0, day, month, year,
                                               name_head(found.cFileName, 8), record);
            if (record.archived) line += LanguageString(IDS_ARCHIVE_STUB_MARK, 63);
            AddArchiveLine(run.list, line, item);
        }
        // The search handle is null when nothing was found, and is closed after each pass.
        if (search) FindClose(search);
    }
}

// One match of either kind is enough, so each search is closed at once.
bool holds_numbered_files(const std::string& kind_folder, const std::string& folder_name) {
    for (int jpeg = 0; jpeg < 2; ++jpeg) {
        WIN32_FIND_DATA found{};
        int number = 0;
        HANDLE search = FindFirstNumberedFile(kind_folder, folder_name.c_str(), &found, jpeg != 0,
                                              &number);
        if (search) FindClose(search);
        if (number) return true;
    }
    return false;
}

// Disk and room checks before a patient's files go; false ends the run.
bool disk_and_room(const Run& run, const std::string& local_folder, const std::string& prefix) {
    const HWND d = run.dialog;
    const bool copy = checked(d, IDC_ARCHIVE_COPY);
    const bool remove = checked(d, IDC_ARCHIVE_DELETE);
    // The drive is taken from the first character of the target prefix, so the prefix is expected
    // to start with a drive letter.
    const char letter = prefix.empty() ? '?' : prefix[0];
    const char root[] = {letter, ':', '\\', '\0'};
    const bool removable = IsRemovableDrive(letter);
    const std::string identity = identity_text();
    // A disk put in now needs its archive folder too.
    std::string same_prefix;
    auto insert_disk = [&] {
        // Both steps must succeed: the user agrees to put in a disk, and the archive folder is
        // prepared on it. A refusal ends the run.
        return AskInsertDisk(d, identity.c_str()) &&
               PrepareArchiveFolder(d, CurrentPatient.patient.number, same_prefix, run.video, true);
    };
    if (removable && copy && !DiskPresent(root) && !insert_disk()) return false;
    const std::int64_t need = SelectedArchiveSize(d, run.list, remove);
    // Deleting alone writes nothing to the medium, so neither its presence nor its room matters.
    if (!copy) return true;
    std::int64_t room = ArchiveSpaceAvailable(run.list, local_folder, prefix);
    // An unreadable drive answers -1, which is shown as 0.
    show_bytes(d, IDC_ARCHIVE_ROOM, double(std::max<std::int64_t>(room, 0)));
    // Only a removable medium can be exchanged, so only there is the user asked again. With 5 MB
    // needed and 1 MB free, the full message appears, another disk is requested and its room
    // measured, until it fits or the user declines.
    while (removable && need > room) {
        // For -1 ArchiveSpaceAvailable has already shown a drive error, so the full message is
        // left out.
        if (room != -1) DiskFullMessage(d, letter);
        if (!insert_disk()) return false;
        room = ArchiveSpaceAvailable(run.list, local_folder, prefix);
        show_bytes(d, IDC_ARCHIVE_ROOM, double(std::max<std::int64_t>(room, 0)));
    }
    // Reached with too little room only on a fixed drive, where another disk cannot help.
    if (need > room) {
        DiskFullMessage(d, letter);
        return false;
    }
    return true;
}

void clear_run_items(HWND dialog) {
    SendMessage(list_of(dialog), LB_RESETCONTENT, 0, 0);
    for (int item : {IDC_ARCHIVE_FOLDER, IDC_ARCHIVE_INFO_1, IDC_ARCHIVE_IDENTITY,
                     IDC_ARCHIVE_INFO_2, IDC_ARCHIVE_COUNT, IDC_ARCHIVE_SIZE, IDC_ARCHIVE_ROOM})
        SetDlgItemText(dialog, item, "");
    SetRunState(dialog, kRunIdle);
    SetPauseState(dialog, kPauseNone);
}

PackedDate date_of_item(HWND dialog, int item) {
    std::string text = ItemText(dialog, item, 15);
    // DateFromLocalOrder rewrites the text in place, so the buffer gets a fixed 16 characters,
    // padded with zeros.
    text.resize(16, '\0');
    DateFromLocalOrder(text.data());
    return ParseDate(text.c_str());
}

void on_init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    SetDlgItemText(dialog, IDC_ARCHIVE_FIRST_DATE, "00/00/0000");
    char today[80] = "";
    GetTodayText(1, today);
    // Blank padding becomes zeros, so " 5/ 3" reads "05/03" like the first date's pattern. This
    // comes before the digits are put in local order.
    for (char& c : today)
        if (c == ' ') c = '0';
    DateToLocalOrder(today);
    SetDlgItemText(dialog, IDC_ARCHIVE_LAST_DATE, today);
    CheckDlgButton(dialog, IDC_ARCHIVE_COPY, BST_CHECKED);
    CheckDlgButton(dialog, IDC_ARCHIVE_DELETE, BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_ARCHIVE_XRAYS, IDC_ARCHIVE_STILLS, IDC_ARCHIVE_XRAYS);
    EnableItem(dialog, IDC_ARCHIVE_SKIP, FALSE);
    SetRunState(dialog, kRunIdle);
    SetPauseState(dialog, kPauseNone);
}

// Works in stages. With no run it closes the dialog. During a run the first press pauses and the
// second asks for the stop; a further press while the stop is still set closes the dialog.
void on_cancel(HWND dialog) {
    // Enabled again so that Start can resume a run that this press merely pauses.
    for (int item : {IDC_ARCHIVE_START, IDC_ARCHIVE_XRAYS, IDC_ARCHIVE_STILLS})
        EnableItem(dialog, item, TRUE);
    const int run = RunState(dialog);
    const int pause = PauseState(dialog);
    if (run == kRunIdle) {
        SetPauseState(dialog, kPauseStop);
        EndDialog(dialog, 0);
    } else if (pause == kPausePaused) {
        // The stop is only a request: the loops in ArchiveRadiographs and ArchiveSelectedFiles see
        // it at their next test and leave.
        SetPauseState(dialog, kPauseStop);
        SetRunState(dialog, kRunIdle);
    } else if (pause == kPauseStop) {
        SetPauseState(dialog, kPauseNone);
        SetRunState(dialog, kRunIdle);
        EndDialog(dialog, 0);
    } else {
        SetPauseState(dialog, kPausePaused);
    }
    FocusItem(dialog, IDC_ARCHIVE_LAST_DATE);
}

void on_start(HWND dialog) {
    // During a run the same button means resume: lifting the pause is all it does, and no second
    // run starts.
    if (RunState(dialog) != kRunIdle) {
        SetPauseState(dialog, kPauseNone);
        FocusItem(dialog, IDC_ARCHIVE_LAST_DATE);
        return;
    }
    const bool copy = checked(dialog, IDC_ARCHIVE_COPY);
    const bool remove = checked(dialog, IDC_ARCHIVE_DELETE);
    bool go = true;
    // Copy with delete asks once. Delete alone asks twice, because no new copy is made before the
    // files go.
    if (copy && remove) go = AskYesNo(dialog, IDS_ARCHIVE_ASK_COPY_DELETE) != 0;
    else if (remove) go = AskYesNo(dialog, IDS_ARCHIVE_ASK_DELETE) && AskYesNo(dialog, IDS_ARCHIVE_ASK_DELETE_AGAIN);
    if (!go) {
        SetRunState(dialog, kRunIdle);
        FocusItem(dialog, IDC_ARCHIVE_LAST_DATE);
        return;
    }
    // Locked for the run, as the kind of image is read only once, at its beginning.
    for (int item : {IDC_ARCHIVE_START, IDC_ARCHIVE_XRAYS, IDC_ARCHIVE_STILLS})
        EnableItem(dialog, item, FALSE);
    SetRunState(dialog, kRunRunning);
    SetPauseState(dialog, kPauseNone);
    // Returns only when the whole run has ended; button presses meanwhile come in through the
    // message pumping inside it.
    ArchiveRadiographs(dialog);
    EndDialog(dialog, 1);
}

} // namespace

HANDLE FindFirstPatientFolder(const std::string& kind_folder, WIN32_FIND_DATA* found,
                              long* number) {
    *number = 0;
    CriticalErrorsOff quiet;
    if (!FolderExists(kind_folder.c_str()) && GetFileAttributes(kind_folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        return HANDLE();
    HANDLE search = FindFirstFile((kind_folder + "\\*").c_str(), found);
    if (search == INVALID_HANDLE_VALUE) return HANDLE();
    do {
        // Returns with the search open and the patient loaded. The caller closes the handle; when
        // no patient is found it is closed here and null is returned.
        if ((*number = load_folder_patient(*found)) != 0) return search;
    } while (FindNextFile(search, found));
    FindClose(search);
    return HANDLE();
}

// Skips entries that are no patient folder. 0 means the end, and the handle stays open for the
// caller to close.
long FindNextPatientFolder(HANDLE search, WIN32_FIND_DATA* found) {
    CriticalErrorsOff quiet;
    while (FindNextFile(search, found))
        if (const long number = load_folder_patient(*found)) return number;
    return 0;
}

// The free bytes of the drive plus the size of each copy this run will overwrite. With 10 MB free
// and an older 2 MB copy of a selected file, the answer is 12 MB. -1 means the drive could not be
// read, and the user has been told.
std::int64_t ArchiveSpaceAvailable(HWND list, const std::string& local_folder,
                                   const std::string& prefix) {
    // Copies already restored may still be leaving the medium.
    WaitForArchiveTrash();
    const int drive = DriveNumberOf(prefix);
    std::int64_t free = DriveFreeBytes(drive);
    if (free == -1) {
        DriveErrorMessage(GetParent(list), char(drive + 64));
        return -1;
    }
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
        ArchiveListItem item{};
        if (!ArchiveItemOf(list, i, item)) break;
        const int number = std::atoi(item.name);
        // The same number range as in ArchiveSelectedFiles; files already archived are not copied
        // again, so they free nothing.
        if (number < 1 || number > 999 || item.archived) continue;
        const char* extension = item.jpeg ? ".JPG" : ".TIF";
        std::string local;
        const std::string copy = prefix + item.name + extension;
        if (!BuildFilePath(local, local_folder, item.name, extension)) continue;
        // Only a copy that this run will replace gives its room back.
        if (CheckArchiveTarget(local, copy) != ArchiveTarget::SameCopy) continue;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesEx(copy.c_str(), GetFileExInfoStandard, &data))
            free += (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return free;
}

// Handles the selected lines one by one and returns how many were copied, or -1 when the user
// gives up after a failed copy. The central rule: if a copy was asked for, the local file is
// deleted only after that copy succeeded.
int ArchiveSelectedFiles(HWND dialog, bool copy, bool remove, bool video,
                         const std::string& folder_name, const std::string& kind_folder,
                         const std::string& prefix) {
    const HWND list = list_of(dialog);
    const std::string local_folder = kind_folder + "\\" + folder_name;
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    int copied = 0;
    for (int i = 0; i < count; ++i) {
        // Lets a waiting button press through, so that a stop or pause takes effect between two
        // files.
        PumpOneMessage(dialog);
        if (PauseState(dialog) == kPauseStop) break;
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0) {
            ArchiveListItem item{};
            if (!ArchiveItemOf(list, i, item)) break;
            const int number = std::atoi(item.name);
            const char* extension = item.jpeg ? ".JPG" : ".TIF";
            std::string local;
            const std::string archive = prefix + item.name + extension;
            // 259 characters plus the terminator fill MAX_PATH, which is 260.
            const bool path_fits =
                BuildFilePath(local, local_folder, item.name, extension) && archive.size() <= 259;
            if (number >= 1 && number <= 999 && path_fits) {
                // False allows the deletion: it stays so when no copy is asked for, or when the
                // file is already archived.
                bool keep_local = false;
                if (copy && !item.archived) {
                    keep_local = true;
                    // Another image under the same name is never overwritten; the user is told and
                    // the local file stays.
                    if (CheckArchiveTarget(local, archive) == ArchiveTarget::OtherImage) {
                        ArchiveCopyExistsMessage(dialog, archive);
                    } else {
                        const int r = TIFFArchiveFile(local.c_str(), archive.c_str(),
                                                      remove ? 0 : 1, video ? 1 : 0);
                        // Only an answer of 1 counts as copied. After any other the local file is
                        // kept, and the user decides whether the run goes on.
                        if (r == 1) {
                            ++copied;
                            keep_local = false;
                        } else if (!ConfirmError(dialog, LanguageString(IDS_ARCHIVE_NOT_COPIED,
                                                                        255).c_str())) {
                            return -1;
                        }
                    }
                }
                if (remove && !keep_local) {
                    CriticalErrorsOff quiet;
                    DeleteFile(local.c_str());
                }
            }
            // Deselected once dealt with and scrolled to the top, so the list shows the progress.
            SendMessage(list, LB_SETSEL, FALSE, i);
            SendMessage(list, LB_SETTOPINDEX, WPARAM(i), 0);
            InvalidateRect(list, nullptr, TRUE);
        }
        // The pause takes hold after a file is finished, never in the middle of a copy. Start is
        // enabled because it serves as the resume button.
        if (PauseState(dialog) == kPausePaused) {
            EnableItem(dialog, IDC_ARCHIVE_START, TRUE);
            WaitWhilePaused(dialog);
        }
        if (PauseState(dialog) == kPauseStop) break;
    }
    return copied;
}

// Works through one patient at a time: list, pause if wished, check the room, copy or delete, then
// tidy the folder. A break anywhere still reaches the release and the summary below the loop.
int ArchiveRadiographs(HWND dialog) {
    Run run{dialog, list_of(dialog), checked(dialog, IDC_ARCHIVE_STILLS),
            date_of_item(dialog, IDC_ARCHIVE_FIRST_DATE), date_of_item(dialog, IDC_ARCHIVE_LAST_DATE),
            HGLOBAL(), LocalKindFolder(checked(dialog, IDC_ARCHIVE_STILLS))};
    if (run.last < run.first) return 0;
    run.scratch = NewRadioInfo();
    if (!run.scratch) return 0;
    int patients = 0, files = 0;
    WIN32_FIND_DATA found{};
    long patient = 0;
    HANDLE search = FindFirstPatientFolder(run.kind_folder, &found, &patient);
    for (; search && patient; patient = FindNextPatientFolder(search, &found)) {
        PumpOneMessage(dialog);
        if (PauseState(dialog) == kPauseStop) break;
        // Copied, because the next FindNextFile overwrites the found data.
        const std::string folder_name = found.cFileName;
        const std::string local_folder = run.kind_folder + "\\" + folder_name;
        // The items' data must be freed before LB_RESETCONTENT, which removes the lines it is
        // reached through.
        FreeArchiveListItems(run.list);
        // Redrawing is off while the list fills, to avoid flicker, and needs the InvalidateRect
        // afterwards to show the result.
        SendMessage(run.list, WM_SETREDRAW, FALSE, 0);
        SendMessage(run.list, LB_RESETCONTENT, 0, 0);
        SetDlgItemText(dialog, IDC_ARCHIVE_IDENTITY, identity_text().c_str());
        SetDlgItemText(dialog, IDC_ARCHIVE_FOLDER, name_head(folder_name.c_str(), 8).c_str());
        list_patient_files(run, folder_name);
        SendMessage(run.list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(run.list, nullptr, TRUE);
        const int lines = int(SendMessage(run.list, LB_GETCOUNT, 0, 0));
        SetDlgItemText(dialog, IDC_ARCHIVE_COUNT, std::to_string(lines).c_str());
        show_selection_size(dialog);
        bool end = false;
        if (lines > 0) {
            std::string prefix;
            if (!PrepareArchiveFolder(dialog, patient, prefix, run.video, true)) break;
            // With the pause box checked, the run stops at each patient so that the selection can
            // be changed first.
            SetPauseState(dialog, checked(dialog, IDC_ARCHIVE_PAUSE) ? kPausePaused : kPauseNone);
            bool skip = false;
            if (PauseState(dialog) == kPausePaused) {
                EnableItem(dialog, IDC_ARCHIVE_START, TRUE);
                EnableItem(dialog, IDC_ARCHIVE_SKIP, TRUE);
                WaitWhilePaused(dialog);
                if (PauseState(dialog) == kPauseStop) break;
                EnableItem(dialog, IDC_ARCHIVE_SKIP, FALSE);
                // Skip ends the pause with its own run state. It is set back to running here, so
                // that only this patient is passed over.
                if (RunState(dialog) == kRunSkip) {
                    SetRunState(dialog, kRunRunning);
                    SetPauseState(dialog, kPauseNone);
                    skip = true;
                }
            }
            const bool remove = checked(dialog, IDC_ARCHIVE_DELETE);
            // A selection without any bytes to handle needs no disk, and the patient is not
            // counted in the summary.
            if (!skip && SelectedArchiveSize(dialog, run.list, remove) != 0) {
                if (!disk_and_room(run, local_folder, prefix)) break;
                const int n = ArchiveSelectedFiles(dialog, checked(dialog, IDC_ARCHIVE_COPY),
                                                   remove, run.video, folder_name, run.kind_folder,
                                                   prefix);
                if (n < 0) break;
                files += n;
                ++patients;
            }
        }
        FreeArchiveListItems(run.list);
        if (!holds_numbered_files(run.kind_folder, folder_name)) {
            CriticalErrorsOff quiet;
            // Tried only when no numbered file remains. RemoveDirectory fails on a folder that
            // still holds anything else, so other files are not lost.
            RemoveDirectory(local_folder.c_str());
        }
        if (end || PauseState(dialog) == kPauseStop) break;
    }
    // A break in the loop passes over the release at its end, so the items of the last patient are
    // freed here.
    FreeArchiveListItems(run.list);
    if (search) FindClose(search);
    GlobalFree(run.scratch);
    ShowRunSummary(dialog, LanguageString(IDS_EXPORT_REPORT, 255), patients, files);
    clear_run_items(dialog);
    return 0;
}

INT_PTR CALLBACK ArchiveDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kArchiveTexture);
        // A dialog procedure gives its real answer through DWLP_MSGRESULT; 1 tells Windows that
        // the background is already erased.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_INITDIALOG:
        on_init(dialog);
        return TRUE;
    case WM_DESTROY:
        FreeArchiveListItems(list_of(dialog));
        RemoveAllProps(dialog);
        break;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            // Enter moves to the next field instead of closing the dialog.
            SetFocus(GetNextDlgTabItem(dialog, GetFocus(), FALSE));
            return TRUE;
        case IDCANCEL:
            on_cancel(dialog);
            return TRUE;
        case IDC_ARCHIVE_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE) show_selection_size(dialog);
            return TRUE;
        case IDC_ARCHIVE_START:
            on_start(dialog);
            return TRUE;
        case IDC_ARCHIVE_PAUSE:
            FocusItem(dialog, IDC_ARCHIVE_LAST_DATE);
            return TRUE;
        case IDC_ARCHIVE_COPY:
        case IDC_ARCHIVE_DELETE:
            // Start needs at least one of the two actions to be checked.
            EnableItem(dialog, IDC_ARCHIVE_START,
                       checked(dialog, IDC_ARCHIVE_COPY) || checked(dialog, IDC_ARCHIVE_DELETE));
            FocusItem(dialog, IDC_ARCHIVE_LAST_DATE);
            return TRUE;
        case IDC_ARCHIVE_SKIP:
            // The run state is set before the pause is lifted, so the waiting run finds the skip
            // request when it goes on.
            SetRunState(dialog, kRunSkip);
            SetPauseState(dialog, kPauseNone);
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

// The run loads one patient after another into CurrentPatient, so the number is remembered and
// restored. If no patient was open, only the number is cleared; a reload happens only if another
// patient was left behind.
int OpenArchiveDialog(HWND owner) {
    const std::int32_t remembered = CurrentPatient.patient.number;
    ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_ARCHIVE), owner, ArchiveDlgProc, 0);
    if (remembered == 0) {
        CurrentPatient.patient.number = 0;
    } else if (CurrentPatient.patient.number != remembered) {
        LoadPatient(remembered);
    }
    return 1;
}
