/*
 * Runs the patient panel, a modeless child dialog of the main window that shows the current
 * patient's details and photograph. Initialisation disables its entry fields, so they only
 * display, and adapts the number and post code fields to the interface's country. Later messages
 * paint the texture and photo, stretch the panel to its parent's width, and handle the photo
 * buttons. The shared panel handle is set at initialisation and cleared at destruction, and page
 * switching depends on it.
 */
#include "patient_panel.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "city_directory.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "language_code.h"
#include "patient_photos.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "uikit32/fields.h"
#include "uikit32/uikit32.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

constexpr WORD kPanelStateProperty = 0xefe;
constexpr int kPanelTexture = 2;
constexpr char kUsPostalMask[] = "XX 99999 XXXX";
constexpr char kCanadianPostalMask[] = "XX X9X 9X9";
// The mask and the empty text below share one layout, three groups of three with spaces between,
// so they have to change together.
constexpr char kCanadianSocialSecurityMask[] = "999 999 999";
constexpr char kCanadianSocialSecurityText[] = "___ ___ ___";

// Only the low 32 bits of the message parameter are taken as the handle value; window_of does the
// same.
HDC dc_of(WPARAM wp) {
    return HDC(static_cast<std::uint32_t>(wp));
}
HWND window_of(LPARAM lp) {
    return HWND(static_cast<std::uint32_t>(lp));
}

// Gives an empty string when the name cannot be read, which matches none of the class tests made
// with it.
std::string class_of(HWND w) {
    char name[64] = "";
    GetClassName(w, name, sizeof name);
    return name;
}

bool is_field(HWND w) {
    std::string name = class_of(w);
    // Compares the first four letters only and ignores case, so a class named "Saisie" counts and
    // "Edit" does not.
    return name.size() >= 4 && strncasecmp(name.c_str(), "SAIS", 4) == 0;
}

void destroy_item(HWND panel, int item) {
    if (HWND w = GetDlgItem(panel, item)) DestroyWindow(w);
}

void set_mask(HWND panel, int item, const char* mask) {
    if (HWND w = GetDlgItem(panel, item)) SetSaisieStringMask(w, mask);
}

// The social security field and the post code fields as the interface
// shows them.
void dress_interface_fields(HWND panel) {
    if (HWND number = GetDlgItem(panel, IDC_PANEL_SOCIAL_SECURITY)) {
        if (!(Prefs.masked_social_security && HasMaskedSocialSecurity())) {
            // Clears the low 16 bits, which hold the styles particular to the control class, and
            // keeps the general window styles above them: 0x50010005 becomes 0x50010000.
            SetWindowLong(number, GWL_STYLE, GetWindowLong(number, GWL_STYLE) & ~0xFFFFL);
        } else if (IsCanadian()) {
            SetSaisieStringMask(number, kCanadianSocialSecurityMask);
            SetWindowText(number, kCanadianSocialSecurityText);
        }
    }
    // One of the two post code fields survives in each case. The first three branches keep the
    // combined region field, the first two of them with a mask, and the last keeps the separate
    // post code.
    if (IsUsEnglish()) {
        set_mask(panel, IDC_PANEL_REGION_POSTAL, kUsPostalMask);
        destroy_item(panel, IDC_PANEL_POST_CODE);
    } else if (IsCanadian()) {
        set_mask(panel, IDC_PANEL_REGION_POSTAL, kCanadianPostalMask);
        destroy_item(panel, IDC_PANEL_POST_CODE);
    } else if (UsesTownsFile()) {
        destroy_item(panel, IDC_PANEL_POST_CODE);
    } else {
        // The five-character post code of "VILLES.DAT" interfaces.
        destroy_item(panel, IDC_PANEL_REGION_POSTAL);
    }
}

void on_init_dialog(HWND panel) {
    PatientPanel = panel;
    // Keeps the textured background from being painted over the child controls.
    SetWindowLong(panel, GWL_STYLE, GetWindowLong(panel, GWL_STYLE) | WS_CLIPCHILDREN);
    CurrentPatient.patient.number = 0;
    HFONT font = SharedFontHandle(kDialogFont);
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The last argument is FALSE because nothing needs redrawing while the panel is still
        // being set up.
        if (font) SendMessage(child, WM_SETFONT, WPARAM(font.value), FALSE);
        if (is_field(child)) EnableWindow(child, FALSE);
    }
    // Starts the panel with no stored state under this property.
    RemoveProp(panel, MAKEINTATOM(kPanelStateProperty));
    ZwRegisterSizesOfControls(panel);
    if (HWND comment = GetDlgItem(panel, IDC_PANEL_COMMENT)) {
        SetSaisieTxtColor(comment, SharedGdi.colours[kMaroon]);
        SetSaisieBkColor(comment, SharedGdi.colours[kButtonFace]);
    }
    dress_interface_fields(panel);
}

