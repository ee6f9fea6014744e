/*
 * Runs the panel of camera buttons and turns its clicks into camera calls. ShowSettingsPanel
 * creates the dialog, whose procedure picks the layered strip or the classic look, stores the
 * window in the library state and sets the buttons from the settings. A click on a camera button
 * changes the shared settings and then calls the camera through the dispatch functions; the two
 * menus send their choice back along the same command path. SkinnedLook has to be set before the
 * look is built, and the handle in the library state is how the other functions know that a panel
 * exists.
 */
#include "settings_panel.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_dialog.h"
#include "library_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace camcapture {
namespace {

constexpr int kStripBitmap = 1000;
constexpr int kStripWidth = 234, kCellHeight = 22;
constexpr const char* kStripProp = "MainBmp";
constexpr const char* kButtonClass = "Bouton";

constexpr int kLamp = 103, kMirror = 104, kAutoFocus = 105, kWbAuto = 106, kWbArtificial = 108, kWbDaylight = 109;
constexpr int kFocusNear = 110, kFocusFar = 111, kPedalSensibility = 112, kAutoLightOff = 113;

// One button of the strip: its control id and the columns it covers, right exclusive. Each cell
// starts where the one before it ends, so 113 covers columns 26 to 47 and is 48 - 26 = 22 pixels
// wide.
struct Cell {
    int id, left, right;
};
constexpr Cell kCells[] = {{103, 0, 26},    {113, 26, 48},   {111, 48, 79},   {105, 79, 110}, {110, 110, 142},
                           {104, 142, 164}, {106, 164, 186}, {108, 186, 208}, {109, 208, 235}};

// Buttons given the library's bitmaps 1 to 10 in the classic look.
constexpr int kClassicOrder[] = {103, 105, 109, 108, 113, 104, 106, 112, 110, 111};

using SetZenlaButtonBitmapProc = BOOL(WINAPI*)(HWND, HBITMAP, int);

HWND capture_dialog() { return library().CaptureDialog; }

bool layered() { return library().SkinnedLook; }

void check(HWND panel, int id, bool on) { CheckDlgButton(panel, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The mirror button is checked while Mirror is 0, the reverse of the lamp and focus buttons. Light
// 2 checks 109 and 1 checks 108; any other value falls back to 106.
void check_from_settings(HWND panel) {
    const VucamSettings& s = settings();
    check(panel, kLamp, s.Lamp != 0);
    check(panel, kAutoFocus, s.AutoFocus != 0);
    check(panel, kMirror, s.Mirror == 0);
    CheckRadioButton(panel, kWbAuto, kWbDaylight, s.Light == 2 ? kWbDaylight : s.Light == 1 ? kWbArtificial : kWbAuto);
}

// A copy of a cell of the strip with its top-left pixel black.
HBITMAP cell_face(HDC panel_dc, HDC strip_dc, HDC face_dc, const Cell& c, int top) {
    const int width = c.right - c.left;
    // Made compatible with the panel's context, because a new memory context holds a monochrome
    // bitmap and would give a monochrome face.
    HBITMAP face = CreateCompatibleBitmap(panel_dc, width, kCellHeight);
    if (!face) return nullptr;
    HGDIOBJ old = SelectObject(face_dc, face);
    BitBlt(face_dc, 0, 0, width, kCellHeight, strip_dc, c.left, top, SRCCOPY);
    SetPixel(face_dc, 0, 0, RGB(0, 0, 0));
    // The face must leave the context before it is handed out, since a bitmap can be selected into
    // only one context at a time.
    SelectObject(face_dc, old);
    return face;
}

// Puts the panel just right of the capture window's title text, in screen coordinates. With the
// window at x 100, a title 80 wide, a frame of 4 and a small icon of 16, the strip starts at x
// 200.
void place_on_caption(HWND panel) {
    HWND dialog = capture_dialog();
    if (!dialog) return;
    RECT r;
    GetWindowRect(dialog, &r);
    SetWindowPos(panel, nullptr,
                 r.left + CaptionTextWidth(dialog) + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXSMICON),
                 r.top + 3, kStripWidth, kCellHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SkinSettingsPanel: the layered strip of bitmap buttons.
bool SkinSettingsPanel(HWND panel) {
    LibraryState& lib = library();
    if (!lib.SkinnedLook) return false;
    HBITMAP strip = LoadBitmap(lib.module, MAKEINTRESOURCE(kStripBitmap));
    HDC panel_dc = GetDC(panel);
    HDC strip_dc = CreateCompatibleDC(panel_dc), face_dc = CreateCompatibleDC(panel_dc);
    // Gives up before the window has been changed and releases just what was created, so the
    // template's own buttons stay in place.
    if (!strip || !strip_dc || !face_dc) {
        if (strip_dc) DeleteDC(strip_dc);
        if (face_dc) DeleteDC(face_dc);
        if (strip) DeleteObject(strip);
        ReleaseDC(panel, panel_dc);
        return false;
    }
    // The strip bitmap outlives this function as a window property; WM_DESTROY takes it off again
    // and deletes it.
    SetProp(panel, kStripProp, strip);
    LONG style = GetWindowLong(panel, GWL_STYLE);
    style &= ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_3DLOOK);
    SetWindowLong(panel, GWL_STYLE, style);
    LONG ex = GetWindowLong(panel, GWL_EXSTYLE);
    ex &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    SetWindowLong(panel, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    // The window must already have the layered style here. With LWA_COLORKEY alone the alpha of
    // 200 has no effect: black pixels become transparent and the others stay opaque.
    SetLayeredAttributes(panel, RGB(0, 0, 0), 200, LWA_COLORKEY);
    place_on_caption(panel);
    HGDIOBJ old_strip = SelectObject(strip_dc, strip);
    for (const Cell& c : kCells) {
        char caption[128] = {};
        // The template's button passes its text on and is destroyed before its successor is made
        // with the same id, so GetDlgItem and WM_COMMAND keep working with the known numbers.
        if (HWND old = GetDlgItem(panel, c.id)) {
            GetWindowText(old, caption, sizeof caption);
            DestroyWindow(old);
        }
        const RECT r{c.left, 0, c.right, kCellHeight - 1};
        HWND button = CreateWindowEx(0, kButtonClass, caption, WS_CHILD | WS_VISIBLE, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, panel,
                                     (HMENU)(UINT_PTR)c.id, lib.module, nullptr);
        if (!button) continue;
        // The pushed face shows while a button is pushed or checked. No
        // hover face is set: the hover words are cleared below.
        SetButtonBitmapByName(button, cell_face(panel_dc, strip_dc, face_dc, c, 0), 0);
        // The strip holds two rows of faces: the one at y 0 goes in as image 0, the one at y 22 as
        // image 2, the pushed face.
        SetButtonBitmapByName(button, cell_face(panel_dc, strip_dc, face_dc, c, kCellHeight), 2);
        SetWindowPos(button, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (int word : {kBoutonBorderWord, kBoutonHoverWord, kBoutonHoverImageWord}) SetWindowLong(button, word, 0);
    }
    // Takes the strip out of the context before that is deleted; the bitmap itself lives on in the
    // window property.
    SelectObject(strip_dc, old_strip);
    DeleteDC(strip_dc);
    DeleteDC(face_dc);
    ReleaseDC(panel, panel_dc);
    return lib.SkinnedLook;
}

// Gives button kClassicOrder[i] the bitmap resource i + 1, so index 2, button 109, gets bitmap 3.
// The library stays loaded for the whole loop because the looked-up address is valid only until
// FreeLibrary.
void SetPanelButtonBitmaps(HWND panel) {
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE kit = LoadLibrary("uikit32.dll");
    SetErrorMode(old_mode);
    if (!kit) return;
    const auto set = reinterpret_cast<SetZenlaButtonBitmapProc>(GetProcAddress(kit, "SetZenlaButtonBitmap"));
    if (set) {
        HINSTANCE module = library().module;
        for (int i = 0; i < 10; ++i) {
            HWND button = GetDlgItem(panel, kClassicOrder[i]);
            if (!button) continue;
            set(button, LoadBitmap(module, MAKEINTRESOURCE(i + 1)), 0);
            // The three white-balance buttons also get their bitmap as image 2, the index the
            // strip uses for the pushed face, so they show the same picture when checked.
            if (kClassicOrder[i] == kWbDaylight || kClassicOrder[i] == kWbArtificial || kClassicOrder[i] == kWbAuto)
                set(button, LoadBitmap(module, MAKEINTRESOURCE(i + 1)), 2);
        }
    }
    FreeLibrary(kit);
}

// Takes over the menu and destroys it, so callers must not use it afterwards. Without
// TPM_RETURNCMD the choice arrives at the panel as a WM_COMMAND with the item's id, which
// on_command handles.
void popup_at_cursor(HWND panel, HMENU menu) {
    POINT at;
    GetCursorPos(&at);
    TrackPopupMenu(menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, panel, nullptr);
    DestroyMenu(menu);
}

void ShowPedalSensibilityMenu(HWND panel) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 2000, "1/2 sec.");
    for (int i = 1; i <= 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%d sec.", i);
        AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(2000 + i), text);
    }
    // The setting counts half seconds and holds 1, 2, 4 or 6 when chosen here; halving it as an
    // integer gives the item offset 0 to 3. A setting of 4 gives 2002, the item "2 sec.".
    CheckMenuItem(menu, static_cast<UINT>(2000 + settings().PedalSensibility / 2), MF_BYCOMMAND | MF_CHECKED);
    popup_at_cursor(panel, menu);
}

void ShowAutoLightOffMenu(HWND panel) {
    HMENU menu = CreatePopupMenu();
    for (int i = 1; i <= 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%d min.", 2 * i);
        AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(3000 + i), text);
    }
    AppendMenu(menu, MF_STRING, 3004, "Permanent");
    // Items 3001 to 3003 read 2, 4 and 6 minutes, so the setting is the item id less 3000. A
    // setting of 0 matches no item and leaves the menu without a mark.
    CheckMenuItem(menu, static_cast<UINT>(3000 + settings().AutoLightOff), MF_BYCOMMAND | MF_CHECKED);
    popup_at_cursor(panel, menu);
}

// Handles the buttons and the menu choices alike, since both arrive as command ids. Ids outside
// the known buttons and the two menu ranges are ignored.
void on_command(HWND panel, int id) {
    VucamSettings& s = settings();
    switch (id) {
    case kLamp:
        s.Lamp = !s.Lamp;
        if (!s.Lamp) {
            // The live state is ended before the lamp goes off, while the camera is still lit.
            if (HWND dialog = capture_dialog()) SetLiveState(dialog, false, true);
            DCAMOff();
        } else {
            DCAMOn();
        }
        break;
    case kMirror:
        s.Mirror = !s.Mirror;
        DCAMInversionDG(s.Mirror);
        break;
    case kAutoFocus:
        s.AutoFocus = 1;
        DCAMSetAutoFocus(1);
        DCAMSetFocus(0);
        break;
    case kWbAuto: s.Light = 0, DCAMWbAuto(); break;
    case kWbArtificial: s.Light = 1, DCAMWbInt(); break;
    case kWbDaylight: s.Light = 2, DCAMWbExt(); break;
    case kFocusNear:
    case kFocusFar:
        // The command comes when the button is released, so this call with 3 ends the movement
        // that on_button_press began with 1 or 2.
        s.AutoFocus = 0;
        DCAMSetFocus(3);
        break;
    case kPedalSensibility: ShowPedalSensibilityMenu(panel); break;
    case kAutoLightOff: ShowAutoLightOffMenu(panel); break;
    default:
        if (id >= 2000 && id <= 2003) {
            // The reverse of the division in the menu: item 2003, "3 sec.", is offset 3 and stores
            // 6 half seconds.
            static constexpr int kSensibility[] = {1, 2, 4, 6};
            s.PedalSensibility = kSensibility[id - 2000];
            SetOff(static_cast<float>(s.PedalSensibility));
        } else if (id >= 3001 && id <= 3004) {
            s.AutoLightOff = id - 3000;
            SetOffAuto(s.AutoLightOff);
        }
    }
}

// A press on a focus button starts the focus until the button is released.
void on_button_press(HWND panel) {
    // Only the release of a button gives a WM_COMMAND, so the press is caught from WM_PARENTNOTIFY
    // and the button is found by the cursor position.
    POINT at;
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    const bool near_button = under == GetDlgItem(panel, kFocusNear), far_button = under == GetDlgItem(panel, kFocusFar);
    // The test for a null window matters: GetDlgItem gives null for a missing button, which would
    // otherwise compare equal to it.
    if (!under || (!near_button && !far_button)) return;
    VucamSettings& s = settings();
    // Automatic focus is switched off first, in the setting, the camera and the button, so that it
    // does not work against the manual movement.
    if (s.AutoFocus) {
        s.AutoFocus = 0;
        DCAMSetAutoFocus(0);
        check(panel, kAutoFocus, false);
    }
    DCAMSetFocus(far_button ? 2 : 1);
}

INT_PTR CALLBACK SettingsPanelDlgProc(HWND panel, UINT message, WPARAM wparam, LPARAM) {
    LibraryState& lib = library();
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLong(panel, GWL_EXSTYLE, GetWindowLong(panel, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
        // Must come before SkinSettingsPanel, which reads the flag. The tint functions read the
        // same flag, so creating the panel also decides whether the dialogs are tinted.
        lib.SkinnedLook = lib.WindowsNtFlag;
        SkinSettingsPanel(panel);
        // Dialog controls are created with WS_EX_NOPARENTNOTIFY. It is cleared after the skinning,
        // which replaces the buttons, because on_button_press depends on the notification.
        for (int id : {kFocusNear, kFocusFar})
            if (HWND button = GetDlgItem(panel, id))
                SetWindowLong(button, GWL_EXSTYLE, GetWindowLong(button, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY);
        const RECT& place = settings().SettingsPanelRect;
        // An empty rectangle means that no place has been saved. Only the corner is restored; the
        // size stays that of the template, and the layered strip keeps its place on the caption.
        if (!layered() && !IsRectEmpty(&place))
            SetWindowPos(panel, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        lib.SettingsPanel = panel;
        if (!layered()) SetPanelButtonBitmaps(panel);
        settings().Lamp = 1;
        check_from_settings(panel);
        return TRUE;
    }
    case WM_COMMAND:
        on_command(panel, LOWORD(wparam));
        return TRUE;
    case WM_PARENTNOTIFY:
        if (LOWORD(wparam) == WM_LBUTTONDOWN) on_button_press(panel);
        return FALSE;
    case WM_DESTROY:
        // RemoveProp gives null in the classic look, where no strip was stored, and nothing is
        // deleted.
        if (HBITMAP strip = RemoveProp(panel, kStripProp)) DeleteObject(strip);
        GetWindowRect(panel, &settings().SettingsPanelRect);
        return FALSE;
    case WM_CLOSE:
        // Goes through ShowSettingsPanel so that the handle in the library state is cleared along
        // with the window.
        ShowSettingsPanel(capture_dialog(), false);
        return TRUE;
    case WM_ERASEBKGND:
        if (layered()) {
            RECT client;
            GetClientRect(panel, &client);
            // Black is the colour key of the layered window, so whatever the buttons leave
            // uncovered becomes transparent.
            FillRect((HDC)wparam, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // A dialog procedure passes a message's result through DWLP_MSGRESULT; 1 says that the
            // background is already erased.
            SetWindowLongPtr(panel, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

// The dialog procedure stores the new handle during WM_INITDIALOG, so the result of
// CreateDialogParam is not needed. Showing an existing panel again creates no second one.
bool ShowSettingsPanel(HWND capture_dialog, bool show) {
    LibraryState& lib = library();
    if (lib.UsbBackendSelected) return false;
    if (show) {
        if (!lib.SettingsPanel)
            CreateDialogParam(lib.module, MAKEINTRESOURCE(kSettingsPanelTemplate), capture_dialog, SettingsPanelDlgProc, 0);
        if (lib.SettingsPanel) ShowWindow(lib.SettingsPanel, SW_SHOW);
    } else if (lib.SettingsPanel) {
        HWND panel = lib.SettingsPanel;
        // Cleared before DestroyWindow, so code that runs during the destruction no longer finds a
        // panel.
        lib.SettingsPanel = nullptr;
        DestroyWindow(panel);
    }
    return lib.SettingsPanel != nullptr;
}

void SyncSettingsPanelButtons() {
    if (HWND panel = library().SettingsPanel) check_from_settings(panel);
}

BOOL SetLayeredAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
    using Proc = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    // GetModuleHandle takes no reference on the module, so there is nothing to free.
    HMODULE user = GetModuleHandle("User32");
    const auto proc = user ? reinterpret_cast<Proc>(GetProcAddress(user, "SetLayeredWindowAttributes")) : nullptr;
    return proc ? proc(window, key, alpha, flags) : FALSE;
}

// Titles are cut at 255 characters. The width is measured with the font the window context already
// has; if the measuring fails, the zeroed size gives 0.
int CaptionTextWidth(HWND window) {
    char title[256] = {};
    const int length = GetWindowText(window, title, sizeof title);
    HDC dc = GetWindowDC(window);
    SIZE size{};
    GetTextExtentPoint32(dc, title, length, &size);
    ReleaseDC(window, dc);
    return size.cx;
}

// Returns true once the export has been found, whatever the call itself returned. The library is
// loaded and released again on each call.
bool SetButtonBitmapByName(HWND button, HBITMAP bitmap, int which) {
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE kit = LoadLibrary("uikit32.dll");
    SetErrorMode(old_mode);
    if (!kit) return false;
    const auto set = reinterpret_cast<SetZenlaButtonBitmapProc>(GetProcAddress(kit, "SetZenlaButtonBitmap"));
    if (set) set(button, bitmap, which);
    FreeLibrary(kit);
    return set != nullptr;
}

}  // namespace camcapture
