/*
 * Lets the user choose data files and rebuilds them in turn. Opening the dialog may first ask for
 * confirmation, then fills the list; each change of the selection drops files the disk has no room
 * for, and OK passes the selected ones to ReindexFile. That call handles messages while it copies,
 * so this dialog is disabled meanwhile and only the small progress dialog answers. Its Stop button
 * sets RebuildCancelled, which the copy loop and the file loop both look at. ReindexFile reports
 * back through ShowRebuildProgress, which keeps the last bar position between calls.
 */
#include "database_maintenance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_items.h"
#include "dialog_utilities.h"
#include "file_rebuild.h"
#include "help_context.h"
#include "message_boxes.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "win/characters.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

constexpr int kMaintenanceHelpContext = 320;
constexpr int kMaintenanceTexture = 94;

// The bar's right edge last drawn.
int bar_right = -1;

HWND files_of(HWND dialog) {
    return GetDlgItem(dialog, IDC_MAINTENANCE_FILES);
}

void set_status(HWND dialog, UINT id) {
    SetDlgItemText(dialog, IDC_MAINTENANCE_STATUS, LanguageString(id, 255).c_str());
}

std::string entry_text(HWND list, int index) {
    // One more than the text length, because LB_GETTEXT also writes the terminating null; the
    // resize to the returned length cuts it off again.
    std::string text(std::size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0)) + 1, '\0');
    text.resize(std::size_t(
        SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// A file as large as the free space cannot be copied beside itself.
bool fits_on_disk(HWND list, int index) {
    const std::string path = DataFolder + entry_text(list, index);
    // Both sides are doubles, as sizes may pass 32 bits. When the free space cannot be found it
    // counts as 0 and no file fits.
    return FileSizeOf(path.c_str()) < DiskFreeBytes();
}

// Selected entries too large for the disk are deselected, once said.
void refuse_too_large(HWND dialog) {
    // Each file is measured alone and not the sum of the selection, since they are rebuilt one
    // after the other.
    const HWND list = files_of(dialog);
    bool refused = false;
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETSEL gives a positive value for a selected entry, 0 for others and a negative one
        // on error.
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) <= 0 || fits_on_disk(list, i)) continue;
        SendMessage(list, LB_SETSEL, FALSE, i);
        refused = true;
    }
    if (refused) ShowInfoMessage(dialog, IDS_MAINTENANCE_NO_ROOM);
}

// Every entry selected (those too large for the disk left out) or none.
void select_all(HWND dialog, bool select) {
    // An index of -1 addresses all entries. Windows sends no LBN_SELCHANGE for LB_SETSEL, so the
    // size check has to be called here by hand.
    SendMessage(files_of(dialog), LB_SETSEL, select ? TRUE : FALSE, -1);
    if (select) refuse_too_large(dialog);
}

void on_init(HWND dialog) {
    char computer[16] = "";
    ReadComputerName(computer);
    // A computer with an empty name, or one starting with a blank, gets no warning. Cancelling the
    // warning ends this dialog before its list is filled.
    if (computer[0] != '\0' && computer[0] != ' ' &&
        !RunDialog(dialog, MaintenanceWarningProc, IDD_MAINTENANCE_WARNING, 0, 0)) {
        EndDialog(dialog, 1);
        return;
    }
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    SetItemFont(dialog, IDC_MAINTENANCE_FILES, kDialogFont);
    FillMaintenanceList(dialog);
    CheckDlgButton(dialog, IDC_MAINTENANCE_SELECT_ALL, BST_UNCHECKED);
    SetFocus(files_of(dialog));
}

} // namespace

void FillMaintenanceList(HWND dialog) {
    const HWND list = files_of(dialog);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const std::string pattern = std::string(DataFolder) + "*.DAT";
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        // The names are collected first and the search closed before the list box is touched.
        std::vector<std::string> names;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::string name = found.cFileName;
            CharUpperBuff(name.data(), DWORD(name.size()));
            // Tested after the change to upper case, so "const1.dat" is left out as well.
            if (name.rfind("CONST", 0) == 0) continue;
            names.push_back(name);
        } while (FindNextFile(find, &found));
        FindClose(find);
        for (const std::string& name : names)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // Reached without matching files too, so an empty list still has its status text and a hidden
    // bar.
    set_status(dialog, IDS_MAINTENANCE_CHOOSE);
    ShowItem(dialog, IDC_MAINTENANCE_BAR, 0);
}

