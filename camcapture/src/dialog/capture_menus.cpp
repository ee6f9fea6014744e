/*
 * Builds the camera menus by copying items out of one language menu loaded from the library's
 * resources. BuildSystemMenu loads that menu, trims it to the camera back end in use and appends
 * matching items to the dialog's system menu; ShowContextMenu later makes a short-lived popup from
 * what remains. The loaded menu stays in the library state until DestroyLanguageMenu, and
 * ShowContextMenu does nothing while it is unset. Separate helpers fit two host panel buttons side
 * by side and enable the windows around the dialog.
 */
#include "capture_menus.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_dialog.h"
#include "library_state.h"
#include "settings_panel.h"
#include "win/menu.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/vfw.h"

namespace camcapture {
namespace {

constexpr UINT kSource = 501, kFormat = 502, kPreview = 503, kCapture = 504;
constexpr UINT kDigitalCamera = 610, kAdjustments = 611, kYcInput = 612, kMemoryCard = 615, kMirror = 616;
constexpr int kTextRoom = 65;

// The text goes through a 65-byte buffer, so a caption longer than 64 bytes is cut; the copy keeps
// the id but not the check or grey state.
void append_from(HMENU to, HMENU from, UINT id) {
    char text[kTextRoom] = {};
    GetMenuString(from, id, text, sizeof text, MF_BYCOMMAND);
    AppendMenu(to, MF_STRING, id, text);
}

void remove_items(HMENU menu, std::initializer_list<UINT> ids) {
    for (UINT id : ids) RemoveMenu(menu, id, MF_BYCOMMAND);
}

bool has_item(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1); }

void check(HMENU menu, UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

}  // namespace

// Only the first two letters count, but a third must exist: "ptb" becomes PT and gives 5, while
// "fr" alone is too short and gives 1.
int language_menu_for(std::string_view language) {
    if (language.size() <= 2) return 1;
    const char code[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(language[0]))),
                          static_cast<char>(std::toupper(static_cast<unsigned char>(language[1]))), 0};
    if (std::strcmp(code, "FR") == 0) return 2;
    if (std::strcmp(code, "ES") == 0) return 3;
    if (std::strcmp(code, "IT") == 0) return 4;
    if (std::strcmp(code, "PT") == 0) return 5;
    return 1;
}

// Items are appended to whatever the system menu already holds, so a second call for the same
// window would add them again.
void BuildSystemMenu(HWND dialog) {
    LibraryState& lib = library();
    const DispatchState& d = dispatch();
    char language[9] = {};
    GetProfileString("Intl", "sLanguage", "", language, sizeof language);
    // A menu left by an earlier call is destroyed first, since its handle is about to be
    // overwritten and would leak.
    if (lib.LanguageMenu) DestroyMenu(lib.LanguageMenu);
    lib.LanguageMenu = LoadMenu(lib.module, MAKEINTRESOURCE(language_menu_for(language)));
    HMENU menu = lib.LanguageMenu;
    HMENU system = GetSystemMenu(dialog, FALSE);
    if (!menu || !system) return;
    if (lib.CameraDllSelected) {
        AppendMenu(system, MF_SEPARATOR, 0, nullptr);
        // With the USB camera the pair comes once, after the memory card.
        if (!lib.UsbBackendSelected) {
            append_from(system, menu, kSource);
            append_from(system, menu, kFormat);
            append_from(system, menu, kPreview);
            append_from(system, menu, kCapture);
        } else {
            remove_items(menu, {kPreview, kCapture});
        }
    }
    if (d.DigitalCameraPresent) {
        AppendMenu(system, MF_SEPARATOR, 0, nullptr);
        append_from(system, menu, kDigitalCamera);
        append_from(system, menu, kAdjustments);
        if (d.CameraDllVersion >= 98) append_from(system, menu, kYcInput);
    } else {
        remove_items(menu, {kDigitalCamera, kAdjustments, kYcInput});
        if (lib.UsbBackendSelected) {
            // The captions must be read before the removal, because the two items are put back
            // behind Compact Flash and their text would be gone with them.
            char source[kTextRoom] = {}, format[kTextRoom] = {};
            GetMenuString(menu, kSource, source, sizeof source, MF_BYCOMMAND);
            GetMenuString(menu, kFormat, format, sizeof format, MF_BYCOMMAND);
            remove_items(menu, {kSource, kFormat});
            for (HMENU m : {system, menu}) AppendMenu(m, MF_STRING, kMemoryCard, "Compact Flash");
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            for (HMENU m : {system, menu}) {
                if (!has_item(m, kSource)) AppendMenu(m, MF_STRING, kSource, source);
                if (!has_item(m, kFormat)) AppendMenu(m, MF_STRING, kFormat, format);
                AppendMenu(m, MF_STRING, kMirror, "Mirror");
            }
        }
    }
    // Without a camera DLL the video driver itself is asked which dialogs it has; if the message
    // answers 0, both menus stay as they are.
    if (!lib.CameraDllSelected && lib.VideoWindow) {
        CAPDRIVERCAPS caps{};
        if (SendMessage(lib.VideoWindow, WM_CAP_DRIVER_GET_CAPS, sizeof caps, reinterpret_cast<LPARAM>(&caps))) {
            AppendMenu(system, MF_SEPARATOR, 0, nullptr);
            if (caps.fHasDlgVideoSource) append_from(system, menu, kSource);
            else remove_items(menu, {kSource});
            if (caps.fHasDlgVideoFormat) append_from(system, menu, kFormat);
            else remove_items(menu, {kFormat});
            remove_items(menu, {kPreview});
        }
    }
    CheckCameraMenuItems(dialog);
}

