/*
 * Carries the intra-oral settings between the INI file and the dialog's buttons. The dialog
 * procedure fills the buttons when the dialog opens and stores them on OK, going through
 * ReadIntraSettings and WriteIntraSettings. The show-sensor flag is not part of IntraSettings, so
 * filling and saving handle it directly. Resolution passes the same range check on reading and on
 * writing.
 */
#include "config_dialog.h"

#include <cstdio>

#include "intralink.h"
#include "intralink_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/profile.h"
#include "win/user.h"

namespace planmecaintralink {
namespace {

int in_range(int resolution) {
    return resolution >= 1 && resolution <= 3 ? resolution : 1;
}

void write_number(const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString("INTRAORAL", key, text, kSettings);
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void fill(HWND dialog) {
    const IntraSettings s = ReadIntraSettings();
    CheckDlgButton(dialog, IDC_CONF_CALIBRATION, s.calibration ? BST_CHECKED : BST_UNCHECKED);
    // The radio ids follow the calibration id 100 directly, so resolution 2 gives 102, Medium.
    // This holds only while the resolution is 1 to 3, which ReadIntraSettings ensures.
    CheckRadioButton(dialog, IDC_CONF_NORMAL, IDC_CONF_HIGH, IDC_CONF_CALIBRATION + s.resolution);
    const bool show = GetPrivateProfileInt("INTRAORAL", "ShowSensor", 0, kSettings) != 0;
    CheckDlgButton(dialog, IDC_CONF_SHOW_BUTTON, show ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CONF_EQUALIZE, s.equalize ? BST_CHECKED : BST_UNCHECKED);
}

void save(HWND dialog) {
    IntraSettings s;
    s.resolution = checked(dialog, IDC_CONF_HIGH) ? 3 : checked(dialog, IDC_CONF_MEDIUM) ? 2 : 1;
    s.calibration = checked(dialog, IDC_CONF_CALIBRATION) ? 1 : 0;
    s.equalize = checked(dialog, IDC_CONF_EQUALIZE) ? 1 : 0;
    // Takes effect when the sensor window is next created.
    write_number("ShowSensor", checked(dialog, IDC_CONF_SHOW_BUTTON) ? 1 : 0);
    WriteIntraSettings(s);
}

} // namespace

IntraSettings ReadIntraSettings() {
    IntraSettings s;
    // A missing key gives 3, but a stored value outside the range, such as 7, gives 1.
    s.resolution = in_range(static_cast<int>(GetPrivateProfileInt("INTRAORAL", "Resolution", 3, kSettings)));
    // Kept as stored: a 5 stays 5 here and counts as checked, and becomes 1 once the dialog is
    // saved.
    s.calibration = static_cast<int>(GetPrivateProfileInt("INTRAORAL", "ApplCalibration", 1, kSettings));
    s.equalize = static_cast<int>(GetPrivateProfileInt("INTRAORAL", "Equalize", 0, kSettings));
    return s;
}

void WriteIntraSettings(const IntraSettings& s) {
    write_number("Resolution", in_range(s.resolution));
    write_number("ApplCalibration", s.calibration);
    write_number("Equalize", s.equalize);
}

INT_PTR CALLBACK DIDAPICONFIGDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: fill(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            save(dialog);
            EndDialog(dialog, 1);
        } else if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        // Other controls' commands need no work, since the button states are read only on OK.
        return TRUE;
    case WM_DESTROY: return TRUE;
    default: return FALSE;
    }
}

DWORD DIDAPIConfigDlg(HWND owner) {
    return static_cast<DWORD>(
        DialogBoxParam(ModuleInstance(), "DIDAPICONFDLG", owner, &DIDAPICONFIGDLGPROC, 0));
}

} // namespace planmecaintralink
