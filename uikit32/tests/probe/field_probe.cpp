// A window of the library's fields for real windows under Xvfb: a name
// field, a date field, a combo box and OK. Keys typed through the X server
// reach the fields as a person's keys do.
//
//   uikit32_field_probe [--report] [--result <file>]
//
// --report prints where the controls are ("name <x> <y>", "date <x> <y>",
// "ok <x> <y>") and, each time a field takes the focus, "focus <name>".
// OK writes "<name>|<date>|<combo>" to the result file and ends with 0.
#include <cstdio>
#include <string>

#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/edit.h"
#include "win/user.h"

namespace {

// Opens one window with two edit fields, a combo box and a button, and lets an outside script
// drive it. WinMain reads the options into g_probe, starts the library before it creates controls
// of the library's classes, prints their positions and runs the message loop. ProbeProc reports
// focus changes and, on OK, calls Finish, which saves the texts and destroys the window. That ends
// the loop, and only then is the library shut down.
constexpr int kName = 101, kDate = 102, kCombo = 103;

struct Probe {
    bool report = false;
    std::string result_file;
};
Probe g_probe;

// Takes the word after the option: "--result out.txt --report" gives "out.txt". The value ends at
// the next space, and an option that is absent or has nothing after it gives an empty string.
std::string argument_after(const std::string& line, const char* name) {
    auto at = line.find(name);
    if (at == std::string::npos) return {};
    auto start = line.find_first_not_of(' ', at + std::char_traits<char>::length(name));
    if (start == std::string::npos) return {};
    auto end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string TextOf(HWND w) {
    char text[256] = {};
    GetWindowText(w, text, sizeof text);
    return text;
}

void Report(const char* key, HWND control) {
    if (!g_probe.report) return;
    RECT r{};
    GetWindowRect(control, &r);
    // Screen coordinates of a point 8 pixels in from the left edge and halfway down, so a click
    // there lands on the control.
    std::printf("%s %ld %ld\n", key, static_cast<long>(r.left + 8),
                static_cast<long>((r.top + r.bottom) / 2));
    // Output to a pipe is buffered, so without the flush a waiting script would not see the line
    // in time.
    std::fflush(stdout);
}

void Finish(HWND window) {
    if (!g_probe.result_file.empty())
        if (std::FILE* f = std::fopen(g_probe.result_file.c_str(), "w")) {
            std::fprintf(f, "%s|%s|%s\n", TextOf(GetDlgItem(window, kName)).c_str(),
                         TextOf(GetDlgItem(window, kDate)).c_str(),
                         TextOf(GetDlgItem(window, kCombo)).c_str());
            std::fclose(f);
        }
    // Comes last because the children, whose texts are read above, go with the window. WM_DESTROY
    // then posts the quit message, even when no result file was asked for or it could not be
    // opened.
    DestroyWindow(window);
}

LRESULT ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            Finish(w);
        } else if (HIWORD(wp) == EN_SETFOCUS && g_probe.report) {
            std::printf("focus %s\n", LOWORD(wp) == kName ? "name" : "date");
            std::fflush(stdout);
        }
        return 0;
    // Tab and the like ask the parent to move the focus; this window answers without moving it.
    case WM_NEXTDLGCTL:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

HWND Child(HWND parent, const char* cls, const char* text, LONG style, int id, int x, int y, int w,
           int h) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h,
                          parent, HMENU(static_cast<std::uint32_t>(id)), nullptr, nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    const std::string line = command_line ? command_line : "";
    g_probe.report = line.find("--report") != std::string::npos;
    g_probe.result_file = argument_after(line, "--result");
    if (!InitZControl()) return 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = instance;
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = "FieldProbe";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "FieldProbe", "champs", WS_OVERLAPPED | WS_CAPTION, 100, 100,
                                 300, 180, nullptr, nullptr, instance, nullptr);
    HWND name = Child(window, "Saisie", "", 0, kName, 10, 10, 200, 22);
    HWND date = Child(window, "Saisie", "", 0x41, kDate, 10, 40, 100, 22);
    HWND combo = Child(window, "ZWCOMBO", "", CBS_DROPDOWN | CBS_HASSTRINGS | WS_VSCROLL, kCombo,
                       10, 70, 150, 100);
    for (const char* city : {"Lyon", "Nantes", "Paris"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(city));
    // The index counts from 0, so "Nantes" is shown and is written as the third part of the result
    // unless the user picks another.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    HWND ok = Child(window, "BOUTON", "OK", 0x0A01, IDOK, 200, 110, 70, 24);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    Report("name", name);
    Report("date", date);
    Report("ok", ok);
    MSG msg;
    // GetMessage gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EndZControl();
    return 0;
}
