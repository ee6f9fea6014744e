/*
 * Keeps eight panoramic settings in the [PANO] section of an INI file and edits them in a modal
 * dialog. Opening the dialog reads the section into a PanoSettings and fills the controls from it.
 * The arrows change only the text of a field, and nothing reaches the file until OK collects the
 * controls and writes the keys; Cancel ends the dialog without saving. The range of a field is
 * applied by its arrows alone, so a number typed outside it is still stored.
 */
#include "pano_config_dialog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "panolink.h"
#include "panolink_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/profile.h"
#include "win/scroll_bar.h"
#include "win/user.h"

namespace planmecapanolink {
namespace {

// With no path in the name, the profile functions look for the file in the Windows folder.
constexpr char kSettings[] = "ZWDIDAPI.INI";
constexpr int kFieldChars = 16;

// Used on reading as well as on writing, so fill gets a number that matches one of the three radio
// buttons.
int in_range(int resolution) {
    return resolution >= 1 && resolution <= 3 ? resolution : 1;
}

int read_key(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt("PANO", key, fallback, kSettings));
}

void write_key(const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString("PANO", key, text, kSettings);
}

// A field's decimal number as typed, within the range of an int.
int field_number(std::string_view text) {
    // The copy gives strtol the terminating null that a string_view does not promise.
    const std::string s(text.substr(0, kFieldChars));
    errno = 0;
    // strtol stops at the first character that is no digit: "66kV" gives 66, and "abc" or an empty
    // text gives 0.
    const long v = std::strtol(s.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

int field_number(HWND dialog, int id) {
    char text[kFieldChars + 1] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return field_number(text);
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void check(HWND dialog, int id, int on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Ties a scroll bar to the field it steps and to the inclusive range of the result.
struct ArrowField {
    int arrows, field, low, high;
};
constexpr ArrowField kArrowFields[] = {
    {IDC_PANO_VOLTAGE_ARROWS, IDC_PANO_VOLTAGE, 50, 80},
    {IDC_PANO_CURRENT_ARROWS, IDC_PANO_CURRENT, 4, 12},
    {IDC_PANO_TIME_ARROWS, IDC_PANO_TIME, 0, 32000},
};

void fill(HWND dialog) {
    const PanoSettings s = ReadPanoSettings();
    check(dialog, IDC_PANO_EQUALIZE, s.equalize);
    check(dialog, IDC_PANO_FLIP, s.flip_vertical);
    check(dialog, IDC_PANO_CALIBRATION, s.calibration);
    check(dialog, IDC_PANO_NEGATE, s.negate);
    // The ids from 101 to 103 must stay consecutive, right after IDC_PANO_CALIBRATION: resolution
    // 2 selects 100 + 2, the Medium button.
    CheckRadioButton(dialog, IDC_PANO_NORMAL, IDC_PANO_HIGH, IDC_PANO_CALIBRATION + s.resolution);
    SetDlgItemInt(dialog, IDC_PANO_VOLTAGE, static_cast<UINT>(s.voltage), FALSE);
    SetDlgItemInt(dialog, IDC_PANO_CURRENT, static_cast<UINT>(s.intensity), FALSE);
    SetDlgItemInt(dialog, IDC_PANO_TIME, static_cast<UINT>(s.exposition), FALSE);
}

void save(HWND dialog) {
    PanoSettings s;
    s.resolution = checked(dialog, IDC_PANO_HIGH) ? 3 : checked(dialog, IDC_PANO_MEDIUM) ? 2 : 1;
    s.calibration = checked(dialog, IDC_PANO_CALIBRATION) ? 1 : 0;
    s.negate = checked(dialog, IDC_PANO_NEGATE) ? 1 : 0;
    s.equalize = checked(dialog, IDC_PANO_EQUALIZE) ? 1 : 0;
    s.flip_vertical = checked(dialog, IDC_PANO_FLIP) ? 1 : 0;
    s.voltage = field_number(dialog, IDC_PANO_VOLTAGE);
    s.intensity = field_number(dialog, IDC_PANO_CURRENT);
    s.exposition = field_number(dialog, IDC_PANO_TIME);
    WritePanoSettings(s);
}

void arrow_clicked(HWND dialog, HWND arrows, int code) {
    // Other scroll codes, such as the end of a scroll, give step 0 and leave the field alone.
    const int step = code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0;
    if (!step || !arrows) return;
    const int id = GetDlgCtrlID(arrows);
    for (const ArrowField& f : kArrowFields) {
        if (f.arrows != id) continue;
        char text[kFieldChars + 1] = {};
        GetDlgItemText(dialog, f.field, text, sizeof text);
        SetDlgItemInt(dialog, f.field, static_cast<UINT>(SteppedValue(text, step, f.low, f.high)), FALSE);
        SetFocus(GetDlgItem(dialog, f.field));
    }
}

INT_PTR CALLBACK PanoConfigDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: fill(dialog); return TRUE;
    case WM_VSCROLL:
        // lparam holds the handle of the scroll bar control; it is zero for a window's own scroll
        // bar, which arrow_clicked ignores.
        arrow_clicked(dialog, HWND(static_cast<std::uint32_t>(lparam)), LOWORD(wparam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            save(dialog);
            EndDialog(dialog, 1);
        } else if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_DESTROY: return TRUE;
    default: return FALSE;
    }
}

} // namespace

PanoSettings ReadPanoSettings() {
    PanoSettings s;
    // A missing key gives 3, but a stored number outside the range gives 1.
    s.resolution = in_range(read_key("Resolution", 3));
    s.calibration = read_key("ApplCalibration", 1);
    s.negate = read_key("NegatePano", 0);
    s.voltage = read_key("Voltage", 0);
    s.intensity = read_key("Intensity", 0);
    s.exposition = read_key("Exposition", 0);
    s.equalize = read_key("Equalize", 0);
    s.flip_vertical = read_key("FlipVertical", 0);
    return s;
}

void WritePanoSettings(const PanoSettings& s) {
    write_key("Resolution", in_range(s.resolution));
    write_key("ApplCalibration", s.calibration);
    write_key("Voltage", s.voltage);
    write_key("Intensity", s.intensity);
    write_key("Exposition", s.exposition);
    write_key("NegatePano", s.negate);
    write_key("Equalize", s.equalize);
    write_key("FlipVertical", s.flip_vertical);
}

int SteppedValue(std::string_view text, int step, int low, int high) {
    // The sum is made in long long, so a field already at INT_MAX can be stepped up without
    // overflow before the clamp brings it back to high.
    const long long v = static_cast<long long>(field_number(text)) + step;
    return static_cast<int>(std::clamp<long long>(v, low, high));
}

DWORD PanoConfigDialog(HWND owner) {
    // The template is looked up in the plug-in's own module, so Attach must have stored the handle
    // before.
    return static_cast<DWORD>(DialogBoxParam(ModuleInstance(), "PANOCONFIG", owner, &PanoConfigDlgProc, 0));
}

} // namespace planmecapanolink
