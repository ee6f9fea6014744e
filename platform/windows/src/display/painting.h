// Update regions, WM_PAINT, WM_NCPAINT and WM_ERASEBKGND.
#pragma once

#include "region.h"
#include "thread_state.h"
#include "window_object.h"

namespace zw::win {

// Adds to a window's update region (client coordinates; null = all of it),
// and to its children's when `children` (or always for children without
// WS_CLIPCHILDREN on the parent).
void invalidate(Window* w, const Region* area, bool erase, bool frame, bool children);
void validate(Window* w, const Region* area, bool children);
// Invalidates what lies under a rectangle of a parent's client area (the
// parent and the children there), after a window moved away from it.
void expose(Window* parent, const RECT& area_in_parent_client);
// A top-level window left part of the screen: recompose it.
void expose_screen(const RECT& area);
// Siblings above `w` that overlap it draw again over it.
void expose_above(Window* w);
// Sends WM_NCPAINT and WM_ERASEBKGND that are owed, now.
void erase_now(Window* w, bool children);
// Paints now (RDW_UPDATENOW / UpdateWindow).
void update_now(Window* w, bool children);
bool needs_paint(const Window* w);
// The next window of the thread that needs WM_PAINT, in painting order.
Window* next_window_to_paint(ThreadState& t, HWND filter);
// DispatchMessage's guard: a WM_PAINT that did not validate is validated.
void after_paint_dispatch(Window* w);

} // namespace zw::win

namespace zw::win {
// LockWindowUpdate: a locked window (and its children) draws nothing.
bool window_update_locked(const Window* w);
} // namespace zw::win
