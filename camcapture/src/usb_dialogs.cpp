// The USB camera's format dialog (502): video stops while it is open; OK
// applies the chosen format and focus mode with new frame buffers, OK and
// Escape both restart video.
#include <cstdio>

#include "digicam_usb.h"
#include "library_state.h"
#include "usb_backend.h"
#include "usb_camera_calls.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/user.h"

namespace camcapture::usb {
namespace {

namespace du = digicam_usb;

constexpr int kFormatDialog = 502;
// The three radio ids must stay consecutive: CheckRadioButton unchecks the whole range 102 to 104
// before it checks one.
constexpr int kFormatList = 101, kManual = 102, kAssisted = 103, kAutoFocus = 104, kFirmware = 105;

void init_format_dialog(HWND dialog) {
    StopUsbVideo();
    BYTE count = 0;
    // Called here for the count; the returned selection is used only after the list has been
    // filled.
    UsbGetVideoFormatSel(&count);
    HWND list = GetDlgItem(dialog, kFormatList);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // Entries go in by format index, since apply_format takes the list position as that index.
    for (BYTE i = 0; i < count; ++i) {
        WORD width = 0, height = 0;
        UsbGetVideoFormatInfo(i, &width, &height);
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", width, height);
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessage(list, CB_SETCURSEL, UsbGetVideoFormatSel(&count), 0);
    DWORD focus = 0;
    UsbGetAutofocus(&focus);
    // Values other than manual and assisted show as automatic.
    const int radio = focus == du::kFocusManual     ? kManual
                      : focus == du::kFocusAssisted ? kAssisted
                                                    : kAutoFocus;
    CheckRadioButton(dialog, kManual, kAutoFocus, radio);
    char firmware[64] = {};
    FormatUsbFirmwareText(firmware, sizeof firmware);
    SetDlgItemText(dialog, kFirmware, firmware);
}

// The connection is read once, so buffers are prepared again exactly when they were freed. The
// format changes between the two steps, while no buffers of the old size exist.
void apply_format(HWND dialog) {
    const bool connected = UsbBackendStatus().connected;
    if (connected) FreeUsbFrameBuffers();
    const auto selected = SendDlgItemMessage(dialog, kFormatList, CB_GETCURSEL, 0, 0);
    // Without a selection CB_GETCURSEL gives -1, which becomes format 0.
    UsbSetVideoFormatSel(static_cast<BYTE>(selected < 0 ? 0 : selected));
    UsbSetAutofocus(IsDlgButtonChecked(dialog, kAutoFocus)  ? du::kFocusAutomatic
                    : IsDlgButtonChecked(dialog, kAssisted) ? du::kFocusAssisted
                                                            : du::kFocusManual);
    if (connected) PrepareUsbFrameBuffers();
}

INT_PTR CALLBACK UsbFormatDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        init_format_dialog(dialog);
        return TRUE;
    case WM_COMMAND:
        // Other notices, such as a new list selection, change nothing until OK. Escape arrives as
        // IDCANCEL.
        if (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) return FALSE;
        if (LOWORD(wparam) == IDOK) apply_format(dialog);
        // Comes after apply_format, so that video restarts with the new buffers.
        if (UsbBackendStatus().connected) RunUsbVideo();
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

// Returns 1 after OK and Escape alike; the dialog's own result is dropped.
int ShowUsbFormatDialog(HWND owner) {
    DialogBoxParam(library().module, MAKEINTRESOURCE(kFormatDialog), owner, UsbFormatDlgProc, 0);
    return 1;
}

} // namespace camcapture::usb
