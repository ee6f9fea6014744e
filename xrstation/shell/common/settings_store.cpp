/*
 * Keeps the workstation's settings in its own profile file and saves and restores window
 * placements there. Every access builds the file name from WorkstationNumber, so a change of that
 * number switches files. A placement is stored as one text holding a flag and the window's four
 * edges; restoring parses it, fits it to the screen and moves the window.
 */
#include "settings_store.h"

#include <cstdio>
#include <cstring>

#include "program_state.h"
#include "win/profile.h"
#include "win/user.h"
#include "window_placement.h"

namespace {

constexpr char kPositionKey[] = "Position";
constexpr int kIntTextSize = 40;
constexpr int kPlacementTextSize = 40;

shell::Placement current_placement(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // The 1 is the flag that a window without a stored placement gets.
    return {1, r.left, r.top, r.right, r.bottom};
}

struct StoredPlacement {
    bool empty;      // the key is there with an empty value
    bool as_default; // the text equals the default (nothing stored)
    shell::Placement placement;
};

StoredPlacement read_placement(HWND window, LPCSTR section) {
    shell::Placement current = current_placement(window);
    // The window's present placement serves as the default text, so that a missing key can be told
    // from one that is there but empty.
    std::string fallback = shell::format_placement(current);
    char text[kPlacementTextSize] = "";
    std::string file = SettingsFileName();
    DWORD n = GetPrivateProfileString(section, kPositionKey, fallback.c_str(), text, sizeof text,
                                      file.c_str());
    if (n == 0) return {true, false, current};
    // A stored text equal to the present placement with flag 1 cannot be told from a missing key
    // and is treated the same.
    if (fallback == text) return {false, true, current};
    return {false, false, shell::parse_placement(text, current)};
}

void apply_placement(HWND window, const shell::Placement& p, bool stored_size) {
    RECT now{};
    GetWindowRect(window, &now);
    // Edges become a size: left 100 and right 740 give a width of 640.
    shell::Box box{p.left, p.top, p.right - p.left, p.bottom - p.top};
    if (!stored_size) {
        box.width = now.right - now.left;
        box.height = now.bottom - now.top;
    }
    // A box without area leaves the window where it is.
    if (box.width <= 0 || box.height <= 0) return;
    box = shell::keep_on_screen(box, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(window, HWND(), box.left, box.top, box.width, box.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

std::string SettingsFileName() {
    // Changes the shared number itself, not only this name.
    if (WorkstationNumber == 0) WorkstationNumber = 1;
    char name[32];
    // Workstation 3 gives "ZENLA03.INI".
    std::snprintf(name, sizeof name, "%s%2.2d.INI", kMainClassName, WorkstationNumber);
    return name;
}

BOOL WriteSetting(LPCSTR section, LPCSTR key, LPCSTR text) {
    std::string file = SettingsFileName();
    // Removing first makes a rewritten key the last of its section.
    WritePrivateProfileString(section, key, nullptr, file.c_str());
    if (!text) return TRUE;
    return WritePrivateProfileString(section, key, text, file.c_str());
}

int ReadSettingInt(LPCSTR section, LPCSTR key) {
    char text[kIntTextSize] = "";
    std::string file = SettingsFileName();
    GetPrivateProfileString(section, key, "", text, sizeof text, file.c_str());
    return shell::leading_int(text);
}

int ReadSettingString(LPCSTR section, LPCSTR key, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string file = SettingsFileName();
    GetPrivateProfileString(section, key, "", buffer, static_cast<DWORD>(size), file.c_str());
    return buffer[0] != '\0' ? 1 : 0;
}

void SaveWindowPos(HWND window, LPCSTR section, int flag) {
    shell::Placement p = current_placement(window);
    p.flag = flag;
    WriteSetting(section, kPositionKey, shell::format_placement(p).c_str());
}

int RestoreWindowPos(HWND window, LPCSTR section) {
    StoredPlacement stored = read_placement(window, section);
    if (stored.empty) return 0;
    // Only a window with a sizing border takes the stored size; others keep their own and just
    // move.
    bool sizing = GetWindowLong(window, GWL_STYLE) & WS_THICKFRAME;
    apply_placement(window, stored.placement, sizing);
    // With no key stored this gives the default flag 1, where RestoreWindowRect gives 0.
    return stored.placement.flag;
}

int RestoreWindowRect(HWND window, LPCSTR section) {
    StoredPlacement stored = read_placement(window, section);
    if (stored.empty) return 0;
    // Applied even when nothing is stored, which brings a window lying off the screen back onto
    // it.
    apply_placement(window, stored.placement, true);
    return stored.as_default ? 0 : stored.placement.flag;
}