void CheckCameraMenuItems(HWND dialog) {
    const VucamSettings& s = settings();
    // Both menus are marked because the context menu copies its check marks from the language
    // menu; CheckMenuItem changes nothing for an id the menu lacks.
    for (HMENU m : {GetSystemMenu(dialog, FALSE), library().LanguageMenu}) {
        if (!m) continue;
        check(m, kDigitalCamera, s.CamNum > 0);
        check(m, kYcInput, s.DIGICAM_ON_SVIDEO_EXT > 0);
    }
}

void ShowContextMenu(HWND dialog) {
    HMENU language = library().LanguageMenu;
    if (!language) return;
    HMENU popup = CreatePopupMenu();
    const bool mirror = settings().Mirror != 0;
    check(language, kMirror, mirror);
    const int count = GetMenuItemCount(language);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(language, static_cast<UINT>(i), MF_BYPOSITION);
        // Submenus must be ruled out before the separator test: for them the high byte of the
        // state is the item count, so eight items would give 0x800, which equals MF_SEPARATOR.
        if (state & MF_POPUP) continue;
        if (state & MF_SEPARATOR) {
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT id = GetMenuItemID(language, i);
        char text[kTextRoom] = {};
        GetMenuString(language, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        AppendMenu(popup, MF_STRING | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), id, text);
    }
    check(popup, kMirror, mirror);
    POINT at;
    GetCursorPos(&at);
    // No TPM_RETURNCMD is given, so the choice reaches the dialog as WM_COMMAND with the id copied
    // from the language menu; the call returns once the menu closes, and the popup can then be
    // destroyed.
    TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
    DestroyMenu(popup);
}

void DecorateHostPanel(HWND panel) {
    if (!panel || !IsWindow(panel)) return;
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    RECT client;
    GetClientRect(panel, &client);
    const int half = client.right / 2;
    HINSTANCE module = library().module;
    HWND mirror = GetDlgItem(panel, 101);
    RECT r101{};
    if (mirror) {
        SetButtonBitmapByName(mirror, LoadBitmap(module, MAKEINTRESOURCE(3140)), 0);
        SetButtonBitmapByName(mirror, nullptr, 1);
        SetButtonBitmapByName(mirror, nullptr, 2);
        SetWindowText(mirror, "BB:<= =>");
        GetWindowRect(mirror, &r101);
        MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r101), 2);
        SetWindowPos(mirror, nullptr, 0, 0, half, r101.bottom - r101.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(mirror, nullptr, TRUE);
    }
    if (HWND flip = GetDlgItem(panel, 109)) {
        SetButtonBitmapByName(flip, LoadBitmap(module, MAKEINTRESOURCE(12345)), 0);
        SetButtonBitmapByName(flip, nullptr, 1);
        SetButtonBitmapByName(flip, nullptr, 2);
        SetWindowText(flip, "BB:^");
        RECT r{};
        // Only the width is taken from this screen rectangle, so it needs no mapping; top and
        // height come from the mirror button to line the two up.
        GetWindowRect(flip, &r);
        SetWindowPos(flip, nullptr, half, r101.top, r.right - r.left, r101.bottom - r101.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(flip, nullptr, TRUE);
    }
    SetErrorMode(old_mode);
}

void EnableHostWindows(HWND dialog, bool enable) {
    HWND panel = host_panel(dialog);
    if (panel && IsWindow(panel)) EnableWindow(panel, enable);
    if (HWND parent = GetParent(dialog)) {
        EnableWindow(parent, enable);
        if (HWND grand = GetParent(parent)) EnableWindow(grand, enable);
    }
}

void DestroyLanguageMenu() {
    LibraryState& lib = library();
    if (lib.LanguageMenu) DestroyMenu(lib.LanguageMenu);
    // Cleared so that a repeated call, a menu check or a context click does not use the dead
    // handle.
    lib.LanguageMenu = nullptr;
}

}  // namespace camcapture
