// Small shared functions of the library: the suite's main window, the
// system colour conversions, class tests of the controls.
#pragma once

#include "win/types.h"

namespace uikit32 {

HWND FindSuiteMainWindow();
BOOL IsSuiteMainWindow(HWND window);
void RgbToSysHls(BYTE red, BYTE green, BYTE blue, WORD* hue, WORD* luminance, WORD* saturation);
void SysHlsToRgb(WORD hue, WORD luminance, WORD saturation, BYTE* red, BYTE* green, BYTE* blue);
BOOL IsSaisieWindow(HWND window);
BOOL IsZwComboWindow(HWND window);

} // namespace uikit32
