// Linking windows into their parent's z-order list.
#pragma once

#include "window_object.h"

namespace zw::win {

enum class ZPlace { Top, Bottom, After };

// Links `w` under `parent`: at the top, at the bottom, or just below
// `after`. Among top-level windows WS_EX_TOPMOST ones stay above the rest.
void link_window(Window* w, Window* parent, ZPlace place, Window* after = nullptr);
void unlink_window(Window* w);
// Windows owned by `owner` (top-level windows whose owner it is).
std::vector<Window*> owned_windows(const Window* owner);
// Brings the visible windows owned by top-level `owner` to the top of the
// z-order, directly owned or through other owned windows, each under the
// windows it owns. Windows of one owner keep their order among themselves.
void raise_owned_windows(const Window* owner);
// Keeps the topmost band: moves `w` to the right place after a style change.
void fix_topmost_band(Window* w);

} // namespace zw::win
