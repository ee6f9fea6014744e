// Not built yet: every call is logged; the mouth window is a plain modeless
// window, so that the shell's opening and closing of it can be seen.
#include "acquisition.h"
#include "call_log.h"
#include "pano_strip.h"
#include "program_state.h"
#include "win/user.h"
#include "win/user_draw.h"

ToothSelection SelectedTooth{-1, -1};

namespace {
constexpr char kMouthClass[] = "XrstationMouthWindow";
}

void ShowMouthWindow(int open) {
    LogCall(open ? "ShowMouthWindow 1" : "ShowMouthWindow 0");
    if (!open) {
        if (MainWindows.mouth) DestroyWindow(MainWindows.mouth);
        MainWindows.mouth = HWND();
        return;
    }
    if (MainWindows.mouth && IsWindow(MainWindows.mouth)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
    wc.lpszClassName = kMouthClass;
    RegisterClass(&wc);
    MainWindows.mouth =
        CreateWindowEx(0, kMouthClass, "BoucheMain", WS_OVERLAPPEDWINDOW, 40, 40, 480, 360,
                       MainWindows.main, HMENU(), Modules.program, nullptr);
    if (MainWindows.mouth) ShowWindow(MainWindows.mouth, SW_SHOWNORMAL);
}

int EnterRadiographyMode(HWND) {
    LogCall("EnterRadiographyMode");
    return AcquisitionModeOn;
}
void LeaveRadiographyMode() {
    LogCall("LeaveRadiographyMode");
}
// The panoramic strip of the image session, shown in the chart's place.
int PaintPanoStripItem(HWND, HDC) {
    LogCall("PaintPanoStripItem");
    return 0;
}
void SetPanoStripRange(HWND) {
    LogCall("SetPanoStripRange");
}
int OpenPanoStripItem(HWND) {
    LogCall("OpenPanoStripItem");
    return 0;
}
