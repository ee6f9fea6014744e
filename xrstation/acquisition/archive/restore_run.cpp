/*
 * Brings archived images back from the archive folder to the local folder, for the current patient
 * or for the patients found in the archive one after another. Start leads to on_start, which lists
 * the files if that is still to be done, then hands over to RestorePatientFiles or, for the whole
 * archive, to RestoreRadiographs, which calls it patient by patient. The loops run inside the
 * dialog's own command and pump messages as they go, so Cancel, Skip and Start act on them through
 * the dialog's run and pause states. The whole-archive run loads each patient into the global
 * CurrentPatient; OpenRestoreDialog loads the first one again afterwards.
 */
#include "restore_run.h"

#include <cstring>
#include <optional>

#include "archive_shared.h"
#include "archive_trash.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "file_checks.h"
#include "language_code.h"
#include "message_boxes.h"
#include "patient_names.h"
#include "patient_store.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

constexpr int kRestoreTexture = 68;
// The trash of the run under way in the dialog's Start command: its
// patients' copies go to one trash folder, emptied once the run has ended.
ArchiveTrash* run_trash = nullptr;
// Window property holding the kind of files listed, as the identifier of its radio button. At 0,
// Start still has to list the current patient's files itself.
constexpr char kListKindProp[] = "RestoreListKind";
// The all-patients summary of French-family interfaces (Windows-1252).
constexpr char kFrenchSummary[] = "%d patients, %d radios d\xE9" "sarchiv\xE9" "s.";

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

std::string identity_text() {
    char identity[128] = "";
    CurrentPatientFullName(identity);
    return identity;
}

int list_kind(HWND dialog) {
    return static_cast<int>(GetProp(dialog, kListKindProp));
}

void set_list_kind(HWND dialog, int kind) {
    SetProp(dialog, kListKindProp, kind);
}

// The items are released while the list can still reach them; the reset drops its item data.
void empty_list(HWND list) {
    FreeArchiveListItems(list);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
}

// An empty text does not count as digits, so a missing part of a name is refused rather than read
// as 0.
bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// The patient an archive copy's name gives, or 0.
long named_patient(const WIN32_FIND_DATA& found) {
    // Folders and names starting with a dot, "." and ".." among them, are no copies.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == '.') return 0;
    if (!ArchivedFileNumber(found.cFileName)) return 0;
    // The first five characters are the patient: "00042013.TIF" gives 42. Names that
    // ArchivedFileNumber refuses have already given 0, so these five are digits.
    return std::atol(std::string(found.cFileName, 5).c_str());
}

