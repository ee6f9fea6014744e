// The intra-oral settings dialog "DIDAPICONFDLG" (ordinals 30 and 31):
// calibration, resolution, equalisation and whether the sensor window shows,
// kept in [INTRAORAL] of ZWDIDAPI.INI for the host's next preparation.
#pragma once

#include "win/types.h"

namespace planmecaintralink {

struct IntraSettings {
    int resolution = 3; // 1..3; anything else is taken as 1
    int calibration = 1;
    int equalize = 0;
};

IntraSettings ReadIntraSettings();
// Writes "Resolution" (1 when outside 1..3), "ApplCalibration" and
// "Equalize" as decimal numbers.
void WriteIntraSettings(const IntraSettings& settings);

// Modal "DIDAPICONFDLG" owned by `owner`: 1 OK (settings written), 0 Cancel.
DWORD DIDAPIConfigDlg(HWND owner);
INT_PTR CALLBACK DIDAPICONFIGDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace planmecaintralink
