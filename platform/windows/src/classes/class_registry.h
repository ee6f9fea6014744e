// Window classes: application classes (local to their module), global
// classes (CS_GLOBALCLASS) and the system classes every module sees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/window.h"

namespace zw::win {

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cls_extra = 0;
    int wnd_extra = 0;
    HINSTANCE instance;
    HICON icon;
    HICON icon_small;
    HCURSOR cursor;
    HBRUSH background;
    std::string menu_name; // or "#n" for a numbered menu
    ULONG_PTR menu_id = 0; // numbered menu resource
    std::vector<std::uint8_t> extra;
    bool system = false;
    int windows = 0; // live windows of the class
};

// The class CreateWindow finds for a name (or integer atom) and module:
// the module's own class, else a global class, else a system class.
std::shared_ptr<WindowClass> find_class(LPCSTR name, HINSTANCE instance);
std::shared_ptr<WindowClass> desktop_class();
ATOM add_class(const WNDCLASSEX& wc, bool system);
// Registers the built-in classes (dialog, button, static, popup menu,
// message box parts) once.
void ensure_system_classes();

} // namespace zw::win
