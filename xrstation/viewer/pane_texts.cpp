// The tools palette's adjustment texts, the drag cursor and small helpers of
// the panes.
#include <cstdio>
#include <string>
#include <string_view>

#include "amounts.h"
#include "button_caption.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "win/input.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"

void ShowGammaValue(HWND palette, int gamma) {
    const std::string text = std::string("G ") + FormatAmount(gamma, 4);
    SetDlgItemText(palette, 124, text.c_str());
}

// Goes through ButtonFaceText, so the result is the face text made from the caption and not the
// raw window text. GetDlgItemText cuts a caption at 255 characters.
std::string ButtonLabel(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return std::string(uikit32::ButtonFaceText(text));
}

void ShowContrastBrightness(HWND palette, int contrast, int brightness) {
    char text[64];
    // Two zeros show the caption of button 102 in place of numbers; contrast 10 with brightness -5
    // gives "C10", a tab, then "L-5".
    if (contrast == 0 && brightness == 0)
        std::snprintf(text, sizeof text, "%s", ButtonLabel(palette, 102).c_str());
    else
        std::snprintf(text, sizeof text, "C%d\tL%d", contrast, brightness);
    SetDlgItemText(palette, 112, text);
}

HCURSOR SetDragCursor() {
    HCURSOR cursor =
        Modules.bitmaps ? LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(15001)) : HCURSOR();
    // A null handle would make SetCursor remove the cursor from the screen, so the current one is
    // set again when none loads.
    return SetCursor(cursor ? cursor : GetCursor());
}

POINT PointFromLParam(LPARAM lParam) {
    // The casts keep the sign: 0xFFFF is -1, not 65535.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

int IsBoneDensityOpen() {
    return DensityWindow && IsWindow(DensityWindow) ? 1 : 0;
}
