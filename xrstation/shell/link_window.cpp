// The window itself; the commands it answers are not built yet (the texts
// it receives are only logged).
#include "link_window.h"

#include "call_log.h"
#include "program_state.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace {

// Every message gets the default treatment, so a text set on the window becomes its caption and
// the sender gets the default answer.
LRESULT CALLBACK LinkWndProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, message, wp, lp);
}

} // namespace

// The call is logged first, so it is recorded even when the class or the window cannot be created.
int CreateLinkWindow(int show) {
    LogCall("CreateLinkWindow");
    WNDCLASS wc{};
    wc.lpfnWndProc = LinkWndProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kLinkWindowClass;
    if (!RegisterClass(&wc)) return 0;
    int height = 80;
    // Placed at the left with its lower edge on the bottom of the screen: on one 1080 high, the
    // top is at 1000.
    MainWindows.link = CreateWindowEx(0, kLinkWindowClass, kLinkWindowClass,
                                      WS_POPUPWINDOW | WS_DLGFRAME | WS_THICKFRAME, 0,
                                      GetSystemMetrics(SM_CYSCREEN) - height, 450, height,
                                      MainWindows.main, HMENU(), Modules.program, nullptr);
    if (MainWindows.link && show) ShowWindow(MainWindows.link, SW_SHOW);
    return MainWindows.link ? 1 : 0;
}
