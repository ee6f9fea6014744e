// A program linked against the control library at load time. With
// UIKIT32_PROBE_TAKE_CLASS set it takes that class name as a global class
// before the library attaches, so that the library's attach fails. WinMain
// answers 7 when the library's classes are there.
#include <cstdlib>

#include "uikit32/uikit32.h"
#include "win/user.h"

namespace {

LRESULT StandInProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

const bool class_taken = [] {
    const char* name = std::getenv("UIKIT32_PROBE_TAKE_CLASS");
    if (!name) return false;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = StandInProc;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}();

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    bool classes = GetClassInfo(nullptr, "BOUTON", &wc) && GetClassInfo(nullptr, "ZC_EDIT", &wc);
    InitZControl();
    EndZControl();
    return classes && !class_taken ? 7 : 3;
}
