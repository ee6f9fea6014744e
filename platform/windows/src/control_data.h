// State of the built-in BUTTON and STATIC controls.
#pragma once

#include "win/types.h"

namespace zw::win {

struct ControlData {
    UINT state = 0;      // BST_CHECKED, BST_INDETERMINATE, BST_PUSHED, BST_FOCUS
    HFONT font;          // WM_SETFONT
    ULONG_PTR image = 0; // BM_SETIMAGE / STM_SETIMAGE
    UINT image_type = 0;
    bool tracking = false; // a button with the mouse held down on it
};

} // namespace zw::win
