// Where the parts of a window's frame are: caption, caption buttons, the
// system-menu icon, sizing borders, scroll bars. Shared by hit testing and
// drawing.
#pragma once

#include "window_object.h"

namespace zw::win {

struct FrameLayout {
    RECT window{};  // window coordinates: (0, 0, width, height)
    int border = 0; // outer frame width
    bool sizing = false;
    RECT caption{};  // empty without a caption
    RECT sys_icon{}; // empty without WS_SYSMENU
    RECT close_button{};
    RECT max_button{};
    RECT min_button{};
    RECT menu_bar{};
    RECT client{};   // client area in window coordinates
    RECT vscroll{};  // the window's scroll bars (WS_VSCROLL, WS_HSCROLL): empty without
    RECT hscroll{};
    RECT grow_box{}; // the corner between both bars

};

FrameLayout frame_layout(const Window* w);

} // namespace zw::win
