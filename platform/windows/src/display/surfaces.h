// Backing surfaces of top-level windows and the device contexts that draw
// on them for windows and their children.
#pragma once

#include <memory>

#include "region.h"
#include "window_object.h"

namespace zw::win {

void create_surface_for(Window* w);
void release_window_surface(Window* w);
// After a move, resize, restack or show/hide: surfaces and kept DCs follow.
void window_geometry_changed(Window* w);
// After SetParent: a window that became top-level gets a surface, one that
// became a child gives its surface up.
void window_reparented(Window* w);
// The top-level window's surface that `w` draws on.
std::shared_ptr<zw::gdi::Surface> surface_for(Window* w);
// Where the window (or its client area) starts on that surface.
POINT surface_origin(Window* w, bool window_area);
// What of the window can be drawn, in surface coordinates.
Region visible_region(Window* w, bool window_area, bool clip_children, bool clip_siblings);

// DCs handed out by GetDC, GetWindowDC, GetDCEx and BeginPaint.
HDC acquire_dc(Window* w, bool window_area, const Region* clip_in_client, DWORD flags);
int release_dc(HDC dc);
// Marks the screen as needing composition and showing again.
void mark_screen_dirty();
// Showing (the SDL windows) is due; composition clears only its own flag.
bool screen_dirty();
void clear_screen_dirty();
// Marks the screen as needing showing again, not composing (drawings on it).
void mark_screen_shown_changed();
bool composition_stale();
void clear_composition_stale();

} // namespace zw::win
