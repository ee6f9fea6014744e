// A small program for the tests of the test control: a main window with a
// button that opens a modal card (an edit field, a list, a check box), a
// question before the card is saved, a summary of what was saved and an
// edit field to type into. With "--ticking" a 40 ms timer keeps it busy;
// with "--deferred" a one-shot 400 ms timer, and with "--periodic" a 400 ms
// one that keeps ticking, count their ticks in the summary ("Ticks N");
// F9 makes it stop looking at its messages for 1.5 s. The clock line
// shows the wall time (UTC) when the program started. A drag on the
// window's background is said in the summary: its button, where it started
// and ended, and how many moves carried that button alone; while a button
// is down the summary says so, with what GetAsyncKeyState answers for it.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "control_demo_ids.h"
#include "win/core.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/time.h"
#include "win/user.h"

namespace {

constexpr UINT_PTR kDeferredTimer = 2;
constexpr UINT_PTR kPeriodicTimer = 3;


HINSTANCE g_instance;

struct Card {
    std::string name, kind;
    bool urgent = false;
};

std::string item_text(HWND dlg, int id) {
    char text[256] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

INT_PTR CALLBACK card_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* card = reinterpret_cast<Card*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        for (const char* kind : {"Un", "Deux", "Trois"})
            SendDlgItemMessage(dlg, IDC_KIND, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_HELP_BOX:
            MessageBox(dlg, "Aide de la fiche", "Fiche", MB_OK | MB_ICONINFORMATION);
            return TRUE;
        case IDOK: {
            std::string name = item_text(dlg, IDC_NAME);
            std::string question = "Enregistrer " + name + " ?";
            if (MessageBox(dlg, question.c_str(), "Fiche", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return TRUE;
            LRESULT i = SendDlgItemMessage(dlg, IDC_KIND, LB_GETCURSEL, 0, 0);
            char kind[64] = {};
            if (i >= 0)
                SendDlgItemMessage(dlg, IDC_KIND, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(kind));
            *card = {name, kind, IsDlgButtonChecked(dlg, IDC_URGENT) == BST_CHECKED};
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

std::string clock_text() {
    SYSTEMTIME t{};
    GetSystemTime(&t);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

HWND child(HWND parent, const char* cls, const char* text, DWORD style, int id, RECT r) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right,
                          r.bottom, parent, HMENU(static_cast<std::uint32_t>(id)), g_instance,
                          nullptr);
}

struct Drag {
    const char* button = nullptr; // none while no button is down
    WPARAM held = 0;              // its MK_ flag
    POINT from{};
    int moves = 0;
};
Drag g_drag;

POINT point_of(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void drag_pressed(HWND hwnd, const char* button, WPARAM held, LPARAM lParam) {
    g_drag = {button, held, point_of(lParam), 0};
    SetCapture(hwnd);
    const int vk = held == MK_LBUTTON ? VK_LBUTTON : held == MK_RBUTTON ? VK_RBUTTON : VK_MBUTTON;
    const bool async_down = (GetAsyncKeyState(vk) & 0x8000) != 0;
    SetDlgItemText(hwnd, IDC_SUMMARY,
                   (std::string(button) + (async_down ? " held at " : " pressed at ") +
                    std::to_string(g_drag.from.x) + "," + std::to_string(g_drag.from.y))
                       .c_str());
}

void drag_released(HWND hwnd, WPARAM held, LPARAM lParam) {
    if (!g_drag.button || g_drag.held != held) return;
    const POINT to = point_of(lParam);
    const std::string said = std::string(g_drag.button) + " " + std::to_string(g_drag.from.x) +
                             "," + std::to_string(g_drag.from.y) + " -> " + std::to_string(to.x) +
                             "," + std::to_string(to.y) + ", " + std::to_string(g_drag.moves) +
                             " moves";
    SetDlgItemText(hwnd, IDC_SUMMARY, said.c_str());
    g_drag = {};
    ReleaseCapture();
}

LRESULT CALLBACK main_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        child(hwnd, "Button", "Fiche...", BS_PUSHBUTTON | WS_TABSTOP, IDC_OPEN_CARD,
              {10, 10, 100, 24});
        child(hwnd, "Static", "(vide)", 0, IDC_SUMMARY, {10, 44, 300, 20});
        child(hwnd, "Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IDC_NOTE,
              {10, 72, 200, 22});
        child(hwnd, "Static", clock_text().c_str(), 0, IDC_CLOCK, {10, 100, 300, 20});
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OPEN_CARD) {
            Card card;
            if (DialogBoxParam(g_instance, MAKEINTRESOURCE(IDD_CARD), hwnd, card_proc,
                               reinterpret_cast<LPARAM>(&card)) == IDOK) {
                std::string summary =
                    card.name + " / " + card.kind + (card.urgent ? " / urgent" : "");
                SetDlgItemText(hwnd, IDC_SUMMARY, summary.c_str());
            }
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        drag_pressed(hwnd, "left", MK_LBUTTON, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        drag_pressed(hwnd, "right", MK_RBUTTON, lParam);
        return 0;
    case WM_MBUTTONDOWN:
        drag_pressed(hwnd, "middle", MK_MBUTTON, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (g_drag.button && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == g_drag.held)
            ++g_drag.moves;
        return 0;
    case WM_LBUTTONUP:
        drag_released(hwnd, MK_LBUTTON, lParam);
        return 0;
    case WM_RBUTTONUP:
        drag_released(hwnd, MK_RBUTTON, lParam);
        return 0;
    case WM_MBUTTONUP:
        drag_released(hwnd, MK_MBUTTON, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kDeferredTimer || wParam == kPeriodicTimer) {
            if (wParam == kDeferredTimer) KillTimer(hwnd, kDeferredTimer);
            static int ticks = 0;
            SetDlgItemText(hwnd, IDC_SUMMARY, ("Ticks " + std::to_string(++ticks)).c_str());
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F9) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    g_instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = main_proc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "CtlDemoMain";
    if (!RegisterClass(&wc)) return 1;
    HWND main = CreateWindowEx(0, "CtlDemoMain", "Demo", WS_OVERLAPPEDWINDOW, 20, 20, 340, 190,
                               HWND(), HMENU(), instance, nullptr);
    if (!main) return 1;
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    const std::string line = command_line ? command_line : "";
    if (line.find("--ticking") != std::string::npos) SetTimer(main, 1, 40, nullptr);
    if (line.find("--deferred") != std::string::npos) SetTimer(main, kDeferredTimer, 400, nullptr);
    if (line.find("--periodic") != std::string::npos) SetTimer(main, kPeriodicTimer, 400, nullptr);
    MSG m;
    while (GetMessage(&m, HWND(), 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return static_cast<int>(m.wParam);
}
