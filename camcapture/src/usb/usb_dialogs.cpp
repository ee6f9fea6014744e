// The USB camera's dialogs. Source (501): five trackbars that set the
// camera's picture at every step; OK keeps the changes, "Annuler" sends back
// the values of the opening (or of the last "Defaut"). Format (502): video
// stops while it is open; OK applies the chosen format and focus mode with
// new frame buffers, OK and Escape both restart video.
#include <algorithm>
#include <array>
#include <cstdio>

#include "dialog_tint.h"
#include "digicam_usb.h"
#include "library_state.h"
#include "usb_backend.h"
#include "usb_camera_calls.h"
#include "win/combo_box.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/profile.h"
#include "win/user.h"

namespace camcapture::usb {
namespace {

namespace du = digicam_usb;

constexpr int kFormatDialog = 502;
constexpr int kFormatList = 101, kManual = 102, kAssisted = 103, kAutoFocus = 104, kFirmware = 105;

constexpr int kSourceDialog = 501;
constexpr int kDefaultButton = 110, kHueIcon = -2;

// Brightness, contrast, saturation U, saturation V, hue: the camera's order.
using VideoSettings = std::array<BYTE, 5>;
// Control ids in the order of `VideoSettings`, not in numeric order. The same index selects the
// trackbar, the byte and the ini key, so this array and `kHardwareKeys` must change together.
constexpr std::array<int, 5> kTrackbars = {107, 106, 109, 111, 108};
constexpr std::array<const char*, 5> kHardwareKeys = {"BRIGHT", "CONTRAST", "SAT_U", "SAT_V",
                                                      "HUE"};
// The values Cancel sends back. It changes on opening, on OK and on the defaults button, but not
// while a trackbar moves, and it outlives the dialog.
VideoSettings g_current = {0, 127, 127, 127, 127};
HBRUSH g_source_tint{}; // the source dialog's tint brush, made on first use
VideoSettings g_defaults = {0, 127, 127, 127, 127};

// Gives -1 for a control that is not one of the five trackbars.
int trackbar_index(int id) {
    const auto at = std::find(kTrackbars.begin(), kTrackbars.end(), id);
    return at == kTrackbars.end() ? -1 : static_cast<int>(at - kTrackbars.begin());
}

// Only brightness, index 0, is signed. A position of -10 is stored as the byte 246 and comes back
// here as -10, while 246 in any other setting stays 246.
int byte_value(int index, BYTE b) {
    return index == 0 ? static_cast<signed char>(b) : b;
}

WORD send(const VideoSettings& v) {
    return UsbSetVideoSettings(v[0], v[1], v[2], v[3], v[4]);
}

// Each value already in `v` serves as the default for its key, so an absent key leaves that
// setting as it was.
void ReadHardwareVideoSettings(VideoSettings& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<BYTE>(GetPrivateProfileInt("HARDWARE", kHardwareKeys[i],
                                                      byte_value(static_cast<int>(i), v[i]),
                                                      library().HardwareIniPath));
}

void ReadVideoTrackbars(HWND dialog, VideoSettings& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<BYTE>(SendDlgItemMessage(dialog, kTrackbars[i], TBM_GETPOS, 0, 0));
}

void SetVideoTrackbars(HWND dialog, const VideoSettings& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        SendDlgItemMessage(dialog, kTrackbars[i], TBM_SETPOS, TRUE,
                           byte_value(static_cast<int>(i), v[i]));
}

// The ranges have to be set before the positions, because a trackbar limits a position to its
// present range.
void init_source_dialog(HWND dialog) {
    const DWORD state = UsbGetState();
    // A state of 0 is also what an unbound library gives, so hue is hidden then too. The hidden
    // trackbar still holds its value, which is read and sent with the others.
    const bool hue = state != 0 && !(state & du::kStateNoHue);
    for (int id : {kTrackbars[4], kHueIcon}) {
        HWND w = GetDlgItem(dialog, id);
        EnableWindow(w, hue);
        ShowWindow(w, hue ? SW_SHOW : SW_HIDE);
    }
    for (std::size_t i = 0; i < kTrackbars.size(); ++i)
        SendDlgItemMessage(dialog, kTrackbars[i], TBM_SETRANGE, TRUE,
                           i == 0 ? MAKELONG(-128, 127) : MAKELONG(0, 255));
    VideoSettings& v = g_current;
    // The ini file is consulted only when the camera call answers 0.
    if (!UsbGetVideoSettings(&v[0], &v[1], &v[2], &v[3], &v[4], 0)) ReadHardwareVideoSettings(v);
    SetVideoTrackbars(dialog, v);
}

// Works out the new position of one trackbar, sends all five settings together, and sets the
// position only when the camera call answers 1.
void on_source_scroll(HWND dialog, WPARAM wparam, HWND trackbar) {
    const int index = trackbar_index(GetDlgCtrlID(trackbar));
    if (index < 0) return;
    const int low = static_cast<int>(SendMessage(trackbar, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(SendMessage(trackbar, TBM_GETRANGEMAX, 0, 0));
    const int p = static_cast<int>(SendMessage(trackbar, TBM_GETPOS, 0, 0));
    VideoSettings working{};
    ReadVideoTrackbars(dialog, working);
    // Both ranges span 255, so a page is 25 steps.
    const int page = (high - low) / 10;
    // Notifications without a case below, such as the end of a drag, keep the present position and
    // send it again.
    int v = p;
    switch (LOWORD(wparam)) {
    case TB_LINEUP:
        v = p - 1;
        break;
    case TB_LINEDOWN:
        v = p + 1;
        break;
    case TB_PAGEUP:
        v = p - page;
        break;
    case TB_PAGEDOWN:
        v = p + page;
        break;
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
        // The position arrives as an unsigned word. For brightness -3 it is 0xFFFD; the low byte
        // 0xFD read as signed gives -3 again.
        v = index == 0 ? static_cast<signed char>(HIWORD(wparam) & 0xFF) : HIWORD(wparam);
        break;
    case TB_TOP:
        v = low;
        break;
    case TB_BOTTOM:
        v = high;
        break;
    }
    // Clamping must come before the cast to a byte: 250 plus a page is 275, which would wrap to 19
    // instead of stopping at 255.
    v = std::clamp(v, low, high);
    working[static_cast<std::size_t>(index)] = static_cast<BYTE>(v);
    if (send(working) == 1) SendMessage(trackbar, TBM_SETPOS, TRUE, v);
}

INT_PTR CALLBACK UsbSourceDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        init_source_dialog(dialog);
        return TRUE;
    case WM_HSCROLL:
        on_source_scroll(dialog, wparam, (HWND)lparam);
        return TRUE;
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (TintingOn() && !g_source_tint) g_source_tint = CreateSolidBrush(kTintBackground);
        return TintControlColours((HDC)wparam, g_source_tint);
    case WM_ERASEBKGND:
        return PaintTintedBackground(dialog, (HDC)wparam);
    // The brush is shared by every colour message, so it lives until the dialog goes. Resetting
    // the handle lets the next opening create a new one.
    case WM_DESTROY:
        if (g_source_tint) DeleteObject(g_source_tint);
        g_source_tint = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            // Nothing is sent here, since each scroll step already sent its values.
            ReadVideoTrackbars(dialog, g_current);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            send(g_current);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kDefaultButton: {
            VideoSettings& d = g_defaults;
            UsbGetVideoSettings(&d[0], &d[1], &d[2], &d[3], &d[4], 1);
            send(d);
            // From here on Cancel returns to these defaults, not to the values found on opening.
            g_current = d;
            SetVideoTrackbars(dialog, g_current);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}

void init_format_dialog(HWND dialog) {
    // Stopping comes first, and the command handler restarts video when the dialog closes.
    StopUsbVideo();
    BYTE count = 0;
    UsbGetVideoFormatSel(&count);
    HWND list = GetDlgItem(dialog, kFormatList);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // Formats are added in index order because the list position is later used as the camera's
    // format index.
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
    const int radio = focus == du::kFocusManual     ? kManual
                      : focus == du::kFocusAssisted ? kAssisted
                                                    : kAutoFocus;
    CheckRadioButton(dialog, kManual, kAutoFocus, radio);
    // Zeroed so that the label is blank when the camera gives no answer and the buffer is left
    // untouched.
    char firmware[64] = {};
    FormatUsbFirmwareText(firmware, sizeof firmware);
    SetDlgItemText(dialog, kFirmware, firmware);
}

// The old buffers go before the format changes and new ones are made after it, since their size
// follows the camera's present format. The connection is read once so that both steps agree.
void apply_format(HWND dialog) {
    const bool connected = UsbBackendStatus().connected;
    if (connected) FreeUsbFrameBuffers();
    const auto selected = SendDlgItemMessage(dialog, kFormatList, CB_GETCURSEL, 0, 0);
    // With no selection the list answers a negative number, and format 0 is chosen.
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
    case WM_CTLCOLORSTATIC: // transparent statics over the tint
        // A stock brush is used, so there is nothing to delete when the dialog closes.
        return TintControlColours((HDC)wparam, (HBRUSH)GetStockObject(HOLLOW_BRUSH));
    case WM_ERASEBKGND:
        return PaintTintedBackground(dialog, (HDC)wparam);
    case WM_COMMAND:
        if (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) return FALSE;
        // The format must be applied before video restarts, so that the first grab meets the new
        // buffers.
        if (LOWORD(wparam) == IDOK) apply_format(dialog);
        if (UsbBackendStatus().connected) RunUsbVideo();
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

// Blocks until the dialog closes. The answer is 0 whether it ended with OK or Cancel.
int ShowUsbSourceDialog(HWND owner) {
    DialogBoxParam(library().module, MAKEINTRESOURCE(kSourceDialog), owner, UsbSourceDlgProc, 0);
    return 0;
}

// The answer is 1 even after Cancel, so it does not tell the caller that the format changed.
int ShowUsbFormatDialog(HWND owner) {
    DialogBoxParam(library().module, MAKEINTRESOURCE(kFormatDialog), owner, UsbFormatDlgProc, 0);
    return 1;
}

} // namespace camcapture::usb
