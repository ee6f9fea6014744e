// Menu objects (by 32-bit handle), the system menu and popup tracking.
#pragma once

#include <string>
#include <vector>

#include "window_object.h"

namespace zw::win {

struct MenuItem {
    UINT type = 0;  // MF_SEPARATOR, MF_POPUP, MF_BITMAP, MF_OWNERDRAW, MFT_RADIOCHECK...
    UINT state = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
    UINT id = 0;
    HMENU submenu;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap;
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu* find_menu(HMENU menu);
void destroy_window_menus(Window* w);
// Opens the system menu of a window (from its icon or the keyboard).
void track_system_menu(Window* w);
// Runs a popup menu; returns the chosen command (0 when cancelled).
UINT track_popup(HMENU menu, int x, int y, UINT flags, HWND owner, bool system_menu);

} // namespace zw::win
