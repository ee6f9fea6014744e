// The modal loop that moves or sizes a window with the mouse (or keys).
#pragma once

#include "window_object.h"

namespace zw::win {

// `hit` is HTCAPTION for a move, HTLEFT..HTBOTTOMRIGHT for a size; `start`
// is the screen point where the button went down.
void run_move_size_loop(Window* w, int hit, POINT start);

} // namespace zw::win
