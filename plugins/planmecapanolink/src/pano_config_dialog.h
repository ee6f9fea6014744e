// The panoramic unit's settings dialog "PANOCONFIG" (ZWDGPF30): [PANO] of
// ZWDIDAPI.INI. The host reads ApplCalibration, Equalize and FlipVertical;
// the other keys are this dialog's own.
#pragma once

#include <string_view>

#include "win/types.h"

namespace planmecapanolink {

struct PanoSettings {
    int resolution = 3; // 1..3; anything else is taken as 1
    int calibration = 1;
    int negate = 0;
    int voltage = 0;
    int intensity = 0;
    int exposition = 0;
    int equalize = 0;
    int flip_vertical = 0;
};

PanoSettings ReadPanoSettings();
// Writes the eight keys as decimal numbers (Resolution 1 when outside 1..3).
void WritePanoSettings(const PanoSettings& settings);

// One arrow click on a field's scroll bar: the field's text (at most 16
// characters, read as a decimal number, empty as 0) moved by `step` and
// kept within [low, high].
int SteppedValue(std::string_view text, int step, int low, int high);

// Modal "PANOCONFIG" owned by `owner`: 1 OK (settings written), 0 Cancel.
DWORD PanoConfigDialog(HWND owner);

} // namespace planmecapanolink