// A look-up that fails for whatever reason, such as a drive that does not answer, counts as no
// file.
bool file_there(const std::string& path) {
    CriticalErrorsOff quiet;
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ends_with_tif(std::string_view path) {
    if (path.size() < 4) return false;
    std::string_view extension = path.substr(path.size() - 4);
    return extension == ".TIF" || extension == ".tif";
}

// Whether a file other than a stub lies at `path` (a stub, or nothing, may
// be written over). A ".TIF" record is read first: it answers for the
// usual stub without a second look-up, and the file library opens a
// missing ".TIF" quietly. Other kinds are read only when they are there.
bool other_file_there(const std::string& path) {
    const bool tif = ends_with_tif(path);
    if (!tif && !file_there(path)) return false;
    const HGLOBAL record = NewRadioInfo();
    bool read = false, stub = false;
    if (record) {
        ClearScratchRecord(record);
        if (TIFFGetInfoRadios(path.c_str(), record)) {
            read = true;
            const auto* r = static_cast<const RadioInfo*>(GlobalLock(record));
            // A record that cannot be locked does not count as a stub, so the file is kept.
            stub = r && r->archived != 0;
            GlobalUnlock(record);
        }
        GlobalFree(record);
    }
    // A file that could not be read, or for which there was no memory, counts as another file if
    // it exists: in doubt it is not written over. For kinds other than ".TIF" the look-up at the
    // top has already shown that it exists.
    if (read) return !stub;
    return !tif || file_there(path);
}

// The next free number above `highest` as a target in the local folder.
bool next_numbered_target(std::string& target, const std::string& folder, int& highest, bool jpeg) {
    // `highest` moves on with each try and stays at the number taken, so the next call goes on
    // from there: 20 gives "021", then "022". The look-up is still needed, as files may have come
    // back under their own higher numbers since `highest` was read. False after 1000 taken names
    // or when no path can be built.
    for (int tries = 0; tries < 1000; ++tries) {
        ++highest;
        char name[16];
        std::snprintf(name, sizeof name, "%03d", highest);
        if (!BuildFilePath(target, folder, name, jpeg ? ".JPG" : ".TIF")) return false;
        if (!file_there(target)) return true;
    }
    return false;
}

void restore_failed_message(HWND dialog, const std::string& copy) {
    const std::string format = LanguageString(IDS_RESTORE_NOT_COPIED, 255);
    // Without the text in the language file the failure goes unannounced; the caller stops all the
    // same.
    if (format.empty()) return;
    MessageBox(dialog, FormatWithText(format, copy).c_str(), MessageCaption, MB_OK | MB_ICONSTOP);
}

void clear_run_items(HWND dialog) {
    empty_list(list_of(dialog));
    for (int item : {IDC_ARCHIVE_FOLDER, IDC_ARCHIVE_INFO_1, IDC_ARCHIVE_IDENTITY,
                     IDC_ARCHIVE_INFO_2, IDC_ARCHIVE_COUNT, IDC_ARCHIVE_SIZE, IDC_ARCHIVE_ROOM})
        SetDlgItemText(dialog, item, "");
    SetRunState(dialog, kRunIdle);
    SetPauseState(dialog, kPauseNone);
}

// Before a patient's files come back in the all-patients run: the disk of a
// removable archive drive and room on the local drive. False ends the run.
bool disk_and_room(HWND dialog, bool video, std::int64_t need) {
    const std::string archive = ArchiveKindFolder(video);
    // With no archive folder set the root becomes "?:\", which names no drive.
    const char letter = archive.empty() ? '?' : archive[0];
    const char root[] = {letter, ':', '\\', '\0'};
    if (IsRemovableDrive(letter) && checked(dialog, IDC_ARCHIVE_COPY) && !DiskPresent(root) &&
        !AskInsertDisk(dialog, identity_text().c_str()))
        return false;
    // The copies are written to the local drive: that is where room is needed.
    const std::string local = LocalKindFolder(video);
    const std::int64_t room = DriveFreeBytes(DriveNumberOf(local));
    // A negative figure means the drive could not be asked, which is reported differently from a
    // full disk.
    if (room < 0) {
        DriveErrorMessage(dialog, local.empty() ? '?' : local[0]);
        return false;
    }
    show_bytes(dialog, IDC_ARCHIVE_ROOM, double(room));
    // Files that fill the free room exactly are still let through.
    if (need > room) {
        DiskFullMessage(dialog, local[0]);
        return false;
    }
    return true;
}

void on_init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    CheckRadioButton(dialog, IDC_ARCHIVE_XRAYS, IDC_ARCHIVE_STILLS, IDC_ARCHIVE_XRAYS);
    CheckDlgButton(dialog, IDC_ARCHIVE_COPY, BST_CHECKED);
    CheckDlgButton(dialog, IDC_RESTORE_RENUMBER, BST_UNCHECKED);
    // Skip only makes sense between patients; it is enabled with the all-patients box and during
    // the pause before a patient.
    EnableItem(dialog, IDC_ARCHIVE_SKIP, FALSE);
    SetRunState(dialog, kRunIdle);
    SetPauseState(dialog, kPauseNone);
    set_list_kind(dialog, 0);
    FocusItem(dialog, IDC_ARCHIVE_LIST);
}

