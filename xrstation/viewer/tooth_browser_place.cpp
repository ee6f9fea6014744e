/*
 * Restores the browser's stored position from the settings, or works out a docked one from the
 * font and the system's bar and frame widths.
 */
#include "tooth_browser_place.h"

#include "dialog_items.h"
#include "settings_store.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kPositionChars = 40;

// The width of "H" in the browser's font.
int letter_width(HWND browser) {
    const HFONT font(static_cast<std::uint32_t>(SendMessage(browser, WM_GETFONT, 0, 0)));
    return LOWORD(GetWindowCharSize(browser, font));
}

} // namespace

void PlaceToothBrowser(HWND browser) {
    if (!Context || !IsWindow(browser)) return;
    char stored[kPositionChars] = "";
    // The stored text is read just to learn whether there is one; RestoreWindowPos does the
    // placing.
    if (ReadSettingString(Context->toothBrowserSection, "Position", stored, sizeof stored)) {
        RestoreWindowPos(browser, Context->toothBrowserSection);
        return;
    }
    // The column of thumbnails and the list's bar, docked at the right edge.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // With letters 6 wide, frames of 4 and a bar of 17 the width is 48 + 8 + 17 + 84 = 157, so on
    // a screen of 1024 x becomes 867.
    const int x = sw - (8 * letter_width(browser) + 2 * GetSystemMetrics(SM_CXFRAME) +
                        GetSystemMetrics(SM_CXVSCROLL) + 84);
    SetWindowPos(browser, HWND(), x, 0, sw - x, sh, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SaveToothBrowserPlace(HWND browser) {
    if (Context) SaveWindowPos(browser, Context->toothBrowserSection, 1);
}
