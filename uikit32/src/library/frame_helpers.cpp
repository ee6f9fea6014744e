/*
 * Gives the controls shared window tests and colour conversions, the class tests going by
 * upper-cased name prefix.
 */
#include "frame_helpers.h"

#include "class_names.h"
#include "win/color_hls.h"
#include "win/user.h"

namespace uikit32 {

HWND FindSuiteMainWindow() {
    return FindWindow("Zenla", nullptr);
}

BOOL IsSuiteMainWindow(HWND window) {
    HWND main = FindSuiteMainWindow();
    // Without the first test a null window would match when no main window is found.
    return main && window == main;
}

// Hue, luminance and saturation use the system's scale of 0 to 240, not degrees or percentages.
void RgbToSysHls(BYTE red, BYTE green, BYTE blue, WORD* hue, WORD* luminance, WORD* saturation) {
    ColorRGBToHLS(RGB(red, green, blue), hue, luminance, saturation);
}

void SysHlsToRgb(WORD hue, WORD luminance, WORD saturation, BYTE* red, BYTE* green, BYTE* blue) {
    COLORREF c = ColorHLSToRGB(hue, luminance, saturation);
    *red = static_cast<BYTE>(c & 0xFF);
    *green = static_cast<BYTE>((c >> 8) & 0xFF);
    *blue = static_cast<BYTE>((c >> 16) & 0xFF);
}

BOOL IsSaisieWindow(HWND window) {
    return ClassNameStartsWith(window, "SAIS") ? TRUE : FALSE;
}
BOOL IsZwComboWindow(HWND window) {
    return ClassNameStartsWith(window, "ZWCO") ? TRUE : FALSE;
}

} // namespace uikit32
