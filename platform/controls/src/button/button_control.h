// The BUTTON control's state and the pieces of its window procedure.
#pragma once

#include "common/control_util.h"

namespace zw::controls {

struct ButtonState {
    explicit ButtonState(HWND h) : hwnd(h) {}
    HWND hwnd;
    UINT state = 0; // BST_CHECKED, BST_INDETERMINATE, BST_PUSHED, BST_FOCUS
    HFONT font;
    ULONG_PTR image = 0; // BM_SETIMAGE
    UINT image_type = 0; // IMAGE_BITMAP or IMAGE_ICON
    bool tracking = false; // the mouse holds the button down
    bool space_down = false;

    DWORD style() const;
    UINT type() const { return style() & BS_TYPEMASK; }
};

bool is_check_type(UINT type);
bool is_radio_type(UINT type);
bool is_push_type(UINT type);

void paint_button(ButtonState& s, HDC dc, UINT action);

LRESULT CALLBACK button_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::controls
