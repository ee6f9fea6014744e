// The driver's source and format dialogs (scripted in tests like any
// modal dialog).
#include "capture_dialog_ids.h"
#include "capture_window.h"
#include "zw/video_control.h"

namespace avicap {
namespace {

// Runs the two modal dialogs of the capture driver. The source dialog reads and writes the
// camera's shared picture controls directly, while the format dialog works on a copy of the size
// that goes back to the caller on OK. set_module must have stored the module handle first, because
// the dialog templates are loaded from it.
HINSTANCE g_module;

// Lives on the stack of run_format_dialog; the dialog procedure reaches it by pointer.
struct FormatDialogData {
    std::uint32_t width, height;
};

INT_PTR CALLBACK SourceDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        const auto& c = zw::video::camera_settings().controls;
        // TRUE makes the field signed, so a control of -20 is shown as -20 and comes back as -20
        // when read.
        SetDlgItemInt(dialog, BRIGHTNESS_ITEM, static_cast<UINT>(c.brightness), TRUE);
        SetDlgItemInt(dialog, CONTRAST_ITEM, static_cast<UINT>(c.contrast), TRUE);
        SetDlgItemInt(dialog, HUE_ITEM, static_cast<UINT>(c.hue), TRUE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wparam) == IDOK) {
        // Starts from the current controls, so that fields without an item in the dialog keep
        // their values when the whole set is written back.
        zw::video::PictureControls c = zw::video::camera_settings().controls;
        c.brightness = static_cast<int>(GetDlgItemInt(dialog, BRIGHTNESS_ITEM, nullptr, TRUE));
        c.contrast = static_cast<int>(GetDlgItemInt(dialog, CONTRAST_ITEM, nullptr, TRUE));
        c.hue = static_cast<int>(GetDlgItemInt(dialog, HUE_ITEM, nullptr, TRUE));
        zw::video::set_controls(c);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FormatDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        // The pointer arrives with WM_INITDIALOG alone; it is kept in the dialog so that the later
        // WM_COMMAND can find it.
        SetWindowLongPtr(dialog, DWLP_USER, lparam);
        auto* data = reinterpret_cast<FormatDialogData*>(lparam);
        SetDlgItemInt(dialog, WIDTH_ITEM, data->width, FALSE);
        SetDlgItemInt(dialog, HEIGHT_ITEM, data->height, FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* data = reinterpret_cast<FormatDialogData*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (LOWORD(wparam) == IDOK) {
        BOOL ok_w = FALSE, ok_h = FALSE;
        const UINT w = GetDlgItemInt(dialog, WIDTH_ITEM, &ok_w, FALSE);
        const UINT h = GetDlgItemInt(dialog, HEIGHT_ITEM, &ok_h, FALSE);
        // Both sides must be numbers from 1 to kMaxFrameSide. If either is not, neither is taken:
        // the dialog still closes with OK and the old size stands.
        if (ok_w && ok_h && w > 0 && h > 0 && w <= zw::video::kMaxFrameSide && h <= zw::video::kMaxFrameSide)
            data->width = w, data->height = h;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void set_module(HINSTANCE module) { g_module = module; }

bool run_source_dialog(HWND owner) {
    return DialogBoxParam(g_module, MAKEINTRESOURCE(SOURCE_DIALOG), owner, SourceDlgProc, 0) == IDOK;
}

bool run_format_dialog(HWND owner, std::uint32_t& width, std::uint32_t& height) {
    FormatDialogData data{width, height};
    // The call returns after the dialog has closed, so the pointer to the local `data` stays valid
    // for as long as the dialog uses it.
    if (DialogBoxParam(g_module, MAKEINTRESOURCE(FORMAT_DIALOG), owner, FormatDlgProc,
                       reinterpret_cast<LPARAM>(&data)) != IDOK)
        return false;
    width = data.width, height = data.height;
    return true;
}

}  // namespace avicap