void on_command(HWND panel, WORD command) {
    switch (command) {
    case IDC_PANEL_PHOTO_SHOW:
        // The panel is repainted only when a photo was actually chosen; importing repaints it in
        // either case.
        if (ChoosePatientPhoto(panel)) RefreshPhotoPanel(panel);
        break;
    case IDC_PANEL_PHOTO_IMPORT:
        ImportPatientPhoto(panel);
        RefreshPhotoPanel(panel);
        break;
    case IDC_PANEL_PHOTO_HIDE:
        // The box's new state is saved before the refresh, so that the repaint can take it into
        // account.
        SavePhotoMask(panel, IsDlgButtonChecked(panel, IDC_PANEL_PHOTO_HIDE) == BST_CHECKED);
        RefreshPhotoPanel(panel);
        break;
    default:
        break;
    }
}

void on_size(HWND panel, WPARAM kind) {
    // A minimised window has no useful size to lay the controls out in.
    if (kind == SIZE_MINIMIZED) return;
    HWND parent = GetParent(panel);
    RECT client, own;
    GetClientRect(parent, &client);
    GetWindowRect(panel, &own);
    POINT origin{own.left, own.top};
    ScreenToClient(parent, &origin);
    // From the panel's left edge to the right edge of the parent's client area: a client width of
    // 800 and a left edge at 10 give 790. The height is kept.
    const int width = client.right - origin.x;
    // Changing the width sends another WM_SIZE to this procedure. The nested call finds the widths
    // equal and goes no further here, which ends the recursion.
    if (width != own.right - own.left)
        SetWindowPos(panel, HWND(), 0, 0, width, own.bottom - own.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ZwResizeTheControls(panel);
}

void on_destroy(HWND panel) {
    ZwUnregisterSizesOfControls(panel);
    // Nothing puts a block there yet; one that is there is the panel's.
    if (HGLOBAL block = GetProp(panel, MAKEINTATOM(kPanelBlockProperty))) GlobalFree(block);
    EndDialogTexture(panel);
    RemoveAllProps(panel);
    // Cleared only when it still names this panel, so that the handle of another panel is not
    // lost.
    if (PatientPanel == panel) PatientPanel = HWND();
}

bool is_checked_button(HWND w) {
    if (!w) return false;
    // The class is checked first because the check-state message only has a meaning for buttons,
    // either the system's or those of class "BOUTON".
    std::string name = class_of(w);
    if (strcasecmp(name.c_str(), "Button") != 0 && strcasecmp(name.c_str(), "BOUTON") != 0)
        return false;
    return SendMessage(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Works the button as the space bar would, so that its own click handling and notification run.
// The messages are sent, not posted, so they have been dealt with before the focus goes back to
// where it was.
void press(HWND button) {
    HWND had_focus = GetFocus();
    SetFocus(button);
    SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(button, WM_KEYUP, VK_SPACE, 0);
    SetFocus(had_focus);
}

} // namespace

HWND CreatePatientPanel(HWND main) {
    return ResCreateDialog(Modules.language, MAKEINTRESOURCE(IDD_PATIENT_PANEL), main,
                           PatientPanelProc);
}

// A dialog procedure, so TRUE means handled and FALSE leaves the message to the dialog manager.
// The static colour message is the exception: its result is the brush to paint with.
INT_PTR CALLBACK PatientPanelProc(HWND panel, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init_dialog(panel);
        return TRUE;
    case WM_COMMAND:
        on_command(panel, LOWORD(wp));
        return TRUE;
    case WM_CTLCOLORDLG:
        // The background colour is set for the text, while FALSE leaves the choice of brush to the
        // default handling.
        SetBkColor(dc_of(wp), SharedGdi.colours[kButtonFace]);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return TexturedStaticColour(panel, dc_of(wp), window_of(lp), kPanelTexture);
    case WM_ERASEBKGND:
        PaintDialogTexture(panel, dc_of(wp), kPanelTexture);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it Windows would go on sending
        // WM_PAINT.
        HDC dc = BeginPaint(panel, &ps);
        PaintPhotoPanel(panel, dc);
        EndPaint(panel, &ps);
        return TRUE;
    }
    case WM_SIZE:
        on_size(panel, wp);
        return TRUE;
    case WM_SETFONT:
        // The main window's proportional resizing offers the panel a scaled
        // font; the panel scales its own children and keeps the font its
        // template made, which goes with it.
        return TRUE;
    case WM_CLOSE:
        // The panel is modeless, so it is destroyed directly; EndDialog is for modal dialogs.
        DestroyWindow(panel);
        return TRUE;
    case WM_DESTROY:
        on_destroy(panel);
        return FALSE;
    default:
        return FALSE;
    }
}

// Looks for the checked tab and presses the other: with the address tab checked at index 0, index
// 1 - 0 = 1 presses the phone tab. Nothing happens without a panel or when neither tab is checked.
void SwitchPanelPage(int direction) {
    if (!PatientPanel) return;
    constexpr int tabs[2] = {IDC_PANEL_ADDRESS_1, IDC_PANEL_PHONE_1};
    for (int i = 0; i < 2; ++i) {
        if (!is_checked_button(GetDlgItem(PatientPanel, tabs[i]))) continue;
        // Two tabs: the next and the previous are the same other one.
        (void)direction;
        if (HWND other = GetDlgItem(PatientPanel, tabs[1 - i])) press(other);
        return;
    }
}
