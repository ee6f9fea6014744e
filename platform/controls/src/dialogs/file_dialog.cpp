// GetOpenFileName and GetSaveFileName: a dialog of file list, folder list,
// file types and drives over the platform's Windows paths, with the checks
// the OFN_ flags ask for.
#include <algorithm>
#include <cstring>

#include "common_dialog.h"
#include "file_names.h"
#include "win/commdlg.h"
#include "win/core.h"
#include "win/files.h"
#include "win/standard_controls.h"
#include "zw/codepage.h"

namespace zw::controls {

namespace {

// The control ids of the classic file dialogs.
constexpr WORD kFileLabel = 1090, kFileEdit = 1152, kFileList = 1120, kTypeLabel = 1089, kTypeCombo = 1136,
               kFolderLabel = 1093, kFolderPath = 1088, kFolderList = 1121, kDriveLabel = 1091,
               kDriveCombo = 1137, kReadOnly = 1040;

// State of one dialog run. It lives on run_file_dialog's stack and reaches the dialog procedure by
// pointer, so it must not be used once the modal call has returned. `ofn` is the caller's own
// structure: its flags are read throughout, and finish and hand_over write the results into it.
struct FileDialog {
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    std::vector<FileFilter> filters;
    // Zero-based index into `filters`, while nFilterIndex counts from one: run_file_dialog
    // subtracts one on the way in and finish adds it back on the way out.
    int filter = 0;
    std::string patterns; // what the file list shows
    std::string folder;   // whose files are listed
    // The current folder at the time of the call. Listing a folder changes the process's current
    // folder, so this copy is what lets run_file_dialog put it back.
    std::string start_folder;
    std::string title;
    // Set together with EndDialog, on Cancel and in finish. play_script asks for it to learn
    // whether a scripted OK was accepted.
    bool finished = false;
    // Full paths, filled only after hand_over succeeded. After a cancel or a buffer that was too
    // small it stays empty, and that is what gets recorded.
    std::vector<std::string> chosen;
    zw::commdlg::Asked asked;
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends a dialog some messages before
// that one, hence the null checks in file_dialog_proc.
FileDialog* of(HWND dlg) {
    return reinterpret_cast<FileDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
}

std::string current_folder() {
    char dir[MAX_PATH] = {};
    GetCurrentDirectory(MAX_PATH, dir);
    return dir;
}

// INVALID_FILE_ATTRIBUTES has all its bits set, so the directory bit alone would make a missing
// path look like a folder.
bool is_folder(const std::string& path) {
    DWORD a = GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// `attributes` receives the raw value even when the path is missing. Its bits mean something only
// when the function returns true.
bool is_file(const std::string& path, DWORD* attributes = nullptr) {
    DWORD a = GetFileAttributes(path.c_str());
    if (attributes) *attributes = a;
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// GetFullPathName returns 0 on failure and the size it needs when the buffer is too short. In both
// cases the path comes back unchanged instead of empty or cut.
std::string full_path(const std::string& path) {
    char full[MAX_PATH] = {};
    DWORD n = GetFullPathName(path.c_str(), MAX_PATH, full, nullptr);
    return n && n < MAX_PATH ? std::string(full) : path;
}

// Replaces the first "%s" by plain text substitution and not through printf, so percent signs in a
// file name appear as they are.
std::string format(const char* fr, const char* en, const std::string& arg) {
    std::string pattern = tr(fr, en);
    auto at = pattern.find("%s");
    if (at != std::string::npos) pattern.replace(at, 2, arg);
    return pattern;
}

// Builds the dialog in memory, with texts in the user's language. LBS_EXTENDEDSEL is added only
// for OFN_ALLOWMULTISELECT. The LB_SETSEL calls in apply_answer depend on it, since that message
// works only on multiple-selection lists.
TemplateWriter layout_template(const FileDialog& d) {
    DWORD list = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY |
                 LBS_HASSTRINGS | LBS_DISABLENOSCROLL;
    bool multi = d.ofn->Flags & OFN_ALLOWMULTISELECT;
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, 0, 264, 134, d.title);
    t.control("Static", tr("&Nom du fichier :", "File &name:"), kFileLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 6,
              90, 9)
        .control("Edit", "", kFileEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90,
                 12)
        .control("ListBox", "", kFileList, list | (multi ? LBS_EXTENDEDSEL : 0), 6, 32, 90, 68)
        .control("Static", tr("&Dossiers :", "&Folders:"), kFolderLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 104, 6,
                 92, 9)
        .control("Static", "", kFolderPath, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 104,
                 18, 92, 9)
        .control("ListBox", "", kFolderList, list, 104, 32, 92, 68)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 206, 6, 50, 14)
        .control("Button", tr("Annuler", "Cancel"), IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 206, 24, 50, 14)
        .control("Button", tr("&Lecture seule", "&Read only"), kReadOnly,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 206, 68, 56, 12)
        .control("Static", tr("&Type de fichiers :", "List files of &type:"), kTypeLabel,
                 WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 104, 90, 9)
        .control("ComboBox", "", kTypeCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                 6, 114, 90, 60)
        .control("Static", tr("&Lecteurs :", "Dri&ves:"), kDriveLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 104, 104,
                 92, 9)
        .control("ComboBox", "", kDriveCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                 104, 114, 92, 80);
    return t;
}

// Rebuilds the file list, folder list, path label and drive combo from `folder` and `patterns`.
// Whoever changes either of the two must call this afterwards, or the window shows the old state.
void fill_lists(HWND dlg, FileDialog& d) {
    // Moves the whole process's current folder along with the listing. on_ok needs this for a text
    // such as "\docs", which full_path resolves against the current drive.
    SetCurrentDirectory(d.folder.c_str());
    HWND files = GetDlgItem(dlg, kFileList), folders = GetDlgItem(dlg, kFolderList);
    SendMessage(files, WM_SETREDRAW, FALSE, 0);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    // DDL_DIRECTORY is left out, so folders do not appear among the files. Hidden and system files
    // join in only when the caller asks with OFN_FORCESHOWHIDDEN.
    UINT attrs = DDL_READWRITE | DDL_READONLY | DDL_ARCHIVE;
    if (d.ofn->Flags & OFN_FORCESHOWHIDDEN) attrs |= DDL_HIDDEN | DDL_SYSTEM;
    // LB_DIR takes a single file specification and adds to what the list already holds.
    // "*.tif;*.jpg" in C:\X therefore becomes two calls, with "C:\X\*.tif" and "C:\X\*.jpg", after
    // the one reset above.
    for (const std::string& p : split_patterns(d.patterns)) {
        std::string spec = join_path(d.folder, p);
        SendMessage(files, LB_DIR, attrs, reinterpret_cast<LPARAM>(spec.c_str()));
    }
    SendMessage(files, WM_SETREDRAW, TRUE, 0);
    SendMessage(folders, LB_RESETCONTENT, 0, 0);
    std::string all = join_path(d.folder, "*.*");
    // DDL_EXCLUSIVE keeps ordinary files out. LB_DIR writes folders in brackets, such as "[docs]"
    // and "[..]", which is the form DlgDirSelectEx undoes in enter_folder.
    SendMessage(folders, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(all.c_str()));
    SetDlgItemText(dlg, kFolderPath, d.folder.c_str());
    HWND drives = GetDlgItem(dlg, kDriveCombo);
    SendMessage(drives, CB_RESETCONTENT, 0, 0);
    DWORD mask = GetLogicalDrives();
    // Bit 0 of the mask stands for drive A, bit 1 for B and so on: a mask of 12 (binary 1100)
    // lists c: and d:.
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        char name[4] = {static_cast<char>('a' + i), ':', 0, 0};
        LRESULT at = SendMessage(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // The capital letter is kept as item data, so on_drive can read the drive without taking
        // the shown text apart.
        SendMessage(drives, CB_SETITEMDATA, static_cast<WPARAM>(at), 'A' + i);
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital: 'c' (0x63) becomes
        // 'C' (0x43). CB_SETCURSEL sends no CBN_SELCHANGE, so selecting the drive here does not
        // lead back into on_drive.
        if (!d.folder.empty() && (d.folder[0] & ~0x20) == 'A' + i) SendMessage(drives, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// Moves the dialog to another folder. When the folder does not exist the user is told, and both
// `folder` and the lists stay as they were.
void go_to(HWND dlg, FileDialog& d, const std::string& folder) {
    if (!is_folder(folder)) {
        tell(dlg, format("%s\nChemin d'acc\xE8s introuvable.\nV\xE9rifiez que le chemin est correct.",
                         "%s\nPath does not exist.\nPlease verify the correct path was given.", folder),
             MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Stored in full form, so steps upwards do not pile up: "C:\X\.." is kept as "C:\".
    d.folder = full_path(folder);
    fill_lists(dlg, d);
}

// Puts the chosen names in the caller's buffer; false when it is too small.
bool hand_over(FileDialog& d, const std::vector<std::string>& names) {
    OPENFILENAMEA& o = *d.ofn;
    std::string out;
    NameOffsets offsets;
    // A single name is handed over as its full path. Several names become the folder followed by
    // the bare names, so they must all lie in `folder`; on_ok builds them that way.
    if (names.size() == 1) {
        out = names[0];
        offsets = name_offsets(out);
    } else {
        bool explorer = o.Flags & OFN_EXPLORER;
        out = d.folder;
        for (const std::string& n : names) {
            // With OFN_EXPLORER the parts are separated by NULs: folder "C:\X" with a.tif and
            // b.tif gives "C:\X", NUL, "a.tif", NUL, "b.tif", NUL, which is 17 characters. The
            // terminator written further down makes the closing double NUL. Without the flag,
            // spaces separate the parts.
            out += explorer ? '\0' : ' ';
            out += std::string(file_part(n));
        }
        if (explorer) out += '\0';
        // The first name starts just after the folder and one separator: for "C:\X" (4 characters)
        // the offset is 5.
        offsets.file = static_cast<unsigned>(d.folder.size() + 1);
        offsets.extension = 0;
    }
    // The extra one is for the final NUL, which `out` does not count. Nothing else in the caller's
    // structure has been written by this function up to here.
    if (out.size() + 1 > o.nMaxFile) {
        zw::commdlg::set_extended_error(FNERR_BUFFERTOOSMALL);
        if (o.lpstrFile && o.nMaxFile >= 2) {
            // A buffer that is too small gets the needed size in its first two bytes, which is how
            // GetOpenFileName reports it. The size must fit a WORD, so it is capped at 65535, and
            // a buffer of under two bytes is left alone.
            WORD need = static_cast<WORD>(std::min<std::size_t>(out.size() + 1, 0xFFFF));
            std::memcpy(o.lpstrFile, &need, sizeof need);
        }
        return false;
    }
    std::memcpy(o.lpstrFile, out.data(), out.size());
    o.lpstrFile[out.size()] = 0;
    o.nFileOffset = static_cast<WORD>(offsets.file);
    o.nFileExtension = static_cast<WORD>(offsets.extension);
    if (o.lpstrFileTitle && o.nMaxFileTitle > 0) {
        std::string_view title = file_part(names[0]);
        // The title is cut to fit and still terminated. nMaxFileTitle is unsigned, so without the
        // test for more than zero the subtraction would wrap round. With several names the title
        // is that of the first.
        std::size_t n = std::min<std::size_t>(title.size(), o.nMaxFileTitle - 1);
        std::memcpy(o.lpstrFileTitle, title.data(), n);
        o.lpstrFileTitle[n] = 0;
    }
    std::string_view ext = extension(names[0]);
    std::string_view def = o.lpstrDefExt ? std::string_view(o.lpstrDefExt) : std::string_view();
    // Case does not count, so "TIF" matches a default of "tif". Without a default extension the
    // flag is cleared.
    if (!def.empty() && !zw::equal_nocase_1252(ext, def))
        o.Flags |= OFN_EXTENSIONDIFFERENT;
    else
        o.Flags &= ~OFN_EXTENSIONDIFFERENT;
    return true;
}

// Writes the results into the caller's structure and ends the dialog. `names` must hold at least
// one full path, because hand_over and the folder change both read the first entry.
void finish(HWND dlg, FileDialog& d, std::vector<std::string> names, bool read_only) {
    OPENFILENAMEA& o = *d.ofn;
    if (read_only)
        o.Flags |= OFN_READONLY;
    else
        o.Flags &= ~OFN_READONLY;
    o.nFilterIndex = static_cast<DWORD>(d.filter + 1);
    bool ok = hand_over(d, names);
    if (ok) {
        std::string folder(folder_part(names[0]));
        // The chosen file's folder becomes the current one. run_file_dialog reverts this under
        // OFN_NOCHANGEDIR.
        if (!folder.empty()) SetCurrentDirectory(folder.c_str());
        d.chosen = std::move(names);
    }
    d.finished = true;
    // IDABORT makes the call return FALSE while the extended error set by hand_over stays in
    // place, so the caller can tell a short buffer from a cancel.
    EndDialog(dlg, ok ? IDOK : IDABORT);
}

// Checks a single name typed or picked; true when the dialog may end with it.
bool accept(HWND dlg, FileDialog& d, std::string path) {
    // The order of the checks matters. The name's form comes first, then the default extension,
    // and only then the questions about the disk, so that they are asked about the name that will
    // be returned. Each refusal leaves the dialog open.
    DWORD flags = d.ofn->Flags;
    if (!valid_file_name(path)) {
        tell(dlg, format("%s\nCe nom de fichier n'est pas valide.", "%s\nThe filename is not valid.", path),
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const char* def = d.ofn->lpstrDefExt;
    // With "tif" as default, "photo" becomes "photo.tif". When opening, a file that exists under
    // the bare name keeps it; when saving, the extension is added even then. path.back() is valid
    // here because valid_file_name has refused an empty path.
    if (def && *def && extension(path).empty() && path.back() != '.' && !(!d.save && is_file(path)))
        path = with_default_extension(path, def);
    // A final dot asks for no extension. It has served its purpose in the test above and is
    // dropped: "photo." becomes "photo".
    if (!path.empty() && path.back() == '.') path.pop_back();
    std::string folder(folder_part(path));
    // OFN_FILEMUSTEXIST includes this check too, so a wrong folder is reported as such and not as
    // a missing file.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !is_folder(folder)) {
        tell(dlg, format("%s\nChemin d'acc\xE8s introuvable.\nV\xE9rifiez que le chemin est correct.",
                         "%s\nPath does not exist.\nPlease verify the correct path was given.", path),
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    DWORD attributes = 0;
    bool exists = is_file(path, &attributes);
    if ((flags & OFN_FILEMUSTEXIST) && !exists) {
        tell(dlg, format("%s\nFichier introuvable.\nV\xE9rifiez que le nom du fichier est correct.",
                         "%s\nFile not found.\nPlease verify the correct file name was given.", path),
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The question is put only when the flag is set and the file is missing. An answer other than
    // Yes returns to the open dialog.
    if ((flags & OFN_CREATEPROMPT) && !exists &&
        tell(dlg, format("%s\nCe fichier n'existe pas.\nVoulez-vous le cr\xE9" "er ?",
                         "%s\nThis file does not exist.\nDo you want to create the file?", path),
             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // This stands before the overwrite question, so the user is not asked to replace a file that
    // would then be refused.
    if (d.save && exists && (flags & OFN_NOREADONLYRETURN) && (attributes & FILE_ATTRIBUTE_READONLY)) {
        tell(dlg, format("%s\nCe fichier est en lecture seule.\nEssayez un autre nom.",
                         "%s\nThis file is set to read-only.\nTry again with a different file name.", path),
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (d.save && exists && (flags & OFN_OVERWRITEPROMPT) &&
        tell(dlg, format("%s existe d\xE9j\xE0.\nVoulez-vous le remplacer ?",
                         "%s already exists.\nDo you want to replace it?", path),
             MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    finish(dlg, d, {path}, IsDlgButtonChecked(dlg, kReadOnly) == BST_CHECKED);
    return true;
}

// Returns bare names in the list's order, not in the order of clicking. LB_GETSEL gives a positive
// value for a selected row, 0 for others and a negative one on error.
std::vector<std::string> selected_files(HWND dlg) {
    HWND list = GetDlgItem(dlg, kFileList);
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
        char name[MAX_PATH] = {};
        // LB_GETTEXT takes no buffer size, so the length is tested first. It does not count the
        // NUL: with MAX_PATH at 260, a name of 259 characters just fits.
        if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= MAX_PATH) continue;
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        out.emplace_back(name);
    }
    return out;
}

// Decides what OK means, in this order: several selected rows, nothing typed, a pattern to list, a
// folder to open and finally a file for accept. Only the first and the last can end the dialog.
void on_ok(HWND dlg, FileDialog& d) {
    char typed[MAX_PATH * 4] = {};
    GetDlgItemText(dlg, kFileEdit, typed, sizeof typed);
    std::string text = typed;
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // With two or more rows selected the list decides and the edit text is ignored, since names
    // joined by spaces cannot be split again reliably. A single selected row goes on through the
    // edit text.
    if (d.ofn->Flags & OFN_ALLOWMULTISELECT) {
        std::vector<std::string> picked = selected_files(dlg);
        if (picked.size() > 1) {
            for (std::string& n : picked) n = join_path(d.folder, n);
            finish(dlg, d, std::move(picked), IsDlgButtonChecked(dlg, kReadOnly) == BST_CHECKED);
            return;
        }
    }
    if (text.empty()) return;
    if (has_wildcards(text)) {
        // A pattern lists the files it names (in its folder, if it has one).
        std::string folder(folder_part(text));
        // If go_to refuses the folder, `folder` is unchanged and the pattern is applied to the
        // folder already listed.
        if (!folder.empty()) go_to(dlg, d, folder);
        d.patterns = std::string(file_part(text));
        fill_lists(dlg, d);
        SetDlgItemText(dlg, kFileEdit, d.patterns.c_str());
        return;
    }
    std::string path = full_path(join_path(d.folder, text));
    // A text with a drive or a leading backslash stands on its own. Joined to "C:\X", "D:\a.tif"
    // would turn into "C:\X\D:\a.tif".
    if (text.size() >= 2 && (text[1] == ':' || text[0] == '\\')) path = full_path(text);
    if (is_folder(path)) {
        go_to(dlg, d, path);
        SetDlgItemText(dlg, kFileEdit, d.patterns.c_str());
        return;
    }
    // The result is not needed: on success finish has already ended the dialog, and on refusal it
    // stays open with the text for the user to correct.
    accept(dlg, d, path);
}

void enter_folder(HWND dlg, FileDialog& d) {
    char picked[MAX_PATH] = {};
    // DlgDirSelectEx returns nonzero for a folder entry and strips its brackets, so "[docs]" comes
    // back as "docs\". For "[..]" the full_path call below resolves the step upwards.
    if (!DlgDirSelectEx(dlg, picked, MAX_PATH, kFolderList)) return;
    std::string name = picked;
    go_to(dlg, d, full_path(join_path(d.folder, name)));
}

void on_drive(HWND dlg, FileDialog& d) {
    HWND drives = GetDlgItem(dlg, kDriveCombo);
    LRESULT sel = SendMessage(drives, CB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    char letter = static_cast<char>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    std::string root = std::string(1, letter) + ":\\";
    if (!is_folder(root)) {
        tell(dlg, format("Le lecteur %s n'est pas pr\xEAt.", "Drive %s is not ready.", root), MB_OK | MB_ICONEXCLAMATION);
        // The combo already shows the drive the user picked. Filling the lists again sets it back
        // to the drive of the folder still listed.
        fill_lists(dlg, d);
        return;
    }
    go_to(dlg, d, root);
}

void on_type(HWND dlg, FileDialog& d) {
    LRESULT sel = SendDlgItemMessage(dlg, kTypeCombo, CB_GETCURSEL, 0, 0);
    if (sel < 0 || sel >= static_cast<LRESULT>(d.filters.size())) return;
    d.filter = static_cast<int>(sel);
    d.patterns = d.filters[static_cast<std::size_t>(sel)].patterns;
    fill_lists(dlg, d);
    char typed[MAX_PATH] = {};
    GetDlgItemText(dlg, kFileEdit, typed, sizeof typed);
    // The new pattern replaces an empty text or an older pattern, while a file name the user has
    // typed survives a change of type.
    if (!*typed || has_wildcards(typed)) SetDlgItemText(dlg, kFileEdit, d.patterns.c_str());
}

// Shows the selection in the edit field. When no row is selected the text stays, so clearing the
// selection does not wipe a typed name.
void on_file_picked(HWND dlg) {
    std::vector<std::string> names = selected_files(dlg);
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    if (!text.empty()) SetDlgItemText(dlg, kFileEdit, text.c_str());
}

void init(HWND dlg, FileDialog& d) {
    HWND types = GetDlgItem(dlg, kTypeCombo);
    for (const FileFilter& f : d.filters)
        SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(d.filter), 0);
    if (d.ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dlg, kReadOnly), SW_HIDE);
    CheckDlgButton(dlg, kReadOnly, (d.ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    fill_lists(dlg, d);
    // Only the name part of the caller's path is shown, since run_file_dialog has already used its
    // folder part. Without a name the current pattern is shown.
    std::string initial = d.ofn->lpstrFile ? std::string(file_part(d.ofn->lpstrFile)) : std::string();
    SetDlgItemText(dlg, kFileEdit, initial.empty() ? d.patterns.c_str() : initial.c_str());
    // Matches the buffer in on_ok, leaving one character for the NUL, so a text typed up to the
    // limit is read back whole.
    SendDlgItemMessage(dlg, kFileEdit, EM_LIMITTEXT, MAX_PATH * 4 - 1, 0);
}

// Puts a scripted answer into the fields; true asks play_script to press OK, so the answer passes
// through on_ok like a user's. Several texts select rows when multiple selection is allowed.
// Otherwise the first text goes into the edit field.
bool apply_answer(HWND dlg, FileDialog& d, const zw::ui::Answer& a) {
    if (a.texts.empty()) return false;
    if (a.texts.size() > 1 && (d.ofn->Flags & OFN_ALLOWMULTISELECT)) {
        HWND list = GetDlgItem(dlg, kFileList);
        SendMessage(list, LB_SETSEL, FALSE, -1);
        for (const std::string& n : a.texts) {
            // The search covers the whole list and ignores case. A name that is not listed is
            // passed over.
            LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(n.c_str()));
            if (at >= 0) SendMessage(list, LB_SETSEL, TRUE, at);
        }
        return true;
    }
    SetDlgItemText(dlg, kFileEdit, a.texts[0].c_str());
    return true;
}

INT_PTR CALLBACK file_dialog_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialog* d = of(dlg);
    switch (message) {
    case WM_INITDIALOG:
        // `d` was read before this pointer was stored, so this case must work from lParam.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        init(dlg, *reinterpret_cast<FileDialog*>(lParam));
        // Posted, not sent, so the script plays only after initialisation has returned and the
        // dialog handles messages.
        PostMessage(dlg, zw::commdlg::kPlayScriptMessage, 0, 0);
        return TRUE;
    case zw::commdlg::kPlayScriptMessage:
        if (d)
            play_script(dlg, d->save ? "GetSaveFileName" : "GetOpenFileName",
                        [&](const zw::ui::Answer& a) { return apply_answer(dlg, *d, a); },
                        [&] { return d->finished; });
        return TRUE;
    case WM_COMMAND: {
        if (!d) return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            on_ok(dlg, *d);
            return TRUE;
        case IDCANCEL:
            d->finished = true;
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case kFileList:
            if (code == LBN_SELCHANGE) on_file_picked(dlg);
            if (code == LBN_DBLCLK) {
                // on_ok reads the edit field, so the double-clicked name has to be placed there
                // first.
                on_file_picked(dlg);
                on_ok(dlg, *d);
            }
            return TRUE;
        case kFolderList:
            if (code == LBN_DBLCLK) enter_folder(dlg, *d);
            return TRUE;
        case kDriveCombo:
            if (code == CBN_SELCHANGE) on_drive(dlg, *d);
            return TRUE;
        case kTypeCombo:
            if (code == CBN_SELCHANGE) on_type(dlg, *d);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// Accepts the full structure and the shorter one of Windows NT 4.0, which ends before pvReserved,
// dwReserved and FlagsEx. Code here must therefore not read those fields without looking at
// lStructSize.
bool valid_size(const OPENFILENAMEA* ofn) {
    return ofn && (ofn->lStructSize == sizeof(OPENFILENAMEA) || ofn->lStructSize == OPENFILENAME_SIZE_VERSION_400);
}

// Sums up the request for the record, for example "dir=C:\X;file=a.tif;filter=*.tif;ext=tif".
std::string describe(const FileDialog& d) {
    std::string text = "dir=" + d.folder + ";file=";
    if (d.ofn->lpstrFile) text += d.ofn->lpstrFile;
    text += ";filter=" + d.patterns;
    if (d.ofn->lpstrDefExt) text += ";ext=" + std::string(d.ofn->lpstrDefExt);
    return text;
}

BOOL run_file_dialog(OPENFILENAMEA* ofn, bool save) {
    // Cleared first, so that FALSE with an extended error of 0 means the user cancelled.
    zw::commdlg::set_extended_error(0);
    if (!valid_size(ofn)) {
        zw::commdlg::set_extended_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        zw::commdlg::set_extended_error(CDERR_INITIALIZATION);
        return FALSE;
    }
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.filters = parse_filters(ofn->lpstrFilter);
    // The first custom pair goes to the front of the list, and an nFilterIndex of 0 then selects
    // it through the clamp below.
    if (ofn->lpstrCustomFilter && ofn->nMaxCustFilter > 0 && ofn->nFilterIndex == 0) {
        auto custom = parse_filters(ofn->lpstrCustomFilter);
        if (!custom.empty()) d.filters.insert(d.filters.begin(), custom.front());
    }
    if (d.filters.empty()) d.filters.push_back({tr("Tous les fichiers (*.*)", "All files (*.*)"), "*.*"});
    // With three filters, an nFilterIndex of 2 gives 1, 0 gives -1 and is raised to 0, and 9 gives
    // 8 and is lowered to 2. The list must not be empty here, or the upper bound would be -1.
    d.filter = std::clamp<int>(static_cast<int>(ofn->nFilterIndex) - 1, 0, static_cast<int>(d.filters.size()) - 1);
    d.patterns = d.filters[static_cast<std::size_t>(d.filter)].patterns;
    d.start_folder = current_folder();
    // strnlen keeps the scan inside the caller's buffer. The starting folder is the one in
    // lpstrFile if it exists, then lpstrInitialDir, then the current folder.
    std::string file_folder = std::string(folder_part(std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile))));
    if (!file_folder.empty() && is_folder(file_folder))
        d.folder = full_path(file_folder);
    else if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir && is_folder(ofn->lpstrInitialDir))
        d.folder = full_path(ofn->lpstrInitialDir);
    else
        d.folder = d.start_folder;
    d.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle
                                                  : (save ? tr("Enregistrer sous", "Save As") : tr("Ouvrir", "Open"));
    // Built before the dialog runs, because hand_over overwrites lpstrFile, which describe reads.
    d.asked = {save ? "GetSaveFileName" : "GetOpenFileName", d.title, describe(d), owner_window(ofn->hwndOwner),
               ofn->Flags};
    INT_PTR r = run_dialog(owner_window(ofn->hwndOwner), layout_template(d), file_dialog_proc,
                           reinterpret_cast<LPARAM>(&d));
    // -1 means that the dialog could not be run. IDABORT is left out on purpose of this test, as
    // hand_over has already set its own error.
    if (r == -1) zw::commdlg::set_extended_error(CDERR_DIALOGFAILURE);
    bool ok = r == IDOK;
    // The dialog leaves the current folder where the file was chosen,
    // unless asked not to.
    if (!ok || (ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectory(d.start_folder.c_str());
    zw::commdlg::record(d.asked, ok, d.chosen);
    return ok ? TRUE : FALSE;
}

} // namespace

} // namespace zw::controls

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return zw::controls::run_file_dialog(ofn, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return zw::controls::run_file_dialog(ofn, true);
}

// Returns 0 when the title was copied, -1 for a name that cannot be a file's, and otherwise the
// size needed with its NUL: "C:\X\a.tif" with a buffer of 4 returns 6.
short GetFileTitleA(LPCSTR file, LPSTR title, WORD size) {
    if (!file) return -1;
    std::string_view path(file);
    std::string_view name = zw::controls::file_part(path);
    if (name.empty() || zw::controls::has_wildcards(path) || !zw::controls::valid_file_name(path)) return -1;
    if (!title || size < name.size() + 1) return static_cast<short>(name.size() + 1);
    std::memcpy(title, name.data(), name.size());
    title[name.size()] = 0;
    return 0;
}