// With no run under way, Cancel closes the dialog. During a run the first press pauses it; a
// second one, while paused, sets the stop state, which the loops test between files and patients.
// on_start then closes the dialog itself once they have returned.
void on_cancel(HWND dialog) {
    // Start must be enabled for a paused run to be resumed. The two kind buttons are left out: a
    // click on one would refill the list that the run is walking through.
    for (int item : {IDC_ARCHIVE_START, IDC_ARCHIVE_COPY, IDC_RESTORE_RENUMBER})
        EnableItem(dialog, item, TRUE);
    const int run = RunState(dialog);
    const int pause = PauseState(dialog);
    if (run == kRunIdle) {
        SetPauseState(dialog, kPauseStop);
        EndDialog(dialog, 0);
    } else if (pause == kPausePaused) {
        SetPauseState(dialog, kPauseStop);
        SetRunState(dialog, kRunIdle);
    } else if (pause == kPauseStop) {
        SetPauseState(dialog, kPauseNone);
        SetRunState(dialog, kRunIdle);
        EndDialog(dialog, 0);
    } else {
        SetPauseState(dialog, kPausePaused);
    }
    FocusItem(dialog, IDC_ARCHIVE_LIST);
}

int chosen_kind(HWND dialog) {
    return checked(dialog, IDC_ARCHIVE_STILLS) ? IDC_ARCHIVE_STILLS : IDC_ARCHIVE_XRAYS;
}

void on_start(HWND dialog) {
    // During a run Start means "go on": clearing the pause state lets the waiting loop continue.
    // No second run is begun.
    if (RunState(dialog) != kRunIdle) {
        SetPauseState(dialog, kPauseNone);
        FocusItem(dialog, IDC_ARCHIVE_LIST);
        return;
    }
    const bool all = checked(dialog, IDC_RESTORE_ALL_PATIENTS);
    // Reached when no kind button has been clicked yet. If the listing succeeds, the same press
    // goes straight on to restore the lines selected in the new list; if it fails, nothing is
    // restored.
    if (list_kind(dialog) == 0 && !all) {
        const int listed = ListArchivedFiles(dialog, CurrentPatient.patient.number);
        set_list_kind(dialog, chosen_kind(dialog));
        FocusItem(dialog, IDC_ARCHIVE_LIST);
        if (!listed) return;
    }
    for (int item : {IDC_ARCHIVE_START, IDC_ARCHIVE_COPY, IDC_RESTORE_RENUMBER, IDC_ARCHIVE_XRAYS,
                     IDC_ARCHIVE_STILLS})
        EnableItem(dialog, item, FALSE);
    SetRunState(dialog, kRunRunning);
    {
        const bool video = checked(dialog, IDC_ARCHIVE_STILLS);
        // The trash lives in a block of its own so that it is gone before the dialog is ended.
        // run_trash points to this local object and must be cleared before the block closes.
        ArchiveTrash trash(ArchiveKindFolder(video));
        run_trash = &trash;
        if (all)
            RestoreRadiographs(dialog);
        else
            RestorePatientFiles(dialog, CurrentPatient.patient.number, video);
        run_trash = nullptr;
    }
    EndDialog(dialog, 1);
}

} // namespace

// Reads the image number from a copy's name: five digits for the patient, one to three for the
// image, then the extension. "00042013.TIF" has its dot at 8 and gives 13; "00042.TIF" has it at 5
// and gives 0. The extension must be all capitals or all small letters. 0 means "not a copy", so
// an image numbered 000 is refused too.
int ArchivedFileNumber(const char* name) {
    const std::string_view n(name);
    const auto dot = n.find('.');
    if (dot == std::string_view::npos || dot < 6 || dot > 8) return 0;
    const std::string_view extension = n.substr(dot);
    if (extension != ".TIF" && extension != ".JPG" && extension != ".tif" && extension != ".jpg")
        return 0;
    if (!digits(n.substr(0, dot))) return 0;
    const int number = std::atoi(std::string(n.substr(5, dot - 5)).c_str());
    return number >= 1 && number <= 99999 ? number : 0;
}

