// A small window program: a dialog from a resource script, with buttons,
// statics and a message box.
//
//   windemo [--test-font] [--dump <png>] [--result <file>] [--report]
//
// --dump shows the dialog, draws it and writes it as a PNG, then ends.
// --result writes "OK" or "CANCEL" to the file when the dialog closes;
// the exit code is 7 for OK and 2 for Cancel. --report prints where the OK
// button is on the screen (for tests that click it from outside).
#include <cstdio>
#include <string>

#include "command_line.h"
#include "gallery.h"
#include "win/core.h"
#include "win/gdi.h"
#include "win/user.h"
#include "windemo_ids.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace {

std::string g_result_file;

void write_result(const char* text) {
    if (g_result_file.empty()) return;
    if (std::FILE* f = std::fopen(g_result_file.c_str(), "w")) {
        std::fprintf(f, "%s\n", text);
        std::fclose(f);
    }
}

INT_PTR CALLBACK main_dialog(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, IDC_FRONT, IDC_SIDE, IDC_FRONT);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_MESSAGE:
            MessageBox(dlg, "Bonjour de Zenla !", "windemo", MB_OK | MB_ICONINFORMATION);
            return TRUE;
        case IDOK:
            write_result("OK");
            DestroyWindow(dlg);
            PostQuitMessage(7);
            return TRUE;
        case IDCANCEL:
            write_result("CANCEL");
            DestroyWindow(dlg);
            PostQuitMessage(2);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
    std::string line = command_line ? command_line : "";
    if (line.find("--test-font") != std::string::npos) zw::gdi::use_test_font(true);
    if (line.find("--gallery") != std::string::npos) return run_gallery(instance, line, show);
    g_result_file = argument_after(line, "--result");
    std::string dump = argument_after(line, "--dump");

    HWND dlg = CreateDialogParam(instance, MAKEINTRESOURCE(IDD_MAIN), HWND(), main_dialog, 0);
    if (!dlg) return 1;
    ShowWindow(dlg, show ? show : SW_SHOWNORMAL);
    if (line.find("--report") != std::string::npos) {
        RECT ok;
        GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
        std::printf("ok %ld %ld\n", static_cast<long>((ok.left + ok.right) / 2),
                    static_cast<long>((ok.top + ok.bottom) / 2));
        std::fflush(stdout);
    }
    if (!dump.empty()) {
        zw::test::pump();
        return zw::test::dump_window(dlg, dump) ? 0 : 1;
    }
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) {
        if (IsWindow(dlg) && IsDialogMessage(dlg, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
