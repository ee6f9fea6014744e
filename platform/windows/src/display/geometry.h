// Coordinates of windows: window and client rectangles are kept in the
// parent's client coordinates; these turn them into screen coordinates.
#pragma once

#include "window_object.h"

namespace zw::win {

// Screen position of the window's client origin.
POINT client_origin(const Window* w);
// Screen position of the window's top-left corner.
POINT window_origin(const Window* w);
RECT window_rect_on_screen(const Window* w);
RECT client_rect_on_screen(const Window* w);
// The client rectangle relative to the window's own top-left corner.
RECT client_in_window(const Window* w);
// The client rectangle in client coordinates: (0, 0, width, height).
RECT client_area(const Window* w);
// The top-level window (a child of the desktop) that holds `w`.
Window* top_level_of(Window* w);
bool is_descendant(const Window* ancestor, const Window* w);
// Visible: the window and every ancestor have WS_VISIBLE.
bool really_visible(const Window* w);

} // namespace zw::win