// Both extensions share one numbering, so both are searched: with 012.TIF and 015.JPG the answer
// is 15. An empty folder gives 0, which makes 001 the next number.
int HighestFileNumber(const std::string& folder) {
    int highest = 0;
    for (int jpeg = 0; jpeg < 2; ++jpeg) {
        WIN32_FIND_DATA found{};
        int number = 0;
        HANDLE search = FindFirstNumberedFile(folder, nullptr, &found, jpeg != 0, &number);
        for (; search && number; number = FindNextNumberedFile(search, &found))
            highest = std::max(highest, number);
        if (search) FindClose(search);
    }
    return highest;
}

// The folder must end with a separator, as the pattern is joined directly to it. On success the
// search stays open and the caller closes it; otherwise it is closed here, and a null handle comes
// back with `number` and the current patient's number at 0.
HANDLE FindFirstArchivedPatient(const std::string& archive_folder, WIN32_FIND_DATA* found,
                                long* number) {
    *number = 0;
    CriticalErrorsOff quiet;
    HANDLE search = FindFirstFile((archive_folder + "*.*").c_str(), found);
    if (search == INVALID_HANDLE_VALUE) return HANDLE();
    do {
        const long patient = named_patient(*found);
        if (!patient) continue;
        // Cleared first, because a number other than 0 after the load is the only sign that the
        // patient was found; the old number would pass for success.
        CurrentPatient.patient.number = 0;
        LoadPatient(patient);
        if ((*number = CurrentPatient.patient.number) != 0) return search;
    } while (FindNextFile(search, found));
    FindClose(search);
    CurrentPatient.patient.number = 0;
    return HANDLE();
}

// Goes on to the next patient that can be loaded, or returns 0 at the end; the caller still has to
// close the search. Only the patient before is compared, so a patient comes up once as long as his
// copies follow one another in the search.
long FindNextArchivedPatient(HANDLE search, WIN32_FIND_DATA* found) {
    CriticalErrorsOff quiet;
    // The patient before is taken from the global record, so the caller must not load another one
    // between two calls.
    const long previous = CurrentPatient.patient.number;
    while (FindNextFile(search, found)) {
        const long patient = named_patient(*found);
        if (!patient || patient == previous) continue;
        CurrentPatient.patient.number = 0;
        LoadPatient(patient);
        if (CurrentPatient.patient.number != 0) return CurrentPatient.patient.number;
    }
    CurrentPatient.patient.number = 0;
    return 0;
}