void RebuildSelectedFiles(HWND dialog) {
    const HWND list = files_of(dialog);
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    set_status(dialog, IDS_MAINTENANCE_REBUILDING);
    // Stops the user from changing the selection or starting a second rebuild while messages are
    // handled during the copy.
    EnableWindow(dialog, FALSE);
    // Modeless, so that the loop below can run while it is on screen. If it cannot be made, the
    // rebuild goes on without a Stop button.
    RebuildProgressDialog = ResCreateDialog(Modules.program, MAKEINTRESOURCE(IDD_REBUILD_PROGRESS),
                                            dialog, RebuildCancelProc);
    if (RebuildProgressDialog) ShowWindow(RebuildProgressDialog, SW_SHOW);
    for (int i = 0; i < count; ++i) {
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
        SendMessage(list, LB_SETTOPINDEX, WPARAM(i), 0);
        const std::string name = entry_text(list, i);
        SetDlgItemText(dialog, IDC_MAINTENANCE_FILE_NAME, name.c_str());
        // Cleared for each file, as an earlier Stop would otherwise end this one at once.
        RebuildCancelled = false;
        ReindexFile(dialog, name.c_str());
        // Leaves before the deselection, so the interrupted file and those after it stay selected
        // for another try.
        if (RebuildCancelled) break;
        SendMessage(list, LB_SETSEL, FALSE, i);
    }
    set_status(dialog, IDS_MAINTENANCE_CHOOSE);
    SetDlgItemText(dialog, IDC_MAINTENANCE_FILE_NAME, "");
    // Enabled again before the progress dialog goes; otherwise Windows could not activate this
    // dialog and might bring another program's window forward.
    EnableWindow(dialog, TRUE);
    if (RebuildProgressDialog) {
        ShowWindow(RebuildProgressDialog, SW_HIDE);
        DestroyWindow(RebuildProgressDialog);
    }
    RebuildProgressDialog = HWND();
}

void ShowRebuildProgress(HWND dialog, int done, int total) {
    RECT frame{};
    GetItemRectInParent(dialog, IDC_MAINTENANCE_BAR_FRAME, &frame);
    const int width = frame.right - frame.left;
    const int right =
        total > 0 ? frame.left + int(static_cast<long long>(done) * width / total) : frame.right;
    // Many records share one pixel, so an unmoved bar is not redrawn. A count of 0 always passes,
    // which resets the bar for the next file.
    if (right == bar_right && done != 0) return;
    bar_right = right;
    MoveItem(dialog, IDC_MAINTENANCE_BAR, HWND(), frame.left + 2, frame.top + 2,
             std::max(right - frame.left - 4, 0), std::max(int(frame.bottom - frame.top) - 4, 0),
             SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawItem(dialog, IDC_MAINTENANCE_BAR);
}

INT_PTR CALLBACK MaintenanceDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        return FALSE;
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kMaintenanceTexture);
        // The return value of a dialog procedure only says that the message was handled; the erase
        // result itself has to be stored here.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_MAINTENANCE_FILES:
            if (HIWORD(wp) == LBN_SELCHANGE) refuse_too_large(dialog);
            return TRUE;
        case IDC_MAINTENANCE_SELECT_ALL:
            select_all(dialog,
                       IsDlgButtonChecked(dialog, IDC_MAINTENANCE_SELECT_ALL) == BST_CHECKED);
            return TRUE;
        case IDOK:
            RebuildSelectedFiles(dialog);
            CheckDlgButton(dialog, IDC_MAINTENANCE_SELECT_ALL, BST_UNCHECKED);
            // The focus was lost while the dialog was disabled.
            SetFocus(files_of(dialog));
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 1);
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

INT_PTR CALLBACK MaintenanceWarningProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        // FALSE keeps the focus just set; TRUE would let Windows move it to the default control.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wp) == IDOK ? 1 : 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

// Stop only raises the flag and hides the window. RebuildSelectedFiles destroys it later, as the
// message loop may still use its handle.
INT_PTR CALLBACK RebuildCancelProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        RebuildCancelled = true;
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

int DatabaseMaintenance(HWND owner) {
    SetHelpContext(HelpContext.file, HELP_CONTEXT, kMaintenanceHelpContext);
    RunDialog(owner, MaintenanceDlgProc, IDD_MAINTENANCE, 0, 0);
    return 1;
}
