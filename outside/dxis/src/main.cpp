// DXIS.EXE stand-in: "/a /u:NAME FIRSTNAME" shows a window of class
// "DXIS-P" whose title names the patient (the words after "/u:", a name
// with blanks included). The text "expose" sent to it (WM_SETTEXT, answer 1)
// writes "\DXIS95\DXIS.BMP", an 8-bit 800 x 400 synthetic panoramic
// (include/synthetic_panoramic.h: grey 50 at the left to 210 at the right, a
// row of teeth, no marker), and ends the program; "cancel" ends it without
// a file. Every text received is appended to "\DXIS95\DXIS.LOG".
// "\DXIS95\DXIS.INI" [Test] "Answer" (expose or cancel), when set, is
// played by the program itself shortly after it starts.
#include <cstring>
#include <string>
#include <vector>

#include "packed_dib.h"
#include "synthetic_panoramic.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/user.h"

namespace {

constexpr char kClass[] = "DXIS-P";
constexpr int kWidth = 800;
constexpr int kHeight = 400;

void append(const char* file, const std::string& text) {
    HANDLE f = CreateFile(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

bool write_picture() {
    HGLOBAL dib = synthetic_radiographs::SyntheticPanoramicBlock(
        {.width = kWidth, .height = kHeight, .left = 50, .right = 210, .marker = 0});
    const auto size = static_cast<DWORD>(GlobalSize(dib));
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const DWORD total = 14 + size, offset = 14 + 40 + 1024;
    std::memcpy(&file[2], &total, 4);
    std::memcpy(&file[10], &offset, 4);
    file.append(static_cast<const char*>(GlobalLock(dib)), size);
    GlobalUnlock(dib);
    GlobalFree(dib);
    DeleteFile("\\DXIS95\\DXIS.BMP");
    append("\\DXIS95\\DXIS.BMP", file);
    return true;
}

LRESULT CALLBACK DxisProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && lParam) {
        const std::string text = reinterpret_cast<const char*>(lParam);
        if (text == "expose" || text == "cancel") {
            append("\\DXIS95\\DXIS.LOG", text + "\r\n");
            if (text == "expose") write_picture();
            DestroyWindow(window);
            return 1;
        }
    }
    if (message == WM_TIMER) {
        KillTimer(window, wParam);
        char answer[16] = {};
        GetPrivateProfileString("Test", "Answer", "", answer, sizeof answer, "\\DXIS95\\DXIS.INI");
        SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer));
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    std::string patient;
    bool naming = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("/u:", 0) == 0) {
            naming = true;
            patient = args[i].substr(3);
        } else if (naming) {
            patient += " " + args[i];
        }
    }
    append("\\DXIS95\\DXIS.LOG", "patient " + patient + "\r\n");
    WNDCLASS wc{};
    wc.lpfnWndProc = DxisProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    HWND window = CreateWindow(kClass, ("DXIS - " + patient).c_str(),
                               WS_OVERLAPPED | WS_CAPTION, 80, 80, 320, 120, HWND(), HMENU(),
                               instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show ? show : SW_SHOW);
    char answer[16] = {};
    if (GetPrivateProfileString("Test", "Answer", "", answer, sizeof answer, "\\DXIS95\\DXIS.INI"))
        SetTimer(window, 1, 100, nullptr);
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
