/*
 * Fills and runs the modal about box, which shows version, folders, free disk space and practice
 * names. It also offers a hidden way to move the data folder: a double click on the folder text
 * with Ctrl held opens a folder picker, and the chosen path goes to StoreDataFolder. Messages that
 * the dialog does not handle itself go on to CommonDlgProc.
 */
#include "about_box.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "amounts.h"
#include "data_folder.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "file_checks.h"
#include "language_code.h"
#include "main_window.h"
#include "message_boxes.h"
#include "patient_store.h"
#include "practice_config.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "store_globals.h"
#include "uikit32/uikit32.h"
#include "win/files.h"
#include "win/keyboard_state.h"
#include "win/modules.h"
#include "win/shlobj.h"
#include "win/time.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

constexpr char kProduct[] = "PELVAR - Lumoray";
constexpr int kAboutTexture = 18;

std::string program_file() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    return path;
}

// " - dd/mm/yyyy" of the program file's last write (UTC), month first in
// US and Canadian English; empty when the file cannot be found.
std::string program_date() {
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile(program_file().c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    // The search handle is needed only for the first match; the data already copied into found
    // stays valid after closing.
    FindClose(search);
    SYSTEMTIME t{};
    FileTimeToSystemTime(&found.ftLastWriteTime, &t);
    bool month_first = UsesMonthFirstDates() != 0;
    char text[32];
    // Day and month are padded with a blank, not a zero: 5 March 2024 gives " -  5/ 3/2024", or "
    // -  3/ 5/2024" with the month first.
    std::snprintf(text, sizeof text, " - %2d/%2d/%4d", month_first ? t.wMonth : t.wDay,
                  month_first ? t.wDay : t.wMonth, t.wYear);
    return text;
}

void show_free_space(HWND dialog, int item, const char* folder) {
    // Only the drive letter is taken, so "D:\DATA\" is measured as "D:\".
    char root[4] = {folder[0], ':', '\\', '\0'};
    DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
    double free_bytes = 0;
    if (GetDiskFreeSpace(root, &sectors, &bytes, &free_clusters, &clusters))
        free_bytes = static_cast<double>(free_clusters) * sectors * bytes;
    char text[64];
    SetItemByteSize(dialog, item, text, free_bytes);
}

void on_init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    SetItemFont(dialog, IDC_ABOUT_TITLE, kBoldFont);
    std::string caption = LanguageString(IDS_ABOUT_CAPTION, 255) + " " + kProduct;
    SetWindowText(dialog, caption.c_str());
    std::string title = std::string(kProduct) + " " + LanguageString(IDS_ABOUT_VERSION, 255) +
                        " " + ProgramVersionText + program_date();
    SetDlgItemText(dialog, IDC_ABOUT_TITLE, title.c_str());
    SetDlgItemText(dialog, IDC_ABOUT_DATA_FOLDER, DataFolder);
    std::string program = program_file();
    // Cuts after the last backslash and keeps it. Without any backslash, npos + 1 wraps to 0 and
    // the text is empty.
    SetDlgItemText(dialog, IDC_ABOUT_PROGRAM_FOLDER, program.substr(0, program.rfind('\\') + 1).c_str());
    SetDlgItemText(dialog, IDC_ABOUT_RADIOGRAPH_ROOT, ImageRootFolders.xrays);
    SetDlgItemText(dialog, IDC_ABOUT_VIDEO_ROOT, ImageRootFolders.stills);
    show_free_space(dialog, IDC_ABOUT_DATA_FREE, DataFolder);
    show_free_space(dialog, IDC_ABOUT_RADIOGRAPH_FREE, ImageRootFolders.xrays);
    show_free_space(dialog, IDC_ABOUT_VIDEO_FREE, ImageRootFolders.stills);
    // Relies on nine consecutive control ids; further practices are not listed.
    for (int p = 0; p < CurrentPractice.count && p < 9; ++p)
        SetDlgItemText(dialog, IDC_ABOUT_FIRST_PRACTICE + p, CurrentPractice.names[p]);
    LoadPracticeRecord(CurrentPractice.number);
}

// The presence of this one file is what marks a folder as a data folder.
bool holds_constants(const char* folder) {
    std::string path = std::string(folder) + "\\CONST_W.DAT";
    return FileExists(path.c_str()) != 0;
}

// Runs on each selection change and enables OK only for a real folder that holds the constants
// file, so the choice is checked before the picker returns.
int CALLBACK browse_callback(HWND browser, UINT message, LPARAM selection, LPARAM) {
    if (message == BFFM_SELCHANGED) {
        char folder[MAX_PATH] = "";
        bool ok = SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(selection), folder) &&
                  holds_constants(folder);
        SendMessage(browser, BFFM_ENABLEOK, 0, ok ? 1 : 0);
    }
    return 0;
}

} // namespace

// Side windows and the current patient are closed before the picker appears, so cancelling returns
// 0 but does not bring them back.
int RelocateDataFolder(HWND owner) {
    CloseSideWindows();
    ClearCurrentPatient();
    BROWSEINFO info{};
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    info.lpfn = browse_callback;
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    if (!chosen) return 0;
    char folder[MAX_PATH] = "";
    bool named = SHGetPathFromIDList(chosen, folder);
    // The caller owns the returned item list, so it is freed here, before the path is tested, and
    // both outcomes release it.
    CoTaskMemFree(chosen);
    if (!named) return 0;
    std::string path = folder;
    // A drive root such as "D:\" already ends in a backslash, so one is added only when missing.
    if (path.empty() || path.back() != '\\') path += '\\';
    return StoreDataFolder(path.c_str());
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        return TRUE;
    case WM_ERASEBKGND:
        // WM_ERASEBKGND carries the device context in wParam. Returning TRUE tells Windows that
        // the background is already painted.
        FillDlgWithTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kAboutTexture);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        // GetKeyState is negative while the key is down. A double click without Ctrl falls through
        // to the common handling.
        if (LOWORD(wp) == IDC_ABOUT_DATA_FOLDER && HIWORD(wp) == STN_DBLCLK &&
            GetKeyState(VK_CONTROL) < 0) {
            // The text is refreshed from DataFolder only after a successful move.
            if (RelocateDataFolder(dialog)) SetDlgItemText(dialog, IDC_ABOUT_DATA_FOLDER, DataFolder);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

void ShowAboutBox() {
    // Modal: the call returns once the dialog has ended, and the main window is its owner.
    ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_ABOUT), MainWindows.main, AboutDlgProc, 0);
}
