// The exposure line of a panoramic radiograph: its source, or its tube
// voltage, current and time.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// Writes the exposure text of a panoramic record (at most 127 characters
// and the terminator): "Pano Scanner" or "Pano Import" for those sources,
// else for an exposure of plausible length "-", a line break and
// " (kV kV-mA mA-s s) " with two decimals; without `keepLineBreaks` the
// line break is a blank. 1 for a panoramic record, else 0 with an empty text.
int FormatExposureText(LPSTR buffer, const RadioInfo* record, int keepLineBreaks);

// The same into a dialog item.
void ShowExposureText(HWND window, int item, const RadioInfo* record, int keepLineBreaks);
