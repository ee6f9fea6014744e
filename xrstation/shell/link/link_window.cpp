// The link window: every text the suite sets on it is logged in its list
// and run as commands; the answer is the current patient number.
#include "link_window.h"

#include <string_view>

#include "link_command.h"
#include "program_state.h"
#include "win/controls.h"
#include "win/list_box.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace {

constexpr int kLogListId = 10000;

void on_set_text(HWND w, LPCSTR text) {
    HWND list = GetDlgItem(w, kLogListId);
    if (list) {
        // The list is created without sorting, so the text lands at the end, and selecting it
        // scrolls the newest entry into view. A negative index means it was not added.
        LRESULT index = SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text);
        if (index >= 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

LRESULT CALLBACK LinkWndProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_CREATE:
        // Created with no size; WM_SIZE then stretches it over the whole client area.
        CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS, 0, 0,
                       0, 0, w, HMENU(kLogListId), Modules.program, nullptr);
        return 0;
    case WM_SIZE:
        MoveWindow(GetDlgItem(w, kLogListId), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    // The message is not passed on to DefWindowProc, so the caption stays as it is and the sender
    // gets the patient number as the result. A null text runs no command and still gets that
    // answer.
    case WM_SETTEXT: {
        LPCSTR text = reinterpret_cast<LPCSTR>(lp);
        on_set_text(w, text);
        return LinkCommand(text ? std::string_view(text) : std::string_view());
    }
    default:
        return DefWindowProc(w, message, wp, lp);
    }
}

} // namespace

int CreateLinkWindow(int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = LinkWndProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kLinkWindowClass;
    // Registering fails if the class already exists, so a second call answers 0 and leaves the
    // first window in place.
    if (!RegisterClass(&wc)) return 0;
    int height = 80;
    MainWindows.link = CreateWindowEx(0, kLinkWindowClass, kLinkWindowClass,
                                      WS_POPUPWINDOW | WS_DLGFRAME | WS_THICKFRAME, 0,
                                      GetSystemMetrics(SM_CYSCREEN) - height, 450, height,
                                      MainWindows.main, HMENU(), Modules.program, nullptr);
    if (MainWindows.link && show) ShowWindow(MainWindows.link, SW_SHOW);
    return MainWindows.link ? 1 : 0;
}
