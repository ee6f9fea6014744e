// The library's classes join the system classes as soon as it is loaded,
// so every program that links it (or loads a module that does) creates
// "Edit", "ListBox", "ComboBox", "ScrollBar" and "msctls_trackbar32"
// windows by name, and dialog templates find them by their predefined
// atoms. The windowing layer's basic "Button" and "Static" keep their
// class records but take this library's window procedures.
#include "registration.h"

#include "scroll_bar/scroll_bar_impl.h"

#include <mutex>

#include "win/gdi.h"
#include "win/user.h"
#include "zw/window_classes.h"

namespace zw::controls {

namespace {

void add(LPCSTR name, WNDPROC proc, UINT style, int extra, LPCSTR cursor) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(HINSTANCE(), cursor);
    zw::register_system_class(wc);
}

// The windowing layer's registry refuses a second class of a name, so the
// procedure of its class is replaced through a window of that class; the
// windows created from then on use it.
void take_over(LPCSTR name, WNDPROC proc) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoEx(HINSTANCE(), name, &wc) || wc.lpfnWndProc == proc) return;
    HWND probe = CreateWindowEx(0, name, "", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(), HINSTANCE(),
                                nullptr);
    if (!probe) return;
    SetClassLongPtr(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    DestroyWindow(probe);
}

} // namespace

void register_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        add("Edit", edit_window_proc, CS_DBLCLKS | CS_PARENTDC, 8, IDC_IBEAM);
        add("ListBox", list_box_window_proc, CS_DBLCLKS | CS_PARENTDC, 8, IDC_ARROW);
        add("ScrollBar", scroll_bar_window_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 8,
            IDC_ARROW);
        add("ComboBox", combo_box_window_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 8,
            IDC_ARROW);
        add("ComboLBox", list_box_window_proc, CS_DBLCLKS | CS_SAVEBITS, 8, IDC_ARROW);
        add(TRACKBAR_CLASS, trackbar_window_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 8, IDC_ARROW);
        install_window_scroll_bar_hooks();
        take_over("Button", button_window_proc);
        take_over("Static", static_window_proc);
    });
}

namespace {
const bool g_registered_at_load = (register_classes(), true);
} // namespace

} // namespace zw::controls

void InitCommonControls() {
    zw::controls::register_classes();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    zw::controls::register_classes();
    return TRUE;
}
