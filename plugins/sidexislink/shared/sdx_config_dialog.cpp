/*
 * Runs the modal dialog for the SIDEXIS folder. Opening it looks the folder up and shows or hides
 * the not-found label; OK writes the typed text back, and Cancel ends the dialog without writing.
 * SetConfigModule has to come first, since the template, the lookup and the storing all use the
 * module handle it keeps.
 */
#include "sdx_config_dialog.h"

#include "sdx_ids.h"
#include "sidexis_path.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/user.h"

namespace sidexis {

namespace {

HINSTANCE g_module{};

void fill(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_SDX_PATH, WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FONT).value), 0);
    char folder[kPathSize] = "";
    const bool found = FindSidexisPath(g_module, folder);
    ShowWindow(GetDlgItem(dialog, IDC_SDX_NOT_FOUND), found ? SW_HIDE : SW_SHOW);
    // Set even when the lookup failed; the field then shows whatever FindSidexisPath left in the
    // buffer, which starts empty.
    SetDlgItemText(dialog, IDC_SDX_PATH, folder);
}

void save(HWND dialog) {
    char folder[kPathSize] = "";
    GetDlgItemText(dialog, IDC_SDX_PATH, folder, kPathSize);
    // Added in the same buffer, hence the size limit, and before the folder is stored.
    AppendBackslash(folder, kPathSize);
    WriteSidexisPath(g_module, folder);
}

} // namespace

void SetConfigModule(HINSTANCE module) {
    g_module = module;
}

HINSTANCE ConfigModule() {
    return g_module;
}

INT_PTR CALLBACK SDXCONFIGDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: fill(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            save(dialog);
            EndDialog(dialog, 1);
        } else if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    default: return FALSE;
    }
}

DWORD SdxConfigDlg(HWND owner) {
    return static_cast<DWORD>(
        DialogBoxParam(g_module, MAKEINTRESOURCE(IDD_SDXCONFIG), owner, &SDXCONFIGDLGPROC, 0));
}

} // namespace sidexis