// Fills the list with a patient's archive copies of the chosen kind. Returns 1 even when there are
// none; 0 means that the disk was refused, the folder or the free room could not be had, or memory
// ran out. Those failures return before the old list is emptied.
int ListArchivedFiles(HWND dialog, long patient) {
    const bool video = checked(dialog, IDC_ARCHIVE_STILLS);
    const std::string archive_root =
        video ? ImageRootFolders.stillArchive : ImageRootFolders.xrayArchive;
    if (!archive_root.empty() && IsRemovableDrive(archive_root[0]) &&
        !AskInsertDisk(dialog, identity_text().c_str()))
        return 0;
    std::string prefix;
    if (!PrepareArchiveFolder(dialog, patient, prefix, video, false)) return 0;
    const std::int64_t free = DriveFreeBytes(DriveNumberOf(LocalKindFolder(video)));
    if (free == -1) return 0;
    show_bytes(dialog, IDC_ARCHIVE_ROOM, double(free));
    const HGLOBAL scratch = NewRadioInfo();
    if (!scratch) return 0;
    const HWND list = list_of(dialog);
    // Drawing is off while the lines are added. No return may come before it is switched on again
    // below, or the list would stay frozen.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    empty_list(list);
    const std::string folder = ArchiveKindFolder(video);
    for (int jpeg = 0; jpeg < 2; ++jpeg) {
        WIN32_FIND_DATA found{};
        CriticalErrorsOff quiet;
        HANDLE search = FindFirstFile((prefix + (jpeg ? "*.JPG" : "*.TIF")).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            // The pattern can let other names through, so the patient is read from each name
            // again.
            if (named_patient(found) != patient) continue;
            const std::string name = found.cFileName;
            if (name.size() > 15) continue;
            // The digits of the image number alone: "00042013.TIF" gives "013".
            const std::string base = name.substr(5, name.find('.') - 5);
            ClearScratchRecord(scratch);
            // A copy whose record cannot be read is left out of the list and so cannot be selected
            // for restoring.
            if (!TIFFGetInfoRadios((folder + name).c_str(), scratch)) continue;
            RadioInfo record{};
            // The record is copied out, so that one scratch block serves for all the files.
            std::memcpy(&record, GlobalLock(scratch), sizeof record);
            GlobalUnlock(scratch);
            ArchiveListItem item{};
            std::strncpy(item.name, name.c_str(), sizeof item.name - 1);
            item.archived = record.archived != 0;
            item.size = std::int32_t(found.nFileSizeLow);
            item.jpeg = jpeg;
            int day = 0, month = 0, year = 0;
            FoundFileDay(found, day, month, year);
            AddArchiveLine(list, ArchiveLineText(jpeg != 0, day, month, year, base, record), item);
        } while (FindNextFile(search, &found));
        FindClose(search);
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SetDlgItemText(dialog, IDC_ARCHIVE_COUNT,
                   std::to_string(SendMessage(list, LB_GETCOUNT, 0, 0)).c_str());
    show_bytes(dialog, IDC_ARCHIVE_SIZE, SelectedArchiveSize(dialog, list, true));
    GlobalFree(scratch);
    return 1;
}

// Restores the selected lines of the list. Returns the number the trash reports, 0 when the
// archive folder cannot be prepared, or -1 when the patient has no local folder and none can be
// made; RestoreRadiographs ends its run on -1.
int RestorePatientFiles(HWND dialog, long patient, bool video) {
    std::string prefix;
    if (!PrepareArchiveFolder(dialog, patient, prefix, video, false)) return 0;
    // The local folder bears the plain number, the copy's name the padded one: patient 42 has the
    // folder "42" and copies starting with "00042".
    const std::string local = LocalKindFolder(video) + "\\" + std::to_string(patient);
    auto is_folder = [&] {
        CriticalErrorsOff quiet;
        const DWORD attributes = GetFileAttributes(local.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (!is_folder()) CreateFolderPath(local.c_str());
    // The folder is looked up again rather than the creation's result being used; a plain file of
    // that name fails here too.
    if (!is_folder()) {
        ShowRunSummary(dialog, LanguageString(IDS_EXPORT_REPORT, 255), 1, 0);
        return -1;
    }
    const std::string folder = ArchiveKindFolder(video);
    // The highest local number, read when a copy first needs a new number.
    int highest = -1;
    const bool renumber = checked(dialog, IDC_RESTORE_RENUMBER);
    const HWND list = list_of(dialog);
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    CriticalErrorsOff quiet;
    std::optional<ArchiveTrash> own_trash;
    ArchiveTrash* trash = run_trash;
    // The run's trash is used only if it was made for this very folder. Otherwise the function
    // makes its own, declared outside the loop so that it lasts until finish() below.
    if (!trash || trash->folder() != folder) trash = &own_trash.emplace(folder);
    for (int i = 0; i < count; ++i) {
        // Lets a click on Cancel through; the pause state is tested right after it, before the
        // next file is begun.
        PumpOneMessage(dialog);
        if (PauseState(dialog) == kPauseStop) break;
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0) {
            ArchiveListItem item{};
            if (!ArchiveItemOf(list, i, item)) break;
            const int number = ArchivedFileNumber(item.name);
            // A line with another patient's number is passed over without ending the loop.
            if (number >= 1 && number <= 999 && std::atol(std::string(item.name, 5).c_str()) == patient) {
                // The local name is the copy's name without the patient: "00042013.TIF" becomes
                // "013.TIF" in the patient's folder.
                const std::string tail = item.name + 5;
                const std::string source = folder + item.name;
                std::string target;
                if (!BuildFilePath(target, local, tail, "")) break;
                // Only a stub (or nothing) is written over; another file
                // there keeps its place and the copy takes a new number.
                // The new name keeps the copy's extension: its bytes are
                // written as they are (a stub's record does not tell a
                // panoramic ".JPG" from a ".TIF").
                if (renumber || other_file_there(target)) {
                    if (highest < 0) highest = HighestFileNumber(local);
                    if (!next_numbered_target(target, local, highest, item.jpeg != 0)) break;
                }
                // 1: the copy itself failed (the library names the files it
                // cannot open itself); the stub and the copy stay as they were.
                if (const int result = TIFFRestoreArchiveFile(source.c_str(), target.c_str())) {
                    if (result == 1) restore_failed_message(dialog, source);
                    break;
                }
                // The local file is whole under its name: its copy may leave
                // the archive folder while the next one comes back. A copy
                // that could not leave ends the patient's restore once the
                // copy after it (already back) has left too; neither is
                // left half done.
                if (!trash->add(source)) break;
                // The line loses its selection only once its copy is back and handed to the trash;
                // scrolling to it shows how far the run has come.
                SendMessage(list, LB_SETSEL, FALSE, i);
                SendMessage(list, LB_SETTOPINDEX, WPARAM(i), 0);
            }
        }
        // A pause takes effect between two files, so no copy is left half written while the dialog
        // waits.
        if (PauseState(dialog) == kPausePaused) {
            EnableItem(dialog, IDC_ARCHIVE_START, TRUE);
            WaitWhilePaused(dialog);
        }
        if (PauseState(dialog) == kPauseStop) break;
    }
    // Each break in the loop leads here, so the copies already handed over are dealt with and
    // counted even after a stop or a failed copy.
    const int restored = trash->finish();
    empty_list(list);
    SetDlgItemText(dialog, IDC_ARCHIVE_SIZE, "");
    SetDlgItemText(dialog, IDC_ARCHIVE_ROOM, "");
    return restored;
}

// Walks the archive patient by patient: list, wait if asked to, check disk and room, restore. The
// finder functions have loaded the patient by the time the loop body starts, so the name shown is
// already his.
int RestoreRadiographs(HWND dialog) {
    const bool video = checked(dialog, IDC_ARCHIVE_STILLS);
    const std::string archive = ArchiveKindFolder(video);
    const char root[] = {archive.empty() ? '?' : archive[0], ':', '\\', '\0'};
    if (!DiskPresent(root)) {
        DriveErrorMessage(dialog, root[0]);
        return 0;
    }
    const HWND list = list_of(dialog);
    int patients = 0, files = 0;
    WIN32_FIND_DATA found{};
    long patient = 0;
    HANDLE search = FindFirstArchivedPatient(archive, &found, &patient);
    for (; search && patient; patient = FindNextArchivedPatient(search, &found)) {
        PumpOneMessage(dialog);
        if (PauseState(dialog) == kPauseStop) break;
        empty_list(list);
        SetDlgItemText(dialog, IDC_ARCHIVE_IDENTITY, identity_text().c_str());
        SetDlgItemText(dialog, IDC_ARCHIVE_FOLDER, std::to_string(patient).c_str());
        // A failed listing ends the whole run without a summary, so the search has to be closed
        // here.
        if (!ListArchivedFiles(dialog, patient)) {
            FindClose(search);
            clear_run_items(dialog);
            return 0;
        }
        // With the pause box ticked the run waits before each patient: Start restores him, Skip
        // passes him over, Cancel stops the run.
        SetPauseState(dialog, checked(dialog, IDC_ARCHIVE_PAUSE) ? kPausePaused : kPauseNone);
        bool skip = false;
        if (PauseState(dialog) == kPausePaused) {
            EnableItem(dialog, IDC_ARCHIVE_START, TRUE);
            EnableItem(dialog, IDC_ARCHIVE_SKIP, TRUE);
            WaitWhilePaused(dialog);
            if (PauseState(dialog) == kPauseStop) break;
            EnableItem(dialog, IDC_ARCHIVE_SKIP, FALSE);
            if (RunState(dialog) == kRunSkip) {
                // Back to running, or the next patient's pause would be taken for another skip.
                SetRunState(dialog, kRunRunning);
                SetPauseState(dialog, kPauseNone);
                skip = true;
            }
        }
        if (!skip) {
            const std::int64_t need =
                SelectedArchiveSize(dialog, list, checked(dialog, IDC_RESTORE_RENUMBER));
            // Nothing to bring back means no question about the disk and no check of the room.
            if (need != 0 && !disk_and_room(dialog, video, need)) break;
            const int n = RestorePatientFiles(dialog, patient, video);
            if (n < 0) break;
            files += n;
            // A patient counts even if none of his files came back; skipped ones do not. Three
            // patients giving 4, 0 and 2 files are reported as 3 and 6.
            ++patients;
        }
        empty_list(list);
        if (PauseState(dialog) == kPauseStop) break;
    }
    // Every break in the loop comes here, so a stopped run also closes its search and reports what
    // it has done.
    empty_list(list);
    if (search) FindClose(search);
    // Either text is filled with the patients first, then the files; a translation must keep that
    // order.
    ShowRunSummary(dialog, IsFrenchFamily() ? kFrenchSummary : LanguageString(IDS_EXPORT_REPORT, 255),
                   patients, files);
    clear_run_items(dialog);
    return 0;
}

INT_PTR CALLBACK RestoreDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kRestoreTexture);
        // A dialog procedure hands back a message's result through DWLP_MSGRESULT; 1 tells Windows
        // that the background has been painted.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE because on_init has set the focus itself; TRUE would let Windows move it to the
        // first control.
        return FALSE;
    case WM_DESTROY:
        // The list box still exists when its parent gets WM_DESTROY, so its items can be released
        // here. Window properties have to be removed before the window is gone.
        FreeArchiveListItems(list_of(dialog));
        RemoveAllProps(dialog);
        break;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            // Enter moves to the next control as Tab does, instead of closing the dialog.
            SetFocus(GetNextDlgTabItem(dialog, GetFocus(), FALSE));
            return TRUE;
        case IDCANCEL:
            on_cancel(dialog);
            return TRUE;
        case IDC_RESTORE_ALL_PATIENTS:
            EnableItem(dialog, IDC_ARCHIVE_SKIP, checked(dialog, IDC_RESTORE_ALL_PATIENTS));
            return TRUE;
        case IDC_ARCHIVE_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE)
                show_bytes(dialog, IDC_ARCHIVE_SIZE,
                           SelectedArchiveSize(dialog, list_of(dialog),
                                               checked(dialog, IDC_RESTORE_RENUMBER)));
            return TRUE;
        case IDC_ARCHIVE_START:
            on_start(dialog);
            return TRUE;
        case IDC_ARCHIVE_COPY:
        case IDC_RESTORE_RENUMBER:
            FocusItem(dialog, IDC_ARCHIVE_LIST);
            return TRUE;
        case IDC_ARCHIVE_SKIP:
            // The skip is noted before the pause is lifted: RestoreRadiographs reads the run state
            // as soon as its wait ends.
            SetRunState(dialog, kRunSkip);
            SetPauseState(dialog, kPauseNone);
            return TRUE;
        case IDC_ARCHIVE_XRAYS:
        case IDC_ARCHIVE_STILLS:
            // A radio button also tells when it is pushed and released
            // (BN_HILITE, BN_UNHILITE): the kind is chosen by the click.
            if (HIWORD(wp) != BN_CLICKED) return TRUE;
            // The kind is noted only if the listing succeeded; after that, Start restores without
            // listing again.
            if (ListArchivedFiles(dialog, CurrentPatient.patient.number))
                set_list_kind(dialog, LOWORD(wp));
            FocusItem(dialog, IDC_ARCHIVE_LIST);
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

// Returns 0 when no patient is loaded, otherwise 1, whatever was done in the dialog.
int OpenRestoreDialog(HWND owner) {
    const std::int32_t remembered = CurrentPatient.patient.number;
    if (remembered == 0) return 0;
    ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_RESTORE), owner, RestoreDlgProc, 0);
    // A run over the whole archive leaves another patient, or number 0, in the global record; the
    // one it was opened with is loaded again. After a run for that patient alone nothing needs
    // reloading.
    if (CurrentPatient.patient.number != remembered) LoadPatient(remembered);
    return 1;
}
