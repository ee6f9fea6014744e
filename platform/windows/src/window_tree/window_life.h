// Creation and destruction helpers shared by the window parts.
#pragma once

#include "window_object.h"

namespace zw::win {

// WM_PARENTNOTIFY up the chain of parents for a child's creation or destruction.
void notify_parents_of(Window* child, UINT event);
// WM_PARENTNOTIFY up the chain for a button pressed over a child: the
// button's WM_xBUTTONDOWN and the cursor in each parent's client area.
void notify_parents_of_click(Window* child, UINT button_down, POINT screen_pt);
// Tears a window down. With `full`, as DestroyWindow does (parent
// notification, owned windows, hiding, WM_DESTROY to the whole tree);
// without, only WM_NCDESTROY (a creation that WM_NCCREATE refused).
void destroy_window_record(Window* w, bool full);

} // namespace zw::win
