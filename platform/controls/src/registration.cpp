// The library's classes join the system classes as soon as it is loaded,
// so every program that links it (or loads a module that does) creates
// "Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar" and
// "msctls_trackbar32" windows by name, and dialog templates and message
// boxes find them by their names or predefined atoms.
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

} // namespace

void register_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        add("Button", button_window_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0,
            IDC_ARROW);
        add("Static", static_window_proc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW);
        add("Edit", edit_window_proc, CS_DBLCLKS | CS_PARENTDC, 8, IDC_IBEAM);
        add("ListBox", list_box_window_proc, CS_DBLCLKS | CS_PARENTDC, 8, IDC_ARROW);
        add("ScrollBar", scroll_bar_window_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 8,
            IDC_ARROW);
        add("ComboBox", combo_box_window_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 8,
            IDC_ARROW);
        add("ComboLBox", list_box_window_proc, CS_DBLCLKS | CS_SAVEBITS, 8, IDC_ARROW);
        add(TRACKBAR_CLASS, trackbar_window_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 8, IDC_ARROW);
        install_window_scroll_bars();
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
